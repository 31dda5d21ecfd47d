// The stroke check on small fixture characters: resampling, the Fréchet distance, and what
// becomes of the model itself, a wobbled, reversed, shifted or shrunken copy, the next
// stroke, strokes side by side, a loop drawn backwards, a dot and a click; short strokes
// turned or moved, a bent stroke drawn straight, a short stroke drawn backwards beside a
// later one.

#include "practice/stroke_match.h"

#include <QtTest>
#include <cmath>
#include <random>

using namespace practice;

Q_DECLARE_METATYPE(practice::Polyline)
Q_DECLARE_METATYPE(std::vector<practice::Polyline>)
Q_DECLARE_METATYPE(practice::StrokeCheck::Outcome)
Q_DECLARE_METATYPE(practice::Verdict)

namespace {

Polyline line(std::initializer_list<MatchPoint> points) {
  return Polyline(points);
}

// Points one pixel apart from a to b, as a played stroke has them.
Polyline dense(MatchPoint a, MatchPoint b) {
  const int n = int(std::ceil(std::hypot(b.x - a.x, b.y - a.y)));
  Polyline out;
  for (int i = 0; i <= n; ++i)
    out.push_back({a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n});
  return out;
}

Polyline reversed(Polyline l) {
  std::reverse(l.begin(), l.end());
  return l;
}

Polyline moved(Polyline l, double dx, double dy) {
  for (MatchPoint& p : l) p = {p.x + dx, p.y + dy};
  return l;
}

// Scaled about the middle of its ends.
Polyline scaled(Polyline l, double f) {
  const double cx = (l.front().x + l.back().x) / 2, cy = (l.front().y + l.back().y) / 2;
  for (MatchPoint& p : l) p = {cx + (p.x - cx) * f, cy + (p.y - cy) * f};
  return l;
}

Polyline wobble(const Polyline& l, double reach) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> d(-reach / std::sqrt(2.0), reach / std::sqrt(2.0));
  Polyline out;
  for (const MatchPoint& p : l) out.push_back({p.x + d(random), p.y + d(random)});
  return out;
}

// A character like 木 in the 200-pixel box: a long horizontal, a vertical, two diagonals.
const std::vector<Polyline> kTree = {
    dense({30, 70}, {170, 70}),
    dense({100, 20}, {100, 185}),
    dense({95, 80}, {35, 150}),
    dense({105, 80}, {165, 150}),
};

// Two horizontals 20 pixels apart: each is within the tolerance of the other.
const std::vector<Polyline> kClosePair = {dense({50, 90}, {150, 90}), dense({50, 110}, {150, 110})};

// Like 口, small: a short vertical, a 横折 (across, then down) and the bottom.
const std::vector<Polyline> kMouth = {
    dense({60, 60}, {60, 95}),
    [] {
      Polyline l = dense({60, 60}, {100, 60});
      const Polyline down = dense({100, 60}, {100, 95});
      l.insert(l.end(), down.begin() + 1, down.end());
      return l;
    }(),
    dense({60, 95}, {100, 95}),
};

// Turned by 90° about the middle of its ends.
Polyline turned(Polyline l) {
  const double cx = (l.front().x + l.back().x) / 2, cy = (l.front().y + l.back().y) / 2;
  for (MatchPoint& p : l) p = {cx - (p.y - cy), cy + (p.x - cx)};
  return l;
}

// A short stroke down, and beside it a later one that rises: the first drawn backwards
// follows the second.
const std::vector<Polyline> kDownThenUp = {dense({100, 60}, {100, 80}),
                                           dense({104, 84}, {104, 62})};

// The 撇 of 女 in 好 from the real database: down, then curving away to the left; and a
// stroke drawn in its place as one straight line, as learners draw it.
const std::vector<Polyline> kCurvedFall = {Polyline{
    {79.2, 70.8},  {81.7, 74.2},  {84.2, 76.7},  {85, 80},      {84.2, 83.3},  {83.3, 86.7},
    {81.7, 90},    {80.8, 93.3},  {80.8, 96.7},  {80, 100},     {79.2, 103.3}, {78.3, 106.7},
    {76.7, 110},   {75, 113.3},   {73.3, 116.7}, {71.7, 120},   {70, 123.3},   {67.5, 126.7},
    {65.8, 130},   {62.5, 132.5}, {59.2, 135.8}, {55.8, 138.3}, {52.5, 141.7}, {49.2, 144.2},
    {45.8, 145.8}, {42.5, 147.5}, {39.2, 149.2}, {35.8, 150}}};
const Polyline kStraightFall = dense({81.7, 69.2}, {35, 145.8});

// A loop whose ends nearly meet, and a tiny tick.
Polyline loop() {
  Polyline out;
  for (int i = 0; i <= 60; ++i) {
    const double a = M_PI * 0.6 + i * (2 * M_PI * 0.85) / 60;
    out.push_back({100 + 40 * std::cos(a), 100 + 40 * std::sin(a)});
  }
  return out;
}

}  // namespace

class TestMatch : public QObject {
  Q_OBJECT

 private slots:
  void resample_spaces_points_evenly() {
    // An L of two legs, 30 and 10 long, in 5 points: 10 apart along the path.
    const Polyline r = resample(line({{0, 0}, {30, 0}, {30, 10}}), 5);
    QCOMPARE(int(r.size()), 5);
    const double want[5][2] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}};
    for (int i = 0; i < 5; ++i) {
      QVERIFY2(std::abs(r[i].x - want[i][0]) < 1e-9 && std::abs(r[i].y - want[i][1]) < 1e-9,
               qPrintable(QString("point %1: %2,%3").arg(i).arg(r[i].x).arg(r[i].y)));
    }
    // A path without length, and repeated points, give no division by zero.
    const Polyline still = resample(line({{5, 5}, {5, 5}}), 4);
    QCOMPARE(int(still.size()), 4);
    QCOMPARE(still.back().x, 5.0);
    QVERIFY(resample({}, 4).empty());
  }

  void frechet_data() {
    QTest::addColumn<Polyline>("a");
    QTest::addColumn<Polyline>("b");
    QTest::addColumn<double>("distance");
    QTest::newRow("same path, other sampling")
        << resample(line({{0, 0}, {100, 0}}), 11) << resample(line({{0, 0}, {100, 0}}), 11) << 0.0;
    QTest::newRow("parallel, 7 apart")
        << resample(line({{0, 0}, {100, 0}}), 11) << resample(line({{0, 7}, {100, 7}}), 11) << 7.0;
    // Walking against each other, one walker is at an end while the other is at the far one.
    QTest::newRow("reversed") << resample(line({{0, 0}, {100, 0}}), 11)
                              << resample(line({{100, 0}, {0, 0}}), 11) << 100.0;
    // The dog may wait, but never go back: the detour counts in full.
    QTest::newRow("detour") << line({{0, 0}, {50, 0}, {50, 30}, {50, 0}, {100, 0}})
                            << line({{0, 0}, {50, 0}, {100, 0}}) << 30.0;
  }
  void frechet() {
    QFETCH(Polyline, a);
    QFETCH(Polyline, b);
    QFETCH(double, distance);
    QCOMPARE(discrete_frechet(a, b), distance);
    QCOMPARE(discrete_frechet(b, a), distance);
  }

  void check_data() {
    QTest::addColumn<std::vector<Polyline>>("models");
    QTest::addColumn<int>("expected");
    QTest::addColumn<Polyline>("drawn");
    QTest::addColumn<double>("leniency");
    QTest::addColumn<StrokeCheck::Outcome>("outcome");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<int>("matched");

    const Polyline& h = kTree[0];
    QTest::newRow("the model itself")
        << kTree << 0 << h << 1.0 << StrokeCheck::kAccepted << Verdict::kAccepted << 0;
    QTest::newRow("wobbled by 3 px")
        << kTree << 0 << wobble(h, 3) << 1.0 << StrokeCheck::kAccepted << Verdict::kAccepted << 0;
    QTest::newRow("a careful hand: 15 px off, ends short")
        << kTree << 0 << moved(scaled(h, 0.9), 0, 15) << 1.0 << StrokeCheck::kAccepted
        << Verdict::kAccepted << 0;
    QTest::newRow("reversed") << kTree << 0 << reversed(h) << 1.0 << StrokeCheck::kMissed
                              << Verdict::kReversed << -1;
    QTest::newRow("shifted by a third of the box")
        << kTree << 0 << moved(h, 0, 200.0 / 3) << 1.0 << StrokeCheck::kMissed << Verdict::kStartFar
        << -1;
    QTest::newRow("scaled to half")
        << kTree << 0 << scaled(h, 0.5) << 1.0 << StrokeCheck::kMissed << Verdict::kStartFar << -1;
    QTest::newRow("the next stroke's shape")
        << kTree << 0 << kTree[1] << 1.0 << StrokeCheck::kWrongOrder << Verdict::kStartFar << 1;
    QTest::newRow("the last stroke, wobbled, two early")
        << kTree << 1 << wobble(kTree[3], 3) << 1.0 << StrokeCheck::kWrongOrder
        << Verdict::kStartFar << 3;
    QTest::newRow("an earlier stroke again")
        << kTree << 2 << kTree[0] << 1.0 << StrokeCheck::kMissed << Verdict::kStartFar << -1;
    QTest::newRow("a dot where a long stroke begins")
        << kTree << 0 << dense({30, 70}, {37, 72}) << 1.0 << StrokeCheck::kMissed
        << Verdict::kTooShort << -1;
    QTest::newRow("a single click")
        << kTree << 0 << line({{30, 70}}) << 1.0 << StrokeCheck::kIgnored << Verdict::kClick << -1;
    QTest::newRow("a click that moved a pixel") << kTree << 0 << line({{30, 70}, {31, 70}}) << 1.0
                                                << StrokeCheck::kIgnored << Verdict::kClick << -1;
    // Beside each other, both fit; the closer one decides.
    QTest::newRow("close pair: the first") << kClosePair << 0 << wobble(kClosePair[0], 3) << 1.0
                                           << StrokeCheck::kAccepted << Verdict::kAccepted << 0;
    QTest::newRow("close pair: the second too early")
        << kClosePair << 0 << wobble(kClosePair[1], 3) << 1.0 << StrokeCheck::kWrongOrder
        << Verdict::kAccepted << 1;
    // The ends of a loop meet, so only the course tells the direction.
    QTest::newRow("loop") << std::vector<Polyline>{loop()} << 0 << wobble(loop(), 3) << 1.0
                          << StrokeCheck::kAccepted << Verdict::kAccepted << 0;
    QTest::newRow("loop backwards") << std::vector<Polyline>{loop()} << 0 << reversed(loop()) << 1.0
                                    << StrokeCheck::kMissed << Verdict::kReversed << -1;
    // The leniency widens every tolerance.
    QTest::newRow("40 px off, normal")
        << kTree << 0 << moved(h, 0, 40) << 1.0 << StrokeCheck::kMissed << Verdict::kStartFar << -1;
    QTest::newRow("40 px off, lenient") << kTree << 0 << moved(h, 0, 40) << 1.5
                                        << StrokeCheck::kAccepted << Verdict::kAccepted << 0;
    QTest::newRow("20 px off, strict")
        << kTree << 0 << moved(h, 0, 20) << 0.7 << StrokeCheck::kMissed << Verdict::kStartFar << -1;
    // A short stroke is held to its own size: what is a careful hand for a long stroke is
    // another place for a short one; a floor leaves room for a hand's drift.
    const Polyline& v = kMouth[0];
    QTest::newRow("short: wobbled by 3 px")
        << kMouth << 0 << wobble(v, 3) << 1.0 << StrokeCheck::kAccepted << Verdict::kAccepted << 0;
    QTest::newRow("short: 8 px off") << kMouth << 0 << moved(v, 8, 0) << 1.0
                                     << StrokeCheck::kAccepted << Verdict::kAccepted << 0;
    QTest::newRow("short: 15 px off") << kMouth << 0 << moved(v, 15, 0) << 1.0
                                      << StrokeCheck::kMissed << Verdict::kStartFar << -1;
    QTest::newRow("short: 15 px off, lenient") << kMouth << 0 << moved(v, 15, 0) << 1.5
                                               << StrokeCheck::kAccepted << Verdict::kAccepted << 0;
    QTest::newRow("short: turned 90°") << kMouth << 0 << turned(wobble(v, 3)) << 1.0
                                       << StrokeCheck::kMissed << Verdict::kStartFar << -1;
    // A bent stroke must turn where the model turns.
    const Polyline& bent = kMouth[1];
    QTest::newRow("bent: wobbled") << kMouth << 1 << wobble(bent, 3) << 1.0
                                   << StrokeCheck::kAccepted << Verdict::kAccepted << 1;
    QTest::newRow("bent: corner rounded")
        << kMouth << 1 << line({{60, 60}, {90, 60}, {97, 63}, {100, 70}, {100, 95}}) << 1.0
        << StrokeCheck::kAccepted << Verdict::kAccepted << 1;
    QTest::newRow("bent: drawn straight")
        << kMouth << 1 << wobble(dense({60, 60}, {100, 95}), 3) << 1.0 << StrokeCheck::kMissed
        << Verdict::kTurnMissed << -1;
    QTest::newRow("bent: drawn straight, lenient")
        << kMouth << 1 << dense({60, 60}, {100, 95}) << 1.5 << StrokeCheck::kMissed
        << Verdict::kTurnMissed << -1;
    // A fast hand's four samples round a small rounded 横折 cut its corner by more than the
    // length allows: the hand's way is judged, with the corner it went round.
    const std::vector<Polyline> small_bend = {line({{44, 43},
                                                    {47, 43},
                                                    {50, 42},
                                                    {53, 41},
                                                    {56, 40},
                                                    {59, 40},
                                                    {62, 40},
                                                    {64, 43},
                                                    {64, 46},
                                                    {63, 49},
                                                    {63, 52},
                                                    {62, 55},
                                                    {60, 57},
                                                    {59, 57}})};
    QTest::newRow("small bend in four samples")
        << small_bend << 0 << line({{43, 45}, {55, 41}, {59, 49}, {57, 56}}) << 1.0
        << StrokeCheck::kAccepted << Verdict::kAccepted << 0;
    // A curve is no corner: the 撇 drawn straight is still the stroke.
    QTest::newRow("curved stroke drawn straight")
        << kCurvedFall << 0 << wobble(kStraightFall, 3) << 1.0 << StrokeCheck::kAccepted
        << Verdict::kAccepted << 0;
    // Backwards is judged before the order, even when the stroke fits a later one.
    QTest::newRow("short backwards beside a later stroke")
        << kDownThenUp << 0 << reversed(kDownThenUp[0]) << 1.0 << StrokeCheck::kMissed
        << Verdict::kReversed << -1;
    QTest::newRow("that later stroke itself, too early")
        << kDownThenUp << 0 << kDownThenUp[1] << 1.0 << StrokeCheck::kWrongOrder
        << Verdict::kReversed << 1;
  }
  void check() {
    QFETCH(std::vector<Polyline>, models);
    QFETCH(int, expected);
    QFETCH(Polyline, drawn);
    QFETCH(double, leniency);
    QFETCH(StrokeCheck::Outcome, outcome);
    QFETCH(Verdict, verdict);
    QFETCH(int, matched);
    MatchSettings settings;
    settings.leniency = leniency;
    const StrokeCheck c = check_stroke(drawn, models, std::size_t(expected), settings);
    QCOMPARE(c.outcome, outcome);
    QCOMPARE(c.verdict, verdict);
    QCOMPARE(c.matched_stroke, matched);
  }

  void tolerances_follow_the_box() {
    // The same drawing at twice the size is judged the same.
    MatchSettings big;
    big.box = 400;
    const Polyline model = dense({60, 140}, {340, 140});
    QVERIFY(match_stroke(moved(model, 0, 50), model, big).accepted());
    QVERIFY(!match_stroke(moved(model, 0, 70), model, big).accepted());
    MatchSettings small;
    QVERIFY(!match_stroke(moved(kTree[0], 0, 35), kTree[0], small).accepted());
  }
};

QTEST_GUILESS_MAIN(TestMatch)
#include "test_match.moc"
