#pragma once
// Stroke-order sheets: one picture of equal cells in rows, one cell per stroke, each with
// the grid, optionally the whole character in a light colour, the strokes written so far
// (or the one new stroke) and the stroke's number under the grid, and a footer line.
//
// A stroke whose records carry an outline is drawn as that outline, filled and
// anti-aliased; the others are drawn with the pen, point by point, as the pad plays them.
// Every cell is drawn at the pad's size and shrunk by `scale` (0.4). Nothing here needs a
// window or the pad: the main window fills a SheetInput from the character's data and its
// settings, and hands the result to the step-by-step window or to save_sheet_as_jpeg.

#include "chardata/linelist.h"
#include "settings/config_records.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

struct JpegSaveResult;

namespace platform {
class Dialogs;
}

// Where the sheet goes; the footer band differs.
enum class SheetPurpose {
  kShow,  // the step-by-step window: the footer band is one cell high plus 15 pixels
  kSave,  // a JPEG file: the footer band is 30 pixels high
};

struct SheetInput {
  // The character's strokes without flash markers (build_export_strokes of the pad's
  // points and expansion settings).
  TLineList strokes;
  int pad_width = 200;
  int pad_height = 200;
  double pad_zoom = 1.0;  // pad_width / 200
  double zoom = 1.0;      // the player's factor applied to point coordinates
  // The outlines the strokes' records index (TStrokePoint::outline), in pad pixels: box
  // coordinates times zoom, as the player keeps them.
  std::vector<QPainterPath> outlines;
  int grid_style = 1;  // 1 nine-square grid, 2 cross grid
  ConfigRec config;
  QString text_before;  // language text "8501", put before a stroke number
  QString text_after;   // language text "8502", put after it
  double scale = 0.4;
  SheetPurpose purpose = SheetPurpose::kShow;
};

struct StrokeSheet {
  QImage sheet;
  std::vector<QImage> cells;  // the scaled cells in order, all cell_size
  QSize cell_size;
  QPoint animation_pos;  // where the step-by-step window places its animated cell
  int colour_parts = 0;  // parts of the component strip
  QString error;         // why there is no sheet; empty when there is one

  bool ok() const { return error.isEmpty(); }
};

// What a sheet shows when the character has no strokes, or no stroke that makes a cell.
QString no_strokes_message();

// The whole sheet. A character without strokes gives no sheet and the error
// no_strokes_message(); pics_per_row outside 1..15 counts as the nearest of the two.
StrokeSheet draw_stroke_sheet(const SheetInput& input);

// --- The steps, for the sheet and its tests ---

// One layer of a cell: a picture drawn on white and, once anti-aliased outline ink lies on
// it, how much of each pixel is covered (0..255), so that the edges of the ink blend into
// what the layer is laid over. A layer drawn with the pen alone has no cover.
struct SheetLayer {
  QImage picture;  // RGB32, white where nothing is drawn
  QImage cover;    // Grayscale8 of the picture's size; null for a layer of the pen alone
  bool isNull() const { return picture.isNull(); }
};

// Lays the layer over the picture from its top-left corner. Without a cover, every pixel
// that is not near white is laid over whole (merge_bmp); with one, each pixel in
// proportion to its cover.
void lay_over(QImage& picture, const SheetLayer& layer);

// Every stroke in one colour on a white width x height picture: the strokes with an
// outline filled, the others drawn with the pen of the given width.
SheetLayer draw_base_glyph(const TLineList& strokes, uint32_t colour, int pen_width, int width,
                           int height, double zoom, const std::vector<QPainterPath>& outlines = {});

// A white pad-sized picture with, in mode 1, the stroke at index alone and, in mode 2, the
// strokes 0..index, coloured by the settings' stroke_colour_mode. A flash-frame point in
// the stroke at index empties the picture (0 x 0): that stroke makes no cell.
SheetLayer draw_stroke_picture(const SheetInput& input, int index, int mode);

// The grid of a cell: the square is 0.875 of the pad, centred.
int grid_square_side(int pad_width);
QImage draw_grid_picture(const SheetInput& input);

// The number text of cell n (from 1): " 12 " or 十二, alone or between the two texts.
QString stroke_number_text(int n, const ConfigRec& config, const QString& text_before,
                           const QString& text_after);
// The numbers' font: number_font at number_font_size points, regular style.
QFont number_font(const ConfigRec& config);
// The height of every number text in that font, by which each cell grows.
int number_text_height(const ConfigRec& config);

// The pad-sized picture of one cell before it is shrunk: the grid, the base glyph and the
// stroke picture (each when given) laid over one another, then th rows more with the label
// of number n under the grid square.
QImage compose_cell(const SheetInput& input, const QImage& grid, const SheetLayer* base_glyph,
                    const SheetLayer* stroke_picture, int n);

// Where the label of a text tw pixels wide goes on a cell of the pad's size.
QPoint label_position(const SheetInput& input, int text_width);

struct ComponentStrip {
  QImage picture;  // the parts side by side, cut down to their content; null when none shows
  int parts = 0;
};

// A part begins at a point of a later stroke whose colour differs from the last point's.
int count_colour_parts(const TLineList& strokes);
// The character cut into its colour parts laid side by side, 30 pixels apart, with a thin
// silver line between two parts. A part without a visible pixel is left out. A stroke
// with an outline is filled whole into the part its first point belongs to.
ComponentStrip draw_component_strip(const TLineList& strokes, uint32_t colour, int pen_width,
                                    int width, int height, double zoom,
                                    const std::vector<QPainterPath>& outlines = {});

struct SheetLayout {
  QSize size;                     // before the footer
  std::vector<QPoint> positions;  // top-left corner of each cell
};

// Cells in rows of per_row; each row break adds 15 pixels at the bottom, and band_height
// (the strip's band, 0 for none) is added after the last cell.
SheetLayout sheet_layout(int cells, int per_row, QSize cell_size, int band_height);

// The text that ends every sheet; the sign © follows it.
QString sheet_footer_text();

// Grows the sheet by extra_height white rows and writes the footer text and the sign ©
// at its bottom right.
void draw_sheet_footer(QImage& sheet, const QString& text, int extra_height);

// Asks for a file name in output_dir and writes the sheet there as a JPEG file at quality
// 80, ".jpg" added when missing. An error is shown through the dialogs.
JpegSaveResult save_sheet_as_jpeg(const QImage& sheet, platform::Dialogs& dialogs,
                                  const QString& output_dir);
