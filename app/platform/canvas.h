#pragma once
// A drawing surface over a picture that keeps the state and the pixel rules of a Windows
// canvas: a pen, a brush, a font and a current position. A one-pixel line leaves out its
// last pixel, a rectangle leaves out its right and bottom edges, and a drawing made with
// the not-xor pen mode undoes itself when it is drawn a second time.
//
// Colours are Windows colour values 0x00BBGGRR; the picture is a QImage in Format_RGB32
// whose empty pixel is white.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <cstdint>

namespace imaging::raster {
class PixelMask;
struct Stroke;
}  // namespace imaging::raster

namespace platform {

// What pixel() answers for a point outside the picture.
inline constexpr uint32_t kInvalidColour = 0xFFFFFFFF;

// 0x00BBGGRR to an opaque 0xFFRRGGBB and to a QColor; the top byte of the colour value
// is ignored.
QRgb to_qrgb(uint32_t colour);
QColor to_qcolor(uint32_t colour);
// 0xAARRGGBB to 0x00BBGGRR, dropping the alpha byte.
uint32_t from_qrgb(QRgb rgb);

enum class PenStyle { kSolid, kDash, kDot, kClear };
// kNotXor turns each pixel p the pen covers into ~(p ^ colour) in its red, green and blue.
enum class PenMode { kCopy, kNotXor };
enum class BrushStyle { kSolid, kClear };

// Dashes and dots are drawn by one-pixel pens only; wider pens draw solid lines. The gaps
// between them take the brush colour unless the brush is clear, as a text's background.
struct Pen {
  int width = 1;  // 0 draws as 1
  uint32_t colour = 0x000000;
  PenStyle style = PenStyle::kSolid;
  PenMode mode = PenMode::kCopy;  // also applies to the insides of rectangle, ellipse, polygon
};

struct Brush {
  uint32_t colour = 0xFFFFFF;
  BrushStyle style = BrushStyle::kSolid;
};

class Canvas {
 public:
  // Draws into `image`, which must outlive the canvas. A picture in another format is
  // converted to Format_RGB32 first.
  explicit Canvas(QImage& image);

  Pen pen;
  Brush brush;
  // The font's point size counts at 96 dots per inch, whatever the screen.
  QFont font;
  uint32_t font_colour = 0x000000;

  QImage& image() { return image_; }
  int width() const { return image_.width(); }
  int height() const { return image_.height(); }

  // kInvalidColour outside the picture. set_pixel ignores the pen mode.
  uint32_t pixel(int x, int y) const;
  void set_pixel(int x, int y, uint32_t colour);

  // Lines run from the current position, which line_to then moves to the end point.
  // A one-pixel pen leaves the end point undrawn; a wide pen is centred on the line and
  // has round ends. Each line is a drawing of its own: in not-xor mode the pixels where
  // two wide lines meet are changed by both.
  QPoint pen_pos() const { return pen_pos_; }
  void move_to(int x, int y);
  void line_to(int x, int y);

  // Shapes are filled with the brush and outlined with the pen, and leave the current
  // position alone. With a one-pixel pen the rectangle covers left..right - 1 and
  // top..bottom - 1; with a clear pen its inside alone is drawn, which ends one pixel
  // earlier on the right and at the bottom. The ellipse is inscribed in the same pixels.
  void rectangle(int left, int top, int right, int bottom);
  void ellipse(int left, int top, int right, int bottom);
  // The outline runs through the points' pixels and back to the first.
  void polygon(const QPolygon& points);
  // The pixels of `rect` in the brush colour, whatever the pen mode; nothing with a clear
  // brush.
  void fill_rect(const QRect& rect);

  // The text's cell has its top-left corner at (x, y); its background is the brush colour
  // unless the brush is clear. The current position moves to the cell's right end.
  void text_out(int x, int y, const QString& text);
  int text_width(const QString& text) const;
  int text_height(const QString& text) const;

  // Copies the picture's pixels (alpha is dropped), stretched to `rect` by
  // stretch_draw by repeating or leaving out pixels.
  void draw_image(int x, int y, const QImage& picture);
  void stretch_draw(const QRect& rect, const QImage& picture);

  // Paints the area of `surface_colour` around (x, y) with the brush colour (see
  // imaging/flood_fill.h). Returns false when nothing could be filled, also for a clear brush.
  bool flood_fill_surface(int x, int y, uint32_t surface_colour);

 private:
  int pen_width() const;
  // A drawing area around `bounds` that reaches past the pen and one pixel past the
  // picture, so that outlines of shapes cut by the edge are found as they would be whole.
  QRect work_area(const QRect& bounds) const;
  void add_outline(const QPolygon& points, bool closed, imaging::raster::Stroke& stroke) const;
  // The outline of a closed path in the pen and its inside in the brush.
  void draw_closed_path(const QPolygon& path);
  // Paints the stroke and the inside of its shape (when there is one).
  void draw(imaging::raster::Stroke& stroke, imaging::raster::PixelMask* inside);
  void paint(const imaging::raster::PixelMask& mask, uint32_t colour);
  QFont device_font() const;

  QImage& image_;
  QPoint pen_pos_;
};

}  // namespace platform
