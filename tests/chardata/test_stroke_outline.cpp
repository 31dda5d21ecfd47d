// Stroke outlines as text: paths written and read back, outline files and their faults, and
// outlines tied to the runs of a point list.

#include "chardata/linelist.h"
#include "chardata/stroke_outline.h"

#include "stroke_points.h"

#include <QtTest>

namespace {

// Three runs: two strokes, the second written as two runs tied by a join mark.
TObjList three_runs() {
  return {line_point(10, 10), line_point(50, 10), TStrokePoint::stroke_end(),
          line_point(20, 40), line_point(30, 60), TStrokePoint::stroke_end(kJoin),
          line_point(30, 60), line_point(60, 80), TStrokePoint::stroke_end()};
}

QPainterPath square(double x, double y, double side) {
  QPainterPath path;
  path.addRect(x, y, side, side);
  return path;
}

}  // namespace

class TestStrokeOutline : public QObject {
  Q_OBJECT

 private slots:
  void pathsReadBackAsWritten();
  void outlineFiles_data();
  void outlineFiles();
  void outlinesFollowTheRuns();
  void emBoxFilesMapOntoTheGridSquare();
};

void TestStrokeOutline::pathsReadBackAsWritten() {
  QPainterPath path;
  path.moveTo(12.5, 20.25);
  path.lineTo(100.125, 20);
  path.quadTo(120, 40, 100, 60);
  path.cubicTo(80, 70, 40.333, 70, 12.5, 60);
  path.closeSubpath();
  path.moveTo(150, 150);
  path.lineTo(160, 150);
  path.lineTo(155, 160);
  path.closeSubpath();

  const QByteArray text = format_outline_path(path);
  QString error;
  const std::optional<QPainterPath> back = parse_outline_path(QString::fromLatin1(text), &error);
  QVERIFY2(back, qPrintable(error));
  QCOMPARE(back->elementCount(), path.elementCount());
  for (int i = 0; i < path.elementCount(); ++i) {
    QCOMPARE(back->elementAt(i).type, path.elementAt(i).type);
    // Two decimals: within half a hundredth of a pixel.
    QVERIFY(std::abs(back->elementAt(i).x - path.elementAt(i).x) <= 0.005);
    QVERIFY(std::abs(back->elementAt(i).y - path.elementAt(i).y) <= 0.005);
  }
  // The second subpath fills as its own ring.
  QVERIFY(back->contains(QPointF(155, 153)));
  QVERIFY(!back->contains(QPointF(140, 140)));
}

void TestStrokeOutline::outlineFiles_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("runs");            // read: the runs; -1: refused
  QTest::addColumn<QString>("error_part");  // refused: part of the reason

  QTest::newRow("two runs, the second without")
      << QByteArray("vemo-outlines 1 2\r\nM 1 1 L 5 1 L 5 5 Z\r\n\r\n") << 2 << QString();
  QTest::newRow("LF line ends") << QByteArray("vemo-outlines 1 1\nM 1 1 L 5 1 L 5 5 Z\n") << 1
                                << QString();
  QTest::newRow("no runs") << QByteArray("vemo-outlines 1 0\r\n") << 0 << QString();
  QTest::newRow("empty file") << QByteArray() << -1 << "line 1: not an outline file";
  QTest::newRow("another file") << QByteArray("0\t0\t1\t0\t0\t0\t2\t0\r\n") << -1
                                << "line 1: not an outline file";
  QTest::newRow("cut short") << QByteArray("vemo-outlines 1 3\r\nM 1 1 L 5 1 Z\r\n") << -1
                             << "1 outline for 3 runs";
  QTest::newRow("a run too many") << QByteArray("vemo-outlines 1 1\r\nM 1 1 L 2 2 Z\r\n\r\n") << -1
                                  << "2 outlines for 1 run";
  QTest::newRow("run count not a number")
      << QByteArray("vemo-outlines 1 x\r\n") << -1 << "line 1: the number of runs";
  QTest::newRow("run count beyond the bound")
      << QByteArray("vemo-outlines 1 999999\r\n") << -1 << "line 1: the number of runs";
  QTest::newRow("damaged path") << QByteArray("vemo-outlines 1 2\r\nM 1 1 L 5 1 Z\r\nM 1 x\r\n")
                                << -1 << "line 3: a number missing";
  QTest::newRow("unknown command") << QByteArray("vemo-outlines 1 1\r\nM 1 1 A 5 1 Z\r\n") << -1
                                   << "line 2: unknown path command";
  QTest::newRow("coordinate far outside")
      << QByteArray("vemo-outlines 1 1\r\nM 1 1 L 1e300 1 Z\r\n") << -1 << "a coordinate beyond";
  QByteArray many = "vemo-outlines 1 1\r\nM 0 0";
  for (int i = 0; i < kMaxOutlineSegments + 1; ++i) many += " L 1 1";
  QTest::newRow("too many segments") << many + "\r\n" << -1 << "more than";
}

void TestStrokeOutline::outlineFiles() {
  QFETCH(QByteArray, text);
  QFETCH(int, runs);
  QFETCH(QString, error_part);

  const OutlineFileRead read = parse_outline_file(text, QStringLiteral("6C38.otl"));
  if (runs < 0) {
    QVERIFY(!read.ok());
    QVERIFY2(read.error.startsWith(QLatin1String("6C38.otl, line")), qPrintable(read.error));
    QVERIFY2(read.error.contains(error_part), qPrintable(read.error));
    QVERIFY(read.runs.empty());
  } else {
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(int(read.runs.size()), runs);
    // Written again, it reads back the same.
    const OutlineFileRead again = parse_outline_file(outline_file_text(read.runs), "again");
    QVERIFY2(again.ok(), qPrintable(again.error));
    QCOMPARE(again.runs.size(), read.runs.size());
    for (std::size_t i = 0; i < read.runs.size(); ++i)
      QCOMPARE(again.runs[i].isEmpty(), read.runs[i].isEmpty());
  }
}

void TestStrokeOutline::outlinesFollowTheRuns() {
  TObjList points = three_runs();
  std::vector<QPainterPath> store{square(0, 0, 1)};  // an earlier character's
  const RunOutlines runs{square(5, 5, 50), QPainterPath(), square(20, 50, 50)};

  QVERIFY(!attach_outlines(points, {square(5, 5, 50)}, 1, store));  // counts differ
  QCOMPARE(store.size(), std::size_t(1));
  QVERIFY(attach_outlines(points, runs, 2, store));
  QCOMPARE(store.size(), std::size_t(3));
  QCOMPARE(store[1].boundingRect(), QRectF(10, 10, 100, 100));  // scaled

  const TLineList strokes = split_into_strokes(points);
  QCOMPARE(outline_of_run(strokes.strokes[0]), 1);
  QCOMPARE(outline_of_run(strokes.strokes[1]), -1);
  QCOMPARE(outline_of_run(strokes.strokes[2]), 2);

  // Written out at half the scale, each run gets its own outline back, the second none.
  const RunOutlines written = outlines_of_runs(points, store, 0.5);
  QCOMPARE(written.size(), std::size_t(3));
  QCOMPARE(written[0].boundingRect(), QRectF(5, 5, 50, 50));
  QVERIFY(written[1].isEmpty());

  // A list read back from a work file takes the outlines of the list it was written from.
  TObjList read_back = three_runs();
  QVERIFY(copy_outline_ids(points, read_back));
  QCOMPARE(read_back, points);
  TObjList shorter(points.begin(), points.begin() + 3);
  QVERIFY(!copy_outline_ids(points, shorter));

  // A run whose records do not agree has no outline to write; no outline at all, no file.
  points[1].outline = 2;
  QVERIFY(outlines_of_runs(points, store, 1)[0].isEmpty());
  for (TStrokePoint& p : points) p.outline = -1;
  QVERIFY(outlines_of_runs(points, store, 1).empty());
}

void TestStrokeOutline::emBoxFilesMapOntoTheGridSquare() {
  // The stroke data's em box, y up with the baseline at 900, fills the grid square: 0.875
  // of the 200-pixel box, centred.
  const QByteArray text = em_outline_file_text({"M 0 900 L 1024 900 L 1024 -124 L 0 -124 Z", ""});
  const OutlineFileRead read = parse_outline_file(text, QStringLiteral("entry"));
  QVERIFY2(read.ok(), qPrintable(read.error));
  QCOMPARE(read.runs.size(), std::size_t(2));
  QCOMPARE(read.runs[0].boundingRect(), QRectF(12.5, 12.5, 175, 175));
  QVERIFY(read.runs[1].isEmpty());
}

QTEST_GUILESS_MAIN(TestStrokeOutline)
#include "test_stroke_outline.moc"
