#pragma once
// The numbered entries appended to both databases after the characters.
//
//   001.wrt  the strokes of 着, a character without a Big5 form, so that the traditional
//            database can reach it too;
//   002.wrt  永 with its first stroke flashed and its last stroke drawn as a Bezier curve;
//   003.wrt  a red circle drawn in one frame and filled yellow, with a 中 inside it whose
//            strokes use a join and a move.
// Between them 002 and 003 hold every point kind the player knows.

#include "chardata/stroke_point.h"
#include "medians.h"

#include <QByteArray>
#include <vector>

struct NumberedEntry {
  QByteArray key;  // stored under both key fields
  TObjList points;
};

// 着 and 永 come from the stroke data.
std::vector<NumberedEntry> numbered_entries(const std::vector<DataStroke>& zhe,
                                            const std::vector<DataStroke>& yong);

// Four control points of the cubic Bezier curve with the polyline's end points that lies
// closest, in the least-squares sense, to the polyline sampled evenly along its length.
// A polyline with fewer than two distinct vertices gives its end points, repeated.
struct ControlPoint {
  double x = 0;
  double y = 0;
};
std::vector<ControlPoint> fit_cubic_bezier(const std::vector<ControlPoint>& polyline);

TObjList flash_and_curve_demo(const std::vector<DataStroke>& yong);
TObjList circle_and_join_demo();
