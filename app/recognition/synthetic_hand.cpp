/*
 * Makes an imitation of handwriting from a character's median strokes. Each stroke with points is
 * traced anew, then strokes are reversed, swapped or joined as the style asks, and the result is
 * scaled and placed in the box. All chance comes from the caller's generator, so adding or moving
 * a draw changes the drawings that follow for the same seed. A separate test on the untouched
 * medians tells whether three strokes in a row lie close enough to be chained.
 */
#include "recognition/synthetic_hand.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace recognition {

namespace {

using practice::MatchPoint;
using practice::Polyline;

double uniform(std::mt19937& random, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(random);
}

// The point at arc length s along the line (clamped to its ends).
MatchPoint point_at(const Polyline& line, const std::vector<double>& at, double s) {
  // Needs a line with points and, in `at`, the arc length up to each of them.
  if (s <= 0) return line.front();
  for (std::size_t k = 1; k < line.size(); ++k) {
    if (at[k] >= s) {
      const double seg = at[k] - at[k - 1];
      const double t = seg > 0 ? (s - at[k - 1]) / seg : 0;
      return {line[k - 1].x + t * (line[k].x - line[k - 1].x),
              line[k - 1].y + t * (line[k].y - line[k - 1].y)};
    }
  }
  return line.back();
}

// The stroke with its ends cut or drawn on, traced with uneven speed and a slow drift.
Polyline trace(const Polyline& median, const HandStyle& style, std::mt19937& random) {
  // A single point, or below a stroke of no length, comes back as it is and takes no random
  // numbers.
  if (median.size() < 2) return median;
  std::vector<double> at(median.size(), 0);
  for (std::size_t k = 1; k < median.size(); ++k)
    at[k] = at[k - 1] + std::hypot(median[k].x - median[k - 1].x, median[k].y - median[k - 1].y);
  const double length = at.back();
  if (length <= 0) return median;
  // The minus lets one range serve both ends: with a length of 100 a draw of 0.05 starts at -5,
  // drawn on, and a draw of -0.1 starts at 10, cut.
  const double start = -uniform(random, -style.cut, style.overshoot) * length;
  const double end = length + uniform(random, -style.cut, style.overshoot) * length;

  // Beyond an end the pen goes on in the direction of the stroke's last few pixels.
  const double reach = std::min(length, 6.0);
  // On a 40 pixel stroke, s = 43 takes the point at 34 as inner and goes 3/6 of the way from inner
  // to tip beyond the tip. The length test above keeps reach over zero.
  const auto extend = [&](double s) {
    if (s >= 0 && s <= length) return point_at(median, at, s);
    const bool before = s < 0;
    const MatchPoint tip = before ? median.front() : median.back();
    const MatchPoint inner = point_at(median, at, before ? reach : length - reach);
    const double over = before ? -s : s - length;
    return MatchPoint{tip.x + (tip.x - inner.x) / reach * over,
                      tip.y + (tip.y - inner.y) / reach * over};
  };

  const double phase_x = uniform(random, 0, 2 * std::numbers::pi);
  const double phase_y = uniform(random, 0, 2 * std::numbers::pi);
  const double waves = uniform(random, 0.5, 1.5);
  const double speed_phase = uniform(random, 0, 2 * std::numbers::pi);
  Polyline out;
  for (double s = start;;) {
    const double t = (s - start) / std::max(end - start, 1e-9);
    MatchPoint p = extend(s);
    p.x += style.drift * std::sin(2 * std::numbers::pi * waves * t + phase_x);
    p.y += style.drift * std::sin(2 * std::numbers::pi * waves * t + phase_y);
    out.push_back(p);
    // Tested after the point is stored, so the end itself is included and the result has at least
    // one point even if the cuts meet.
    if (s >= end) break;
    // From a third of the mean speed to five thirds of it along the stroke.
    const double step = 2.0 * (1.0 + 0.67 * std::sin(2 * std::numbers::pi * t + speed_phase));
    // The step stays between 0.66 and 3.34 pixels, so the loop moves on and finishes.
    s = std::min(end, s + step);
  }
  return out;
}

double travel(MatchPoint a, MatchPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// Counts strokes joined by short gaps and starts again at a long one. With a limit of 20 pixels,
// gaps of 12, 30, 8 and 15 give runs of 2, 1, 2 and 3, hence true.
bool has_chain_of_three(const std::vector<Polyline>& medians, const HandStyle& style) {
  int run = 1;
  for (std::size_t k = 1; k < medians.size(); ++k) {
    if (medians[k].empty() || medians[k - 1].empty()) continue;
    run = travel(medians[k - 1].back(), medians[k].front()) < style.chain_reach * style.box
              ? run + 1
              : 1;
    if (run >= 3) return true;
  }
  return false;
}

std::vector<Polyline> write_by_hand(const std::vector<Polyline>& medians, const HandStyle& style,
                                    std::mt19937& random) {
  std::vector<Polyline> strokes;
  for (const Polyline& m : medians)
    if (!m.empty()) strokes.push_back(trace(m, style, random));
  // Done before any joining, so the gaps measured below run between the ends as the pen really
  // meets them.
  if (style.direction == HandStyle::Direction::kAllBackwards) {
    for (Polyline& s : strokes) std::reverse(s.begin(), s.end());
  } else if (style.direction == HandStyle::Direction::kOneBackwards && !strokes.empty()) {
    Polyline& s =
        strokes[std::uniform_int_distribution<std::size_t>(0, strokes.size() - 1)(random)];
    std::reverse(s.begin(), s.end());
  }
  if (style.order == HandStyle::Order::kChained) {
    std::vector<Polyline> chained;
    // The gap is taken from the end of the chain built so far, which is the end of the stroke last
    // added.
    for (Polyline& s : strokes) {
      if (!chained.empty() &&
          travel(chained.back().back(), s.front()) < style.chain_reach * style.box)
        chained.back().insert(chained.back().end(), s.begin(), s.end());
      else
        chained.push_back(std::move(s));
    }
    strokes = std::move(chained);
  } else if (strokes.size() >= 2 && style.order != HandStyle::Order::kRight) {
    // With at least two strokes the last i is size - 2, so i + 1 exists.
    const std::size_t i = std::uniform_int_distribution<std::size_t>(0, strokes.size() - 2)(random);
    if (style.order == HandStyle::Order::kSwapNeighbours) {
      std::swap(strokes[i], strokes[i + 1]);
    } else {
      // No points are put in between, so the pen's way across is one straight segment.
      strokes[i].insert(strokes[i].end(), strokes[i + 1].begin(), strokes[i + 1].end());
      strokes.erase(strokes.begin() + std::ptrdiff_t(i) + 1);
    }
  }

  // Scaled and placed anywhere in the box.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Polyline& s : strokes)
    for (const MatchPoint& p : s) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  // Without strokes the bounds above still hold their huge starting values and must not be used.
  if (strokes.empty()) return strokes;
  double scale = uniform(random, style.min_scale, style.max_scale);
  // Limits the larger side to the box: 250 by 100 in a box of 200 gets at most 0.8 and becomes 200
  // by 80. The offsets below rely on it, as their upper limits, here 0 and 120, must not be
  // negative.
  scale = std::min(scale, style.box / std::max({x1 - x0, y1 - y0, 1e-9}));
  const double dx = uniform(random, 0, style.box - (x1 - x0) * scale) - x0 * scale;
  const double dy = uniform(random, 0, style.box - (y1 - y0) * scale) - y0 * scale;
  for (Polyline& s : strokes)
    for (MatchPoint& p : s) {
      // The placing already fits the box, so the clamp only takes off rounding error.
      p.x = std::clamp(p.x * scale + dx, 0.0, style.box);
      p.y = std::clamp(p.y * scale + dy, 0.0, style.box);
    }
  return strokes;
}

}  // namespace recognition
