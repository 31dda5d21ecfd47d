#pragma once
// Picture operations the stroke-order sheets and the exports are built from: the two cell
// grids and writing a picture as a JPEG file. (Laying one picture over another and
// resampling are plain pixel operations: imaging/pixel_ops.h, imaging/resample.h.)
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
