// The cost of one play tick (trace, compose, present) on a real 20-stroke character at the
// pad sizes the window offers, beside the floor of one full-frame copy at that size; and
// the cost of building the character's playback list.
//
//   build/bench/bench_player --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "chardata/playback_expansion.h"
#include "player/animationplayer.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

namespace {

const QString kProgramDir = QStringLiteral(VEMO_PROGRAM_DIR);
const QByteArray kCharacter("\xC4\xB5");  // 警, 20 strokes, by its Big5 bytes

// Members are destroyed in reverse order, so the player goes before the host it was given, and the
// folder is removed last.
struct PlayerRig {
  QTemporaryDir work;
  SimplePlayerHost host;
  std::unique_ptr<TAnimationPlayer> player;

  explicit PlayerRig(int size) {
    host.work_folder = host.tmp_folder = work.path();
    player = std::make_unique<TAnimationPlayer>(nullptr, host);
    player->box_width = player->box_height = size;
    player->init_player(kProgramDir);
    // The scale is relative to a 200-pixel pad: 415 gives 2.075 and 650 gives 3.25.
    player->zoom = player->pen_scale = size / 200.0;
    player->work_folder = work.path();
    player->show_pen = true;
    player->show_grid = true;
    player->load_from_database(kCharacter, kProgramDir + "/strokes.cdf", "strokes-idx.dat", 1,
                               kProgramDir);
    player->rebuild_strokes();
  }
};

void BM_PlayTick(benchmark::State& state) {
  PlayerRig rig(int(state.range(0)));
  TAnimationPlayer& p = *rig.player;
  // A failed load would otherwise time ticks with little or nothing to draw.
  if (p.stroke_list.stroke_count() < 10) return state.SkipWithError("character not loaded");
  p.refresh_playback();
  int64_t ticks = 0;
  for (auto _ : state) {
    // The benchmark may ask for more ticks than one play has, so a finished play is started again
    // with the clock stopped.
    if (!p.playing) {
      state.PauseTiming();
      p.refresh_playback();
      state.ResumeTiming();
    }
    p.play_tick();
    ++ticks;
  }
  state.counters["strokes"] = p.stroke_list.stroke_count();
}
BENCHMARK(BM_PlayTick)->Arg(200)->Arg(415)->Arg(650)->Unit(benchmark::kMicrosecond);

// Both images have the same size and 4 bytes a pixel, so one copy moves 160,000 bytes at 200 and
// 1,690,000 at 650. The sizes match those of BM_PlayTick, so the results pair up.
void BM_Floor_FullFrameCopy(benchmark::State& state) {
  const int size = int(state.range(0));
  QImage source(size, size, QImage::Format_RGB32);
  source.fill(Qt::white);
  QImage target(size, size, QImage::Format_RGB32);
  for (auto _ : state) {
    std::memcpy(target.bits(), source.constBits(), source.sizeInBytes());
    // Makes the compiler treat the copied pixels as read; without it the copy could be dropped.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor_FullFrameCopy)->Arg(200)->Arg(415)->Arg(650)->Unit(benchmark::kMicrosecond);

// The points and settings are taken before the loop, so loading stays out of the measured time.
void BM_BuildPlaybackList(benchmark::State& state) {
  PlayerRig rig(200);
  const TObjList raw = rig.player->raw_points;
  if (raw.empty()) return state.SkipWithError("character not loaded");
  const ExpansionSettings settings = rig.player->expansion_settings();
  for (auto _ : state) benchmark::DoNotOptimize(build_playback_list(raw, settings));
}
BENCHMARK(BM_BuildPlaybackList)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin as it is constructed; offscreen
  // needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
