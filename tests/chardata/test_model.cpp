/*
 * Builds small record lists by hand and checks how they are cut into strokes, how the outer
 * corners are found and how Bezier curves are sampled. A stroke is a row of points closed by an
 * end record, so the helpers make one of each, and shape() reduces a stroke list to its x values
 * for comparison. Slots with a _data partner run once per row; the others hold their own data.
 */
#include "chardata/beziers.h"
#include "chardata/linelist.h"

#include <QtTest>

namespace {

TStrokePoint pt(double x, double y, int kind = kLine) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.kind = kind;
  p.pen_width = 3;
  return p;
}

TStrokePoint end(int kind = kPlain) {
  return TStrokePoint::stroke_end(kind);
}

// Shape of a stroke list: per stroke, the x of each record (99999 for its end).
QList<QList<double>> shape(const TLineList& lines) {
  QList<QList<double>> out;
  for (const TObjList& s : lines.strokes) {
    QList<double> xs;
    for (const TStrokePoint& p : s) xs << p.x;
    out << xs;
  }
  return out;
}

}  // namespace

// Test columns carry their values in a QVariant, so the type has to be known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(TObjList)

class ModelTest : public QObject {
  Q_OBJECT
 private slots:
  void split_into_strokes_data() {
    QTest::addColumn<TObjList>("points");
    QTest::addColumn<QList<QList<double>>>("expected");
    const double E = kStrokeEndMark;
    QTest::newRow("double end makes no empty stroke")
        << TObjList{pt(1, 0), pt(2, 0), end(), end(), pt(3, 0), end(kJoin)}
        << QList<QList<double>>{{1, 2, E}, {3, E}};
    QTest::newRow("empty list") << TObjList{} << QList<QList<double>>{};
    QTest::newRow("only stroke ends") << TObjList{end(), end(kJoin)} << QList<QList<double>>{};
    QTest::newRow("unterminated last stroke is closed")
        << TObjList{pt(1, 0), end(), pt(2, 0), pt(3, 0)} << QList<QList<double>>{{1, E}, {2, 3, E}};
    QTest::newRow("single unterminated point kept")
        << TObjList{pt(1, 0), end(), pt(5, 5)} << QList<QList<double>>{{1, E}, {5, E}};
  }
  void split_into_strokes() {
    QFETCH(TObjList, points);
    QFETCH(QList<QList<double>>, expected);
    // The leading :: is needed: inside the class the bare name means this slot, which takes no
    // arguments.
    QCOMPARE(shape(::split_into_strokes(points)), expected);
  }

  void stroke_end_keeps_its_fields() {
    TStrokePoint closing = end(kJoin);
    closing.pen_width = 7;
    closing.pen_colour = 0xFF;
    closing.drawn_whole = true;
    const TLineList lines = ::split_into_strokes({pt(1, 1), closing});
    QCOMPARE(lines.stroke_count(), 1);
    const TStrokePoint& e = lines.strokes[0].back();
    QVERIFY(e.is_stroke_end());
    QCOMPARE(e.kind, int(kJoin));
    QCOMPARE(e.pen_width, 7);
    QVERIFY(e.drawn_whole);
  }

  void take_stroke_leaves_index_on_its_end() {
    const TObjList list{pt(1, 0), pt(2, 0), end(), pt(3, 0), end()};
    std::size_t i = 0;
    const TObjList first = take_stroke(list, i);
    // The index stops on the end record at 2, not behind it, though the returned stroke includes
    // that record; to read the next stroke a caller has to step on to 3 itself.
    QCOMPARE(i, std::size_t(2));
    QCOMPARE(first.size(), std::size_t(3));
    i = 3;
    take_stroke(list, i);
    QCOMPARE(i, std::size_t(4));
  }

  void rebuild_splits_a_loaded_file() {
    TLineList lines;
    // All six records go in as one stroke; rebuilding then cuts them at the three end records.
    add_stroke(lines, {pt(1, 0), end(), pt(2, 0), end(), pt(9, 9, kFlash), end(kFlash)});
    QCOMPARE(lines.stroke_count(), 1);
    rebuild_strokes(lines);
    QCOMPARE(lines.stroke_count(), 3);
    QCOMPARE(lines.strokes[2].front().kind, int(kFlash));
  }

  void corners_are_found_per_axis() {
    // An end record holds 99999 as its coordinates, so counting one would spoil the maximum. The
    // corner (30, 40) takes x from one point and y from another.
    const TObjList list{end(), pt(5, 1), pt(2, 40), end(), pt(30, 3), end()};
    QCOMPARE(max_corner(list), (CornerPoint{30, 40}));
    QCOMPARE(min_corner(list), (CornerPoint{2, 1}));
    QCOMPARE(max_corner(TObjList{end()}), (CornerPoint{0, 0}));
  }

  void bezier_drops_repeated_last_point() {
    // Last two control points coincide: the curve is the straight line (0,0)-(90,0),
    // sampled with dt from all three control points.
    const TFPoints p{{0, 0}, {0, 0}, {90, 0}, {90, 0}};
    const TFPoints curve = bezier_points(p, 0.3);
    // dt = 0.1: first point, samples t = 0 .. 0.9 (or 1.0 minus rounding), last point.
    QVERIFY(curve.size() == 12 || curve.size() == 13);
    QCOMPARE(curve.front(), (FPoint{0, 0}));
    QCOMPARE(curve.back(), (FPoint{90, 0}));
    for (const FPoint& f : curve) QCOMPARE(f.y, 0.0);
    // Index 0 is the first point and index 1 the sample at t = 0, so t = 0.5 sits at 1 + 5.
    QVERIFY(qAbs(curve[6].x - 45) < 1e-9);  // t = 0.5 on a straight line
  }

  void bezier_cubic_midpoint() {
    const TFPoints p{{0, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 0}};
    const TFPoints curve = bezier_points(p, 0.4);  // dt = 0.1
    QCOMPARE(curve[1], (FPoint{0, 0}));
    const FPoint mid = curve[6];  // t = 0.5
    // The cubic weights at t = 0.5 are 1/8, 3/8, 3/8, 1/8: x = (0 + 0 + 300 + 100) / 8 and y = (0
    // + 300 + 300 + 0) / 8.
    QVERIFY(qAbs(mid.x - 50) < 1e-9);
    QVERIFY(qAbs(mid.y - 75) < 1e-9);
  }

  void bezier_with_too_few_points_is_empty() {
    QVERIFY(bezier_points({}, 0.1).empty());
    QVERIFY(bezier_points({{1, 1}}, 0.1).empty());
  }
};

QTEST_GUILESS_MAIN(ModelTest)
#include "test_model.moc"
