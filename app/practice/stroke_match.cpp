#include "practice/stroke_match.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

double path_distance(MatchPoint p, const Polyline& line) {
  if (line.size() == 1) return distance(p, line.front());
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < line.size(); ++i)
    nearest = std::min(nearest, segment_distance(p, line[i - 1], line[i]));
  return nearest;
}

// Douglas-Peucker: the indices of the points between a and b that a path within `tolerance`
// of the line needs, in order.
void simplify(const Polyline& line, std::size_t a, std::size_t b, double tolerance,
              std::vector<std::size_t>& kept) {
  double farthest = 0;
  std::size_t at = a;
  for (std::size_t i = a + 1; i < b; ++i) {
    const double d = segment_distance(line[i], line[a], line[b]);
    if (d > farthest) farthest = d, at = i;
  }
  if (farthest <= tolerance) return;
  simplify(line, a, at, tolerance, kept);
  kept.push_back(at);
  simplify(line, at, b, tolerance, kept);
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

bool cuts_corner(const Polyline& drawn, const Polyline& model, const MatchSettings& settings) {
  for (const Corner& corner : model_corners(model, settings.box, settings.tolerances))
    if (path_distance(corner.at, drawn) > corner.reach * settings.leniency) return true;
  return false;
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

std::vector<Corner> model_corners(const Polyline& model, double box, const MatchTolerances& t) {
  std::vector<Corner> corners;
  if (model.size() < 3) return corners;
  // The straight stretches of the model, to a fiftieth of the box: a curve becomes many
  // short ones that turn a little each, a corner one vertex between two long ones.
  std::vector<std::size_t> kept{0};
  simplify(model, 0, model.size() - 1, box / 50, kept);
  kept.push_back(model.size() - 1);
  // Distance along the model to each point, to look a little way either side of a vertex.
  std::vector<double> along(model.size(), 0);
  for (std::size_t i = 1; i < model.size(); ++i)
    along[i] = along[i - 1] + distance(model[i - 1], model[i]);
  auto point_at = [&](double s) {
    const std::size_t k =
        std::size_t(std::lower_bound(along.begin(), along.end(), s) - along.begin());
    return model[std::min(k, model.size() - 1)];
  };
  for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
    const MatchPoint at = model[kept[i]];
    const double miss = segment_distance(at, model[kept[i - 1]], model[kept[i + 1]]);
    if (miss < t.corner * box) continue;
    // A corner turns within a few pixels; a curve (the foot of a 撇) turns gradually, and a
    // line straighter than the model's curve is still the stroke.
    const double s = along[kept[i]];
    const double reach =
        std::min({t.corner_sharpness * box, s - along[kept[i - 1]], along[kept[i + 1]] - s}) / 2;
    const MatchPoint before = point_at(s - reach), after = point_at(s + reach);
    if (angle_between({at.x - before.x, at.y - before.y}, {after.x - at.x, after.y - at.y}) <
        t.corner_degrees)
      continue;
    corners.push_back({at, std::max(miss / 2, t.corner_floor * box)});
  }
  return corners;
}

StrokeMatch match_stroke(const Polyline& drawn, const Polyline& model,
                         const MatchSettings& settings) {
  const MatchTolerances& t = settings.tolerances;
  const double box = settings.box;
  const double click = t.click * box;
  StrokeMatch result;
  if (drawn.empty() || model.empty()) {
    result.verdict = Verdict::kClick;
    return result;
  }
  const double drawn_length = path_length(drawn);
  const double model_length = path_length(model);
  auto tolerance = [&](double of_stroke, double of_box) {
    return settings.leniency *
           std::clamp(of_stroke * model_length, std::min(t.floor, of_box) * box, of_box * box);
  };
  const double ends = tolerance(t.ends_of_stroke, t.ends);
  const double shape = tolerance(t.shape_of_stroke, t.shape);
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
  } else if (end > ends) {
    result.verdict = Verdict::kEndFar;
  } else if (heading_off(a, b, model_length, settings)) {
    result.verdict = Verdict::kShapeFar;
  } else if (forward_distance() > shape) {
    result.verdict = Verdict::kShapeFar;
  } else if (cuts_corner(drawn, model, settings)) {
    result.verdict = Verdict::kTurnMissed;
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
  // Backwards comes before the order: a stroke that follows the expected one reversed is a
  // miss, unless it follows a later stroke more closely still.
  const bool backwards = own.verdict == Verdict::kReversed && own.distance <= later_distance;
  if (later >= 0 && !backwards && (!own.accepted() || later_distance < own.distance)) {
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
