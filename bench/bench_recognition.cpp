// Finding a character by drawing it. First the accuracy over synthetic handwriting: 600
// characters chosen with a fixed seed from each stroke database, each written as a hand
// would (drift of up to 3 pixels, uneven speed, ends cut by up to 8 % or drawn on by up to
// 6 %, scaled 70-100 % and placed anywhere in the box) in the right order, with two
// neighbouring strokes swapped, with two strokes in one movement, with every stroke run into
// the next where the pen would travel less than a quarter of the box (only the characters
// where that makes a run of three strokes or more), with one stroke and with every stroke
// drawn backwards; per stroke-count band. The characters the recogniser's tests name are
// left out of the sample.
// Then the size of the data file, the memory the models take, the load, and one query.
//
//   build/bench/bench_recognition --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "recognition/database_characters.h"
#include "recognition/recognizer.h"
#include "recognition/recognizer_file.h"
#include "recognition/synthetic_hand.h"

#include <benchmark/benchmark.h>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace {

using recognition::DatabaseCharacter;
using recognition::HandStyle;

const QString kProgramDir = QStringLiteral(VEMO_PROGRAM_DIR);

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

const recognition::Recognizer& recognizer() {
  static const recognition::Recognizer r = [] {
    const recognition::RecognizerFile file =
        recognition::read_recognizer_file(kProgramDir + QStringLiteral("/recognizer.dat"));
    return recognition::Recognizer(file);
  }();
  return r;
}

// What tests/recognition names.
const QString kTestCharacters = QStringLiteral("一乙人永我國国書龍龙鬱着土士未末己已巳好誰十丨江語喝");

// 600 characters of each database, the same every run.
const std::vector<DatabaseCharacter>& sample() {
  static const std::vector<DatabaseCharacter> all = [] {
    std::vector<DatabaseCharacter> out;
    std::mt19937 random(23);
    for (const QString& name : {QStringLiteral("strokes.cdf"), QStringLiteral("tstrokes.cdf")}) {
      std::vector<DatabaseCharacter> db =
          recognition::read_database_characters(kProgramDir, name).characters;
      std::erase_if(db,
                    [](const DatabaseCharacter& c) { return kTestCharacters.contains(c.text); });
      std::shuffle(db.begin(), db.end(), random);
      db.resize(std::min<std::size_t>(db.size(), 600));
      out.insert(out.end(), db.begin(), db.end());
    }
    return out;
  }();
  return all;
}

int band_of(std::size_t strokes) {
  return strokes <= 5 ? 0 : strokes <= 10 ? 1 : strokes <= 15 ? 2 : 3;
}

void report_accuracy() {
  const auto& chars = sample();
  if (chars.empty() || recognizer().character_count() == 0) {
    std::printf("recognizer.dat or the stroke databases are not built\n");
    return;
  }
  const char* band_names[] = {"1-5", "6-10", "11-15", "16+"};
  struct Case {
    HandStyle::Order order;
    HandStyle::Direction direction;
    const char* name;
  };
  const Case cases[] = {
      {HandStyle::Order::kRight, HandStyle::Direction::kForward, "right order"},
      {HandStyle::Order::kSwapNeighbours, HandStyle::Direction::kForward, "two neighbours swapped"},
      {HandStyle::Order::kConnected, HandStyle::Direction::kForward, "two strokes connected"},
      {HandStyle::Order::kChained, HandStyle::Direction::kForward, "chains of 3+ in one movement"},
      {HandStyle::Order::kRight, HandStyle::Direction::kOneBackwards, "one stroke backwards"},
      {HandStyle::Order::kRight, HandStyle::Direction::kAllBackwards, "every stroke backwards"},
  };
  std::printf("%zu characters (%d in the data)\n\n", chars.size(), recognizer().character_count());
  std::printf("| Case | Band | Characters | Top 1 | Top 3 | Top 10 |\n|---|---|---|---|---|---|\n");
  int seed = 0;
  for (const auto& [order, direction, name] : cases) {
    std::mt19937 random(2300 + seed++);
    HandStyle style;
    style.order = order;
    style.direction = direction;
    int n[5] = {}, top1[5] = {}, top3[5] = {}, top10[5] = {};
    for (const DatabaseCharacter& c : chars) {
      if (order == HandStyle::Order::kChained && !recognition::has_chain_of_three(c.medians, style))
        continue;
      const auto drawn = recognition::write_by_hand(c.medians, style, random);
      const auto found = recognizer().recognize(drawn, 10);
      int rank = 11;
      for (std::size_t k = 0; k < found.size(); ++k)
        if (found[k].text == c.text) {
          rank = int(k) + 1;
          break;
        }
      for (int b : {band_of(c.medians.size()), 4}) {
        ++n[b];
        top1[b] += rank <= 1;
        top3[b] += rank <= 3;
        top10[b] += rank <= 10;
      }
    }
    for (int b : {4, 0, 1, 2, 3}) {
      const double d = std::max(n[b], 1) / 100.0;
      std::printf("| %s | %s | %d | %.1f %% | %.1f %% | %.1f %% |\n", name,
                  b == 4 ? "all" : band_names[b], n[b], top1[b] / d, top3[b] / d, top10[b] / d);
    }
  }
  std::printf("\n");
}

void report_size() {
  const QString path = kProgramDir + QStringLiteral("/recognizer.dat");
  const long before = resident_kib();
  const recognition::Recognizer& r = recognizer();
  const long after = resident_kib();
  std::printf(
      "recognizer.dat: %.2f MB; models: %.1f MB; resident memory: %.1f MB, of which "
      "loading the recogniser %.1f MB\n\n",
      QFileInfo(path).size() / 1e6, r.memory_bytes() / 1e6, after / 1024.0,
      (after - before) / 1024.0);
}

// The drawings of the right-order case, one query each.
const std::vector<std::vector<practice::Polyline>>& drawings() {
  static const auto all = [] {
    std::vector<std::vector<practice::Polyline>> out;
    std::mt19937 random(2300);
    for (const DatabaseCharacter& c : sample())
      out.push_back(recognition::write_by_hand(c.medians, HandStyle{}, random));
    return out;
  }();
  return all;
}

void BM_Load(benchmark::State& state) {
  const QString path = kProgramDir + QStringLiteral("/recognizer.dat");
  for (auto _ : state) {
    const recognition::RecognizerFile file = recognition::read_recognizer_file(path);
    recognition::Recognizer r(file);
    benchmark::DoNotOptimize(r.character_count());
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Query(benchmark::State& state) {
  const auto& all = drawings();
  if (all.empty()) return state.SkipWithError("data not built");
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(recognizer().recognize(all[i++ % all.size()]));
}
BENCHMARK(BM_Query)->Unit(benchmark::kMillisecond);

// The slowest kind of query: a long character, where the most alignments run.
void BM_QueryLongest(benchmark::State& state) {
  const auto& all = drawings();
  if (all.empty()) return state.SkipWithError("data not built");
  std::vector<const std::vector<practice::Polyline>*> longest;
  for (const auto& d : all)
    if (d.size() >= 16) longest.push_back(&d);
  if (longest.empty()) return state.SkipWithError("no character of 16 strokes");
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(recognizer().recognize(*longest[i++ % longest.size()]));
}
BENCHMARK(BM_QueryLongest)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  report_size();
  report_accuracy();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
