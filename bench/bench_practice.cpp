// Checking one drawn stroke in practice: the stroke (every point moved by up to 3 pixels)
// against the expected stroke and every later one, over the strokes of 600 characters of
// the real database; beside the floor of one Fréchet distance of two resampled strokes.
//
//   build/bench/bench_practice --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "real_strokes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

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

// --- Judgement on held-out characters ---
//
// Characters halfway between those the practice tests use, each stroke drawn as a hand
// draws it: a slow drift of up to 3 px in x and in y, uneven speed (points 1 to 9 px apart),
// each end cut by up to 8 % of the stroke or overshot by up to 6 %, whole pixels. Drawn
// right, every stroke must be accepted; turned 90° about its middle, or, for a bent stroke,
// drawn as one straight line from its start to its end, it must be refused.

constexpr double kBox = 200;

practice::MatchPoint point_at(const practice::Polyline& path, const std::vector<double>& at,
                              double s) {
  const double length = at.back();
  auto along = [](practice::MatchPoint a, practice::MatchPoint b, double t) {
    return practice::MatchPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  };
  if (path.size() == 1 || length <= 0) return path.front();
  if (s <= 0 || s >= length) {
    // Beyond an end: on along the direction of the last few pixels.
    const bool before = s <= 0;
    const double inside = std::min(length, 4.0);
    const practice::MatchPoint end = before ? path.front() : path.back();
    const practice::MatchPoint in = point_at(path, at, before ? inside : length - inside);
    const double over = before ? -s : s - length;
    return along(end, {2 * end.x - in.x, 2 * end.y - in.y}, over / inside);
  }
  const std::size_t k = std::size_t(std::upper_bound(at.begin(), at.end(), s) - at.begin());
  const double piece = at[k] - at[k - 1];
  return along(path[k - 1], path[k], piece > 0 ? (s - at[k - 1]) / piece : 0);
}

practice::Polyline drawn_by_hand(const practice::Polyline& path, std::mt19937& random) {
  std::vector<double> at{0};
  for (std::size_t i = 1; i < path.size(); ++i)
    at.push_back(at.back() + std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y));
  const double length = at.back();
  std::uniform_real_distribution<double> end_change(-0.06, 0.08), unit(0, 1);
  const double from = end_change(random) * length, to = (1 - end_change(random)) * length;
  const double two_pi = 2 * M_PI;
  const double ax = 3 * (0.5 + 0.5 * unit(random)), ay = 3 * (0.5 + 0.5 * unit(random));
  const double fx = 0.3 + 1.5 * unit(random), fy = 0.3 + 1.5 * unit(random);
  const double px = two_pi * unit(random), py = two_pi * unit(random);
  const double speed = 1 + 4 * unit(random), speed_phase = two_pi * unit(random);
  practice::Polyline out;
  auto put_point = [&](double s) {
    const double t = length > 0 ? s / length : 0;
    const practice::MatchPoint p = point_at(path, at, s);
    const practice::MatchPoint q{std::round(p.x + ax * std::sin(two_pi * fx * t + px)),
                                 std::round(p.y + ay * std::sin(two_pi * fy * t + py))};
    if (out.empty() || out.back().x != q.x || out.back().y != q.y) out.push_back(q);
  };
  for (double s = from; s < to;) {
    put_point(s);
    const double t = length > 0 ? s / length : 0;
    s += std::clamp(speed * (1 + 0.8 * std::sin(two_pi * 1.5 * t + speed_phase)), 1.0, 9.0);
  }
  put_point(to);
  return out;
}

practice::Polyline turned(const practice::Polyline& path, double sign) {
  double x0 = path.front().x, x1 = x0, y0 = path.front().y, y1 = y0;
  for (const practice::MatchPoint& p : path) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  practice::Polyline out;
  for (const practice::MatchPoint& p : path)
    out.push_back({cx - sign * (p.y - cy), cy + sign * (p.x - cx)});
  return out;
}

bool is_short(const practice::Polyline& path) {
  double x0 = path.front().x, x1 = x0, y0 = path.front().y, y1 = y0;
  for (const practice::MatchPoint& p : path) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return std::max(x1 - x0, y1 - y0) <= 45;
}

// Douglas-Peucker vertices of a path.
void simplify(const practice::Polyline& path, std::size_t a, std::size_t b, double tolerance,
              std::vector<std::size_t>& kept) {
  double farthest = 0;
  std::size_t at = a;
  const double dx = path[b].x - path[a].x, dy = path[b].y - path[a].y;
  const double chord = std::hypot(dx, dy);
  for (std::size_t i = a + 1; i < b; ++i) {
    const double d =
        chord > 0 ? std::abs(dx * (path[i].y - path[a].y) - dy * (path[i].x - path[a].x)) / chord
                  : std::hypot(path[i].x - path[a].x, path[i].y - path[a].y);
    if (d > farthest) farthest = d, at = i;
  }
  if (farthest <= tolerance) return;
  simplify(path, a, at, tolerance, kept);
  kept.push_back(at);
  simplify(path, at, b, tolerance, kept);
}

// Bent: a turn of 60° or more between two straight stretches of 12 px or more each, as in
// 横折, 竖折折钩 or the 阝 stroke (curves and small hooks do not count).
bool is_bent(const practice::Polyline& path) {
  std::vector<std::size_t> kept{0};
  simplify(path, 0, path.size() - 1, 0.02 * kBox, kept);
  kept.push_back(path.size() - 1);
  for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
    const practice::MatchPoint a = path[kept[i - 1]], c = path[kept[i]], b = path[kept[i + 1]];
    const double l1 = std::hypot(c.x - a.x, c.y - a.y), l2 = std::hypot(b.x - c.x, b.y - c.y);
    if (l1 < 0.06 * kBox || l2 < 0.06 * kBox) continue;
    const double turn = std::acos(
        std::clamp(((c.x - a.x) * (b.x - c.x) + (c.y - a.y) * (b.y - c.y)) / (l1 * l2), -1.0, 1.0));
    if (turn >= M_PI / 3) return true;
  }
  return false;
}

struct Tally {
  int tried = 0, wrong = 0;  // wrong: a right stroke refused, or a wrong one accepted
  double share_right() const { return tried ? 100.0 * (tried - wrong) / tried : 100; }
};

void BM_HeldOutJudgement(benchmark::State& state) {
  static const std::vector<RealCharacter> held_out = [] {
    QString error;
    return real_characters(QStringLiteral(VEMO_PROGRAM_DIR), 300, &error, 0.5);
  }();
  if (held_out.empty()) return state.SkipWithError("strokes.cdf not built");
  practice::MatchSettings settings;
  settings.box = kBox;
  settings.leniency = double(state.range(0)) / 10;
  Tally right, right_short, turn, turn_short, straight, straight_short;
  for (auto _ : state) {
    right = right_short = turn = turn_short = straight = straight_short = Tally{};
    std::mt19937 random(29);
    for (const RealCharacter& c : held_out) {
      const auto& medians = c.practice.medians;
      for (std::size_t i = 0; i < medians.size(); ++i) {
        const practice::Polyline& model = medians[i];
        const bool small = is_short(model);
        auto accepted = [&](const practice::Polyline& drawn) {
          return practice::check_stroke(drawn, medians, i, settings).outcome ==
                 practice::StrokeCheck::kAccepted;
        };
        const bool ok = accepted(drawn_by_hand(model, random));
        for (Tally* t : {&right, small ? &right_short : nullptr})
          if (t) ++t->tried, t->wrong += !ok;
        if (practice::path_length(model) >= 0.02 * kBox) {
          const bool taken = accepted(drawn_by_hand(turned(model, i % 2 ? 1 : -1), random));
          for (Tally* t : {&turn, small ? &turn_short : nullptr})
            if (t) ++t->tried, t->wrong += taken;
        }
        if (is_bent(model)) {
          const bool taken = accepted(drawn_by_hand({model.front(), model.back()}, random));
          for (Tally* t : {&straight, small ? &straight_short : nullptr})
            if (t) ++t->tried, t->wrong += taken;
        }
      }
    }
  }
  state.counters["characters"] = double(held_out.size());
  state.counters["strokes"] = right.tried;
  state.counters["right_refused"] = right.wrong;
  state.counters["short_strokes"] = right_short.tried;
  state.counters["short_right_refused"] = right_short.wrong;
  state.counters["turned_refused_%"] = turn.share_right();
  state.counters["short_turned_refused_%"] = turn_short.share_right();
  state.counters["short_turned"] = turn_short.tried;
  state.counters["bent"] = straight.tried;
  state.counters["bent_straight_refused_%"] = straight.share_right();
  state.counters["short_bent"] = straight_short.tried;
  state.counters["short_bent_straight_refused_%"] = straight_short.share_right();
}
// The argument is the leniency times ten: strict, normal, lenient.
BENCHMARK(BM_HeldOutJudgement)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(7)
    ->Arg(10)
    ->Arg(15);

}  // namespace

BENCHMARK_MAIN();
