#pragma once
// The pixels that the canvas' lines and shapes cover. Every drawing call first collects
// its pixels in a PixelMask and then changes each of them exactly once, which keeps the
// not-xor pen mode reversible even where a wide outline overlaps itself.
//
// Coordinates follow the canvas: the point (x, y) is the centre of pixel (x, y), for
// lines as well as for the corners of polygons.
// Coordinates stay within +-kCoordinateLimit, which keeps the exact integer tests below
// free of overflow.

#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QRect>
#include <cstdint>
#include <vector>

namespace imaging::raster {

inline constexpr int kCoordinateLimit = 1 << 27;

// A set of pixels inside a fixed box; pixels outside the box are silently dropped.
class PixelMask {
 public:
  explicit PixelMask(const QRect& box);

  const QRect& box() const { return box_; }
  bool contains(int x, int y) const;
  void add(int x, int y);
  // Adds the pixels x0..x1 (both included) of row y.
  void add_span(int y, int x0, int x1);
  void remove(const PixelMask& other);
  // Nothing was ever added.
  bool empty() const { return !any_; }
  // The pixels of row y from the box's left edge on; y must lie inside the box.
  const uint8_t* row(int y) const {
    return bits_.data() + static_cast<size_t>(y - box_.top()) * box_.width();
  }

 private:
  QRect box_;
  bool any_ = false;
  std::vector<uint8_t> bits_;  // one byte a pixel, row after row of the box
};

// The dash patterns of one-pixel pens, counted in pixels along the line.
enum class Dashes { kSolid, kDash, kDot };

// What a pen covers: the pixels it draws and, for dashed and dotted pens, the gaps
// between the dashes (which a canvas fills with its background).
struct Stroke {
  explicit Stroke(const QRect& box) : drawn(box), gaps(box) {}
  PixelMask drawn;
  PixelMask gaps;
};

// A one-pixel line from a to b without the pixel b. `step` is the position in the dash
// pattern; it carries on across the segments of an outline.
void thin_line(QPoint a, QPoint b, Dashes dashes, int64_t& step, Stroke& stroke);

// One-pixel lines through the points, the dash pattern running on from line to line;
// `closed` adds the line from the last point back to the first.
void thin_polyline(const QPolygon& points, bool closed, Dashes dashes, Stroke& stroke);

// A line of the given width (2 or more) with round ends: the pixels whose centres lie
// within width / 2 of the segment a-b. Odd widths are centred on the pixels of a and b,
// even widths on their top-left corners, so that a width of 2k covers exactly 2k rows or
// columns (k before the line and k - 1 after it). A segment of length 0 is a round dot.
void wide_line(QPointF a, QPointF b, int width, PixelMask& mask);

// Wide lines through the points with round joins; `closed` as for thin_polyline.
void wide_polyline(const QPolygonF& points, bool closed, int width, PixelMask& mask);

// The pixels whose centres lie inside the polygon, alternate fill (inside where a ray
// crosses the outline an odd number of times). A centre exactly on the outline belongs
// to the polygon on left and top edges only, so that a square with the corners (0, 0) and
// (10, 10) fills pixels 0..9 in both directions.
void fill_polygon(const QPolygon& points, PixelMask& mask);

// The pixels of left..right - 1 by top..bottom - 1 whose centres lie inside the ellipse
// that touches the outer edges of that block.
void fill_ellipse(int left, int top, int right, int bottom, PixelMask& mask);

// The one-pixel outline of a filled ellipse: the pixels of `area` that have a left,
// right, upper or lower neighbour outside it. Dashes are laid out in the order of the
// pixels' angles seen from `centre`.
void ellipse_outline(const PixelMask& area, QPointF centre, Dashes dashes, Stroke& stroke);

}  // namespace imaging::raster
