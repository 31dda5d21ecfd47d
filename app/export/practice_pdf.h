#pragma once
// Printable practice sheets (worksheets): a vector PDF with one block per character. A
// block is a line with the character's reading, meaning and stroke count, the stroke-order
// row (each step a grid cell with the strokes so far, the new stroke in the highlight
// colour) and practice rows of larger grid cells: a bold model, copies to trace fading from
// dark to light, then empty cells. The compact layout gives each character one row under a
// thin line with the text and small stroke-order cells. Blocks follow one another down the
// page and break across pages only when taller than a page: the practice rows that do not
// fit continue at the top of the next one; every page may start with a header (title, name, class
// and date lines) and ends with a footer naming its characters and the page number. The
// columns are centred on the paper.
//
// Strokes are drawn as vector paths, so the file stays small and prints sharp at any size:
// a stroke with an outline as that outline filled, the others from the export strokes
// (each point with its own pen width). Nothing here needs a window.

#include "chardata/linelist.h"
#include "export/lang_lookup.h"
#include "settings/worksheet_settings.h"
#include "settings/config_records.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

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
  QString character;  // for the footer and the line above its block
  TLineList strokes;  // export strokes: one expanded point list per stroke
  double zoom = 1.0;  // the points are box coordinates (200 x 200) times zoom
  // The outlines the points' records index (TStrokePoint::outline), in the points'
  // coordinates.
  std::vector<QPainterPath> outlines;
  QString reading;  // as printed ("hǎo"); empty when there is none to print
  QString meaning;  // "good, excellent, fine; well"; empty when none
};

// How the sheet looks: the worksheet settings, the grid colour and line style of the output
// settings, and the texts of the language in use.
struct PracticeSheetStyle {
  PaperSize paper = PaperSize::kA4;
  WorksheetGrid grid = WorksheetGrid::kTian;
  int grid_line_style = 2;  // 0 solid, 1 dashed, 2 dotted: the lines inside a cell
  uint32_t grid_colour = 0xFFAA00;
  uint32_t ink_colour = 0x000000;        // earlier strokes of a step, the model
  uint32_t highlight_colour = 0x0000FF;  // the new stroke of a step
  int darkest_trace = 0x90;              // grey of the first traced copy
  int lightest_trace = 0xDC;             // grey of the last one
  double cell_mm = 15;
  int practice_rows = 2;
  int trace_cells = 3;  // traced copies in every practice row
  bool model = true;    // a bold model cell starts every practice row
  bool compact = false;
  bool fill_pages = true;
  bool header = true;
  bool show_reading = true, show_meaning = true, show_stroke_count = true;
  // Texts: the title, the labels of the header's lines and the stroke count ("%1 strokes").
  QString title = QStringLiteral("Practice Sheet");
  QString name_label = QStringLiteral("Name:"), class_label = QStringLiteral("Class:"),
          date_label = QStringLiteral("Date:");
  QString strokes_text = QStringLiteral("%1 strokes");
  QString one_stroke_text = QStringLiteral("%1 stroke");  // the same for a count of 1

  // The texts come from lang_text ("0832".."0835", "0843", "0854"); an empty title in the settings
  // takes the language's.
  static PracticeSheetStyle from_settings(const ConfigRec& config,
                                          const WorksheetSettings& settings, PaperSize paper,
                                          const LangLookup& lang_text);
  bool shows_info() const { return show_reading || show_meaning || show_stroke_count; }
};

// A practice cell: empty, the bold model, or a copy to trace in a grey (0 black, 255 white).
struct PracticeCell {
  enum Content { kBlank, kModel, kTraced };
  QRectF mm;
  Content content = kBlank;
  int grey = 0;
};

// Where everything goes, in millimetres from the top left corner of the page.
struct PracticeBlockLayout {
  int page = 0;                    // from 0
  int character = 0;               // which character: its index in the stroke counts
  bool continued = false;          // the further practice rows of a block taller than a page
  QRectF info_mm;                  // the line with the reading, meaning and stroke count
  std::vector<QRectF> step_cells;  // one per stroke, in order
  bool step_numbers = true;        // the stroke number under each step cell
  int rows = 0;                    // practice rows (the settings' and those filling the page)
  std::vector<PracticeCell> practice_cells;  // row after row
};

struct PracticeSheetLayout {
  QSizeF page_mm;
  int pages = 0;
  std::vector<PracticeBlockLayout> blocks;
  QRectF content_mm;  // the columns of practice cells, centred; the same on every page
  QRectF header_mm;   // empty without a header; on every page
  QRectF footer_mm;   // the same on every page
};

// Lays out blocks for characters of the given stroke counts. A block goes to the next page
// when it does not fit under the previous one; one taller than a whole page puts as many
// practice rows as fit on its page and continues, with the rest, on the next (a block of
// its own, `continued`, without text or stroke order). Everything lies between the header
// and the footer. With fill_pages the room left on a page
// becomes further practice rows, one block after another.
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

// The file name the save dialog proposes for a sheet of these characters: the characters
// themselves ("好你我.pdf"), the first ten and "…" for a longer list, without characters
// that are unsafe in file names; "worksheet.pdf" when none is left.
QString worksheet_file_name(const QStringList& characters);

struct PracticeSheetResult {
  QString error;  // in the user's language; empty when the file was written
  int pages = 0;
  bool cancelled = false;  // the progress said stop: no file, no error
  bool ok() const { return error.isEmpty(); }
};

// Draws one page of a laid-out sheet of the characters with strokes (one per block), in
// units of 1/600 inch from the page's top left corner.
void paint_practice_page(QPainter& painter, const PracticeSheetLayout& layout, int page,
                         const std::vector<PracticeCharacter>& characters,
                         const PracticeSheetStyle& style);

// A page as a picture width_px wide (the preview of the settings dialog): the same drawing
// as the PDF's, on white.
QImage render_practice_page(const std::vector<PracticeCharacter>& characters,
                            const PracticeSheetStyle& style, int page, int width_px);

// The characters with strokes, in order: those the sheet shows.
std::vector<PracticeCharacter> characters_with_strokes(
    const std::vector<PracticeCharacter>& characters);

// Writes the sheet to path. The file replaces an existing one only once it is complete.
// No characters, or only characters without strokes, give an error and no file. The
// error's texts come from lang_text ("0616" to "0619"), followed by the file and the
// system's reason. progress, when given, is told before each page (pages done, all pages)
// and stops the work when it answers false: nothing is written then.
using SheetProgress = std::function<bool(int done, int pages)>;
PracticeSheetResult write_practice_sheet(const QString& path,
                                         const std::vector<PracticeCharacter>& characters,
                                         const PracticeSheetStyle& style,
                                         const LangLookup& lang_text,
                                         const SheetProgress& progress = {});
