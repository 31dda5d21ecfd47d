/*
 * Evaluates a Bezier curve of any degree by summing weighted control points, and empties a curve
 * under construction.
 */
#include "chardata/beziers.h"

#include <cmath>

FPoint lerp_point(FPoint a, FPoint b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

TFPoints bezier_points(const TFPoints& p, double step) {
  TFPoints out;
  if (p.size() < 2 || step <= 0) return out;
  const std::size_t n = p.size() - 1;  // control points, counted before dropping a duplicate
  const double dt = step / static_cast<double>(n);
  std::size_t m = n;
  if (m >= 2 && p[m] == p[m - 1]) --m;

  // Row m-1 of Pascal's triangle, built by repeated addition.
  std::vector<double> binom(m, 0.0);
  binom[0] = 1.0;
  // k runs downward so that binom[k - 1] still belongs to the previous row: for m = 4 the row
  // grows 1, 1 1, 1 2 1, 1 3 3 1.
  for (std::size_t pass = 1; pass < m; ++pass)
    for (std::size_t k = pass; k >= 1; --k) binom[k] += binom[k - 1];

  out.push_back(p[1]);
  for (double t = 0; t < 1; t += dt) {
    FPoint b;
    for (std::size_t k = 0; k < m; ++k) {
      // pow(0, 0) is 1, so the sample at t = 0 is p[1] itself and follows the copy already pushed.
      const double w = binom[k] * std::pow(t, static_cast<double>(k)) *
                       std::pow(1 - t, static_cast<double>(m - 1 - k));
      b.x += w * p[k + 1].x;
      b.y += w * p[k + 1].y;
    }
    out.push_back(b);
  }
  out.push_back(p[m]);
  return out;
}

void TBezier::clear_points() {
  control_points.clear();
  control_points.shrink_to_fit();
  curve_points.clear();
  curve_points.shrink_to_fit();
  point_count = 0;
}
