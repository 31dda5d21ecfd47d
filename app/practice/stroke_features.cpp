#include "practice/stroke_features.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace practice {

namespace {

double distance(MatchPoint a, MatchPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

MatchPoint unit(MatchPoint from, MatchPoint to) {
  const double dx = to.x - from.x, dy = to.y - from.y, d = std::hypot(dx, dy);
  return d > 0 ? MatchPoint{dx / d, dy / d} : MatchPoint{};
}

// The path with points every `step` pixels or closer: a long piece between two samples is
// cut into short ones, so that nearest points and directions are read on the path itself.
Polyline joined(const Polyline& line, double step) {
  Polyline out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i > 0) {
      const MatchPoint a = line[i - 1], b = line[i];
      const int pieces = int(std::ceil(distance(a, b) / step));
      for (int k = 1; k < pieces; ++k)
        out.push_back({a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces});
      if (distance(out.back(), b) == 0) continue;
    }
    out.push_back(line[i]);
  }
  return out;
}

std::vector<double> arc_positions(const Polyline& line) {
  std::vector<double> along(line.size(), 0);
  for (std::size_t i = 1; i < line.size(); ++i)
    along[i] = along[i - 1] + distance(line[i - 1], line[i]);
  return along;
}

// The point at arc position s, between the samples.
MatchPoint point_at(const Polyline& line, const std::vector<double>& along, double s) {
  if (line.empty()) return {};
  if (s <= 0) return line.front();
  if (s >= along.back()) return line.back();
  const std::size_t k =
      std::size_t(std::upper_bound(along.begin(), along.end(), s) - along.begin());
  const double piece = along[k] - along[k - 1];
  const double t = piece > 0 ? (s - along[k - 1]) / piece : 0;
  return {line[k - 1].x + (line[k].x - line[k - 1].x) * t,
          line[k - 1].y + (line[k].y - line[k - 1].y) * t};
}

// Where p lies nearest the path: its arc position, the point there and the distance.
struct Projection {
  double along = 0, distance = 0;
  MatchPoint at;
};

Projection project(MatchPoint p, const Polyline& line, const std::vector<double>& along) {
  Projection best;
  best.distance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < line.size(); ++i) {
    const MatchPoint a = line[i - 1], b = line[i];
    const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
    const double t =
        squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0;
    const MatchPoint q{a.x + dx * t, a.y + dy * t};
    const double d = distance(p, q);
    if (d < best.distance) best = {along[i - 1] + t * (along[i] - along[i - 1]), d, q};
  }
  if (line.size() == 1) best = {0, distance(p, line.front()), line.front()};
  return best;
}

}  // namespace

Polyline fill_sparse_gaps(const Polyline& drawn, const Polyline& model, double gap, double near,
                          double most_hidden) {
  if (drawn.size() < 3 || model.size() < 2) return drawn;
  const std::vector<double> along = arc_positions(model);
  Polyline out{drawn.front()};
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    const MatchPoint p = drawn[i - 1], q = drawn[i];
    if (distance(p, q) >= gap) {
      const Projection from = project(p, model, along), to = project(q, model, along);
      if (from.distance <= near && to.distance <= near && to.along > from.along &&
          to.along - from.along <= most_hidden) {
        const MatchPoint off_from{p.x - from.at.x, p.y - from.at.y};
        const MatchPoint off_to{q.x - to.at.x, q.y - to.at.y};
        for (std::size_t k = 0; k < model.size(); ++k) {
          if (along[k] <= from.along || along[k] >= to.along) continue;
          const double t = (along[k] - from.along) / (to.along - from.along);
          out.push_back({model[k].x + off_from.x + (off_to.x - off_from.x) * t,
                         model[k].y + off_from.y + (off_to.y - off_from.y) * t});
        }
      }
    }
    out.push_back(q);
  }
  return out;
}

double turn_degrees(MatchPoint u, MatchPoint v) {
  const double dot = u.x * v.x + u.y * v.y, cross = u.x * v.y - u.y * v.x;
  if (dot == 0 && cross == 0) return 0;
  return std::atan2(cross, dot) * 180 / M_PI;
}

StrokeFeatures stroke_features(const Polyline& model, double box) {
  StrokeFeatures f;
  if (model.empty()) return f;
  f.length = path_length(model);
  f.tip = model.back();
  if (f.length < 0.04 * box) return f;
  // Evenly spaced points a hundredth of the box apart: the data's own points crowd on curves
  // and thin out on straight stretches.
  const double step = std::min(box / 100, f.length / 8);
  const int n = std::clamp(int(std::lround(f.length / step)) + 1, 9, 401);
  const Polyline r = resample(model, n);
  const double spacing = f.length / double(n - 1);
  // The turn at each point from the piece before to the piece after.
  std::vector<double> turn(std::size_t(n), 0);
  for (int i = 1; i + 1 < n; ++i)
    turn[std::size_t(i)] = turn_degrees(unit(r[std::size_t(i - 1)], r[std::size_t(i)]),
                                        unit(r[std::size_t(i)], r[std::size_t(i + 1)]));
  // A point lies in a bend when the course turns by 30° or more within about 7 % of the
  // box around it: a corner, however rounded, but not a slow curve.
  const int w = std::max(1, int(std::lround(0.03 * box / spacing)));
  std::vector<int> sign(std::size_t(n), 0);
  for (int i = 1; i + 1 < n; ++i) {
    double sum = 0;
    for (int j = std::max(1, i - w); j <= std::min(n - 2, i + w); ++j) sum += turn[std::size_t(j)];
    if (std::abs(sum) >= 30) sign[std::size_t(i)] = sum > 0 ? 1 : -1;
  }
  // Runs of such points turning the same way, each one bend.
  struct Run {
    int a, b;
  };
  std::vector<Run> runs;
  for (int i = 1; i + 1 < n; ++i) {
    if (sign[std::size_t(i)] == 0) continue;
    if (!runs.empty() && runs.back().b >= i - 1 &&
        sign[std::size_t(runs.back().b)] == sign[std::size_t(i)]) {
      runs.back().b = i;
      continue;
    }
    runs.push_back({i, i});
  }
  const double span = 0.08 * box;
  const double min_leg = 0.04 * box;
  // Each run that turns by 45° or more between its legs is a bend; the legs are read up to
  // a span either side, no further than the bends beside it.
  std::vector<Bend> bends;
  double last_end = 0;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const int a = runs[k].a, b = runs[k].b;
    const double begin = spacing * a, end = spacing * b;
    const double next_begin = k + 1 < runs.size() ? spacing * runs[k + 1].a : f.length;
    const double before = std::clamp(begin - last_end, spacing, span);
    const double after = std::clamp(next_begin - end, spacing, span);
    Bend bend;
    bend.begin = begin;
    bend.end = end;
    bend.in = r[std::size_t(a)];
    bend.out = r[std::size_t(b)];
    const int ia = std::max(0, a - std::max(1, int(std::lround(before / spacing))));
    const int ib = std::min(n - 1, b + std::max(1, int(std::lround(after / spacing))));
    bend.in_heading = unit(r[std::size_t(ia)], bend.in);
    bend.out_heading = unit(bend.out, r[std::size_t(ib)]);
    // The angle between the legs, taken the way the course went round: a hairpin turns by
    // nearly 180°, and the headings alone cannot tell which way.
    double went_round = 0;
    for (int j = std::max(1, ia); j <= std::min(n - 2, ib); ++j) went_round += turn[std::size_t(j)];
    bend.degrees = turn_degrees(bend.in_heading, bend.out_heading);
    while (bend.degrees - went_round > 180) bend.degrees -= 360;
    while (went_round - bend.degrees > 180) bend.degrees += 360;
    bend.in_span = before;
    bend.out_span = after;
    bend.in_middle = r[std::size_t((ia + a) / 2)];
    bend.out_middle = r[std::size_t((b + ib) / 2)];
    if (std::abs(bend.degrees) < 45) continue;
    bends.push_back(bend);
    last_end = end;
  }
  // A tick where the stroke starts or ends is how the brush went in or left, not a turn: the
  // flick at the end of 目's 横折 is no hook.
  const double tick = 0.04 * box;
  while (!bends.empty() && bends.front().begin < min_leg) bends.erase(bends.begin());
  // The end is told by the bend's middle: a short hook's bend reaches almost to its tip.
  while (!bends.empty() && f.length - (bends.back().begin + bends.back().end) / 2 < tick)
    bends.pop_back();
  for (std::size_t k = 0; k < bends.size(); ++k) {
    const Bend& bend = bends[k];
    const double leg_before = bend.begin - (k > 0 ? bends[k - 1].end : 0);
    const double leg_after = (k + 1 < bends.size() ? bends[k + 1].begin : f.length) - bend.end;
    const double tail = f.length - (bend.begin + bend.end) / 2;
    if (k + 1 == bends.size() && tail <= std::min(0.35 * f.length, 0.2 * box) &&
        std::abs(bend.degrees) >= 60) {
      f.hook = bend;
      f.hook_length = tail;
      continue;
    }
    // A turn is sharp enough to be taught and has legs of its own.
    if (std::abs(bend.degrees) >= 60 && leg_before >= min_leg && leg_after >= min_leg)
      f.turns.push_back(bend);
  }
  return f;
}

DrawnPath::DrawnPath(const Polyline& drawn, double box)
    : points_(joined(drawn, box / 100)), along_(arc_positions(points_)) {}

std::size_t DrawnPath::nearest(MatchPoint p, std::size_t from) const {
  std::size_t best = std::min(from, points_.empty() ? 0 : points_.size() - 1);
  double least = std::numeric_limits<double>::infinity();
  for (std::size_t i = from; i < points_.size(); ++i) {
    const double dx = points_[i].x - p.x, dy = points_[i].y - p.y, d = dx * dx + dy * dy;
    if (d < least) least = d, best = i;
  }
  return best;
}

MatchPoint DrawnPath::at(double s) const {
  return point_at(points_, along_, s);
}

double DrawnPath::most_turn(double from, double to, int sign, double box) const {
  from = std::max(0.0, from);
  to = std::min(length(), to);
  if (to <= from || points_.size() < 2) return 0;
  // The stretch smoothed over a few pixels either side, every box/100 pixels: a shaking hand
  // zigzags; a corner, sharp or round, keeps its turn.
  const double step = box / 100, span = 0.03 * box;
  const int w = 3;
  std::vector<MatchPoint> raw;
  for (double s = std::max(0.0, from - w * step); s <= std::min(length(), to + w * step); s += step)
    raw.push_back(at(s));
  const int n = int(raw.size());
  std::vector<MatchPoint> smooth(raw.size());
  for (int i = 0; i < n; ++i) {
    MatchPoint sum{};
    const int lo = std::max(0, i - w), hi = std::min(n - 1, i + w);
    for (int j = lo; j <= hi; ++j) sum.x += raw[std::size_t(j)].x, sum.y += raw[std::size_t(j)].y;
    smooth[std::size_t(i)] = {sum.x / (hi - lo + 1), sum.y / (hi - lo + 1)};
  }
  // Directions over `span`, and the most the heading rises (one way) between two of them.
  const int k = std::max(1, int(std::lround(span / step)));
  double heading = 0, low = 0, most = 0;
  MatchPoint last{};
  bool first = true;
  for (int i = 0; i + k < n; ++i) {
    const MatchPoint h = unit(smooth[std::size_t(i)], smooth[std::size_t(i + k)]);
    if (h.x == 0 && h.y == 0) continue;
    if (!first) heading += sign * turn_degrees(last, h);
    first = false;
    last = h;
    low = std::min(low, heading);
    most = std::max(most, heading - low);
  }
  return most;
}

MatchPoint DrawnPath::heading_around(double s, double span) const {
  const double from = std::clamp(s - span / 2, 0.0, std::max(0.0, length() - span));
  return unit(at(from), at(std::min(length(), from + span)));
}

MatchPoint DrawnPath::heading_before(double s, double span) const {
  return unit(at(std::max(0.0, s - span)), at(s));
}

MatchPoint DrawnPath::heading_after(double s, double span) const {
  return unit(at(s), at(std::min(length(), s + span)));
}

}  // namespace practice
