#pragma once
// Stroke outlines of the stroke data and the place of the data's em box in the pad's
// character box.
//
// The data gives each stroke as an SVG path in a 1024-unit em box with y growing upwards
// from a baseline 900 units below the top. The pad draws characters inside its grid square,
// 0.875 of the 200-pixel box and centred in it, so the em box maps onto that square:
//   x' = 12.5 + x * 175 / 1024,   y' = 12.5 + (900 - y) * 175 / 1024.

#include "chardata/stroke_outline.h"

#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QTransform>
#include <optional>

inline constexpr double kDataEm = 1024;
inline constexpr double kDataBaseline = 900;
inline constexpr double kPixelBox = 200;
inline constexpr double kGridSquare = kPixelBox * 0.875;
inline constexpr double kGridMargin = (kPixelBox - kGridSquare) / 2;

// A point of the data's em box in the pixel box (not rounded).
inline QPointF data_to_pixel(double x, double y) {
  return {kGridMargin + x * kGridSquare / kDataEm,
          kGridMargin + (kDataBaseline - y) * kGridSquare / kDataEm};
}

// The same mapping as a transform, for whole paths.
QTransform data_to_pixel_transform();

// The data's outline paths (absolute M, L, Q, C and Z) are read by parse_outline_path of
// the program's own outline files.
