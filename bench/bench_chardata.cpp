// Loading characters from the real stroke database: the path the program takes for every
// character shown (membership test, the entry and its outlines from the character store,
// the work files "recent.wrt", "recent.otl" and "tmp.wrt" written, the strokes built),
// beside the floor of the same work: the bare index scan and the inflate of the entry.
//
//   build/bench/bench_chardata --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "chardata/character_store.h"
#include "chardata/strokedb.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace {

const QString kProgramDir = QStringLiteral(VEMO_PROGRAM_DIR);
constexpr int kCharacters = 1000;
constexpr int kBig5Mode = 1;

// Big5 keys of 1,000 characters spread evenly over the index.
const std::vector<QByteArray>& sample_keys() {
  static const std::vector<QByteArray> keys = [] {
    std::vector<QByteArray> all;
    QFile index(kProgramDir + "/strokes-idx.dat");
    if (index.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = index.readAll();
      for (qsizetype at = 0; at + kIndexRecordSize <= bytes.size(); at += kIndexRecordSize) {
        const IndexRecord r = decode_index_record(bytes.constData() + at);
        if (!r.key_trad.isEmpty()) all.push_back(r.key_trad);
      }
    }
    std::vector<QByteArray> picked;
    for (int i = 0; i < kCharacters && !all.empty(); ++i)
      picked.push_back(all[std::size_t(i) * all.size() / kCharacters]);
    return picked;
  }();
  return keys;
}

void BM_ShowCharacter(benchmark::State& state) {
  const auto& keys = sample_keys();
  if (keys.empty()) return state.SkipWithError("strokes-idx.dat not built");
  QTemporaryDir work;
  // The program opens the store once for the database chosen and asks it for every
  // character after that.
  CharacterStore store(kProgramDir, "strokes.cdf");
  std::size_t i = 0;
  for (auto _ : state) {
    const QByteArray& key = keys[i++ % keys.size()];
    if (!store.knows(key, kBig5Mode)) return state.SkipWithError("key not found");
    PlayerCharacter player;
    player.work_folder = work.path();
    const LoadResult r = load_from_store(player, store, key.chopped(4), kBig5Mode);
    rebuild_strokes(player.stroke_list);
    benchmark::DoNotOptimize(player.stroke_list.stroke_count());
    if (!r.error.isEmpty()) return state.SkipWithError(qPrintable(r.error));
    if (player.outlines.empty()) return state.SkipWithError("no outlines");
  }
}
BENCHMARK(BM_ShowCharacter)->Unit(benchmark::kMicrosecond);

void BM_Floor_ScanAndInflate(benchmark::State& state) {
  const auto& keys = sample_keys();
  if (keys.empty()) return state.SkipWithError("strokes-idx.dat not built");
  const QString index = kProgramDir + "/strokes-idx.dat";
  const QString archive = kProgramDir + "/strokes.cdf";
  std::size_t i = 0;
  for (auto _ : state) {
    const IndexSearch s = search_index(index, keys[i++ % keys.size()], KeyField::Trad);
    if (!s.match) return state.SkipWithError("key not found");
    const auto plain = read_entry(archive, *s.match, nullptr);
    benchmark::DoNotOptimize(plain);
  }
}
BENCHMARK(BM_Floor_ScanAndInflate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
