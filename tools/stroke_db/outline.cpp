#include "outline.h"

QTransform data_to_pixel_transform() {
  const double s = kGridSquare / kDataEm;
  // x' = s x + m, y' = -s y + (m + s * baseline)
  return QTransform(s, 0, 0, -s, kGridMargin, kGridMargin + s * kDataBaseline);
}
