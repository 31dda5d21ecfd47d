/*
 * Draws on a QImage the caller owns, under the pen, brush and font set at the time of each call.
 * Lines and shapes are first gathered into pixel masks (stroke, gaps between dashes, inside),
 * which draw() makes disjoint and paint() then writes. Texts and pictures go through QPainter
 * instead and ignore the pen mode. The constructor brings the picture to Format_RGB32, and the
 * code that writes whole rows relies on it, because it treats them as arrays of QRgb.
 */
#include "platform/canvas.h"

#include "imaging/flood_fill.h"
#include "imaging/raster.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr int kPixelsPerInch = 96;

int clamp_coordinate(int v) {
  return std::clamp(v, -imaging::raster::kCoordinateLimit, imaging::raster::kCoordinateLimit);
}

QPoint clamp_point(int x, int y) {
  return QPoint(clamp_coordinate(x), clamp_coordinate(y));
}

// kClear also ends in the default branch, but callers deal with a clear pen before they ask for
// dashes.
imaging::raster::Dashes dashes_of(PenStyle style) {
  switch (style) {
    case PenStyle::kDash:
      return imaging::raster::Dashes::kDash;
    case PenStyle::kDot:
      return imaging::raster::Dashes::kDot;
    default:
      return imaging::raster::Dashes::kSolid;
  }
}

// Shapes accept their corners in any order.
void order_corners(int& left, int& top, int& right, int& bottom) {
  // Clamping comes first, so a shape wholly beyond the limit collapses to equal edges, which the
  // callers take as nothing to draw.
  left = clamp_coordinate(left);
  top = clamp_coordinate(top);
  right = clamp_coordinate(right);
  bottom = clamp_coordinate(bottom);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

// Points on an ellipse through the pixel centres, close enough together for the wide pen
// to follow the curve.
QPolygonF ellipse_path(QPointF centre, double rx, double ry) {
  // pi * (rx + ry) approximates the circumference, so points lie about a pixel apart: radii 10 and
  // 5 give 47.1, hence 48 points. Tiny ellipses still get 8; above a radius sum of about 1300 the
  // cap of 4096 spreads the points out.
  const int count = std::clamp(static_cast<int>(std::ceil(std::numbers::pi * (rx + ry))), 8, 4096);
  QPolygonF points;
  points.reserve(count);
  for (int i = 0; i < count; ++i) {
    // The angle stops one step short of the full turn, so the first point is not repeated; the
    // caller closes the path.
    const double angle = 2 * std::numbers::pi * i / count;
    points.append(centre + QPointF(rx * std::cos(angle), ry * std::sin(angle)));
  }
  return points;
}

}  // namespace

QRgb to_qrgb(uint32_t colour) {
  // For example 0x00336699 has red 0x99, green 0x66 and blue 0x33, and becomes 0xFF996633.
  return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QColor to_qcolor(uint32_t colour) {
  return QColor(to_qrgb(colour));
}

uint32_t from_qrgb(QRgb rgb) {
  return static_cast<uint32_t>(qRed(rgb)) | static_cast<uint32_t>(qGreen(rgb)) << 8 |
         static_cast<uint32_t>(qBlue(rgb)) << 16;
}

// image_ is a reference, so the conversion changes the caller's own picture.
Canvas::Canvas(QImage& image) : image_(image) {
  if (!image_.isNull() && image_.format() != QImage::Format_RGB32)
    image_.convertTo(QImage::Format_RGB32);
}

uint32_t Canvas::pixel(int x, int y) const {
  if (!image_.rect().contains(x, y)) return kInvalidColour;
  return from_qrgb(image_.pixel(x, y));
}

void Canvas::set_pixel(int x, int y, uint32_t colour) {
  if (image_.rect().contains(x, y)) image_.setPixel(x, y, to_qrgb(colour));
}

void Canvas::move_to(int x, int y) {
  pen_pos_ = clamp_point(x, y);
}

void Canvas::line_to(int x, int y) {
  const QPoint from = pen_pos_;
  pen_pos_ = clamp_point(x, y);
  imaging::raster::Stroke stroke(work_area(QRect(from, pen_pos_).normalized()));
  add_outline(QPolygon{from, pen_pos_}, false, stroke);
  // A line has no inside, so the brush can only colour the gaps between its dashes.
  draw(stroke, nullptr);
}

// For (0, 0, 4, 3) the path has its corners at (0, 0), (3, 0), (3, 2) and (0, 2).
void Canvas::rectangle(int left, int top, int right, int bottom) {
  order_corners(left, top, right, bottom);
  if (left == right || top == bottom) return;
  // The pen runs through the outermost pixels; the inside is what the path through them
  // encloses, which leaves out the right and bottom ones.
  draw_closed_path({QPoint(left, top), QPoint(right - 1, top), QPoint(right - 1, bottom - 1),
                    QPoint(left, bottom - 1)});
}

void Canvas::ellipse(int left, int top, int right, int bottom) {
  order_corners(left, top, right, bottom);
  if (left == right || top == bottom) return;
  const QRect area = work_area(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
  imaging::raster::Stroke stroke(area);
  imaging::raster::PixelMask inside(area);
  // Centre and radii are measured between pixel centres: (0, 0, 5, 4) has its centre at (2, 1.5)
  // and radii 2 and 1.5.
  const QPointF centre((left + right - 1) / 2.0, (top + bottom - 1) / 2.0);
  if (pen.style == PenStyle::kClear) {
    // Without a pen the inside ends a pixel earlier on the right and at the bottom, as
    // for the rectangle.
    imaging::raster::fill_ellipse(left, top, right - 1, bottom - 1, inside);
  } else {
    // The inside must be filled before the outline, since the one-pixel outline is derived from
    // this mask. draw() later takes the pen's pixels out of it.
    imaging::raster::fill_ellipse(left, top, right, bottom, inside);
    if (pen_width() > 1) {
      imaging::raster::wide_polyline(
          ellipse_path(centre, (right - left - 1) / 2.0, (bottom - top - 1) / 2.0), true,
          pen_width(), stroke.drawn);
    } else {
      imaging::raster::ellipse_outline(inside, centre, dashes_of(pen.style), stroke);
    }
  }
  draw(stroke, &inside);
}

void Canvas::polygon(const QPolygon& points) {
  if (points.isEmpty()) return;
  QPolygon path;
  for (const QPoint& p : points) path.append(clamp_point(p.x(), p.y()));
  draw_closed_path(path);
}

void Canvas::draw_closed_path(const QPolygon& path) {
  const QRect area = work_area(path.boundingRect());
  imaging::raster::Stroke stroke(area);
  add_outline(path, true, stroke);
  imaging::raster::PixelMask inside(area);
  imaging::raster::fill_polygon(path, inside);
  draw(stroke, &inside);
}

void Canvas::fill_rect(const QRect& rect) {
  if (brush.style == BrushStyle::kClear) return;
  const QRect area = rect & image_.rect();
  const QRgb rgb = to_qrgb(brush.colour);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    // QRect::right() is the last column inside the rectangle, hence the + 1 for the end of the
    // range.
    std::fill(line + area.left(), line + area.right() + 1, rgb);
  }
}

void Canvas::text_out(int x, int y, const QString& text) {
  // text_width and text_height measure with this same face on the same picture, so their results
  // agree with the cell drawn here.
  const QFont face = device_font();
  const QFontMetrics metrics(face, &image_);
  const int advance = metrics.horizontalAdvance(text);
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  if (brush.style == BrushStyle::kSolid)
    painter.fillRect(QRect(x, y, advance, metrics.height()), to_qcolor(brush.colour));
  painter.setFont(face);
  painter.setPen(to_qcolor(font_colour));
  // drawText expects the baseline, while y is the top of the cell.
  painter.drawText(x, y + metrics.ascent(), text);
  pen_pos_ = clamp_point(x + advance, y);
}

int Canvas::text_width(const QString& text) const {
  return QFontMetrics(device_font(), &image_).horizontalAdvance(text);
}

int Canvas::text_height(const QString& text) const {
  Q_UNUSED(text);  // every text of a font has the font's height
  return QFontMetrics(device_font(), &image_).height();
}

void Canvas::draw_image(int x, int y, const QImage& picture) {
  if (picture.isNull()) return;
  QPainter painter(&image_);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(x, y), picture.convertToFormat(QImage::Format_RGB32));
}

// A rectangle with negative width or height counts as empty too, so nothing is drawn mirrored.
void Canvas::stretch_draw(const QRect& rect, const QImage& picture) {
  if (picture.isNull() || rect.isEmpty()) return;
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(rect, picture.convertToFormat(QImage::Format_RGB32));
}

bool Canvas::flood_fill_surface(int x, int y, uint32_t surface_colour) {
  if (brush.style == BrushStyle::kClear) return false;
  return imaging::flood_fill(image_, QPoint(x, y), to_qrgb(surface_colour), to_qrgb(brush.colour));
}

int Canvas::pen_width() const {
  return std::max(pen.width, 1);
}

QRect Canvas::work_area(const QRect& bounds) const {
  // Half the pen's width, rounded down, plus one spare pixel: 1 for a one-pixel pen, 3 for a width
  // of 5.
  const int reach = pen_width() / 2 + 1;
  return bounds.adjusted(-reach, -reach, reach, reach) & image_.rect().adjusted(-1, -1, 1, 1);
}

void Canvas::add_outline(const QPolygon& points, bool closed,
                         imaging::raster::Stroke& stroke) const {
  // The stroke stays empty with a clear pen, and draw() then paints only the inside.
  if (pen.style == PenStyle::kClear) return;
  if (pen_width() > 1)
    imaging::raster::wide_polyline(QPolygonF(points), closed, pen_width(), stroke.drawn);
  else
    imaging::raster::thin_polyline(points, closed, dashes_of(pen.style), stroke);
}

void Canvas::draw(imaging::raster::Stroke& stroke, imaging::raster::PixelMask* inside) {
  // Every pixel is changed once, by the pen, else by the background between dashes,
  // else by the brush inside the shape.
  stroke.gaps.remove(stroke.drawn);
  if (brush.style == BrushStyle::kSolid) {
    if (inside) {
      // The masks must not overlap: in not-xor mode a pixel painted twice in one colour would
      // return to its old value.
      inside->remove(stroke.drawn);
      inside->remove(stroke.gaps);
      paint(*inside, brush.colour);
    }
    paint(stroke.gaps, brush.colour);
  }
  paint(stroke.drawn, pen.colour);
}

void Canvas::paint(const imaging::raster::PixelMask& mask, uint32_t colour) {
  const QRect area = mask.box() & image_.rect();
  if (mask.empty() || area.isEmpty()) return;
  const QRgb rgb = to_qrgb(colour);
  const bool not_xor = pen.mode == PenMode::kNotXor;
  // bits() detaches a picture that shares its pixels, so it is called once, before any row address
  // is computed.
  uchar* bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(bits + stride * y) + area.left();
    // A mask row starts at the left edge of the mask's box, which may lie outside the picture:
    // with the box at -1 and the area at 0, one entry is skipped.
    const uint8_t* covered = mask.row(y) + (area.left() - mask.box().left());
    for (int i = 0; i < area.width(); ++i) {
      if (!covered[i]) continue;
      // A black pen turns white 0xFFFFFFFF into 0xFF000000, and a second pass turns it back. The
      // OR keeps the top byte at 0xFF.
      line[i] = not_xor ? 0xFF000000 | ~(line[i] ^ rgb) : rgb;
    }
  }
}

QFont Canvas::device_font() const {
  QFont face = font;
  // A size given in pixels is kept. Points are converted and rounded to whole pixels: 12 points
  // become 16 pixels, 10 points become 13.
  if (face.pixelSize() <= 0 && face.pointSizeF() > 0)
    face.setPixelSize(
        std::max(1, static_cast<int>(std::nearbyint(face.pointSizeF() * kPixelsPerInch / 72))));
  // NoAntialias is added to the strategy flags the font already has instead of replacing them.
  face.setStyleStrategy(QFont::StyleStrategy(face.styleStrategy() | QFont::NoAntialias));
  return face;
}

}  // namespace platform
