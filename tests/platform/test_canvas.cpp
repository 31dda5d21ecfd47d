/*
 * Draws into small in-memory pictures through a Canvas and compares the result pixel by pixel. A
 * typical test wraps a QImage, changes the public pen, brush or font, calls a drawing method and
 * then looks at the image itself, since the canvas writes straight into the picture it was given.
 * Expected results are written as point lists, as text art or as a formula for the pixel. Settings
 * a test leaves alone keep the canvas's defaults, so many expectations also rest on a solid black
 * pen, a solid brush and copy mode.
 */
#include "pixel_art.h"
#include "platform/canvas.h"

#include <QtTest>
#include <algorithm>
#include <functional>

using platform::BrushStyle;
using platform::Canvas;
using platform::PenMode;
using platform::PenStyle;

using Drawing = std::function<void(Canvas&)>;
// A test table stores its cells through Qt's meta-type system, and this lets Drawing be the type
// of a column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Drawing)

namespace {

// Canvas colours keep red in the low byte and blue in the third, the reverse of QRgb. A pixel read
// directly from a QImage must pass through from_qrgb before it is compared with these.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;  // 0x00BBGGRR

// QImage::fill takes the raw pixel value, hence the conversion: kRed passed as it is would come
// out blue. A new QImage has undefined contents, so the fill cannot be left out.
QImage blank(int width, int height, uint32_t colour = kWhite) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(platform::to_qrgb(colour));
  return image;
}

// Pictures as text, a character a pixel: '.' white, '#' black, 'r' red, '?' anything else.
QRgb colour_of(QChar c) {
  // Characters other than '#' and 'r' all give white, not just '.'.
  return platform::to_qrgb(c == '#' ? kBlack : c == 'r' ? kRed : kWhite);
}

// One table for both directions, so that drawn and expected pictures use the same characters. A
// new colour needs its character here and its case in colour_of.
const PixelArt kArt{colour_of, ".#r"};

QImage from_art(const QStringList& rows) {
  return kArt.picture(rows);
}

QStringList to_art(const QImage& image) {
  return kArt.rows(image);
}

// Goes row by row from the top, so the points come out in the order that sorted() gives. The alpha
// byte plays no part in the match, because from_qrgb drops it.
QList<QPoint> pixels_of(const QImage& image, uint32_t colour) {
  QList<QPoint> points;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (platform::from_qrgb(image.pixel(x, y)) == colour) points << QPoint(x, y);
  return points;
}

// Orders by row, then by column, so the tables may list points in drawing direction: (4, 4), (3,
// 3), (2, 2) becomes (2, 2), (3, 3), (4, 4). Duplicates stay, so a point listed twice in a table
// makes the comparison fail.
QList<QPoint> sorted(QList<QPoint> points) {
  std::sort(points.begin(), points.end(),
            [](QPoint a, QPoint b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); });
  return points;
}

// A picture in which neighbouring pixels differ in all three colours.
QImage patterned(int width, int height) {
  // qRgb keeps the low byte of each value, so larger pictures need no range check: x = 59, y = 39
  // gives red 452, stored as 196.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 7 + y, x * 3 ^ y * 5, y * 11));
  return image;
}

}  // namespace

// Qt Test calls the private slots one by one. A slot whose name ends in _data is not a test
// itself: it fills the table for the slot named without that ending, which then runs once for each
// row. The class has no fields, so no picture or canvas passes from one test to the next.
class CanvasTest : public QObject {
  Q_OBJECT
 private slots:
  // 0x563412 is blue 0x56, green 0x34 and red 0x12. The round trip through the canvas and the
  // direct look at the image must agree on that order, and the alpha of 0x80 must vanish.
  void colours_are_windows_values() {
    QCOMPARE(platform::to_qcolor(0x563412), QColor(0x12, 0x34, 0x56));
    QCOMPARE(platform::from_qrgb(qRgba(0x12, 0x34, 0x56, 0x80)), 0x563412u);
    QImage image = blank(4, 3);
    Canvas canvas(image);
    canvas.set_pixel(3, 2, 0x563412);
    QCOMPARE(canvas.pixel(3, 2), 0x563412u);
    QCOMPARE(image.pixel(3, 2), qRgb(0x12, 0x34, 0x56));
    canvas.set_pixel(4, 2, kBlack);  // outside: ignored
    // Column 4 is one past the end of a picture 4 pixels wide. Reading outside yields a marker
    // value instead of failing, the counterpart of the ignored write above.
    QCOMPARE(canvas.pixel(4, 2), platform::kInvalidColour);
    QCOMPARE(canvas.pixel(-1, 0), platform::kInvalidColour);
  }

  // The constructor replaces the caller's own image by its RGB32 form, so code that holds the
  // image sees the new format from then on. Opaque blue must survive this as 0xFF0000.
  void other_formats_become_rgb32() {
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 255, 255));
    Canvas canvas(image);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(canvas.pixel(1, 1), 0xFF0000u);
  }

  // A thin line includes its first point and excludes its last, whichever way it runs. Lines
  // joined end to end therefore draw the shared point once, which matters in not-xor mode, where a
  // second pass would undo the first.
  void thin_line_leaves_out_its_end_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QList<QPoint>>("drawn");
    const QList<QPoint> row0{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    QTest::newRow("horizontal") << 1 << QPoint(0, 0) << QPoint(5, 0) << row0;
    QTest::newRow("width 0 draws as 1") << 0 << QPoint(0, 0) << QPoint(5, 0) << row0;
    // The same two points as in the first row, but the pixel left out is now (0, 0) instead of (5,
    // 0).
    QTest::newRow("right to left") << 1 << QPoint(5, 0) << QPoint(0, 0)
                                   << QList<QPoint>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    QTest::newRow("vertical") << 1 << QPoint(2, 1) << QPoint(2, 4)
                              << QList<QPoint>{{2, 1}, {2, 2}, {2, 3}};
    QTest::newRow("diagonal") << 1 << QPoint(1, 1) << QPoint(4, 4)
                              << QList<QPoint>{{1, 1}, {2, 2}, {3, 3}};
    QTest::newRow("up and left") << 1 << QPoint(4, 4) << QPoint(1, 1)
                                 << QList<QPoint>{{4, 4}, {3, 3}, {2, 2}};
    // The row is x / 3 rounded to the nearest: x = 1 gives 0.33 and stays on row 0, x = 2 gives
    // 0.67 and moves to row 1, x = 5 gives 1.67 and lands on row 2.
    QTest::newRow("shallow") << 1 << QPoint(0, 0) << QPoint(6, 2)
                             << QList<QPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}};
    QTest::newRow("steep") << 1 << QPoint(0, 0) << QPoint(2, 6)
                           << QList<QPoint>{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}};
    // Start and end are the same point, and the end is left out. A wide pen behaves differently
    // here: it leaves a dot, see wide_pen_dot_is_round.
    QTest::newRow("zero length draws nothing")
        << 1 << QPoint(3, 3) << QPoint(3, 3) << QList<QPoint>{};
    // The part left of column 0 is dropped, and column 3 is still left out as the true end of the
    // line.
    QTest::newRow("cut by the picture's edge")
        << 1 << QPoint(-5, 2) << QPoint(3, 2) << QList<QPoint>{{0, 2}, {1, 2}, {2, 2}};
  }
  void thin_line_leaves_out_its_end() {
    QFETCH(int, width);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QList<QPoint>, drawn);
    QImage image = blank(8, 8);
    Canvas canvas(image);
    canvas.pen.width = width;
    canvas.move_to(from.x(), from.y());
    canvas.line_to(to.x(), to.y());
    QCOMPARE(sorted(pixels_of(image, kBlack)), sorted(drawn));
    // The position moves to the end even though that pixel was not drawn, so a following line_to
    // starts there and draws it.
    QCOMPARE(canvas.pen_pos(), to);
  }

  // The first 30 pixels of a horizontal line; the brush fills the gaps unless it is clear.
  void pen_styles_data() {
    QTest::addColumn<PenStyle>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<BrushStyle>("brush");
    QTest::addColumn<QString>("row");
    // A dash is 18 pixels on and 6 off, a period of 24, so 30 pixels show one whole period and the
    // first 6 of the next dash.
    const QString dashes = QString(18, '#') + QString(6, '.') + QString(6, '#');
    QTest::newRow("solid") << PenStyle::kSolid << 1 << BrushStyle::kClear << QString(30, '#');
    QTest::newRow("dash") << PenStyle::kDash << 1 << BrushStyle::kClear << dashes;
    QTest::newRow("dot") << PenStyle::kDot << 1 << BrushStyle::kClear
                         << QString("###...").repeated(5);
    // The solid brush is there to show that it fills the gaps of a dashed line only: a clear pen
    // draws nothing at all.
    QTest::newRow("clear") << PenStyle::kClear << 1 << BrushStyle::kSolid << QString(30, '.');
    QTest::newRow("dash gaps take a solid brush")
        << PenStyle::kDash << 1 << BrushStyle::kSolid
        << QString(18, '#') + QString(6, 'r') + QString(6, '#');
    // The brush is solid red, so a gap would show up as 'r' in the row.
    QTest::newRow("wide pens draw dashes solid")
        << PenStyle::kDash << 3 << BrushStyle::kSolid << QString(30, '#');
  }
  void pen_styles() {
    QFETCH(PenStyle, style);
    QFETCH(int, width);
    QFETCH(BrushStyle, brush);
    QFETCH(QString, row);
    QImage image = blank(40, 5);
    Canvas canvas(image);
    canvas.pen.style = style;
    canvas.pen.width = width;
    canvas.brush = {kRed, brush};
    canvas.move_to(0, 2);
    canvas.line_to(40, 2);
    QCOMPARE(to_art(image)[2].left(30), row);
    // A thin line must leave the rows above and below white. The pen of width 3 covers rows 1 to
    // 3, so the check does not apply to it.
    if (width == 1) {
      QCOMPARE(to_art(image)[1], QString(40, '.'));
      QCOMPARE(to_art(image)[3], QString(40, '.'));
    }
  }

  // A line from (20, 20) to (40, 20) covers the rows first_row..last_row in its middle and
  // reaches from first_x to last_x on row 20. A square end would also cover the corners
  // (first_x, first_row) and (last_x, last_row); round ends leave them white.
  void wide_pen_has_round_ends_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("first_row");
    QTest::addColumn<int>("last_row");
    QTest::addColumn<int>("first_x");
    QTest::addColumn<int>("last_x");
    // Width 9 reaches 4 pixels to each side: rows 20 - 4 = 16 to 20 + 4 = 24, and columns 16 to 40
    // + 4 = 44. Unlike a thin line, a wide one covers its end point too.
    QTest::newRow("odd width is centred") << 9 << 16 << 24 << 16 << 44;
    // Width 10 cannot be centred on a pixel. It reaches 5 pixels up and left but 4 down and right,
    // hence 15 to 24 and 15 to 44.
    QTest::newRow("even width has one more row above") << 10 << 15 << 24 << 15 << 44;
  }
  void wide_pen_has_round_ends() {
    QFETCH(int, width);
    QFETCH(int, first_row);
    QFETCH(int, last_row);
    QFETCH(int, first_x);
    QFETCH(int, last_x);
    QImage image = blank(60, 40);
    Canvas canvas(image);
    canvas.pen.width = width;
    canvas.move_to(20, 20);
    canvas.line_to(40, 20);
    for (int y = 0; y < 40; ++y)
      QCOMPARE(canvas.pixel(30, y) == kBlack, y >= first_row && y <= last_row);
    for (int x = 0; x < 60; ++x)
      QCOMPARE(canvas.pixel(x, 20) == kBlack, x >= first_x && x <= last_x);
    QCOMPARE(canvas.pixel(first_x, first_row), kWhite);
    QCOMPARE(canvas.pixel(last_x, last_row), kWhite);
    QCOMPARE(canvas.pixel(first_x, last_row), kWhite);
    QCOMPARE(canvas.pixel(last_x, first_row), kWhite);
  }

  void wide_pen_dot_is_round_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("art");
    // Around (4, 4), width 4 covers 2 to 5 in both directions and width 5 covers 2 to 6, by the
    // same rule as for wide lines.
    QTest::newRow("4") << 4 << QStringList{"........", "........", "...##...", "..####..",
                                           "..####..", "...##...", "........", "........"};
    QTest::newRow("5") << 5 << QStringList{"........", "........", "...###..", "..#####.",
                                           "..#####.", "..#####.", "...###..", "........"};
  }
  void wide_pen_dot_is_round() {
    QFETCH(int, width);
    QFETCH(QStringList, art);
    QImage image = blank(8, 8);
    Canvas canvas(image);
    canvas.pen.width = width;
    canvas.move_to(4, 4);
    canvas.line_to(4, 4);
    QCOMPARE(to_art(image), art);
  }

  void not_xor_pixel_values_data() {
    QTest::addColumn<uint32_t>("background");
    QTest::addColumn<uint32_t>("pen");
    QTest::addColumn<uint32_t>("result");
    QTest::newRow("black pen on white") << kWhite << kBlack << kBlack;
    QTest::newRow("black pen on black") << kBlack << kBlack << kWhite;
    QTest::newRow("white pen keeps colours") << 0x123456u << kWhite << 0x123456u;
    // 0x0F3C5A ^ 0x00FF00 is 0x0FC35A, and its complement is 0xF03CA5. The mask removes the top
    // byte, which ~ sets to 0xFF and which is not part of a canvas colour.
    QTest::newRow("mixed") << 0x0F3C5Au << 0x00FF00u << (~(0x0F3C5Au ^ 0x00FF00u) & 0xFFFFFF);
  }
  void not_xor_pixel_values() {
    QFETCH(uint32_t, background);
    QFETCH(uint32_t, pen);
    QFETCH(uint32_t, result);
    QImage image = blank(3, 3, background);
    Canvas canvas(image);
    canvas.pen.mode = PenMode::kNotXor;
    canvas.pen.colour = pen;
    canvas.move_to(1, 1);
    // One step to the right draws exactly one pixel, (1, 1). The end (2, 1) must keep the
    // background, which is checked last.
    canvas.line_to(2, 1);
    QCOMPARE(canvas.pixel(1, 1), result);
    // RGB32 pixels carry 0xFF in their top byte. Inverting all 32 bits could clear it, and
    // canvas.pixel would not show that.
    QCOMPARE(qAlpha(image.pixel(1, 1)), 255);
    QCOMPARE(canvas.pixel(2, 1), background);
  }

  // Drawn in not-xor mode, a drawing changes each of its pixels once: in black on white
  // it matches the same drawing in copy mode, and drawn twice it leaves the picture as
  // it was.
  void not_xor_changes_each_pixel_once_data() {
    QTest::addColumn<Drawing>("drawing");
    // The inner lambda captures by value because the table keeps the Drawing long after this call
    // has returned; references to the parameters would dangle.
    auto line = [](int width, QPoint a, QPoint b) {
      return Drawing([=](Canvas& c) {
        c.pen.width = width;
        c.move_to(a.x(), a.y());
        c.line_to(b.x(), b.y());
      });
    };
    QTest::newRow("thin line") << line(1, {3, 5}, {50, 30});
    QTest::newRow("wide line") << line(10, {10, 40}, {45, 8});
    QTest::newRow("wide line with odd width") << line(7, {5, 5}, {55, 12});
    QTest::newRow("dashed line with brush in the gaps") << Drawing([](Canvas& c) {
      c.pen.style = PenStyle::kDash;
      // Replaces the black brush that the test sets beforehand. The comparison with copy mode
      // still holds, since on white not-xor gives the drawing colour itself: ~(0xFFFFFF ^ c) is c.
      c.brush.colour = 0x4080C0;
      c.move_to(0, 20);
      c.line_to(60, 33);
    });
    QTest::newRow("wide rectangle outline") << Drawing([](Canvas& c) {
      c.pen.width = 9;
      // Without a fill, the inside must stay untouched and only the outline is tested, with its
      // four wide sides overlapping at the corners.
      c.brush.style = BrushStyle::kClear;
      c.rectangle(8, 8, 30, 26);
    });
    QTest::newRow("filled rectangle") << Drawing([](Canvas& c) { c.rectangle(8, 8, 30, 26); });
    QTest::newRow("crossing wide polygon") << Drawing([](Canvas& c) {
      c.pen.width = 6;
      // Two of the edges cross in the middle and neighbouring edges overlap at the corners.
      // Painted one after another in not-xor mode, they would turn the shared pixels back.
      c.polygon(QPolygon{{5, 5}, {50, 35}, {50, 5}, {5, 35}});
    });
    QTest::newRow("wide ellipse") << Drawing([](Canvas& c) {
      c.pen.width = 12;
      c.ellipse(10, 6, 50, 36);
    });
    QTest::newRow("dotted ellipse") << Drawing([](Canvas& c) {
      c.pen.style = PenStyle::kDot;
      c.ellipse(10, 6, 50, 36);
    });
  }
  void not_xor_changes_each_pixel_once() {
    QFETCH(Drawing, drawing);
    // Mode and brush are set before the drawing runs, so a drawing can override them for its own
    // case. Black matters for filled shapes: in not-xor mode a white brush would leave the pixels
    // as they are.
    auto draw = [&](QImage& image, PenMode mode) {
      Canvas canvas(image);
      canvas.pen.mode = mode;
      canvas.brush.colour = kBlack;
      drawing(canvas);
    };
    QImage copied = blank(60, 40);
    draw(copied, PenMode::kCopy);
    QImage inverted = blank(60, 40);
    draw(inverted, PenMode::kNotXor);
    // A pixel changed twice would be white again here but black in the copy.
    QCOMPARE(inverted, copied);

    const QImage original = patterned(60, 40);
    QImage image = original;
    draw(image, PenMode::kNotXor);
    // Without this, a drawing that did nothing would pass the comparison below.
    QVERIFY(image != original);
    draw(image, PenMode::kNotXor);
    // Not-xor is its own inverse: ~(~(b ^ p) ^ p) is b. This holds however often one drawing
    // touches a pixel, so it is the comparison with the copy that rules out double changes.
    QVERIFY(image == original);
  }

  void rectangle_leaves_out_right_and_bottom_data() {
    QTest::addColumn<QList<int>>("corners");  // left, top, right, bottom
    QTest::addColumn<int>("width");
    QTest::addColumn<PenStyle>("pen");
    QTest::addColumn<BrushStyle>("brush");
    QTest::addColumn<QStringList>("art");
    // The corners 2, 3, 8, 7 cover columns 2 to 7 and rows 3 to 6: right and bottom lie just
    // outside.
    const QStringList outlined{"..........", "..........", "..........", "..######..",
                               "..#rrrr#..", "..#rrrr#..", "..######..", ".........."};
    QTest::newRow("pen and brush")
        << QList<int>{2, 3, 8, 7} << 1 << PenStyle::kSolid << BrushStyle::kSolid << outlined;
    QTest::newRow("corners swapped")
        << QList<int>{8, 7, 2, 3} << 1 << PenStyle::kSolid << BrushStyle::kSolid << outlined;
    QTest::newRow("clear brush") << QList<int>{2, 3, 8, 7} << 1 << PenStyle::kSolid
                                 << BrushStyle::kClear
                                 << QStringList{"..........", "..........", "..........",
                                                "..######..", "..#....#..", "..#....#..",
                                                "..######..", ".........."};
    // With no outline the fill also gives up the last column and row: columns 2 to 6 and rows 3 to
    // 5.
    QTest::newRow("clear pen fills one pixel less")
        << QList<int>{2, 3, 8, 7} << 1 << PenStyle::kClear << BrushStyle::kSolid
        << QStringList{"..........", "..........", "..........", "..rrrrr...",
                       "..rrrrr...", "..rrrrr...", "..........", ".........."};
    // The outline runs along columns 2 and 8 and rows 2 and 6, and width 3 adds a pixel on both
    // sides. Columns 1 to 9 and rows 1 to 7 are covered, leaving columns 4 to 6 of row 4 to the
    // brush.
    QTest::newRow("wide pen is centred on the edge")
        << QList<int>{2, 2, 9, 7} << 3 << PenStyle::kSolid << BrushStyle::kSolid
        << QStringList{"..........", ".#########", ".#########", ".#########",
                       ".###rrr###", ".#########", ".#########", ".#########"};
    // Left equals right, so there is no column to draw, and the outline disappears along with the
    // fill.
    QTest::newRow("empty") << QList<int>{2, 3, 2, 7} << 1 << PenStyle::kSolid << BrushStyle::kSolid
                           << QStringList(8, QString(10, '.'));
  }
  void rectangle_leaves_out_right_and_bottom() {
    QFETCH(QList<int>, corners);
    QFETCH(int, width);
    QFETCH(PenStyle, pen);
    QFETCH(BrushStyle, brush);
    QFETCH(QStringList, art);
    QImage image = blank(10, 8);
    Canvas canvas(image);
    canvas.pen.width = width;
    canvas.pen.style = pen;
    canvas.brush = {kRed, brush};
    // A position away from the corners, to show that rectangle, unlike line_to, does not move it.
    canvas.move_to(1, 1);
    canvas.rectangle(corners[0], corners[1], corners[2], corners[3]);
    QCOMPARE(to_art(image), art);
    QCOMPARE(canvas.pen_pos(), QPoint(1, 1));
  }

  void ellipse_is_inscribed_data() {
    QTest::addColumn<PenStyle>("pen");
    QTest::addColumn<QStringList>("art");
    // The box 0, 0, 7, 7 holds 7 by 7 pixels, the right and bottom sides being left out as for
    // rectangles. With a clear pen the fill shrinks to 6 by 6.
    QTest::newRow("pen and brush")
        << PenStyle::kSolid << QStringList{"..###...", ".#rrr#..", "#rrrrr#.", "#rrrrr#.",
                                           "#rrrrr#.", ".#rrr#..", "..###...", "........"};
    QTest::newRow("clear pen fills one pixel less")
        << PenStyle::kClear << QStringList{".rrrr...", "rrrrrr..", "rrrrrr..", "rrrrrr..",
                                           "rrrrrr..", ".rrrr...", "........", "........"};
  }
  void ellipse_is_inscribed() {
    QFETCH(PenStyle, pen);
    QFETCH(QStringList, art);
    QImage image = blank(8, 8);
    Canvas canvas(image);
    canvas.pen.style = pen;
    canvas.brush.colour = kRed;
    canvas.ellipse(0, 0, 7, 7);
    QCOMPARE(to_art(image), art);
  }

  void ellipse_touches_its_box_and_is_symmetric() {
    QImage image = blank(40, 30);
    Canvas canvas(image);
    canvas.brush.colour = kRed;
    canvas.ellipse(5, 5, 35, 25);  // pixels 5..34 by 5..24, centre (19.5, 14.5)
    // The box has even sides, so no pixel lies at its centre. The four touching points are taken
    // on either side of the middle: rows 14 and 15, columns 19 and 20.
    QCOMPARE(canvas.pixel(5, 14), kBlack);
    QCOMPARE(canvas.pixel(34, 15), kBlack);
    QCOMPARE(canvas.pixel(19, 5), kBlack);
    QCOMPARE(canvas.pixel(20, 24), kBlack);
    QCOMPARE(canvas.pixel(20, 15), kRed);
    QCOMPARE(canvas.pixel(5, 5), kWhite);
    const QStringList art = to_art(image);
    for (int y = 0; y < 30; ++y) {
      QString mirrored = art[y];
      // Reverses columns 5 to 34, the end iterator being one past the last. The copy in mirrored
      // is needed because std::reverse works in place.
      std::reverse(mirrored.begin() + 5, mirrored.begin() + 35);
      QCOMPARE(mirrored, art[y]);
      if (y < 5 || y >= 25) QCOMPARE(art[y], QString(40, '.'));
      // Rows 5 to 24 mirror about 14.5, so row y pairs with 29 - y: 5 with 24, 14 with 15.
      if (y >= 5 && y < 25) QCOMPARE(art[y], art[29 - y]);
    }
  }

  // The triangle (1, 1), (9, 1), (1, 9): the pen covers its edges, the brush the rest.
  void triangle_data() {
    QTest::addColumn<PenStyle>("pen");
    QTest::newRow("pen and brush") << PenStyle::kSolid;
    QTest::newRow("brush alone") << PenStyle::kClear;
  }
  void triangle() {
    QFETCH(PenStyle, pen);
    QImage image = blank(12, 12);
    Canvas canvas(image);
    canvas.pen.style = pen;
    canvas.brush.colour = kRed;
    canvas.polygon(QPolygon{{1, 1}, {9, 1}, {1, 9}});
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        // The slanted side runs from (9, 1) to (1, 9), where x + y is 10 all along.
        const bool edge = x >= 1 && y >= 1 && x + y <= 10 && (x == 1 || y == 1 || x + y == 10);
        const bool inside = x > 1 && y > 1 && x + y < 10;
        uint32_t expected = inside ? kRed : kWhite;
        // Without a pen the brush takes over the top and left edges but not the slanted one: (5,
        // 1) is red, (5, 5) stays white.
        if (edge) expected = pen == PenStyle::kSolid ? kBlack : x + y < 10 ? kRed : kWhite;
        QVERIFY2(canvas.pixel(x, y) == expected, qPrintable(QString("at %1, %2").arg(x).arg(y)));
      }
  }

  void huge_coordinates_are_cut_to_the_picture() {
    // The value fits an int, but the distance from -kFar to kFar is 4 000 000 000 and does not, so
    // widths and lengths of these shapes cannot be computed in int.
    constexpr int kFar = 2'000'000'000;
    QImage image = blank(6, 4);
    Canvas canvas(image);
    canvas.brush.colour = kRed;
    // The picture lies deep inside this ellipse, so it shows only the fill. The two lines then
    // leave row 1 and columns 2 to 4 black.
    canvas.ellipse(-kFar, -kFar, kFar, kFar);
    canvas.move_to(-kFar, 1);
    canvas.line_to(kFar, 1);
    canvas.pen.width = 3;
    canvas.move_to(3, kFar);
    canvas.line_to(3, -kFar);
    QCOMPARE(to_art(image), (QStringList{"rr###r", "######", "rr###r", "rr###r"}));
  }

  void fill_rect_uses_the_brush_alone() {
    QImage image = blank(6, 5);
    Canvas canvas(image);
    canvas.pen.mode = PenMode::kNotXor;
    canvas.brush.colour = kRed;
    // Covers the full QRect, columns 1 to 3 and rows 2 and 3, with no side left out. The not-xor
    // mode set above must have no effect: the result is plain red, without an outline.
    canvas.fill_rect(QRect(1, 2, 3, 2));
    // Spans columns 4 to 12 and rows -3 to 1, of which columns 4 and 5 of rows 0 and 1 are in the
    // picture.
    canvas.fill_rect(QRect(4, -3, 9, 5));  // cut by the edges
    QCOMPARE(to_art(image), (QStringList{"....rr", "....rr", ".rrr..", ".rrr..", "......"}));
    canvas.brush = {kBlack, BrushStyle::kClear};
    canvas.fill_rect(QRect(0, 0, 6, 5));
    QCOMPARE(pixels_of(image, kBlack), QList<QPoint>{});
  }

  void flood_fill_data() {
    // The surface is the colour to be replaced: the fill spreads from the seed over connected
    // pixels of that colour, and the result tells whether anything was filled.
    QTest::addColumn<QPoint>("seed");
    QTest::addColumn<uint32_t>("surface");
    QTest::addColumn<uint32_t>("brush");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QStringList>("art");
    // A closed square and a diamond whose corners only touch: a fill through left, right,
    // upper and lower neighbours stays inside both.
    const QStringList picture{"..........", ".#####....", ".#...#....", ".#...#....", ".#####....",
                              "......#...", ".....#.#..", "....#...#.", ".....#.#..", "......#..."};
    QTest::newRow("inside the square")
        << QPoint(3, 2) << kWhite << kRed << true
        << QStringList{"..........", ".#####....", ".#rrr#....", ".#rrr#....", ".#####....",
                       "......#...", ".....#.#..", "....#...#.", ".....#.#..", "......#..."};
    QTest::newRow("no leak through the diamond's corners")
        << QPoint(6, 7) << kWhite << kRed << true
        << QStringList{"..........", ".#####....", ".#...#....", ".#...#....", ".#####....",
                       "......#...", ".....#r#..", "....#rrr#.", ".....#r#..", "......#..."};
    QTest::newRow("around both shapes")
        << QPoint(9, 0) << kWhite << kRed << true
        << QStringList{"rrrrrrrrrr", "r#####rrrr", "r#...#rrrr", "r#...#rrrr", "r#####rrrr",
                       "rrrrrr#rrr", "rrrrr#.#rr", "rrrr#...#r", "rrrrr#.#rr", "rrrrrr#rrr"};
    // The surface can be any colour, here the black of the outline. The diamond keeps its black
    // because its top (6, 5) meets the square's corner (5, 4) only diagonally.
    QTest::newRow("the square's own border")
        << QPoint(1, 1) << kBlack << kRed << true
        << QStringList{"..........", ".rrrrr....", ".r...r....", ".r...r....", ".rrrrr....",
                       "......#...", ".....#.#..", "....#...#.", ".....#.#..", "......#..."};
    QTest::newRow("seed of another colour") << QPoint(1, 1) << kWhite << kRed << false << picture;
    QTest::newRow("seed left of the picture")
        << QPoint(-1, 0) << kWhite << kRed << false << picture;
    QTest::newRow("seed below the picture") << QPoint(0, 10) << kWhite << kRed << false << picture;
    // Nothing would change, and a fill that recognises finished pixels by their new colour might
    // never end, so the call must refuse and return false.
    QTest::newRow("brush of the surface colour")
        << QPoint(3, 2) << kWhite << kWhite << false << picture;
  }
  void flood_fill() {
    QFETCH(QPoint, seed);
    QFETCH(uint32_t, surface);
    QFETCH(uint32_t, brush);
    QFETCH(bool, filled);
    QFETCH(QStringList, art);
    // The same picture as in flood_fill_data, whose rows without a fill expect it back unchanged.
    // Both copies must be edited together.
    QImage image = from_art({"..........", ".#####....", ".#...#....", ".#...#....", ".#####....",
                             "......#...", ".....#.#..", "....#...#.", ".....#.#..", "......#..."});
    Canvas canvas(image);
    canvas.brush.colour = brush;
    QCOMPARE(canvas.flood_fill_surface(seed.x(), seed.y(), surface), filled);
    QCOMPARE(to_art(image), art);
  }

  void flood_fill_with_clear_brush_does_nothing() {
    QImage image = blank(4, 4);
    Canvas canvas(image);
    canvas.brush = {kRed, BrushStyle::kClear};
    QVERIFY(!canvas.flood_fill_surface(1, 1, kWhite));
    QCOMPARE(pixels_of(image, kRed), QList<QPoint>{});
  }

  // One corridor a pixel wide winding through the whole picture: a fill that went from
  // pixel to pixel by recursion would need a call for each of its 200 000 pixels.
  void flood_fill_follows_a_long_corridor_data() {
    QTest::addColumn<bool>("vertical");
    QTest::newRow("rows") << false;
    QTest::newRow("columns") << true;
  }
  void flood_fill_follows_a_long_corridor() {
    QFETCH(bool, vertical);
    constexpr int kSize = 650;
    QImage image = blank(kSize, kSize);
    Canvas canvas(image);
    // Walls on every odd line with a gap at alternate ends.
    for (int wall = 1; wall < kSize; wall += 2) {
      // wall / 2 numbers the walls 0, 1, 2 and so on. Wall 1 opens at 649, wall 3 at 0, wall 5 at
      // 649 again, which forces the fill through the full length of each corridor.
      const int gap = (wall / 2) % 2 == 0 ? kSize - 1 : 0;
      for (int i = 0; i < kSize; ++i)
        if (i != gap)
          vertical ? canvas.set_pixel(wall, i, kBlack) : canvas.set_pixel(i, wall, kBlack);
    }
    canvas.brush.colour = kRed;
    QVERIFY(canvas.flood_fill_surface(0, 0, kWhite));
    QCOMPARE(pixels_of(image, kWhite).size(), 0);
    // There are 325 corridors of 650 pixels and 325 walls with one gap each: 325 * 651 = 211 575.
    QCOMPARE(pixels_of(image, kRed).size(), kSize / 2 * (kSize + 1));  // corridors and gaps
  }

  void text_out_data() {
    QTest::addColumn<BrushStyle>("brush");
    QTest::newRow("transparent") << BrushStyle::kClear;
    QTest::newRow("opaque") << BrushStyle::kSolid;
  }
  void text_out() {
    QFETCH(BrushStyle, brush);
    QImage image = blank(120, 60);
    Canvas canvas(image);
    // The font has to be set before text_width and text_height are called, as the cell is measured
    // with it.
    canvas.font = QFont("DejaVu Sans", 14);
    canvas.brush = {kRed, brush};
    // Mixes a capital, a letter that reaches below the baseline and a Chinese character, so that
    // the measured cell has to hold all three.
    const QString text = "Hg 永";
    const QRect cell(10, 12, canvas.text_width(text), canvas.text_height(text));
    QVERIFY(cell.width() > 20 && cell.height() > 14);
    canvas.text_out(cell.x(), cell.y(), text);
    // QRect::right() is the last column inside, so right() + 1 is the starting x plus the text's
    // width. The row stays the same, and a further text could continue from there.
    QCOMPARE(canvas.pen_pos(), QPoint(cell.right() + 1, cell.y()));
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const uint32_t colour = canvas.pixel(x, y);
        if (!cell.contains(x, y)) {
          QCOMPARE(colour, kWhite);
          continue;
        }
        // Without antialiasing each pixel is either the text's or the background's.
        QVERIFY2(colour == kBlack || colour == (brush == BrushStyle::kSolid ? kRed : kWhite),
                 qPrintable(QString::number(colour, 16)));
        black += colour == kBlack;
      }
    // A cell of plain background would pass the checks in the loop, so some pixels must really
    // belong to the text.
    QVERIFY(black > 20);
  }

  void font_points_count_at_96_dpi() {
    QImage image = blank(10, 10);
    Canvas canvas(image);
    QFont points("DejaVu Sans");
    // 12 points at 72 to the inch are 12 * 96 / 72 = 16 pixels, the size given to the other font.
    // Equal widths show that the screen's own resolution is not used.
    points.setPointSize(12);
    QFont pixels("DejaVu Sans");
    pixels.setPixelSize(16);
    canvas.font = points;
    const int width_in_points = canvas.text_width("Writing 123");
    canvas.font = pixels;
    QCOMPARE(width_in_points, canvas.text_width("Writing 123"));
  }

  void images_are_copied_and_stretched() {
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 255));
    picture.setPixel(1, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(0, 1, qRgba(255, 0, 0, 0));  // alpha is dropped, not blended
    picture.setPixel(1, 1, qRgba(255, 255, 255, 255));
    QImage image = blank(7, 6);
    Canvas canvas(image);
    canvas.draw_image(5, 4, picture);
    // Only the lower right pixel of the picture falls inside, at (0, 0). It is white, so the
    // expected art shows no trace of it.
    canvas.draw_image(-1, -1, picture);
    // Each source pixel becomes a block of 2 by 2 without blending; a mixed colour would appear as
    // '?' in the art.
    canvas.stretch_draw(QRect(1, 1, 4, 4), picture);
    QCOMPARE(to_art(image),
             (QStringList{".......", ".##rr..", ".##rr..", ".rr....", ".rr..#r", ".....r."}));
  }
};

// Supplies main() with the application object that Qt needs for fonts. The include after it brings
// in the meta-object code, required here because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(CanvasTest)
#include "test_canvas.moc"
