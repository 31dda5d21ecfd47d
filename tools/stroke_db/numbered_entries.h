#pragma once
// The numbered entries appended to both databases after the characters.
//
//   001.wrt  the strokes of 着, a character without a Big5 form, so that the traditional
//            database can reach it too;
//   002.wrt  永 with its first stroke flashed and its last stroke drawn as a Bezier curve;
//   003.wrt  a red circle drawn in one frame and filled yellow, with a 中 inside it whose
//            strokes use a join and a move.
// Between them 002 and 003 hold every point kind the player knows. The strokes of the
// characters carry the outlines of the data's characters, so that they are drawn like every
// other character; the circle and its fill are the pen's own.

#include "chardata/stroke_point.h"
#include "medians.h"

#include <QByteArray>
#include <utility>
#include <vector>

struct NumberedEntry {
  QByteArray key;  // stored under both key fields
  TObjList points;
  // One outline path (in the data's em box) per run of the points; empty for a run drawn
  // with the pen.
  std::vector<QByteArray> outlines;
};

// 着, 永 and 中 come from the stroke data.
std::vector<NumberedEntry> numbered_entries(const std::vector<DataStroke>& zhe,
                                            const std::vector<DataStroke>& yong,
                                            const std::vector<DataStroke>& zhong);

// Four control points of the cubic Bezier curve with the polyline's end points that lies
// closest, in the least-squares sense, to the polyline sampled evenly along its length.
// A polyline with fewer than two distinct vertices gives its end points, repeated.
struct ControlPoint {
  double x = 0;
  double y = 0;
};
std::vector<ControlPoint> fit_cubic_bezier(const std::vector<ControlPoint>& polyline);

NumberedEntry flash_and_curve_demo(const std::vector<DataStroke>& yong);
NumberedEntry circle_and_join_demo(const std::vector<DataStroke>& zhong);

// A stroke cut in two at its median's vertex `at` (kept by both halves): the outline is split
// by the line through that vertex at 45 degrees, so that a stroke that turns there (the
// top and right side of 口) gives each half its own arm.
std::pair<DataStroke, DataStroke> split_at_corner(const DataStroke& stroke, std::size_t at);
