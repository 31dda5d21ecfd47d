// Checking one drawn stroke in practice: the stroke (every point moved by up to 3 pixels)
// against the expected stroke and every later one, over the strokes of 600 characters of
// the real database; beside the floor of one Fréchet distance of two resampled strokes.
//
//   build/bench/bench_practice --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "practice/stroke_features.h"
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
// Characters that no practice test uses (entries of the index between those of the tests'
// sample, and none of the characters the tests name), each stroke drawn as a hand draws it:
// a slow drift of up to 4 % of the box in x and in y (a fifth to half a wave over the box's side),
// uneven speed (points 1 to 9 px apart), each end cut by up to 8 % of the stroke or drawn on by up
// to 6 %, but never by more than a quarter of the leg it ends (a hook is drawn), whole
// pixels. A fast hand gives 3 or 4 points a stroke, where a hand slows on bends (the
// two-thirds power law: speed as the curvature to the power -1/3). Drawn right, every stroke
// must be accepted; turned 90°, backwards, without its hook, bent strokes as one straight
// line, stopped at 70 % must be refused; stopped at 85 % accepted; a stroke and the next one
// in one movement refused as two strokes in one.

constexpr double kBox = 200;

std::vector<double> arc_of(const practice::Polyline& path) {
  std::vector<double> at{0};
  for (std::size_t i = 1; i < path.size(); ++i)
    at.push_back(at.back() + std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y));
  return at;
}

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

std::vector<std::size_t> vertices(const practice::Polyline& path) {
  std::vector<std::size_t> kept{0};
  if (path.size() > 1) simplify(path, 0, path.size() - 1, 0.02 * kBox, kept);
  kept.push_back(path.size() - 1);
  return kept;
}

double angle_of(practice::MatchPoint a, practice::MatchPoint b, practice::MatchPoint c) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
  return std::abs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy)) * 180 / M_PI;
}

// The lengths of the first and the last leg (up to the first and from the last vertex; a
// hook that the stroke's features find is a last leg too, however round its bend).
std::pair<double, double> end_legs(const practice::Polyline& path) {
  const std::vector<std::size_t> kept = vertices(path);
  const std::vector<double> at = arc_of(path);
  double last = at.back() - at[kept[kept.size() - 2]];
  if (const practice::StrokeFeatures f = practice::stroke_features(path, kBox); f.hook)
    last = std::min(last, f.hook_length);
  return {at[kept[1]], last};
}

// Where the hook leaves the stroke (arc position), or -1: the stroke turns by 60° or more
// onto a last stretch of 8 to 40 px and at most 35 % of the stroke (竖钩, 横折钩, 弯钩, 竖弯钩).
double hook_base(const practice::Polyline& path) {
  const std::vector<std::size_t> kept = vertices(path);
  const std::vector<double> at = arc_of(path);
  const double length = at.back();
  for (std::size_t v = 1; v + 1 < kept.size(); ++v) {
    const double tail = length - at[kept[v]];
    if (tail > std::min(0.2 * kBox, 0.35 * length) || tail < 0.04 * kBox) continue;
    const practice::MatchPoint before = point_at(path, at, at[kept[v]] - 0.1 * kBox);
    if (angle_of(before, path[kept[v]], path.back()) >= 60) return at[kept[v]];
    break;
  }
  return -1;
}

// Bent: a turn of 60° or more between two straight stretches of 12 px or more each, as in
// 横折, 竖折折钩 or the 阝 stroke (curves and small hooks do not count).
bool is_bent(const practice::Polyline& path) {
  const std::vector<std::size_t> kept = vertices(path);
  for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
    const practice::MatchPoint a = path[kept[i - 1]], c = path[kept[i]], b = path[kept[i + 1]];
    const double l1 = std::hypot(c.x - a.x, c.y - a.y), l2 = std::hypot(b.x - c.x, b.y - c.y);
    if (l1 < 0.06 * kBox || l2 < 0.06 * kBox) continue;
    if (angle_of(a, c, b) >= 60) return true;
  }
  return false;
}

struct Hand {
  double from = 0, to = 0;  // the stretch of the path drawn, arc positions
  double ax = 0, ay = 0, fx = 0, fy = 0, px = 0, py = 0, speed = 0, speed_phase = 0;
};

Hand a_hand(const practice::Polyline& path, std::mt19937& random) {
  const auto [first_leg, last_leg] = end_legs(path);
  const double length = arc_of(path).back();
  std::uniform_real_distribution<double> end_change(-0.06, 0.08), unit(0, 1);
  Hand h;
  h.from = std::clamp(end_change(random) * length, -0.25 * first_leg, 0.25 * first_leg);
  h.to = length - std::clamp(end_change(random) * length, -0.25 * last_leg, 0.25 * last_leg);
  const double two_pi = 2 * M_PI, drift = 0.04 * kBox;
  h.ax = drift * (0.5 + 0.5 * unit(random)), h.ay = drift * (0.5 + 0.5 * unit(random));
  h.fx = 0.2 + 0.3 * unit(random), h.fy = 0.2 + 0.3 * unit(random);
  h.px = two_pi * unit(random), h.py = two_pi * unit(random);
  h.speed = 1 + 4 * unit(random), h.speed_phase = two_pi * unit(random);
  return h;
}

// The hand's way along the path, every pixel, before it is sampled.
practice::Polyline hand_path(const practice::Polyline& path, const Hand& h) {
  const std::vector<double> at = arc_of(path);
  const double two_pi = 2 * M_PI;
  practice::Polyline out;
  for (double s = h.from;; s = std::min(h.to, s + 1)) {
    const double t = s / kBox;  // the drift goes with the hand across the box
    const practice::MatchPoint p = point_at(path, at, s);
    out.push_back({p.x + h.ax * std::sin(two_pi * h.fx * t + h.px),
                   p.y + h.ay * std::sin(two_pi * h.fy * t + h.py)});
    if (s >= h.to) break;
  }
  return out;
}

// Sampled at uneven speed, 1 to 9 px apart, whole pixels.
practice::Polyline sampled(const practice::Polyline& way, const Hand& h) {
  const std::vector<double> at = arc_of(way);
  const double length = at.back(), two_pi = 2 * M_PI;
  practice::Polyline out;
  auto put = [&](double s) {
    const practice::MatchPoint p = point_at(way, at, std::clamp(s, 0.0, length));
    const practice::MatchPoint q{std::round(p.x), std::round(p.y)};
    if (out.empty() || out.back().x != q.x || out.back().y != q.y) out.push_back(q);
  };
  for (double s = 0; s < length;) {
    put(s);
    const double t = length > 0 ? s / length : 0;
    s += std::clamp(h.speed * (1 + 0.8 * std::sin(two_pi * 1.5 * t + h.speed_phase)), 1.0, 9.0);
  }
  put(length);
  return out;
}

// A fast hand: `count` samples, equally spaced in time, the speed following the curvature
// to the power -1/3 (slow on bends), whole pixels.
practice::Polyline fast(const practice::Polyline& way, int count) {
  const std::vector<double> at = arc_of(way);
  const double length = at.back();
  if (length <= 0) return {way.front()};
  const int n = std::max(3, int(length / 2));
  const double step = length / n;
  std::vector<double> time{0};
  for (int i = 1; i <= n; ++i) {
    const practice::MatchPoint a = point_at(way, at, (i - 2) * step),
                               b = point_at(way, at, (i - 1) * step),
                               c = point_at(way, at, i * step);
    const double curvature = angle_of(a, b, c) * M_PI / 180 / step;
    const double speed = std::pow(curvature + 0.01, -1.0 / 3);
    time.push_back(time.back() + step / speed);
  }
  practice::Polyline out;
  for (int k = 0; k < count; ++k) {
    const double t = time.back() * k / (count - 1);
    const std::size_t i = std::size_t(std::lower_bound(time.begin(), time.end(), t) - time.begin());
    const practice::MatchPoint p = point_at(way, at, std::min(length, double(i) * step));
    out.push_back({std::round(p.x), std::round(p.y)});
  }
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

practice::Polyline first_part(const practice::Polyline& path, double upto) {
  const std::vector<double> at = arc_of(path);
  practice::Polyline out;
  for (std::size_t i = 0; i < path.size() && at[i] < upto; ++i) out.push_back(path[i]);
  out.push_back(point_at(path, at, upto));
  return out;
}

// The characters the practice tests name (test_match.cpp's table and 好), by their GB keys,
// kept out of the sample: 竹 报 子 功 岂 龙 口 马 兔 十 好.
const char* const kTestKeys[] = {"\xd6\xf1", "\xb1\xa8", "\xd7\xd3", "\xb9\xa6",
                                 "\xc6\xf1", "\xc1\xfa", "\xbf\xda", "\xc2\xed",
                                 "\xcd\xc3", "\xca\xae", "\xba\xc3"};

const std::vector<RealCharacter>& held_out() {
  static const std::vector<RealCharacter> all = [] {
    QString error;
    std::vector<RealCharacter> out =
        held_out_characters(QStringLiteral(VEMO_PROGRAM_DIR), 300, 600, &error);
    std::erase_if(out, [](const RealCharacter& c) {
      return std::any_of(std::begin(kTestKeys), std::end(kTestKeys),
                         [&](const char* key) { return c.key == QByteArray(key); });
    });
    return out;
  }();
  return all;
}

// With VEMO_BENCH_WHY set, each wrong judgement is printed with its verdict, the character's
// index key and the stroke, to stderr: what to look at first.
const char* verdict_name(practice::Verdict v) {
  static const char* const names[] = {"accepted", "click",     "start far", "end far",
                                      "reversed", "shape far", "turn",      "too short",
                                      "too long", "hook",      "merged"};
  return names[int(v)];
}

void tell_why(const char* kind, const RealCharacter& c, std::size_t stroke,
              const practice::StrokeCheck& k) {
  static const bool wanted = qEnvironmentVariableIsSet("VEMO_BENCH_WHY");
  if (!wanted) return;
  fprintf(stderr, "%s\t%s\t%s\t%zu\toutcome %d\n", kind, verdict_name(k.verdict),
          c.key.toHex().constData(), stroke, int(k.outcome));
}

struct Tally {
  int tried = 0, right = 0, named = 0;  // right: judged as it should be; named: with its verdict
  double share(int n) const { return tried ? 100.0 * n / tried : 100; }
  void add(bool ok, bool with_name = true) {
    ++tried;
    right += ok;
    named += ok && with_name;
  }
};

void BM_HeldOutJudgement(benchmark::State& state) {
  if (held_out().empty()) return state.SkipWithError("strokes.cdf not built");
  practice::MatchSettings settings;
  settings.box = kBox;
  settings.leniency = double(state.range(0)) / 10;
  Tally right, three, four, turn, back, hook, hook_fast, straight, straight_fast, short70, short85,
      merged;
  for (auto _ : state) {
    right = three = four = turn = back = hook = hook_fast = straight = straight_fast = short70 =
        short85 = merged = Tally{};
    std::mt19937 random(29);
    for (const RealCharacter& c : held_out()) {
      const auto& medians = c.practice.medians;
      for (std::size_t i = 0; i < medians.size(); ++i) {
        const practice::Polyline& model = medians[i];
        const double length = practice::path_length(model);
        auto check = [&](const practice::Polyline& drawn) {
          return practice::check_stroke(drawn, medians, i, settings);
        };
        auto accepted_as = [&](const char* kind, const practice::Polyline& drawn) {
          const practice::StrokeCheck k = check(drawn);
          const bool ok = k.outcome == practice::StrokeCheck::kAccepted;
          if (!ok) tell_why(kind, c, i, k);
          return ok;
        };
        auto accepted = [&](const practice::Polyline& drawn) {
          return check(drawn).outcome == practice::StrokeCheck::kAccepted;
        };
        auto refused_as = [&](Tally& t, const practice::Polyline& drawn, practice::Verdict v,
                              const char* kind) {
          const practice::StrokeCheck k = check(drawn);
          if (k.outcome == practice::StrokeCheck::kAccepted || k.verdict != v)
            tell_why(kind, c, i, k);
          t.add(k.outcome != practice::StrokeCheck::kAccepted, k.verdict == v);
        };
        const Hand hand = a_hand(model, random);
        const practice::Polyline way = hand_path(model, hand);
        right.add(accepted_as("right", sampled(way, hand)));
        if (length >= 0.1 * kBox) {
          three.add(accepted_as("fast3", fast(way, 3)));
          four.add(accepted_as("fast4", fast(way, 4)));
        }
        if (length >= 0.02 * kBox) {
          const practice::Polyline t = turned(model, i % 2 ? 1 : -1);
          const Hand h = a_hand(t, random);
          turn.add(!accepted(sampled(hand_path(t, h), h)));
        }
        if (length >= 0.05 * kBox) {
          practice::Polyline r = sampled(way, hand);
          std::reverse(r.begin(), r.end());
          refused_as(back, r, practice::Verdict::kReversed, "backwards");
        }
        if (const double base = hook_base(model); base > 0) {
          const practice::Polyline without = first_part(model, base);
          Hand h = a_hand(without, random);
          h.to = std::min(h.to, base);
          refused_as(hook, sampled(hand_path(without, h), h), practice::Verdict::kHook, "hook off");
          for (int points : {3, 4})
            refused_as(hook_fast, fast(hand_path(without, h), points), practice::Verdict::kHook,
                       "hook off fast");
        }
        if (is_bent(model)) {
          const practice::Polyline chord{model.front(), model.back()};
          const Hand h = a_hand(chord, random);
          refused_as(straight, sampled(hand_path(chord, h), h), practice::Verdict::kTurnMissed,
                     "bent straight");
          // And as fast: what the filling of a fast hand's gaps must not turn into the stroke.
          for (int points : {3, 4})
            refused_as(straight_fast, fast(hand_path(chord, h), points),
                       practice::Verdict::kTurnMissed, "bent straight fast");
        }
        // Stopped at 85 %: only where no turn or hook lies in the last 15 %.
        const practice::StrokeFeatures features = practice::stroke_features(model, kBox);
        const bool straight_end =
            end_legs(model).second >= 0.2 * length && !features.hook &&
            (features.turns.empty() || features.turns.back().end < 0.8 * features.length);
        if (length > 0.15 * kBox) {
          for (auto [share, tally] : {std::pair{0.7, &short70}, std::pair{0.85, &short85}}) {
            if (share > 0.8 && !straight_end) continue;
            Hand h = a_hand(model, random);
            h.from = 0;
            h.to = share * length;
            const practice::StrokeCheck k = check(sampled(hand_path(model, h), h));
            const bool refused = k.outcome != practice::StrokeCheck::kAccepted;
            if (refused != (share < 0.8)) tell_why(share < 0.8 ? "at70" : "at85", c, i, k);
            tally->add(share < 0.8 ? refused : !refused,
                       share > 0.8 || k.verdict == practice::Verdict::kTooShort ||
                           k.verdict == practice::Verdict::kHook);
          }
        }
        if (i + 1 < medians.size()) {
          practice::Polyline both = model;
          both.insert(both.end(), medians[i + 1].begin(), medians[i + 1].end());
          Hand h = a_hand(both, random);
          h.from = std::max(0.0, h.from);
          h.to = std::min(h.to, practice::path_length(both));
          refused_as(merged, sampled(hand_path(both, h), h), practice::Verdict::kMerged, "merged");
        }
      }
    }
  }
  state.counters["characters"] = double(held_out().size());
  state.counters["strokes"] = right.tried;
  state.counters["right_refused"] = right.tried - right.right;
  state.counters["fast3"] = three.tried;
  state.counters["fast3_refused"] = three.tried - three.right;
  state.counters["fast4_refused"] = four.tried - four.right;
  state.counters["turned_refused_%"] = turn.share(turn.right);
  state.counters["backwards_refused_%"] = back.share(back.right);
  state.counters["hooks"] = hook.tried;
  state.counters["hook_off_refused_%"] = hook.share(hook.right);
  state.counters["hook_off_named_%"] = hook.share(hook.named);
  state.counters["hook_off_fast_refused_%"] = hook_fast.share(hook_fast.right);
  state.counters["bent"] = straight.tried;
  state.counters["bent_straight_fast_refused_%"] = straight_fast.share(straight_fast.right);
  state.counters["bent_straight_refused_%"] = straight.share(straight.right);
  state.counters["bent_straight_named_%"] = straight.share(straight.named);
  state.counters["long"] = short70.tried;
  state.counters["at70_refused_%"] = short70.share(short70.right);
  state.counters["at70_named_%"] = short70.share(short70.named);
  state.counters["at85_accepted_%"] = short85.share(short85.right);
  state.counters["merged"] = merged.tried;
  state.counters["merged_refused_%"] = merged.share(merged.right);
  state.counters["merged_named_%"] = merged.share(merged.named);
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
