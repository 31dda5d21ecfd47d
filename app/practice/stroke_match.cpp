#include "practice/stroke_match.h"

#include "practice/stroke_features.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace practice {

namespace {

double distance(MatchPoint a, MatchPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Distance of p from the segment a-b.
double segment_distance(MatchPoint p, MatchPoint a, MatchPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  const double t =
      squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
  return distance(p, {a.x + dx * t, a.y + dy * t});
}

// Angle between two directions, in degrees.
double angle_between(MatchPoint u, MatchPoint v) {
  const double dot = u.x * v.x + u.y * v.y, cross = u.x * v.y - u.y * v.x;
  return std::abs(std::atan2(cross, dot)) * 180 / M_PI;
}

// The drawn line from start to end points too far from the model's: a stroke turned aside.
// Only where the model's line is long enough to have a direction and says where the stroke
// goes (not for a hook that comes back, nor a loop).
bool heading_off(const Polyline& a, const Polyline& b, double model_length,
                 const MatchSettings& settings) {
  const MatchTolerances& t = settings.tolerances;
  const MatchPoint model_line{b.back().x - b.front().x, b.back().y - b.front().y};
  const MatchPoint drawn_line{a.back().x - a.front().x, a.back().y - a.front().y};
  const double line = std::hypot(model_line.x, model_line.y);
  if (line < t.heading_line * settings.box || line < model_length / 2) return false;
  if (drawn_line.x == 0 && drawn_line.y == 0) return true;
  const double drift = std::atan2(t.heading_drift * settings.box, line) * 180 / M_PI;
  const double allowed = std::min(80.0, (t.heading_degrees + drift) * settings.leniency);
  return angle_between(model_line, drawn_line) > allowed;
}

// The Fréchet distance once the drawn stroke is moved back by where it lies on the whole
// beside the model, by no more than `shift`: a hand that draws a short stroke a little
// aside keeps its shape, and where it lies is judged by its ends.
double aligned_frechet(const Polyline& a, const Polyline& b, double shift) {
  MatchPoint offset{};
  for (std::size_t i = 0; i < a.size(); ++i)
    offset.x += a[i].x - b[i].x, offset.y += a[i].y - b[i].y;
  offset.x /= double(a.size()), offset.y /= double(a.size());
  const double size = std::hypot(offset.x, offset.y);
  if (size > shift) offset.x *= shift / size, offset.y *= shift / size;
  Polyline moved = a;
  for (MatchPoint& p : moved) p.x -= offset.x, p.y -= offset.y;
  return discrete_frechet(moved, b);
}

// The length of a path once smoothed over a few pixels: a hand's path sampled in whole
// pixels, or shaking, zigzags, and its length would grow with the sampling.
double smooth_length(const Polyline& line, double box) {
  const double raw = path_length(line);
  const double spacing = box / 100;
  const int n = std::clamp(int(raw / spacing) + 1, 2, 1000);
  const Polyline r = resample(line, n);
  const int w = 3;
  Polyline smooth;
  smooth.reserve(r.size());
  for (int i = 0; i < n; ++i) {
    MatchPoint sum{};
    const int lo = std::max(0, i - w), hi = std::min(n - 1, i + w);
    for (int j = lo; j <= hi; ++j) sum.x += r[std::size_t(j)].x, sum.y += r[std::size_t(j)].y;
    smooth.push_back({sum.x / (hi - lo + 1), sum.y / (hi - lo + 1)});
  }
  // The averaging pulls the ends in; they stay where they were.
  smooth.front() = r.front();
  smooth.back() = r.back();
  return path_length(smooth);
}

// What the finer checks (turns, hook, length) read, made once for a drawn stroke against a
// model: the model's features and the drawn path with its samples joined.
struct Reading {
  Reading(const Polyline& drawn_path, const Polyline& model, double box_side)
      : drawn(drawn_path), features(stroke_features(model, box_side)), box(box_side) {}
  const Polyline& drawn;
  const StrokeFeatures features;
  // The path is joined only for a check that reads it.
  const DrawnPath& path() const {
    if (!joined) joined.emplace(drawn, box);
    return *joined;
  }

 private:
  double box;
  mutable std::optional<DrawnPath> joined;
};

// Too short or too long: the lengths compared, both smoothed alike. A stroke
// stopped where the model's hook leaves it is missing its hook.
// A fast hand's few samples are judged fairly both ways: too short against the model as
// the hand's own samples would have cut its corners, with the gaps filled along the
// course; too long on the samples alone, whose chords are never longer than the hand's way.
Verdict length_verdict(const Polyline& samples, const Polyline& filled, const Polyline& model,
                       const StrokeFeatures& f, const MatchSettings& settings) {
  const MatchTolerances& t = settings.tolerances;
  const double box = settings.box;
  const double model_length = smooth_length(model, box);
  const double allowed =
      settings.leniency * std::max(t.length * model_length, t.length_floor * box);
  if (smooth_length(filled, box) < model_length - allowed) {
    if (f.hook && distance(filled.back(), f.hook->in) < distance(filled.back(), f.tip))
      return Verdict::kHook;
    return Verdict::kTooShort;
  }
  const double longer = settings.leniency * std::max(t.longer * model_length, t.longer_floor * box);
  if (smooth_length(samples, box) > model_length + longer) return Verdict::kTooLong;
  return Verdict::kAccepted;
}

// A stroke that ends on the model's course, short of its end by no more than the length
// allows, ends well enough: how long it is was judged already. The shortfall is read along
// the course, or from the drawn start, so that a hand that drew the whole stroke a little
// aside or along is not counted short for it.
bool ends_on_course(const Polyline& drawn, const Polyline& model, double ends, double model_length,
                    const MatchSettings& settings) {
  const MatchTolerances& t = settings.tolerances;
  const double allowed = std::max(
      ends, settings.leniency * std::max(t.length * model_length, t.length_floor * settings.box));
  const MatchPoint end_point = drawn.back();
  double nearest = std::numeric_limits<double>::infinity(), at = 0, walked = 0;
  for (std::size_t i = 1; i < model.size(); ++i) {
    const MatchPoint a = model[i - 1], b = model[i];
    const double piece = distance(a, b);
    const double d = segment_distance(end_point, a, b);
    if (d < nearest) {
      nearest = d;
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double along =
          piece > 0
              ? std::clamp(((end_point.x - a.x) * dx + (end_point.y - a.y) * dy) / (piece * piece),
                           0.0, 1.0)
              : 0.0;
      at = walked + along * piece;
    }
    walked += piece;
  }
  if (nearest > ends) return false;
  const MatchPoint from_start{model.back().x + drawn.front().x - model.front().x,
                              model.back().y + drawn.front().y - model.front().y};
  return walked - at <= allowed || distance(end_point, from_start) <= allowed;
}

// Every turn of the model turned by the drawn path. Each turn is looked for where it
// should be, a share of the drawn path as long as the model's legs either side and a little
// more: however round or sharp the hand's corner, and wherever its samples fell, the path
// must turn by most of the model's angle there.
bool turns_kept(const Reading& r, const MatchSettings& settings) {
  const StrokeFeatures& f = r.features;
  const DrawnPath& path = r.path();
  std::vector<Bend> turns = f.turns;
  // The bend into a hook is a turn too for a stroke that ends at the hook's tip rather than
  // where the hook leaves it: a 横折钩 drawn as its diagonal.
  // A short hook is judged as a hook only: over a few pixels a hand's turn cannot be read.
  if (f.hook && f.hook_length >= settings.tolerances.hook_as_turn * settings.box &&
      distance(r.drawn.back(), f.tip) < distance(r.drawn.back(), f.hook->in))
    turns.push_back(*f.hook);
  if (turns.empty()) return true;
  const double scale = path.length() / std::max(f.length, 1e-9);
  const double margin = 0.1 * path.length();
  const double loss = std::min(1.0, settings.tolerances.turn_loss * settings.leniency);
  for (const Bend& turn : turns) {
    const double found = path.most_turn((turn.begin - turn.in_span) * scale - margin,
                                        (turn.end + turn.out_span) * scale + margin,
                                        turn.degrees > 0 ? 1 : -1, settings.box);
    if (found < std::abs(turn.degrees) * (1 - loss)) return false;
  }
  return true;
}

// Where the drawn path leaves its stroke for the hook: the point nearest the model's, once
// moved by how far the hand lies beside the model just before the hook. A short hook is no
// longer than the drift of a steady hand, and a hook drawn a little aside would otherwise
// be measured from its own tip.
std::size_t hook_base(const DrawnPath& path, const StrokeFeatures& f) {
  const double scale = path.length() / std::max(f.length, 1e-9);
  const MatchPoint drawn_before = path.at((f.hook->begin - f.hook->in_span / 2) * scale);
  const MatchPoint aside{drawn_before.x - f.hook->in_middle.x,
                         drawn_before.y - f.hook->in_middle.y};
  return path.nearest({f.hook->in.x + aside.x, f.hook->in.y + aside.y}, 0);
}

// The model's hook drawn: from where it leaves the stroke to the drawn end, a line at least
// the model's less the allowed share, pointing the model's way.
Verdict hook_verdict(const Reading& r, const MatchSettings& settings) {
  const MatchTolerances& t = settings.tolerances;
  const StrokeFeatures& f = r.features;
  if (!f.hook) return Verdict::kAccepted;
  const DrawnPath& path = r.path();
  const Polyline& drawn = r.drawn;
  const std::size_t base = hook_base(path, f);
  const MatchPoint model_hook{f.tip.x - f.hook->in.x, f.tip.y - f.hook->in.y};
  const MatchPoint drawn_hook{drawn.back().x - path.point(base).x,
                              drawn.back().y - path.point(base).y};
  const double model_reach = std::hypot(model_hook.x, model_hook.y);
  const double drawn_reach = std::hypot(drawn_hook.x, drawn_hook.y);
  // A few pixels of drift turn a short hook a long way: the angle allowed grows as the hook
  // shortens, as the heading's does.
  const double slack = t.hook_drift * settings.box * settings.leniency;
  const double drift = std::atan2(slack, std::max(model_reach, 1e-9)) * 180 / M_PI;
  if (drawn_reach < model_reach * (1 - std::min(1.0, t.hook_loss * settings.leniency)) - slack ||
      std::abs(turn_degrees(model_hook, drawn_hook)) >
          std::min(90.0, t.hook_degrees * settings.leniency + drift))
    return Verdict::kHook;
  return Verdict::kAccepted;
}

// The stroke drawn to where its hook leaves it, and then a hook the model does not have:
// the drawn end within a hook's reach of that place, the hook itself refused.
bool hook_turned_away(const Reading& r, const MatchSettings& settings) {
  const StrokeFeatures& f = r.features;
  if (!f.hook) return false;
  const std::size_t base = hook_base(r.path(), f);
  const double reach = 1.5 * f.hook_length + settings.tolerances.floor * settings.box;
  return distance(r.path().point(base), f.hook->in) <= settings.tolerances.floor * settings.box &&
         distance(r.drawn.back(), f.hook->in) <= reach &&
         hook_verdict(r, settings) == Verdict::kHook;
}

}  // namespace

double path_length(const Polyline& line) {
  double length = 0;
  for (std::size_t i = 1; i < line.size(); ++i) length += distance(line[i - 1], line[i]);
  return length;
}

Polyline resample(const Polyline& line, int n) {
  if (line.empty() || n <= 0) return {};
  const double length = path_length(line);
  if (length <= 0 || n == 1) return Polyline(std::size_t(n), line.front());
  Polyline out;
  out.reserve(std::size_t(n));
  out.push_back(line.front());
  const double step = length / double(n - 1);
  double walked = 0;  // path length up to line[k]
  std::size_t k = 0;
  for (int s = 1; s < n - 1; ++s) {
    const double target = step * s;
    while (k + 1 < line.size() && walked + distance(line[k], line[k + 1]) < target) {
      walked += distance(line[k], line[k + 1]);
      ++k;
    }
    if (k + 1 >= line.size()) {
      out.push_back(line.back());
      continue;
    }
    const double segment = distance(line[k], line[k + 1]);
    const double t = segment > 0 ? (target - walked) / segment : 0;
    out.push_back(
        {line[k].x + (line[k + 1].x - line[k].x) * t, line[k].y + (line[k + 1].y - line[k].y) * t});
  }
  out.push_back(line.back());
  return out;
}

double discrete_frechet(const Polyline& a, const Polyline& b) {
  if (a.empty() || b.empty()) return std::numeric_limits<double>::infinity();
  // On squared distances, which keep their order, with one root at the end; one row of
  // the coupling table at a time.
  std::vector<double> row(b.size()), previous(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      const double dx = a[i].x - b[j].x, dy = a[i].y - b[j].y;
      const double d = dx * dx + dy * dy;
      double reach;
      if (i == 0 && j == 0)
        reach = d;
      else if (i == 0)
        reach = std::max(row[j - 1], d);
      else if (j == 0)
        reach = std::max(previous[0], d);
      else
        reach = std::max(std::min({previous[j], previous[j - 1], row[j - 1]}), d);
      row[j] = reach;
    }
    std::swap(row, previous);
  }
  return std::sqrt(previous.back());
}

StrokeMatch match_stroke(const Polyline& samples, const Polyline& model,
                         const MatchSettings& settings, bool course_only) {
  const MatchTolerances& t = settings.tolerances;
  const double box = settings.box;
  const double click = t.click * box;
  StrokeMatch result;
  if (samples.empty() || model.empty()) {
    result.verdict = Verdict::kClick;
    return result;
  }
  const double model_length = path_length(model);
  auto tolerance = [&](double of_stroke, double of_box) {
    return settings.leniency *
           std::clamp(of_stroke * model_length, std::min(t.floor, of_box) * box, of_box * box);
  };
  const double ends = tolerance(t.ends_of_stroke, t.ends);
  const double shape = tolerance(t.shape_of_stroke, t.shape);
  // The hand's path, with what a fast hand's sparse samples leave out filled in where they
  // lie on the course.
  const Polyline drawn =
      fill_sparse_gaps(samples, model, std::min(t.sparse_gap * box, model_length / 5),
                       settings.leniency * t.floor * box, t.most_hidden * model_length);
  const double drawn_length = path_length(drawn);
  std::optional<Reading> read;
  auto reading = [&]() -> const Reading& {
    if (!read) read.emplace(drawn, model, box);
    return *read;
  };
  // A click is no stroke, unless the model itself is hardly more than a point.
  if (drawn_length < click && model_length >= 2 * click) {
    result.verdict = Verdict::kClick;
    return result;
  }

  const Polyline a = resample(drawn, settings.samples);
  const Polyline b = resample(model, settings.samples);
  const double start = distance(a.front(), b.front());
  const double end = distance(a.back(), b.back());
  // The Fréchet distance is never below the distance of the first or the last pair, so
  // the ends say when it need not be worked out.
  double forward = -1;
  auto forward_distance = [&] {
    if (forward < 0) forward = discrete_frechet(a, b);
    return forward;
  };

  // Backwards: the drawn stroke follows the model's course from its end to its start, and
  // closer than forwards. The ends alone cannot tell for a stroke whose ends nearly meet.
  bool backwards = false;
  const double reversed_ends = std::max(ends, shape);
  if (model_length >= t.direction * box && distance(a.front(), b.back()) <= reversed_ends &&
      distance(a.back(), b.front()) <= reversed_ends) {
    const Polyline b_reversed(b.rbegin(), b.rend());
    const double reversed_distance = discrete_frechet(a, b_reversed);
    backwards = reversed_distance <= shape && reversed_distance < forward_distance();
    if (backwards) result.distance = reversed_distance;
  }
  if (backwards) {
    result.verdict = Verdict::kReversed;
  } else if (start > ends) {
    result.verdict = Verdict::kStartFar;
  } else if (!course_only && !turns_kept(reading(), settings)) {
    // Straight on where the model turns (a 横折 drawn as its diagonal): the turn is what is
    // wrong, however short the stroke or far its course strays for it.
    result.verdict = Verdict::kTurnMissed;
  } else if (Verdict v = course_only
                             ? Verdict::kAccepted
                             : length_verdict(samples, drawn, model, reading().features, settings);
             v != Verdict::kAccepted) {
    result.verdict = v;
  } else if (end > ends &&
             !(course_only ? false : ends_on_course(drawn, model, ends, model_length, settings))) {
    // Off the end where the hook goes another way: the hook is what is wrong.
    result.verdict =
        !course_only && hook_turned_away(reading(), settings) ? Verdict::kHook : Verdict::kEndFar;
  } else if (heading_off(a, b, model_length, settings)) {
    result.verdict = Verdict::kShapeFar;
  } else if (forward_distance() > shape &&
             aligned_frechet(a, b, settings.leniency * t.floor * box) > shape) {
    result.verdict =
        !course_only && hook_turned_away(reading(), settings) ? Verdict::kHook : Verdict::kShapeFar;
  } else if (!course_only) {
    result.verdict = hook_verdict(reading(), settings);
  } else {
    result.verdict = Verdict::kAccepted;
  }
  if (!backwards) result.distance = forward >= 0 ? forward : std::max(start, end);
  return result;
}

StrokeCheck check_stroke(const Polyline& drawn, const std::vector<Polyline>& models,
                         std::size_t expected, const MatchSettings& settings) {
  StrokeCheck check;
  if (expected >= models.size()) return check;
  const StrokeMatch own = match_stroke(drawn, models[expected], settings);
  check.verdict = own.verdict;
  if (own.verdict == Verdict::kClick) {
    check.outcome = StrokeCheck::kIgnored;
    return check;
  }
  int later = -1;
  double later_distance = std::numeric_limits<double>::max();
  for (std::size_t j = expected + 1; j < models.size(); ++j) {
    const StrokeMatch m = match_stroke(drawn, models[j], settings);
    if (m.accepted() && m.distance < later_distance) {
      later = int(j);
      later_distance = m.distance;
    }
  }
  // The expected stroke and the next one in one movement: the pen's way from one to the
  // other drawn too.
  if (!own.accepted() && own.verdict != Verdict::kReversed && expected + 1 < models.size()) {
    Polyline both = models[expected];
    both.insert(both.end(), models[expected + 1].begin(), models[expected + 1].end());
    // Drawn as far as the next stroke, at least half of it, and following the two more
    // closely than the expected one alone.
    const double box = settings.box;
    const bool far_enough =
        smooth_length(drawn, box) >=
        smooth_length(models[expected], box) + smooth_length(models[expected + 1], box) / 2;
    const StrokeMatch merged =
        far_enough ? match_stroke(drawn, both, settings, true) : StrokeMatch{};
    if (merged.accepted() && merged.distance <= later_distance &&
        merged.distance < match_stroke(drawn, models[expected], settings, true).distance) {
      check.verdict = Verdict::kMerged;
      check.outcome = StrokeCheck::kMissed;
      return check;
    }
  }
  // Backwards comes before the order: a stroke that follows the expected one reversed is a
  // miss, unless it follows a later stroke more closely still.
  const bool backwards = own.verdict == Verdict::kReversed && own.distance <= later_distance;
  // Where the expected stroke fits too, a later one must fit clearly better: a steady hand's
  // drift carries a short stroke halfway to its neighbour a few pixels away (聶's 横).
  const double margin = settings.leniency * settings.tolerances.order_margin * settings.box;
  if (later >= 0 && !backwards && (!own.accepted() || later_distance < own.distance - margin)) {
    check.outcome = StrokeCheck::kWrongOrder;
    check.matched_stroke = later;
  } else if (own.accepted()) {
    check.outcome = StrokeCheck::kAccepted;
    check.matched_stroke = int(expected);
  } else {
    check.outcome = StrokeCheck::kMissed;
  }
  return check;
}

}  // namespace practice
