#pragma once
// Filling the connected area of one colour in a picture, as the paint bucket does.

#include <QImage>
#include <QPoint>

namespace imaging {

// Gives the colour `fill` to every pixel that is joined to `seed` through left, right,
// upper and lower neighbours of exactly the colour `surface` (alpha bytes are ignored).
// Returns false, changing nothing, when the seed is outside the picture, its pixel is not
// of the surface colour, or the fill colour is the surface colour. The picture must be in
// Format_RGB32 or Format_ARGB32.
//
// Works row by row with a list of spans still to look at, so the depth of the call stack
// does not depend on the shape of the area.
bool flood_fill(QImage& image, QPoint seed, QRgb surface, QRgb fill);

}  // namespace imaging
