// Checking one drawn stroke in practice: the stroke (every point moved by up to 3 pixels)
// against the expected stroke and every later one, over the strokes of 600 characters of
// the real database; beside the floor of one Fréchet distance of two resampled strokes.
//
//   build/bench/bench_practice --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "real_strokes.h"

#include <benchmark/benchmark.h>

namespace {

struct Case {
  const practice::PracticeCharacter* character;
  std::size_t expected;
  practice::Polyline drawn;
};

const std::vector<RealCharacter>& characters() {
  static const std::vector<RealCharacter> all = [] {
    QString error;
    return real_characters(QStringLiteral(VEMO_PROGRAM_DIR), 600, &error);
  }();
  return all;
}

// Every stroke of every character, drawn with a wobble: the checks a learner's attempts make.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = [] {
    std::vector<Case> out;
    std::mt19937 random(23);
    for (const RealCharacter& c : characters())
      for (std::size_t i = 0; i < c.practice.medians.size(); ++i)
        out.push_back({&c.practice, i, wobbled(c.practice.medians[i], 3, random)});
    return out;
  }();
  return all;
}

void BM_CheckStroke(benchmark::State& state) {
  const auto& all = cases();
  if (all.empty()) return state.SkipWithError("strokes.cdf not built");
  const practice::MatchSettings settings;
  std::size_t i = 0;
  for (auto _ : state) {
    const Case& c = all[i++ % all.size()];
    benchmark::DoNotOptimize(
        practice::check_stroke(c.drawn, c.character->medians, c.expected, settings));
  }
}
BENCHMARK(BM_CheckStroke);

// The first stroke of the characters with the most strokes: the most later strokes to try.
void BM_CheckFirstStrokeOfLongest(benchmark::State& state) {
  std::vector<const Case*> longest;
  for (const Case& c : cases())
    if (c.expected == 0 && c.character->medians.size() >= 18) longest.push_back(&c);
  if (longest.empty()) return state.SkipWithError("no character of 18 strokes or more");
  const practice::MatchSettings settings;
  std::size_t i = 0;
  for (auto _ : state) {
    const Case& c = *longest[i++ % longest.size()];
    benchmark::DoNotOptimize(practice::check_stroke(c.drawn, c.character->medians, 0, settings));
  }
  state.counters["characters"] = double(longest.size());
}
BENCHMARK(BM_CheckFirstStrokeOfLongest);

void BM_FloorOneFrechet(benchmark::State& state) {
  const auto& all = cases();
  if (all.empty()) return state.SkipWithError("strokes.cdf not built");
  const practice::MatchSettings settings;
  std::size_t i = 0;
  for (auto _ : state) {
    const Case& c = all[i++ % all.size()];
    const auto a = practice::resample(c.drawn, settings.samples);
    const auto b = practice::resample(c.character->medians[c.expected], settings.samples);
    benchmark::DoNotOptimize(practice::discrete_frechet(a, b));
  }
}
BENCHMARK(BM_FloorOneFrechet);

}  // namespace

BENCHMARK_MAIN();
