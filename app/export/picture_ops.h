#pragma once
// Picture operations the stroke-order sheets and the exports are built from: the two cell
// grids, laying one picture over another with near white as transparent, resampling, and
// writing a picture as a JPEG file.
//
// Pictures are QImage Format_RGB32 with a white background; colours are Windows colour
// values 0x00BBGGRR.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>

namespace platform {
class Dialogs;
}

// Pen styles of the grid lines.
inline constexpr int kGridSolid = 0;
inline constexpr int kGridDashed = 1;
inline constexpr int kGridDotted = 2;
inline constexpr int kGridClear = 5;  // the inner lines are not drawn

// The colour of the cross grid, whatever the settings say.
inline constexpr uint32_t kXGridColour = 0x0000FF;

inline constexpr int kJpegQuality = 80;

// Every message about a JPEG that could not be written starts with this.
inline constexpr char kJpegErrorPrefix[] = "JPEG ERROR: ";

// A white width x height picture with a square of square_width x square_height centred in
// it ((width - square_width) / 2 from the left): its one-pixel outline in grid_colour and,
// in pen_style, the two vertical and two horizontal lines that cut it into nine.
QImage draw_ninegrids(int width, int height, int square_width, int square_height, int pen_style,
                      uint32_t grid_colour);

// The same square with a two-pixel red outline and, dotted, its two centre lines and its
// two diagonals. The pen style is not used.
QImage draw_xgrids(int width, int height, int square_width, int square_height,
                   int pen_style = kGridSolid);

// A pixel is near white when each of its red, green and blue is 250 or more.
inline bool is_near_white(QRgb pixel) {
  return qRed(pixel) >= 250 && qGreen(pixel) >= 250 && qBlue(pixel) >= 250;
}

// Copies every pixel of source that is not near white to destination, source's top-left
// corner at `at`; whatever falls outside the destination is cut off. A source that is not
// RGB32 changes nothing.
void merge_bmp(QImage& destination, const QImage& source, QPoint at);

// Replaces destination by source resampled to destination's current size with the
// Mitchell filter (B = C = 1/3). A destination without size stays as it is.
void resize_picture(const QImage& source, QImage& destination);

// The picture as a baseline JPEG at the given quality (0..100). Empty, with error set,
// when it cannot be encoded.
QByteArray encode_jpeg(const QImage& picture, int quality, QString* error = nullptr);

// Writes the picture as a JPEG file. The file appears, replacing an old one, only once it
// is complete; when it cannot be written nothing is left at file_name and the result is
// the message to show ("JPEG ERROR: " and the reason). Empty on success.
QString jpegsave(const QImage& picture, const QString& file_name, int quality = kJpegQuality);

// The name with ".jpg" added unless it already ends in ".jpg" (any letter case).
QString with_jpg_suffix(const QString& file_name);

// What became of a picture the user was asked to save.
struct JpegSaveResult {
  enum Status { kSaved, kCancelled, kFailed };
  Status status = kCancelled;
  QString path;   // the file written
  QString error;  // the message shown, when it failed
};

// Asks for a file name in output_dir and writes the picture there as a JPEG file at
// quality 80, ".jpg" added when missing. Cancelling writes nothing; an error is shown.
JpegSaveResult save_picture_as_jpeg(const QImage& picture, platform::Dialogs& dialogs,
                                    const QString& output_dir);

// The pop-up command "save picture": what the pad shows at this moment (the character, its
// grid and background, the pen) as a JPEG file.
JpegSaveResult save_player_picture(const QImage& shown, platform::Dialogs& dialogs,
                                   const QString& output_dir);
