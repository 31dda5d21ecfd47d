#pragma once
// Bezier curves of any degree through control points.

#include <cstdint>
#include <vector>

struct FPoint {
  double x = 0;
  double y = 0;
  bool operator==(const FPoint&) const = default;
};
using TFPoints = std::vector<FPoint>;

FPoint lerp_point(FPoint a, FPoint b, double t);

// Samples the curve whose control points are p[1..n]; p[0] is a placeholder (callers put
// a copy of the first control point there). The output starts with the first control
// point, then the samples for t = 0, dt, 2dt, ... below 1 (dt = step / n), then the last
// control point. When the last two control points coincide the last is left out of the
// curve. Fewer than one control point gives an empty output.
TFPoints bezier_points(const TFPoints& p, double step);

// One curve being built or drawn: its control points and the pen it is drawn with.
class TBezier {
 public:
  int point_count = 0;
  TFPoints control_points;
  TFPoints curve_points;
  uint32_t pen_colour = 0;
  int pen_width = 1;

  void add_point(FPoint p) {
    control_points.push_back(p);
    point_count = static_cast<int>(control_points.size());
  }
  void clear_points();
};
