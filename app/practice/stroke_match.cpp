#include "practice/stroke_match.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace practice {

namespace {

double distance(MatchPoint a, MatchPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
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

StrokeMatch match_stroke(const Polyline& drawn, const Polyline& model,
                         const MatchSettings& settings) {
  const MatchTolerances& t = settings.tolerances;
  const double scale = settings.box * settings.leniency;
  const double ends = t.ends * scale;
  const double shape = t.shape * scale;
  const double click = t.click * settings.box;
  StrokeMatch result;
  if (drawn.empty() || model.empty()) {
    result.verdict = Verdict::kClick;
    return result;
  }
  const double drawn_length = path_length(drawn);
  const double model_length = path_length(model);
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
  if (model_length >= t.direction * settings.box && distance(a.front(), b.back()) <= shape &&
      distance(a.back(), b.front()) <= shape) {
    const Polyline b_reversed(b.rbegin(), b.rend());
    const double reversed_distance = discrete_frechet(a, b_reversed);
    backwards = reversed_distance <= shape && reversed_distance < forward_distance();
  }
  if (backwards) {
    result.verdict = Verdict::kReversed;
  } else if (start > ends) {
    result.verdict = Verdict::kStartFar;
  } else if (end > ends) {
    result.verdict = Verdict::kEndFar;
  } else if (forward_distance() > shape) {
    result.verdict = Verdict::kShapeFar;
  } else {
    result.verdict = Verdict::kAccepted;
  }
  result.distance = forward >= 0 ? forward : std::max(start, end);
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
  if (later >= 0 && (!own.accepted() || later_distance < own.distance)) {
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
