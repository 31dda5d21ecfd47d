// The animated GIF of a whole play of 警 (20 strokes) as the window records it: the time
// to build and write the file at 100% and 50%, and its size beside what `gifsicle -O3`
// makes of the same frames written whole (measured in the same run).
//
//   build/bench/bench_export --benchmark_filter=Gif --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)

#include "export/gif_export.h"
#include "player/animationplayer.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {

const QString kProgramDir = QStringLiteral(VEMO_PROGRAM_DIR);
const QByteArray kCharacter("\xC4\xB5");  // 警 by its Big5 bytes, encoding mode 1

// The frames a full play records on a 200-pixel pad with the window's defaults (pen speed
// 2, no stroke pause, two colours, grey base, nine-square grid, the pen shown).
const std::vector<FrameRecord>& recorded_play() {
  static const std::vector<FrameRecord> frames = [] {
    QTemporaryDir work;
    SimplePlayerHost host;
    host.work_folder = host.tmp_folder = work.path();
    TAnimationPlayer player(nullptr, host);
    player.box_width = player.box_height = 200;
    player.init_player(kProgramDir);
    player.work_folder = work.path();
    player.show_grid = true;
    player.show_pen = true;
    player.capture_frames = true;
    player.load_from_database(kCharacter, kProgramDir + "/strokes.cdf", "strokes-idx.dat", 1,
                              kProgramDir);
    player.rebuild_strokes();
    player.refresh_playback();
    for (int ticks = 0; player.playing && ticks < 1000000; ++ticks) player.play_tick();
    return host.last_gif_frames;
  }();
  return frames;
}

qint64 file_size(const QString& path) {
  return QFileInfo(path).size();
}

// Writes the frames whole (every image the full frame with a table of its own), the input
// gifsicle gets; false when it cannot be written.
bool write_whole(const std::vector<FrameRecord>& prepared, const QString& path) {
  const GifEncoding whole = encode_gif(prepared, false);
  QFile file(path);
  return whole.error.isEmpty() && file.open(QIODevice::WriteOnly) &&
         file.write(whole.bytes) == whole.bytes.size();
}

// Size of what gifsicle makes of a file at an optimisation level ("-O3"); -1 when it
// cannot run.
qint64 run_gifsicle(const QString& level, const QString& input, const QString& output) {
  QProcess gifsicle;
  gifsicle.start("gifsicle", {level, input, "-o", output});
  if (!gifsicle.waitForFinished(120000) || gifsicle.exitStatus() != QProcess::NormalExit ||
      gifsicle.exitCode() != 0)
    return -1;
  return file_size(output);
}

void BM_GifExport(benchmark::State& state) {
  const double scale = state.range(0) / 100.0;
  const std::vector<FrameRecord>& frames = recorded_play();
  if (frames.size() < 20) return state.SkipWithError("the play of 警 recorded no frames");
  QTemporaryDir folder;
  platform::ScriptedDialogs dialogs;
  const LangLookup lang = [](const QString&) { return QString(); };
  const QString name = folder.filePath("anim");
  for (auto _ : state) {
    dialogs.file_names.push_back(name);
    save_frames_as_gif(frames, scale, dialogs, folder.path(), lang);
  }
  const qint64 ours = file_size(name + ".gif");
  if (ours <= 0) return state.SkipWithError(qPrintable(dialogs.shown.join(" | ")));

  const std::vector<FrameRecord> prepared = prepare_gif_frames(frames, scale);
  const GifEncoding encoding = encode_gif(prepared);
  const QString whole = folder.filePath("whole.gif");
  const bool written = write_whole(prepared, whole);
  const qint64 reference = written ? run_gifsicle("-O3", whole, folder.filePath("O3.gif")) : -1;
  // -O1 keeps to what this file may do: the changed rectangle, no transparency.
  const qint64 like_for_like = written ? run_gifsicle("-O1", whole, folder.filePath("O1.gif")) : -1;
  state.counters["frames"] = double(frames.size());
  state.counters["reduced_frames"] = encoding.reduced_frames;
  state.counters["bytes"] = double(ours);
  state.counters["whole_bytes"] = double(file_size(whole));
  state.counters["gifsicle_O3_bytes"] = double(reference);
  state.counters["ratio_to_gifsicle"] = reference > 0 ? double(ours) / double(reference) : -1;
  state.counters["gifsicle_O1_bytes"] = double(like_for_like);
  state.counters["ratio_to_gifsicle_O1"] =
      like_for_like > 0 ? double(ours) / double(like_for_like) : -1;
}
BENCHMARK(BM_GifExport)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

// The floor beside it: gifsicle -O3 on the same frames written whole (a process of its own).
void BM_Floor_GifsicleO3(benchmark::State& state) {
  const std::vector<FrameRecord>& frames = recorded_play();
  if (frames.size() < 20) return state.SkipWithError("the play of 警 recorded no frames");
  const std::vector<FrameRecord> prepared = prepare_gif_frames(frames, state.range(0) / 100.0);
  QTemporaryDir folder;
  const QString whole = folder.filePath("whole.gif");
  if (!write_whole(prepared, whole)) return state.SkipWithError("the frames cannot be written");
  qint64 size = -1;
  for (auto _ : state) size = run_gifsicle("-O3", whole, folder.filePath("O3.gif"));
  if (size < 0) return state.SkipWithError("gifsicle did not run");
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_Floor_GifsicleO3)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
