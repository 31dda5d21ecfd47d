/*
 * Checks the drawing of stroke sheets, from single number texts and layers up to whole sheets,
 * their footer and the saved JPEG. Small builders make strokes with known coordinates and wrap
 * them in a SheetInput, which the tests adjust and hand to the drawing calls. Results are judged
 * by probing single pixels, by boxing or counting ink, or by rebuilding the expected picture from
 * lower-level calls and comparing. Settings that a test leaves alone keep their defaults, and many
 * expected numbers rest on these, such as a pad of 200 by 200 and eight cells a row. The last test
 * runs the same path on a character loaded through the animation player, and is skipped or not
 * depending on whether the stroke database exists.
 */
#include "ci_skip.h"
#include "export/picture_ops.h"
#include "export/stroke_sheet.h"
#include "imaging/pixel_ops.h"
#include "imaging/resample.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/outline_ink.h"
#include "player/animationplayer.h"

#include <QtTest>
#include <memory>

namespace {

// Colours here hold red in the lowest byte and blue in the third, so kRed is 0x0000FF. That is the
// reverse of Qt's QRgb, where red sits above green and blue. Black, white and greys read the same
// either way, so a mix-up shows only with red and blue.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;

// QImage::pixel returns a QRgb with an alpha byte and red on top. It has to be converted before it
// can be compared with the constants above.
uint32_t colour_at(const QImage& picture, int x, int y) {
  return platform::from_qrgb(picture.pixel(x, y));
}

TStrokePoint point(double x, double y, uint32_t colour, int width, int kind = kLine) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.pen_colour = colour;
  p.pen_width = width;
  p.kind = kind;
  return p;
}

// A straight stroke as a writing file gives it: two line vertices and the stroke end.
TObjList line(double x1, double y1, double x2, double y2, uint32_t colour = kBlack, int width = 4) {
  return {point(x1, y1, colour, width), point(x2, y2, colour, width), TStrokePoint::stroke_end()};
}

// k short horizontal black strokes one under the other.
TLineList ladder(int k) {
  TLineList strokes;
  for (int i = 0; i < k; ++i) {
    // The rungs are 140 / k apart from y = 30 and the last one stays above 170, so a ladder of any
    // length fits the pad of 200. For k = 3 they lie at y = 30, 76.7 and 123.3.
    const double y = 30 + (140.0 * i) / std::max(k, 1);
    strokes.strokes.push_back(line(40, y, 160, y));
  }
  return strokes;
}

// The two texts are the ones around a number, as in 第十二劃. Zoom, pad size, grid, purpose and config
// stay at their defaults, so a test sets just what it is about. The strokes are taken over at this
// point: later changes to the caller's own list do not reach the input.
SheetInput input_with(TLineList strokes) {
  SheetInput input;
  input.strokes = std::move(strokes);
  input.text_before = QStringLiteral("第");
  input.text_after = QStringLiteral("劃");
  return input;
}

// The box around every pixel that is not white in rows from..to - 1.
QRect ink_box(const QImage& picture, int from_row, int to_row) {
  // A default QRect is null, and uniting it with a pixel gives that pixel's box. An area without
  // ink therefore returns an empty box, which several tests use to prove that rows are white. The
  // coordinates are the picture's own, not relative to from_row.
  QRect box;
  for (int y = from_row; y < to_row; ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (colour_at(picture, x, y) != kWhite) box |= QRect(x, y, 1, 1);
  return box;
}

// Only exact matches count. A pixel blended at an anti-aliased edge is a different colour and is
// left out.
int count_colour(const QImage& picture, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) n += colour_at(picture, x, y) == colour;
  return n;
}

constexpr uint32_t kGrey = 0xC0C0C0;

// The stroke's records carry outline id.
TObjList outlined(TObjList stroke, int id) {
  // The stroke is a copy, so the caller's records keep their old outline. The end record is passed
  // over because it is not a vertex. The id is an index into the outlines handed to the drawing
  // calls.
  for (TStrokePoint& p : stroke)
    if (!p.is_stroke_end()) p.outline = id;
  return stroke;
}

// Two strokes drawn as wedges, 12 pixels wide at the start and 4 at the end: a horizontal
// red one at y = 50 and a vertical green one at x = 100.
TLineList two_wedges() {
  TLineList strokes;
  // Ids 0 and 1 match the order in which wedge_outlines returns its paths. The line's default pen
  // width of 4 is far narrower than the wide ends, which lets a test tell a filled outline from a
  // pen stroke.
  strokes.strokes = {outlined(line(20, 50, 180, 50, kRed), 0),
                     outlined(line(100, 70, 100, 180, kGreen), 1)};
  return strokes;
}
std::vector<QPainterPath> wedge_outlines() {
  QPainterPath across, down;
  // Centred on y = 50, the edges run from 44 and 56 at x = 20 to 48 and 52 at x = 180, which gives
  // the widths 12 and 4.
  across.addPolygon(
      QPolygonF({QPointF(20, 44), QPointF(180, 48), QPointF(180, 52), QPointF(20, 56)}));
  down.addPolygon(
      QPolygonF({QPointF(94, 70), QPointF(106, 70), QPointF(102, 180), QPointF(98, 180)}));
  return {across, down};
}

// Repeats the last step of making a cell, so that a full-size picture built by hand can be
// compared pixel by pixel with a cell of the sheet.
QImage shrunk(const QImage& canvas, QSize size) {
  QImage cell(size, QImage::Format_RGB32);
  cell.fill(Qt::white);
  resize_picture(canvas, cell);
  return cell;
}

}  // namespace

// Qt Test finds the private slots by name and runs them as tests. A slot called x_data fills the
// table for the slot x, which then runs once for each row, so both must be renamed together.
// QFETCH looks a column up by its name and type, and the values of a row must be streamed in the
// order the columns were added.
class SheetTest : public QObject {
  Q_OBJECT

 private slots:
  // --- Number texts ---

  void number_texts_data() {
    // A numeral style of 1 gives Arabic digits and 0 Chinese ones; a format of 1 gives the number
    // alone and 0 puts it between the texts. Arabic digits bring a space on each side even when
    // alone, so 12 becomes " 12 " and then "第 12 劃", while Chinese numerals join the texts
    // directly.
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("numeral_style");
    QTest::addColumn<int>("number_format");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Arabic alone") << 12 << 1 << 1 << "第"
                                  << "劃"
                                  << " 12 ";
    QTest::newRow("Chinese alone") << 12 << 0 << 1 << "第"
                                   << "劃"
                                   << "十二";
    QTest::newRow("Arabic between texts") << 12 << 1 << 0 << "第"
                                          << "劃"
                                          << "第 12 劃";
    QTest::newRow("Chinese between texts") << 12 << 0 << 0 << "第"
                                           << "劃"
                                           << "第十二劃";
    QTest::newRow("English texts") << 7 << 1 << 0 << "("
                                   << ")"
                                   << "( 7 )";
    QTest::newRow("texts missing from the language file") << 3 << 0 << 0 << ""
                                                          << ""
                                                          << "三";
    QTest::newRow("twenty") << 20 << 0 << 1 << ""
                            << ""
                            << "二十";
  }
  void number_texts() {
    QFETCH(int, n);
    QFETCH(int, numeral_style);
    QFETCH(int, number_format);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, expected);
    ConfigRec config;
    config.numeral_style = numeral_style;
    config.number_format = number_format;
    QCOMPARE(stroke_number_text(n, config, before, after), expected);
  }

  // --- Sheet geometry ---

  void geometry_data() {
    // The width expected is the smaller of strokes + 1 and the cells per row, after that setting
    // is held to 1..15. Three strokes at 8 a row are 4 cells wide and nine are 8 wide. The rows
    // are the strokes divided by the cells per row, rounded up: 20 at 8 a row make 3.
    QTest::addColumn<int>("strokes");
    QTest::addColumn<int>("per_row");
    QTest::addColumn<int>("cell_mode");
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("cells_wide");
    QTest::addColumn<int>("rows");
    // A row shorter than N leaves one white cell width at its right.
    QTest::newRow("3 strokes, 8 a row") << 3 << 8 << 2 << true << true << 3 << 4 << 1;
    QTest::newRow("exactly N") << 8 << 8 << 2 << true << true << 8 << 8 << 1;
    QTest::newRow("N + 1") << 9 << 8 << 2 << true << true << 9 << 8 << 2;
    QTest::newRow("three rows") << 20 << 8 << 1 << true << true << 20 << 8 << 3;
    QTest::newRow("one a row") << 3 << 1 << 2 << true << true << 3 << 1 << 3;
    QTest::newRow("one stroke") << 1 << 8 << 2 << true << true << 1 << 2 << 1;
    QTest::newRow("one stroke, one a row") << 1 << 1 << 2 << true << true << 1 << 1 << 1;
    QTest::newRow("per row 0 counts as 1") << 3 << 0 << 2 << true << true << 3 << 1 << 3;
    QTest::newRow("per row 40 counts as 15") << 16 << 40 << 2 << true << true << 16 << 15 << 2;
    QTest::newRow("glyph only, numbers hidden") << 5 << 8 << 0 << false << true << 5 << 6 << 1;
    QTest::newRow("one stroke a cell, shown") << 4 << 3 << 1 << true << false << 4 << 3 << 2;
    QTest::newRow("numbers hidden, shown") << 2 << 8 << 2 << false << false << 2 << 3 << 1;
  }
  void geometry() {
    QFETCH(int, strokes);
    QFETCH(int, per_row);
    QFETCH(int, cell_mode);
    QFETCH(bool, numbers);
    QFETCH(bool, save);
    QFETCH(int, cells);
    QFETCH(int, cells_wide);
    QFETCH(int, rows);
    SheetInput input = input_with(ladder(strokes));
    input.config.pics_per_row = per_row;
    input.config.strokes_per_picture = cell_mode;
    input.config.show_numbers = numbers;
    input.purpose = save ? SheetPurpose::kSave : SheetPurpose::kShow;
    const StrokeSheet sheet = draw_stroke_sheet(input);
    QVERIFY2(sheet.ok(), qPrintable(sheet.error));

    // Cells are 0.4 of the pad and of the pad plus the number's height, shown or not.
    const int th = number_text_height(input.config);
    // Guards the sums below: with a text height near zero, a cell that forgot the number's strip
    // would have almost the same size and could pass.
    QVERIFY(th > 10);
    // With a text 30 pixels high the cell is 80 by 0.4 * 230 = 92.
    const int cw = 80, ch = qRound(0.4 * (200 + th));
    QCOMPARE(sheet.cell_size, QSize(cw, ch));
    QCOMPARE(int(sheet.cells.size()), cells);
    for (const QImage& cell : sheet.cells) QCOMPARE(cell.size(), QSize(cw, ch));

    // A saved sheet ends in a footer of 30 rows, a shown one in a band of one cell height plus 15.
    // With ch = 92 and two rows, the heights are 92 + 107 + 30 = 229 and 92 + 107 + 107 = 306.
    const int footer = save ? 30 : ch + 15;
    QCOMPARE(sheet.sheet.width(), cells_wide * cw);
    QCOMPARE(sheet.sheet.height(), ch + (rows - 1) * (ch + 15) + footer);
    // The animation's place is one cell height above the bottom edge, at the left, and this is
    // expected for both purposes.
    QCOMPARE(sheet.animation_pos, QPoint(0, sheet.sheet.height() - ch));
    QCOMPARE(sheet.colour_parts, 1);
  }

  void rows_follow_each_other_without_a_gap() {
    // The arguments are the number of cells, the cells per row, the size of a cell and the height
    // of the strip's band. The 15 extra rows that come with the second row lie at the bottom of
    // the sheet, not between the rows: the ninth cell starts at y = 92 while the height is 92 + 92
    // + 15 = 199.
    const SheetLayout layout = sheet_layout(9, 8, QSize(80, 92), 0);
    QCOMPARE(layout.positions.size(), std::size_t(9));
    QCOMPARE(layout.positions[7], QPoint(7 * 80, 0));
    QCOMPARE(layout.positions[8], QPoint(0, 92));
    QCOMPARE(layout.size, QSize(8 * 80, 92 + 92 + 15));
    // The strip's band comes after the last cell.
    QCOMPARE(sheet_layout(2, 8, QSize(80, 92), 40).size, QSize(3 * 80, 92 + 40));
    // No cells give a default QSize, which is invalid, rather than a size of zero by zero.
    QCOMPARE(sheet_layout(0, 8, QSize(80, 92), 0).size, QSize());
  }

  void the_sheet_holds_its_cells_and_white_rows_at_the_bottom() {
    SheetInput input = input_with(ladder(9));
    input.purpose = SheetPurpose::kSave;
    const StrokeSheet sheet = draw_stroke_sheet(input);
    QVERIFY(sheet.ok());
    const int ch = sheet.cell_size.height();
    // The second row starts right under the first: its cell is the ninth.
    QCOMPARE(sheet.sheet.copy(QRect(QPoint(0, ch), sheet.cell_size)), sheet.cells[8]);
    QCOMPARE(sheet.sheet.copy(QRect(QPoint(80, 0), sheet.cell_size)), sheet.cells[1]);
    // 15 white rows under the last row, above the footer's band.
    QVERIFY(ink_box(sheet.sheet, 2 * ch, 2 * ch + 15).isEmpty());
  }

  void a_character_without_strokes_makes_no_sheet() {
    const StrokeSheet sheet = draw_stroke_sheet(input_with(TLineList{}));
    QVERIFY(!sheet.ok());
    QCOMPARE(sheet.error, no_strokes_message());
    QVERIFY(sheet.sheet.isNull());
    QVERIFY(sheet.cells.empty());
  }

  // --- Stroke pictures ---

  void stroke_picture_colours_data() {
    // Mode 2 draws the strokes so far and mode 1 the chosen stroke alone. In the overlapping
    // colour mode only the newest stroke takes the second colour; a stroke alone in its cell takes
    // the main colour instead, as there is nothing to set it off from.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("colour_mode");
    QTest::addColumn<uint32_t>("first");   // the first stroke's pixel
    QTest::addColumn<uint32_t>("second");  // the second's
    // Strokes so far: own colours, the new stroke in the second colour, or black.
    QTest::newRow("so far, own colours") << 2 << 0 << kRed << kGreen;
    QTest::newRow("so far, overlapping") << 2 << 1 << kBlack << kBlue;
    QTest::newRow("so far, black") << 2 << 2 << kBlack << kBlack;
    // One stroke a cell: own colours or black.
    QTest::newRow("alone, own colours") << 1 << 0 << kWhite << kGreen;
    QTest::newRow("alone, overlapping") << 1 << 1 << kWhite << kBlack;
  }
  void stroke_picture_colours() {
    QFETCH(int, mode);
    QFETCH(int, colour_mode);
    QFETCH(uint32_t, first);
    QFETCH(uint32_t, second);
    TLineList strokes;
    strokes.strokes = {line(20, 50, 180, 50, kRed), line(100, 70, 100, 180, kGreen)};
    SheetInput input = input_with(strokes);
    input.config.stroke_colour_mode = colour_mode;
    input.config.main_colour = kBlack;
    input.config.second_colour = kBlue;
    // Index 1 asks for the second stroke. The two strokes do not touch, so each probe belongs to
    // one of them: (60, 50) to the red one, (100, 150) to the green one, and (60, 150) to neither.
    const QImage picture = draw_stroke_picture(input, 1, mode).picture;
    QCOMPARE(picture.size(), QSize(200, 200));
    QCOMPARE(colour_at(picture, 60, 50), first);
    QCOMPARE(colour_at(picture, 100, 150), second);
    QCOMPARE(colour_at(picture, 60, 150), kWhite);
  }

  void pen_widths_data() {
    // A width of 4 at zoom 2 gives a pen of 8, which must cover 3 rows on each side and leave the
    // fifth white. The row between those two is not checked, because a pen of even width cannot
    // lie evenly around one pixel row.
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("reach");  // rows above and below the line that are drawn
    // Strokes so far use the point's width (4) times the zoom; one stroke a cell uses 5.
    QTest::newRow("so far, zoom 1") << 2 << 1.0 << 1;
    QTest::newRow("so far, zoom 2") << 2 << 2.0 << 3;
    QTest::newRow("alone, zoom 1") << 1 << 1.0 << 2;
    QTest::newRow("alone, zoom 2") << 1 << 2.0 << 2;
  }
  void pen_widths() {
    QFETCH(int, mode);
    QFETCH(double, zoom);
    QFETCH(int, reach);
    TLineList strokes;
    // Coordinates are multiplied by the zoom: the line is at y = 100 either way.
    strokes.strokes = {line(40 / zoom, 100 / zoom, 160 / zoom, 100 / zoom, kBlack, 4)};
    SheetInput input = input_with(strokes);
    input.zoom = zoom;
    const QImage picture = draw_stroke_picture(input, 0, mode).picture;
    QVERIFY(colour_at(picture, 100, 100 - reach) != kWhite);
    QVERIFY(colour_at(picture, 100, 100 + reach) != kWhite);
    QCOMPARE(colour_at(picture, 100, 100 - reach - 2), kWhite);
    QCOMPARE(colour_at(picture, 100, 100 + reach + 2), kWhite);
    // Ten pixels left of the line's start, so a round pen end may reach past the start but not
    // that far.
    QCOMPARE(colour_at(picture, 30, 100), kWhite);
  }

  void a_flash_frame_empties_the_picture_of_its_own_stroke_only() {
    TLineList strokes = ladder(3);
    TObjList& middle = strokes.strokes[1];
    // The flash frame goes in front of the end record, so it is still part of the stroke. This has
    // to happen before input_with, which takes a copy of the list.
    middle.insert(middle.end() - 1, point(90, 90, kBlack, 4, kFlashFrame));
    SheetInput input = input_with(strokes);
    QVERIFY(draw_stroke_picture(input, 1, 1).isNull());
    QVERIFY(draw_stroke_picture(input, 1, 2).isNull());
    // The last stroke's picture of the strokes so far includes the flashing one before it, yet it
    // is not empty: only the requested stroke decides that.
    QVERIFY(!draw_stroke_picture(input, 2, 2).isNull());
    QVERIFY(!draw_stroke_picture(input, 0, 1).isNull());

    // That stroke makes no cell and takes no number.
    for (int mode : {1, 2}) {
      input.config.strokes_per_picture = mode;
      input.config.show_numbers = false;
      const StrokeSheet sheet = draw_stroke_sheet(input);
      QVERIFY(sheet.ok());
      QCOMPARE(int(sheet.cells.size()), 2);
    }
    // A stroke's first point only moves the pen, whatever its kind.
    TLineList leading;
    // Here the flash frame is the starting point and the next point draws from it, so the line
    // from x = 10 to 50 must be there. The probe at x = 30 is its middle.
    leading.strokes = {{point(10, 10, kBlack, 4, kFlashFrame), point(50, 10, kBlack, 4),
                        TStrokePoint::stroke_end()}};
    const QImage led = draw_stroke_picture(input_with(leading), 0, 1).picture;
    QVERIFY(!led.isNull());
    QCOMPARE(colour_at(led, 30, 10), kBlack);

    // Only strokes that flash: nothing to show.
    TLineList flashing;
    flashing.strokes = {{point(10, 10, kBlack, 4), point(10, 10, kBlack, 4, kFlashFrame),
                         TStrokePoint::stroke_end()}};
    SheetInput only_flash = input_with(flashing);
    only_flash.config.strokes_per_picture = 1;
    // With no cell left the sheet reports failure, just as it does for a character without
    // strokes.
    QVERIFY(!draw_stroke_sheet(only_flash).ok());
  }

  // The sheet keeps the earlier strokes on one picture from cell to cell; each cell must
  // still be the grid, the light glyph, the strokes so far and the number, shrunk.
  void cells_are_built_from_their_layers_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("colour_mode");
    QTest::addColumn<bool>("base_glyph");
    QTest::newRow("so far, overlapping, glyph") << 2 << 1 << true;
    QTest::newRow("so far, own colours") << 2 << 0 << false;
    QTest::newRow("alone, glyph") << 1 << 1 << true;
  }
  void cells_are_built_from_their_layers() {
    QFETCH(int, mode);
    QFETCH(int, colour_mode);
    QFETCH(bool, base_glyph);
    TLineList strokes;
    // The three strokes cross one another and differ in width, so a wrong drawing order or pen
    // changes pixels at the crossings. The own colours make a mix-up of strokes visible as well.
    strokes.strokes = {line(20, 50, 180, 50, kRed, 9), line(100, 30, 100, 180, kGreen, 7),
                       line(30, 170, 170, 30, kRed, 5)};
    SheetInput input = input_with(strokes);
    input.config.strokes_per_picture = mode;
    input.config.stroke_colour_mode = colour_mode;
    input.config.show_base_glyph = base_glyph;
    const StrokeSheet sheet = draw_stroke_sheet(input);
    QVERIFY(sheet.ok());
    QCOMPARE(int(sheet.cells.size()), 3);
    const QImage grid = draw_grid_picture(input);
    const SheetLayer base =
        draw_base_glyph(strokes, input.config.base_glyph_colour, 5, 200, 200, 1.0);
    for (int i = 0; i < 3; ++i) {
      const SheetLayer picture = draw_stroke_picture(input, i, mode);
      // Stroke indexes start at 0 and the printed numbers at 1. Without the glyph the base layer
      // is passed as null. The cell is composed at full size and shrunk only afterwards, since
      // shrinking the layers one by one would blend their edges differently.
      const QImage cell = compose_cell(input, grid, base_glyph ? &base : nullptr, &picture, i + 1);
      QCOMPARE(cell.size(), QSize(200, 200 + number_text_height(input.config)));
      QCOMPARE(sheet.cells[i], shrunk(cell, sheet.cell_size));
    }
  }

  // --- Outline ink ---

  // A stroke with an outline is its outline filled, wherever the pen would have reached.
  void outline_strokes_are_filled_outlines_data() {
    QTest::addColumn<int>("mode");  // 0: the light glyph
    QTest::addColumn<int>("colour_mode");
    QTest::addColumn<uint32_t>("first");   // inside the first stroke's outline
    QTest::addColumn<uint32_t>("second");  // inside the second's
    QTest::newRow("so far, own colours") << 2 << 0 << kRed << kGreen;
    QTest::newRow("so far, overlapping") << 2 << 1 << kBlack << kBlue;
    QTest::newRow("alone, black") << 1 << 1 << kWhite << kBlack;
    QTest::newRow("light glyph") << 0 << 0 << kGrey << kGrey;
  }
  void outline_strokes_are_filled_outlines() {
    QFETCH(int, mode);
    QFETCH(int, colour_mode);
    QFETCH(uint32_t, first);
    QFETCH(uint32_t, second);
    SheetInput input = input_with(two_wedges());
    input.outlines = wedge_outlines();
    input.config.stroke_colour_mode = colour_mode;
    input.config.main_colour = kBlack;
    input.config.second_colour = kBlue;
    // Mode 0 is this table's own mark for the light glyph, which is drawn in one colour by
    // draw_base_glyph and has no chosen stroke. That is why both columns expect grey in its row.
    const SheetLayer layer =
        mode == 0 ? draw_base_glyph(input.strokes, kGrey, 5, 200, 200, 1.0, input.outlines)
                  : draw_stroke_picture(input, 1, mode);
    // The wide ends, 5 pixels from the medians: far beyond a pen of width 4 or 5.
    QCOMPARE(colour_at(layer.picture, 24, 45), first);
    QCOMPARE(colour_at(layer.picture, 95, 74), second);
    QCOMPARE(colour_at(layer.picture, 24, 42), kWhite);
    QCOMPARE(colour_at(layer.picture, 91, 74), kWhite);
    // The slanted edges are anti-aliased: tones between the ink and the white.
    const uint32_t ink = second;
    // The window holds the second wedge alone, as the first ends at y = 56. Its two slanted sides
    // cross 110 rows, so well over 40 blended pixels are to be expected; a hard-edged fill would
    // give none.
    int between = 0;
    for (int y = 70; y < 180; ++y)
      for (int x = 90; x < 110; ++x) {
        const uint32_t c = colour_at(layer.picture, x, y);
        between += c != ink && c != kWhite && c != first;
      }
    QVERIFY(between > 40);
    QVERIFY(!layer.cover.isNull());
  }

  // Laid over the grid, the edges blend into it as if the ink had been filled on it, and
  // a stroke the pen draws between two outlines stays whole.
  void outline_layers_blend_into_what_lies_beneath_data() {
    QTest::addColumn<bool>("middle_outlined");
    QTest::newRow("three outlines") << true;
    QTest::newRow("outline, pen, outline") << false;
  }
  void outline_layers_blend_into_what_lies_beneath() {
    QFETCH(bool, middle_outlined);
    TLineList strokes = two_wedges();
    // The new stroke goes between the wedges, but ids stay with their strokes: the green wedge is
    // now stroke 2 and still has outline 1, while the middle stroke gets id 2 for the path
    // appended last. The drawing order must follow the strokes, not the ids.
    strokes.strokes.insert(strokes.strokes.begin() + 1, line(20, 60, 180, 150, kBlue, 6));
    if (middle_outlined) strokes.strokes[1] = outlined(strokes.strokes[1], 2);
    std::vector<QPainterPath> outlines = wedge_outlines();
    QPainterPath slant;
    slant.addPolygon(
        QPolygonF({QPointF(20, 55), QPointF(180, 143), QPointF(180, 157), QPointF(20, 65)}));
    outlines.push_back(slant);
    SheetInput input = input_with(strokes);
    input.outlines = outlines;
    input.config.stroke_colour_mode = 0;
    // Solid lines put plenty of grid colour under the edges, where a layer blended against white
    // would show.
    input.config.grid_line_style = kGridSolid;
    const QImage grid = draw_grid_picture(input);

    QImage expected = grid;
    // The reference fills straight onto the grid in stroke order, which is outlines 0, 2 and 1.
    // Where the strokes cross, a different order would leave another colour on top.
    platform::fill_outline(expected, outlines[0], kRed);
    if (middle_outlined) {
      platform::fill_outline(expected, outlines[2], kBlue);
    } else {
      TLineList pen_only;
      pen_only.strokes = {strokes.strokes[1]};
      // The pen stroke is drawn as the only stroke of its own input in mode 2, which keeps the
      // point's width of 6; mode 1 would use a pen of 5.
      merge_bmp(expected, draw_stroke_picture(input_with(pen_only), 0, 2).picture, QPoint());
    }
    platform::fill_outline(expected, outlines[1], kGreen);

    QImage laid = grid;
    lay_over(laid, draw_stroke_picture(input, 2, 2));
    // Keeps the largest difference found in any colour channel. Blending a finished layer rounds
    // differently from filling in place, so 2 levels out of 255 are allowed.
    int worst = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        const QRgb a = laid.pixel(x, y), b = expected.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
  }

  void glyph_only_cells_show_the_light_glyph_whatever_the_switch() {
    SheetInput input = input_with(ladder(3));
    input.config.strokes_per_picture = 0;
    input.config.show_base_glyph = false;
    input.config.show_numbers = false;
    const StrokeSheet sheet = draw_stroke_sheet(input);
    QVERIFY(sheet.ok());
    QCOMPARE(int(sheet.cells.size()), 3);
    // With the numbers hidden nothing depends on the stroke, so the first and last cells must be
    // identical.
    QCOMPARE(sheet.cells[0], sheet.cells[2]);
    // The first rung (y = 30, x 40..160) shows in light grey at 0.4.
    const QRgb glyph = sheet.cells[0].pixel(40, 12);
    QVERIFY(qGray(glyph) > 150 && qGray(glyph) < 230);
  }

  // --- Grid and label ---

  void grid_lines_switched_off_leave_the_outer_square() {
    SheetInput input = input_with(ladder(1));
    input.config.show_grid_lines = false;
    const QImage grid = draw_grid_picture(input);
    QCOMPARE(colour_at(grid, 12, 100), input.config.grid_colour);
    QCOMPARE(colour_at(grid, 186, 100), input.config.grid_colour);
    QCOMPARE(colour_at(grid, 70, 100), kWhite);
    // The square covers pixels 12 to 186, which is 175 a side. Four sides less the corners counted
    // twice give 4 * 175 - 4 = 696, or 4 * 174, so an exact match also proves that no inner line
    // is left.
    QCOMPARE(count_colour(grid, input.config.grid_colour), 4 * 174);

    input.config.show_grid_lines = true;
    // The column x = 70 is an inner line, a third of the way across (12 + 174 / 3). Solid lines
    // make the probe certain, as a broken line could have a gap there.
    input.config.grid_line_style = kGridSolid;
    QCOMPARE(colour_at(draw_grid_picture(input), 70, 100), input.config.grid_colour);

    // The cross grid takes no colour from the settings.
    input.grid_style = 2;
    const QImage cross = draw_grid_picture(input);
    QCOMPARE(count_colour(cross, input.config.grid_colour), 0);
    // More pixels than the 696 of an outer square means that inner lines were drawn too.
    QVERIFY(count_colour(cross, kXGridColour) > 4 * 174);
  }

  void label_placement_data() {
    QTest::addColumn<int>("align");
    QTest::newRow("left") << 0;
    QTest::newRow("centre") << 1;
    QTest::newRow("right") << 2;
  }
  void label_placement() {
    QFETCH(int, align);
    SheetInput input = input_with(ladder(1));
    input.config.number_align = align;
    const QString text = stroke_number_text(12, input.config, {}, {});
    // The one-pixel picture is only there to give the canvas something to work on while it
    // measures the text in the label's font.
    QImage probe(1, 1, QImage::Format_RGB32);
    platform::Canvas canvas(probe);
    canvas.font = number_font(input.config);
    const int tw = canvas.text_width(text);
    const QPoint at = label_position(input, tw);
    // 5 pixels under the grid square (12 + 175), at its left or right edge or centred.
    QCOMPARE(at.y(), 192);
    // For a text 30 pixels wide the three places are x = 12, 85 and 157. The right edge of the
    // square is 12 + 175 = 187.
    const int expected_x[] = {12, (200 - tw) / 2, 187 - tw};
    QCOMPARE(at.x(), expected_x[align]);

    const QImage grid = draw_grid_picture(input);
    const int th = number_text_height(input.config);
    const QImage cell = compose_cell(input, grid, nullptr, nullptr, 12);
    QCOMPARE(cell.size(), QSize(200, 200 + th));
    // The square's last row is 186, so ink from row 188 down can only be the label.
    const QRect ink = ink_box(cell, 188, cell.height());
    QVERIFY(!ink.isEmpty());
    QVERIFY2(QRect(at, QSize(tw, th)).contains(ink), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(ink.x())
                                                                    .arg(ink.y())
                                                                    .arg(ink.width())
                                                                    .arg(ink.height())));
    // A point inside the square, above the middle of the label, stays white: the label is not
    // drawn a second time or at the wrong height.
    QCOMPARE(colour_at(cell, at.x() + tw / 2, 100), kWhite);

    // Hidden numbers leave the strip under the grid white, the cell as tall.
    input.config.show_numbers = false;
    const QImage hidden = compose_cell(input, grid, nullptr, nullptr, 12);
    QCOMPARE(hidden.size(), QSize(200, 200 + th));
    QVERIFY(ink_box(hidden, 188, hidden.height()).isEmpty());
  }

  // --- Component strip ---

  void colour_parts_data() {
    // A return to an earlier colour counts as a new part, so red, green, red makes 3. In the
    // fourth row the first stroke turns green by itself without starting a part, and the green
    // stroke after it brings no change, which leaves 1.
    QTest::addColumn<QList<QList<uint32_t>>>("colours");  // per stroke, per vertex
    QTest::addColumn<int>("parts");
    QTest::newRow("one colour") << QList<QList<uint32_t>>{{kBlack, kBlack}, {kBlack, kBlack}} << 1;
    QTest::newRow("two strokes, two colours")
        << QList<QList<uint32_t>>{{kRed, kRed}, {kGreen, kGreen}} << 2;
    QTest::newRow("back to the first colour")
        << QList<QList<uint32_t>>{{kRed, kRed}, {kGreen, kGreen}, {kRed, kRed}} << 3;
    // Only points of later strokes begin a part.
    QTest::newRow("change inside the first stroke")
        << QList<QList<uint32_t>>{{kRed, kGreen}, {kGreen, kGreen}} << 1;
    QTest::newRow("change inside a later stroke")
        << QList<QList<uint32_t>>{{kRed, kRed}, {kRed, kGreen}} << 2;
  }
  void colour_parts() {
    QFETCH(QList<QList<uint32_t>>, colours);
    QFETCH(int, parts);
    TLineList strokes;
    int row = 0;
    for (const QList<uint32_t>& stroke_colours : colours) {
      TObjList stroke;
      int x = 20;
      // Plain points keep their own colours through the expansion.
      for (uint32_t c : stroke_colours)
        stroke.push_back(point(x += 40, 40 + 50 * row, c, 4, kPlain));
      stroke.push_back(TStrokePoint::stroke_end());
      strokes.strokes.push_back(stroke);
      ++row;
    }
    QCOMPARE(count_colour_parts(strokes), parts);
    // The counting function and the strip must agree, because the sheet can use one to decide on a
    // band and the other to fill it.
    QCOMPARE(draw_component_strip(strokes, kBlack, 5, 200, 200, 1.0).parts, parts);
  }

  void the_strip_lays_the_parts_side_by_side() {
    TLineList strokes;
    strokes.strokes = {line(20, 40, 80, 40, kRed), line(120, 100, 120, 160, kGreen)};
    const ComponentStrip strip = draw_component_strip(strokes, kBlack, 5, 200, 200, 1.0);
    QCOMPARE(strip.parts, 2);
    // Each part is cut to its content and the next follows 30 pixels after it, at the
    // height it had on the pad; the silver line between them runs from y 40 to 159.
    TLineList first, second;
    first.strokes = {strokes.strokes[0]};
    second.strokes = {strokes.strokes[1]};
    // Each part is drawn alone with the same pen, pad and zoom as in the strip and then cropped.
    // The crop keeps its rectangle on the pad, which gives the height at which the part must
    // appear.
    const auto a = crop_to_content(draw_base_glyph(first, kBlack, 5, 200, 200, 1.0).picture);
    const auto b = crop_to_content(draw_base_glyph(second, kBlack, 5, 200, 200, 1.0).picture);
    QVERIFY(a && b);
    // The silver line counts towards the strip's height too, so the strip starts at row 40 or
    // above and ends at row 159 or below. Pad rows turn into strip rows by subtracting top.
    const int top = std::min({a->rect.top(), b->rect.top(), 40});
    const int bottom = std::max({a->rect.bottom(), b->rect.bottom(), 159});
    QCOMPARE(strip.picture.size(), QSize(a->rect.width() + 30 + b->rect.width(), bottom - top + 1));
    QCOMPARE(strip.picture.copy(QRect(QPoint(0, a->rect.top() - top), a->rect.size())), a->picture);
    QCOMPARE(strip.picture.copy(
                 QRect(QPoint(a->rect.width() + 30, b->rect.top() - top), b->rect.size())),
             b->picture);
    // The silver line 15 pixels after the first part.
    const int line_x = a->rect.width() + 15;
    QCOMPARE(colour_at(strip.picture, line_x, 40 - top), 0xC0C0C0u);
    QCOMPARE(colour_at(strip.picture, line_x, 159 - top), 0xC0C0C0u);
    QCOMPARE(colour_at(strip.picture, line_x + 1, 100 - top), kWhite);
    // Rows 40 to 159 make 120 pixels. The exact count shows that the line is one pixel wide and
    // unbroken.
    QCOMPARE(count_colour(strip.picture, 0xC0C0C0), 120);
  }

  void two_colour_parts_add_a_white_band() {
    TLineList strokes;
    strokes.strokes = {line(20, 40, 80, 40, kRed), line(120, 100, 120, 160, kGreen)};
    SheetInput input = input_with(strokes);
    input.purpose = SheetPurpose::kSave;
    const StrokeSheet sheet = draw_stroke_sheet(input);
    QVERIFY(sheet.ok());
    QCOMPARE(sheet.colour_parts, 2);
    const int ch = sheet.cell_size.height();
    const ComponentStrip strip = draw_component_strip(strokes, kBlack, 5, 200, 200, 1.0);
    // The band takes the strip's height after shrinking plus 15 rows, so a strip 125 pixels high
    // would need 50 + 15 = 65.
    const int band = qRound(0.4 * strip.picture.height()) + 15;
    QCOMPARE(sheet.sheet.size(), QSize(3 * 80, ch + band + 30));
    // The sheet only keeps room for the strip: the band itself stays white.
    QVERIFY(ink_box(sheet.sheet, ch, ch + band).isEmpty());
  }

  // --- Footer ---

  void footer_grows_the_sheet_and_signs_it_at_the_bottom_right() {
    QImage sheet(300, 100, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    // The black pixel gives the old area some content, so the comparison below would notice if
    // growing the sheet moved or cleared it.
    sheet.setPixel(5, 5, qRgb(0, 0, 0));
    // QImage shares its data until one copy is written to, so this keeps the old picture while the
    // footer changes sheet in place.
    const QImage before = sheet;
    draw_sheet_footer(sheet, sheet_footer_text(), 30);
    QCOMPARE(sheet.size(), QSize(300, 130));
    QCOMPARE(sheet.copy(0, 0, 300, 100), before);
    const QRect ink = ink_box(sheet, 100, 130);
    QVERIFY(!ink.isEmpty());
    QVERIFY(ink.right() < 300 - 4);
    QVERIFY(ink.left() > 150);
    // The sign sits 16 pixels from the right edge.
    QVERIFY(!ink_box(sheet.copy(284, 100, 16, 30), 0, 30).isEmpty());
  }

  // --- Saving ---

  void save_sheet_as_jpeg_adds_the_extension_when_missing() {
    const StrokeSheet sheet = draw_stroke_sheet(input_with(ladder(2)));
    QVERIFY(sheet.ok());
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    // The answers are used up in order, one for each save: a name without an extension, a name
    // with one, and one that counts as cancelled.
    dialogs.file_names = {dir.filePath("sheet"), dir.filePath("a.jpg"), QString()};
    QCOMPARE(save_sheet_as_jpeg(sheet.sheet, dialogs, dir.path()).status, JpegSaveResult::kSaved);
    QCOMPARE(save_sheet_as_jpeg(sheet.sheet, dialogs, dir.path()).status, JpegSaveResult::kSaved);
    QCOMPARE(save_sheet_as_jpeg(sheet.sheet, dialogs, dir.path()).status,
             JpegSaveResult::kCancelled);
    // entryList sorts by name, so a.jpg comes first although it was saved second. The list also
    // shows that the cancelled save left no file. The extra parentheses keep the macro from
    // splitting the list at its comma.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.jpg", "sheet.jpg"}));
    QImage read;
    // Naming the format makes the load fail unless the content really is JPEG. Only the size is
    // compared afterwards, as the compression changes pixel values.
    QVERIFY(read.load(dir.filePath("sheet.jpg"), "JPEG"));
    QCOMPARE(read.size(), sheet.sheet.size());
  }

  // --- A real character ---

  void real_character_sheet() {
    const QString program = VEMO_PROGRAM_DIR;
    if (!QFile::exists(program + "/strokes.cdf"))
      VEMO_SKIP_UNLESS_CI("the stroke database is not built");
    QTemporaryDir dir;
    // Locals are destroyed in reverse order, so the player goes before the host it was given, and
    // the temporary folder goes last.
    SimplePlayerHost host;
    host.work_folder = host.tmp_folder = dir.path();
    auto player = std::make_unique<TAnimationPlayer>(nullptr, host);
    player->box_width = player->box_height = 200;
    player->init_player(program);
    player->work_folder = dir.path();
    // 警, Big5: 19 strokes in the data.
    player->load_from_database(QByteArray("\xC4\xB5"), program + "/strokes.cdf", "strokes-idx.dat",
                               1, program);
    QVERIFY2(host.errors.isEmpty(), qPrintable(host.errors.join('\n')));
    player->rebuild_strokes();

    player->flash_enabled = true;
    // playback_strokes must leave flash_enabled as it found it. It is tried with true here and
    // with false further down, since code that simply set a fixed value would pass one of the two.
    SheetInput input = input_with(player->playback_strokes());
    QVERIFY(player->flash_enabled);  // left as it was
    QCOMPARE(input.strokes.stroke_count(), 19);
    input.zoom = player->zoom;
    // The strokes' outline ids index this list, so strokes, zoom and outlines have to come from
    // the same player state.
    input.outlines = player->outlines;
    input.purpose = SheetPurpose::kSave;
    const StrokeSheet sheet = draw_stroke_sheet(input);
    QVERIFY2(sheet.ok(), qPrintable(sheet.error));
    const int ch = sheet.cell_size.height();
    QCOMPARE(int(sheet.cells.size()), 19);
    // Nineteen cells at the default of 8 a row fill three rows, two of which add a cell height
    // plus 15; the last 30 rows are the footer.
    QCOMPARE(sheet.sheet.size(), QSize(8 * 80, ch + 2 * (ch + 15) + 30));
    // Strokes so far: the ink grows from the first cell to the last.
    const auto ink = [](const QImage& cell) {
      int dark = 0;
      // Only the upper 80 by 80 pixels are scanned, which is the shrunken pad, so the number below
      // does not count. The limit of 100 also passes over light grey.
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) dark += qGray(cell.pixel(x, y)) < 100;
      return dark;
    };
    QVERIFY(ink(sheet.cells.back()) > 3 * ink(sheet.cells.front()));

    player->flash_enabled = false;
    player->playback_strokes();
    QVERIFY(!player->flash_enabled);

    // The light glyph is the strokes' outlines filled: every pixel at least half inside one
    // is inked, every pixel outside them all is white, and the edges take tones between.
    QCOMPARE(int(player->outlines.size()), 19);
    const QImage glyph =
        draw_base_glyph(input.strokes, kGrey, 5, 200, 200, input.zoom, input.outlines).picture;
    QImage filled = white_picture(QSize(200, 200));
    for (const QPainterPath& outline : input.outlines)
      platform::fill_outline(filled, outline, kBlack);
    int inside = 0, edge = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        // Black filled on white works as a measure: 0 means the pixel lies outside the outlines
        // and 255 that it is wholly covered.
        const int covered = 255 - qGray(filled.pixel(x, y));
        const uint32_t c = colour_at(glyph, x, y);
        if (covered == 0) QCOMPARE(c, kWhite);
        // The glyph's grey is 192, so a pixel covered by 128 / 255 comes to about 255 - 63 * 0.502
        // = 223.4, just under the limit.
        if (covered >= 128) QVERIFY(qGray(glyph.pixel(x, y)) < 224);
        if (covered == 255) QCOMPARE(c, kGrey);
        inside += covered >= 128;
        edge += covered > 0 && covered < 250;
      }
    // The checks in the loop apply only where there is cover, so an empty picture would pass them
    // all. These two counts make sure that enough inner and edge pixels were really seen.
    QVERIFY(inside > 3000);
    QVERIFY(edge > 500);
  }
};

// QTEST_MAIN supplies main and the application object that Qt's font handling needs. The moc
// output is included at the end because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(SheetTest)
#include "test_sheet.moc"
