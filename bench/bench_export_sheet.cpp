// The stroke-order sheet of 警 (19 strokes in the data) on the 200-pixel pad with the
// default settings, for each cell content (0 light glyph only, 1 one stroke a cell, 2 the
// strokes so far, the default), from taking the player's strokes to the finished sheet;
// beside the floor of the same run: shrinking one pad-sized cell per stroke to 0.4.
//
//   build/bench/bench_export --benchmark_filter=Sheet --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)

#include "export/picture_ops.h"
#include "export/stroke_sheet.h"
#include "imaging/resample.h"
#include "player/animationplayer.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <memory>

namespace {

const QString kProgramDir = QStringLiteral(VEMO_PROGRAM_DIR);
const QByteArray kCharacter("\xC4\xB5");  // 警 by its Big5 bytes, encoding mode 1

// A pad player showing the character, kept for the whole run.
struct LoadedPlayer {
  QTemporaryDir work;
  SimplePlayerHost host;
  std::unique_ptr<TAnimationPlayer> player;

  LoadedPlayer() {
    host.work_folder = host.tmp_folder = work.path();
    player = std::make_unique<TAnimationPlayer>(nullptr, host);
    player->box_width = player->box_height = 200;
    player->init_player(kProgramDir);
    player->work_folder = work.path();
    player->load_from_database(kCharacter, kProgramDir + "/strokes.cdf", "strokes-idx.dat", 1,
                               kProgramDir);
    player->rebuild_strokes();
  }
};

TAnimationPlayer& loaded_player() {
  static LoadedPlayer loaded;
  return *loaded.player;
}

void BM_StrokeSheet(benchmark::State& state) {
  TAnimationPlayer& player = loaded_player();
  if (player.raw_points.empty()) return state.SkipWithError("警 is not in the stroke database");
  std::size_t cells = 0;
  for (auto _ : state) {
    SheetInput input;
    input.strokes = player.playback_strokes();
    input.zoom = player.zoom;
    input.outlines = player.outlines;
    input.config.strokes_per_picture = static_cast<int>(state.range(0));
    input.text_before = QStringLiteral("第");
    input.text_after = QStringLiteral("劃");
    input.purpose = SheetPurpose::kSave;
    const StrokeSheet sheet = draw_stroke_sheet(input);
    benchmark::DoNotOptimize(sheet.sheet.constBits());
    cells = sheet.cells.size();
  }
  state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_StrokeSheet)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The floor: one pad-sized cell (200 x 231, the pad and a 20-point number) shrunk to
// 80 x 92 for each of the 19 strokes.
void BM_StrokeSheet_Floor_ShrinkCells(benchmark::State& state) {
  QImage canvas(200, 231, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  for (auto _ : state) {
    for (int i = 0; i < 19; ++i) {
      QImage cell(80, 92, QImage::Format_RGB32);
      resize_picture(canvas, cell);
      benchmark::DoNotOptimize(cell.constBits());
    }
  }
}
BENCHMARK(BM_StrokeSheet_Floor_ShrinkCells)->Unit(benchmark::kMillisecond);

}  // namespace
