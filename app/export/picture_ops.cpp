/*
 * Draws two kinds of practice grid as white RGB32 images and saves pictures as JPEG files. Each
 * grid function centres a square in a new image and draws its frame and inner lines through a
 * Canvas. For saving, a path is chosen in a dialog, the image is encoded completely in memory, and
 * only then is the file written. Errors travel upwards as text, with an empty string meaning
 * success, until save_picture_as_jpeg shows them to the user.
 */
#include "export/picture_ops.h"

#include "chardata/file_io.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

using platform::BrushStyle;
using platform::Canvas;
using platform::PenStyle;

namespace {

// A zero or negative size gives a null image, on which fill() does nothing, so callers test
// isNull() before they create a Canvas.
QImage white_rgb32(int width, int height) {
  QImage picture(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
  picture.fill(Qt::white);
  return picture;
}

// A style outside the named ones falls back to a solid line.
PenStyle grid_pen_style(int style) {
  switch (style) {
    case kGridDashed:
      return PenStyle::kDash;
    case kGridDotted:
      return PenStyle::kDot;
    case kGridClear:
      return PenStyle::kClear;
    default:
      return PenStyle::kSolid;
  }
}

// The grid square centred in a picture.
struct Square {
  // right and bottom lie one past the last column and row of the square, which is why the drawing
  // code subtracts 1 for end points.
  int left, top, right, bottom;
};

// An odd spare pixel goes to the right or bottom: width 101 with a square of 50 gives left 25 and
// right 75, leaving 26 columns. A square larger than the picture gets a negative left or top.
Square centred_square(int width, int height, int square_width, int square_height) {
  const int left = (width - square_width) / 2;
  const int top = (height - square_height) / 2;
  return {left, top, left + square_width, top + square_height};
}

// --- JPEG encoding ---
//
// libjpeg reports errors through a callback that must not return; it jumps back to the
// encoder's setjmp. Only plain C data lives in the function that calls setjmp.

struct JpegErrors {
  // Must stay the first member: jpeg_error_exit casts libjpeg's pointer to the manager back to the
  // whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpeg_error_exit(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  // The message is formatted before the jump, into a struct that belongs to the still active
  // compress_rgb32.
  std::longjmp(errors->jump, 1);
}

void jpeg_no_message(j_common_ptr) {}

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// RGB32 is a 32-bit word 0xffRRGGBB, so its bytes in memory run B, G, R, X on a little-endian
// machine and X, R, G, B on a big-endian one.
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_XRGB;
#endif

// Encodes RGB32 rows into a buffer that libjpeg allocates with malloc; the caller frees it.
bool compress_rgb32(const unsigned char* bits, int width, int height, long stride, int quality,
                    unsigned char** buffer, unsigned long* size, char* message) {
  jpeg_compress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpeg_error_exit;
  errors.manager.output_message = jpeg_no_message;
  errors.message[0] = '\0';
  // Set before the first libjpeg call that can fail, because the error callback jumps here. The
  // message is copied out because errors ends with this function.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  // Four bytes per pixel, of which libjpeg skips the X byte, so rows need no repacking.
  info.input_components = 4;
  info.in_color_space = kRgb32Layout;
  // Needs in_color_space already set, since the defaults are derived from it, and resets the
  // quality tables, so the quality comes after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);  // baseline tables
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(bits + stride * static_cast<long>(info.next_scanline));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

QString jpeg_error(const QString& reason) {
  return QLatin1String(kJpegErrorPrefix) + reason;
}

}  // namespace

// The frame is solid whatever pen_style says; the style applies to the four inner lines only.
QImage draw_ninegrids(int width, int height, int square_width, int square_height, int pen_style,
                      uint32_t grid_colour) {
  QImage picture = white_rgb32(width, height);
  if (picture.isNull()) return picture;
  const Square sq = centred_square(width, height, square_width, square_height);
  Canvas canvas(picture);
  canvas.pen.width = 1;
  canvas.pen.colour = grid_colour;
  canvas.pen.style = PenStyle::kSolid;
  canvas.brush.style = BrushStyle::kClear;
  canvas.rectangle(sq.left, sq.top, sq.right, sq.bottom);

  canvas.pen.style = grid_pen_style(pen_style);
  // With a clear style only the frame remains.
  if (canvas.pen.style == PenStyle::kClear) return picture;
  // The step is a rounded-down third, so the last column takes the remainder: width 100 puts lines
  // at 33 and 66, leaving 34.
  for (int x : {sq.left + square_width / 3, sq.left + 2 * (square_width / 3)}) {
    canvas.move_to(x, sq.top);
    canvas.line_to(x, sq.top + square_height - 1);
  }
  for (int y : {sq.top + square_height / 3, sq.top + 2 * (square_height / 3)}) {
    canvas.move_to(sq.left, y);
    canvas.line_to(sq.left + square_width - 1, y);
  }
  return picture;
}

QImage draw_xgrids(int width, int height, int square_width, int square_height, int pen_style) {
  Q_UNUSED(pen_style);
  QImage picture = white_rgb32(width, height);
  if (picture.isNull()) return picture;
  const Square sq = centred_square(width, height, square_width, square_height);
  Canvas canvas(picture);
  canvas.pen.width = 2;
  canvas.pen.colour = kXGridColour;
  canvas.brush.style = BrushStyle::kClear;  // also leaves the gaps between the dots white
  canvas.rectangle(sq.left, sq.top, sq.right, sq.bottom);

  // Changed after the frame is drawn, so the frame keeps width 2 and only the cross and the
  // diagonals are thin and dotted.
  canvas.pen.width = 1;
  canvas.pen.style = PenStyle::kDot;
  const int centre_x = sq.left + square_width / 2;
  const int centre_y = sq.top + square_height / 2;
  canvas.move_to(centre_x, sq.top);
  canvas.line_to(centre_x, sq.top + square_height - 1);
  canvas.move_to(sq.left, centre_y);
  canvas.line_to(sq.left + square_width - 1, centre_y);
  canvas.move_to(sq.left, sq.top);
  canvas.line_to(sq.right - 1, sq.bottom - 1);
  canvas.move_to(sq.right - 1, sq.top);
  canvas.line_to(sq.left, sq.bottom - 1);
  return picture;
}

// Returns empty bytes on failure; error may be null and is written only on failure.
QByteArray encode_jpeg(const QImage& picture, int quality, QString* error) {
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
    if (error) *error = QStringLiteral("the picture is empty");
    return {};
  }
  const QImage rgb32 = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  const bool ok = compress_rgb32(rgb32.constBits(), rgb32.width(), rgb32.height(),
                                 static_cast<long>(rgb32.bytesPerLine()),
                                 std::clamp(quality, 0, 100), &buffer, &size, message);
  QByteArray bytes;
  // QByteArray makes its own copy, so libjpeg's buffer can be freed straight after.
  if (ok && buffer) bytes = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
  std::free(buffer);
  if (!ok && error) *error = QString::fromLocal8Bit(message);
  return bytes;
}

QString jpegsave(const QImage& picture, const QString& file_name, int quality) {
  QString error;
  const QByteArray bytes = encode_jpeg(picture, quality, &error);
  // Returning here means a failed encoding never touches the file.
  if (bytes.isEmpty()) return jpeg_error(error.isEmpty() ? QStringLiteral("no data") : error);
  error = write_file_when_complete(file_name, bytes);
  if (!error.isEmpty()) return jpeg_error(error);
  return {};
}

// Case is ignored, so "a.JPG" stays as it is, while "a" becomes "a.jpg" and "a.jpeg" becomes
// "a.jpeg.jpg".
QString with_jpg_suffix(const QString& file_name) {
  if (file_name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) return file_name;
  return file_name + QStringLiteral(".jpg");
}

JpegSaveResult save_picture_as_jpeg(const QImage& picture, platform::Dialogs& dialogs,
                                    const QString& output_dir) {
  JpegSaveResult result;
  const std::optional<QString> chosen =
      dialogs.save_file_name(QString(), output_dir, QStringLiteral("jpeg (*.jpg *.JPG)"));
  // Cancelling is not an error: the result goes back with its initial status and no message is
  // shown.
  if (!chosen || chosen->isEmpty()) return result;
  // The result carries the path with its suffix, even when the save then fails.
  result.path = with_jpg_suffix(*chosen);
  result.error = jpegsave(picture, result.path, kJpegQuality);
  if (result.error.isEmpty()) {
    result.status = JpegSaveResult::kSaved;
  } else {
    result.status = JpegSaveResult::kFailed;
    dialogs.error(result.error);
  }
  return result;
}

// The image is taken before the file dialog opens, so the file shows the moment of the call, not
// of the confirmation.
JpegSaveResult save_player_picture(const QImage& shown, platform::Dialogs& dialogs,
                                   const QString& output_dir) {
  // A picture of its own: the pad keeps drawing into the one it shows.
  const QImage picture = shown.convertToFormat(QImage::Format_RGB32);
  return save_picture_as_jpeg(picture, dialogs, output_dir);
}
