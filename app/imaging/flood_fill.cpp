#include "imaging/flood_fill.h"

#include <algorithm>
#include <vector>

namespace imaging {
namespace {

constexpr QRgb kRgbBits = 0x00FFFFFF;

// Row y, columns left..right: a part of a row next to a filled run that may hold more
// of the area.
struct Span {
  int y;
  int left;
  int right;
};

}  // namespace

bool flood_fill(QImage& image, QPoint seed, QRgb surface, QRgb fill) {
  surface &= kRgbBits;
  fill = 0xFF000000 | (fill & kRgbBits);
  if (!image.rect().contains(seed) || surface == (fill & kRgbBits)) return false;

  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const int width = image.width();
  const int height = image.height();
  auto row = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
  auto in_area = [&](QRgb pixel) { return (pixel & kRgbBits) == surface; };
  if (!in_area(row(seed.y())[seed.x()])) return false;

  std::vector<Span> pending{{seed.y(), seed.x(), seed.x()}};
  while (!pending.empty()) {
    const Span span = pending.back();
    pending.pop_back();
    if (span.y < 0 || span.y >= height) continue;
    QRgb* const line = row(span.y);
    int x = span.left;
    while (x <= span.right) {
      if (!in_area(line[x])) {
        ++x;
        continue;
      }
      // A run of the area found: widen it both ways (it may reach past the span), fill
      // it, and look at the rows above and below it later. Filled pixels no longer have
      // the surface colour, so no run is filled twice.
      int start = x;
      while (start > 0 && in_area(line[start - 1])) --start;
      int end = x;
      while (end + 1 < width && in_area(line[end + 1])) ++end;
      std::fill(line + start, line + end + 1, fill);
      pending.push_back({span.y - 1, start, end});
      pending.push_back({span.y + 1, start, end});
      x = end + 2;  // line[end + 1] is outside the area or past the row
    }
  }
  return true;
}

}  // namespace imaging
