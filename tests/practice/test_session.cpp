// An attempt played through without a pad: which strokes are practised, misses, order
// errors and the hint counted per stroke, the summary, and an attempt taken up at another
// scale.

#include "chardata/playback_expansion.h"
#include "practice/practice_session.h"
#include "stroke_points.h"

#include <QtTest>
#include <cmath>

using namespace practice;

namespace {

TStrokePoint vertex(double x, double y, int kind = kLine) {
  return line_point(x, y, kind);
}

Polyline dense(MatchPoint a, MatchPoint b) {
  const int n = int(std::ceil(std::hypot(b.x - a.x, b.y - a.y)));
  Polyline out;
  for (int i = 0; i <= n; ++i)
    out.push_back({a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n});
  return out;
}

// Like 木: four strokes well apart.
PracticeCharacter tree() {
  PracticeCharacter c;
  c.medians = {dense({30, 70}, {170, 70}), dense({100, 20}, {100, 185}), dense({95, 80}, {35, 150}),
               dense({105, 80}, {165, 150})};
  c.shown_after = {1, 2, 3, 4};
  c.stroke_count = 4;
  return c;
}

}  // namespace

class TestSession : public QObject {
  Q_OBJECT

 private slots:
  void strokes_to_practise() {
    // A line, a fill, a curve, a flash marker and a fill before everything: the fills come
    // with the stroke before them, the marker is no stroke.
    TObjList raw = {vertex(10, 100, kFill),
                    TStrokePoint::stroke_end(),
                    vertex(20, 20),
                    vertex(180, 20),
                    TStrokePoint::stroke_end(),
                    vertex(50, 50, kFill),
                    TStrokePoint::stroke_end(),
                    vertex(20, 100, kCurve),
                    vertex(100, 180, kCurve),
                    vertex(180, 100, kCurve),
                    TStrokePoint::stroke_end(),
                    vertex(180, 100, kFlash),
                    TStrokePoint::stroke_end(kFlash)};
    raw[11].flash_count = 2;
    const PracticeCharacter c = practice_character(build_export_strokes(raw, {}));
    QCOMPARE(c.stroke_count, 4);
    QCOMPARE(int(c.medians.size()), 2);
    QCOMPARE(c.shown_after, (std::vector<int>{3, 4}));
    // The line as played, without its repeated last points; the curve from end to end.
    QCOMPARE(c.medians[0].front().x, 20.0);
    QCOMPARE(c.medians[0].back().x, 180.0);
    QCOMPARE(int(c.medians[0].size()), 161);
    QCOMPARE(c.medians[1].front().x, 20.0);
    QCOMPARE(c.medians[1].back().x, 180.0);
    QVERIFY(std::abs(path_length(c.medians[1]) - 200) < 40);
  }

  // A script is the strokes drawn, by number: "r2" is stroke 2 backwards, "c" a click.
  void attempt_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<std::vector<int>>("misses");
    QTest::addColumn<int>("order_errors");
    QTest::addColumn<QString>("hints");  // at which steps of the script the hint shows
    QTest::addColumn<bool>("finished");
    QTest::newRow("all right") << "0 1 2 3" << std::vector<int>{0, 0, 0, 0} << 0 << "" << true;
    QTest::newRow("one reversed") << "0 r1 1 2 3" << std::vector<int>{0, 1, 0, 0} << 0 << ""
                                  << true;
    QTest::newRow("wrong order") << "0 2 1 2 3" << std::vector<int>{0, 1, 0, 0} << 1 << "" << true;
    QTest::newRow("clicks do not count")
        << "c 0 c 1 2 c 3" << std::vector<int>{0, 0, 0, 0} << 0 << "" << true;
    QTest::newRow("a second miss brings the hint, and every one after")
        << "0 r1 3 r0 r1 1 2 3" << std::vector<int>{0, 4, 0, 0} << 1 << "2 3 4" << true;
    QTest::newRow("misses on two strokes are kept apart")
        << "r0 r0 0 r1 r1 1 r2" << std::vector<int>{2, 2, 1, 0} << 0 << "1 4" << false;
    QTest::newRow("strokes after the end change nothing")
        << "0 1 2 3 r3 0" << std::vector<int>{0, 0, 0, 0} << 0 << "" << true;
  }
  void attempt() {
    QFETCH(QString, script);
    QFETCH(std::vector<int>, misses);
    QFETCH(int, order_errors);
    QFETCH(QString, hints);
    QFETCH(bool, finished);
    const PracticeCharacter c = tree();
    PracticeSession session(c, MatchSettings{});
    QStringList hint_steps;
    const QStringList steps = script.split(' ');
    for (int i = 0; i < steps.size(); ++i) {
      const QString& s = steps[i];
      Polyline drawn;
      if (s == u"c") {
        drawn = {{50, 50}};
      } else {
        drawn = c.medians[std::size_t(s.right(1).toInt())];
        if (s.startsWith('r')) std::reverse(drawn.begin(), drawn.end());
      }
      if (session.submit(drawn).hint) hint_steps << QString::number(i);
    }
    QCOMPARE(hint_steps.join(' '), hints);
    QCOMPARE(session.finished(), finished);
    const AttemptSummary summary = session.summary();
    QCOMPARE(summary.strokes, 4);
    QCOMPARE(summary.misses, misses);
    QCOMPARE(summary.order_errors, order_errors);
    QCOMPARE(summary.right_first_time, int(std::count(misses.begin(), misses.end(), 0)));
    QCOMPARE(summary.total_misses(), std::accumulate(misses.begin(), misses.end(), 0));
    // Every miss has its kind, the wrong orders among them.
    QCOMPARE(summary.kinds[std::size_t(MissKind::kOrder)], order_errors);
    QCOMPARE(std::accumulate(summary.kinds.begin(), summary.kinds.end(), 0),
             summary.total_misses());
  }

  void shown_strokes_follow_the_accepted_ones() {
    PracticeCharacter c = tree();
    c.shown_after = {2, 3, 3, 5};  // fills after the first and the last stroke
    c.stroke_count = 5;
    PracticeSession session(c, MatchSettings{});
    QCOMPARE(session.strokes_shown(), 0);
    session.submit(c.medians[0]);
    QCOMPARE(session.strokes_shown(), 2);
    session.submit(c.medians[2]);  // too early: nothing more shows
    QCOMPARE(session.strokes_shown(), 2);
    for (std::size_t i = 1; i < 4; ++i) session.submit(c.medians[i]);
    QCOMPARE(session.strokes_shown(), 5);
  }

  void attempt_taken_up_at_twice_the_size() {
    const PracticeCharacter small = tree();
    PracticeSession before(small, MatchSettings{});
    before.submit(small.medians[0]);
    before.submit(small.medians[2]);  // too early
    Polyline backwards = small.medians[1];
    std::reverse(backwards.begin(), backwards.end());
    before.submit(backwards);

    PracticeCharacter big = small;
    for (Polyline& median : big.medians)
      for (MatchPoint& p : median) p = {2 * p.x, 2 * p.y};
    MatchSettings at_400;
    at_400.box = 400;
    PracticeSession after(big, at_400);
    QVERIFY(after.resume(before.progress()));
    QCOMPARE(after.expected(), std::size_t(1));
    QCOMPARE(after.strokes_shown(), 1);
    // The next stroke at the new size is right, and the misses so far still count.
    QCOMPARE(after.submit(big.medians[1]).check.outcome, StrokeCheck::kAccepted);
    QCOMPARE(after.summary().misses, (std::vector<int>{0, 2, 0, 0}));
    QCOMPARE(after.summary().order_errors, 1);

    // Another character's attempt is not taken up.
    PracticeCharacter other = tree();
    other.medians.pop_back();
    other.shown_after.pop_back();
    PracticeSession unrelated(other, MatchSettings{});
    QVERIFY(!unrelated.resume(before.progress()));
    QCOMPARE(unrelated.expected(), std::size_t(0));
  }

  void summary_lists_misses_per_stroke() {
    AttemptSummary summary;
    summary.strokes = 4;
    summary.right_first_time = 2;
    summary.misses = {0, 1, 0, 3};
    summary.order_errors = 1;
    const QString text = summary_text(summary, [](const QString& id) {
      return id == u"0776" ? QStringLiteral("M %1") : id + QStringLiteral(" %1/%2");
    });
    QVERIFY2(text.contains(QStringLiteral("M 2×1 4×3")), qPrintable(text));
  }
};

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
