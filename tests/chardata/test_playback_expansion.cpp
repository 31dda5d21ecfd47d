/*
 * Checks how stored strokes become the dense record lists used for playback and export: curves
 * turn into line vertices, lines into one-pixel steps, flash markers into dot frames, and join
 * ends fold into the record after them. The passes are first driven one by one, most with a start
 * index and an output list that they advance and fill, and then together through
 * build_playback_list and build_export_strokes. Full records are compared as text, bare
 * coordinates as QPoint lists. The last slots feed malformed and huge input and check bounds
 * instead of exact output.
 */
#include "chardata/beziers.h"
#include "chardata/playback_expansion.h"

#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {

// The colours all differ, so a wrong colour in an output record shows which setting or point it
// was taken from.
constexpr uint32_t kHighlight = 0xFF0000;
constexpr uint32_t kBase = 0x333333;
constexpr int kCanvasWidth = 4;
constexpr uint32_t kCanvasColour = 0x0A0B0C;
constexpr uint32_t kStrokeColour = 0x0000AA;
constexpr uint32_t kMarkerFill = 0x00FF00;

// A point with an ordinary pen.
TStrokePoint pt(double x, double y, int kind = kLine) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.kind = kind;
  p.pen_width = 3;
  p.pen_colour = kStrokeColour;
  p.fill_colour = 0xBB;
  return p;
}

// A point whose pen differs from pt() in every field that expansion copies.
TStrokePoint first_pt(double x, double y, int kind) {
  TStrokePoint p = pt(x, y, kind);
  p.pen_width = 7;
  p.pen_colour = 0x123456;
  p.flash_count = 2;
  p.drawn_whole = true;
  p.fill_colour = 0x654321;
  return p;
}

TStrokePoint end(int kind = kPlain) {
  return TStrokePoint::stroke_end(kind);
}

TStrokePoint marker(double x, double y, int count) {
  TStrokePoint p = pt(x, y, kFlash);
  // Unlike kStrokeColour, so a test can tell whether the restored dot took its colour from the
  // stroke before the marker or, with no such stroke, from the marker itself.
  p.pen_colour = 0x777777;
  p.flash_count = count;
  p.drawn_whole = true;
  p.fill_colour = kMarkerFill;
  return p;
}

TStrokePoint with_kind(TStrokePoint p, int kind) {
  p.kind = kind;
  return p;
}

TStrokePoint with_pos(TStrokePoint p, double x, double y) {
  p.x = x;
  p.y = y;
  return p;
}

ExpansionSettings settings(bool two_colour, bool flash = true) {
  ExpansionSettings s;
  s.flash_enabled = flash;
  s.two_colour_mode = two_colour;
  s.highlight_colour = kHighlight;
  s.base_colour = kBase;
  s.canvas_pen_width = kCanvasWidth;
  s.canvas_pen_colour = kCanvasColour;
  return s;
}

// The frames that flash_count flashes at (x, y) produce: lit dot, gap, restored dot, and the
// canvas pen between two flashes.
TObjList flashes(int x, int y, int count, uint32_t lit, uint32_t restored) {
  // Pen width, pen colour and flash count keep the defaults of TStrokePoint here, so the expected
  // dots also state that expansion leaves these fields unset.
  TStrokePoint dot;
  dot.x = x;
  dot.y = y;
  dot.drawn_whole = true;
  dot.kind = kFlashFrame;
  TStrokePoint gap = end(kFlashFrame);
  gap.drawn_whole = true;
  // Copied from the gap, so this is a stroke end too and differs from it in the pen alone.
  TStrokePoint pen_back = gap;
  pen_back.pen_width = kCanvasWidth;
  pen_back.pen_colour = kCanvasColour;

  TObjList out;
  for (int f = 1; f <= count; ++f) {
    dot.fill_colour = lit;
    out.push_back(dot);
    out.push_back(gap);
    dot.fill_colour = restored;
    out.push_back(dot);
    // The last flash has no pen record after it, so a count of n gives 4n - 1 records: 3 for one
    // flash, 7 for two, 11 for three. A count of zero gives an empty list.
    if (f < count) out.push_back(pen_back);
  }
  return out;
}

// The left operand is taken by value, so a named list such as the shared stroke in
// expand_flash_data stays unchanged and can start several rows.
TObjList operator+(TObjList a, const TObjList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One line per record, so that a failed comparison names the record that differs.
QStringList records(const TObjList& list) {
  QStringList out;
  for (const TStrokePoint& p : list) {
    // A stroke end is printed as a word without its coordinates, so two ends match when their
    // other fields do.
    const QString where =
        p.is_stroke_end() ? QStringLiteral("end") : QStringLiteral("(%1,%2)").arg(p.x).arg(p.y);
    out << QStringLiteral("%1 kind=%2 pen=%3/%4 flash=%5 whole=%6 fill=%7")
               .arg(where)
               .arg(p.kind)
               .arg(p.pen_width)
               .arg(p.pen_colour, 0, 16)
               .arg(p.flash_count)
               .arg(p.drawn_whole)
               .arg(p.fill_colour, 0, 16);
  }
  return out;
}

QList<QPoint> positions(const TObjList& list) {
  QList<QPoint> out;
  // The cast cuts off fractions, so this view can't prove that a value was rounded; tests that
  // care check the coordinates separately. A stroke end shows up as (99999, 99999).
  for (const TStrokePoint& p : list) out << QPoint(int(p.x), int(p.y));
  return out;
}

QList<QPoint> positions(const std::vector<PixelPoint>& list) {
  QList<QPoint> out;
  for (const PixelPoint& p : list) out << QPoint(p.x, p.y);
  return out;
}

PixelPoint px(int x, int y) {
  return {x, y};
}

}  // namespace

// These types travel through test columns, which hold their values in a QVariant and need a
// registered meta-type.
Q_DECLARE_METATYPE(TObjList)
Q_DECLARE_METATYPE(PixelPoint)
Q_DECLARE_METATYPE(std::vector<PixelPoint>)
Q_DECLARE_METATYPE(ExpansionSettings)

class PlaybackExpansionTest : public QObject {
  Q_OBJECT
 private slots:
  void round_half_even_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    // Ties go to the even neighbour, so 0.5 and 2.5 both go down while 1.5 goes up. Values off the
    // tie go to the nearest integer on either side of zero.
    QTest::newRow("0.5 down to even") << 0.5 << 0;
    QTest::newRow("1.5 up to even") << 1.5 << 2;
    QTest::newRow("2.5 down to even") << 2.5 << 2;
    QTest::newRow("-0.5 to zero") << -0.5 << 0;
    QTest::newRow("-1.5 to -2") << -1.5 << -2;
    QTest::newRow("below half") << 2.4999 << 2;
    QTest::newRow("above half") << 2.5001 << 3;
    QTest::newRow("negative above half") << -2.6 << -3;
  }
  void round_half_even() {
    QFETCH(double, value);
    QFETCH(int, expected);
    // The :: reaches the free function; the slot of the same name hides it inside the class. The
    // other slots named after the function they test do the same.
    QCOMPARE(::round_half_even(value), expected);
  }

  void interpolate_points_data() {
    QTest::addColumn<PixelPoint>("a");
    QTest::addColumn<PixelPoint>("b");
    QTest::addColumn<double>("step");
    QTest::addColumn<QList<QPoint>>("expected");
    // The start is left out and the end included. The long side sets the number of steps, here 3,
    // and the short side follows in proportion: y = 1/3, 2/3, 1 rounds to 0, 1, 1.
    QTest::newRow("x is the long side")
        << px(0, 0) << px(3, 1) << 1.0 << QList<QPoint>{{1, 0}, {2, 1}, {3, 1}};
    QTest::newRow("y is the long side, backwards")
        << px(0, 0) << px(-1, -3) << 1.0 << QList<QPoint>{{0, -1}, {-1, -2}, {-1, -3}};
    // At the second of four steps y is exactly 0.5 and goes to 0, which is why the line climbs at
    // x = 3 and not at x = 2.
    QTest::newRow("halves of the short side round to even")
        << px(0, 0) << px(4, 1) << 1.0 << QList<QPoint>{{1, 0}, {2, 0}, {3, 1}, {4, 1}};
    QTest::newRow("diagonal") << px(2, 2) << px(4, 4) << 1.0 << QList<QPoint>{{3, 3}, {4, 4}};
    QTest::newRow("coarser step") << px(0, 0) << px(4, 0) << 2.0 << QList<QPoint>{{2, 0}, {4, 0}};
    // 5 / 2 = 2.5 steps rounds to 2. The points then lie at x = 2.5, which rounds to 2, and at x =
    // 5, so the end is still hit exactly.
    QTest::newRow("step count rounds half to even")
        << px(0, 0) << px(5, 0) << 2.0 << QList<QPoint>{{2, 0}, {5, 0}};
    QTest::newRow("same point") << px(7, 7) << px(7, 7) << 1.0 << QList<QPoint>{};
    // 1 / 4 of a step rounds to zero steps, and then even the end point is not returned. Callers
    // can't count on finding b in the result.
    QTest::newRow("shorter than half a step") << px(0, 0) << px(1, 0) << 4.0 << QList<QPoint>{};
    // The step is a divisor, so zero needs its own answer: an empty list.
    QTest::newRow("no step") << px(0, 0) << px(3, 0) << 0.0 << QList<QPoint>{};
  }
  void interpolate_points() {
    QFETCH(PixelPoint, a);
    QFETCH(PixelPoint, b);
    QFETCH(double, step);
    QFETCH(QList<QPoint>, expected);
    QCOMPARE(positions(::interpolate_points(a, b, step)), expected);
  }

  void densify_polyline_data() {
    QTest::addColumn<std::vector<PixelPoint>>("vertices");
    QTest::addColumn<QList<QPoint>>("expected");
    QTest::newRow("empty") << std::vector<PixelPoint>{} << QList<QPoint>{};
    QTest::newRow("one vertex") << std::vector<PixelPoint>{{4, 5}} << QList<QPoint>{{4, 5}};
    // Each segment adds its points without its start, so the first vertex is missing from the
    // result; the caller has to supply it. The last vertex is added once more at the end, which is
    // also why a single vertex comes back once and not as an empty list.
    QTest::newRow("one segment, last vertex twice")
        << std::vector<PixelPoint>{{0, 0}, {2, 0}} << QList<QPoint>{{1, 0}, {2, 0}, {2, 0}};
    QTest::newRow("corner") << std::vector<PixelPoint>{{0, 0}, {2, 0}, {2, 2}}
                            << QList<QPoint>{{1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 2}};
    // The segment between equal vertices has no length and yields no points; the second (1, 0) is
    // the closing repeat.
    QTest::newRow("repeated vertex adds nothing")
        << std::vector<PixelPoint>{{0, 0}, {0, 0}, {1, 0}} << QList<QPoint>{{1, 0}, {1, 0}};
  }
  void densify_polyline() {
    QFETCH(std::vector<PixelPoint>, vertices);
    QFETCH(QList<QPoint>, expected);
    QCOMPARE(positions(::densify_polyline(vertices)), expected);
  }

  // The run's first record has its own pen; every output record must carry it.
  void expand_line_run_data() {
    QTest::addColumn<QList<QPointF>>("vertices");
    QTest::addColumn<QList<QPoint>>("expected");
    // The first vertex comes first, then the pixel steps, and the last vertex appears three times
    // in all: once as the final step and twice as a repeat. The single vertex below follows the
    // same pattern with no steps between.
    QTest::newRow("straight") << QList<QPointF>{{0, 0}, {3, 0}}
                              << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 0}};
    // 0.4 rounds to 0, the same pixel as the vertex before it, so the run is walked as (0,0) to
    // (2,0).
    QTest::newRow("vertex rounding onto the previous one is dropped")
        << QList<QPointF>{{0, 0}, {0.4, 0}, {2, 0}}
        << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 0}};
    QTest::newRow("last vertex rounding onto the previous one")
        << QList<QPointF>{{0, 0}, {1, 0}, {1.2, 0}}
        << QList<QPoint>{{0, 0}, {1, 0}, {1, 0}, {1, 0}};
    QTest::newRow("single vertex")
        << QList<QPointF>{{5, 7}} << QList<QPoint>{{5, 7}, {5, 7}, {5, 7}};
    QTest::newRow("vertices round half to even")
        << QList<QPointF>{{0.5, 0}, {2.5, 0}}
        << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 0}};
    QTest::newRow("corner") << QList<QPointF>{{0, 0}, {2, 0}, {2, 2}}
                            << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {2, 1},
                                             {2, 2}, {2, 2}, {2, 2}};
    // Vertices are dropped when they match the one directly before them, not any earlier one;
    // otherwise a closed shape would lose its last side.
    QTest::newRow("back to the start is no repeat")
        << QList<QPointF>{{0, 0}, {2, 0}, {0, 0}}
        << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}};
  }
  void expand_line_run() {
    QFETCH(QList<QPointF>, vertices);
    QFETCH(QList<QPoint>, expected);
    TObjList list;
    for (const QPointF& v : vertices) list.push_back(pt(v.x(), v.y(), kLine));
    // The first record gets a pen of its own, so output that copied the pen of a later vertex
    // would fail the comparison below.
    list.front() = first_pt(vertices.front().x(), vertices.front().y(), kLine);
    list.push_back(end());

    std::size_t i = 0;
    TObjList out;
    ::expand_line_run(list, i, out);
    // The index now stands on the stroke end, which the run leaves for its caller to handle.
    QCOMPARE(i, std::size_t(vertices.size()));
    QCOMPARE(positions(out), expected);
    // Apart from its position, an output record equals the first vertex with its kind changed from
    // line to plain.
    for (const TStrokePoint& p : out)
      QCOMPARE(records({p}), records({with_kind(with_pos(list.front(), p.x, p.y), kPlain)}));
  }

  void runs_stop_at_the_first_other_record_data() {
    QTest::addColumn<TObjList>("list");
    QTest::addColumn<std::size_t>("start");
    QTest::addColumn<std::size_t>("next");
    QTest::newRow("line run at stroke end")
        << TObjList{pt(0, 0), pt(1, 0), end(), pt(2, 0)} << std::size_t(0) << std::size_t(2);
    // The kind alone would let this record continue the run, so the stroke end has to be
    // recognised before the kind is looked at.
    QTest::newRow("line run at a stroke end of the line kind")
        << TObjList{pt(0, 0), end(kLine), pt(2, 0)} << std::size_t(0) << std::size_t(1);
    QTest::newRow("line run at a curve point")
        << TObjList{pt(0, 0), pt(1, 0), pt(2, 0, kCurve)} << std::size_t(0) << std::size_t(2);
    // With no stroke end to stop at, the run ends at the list size, 3, and the caller must test
    // the index before it reads again.
    QTest::newRow("line run at the list's end")
        << TObjList{end(), pt(0, 0), pt(1, 0)} << std::size_t(1) << std::size_t(3);
    QTest::newRow("curve run at stroke end")
        << TObjList{pt(0, 0, kCurve), pt(5, 5, kCurve), end(), pt(9, 9, kCurve)} << std::size_t(0)
        << std::size_t(2);
    QTest::newRow("curve run at a line vertex")
        << TObjList{pt(0, 0, kCurve), pt(5, 5, kCurve), pt(9, 9)} << std::size_t(0)
        << std::size_t(2);
  }
  void runs_stop_at_the_first_other_record() {
    QFETCH(TObjList, list);
    QFETCH(std::size_t, start);
    QFETCH(std::size_t, next);
    std::size_t i = start;
    TObjList out;
    // Each pass expects the index on a record of its own kind, so the first record decides which
    // one is called.
    if (list[start].kind == kCurve)
      ::expand_curve(list, i, out);
    else
      ::expand_line_run(list, i, out);
    QCOMPARE(i, next);
    for (const TStrokePoint& p : out) QVERIFY(!p.is_stroke_end());
  }

  void bezier_samples_of_a_quadratic() {
    const TFPoints curve = bezier_points({{0, 0}, {0, 0}, {50, 100}, {100, 0}}, 0.1);
    // The step of 0.1 is shared among three control points, giving dt = 1/30. The first point, 31
    // samples from t = 0 up to about 1 and the last point make 33.
    QCOMPARE(curve.size(), std::size_t(33));
    QCOMPARE(curve[0], (FPoint{0, 0}));
    QCOMPARE(curve[1], (FPoint{0, 0}));
    QCOMPARE(curve.back(), (FPoint{100, 0}));
    // At t = 0.5 the weights are 1/4, 1/2, 1/4, so x = 25 + 25 = 50 and y = 100 / 2 = 50.
    // Searching for the point keeps the test free of its index, and the tolerance absorbs rounding
    // in t.
    QVERIFY(std::any_of(curve.begin(), curve.end(), [](FPoint p) {
      return std::abs(p.x - 50) < 1e-6 && std::abs(p.y - 50) < 1e-6;
    }));
  }

  void curve_samples_become_line_vertices() {
    const TObjList list{first_pt(0, 0, kCurve), pt(50, 100, kCurve), pt(100, 0, kCurve), end()};
    std::size_t i = 0;
    TObjList out;
    ::expand_curve(list, i, out);
    QCOMPARE(i, std::size_t(3));
    // As many records as the sampler returns for these points with a step of 0.1: samples that
    // round onto the same pixel stay in, and it is the line run that drops them.
    QCOMPARE(out.size(), std::size_t(33));
    for (const TStrokePoint& p : out) {
      // The line kind is what lets the line pass pick these records up and fill the gaps between
      // samples. The pen comes from the first control point.
      QCOMPARE(records({p}), records({with_kind(with_pos(list.front(), p.x, p.y), kLine)}));
      QCOMPARE(p.x, std::nearbyint(p.x));
      QCOMPARE(p.y, std::nearbyint(p.y));
    }
    QCOMPARE(positions({out.front(), out.back()}), (QList<QPoint>{{0, 0}, {100, 0}}));
    QVERIFY(positions(out).contains(QPoint(50, 50)));
  }

  void curve_of_one_control_point_stays_a_vertex() {
    // One control point makes no curve, so it is kept as a rounded line vertex instead of
    // vanishing: 3.6 and 4.4 both become 4.
    const TObjList list{first_pt(3.6, 4.4, kCurve), end()};
    std::size_t i = 0;
    TObjList out;
    ::expand_curve(list, i, out);
    QCOMPARE(i, std::size_t(1));
    QCOMPARE(records(out), records({with_kind(with_pos(list[0], 4, 4), kLine)}));
  }

  void single_records_data() {
    QTest::addColumn<TObjList>("list");
    QTest::addColumn<bool>("flash_enabled");
    QTest::addColumn<TObjList>("expected");
    // Only the kind changes in this pass. The fractions survive because rounding belongs to the
    // line run, which build_playback_list adds.
    QTest::newRow("a file's plain vertex becomes a line vertex, unrounded")
        << TObjList{pt(1.4, 2.6, kPlain)} << true << TObjList{pt(1.4, 2.6, kLine)};
    QTest::newRow("fill seed, move, frame, join and stray kinds pass unchanged")
        << TObjList{pt(1.4, 2, kFill), pt(2, 2, kMove), pt(3, 3, kFlashFrame),
                    pt(4, 4, kJoin),   pt(5, 5, 7),     pt(6, 6, 42)}
        << true << TObjList{pt(1.4, 2, kFill), pt(2, 2, kMove), pt(3, 3, kFlashFrame),
                            pt(4, 4, kJoin),   pt(5, 5, 7),     pt(6, 6, 42)};
    QTest::newRow("stroke ends of every kind pass unchanged")
        << TObjList{end(kPlain), end(kJoin), end(kFlash), end(kFlashFrame), end(kLine), end(kCurve)}
        << true << TObjList{end(kPlain),      end(kJoin), end(kFlash),
                            end(kFlashFrame), end(kLine), end(kCurve)};
    // The flash kind on the stroke end stays in the list even though nothing is left in that
    // stroke to draw.
    QTest::newRow("flashing off drops the marker but not its stroke end")
        << TObjList{pt(0, 0, kFill), end(), marker(0, 0, 3), end(kFlash)} << false
        << TObjList{pt(0, 0, kFill), end(), end(kFlash)};
  }
  void single_records() {
    QFETCH(TObjList, list);
    QFETCH(bool, flash_enabled);
    QFETCH(TObjList, expected);
    QCOMPARE(records(::expand_for_playback(list, settings(false, flash_enabled))),
             records(expected));
  }

  void expand_flash_data() {
    QTest::addColumn<TObjList>("list");
    QTest::addColumn<std::size_t>("start");
    QTest::addColumn<ExpansionSettings>("settings");
    QTest::addColumn<TObjList>("expected");
    QTest::addColumn<std::size_t>("next");

    // The markers placed after this stroke sit at (0, 0), yet the dots are expected at (10, 20),
    // its last point. The marker follows at index 3.
    const TObjList stroke{pt(4, 20), pt(10, 20), end()};
    QTest::newRow("two colours, three flashes")
        << stroke + TObjList{marker(0, 0, 3), end(kFlash)} << std::size_t(3) << settings(true)
        << flashes(10, 20, 3, kHighlight, kBase) << std::size_t(4);
    // With one colour the dot lights up in the marker's fill and is restored in the pen colour of
    // the anchor point, so the highlight and base colours must not appear.
    QTest::newRow("one colour: marker fill, then the stroke's pen colour")
        << stroke + TObjList{marker(0, 0, 2), end(kFlash)} << std::size_t(3) << settings(false)
        << flashes(10, 20, 2, kMarkerFill, kStrokeColour) << std::size_t(4);
    // Both markers are consumed in one call, which leaves the index at 5. No pen record stands
    // between the two groups, so the result has 3 + 7 records.
    QTest::newRow("each marker of a run flashes its own count")
        << stroke + TObjList{marker(0, 0, 1), marker(0, 0, 2), end(kFlash)} << std::size_t(3)
        << settings(true)
        << flashes(10, 20, 1, kHighlight, kBase) + flashes(10, 20, 2, kHighlight, kBase)
        << std::size_t(5);
    // The marker still has to be stepped over, or a caller looping on the index would meet it
    // again.
    QTest::newRow("no count, no frames")
        << stroke + TObjList{marker(0, 0, 0), end(kFlash)} << std::size_t(3) << settings(true)
        << TObjList{} << std::size_t(4);

    // Both coordinates are ties: 10.5 goes down to 10 and 19.5 up to 20. The separate pen colour
    // proves that the restored colour comes from this very point and not from (1, 1).
    TStrokePoint anchor = pt(10.5, 19.5, kCurve);
    anchor.pen_colour = 0x00CC00;
    QTest::newRow("anchor is the last drawn point, rounded; fill seeds are passed over")
        << TObjList{pt(1, 1),          anchor, pt(50, 50, kFill), end(),
                    pt(60, 60, kFill), end(),  marker(0, 0, 1),   end(kFlash)}
        << std::size_t(6) << settings(false) << flashes(10, 20, 1, kMarkerFill, 0x00CC00)
        << std::size_t(7);
    // With no drawn point before it the marker serves as its own anchor: (3.4, 4.6) rounds to (3,
    // 5), and the restored colour is the marker's pen colour.
    QTest::newRow("marker first in the list flashes at its own place")
        << TObjList{marker(3.4, 4.6, 2), end(kFlash), pt(0, 0), end()} << std::size_t(0)
        << settings(false) << flashes(3, 5, 2, kMarkerFill, 0x777777) << std::size_t(1);
  }
  void expand_flash() {
    QFETCH(TObjList, list);
    QFETCH(std::size_t, start);
    QFETCH(ExpansionSettings, settings);
    QFETCH(TObjList, expected);
    QFETCH(std::size_t, next);
    std::size_t i = start;
    TObjList out;
    ::expand_flash(list, i, out, settings);
    QCOMPARE(records(out), records(expected));
    QCOMPARE(i, next);
  }

  void fold_joins_data() {
    QTest::addColumn<TObjList>("list");
    QTest::addColumn<TObjList>("expected");
    const TStrokePoint p1 = pt(1, 0), p2 = pt(2, 0), p3 = pt(3, 0);
    // The join end itself disappears and its kind moves to the record behind it, so the two
    // strokes become one unbroken row of records.
    QTest::newRow("join end moves onto the next stroke")
        << TObjList{p1, end(kJoin), p2, p3, end()} << TObjList{p1, with_kind(p2, kJoin), p3, end()};
    // Both ends disappear and the point carries a single join, so repeated joins leave no trace of
    // their number.
    QTest::newRow("two join ends in a row") << TObjList{p1, end(kJoin), end(kJoin), p2, end()}
                                            << TObjList{p1, with_kind(p2, kJoin), end()};
    // The ordinary end takes on the join kind and stays. A kind received this way is not folded
    // again, so p2 is left as it was.
    QTest::newRow("join before an ordinary stroke end")
        << TObjList{p1, end(kJoin), end(), p2} << TObjList{p1, with_kind(end(), kJoin), p2};
    // There is no record after it to take the kind, so it can't be removed without losing the
    // join.
    QTest::newRow("last record keeps its join")
        << TObjList{p1, end(kJoin)} << TObjList{p1, end(kJoin)};
    QTest::newRow("join first in the list")
        << TObjList{end(kJoin), p1, end()} << TObjList{with_kind(p1, kJoin), end()};
    QTest::newRow("no joins") << TObjList{p1, end(), p2, end()} << TObjList{p1, end(), p2, end()};
    QTest::newRow("empty") << TObjList{} << TObjList{};
  }
  void fold_joins() {
    QFETCH(TObjList, list);
    QFETCH(TObjList, expected);
    ::fold_joins(list);
    QCOMPARE(records(list), records(expected));
  }

  void stroke_before_data() {
    QTest::addColumn<TObjList>("list");
    QTest::addColumn<int>("n");
    QTest::addColumn<TObjList>("expected");
    const TStrokePoint a0 = pt(0, 0), a1 = pt(1, 0);
    const TStrokePoint j = pt(5, 5, kJoin), b1 = pt(6, 5), b2 = pt(7, 5);
    TStrokePoint dot = pt(7, 5, kFlashFrame);
    // The indices run from 0 to 10. n counts the records played so far, so n = 5 looks at indices
    // 0 to 4, and the largest valid n is 11.
    const TObjList play{a0, a1, end(), j, b1, b2, end(), dot, end(kFlashFrame), dot, end(kFlash)};
    QTest::newRow("first record") << play << 1 << TObjList{a0};
    QTest::newRow("inside the first stroke") << play << 2 << TObjList{a0, a1};
    QTest::newRow("joined stroke starts at its join point") << play << 5 << TObjList{j, b1};
    // The record at index n - 1 is kept even when it is a stroke end; ends before it are left out,
    // as the next two rows show.
    QTest::newRow("at a stroke end") << play << 7 << TObjList{j, b1, b2, end()};
    // The dots belong to the stroke they flash on, so the search goes back past the ends at 8 and
    // 6 to the join point at 3.
    QTest::newRow("flash frames go with the stroke, their ends do not")
        << play << 10 << TObjList{j, b1, b2, dot, dot};
    QTest::newRow("last record") << play << 11 << TObjList{j, b1, b2, dot, dot, end(kFlash)};
    // An n outside 1 to 11 gives an empty list instead of being moved to the nearest valid value.
    QTest::newRow("zero") << play << 0 << TObjList{};
    QTest::newRow("negative") << play << -3 << TObjList{};
    QTest::newRow("past the end") << play << 12 << TObjList{};
    // A fill seed doesn't count as a drawn point, so there is no stroke to return.
    QTest::newRow("no drawn point") << TObjList{pt(1, 1, kFill), end()} << 2 << TObjList{};
  }
  void stroke_before() {
    QFETCH(TObjList, list);
    QFETCH(int, n);
    QFETCH(TObjList, expected);
    QCOMPARE(records(::stroke_before(list, n)), records(expected));
  }

  void playback_list_keeps_the_join_on_the_next_stroke() {
    const TObjList raw{pt(0, 0), pt(1, 0), end(kJoin), pt(1, 0), pt(1, 1), end()};
    const auto at = [](int x, int y, int kind) { return with_kind(pt(x, y), kind); };
    // Each stroke is one pixel long and gives four records: its start, the step to its end and two
    // repeats. The join end is gone and its kind sits on the first record of the second stroke.
    // The stepped points carry the line kind here, while the export below has them plain.
    const TObjList expected{at(0, 0, kLine), at(1, 0, kLine), at(1, 0, kLine),
                            at(1, 0, kLine), at(1, 0, kJoin), at(1, 1, kLine),
                            at(1, 1, kLine), at(1, 1, kLine), end()};
    QCOMPARE(records(build_playback_list(raw, settings(false))), records(expected));
  }

  void playback_list_moves_one_pixel_at_a_time_data() {
    QTest::addColumn<TObjList>("raw");
    // About thirty samples can't cover a curve 100 pixels wide one pixel at a time, so this passes
    // only if the samples are joined by the line pass.
    QTest::newRow("curve") << TObjList{pt(0, 0, kCurve), pt(50, 100, kCurve), pt(100, 0, kCurve),
                                       end()};
    QTest::newRow("steep cubic") << TObjList{pt(3, 7, kCurve), pt(9, 180, kCurve),
                                             pt(190, 160, kCurve), pt(12.5, 4.5, kCurve), end()};
    QTest::newRow("line, then curve in one stroke") << TObjList{
        pt(0, 0), pt(10, 0), pt(10, 0, kCurve), pt(20, 40, kCurve), pt(30, 0, kCurve), end()};
    // Folding removes the stroke end between the two parts, so the check below runs straight
    // across the joint and needs both parts to meet within a pixel.
    QTest::newRow("curve joined to a line") << TObjList{pt(0, 0, kCurve),
                                                        pt(20, 40, kCurve),
                                                        pt(40, 0, kCurve),
                                                        end(kJoin),
                                                        pt(40, 0),
                                                        pt(40, 30),
                                                        end()};
  }
  void playback_list_moves_one_pixel_at_a_time() {
    QFETCH(TObjList, raw);
    const TObjList play = build_playback_list(raw, settings(false));
    QVERIFY(play.size() > raw.size());
    const TStrokePoint* previous = nullptr;
    for (std::size_t k = 0; k < play.size(); ++k) {
      const TStrokePoint& p = play[k];
      if (p.is_stroke_end()) {
        // After a stroke end the next stroke may begin anywhere, so the distance across it is not
        // checked.
        previous = nullptr;
        continue;
      }
      QVERIFY2(p.x == std::nearbyint(p.x) && p.y == std::nearbyint(p.y),
               qPrintable(QString::number(k)));
      // Each axis is limited on its own, so a diagonal step counts as one pixel.
      if (previous)
        QVERIFY2(std::abs(p.x - previous->x) <= 1 && std::abs(p.y - previous->y) <= 1,
                 qPrintable(QStringLiteral("record %1 at (%2,%3) after (%4,%5)")
                                .arg(k)
                                .arg(p.x)
                                .arg(p.y)
                                .arg(previous->x)
                                .arg(previous->y)));
      previous = &p;
    }
  }

  void playback_list_keeps_flash_frames() {
    const TObjList raw{pt(8, 20), pt(10, 20), end(), marker(0, 0, 2), end(kFlash)};
    const TObjList play = build_playback_list(raw, settings(true));
    // Two flashes give 7 records and the closing end makes 8, all unchanged by the line pass that
    // runs over the whole list.
    const TObjList tail = flashes(10, 20, 2, kHighlight, kBase) + TObjList{end(kFlash)};
    QVERIFY(play.size() > tail.size());
    QCOMPARE(records(TObjList(play.end() - tail.size(), play.end())), records(tail));
    // The extra - 1 leaves out the stroke end between the line and the first dot.
    QCOMPARE(positions(TObjList(play.begin(), play.end() - tail.size() - 1)),
             (QList<QPoint>{{8, 20}, {9, 20}, {10, 20}, {10, 20}, {10, 20}}));
  }

  void export_strokes_have_no_flash_frames_and_folded_joins() {
    const TObjList raw{pt(0, 0), pt(2, 0),        end(kJoin),  pt(2, 0), pt(2, 1),
                       end(),    marker(0, 0, 2), end(kFlash), pt(9, 9), end()};
    // Flashing is switched on here, so the missing frames are the work of the export itself and
    // not of the setting.
    const TLineList lines = build_export_strokes(raw, settings(true, true));
    // The raw list has four stroke ends. Folding the join merges the first two strokes, and the
    // flash stroke, emptied of its marker, leaves no stroke of its own.
    QCOMPARE(lines.stroke_count(), 2);
    const auto at = [](int x, int y, int kind) { return with_kind(pt(x, y), kind); };
    QCOMPARE(records(lines.strokes[0]),
             records({at(0, 0, kPlain), at(1, 0, kPlain), at(2, 0, kPlain), at(2, 0, kPlain),
                      at(2, 0, kPlain), at(2, 0, kJoin), at(2, 1, kPlain), at(2, 1, kPlain),
                      at(2, 1, kPlain), end()}));
    QCOMPARE(records(lines.strokes[1]),
             records({at(9, 9, kPlain), at(9, 9, kPlain), at(9, 9, kPlain), end()}));
  }

  // Lists no editor writes, as a hand-edited file may hold them.
  void hand_made_lists_stay_in_bounds_data() {
    QTest::addColumn<TObjList>("raw");
    QTest::newRow("marker first") << TObjList{marker(3, 4, 2), end(kFlash), pt(0, 0), end()};
    QTest::newRow("marker last, unclosed") << TObjList{pt(0, 0), end(), marker(3, 4, 2)};
    QTest::newRow("marker with a negative count")
        << TObjList{pt(0, 0), end(), marker(3, 4, -5), end(kFlash)};
    QTest::newRow("curve of one point") << TObjList{pt(1, 1, kCurve), end(), pt(2, 2, kCurve)};
    QTest::newRow("stray kinds") << TObjList{pt(1, 1, 7), pt(2, 2, 42), pt(0, 0),
                                             pt(3, 3, 7), end(),        pt(5, 5, 42)};
    QTest::newRow("joins at both ends") << TObjList{end(kJoin), pt(0, 0), end(kJoin)};
    QTest::newRow("only stroke ends") << TObjList{end(), end(kJoin), end(kFlash)};
    QTest::newRow("empty") << TObjList{};
  }
  void hand_made_lists_stay_in_bounds() {
    QFETCH(TObjList, raw);
    for (const bool two_colour : {false, true}) {
      const TObjList play = build_playback_list(raw, settings(two_colour));
      // The range goes one step past each valid end. The result may hold no more than n records,
      // and none at all for zero or below.
      for (int n = -1; n <= int(play.size()) + 1; ++n)
        QVERIFY(::stroke_before(play, n).size() <= std::size_t(std::max(n, 0)));
      for (const TObjList& stroke : build_export_strokes(raw, settings(true)).strokes) {
        // An exported stroke needs a point as well as its end, so lists made of stroke ends alone
        // must give no strokes.
        QVERIFY(stroke.size() >= 2);
        QVERIFY(stroke.back().is_stroke_end());
        for (const TStrokePoint& p : stroke) QVERIFY(p.kind != kFlashFrame);
      }
    }
  }

  // Lists handed to the expansion directly, with values no file may hold: whatever they
  // ask for, no pass builds more than its bound of records, and what it builds begins as
  // the unbounded expansion would.
  void huge_values_stay_within_the_bound_data() {
    QTest::addColumn<TObjList>("raw");
    QTest::addColumn<QList<QPoint>>("head");  // where the playback list begins
    QTest::newRow("vertex at y = 42,222,222") << TObjList{pt(0, 0), pt(0, 42'222'222), end()}
                                              << QList<QPoint>{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    // The first stroke must come out whole, with its end at (99999, 99999), before the long one
    // uses up the bound.
    QTest::newRow("vertex at x = 1e9 after a real stroke")
        << TObjList{pt(0, 0), pt(2, 0), end(), pt(5, 5), pt(1e9, 5), end()}
        << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 0}, {99999, 99999}, {5, 5}, {6, 5}};
    // Converting -1e300 straight to int is undefined in C++, so the value has to be limited first.
    // The head shows that the line still walks left in single steps.
    QTest::newRow("vertex beyond the int range")
        << TObjList{pt(0, 0), pt(-1e300, 0), end()} << QList<QPoint>{{0, 0}, {-1, 0}, {-2, 0}};
    TObjList zigzag;
    // Neighbouring vertices are 4,000,000,000 apart, more than a 32-bit int can hold, so this row
    // tests the subtraction as well as the number of points.
    for (int k = 0; k < 2000; ++k) zigzag.push_back(pt(0, k % 2 ? 2'000'000'000 : -2'000'000'000));
    zigzag.push_back(end());
    QTest::newRow("two thousand vertices far apart") << zigzag << QList<QPoint>{};
    TObjList curve;
    // The coordinates cycle through 0 to 6,000,000 in x and 0 to 2,000,000 in y. The empty head in
    // this row and the one above means that just the bounds are checked.
    for (int k = 0; k < 5000; ++k) curve.push_back(pt(k % 7 * 1e6, k % 3 * 1e6, kCurve));
    curve.push_back(end());
    QTest::newRow("curve of five thousand far control points") << curve << QList<QPoint>{};
    QTest::newRow("flash count 2^31 - 1")
        << TObjList{pt(10, 20), end(), marker(10, 20, 2147483647), end(kFlash)}
        << QList<QPoint>{{10, 20}, {10, 20}, {10, 20}, {99999, 99999}, {10, 20}};
  }
  void huge_values_stay_within_the_bound() {
    QFETCH(TObjList, raw);
    QFETCH(QList<QPoint>, head);
    {
      const TObjList play = build_playback_list(raw, settings(true));
      QVERIFY(play.size() <= kMaxPlaybackRecords);
      // The capacity is checked too, since a growing vector may reserve far more memory than its
      // size shows.
      QVERIFY(play.capacity() <= kMaxPlaybackRecords);
      // This has to come before the slice below, which would otherwise run past the end of a short
      // list.
      QVERIFY(play.size() >= std::size_t(head.size()));
      QCOMPARE(positions(TObjList(play.begin(), play.begin() + head.size())), head);
      const auto frames = std::count_if(play.begin(), play.end(), [](const TStrokePoint& p) {
        return !p.is_stroke_end() && p.kind == kFlashFrame;
      });
      // A flash draws two dots, one lit and one restored; the gaps are stroke ends and are not
      // counted. The bound holds because no row has more than one marker.
      QVERIFY(frames <= 2 * kMaxFlashCount);

      std::size_t exported = 0;
      for (const TObjList& stroke : build_export_strokes(raw, settings(true)).strokes)
        exported += stroke.size();
      // The one extra record is the end added to close a last stroke that the bound cut off.
      QVERIFY(exported <= kMaxPlaybackRecords + 1);
    }
  }

  void a_flash_marker_flashes_at_most_a_hundred_times() {
    const TObjList raw{pt(10, 20), end(), marker(10, 20, 1000), end(kFlash)};
    const TObjList play = expand_for_playback(raw, settings(true));
    // The expected list comes from the same function with the count already at the limit, so the
    // test doesn't depend on how the frames are laid out.
    const TObjList expected = expand_for_playback(
        TObjList{pt(10, 20), end(), marker(10, 20, kMaxFlashCount), end(kFlash)}, settings(true));
    QCOMPARE(records(play), records(expected));
  }

  void interpolation_stops_at_its_limit() {
    const std::vector<PixelPoint> far = ::interpolate_points(px(0, 0), px(0, 2'000'000'000), 1);
    QCOMPARE(far.size(), kMaxPlaybackRecords);
    // The points begin one pixel from the start: the limit cuts the list short and doesn't widen
    // the steps to reach the end.
    QCOMPARE(far[0], px(0, 1));
    // The limit covers the whole polyline, both segments and the repeated last vertex together,
    // and not each segment on its own.
    QCOMPARE(::densify_polyline({px(0, 0), px(2'000'000'000, 0), px(0, 0)}).size(),
             kMaxPlaybackRecords);
  }
};

// A guiless main is enough, as the tests use value types such as QPoint and open no window.
QTEST_GUILESS_MAIN(PlaybackExpansionTest)
#include "test_playback_expansion.moc"
