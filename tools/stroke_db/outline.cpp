#include "outline.h"

QTransform data_to_pixel_transform() {
  return em_box_to_pixels();
}
