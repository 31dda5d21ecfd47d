#pragma once
// Point records for test fixtures: a vertex of the given kind with the usual 10-pixel pen.

#include "chardata/stroke_point.h"

inline TStrokePoint line_point(double x, double y, int kind = kLine) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.kind = kind;
  p.pen_width = 10;
  return p;
}
