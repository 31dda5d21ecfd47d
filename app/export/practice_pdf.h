#pragma once
// Printable practice sheets: a vector PDF with one block per character. A block is the
// stroke-order row (each step a small grid cell with the strokes so far, the new stroke in
// the highlight colour) and practice rows of larger grid cells, whose first cells hold the
// character in light grey to trace and the rest are empty. Blocks follow one another down
// the page and never break across pages; every page ends with a footer naming its
// characters and the page number.
//
// Strokes are drawn as vector paths, so the file stays small and prints sharp at any size:
// a stroke with an outline as that outline filled, the others from the export strokes
// (each point with its own pen width). Nothing here needs a window.

#include "chardata/linelist.h"
#include "export/lang_lookup.h"
#include "settings/config_records.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <vector>

enum class PaperSize { kA4, kLetter };

// The paper of a locale name such as "en_US.UTF-8" or "zh_TW": Letter in the countries that
// use it (the United States, Canada, Mexico, the Philippines and a few others), A4 elsewhere
// and for a name without a territory ("C", "POSIX", "en", empty).
PaperSize paper_for_locale(const QString& locale_name);
// The locale that decides the paper: LC_ALL, LC_PAPER, then LANG, as the C library does.
QString paper_locale_name();
// Width x height in millimetres.
QSizeF paper_size_mm(PaperSize paper);

// One character of the sheet.
struct PracticeCharacter {
  QString character;  // for the footer
  TLineList strokes;  // export strokes: one expanded point list per stroke
  double zoom = 1.0;  // the points are box coordinates (200 x 200) times zoom
  // The outlines the points' records index (TStrokePoint::outline), in the points'
  // coordinates.
  std::vector<QPainterPath> outlines;
};

// How the sheet looks; from_settings takes the grid and colours of the output settings.
struct PracticeSheetStyle {
  PaperSize paper = PaperSize::kA4;
  int grid_style = 1;  // 1 nine-square grid, 2 cross grid
  bool show_grid_lines = true;
  int grid_line_style = 2;  // 0 solid, 1 dashed, 2 dotted
  uint32_t grid_colour = 0xFFAA00;
  uint32_t ink_colour = 0x000000;        // earlier strokes of a step
  uint32_t highlight_colour = 0xFF0000;  // the new stroke of a step
  uint32_t trace_colour = 0xC8C8C8;      // the light grey character to trace
  int practice_rows = 2;
  int trace_cells = 3;  // traced cells at the start of every practice row

  static PracticeSheetStyle from_settings(const ConfigRec& config, int grid_style, PaperSize paper);
};

// Where everything goes, in millimetres from the top left corner of the page.
struct PracticeBlockLayout {
  int page = 0;                        // from 0
  std::vector<QRectF> step_cells;      // one per stroke, in order
  std::vector<QRectF> practice_cells;  // row after row
  std::vector<bool> traced;            // per practice cell: holds the grey character
};

struct PracticeSheetLayout {
  QSizeF page_mm;
  int pages = 0;
  std::vector<PracticeBlockLayout> blocks;
  QRectF footer_mm;  // the same on every page
};

// Lays out blocks for characters of the given stroke counts. A block goes to the next page
// when it does not fit under the previous one.
PracticeSheetLayout layout_practice_sheet(const std::vector<int>& stroke_counts,
                                          const PracticeSheetStyle& style);

// The strokes as drawn on the sheet: per stroke, runs of one pen width, each a polyline
// in box coordinates (0..200) with the points on straight stretches left out.
struct PenRun {
  double width = 0;  // in box units
  QPolygonF points;
};
using StrokeRuns = std::vector<PenRun>;
std::vector<StrokeRuns> stroke_runs(const PracticeCharacter& character);

// Per stroke, its outline in box coordinates when all its records carry one, as polygons
// (the curves flattened, then thinned to 0.3 box units); an empty path for a stroke drawn
// as pen runs.
std::vector<QPainterPath> stroke_outlines(const PracticeCharacter& character);

// The footer of a page: its characters and "page / pages".
QString practice_footer(const QString& characters, int page, int pages);

struct PracticeSheetResult {
  QString error;  // in the user's language; empty when the file was written
  int pages = 0;
  bool ok() const { return error.isEmpty(); }
};

// Writes the sheet to path. The file replaces an existing one only once it is complete.
// No characters, or only characters without strokes, give an error and no file. The
// error's texts come from lang_text ("0616" to "0619"), followed by the file and the
// system's reason.
PracticeSheetResult write_practice_sheet(const QString& path,
                                         const std::vector<PracticeCharacter>& characters,
                                         const PracticeSheetStyle& style,
                                         const LangLookup& lang_text);
