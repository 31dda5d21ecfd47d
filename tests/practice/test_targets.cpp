// The stroke check on characters of the real database: drawn carefully (every point moved
// by up to 3 pixels at 200) nothing is refused; drawn out of order the first misplaced
// stroke is caught; drawn backwards a stroke is refused. The figures are printed for
// docs/PERFORMANCE.md. And single strokes of named characters, each drawn right by a hand
// that drifts and drawn wrong as learners draw them: a hook left off, a bent stroke drawn
// as its diagonal, a stroke stopped short.

#include "platform/codepage.h"
#include "practice/stroke_features.h"
#include "real_strokes.h"

#include <QtTest>
#include <algorithm>
#include <numeric>
#include <random>

using namespace practice;

Q_DECLARE_METATYPE(practice::Verdict)

namespace {

constexpr int kCharacters = 600;
constexpr double kBox = 200;
constexpr double kWobble = 3;  // pixels at 200

// The path as a hand draws it: a smooth drift of up to 4 % of the box (8 px at 200), half a
// wave over the box's side, points every 3 px in whole pixels.
Polyline drifted(const Polyline& path, double phase) {
  const Polyline even = resample(path, std::max(2, int(path_length(path) / 3)));
  std::vector<double> along{0};
  for (std::size_t i = 1; i < even.size(); ++i)
    along.push_back(along.back() +
                    std::hypot(even[i].x - even[i - 1].x, even[i].y - even[i - 1].y));
  Polyline out;
  for (std::size_t i = 0; i < even.size(); ++i) {
    const double t = M_PI * along[i] / kBox + phase;
    out.push_back(
        {std::round(even[i].x + 8 * std::sin(t)), std::round(even[i].y + 6 * std::cos(t))});
  }
  return out;
}

// The first `share` of the path's length.
Polyline first_part(const Polyline& path, double share) {
  const double upto = share * path_length(path);
  Polyline out{path.front()};
  double walked = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    walked += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    if (walked > upto) break;
    out.push_back(path[i]);
  }
  return out;
}

}  // namespace

class TestTargets : public QObject {
  Q_OBJECT

  std::vector<RealCharacter> characters_;
  MatchSettings settings_;

 private slots:
  void initTestCase() {
    QString error;
    characters_ = real_characters(QStringLiteral(VEMO_PROGRAM_DIR), kCharacters, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(characters_.size() >= 500);
    settings_.box = kBox;
  }

  // Right with a drift: accepted; wrong as a learner draws it: refused, saying why.
  void named_strokes_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("stroke");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<double>("leniency");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<Verdict>("verdict");
    const auto row = [](const char* c, int stroke, const char* wrong, double leniency, bool refused,
                        Verdict verdict) {
      QTest::newRow(qPrintable(QStringLiteral("%1%2 %3 at %4")
                                   .arg(QString::fromUtf8(c))
                                   .arg(stroke)
                                   .arg(QLatin1String(wrong))
                                   .arg(leniency)))
          << QString::fromUtf8(c) << stroke << QString::fromLatin1(wrong) << leniency << refused
          << verdict;
    };
    // Hooks: 竖钩, 横折钩, 弯钩, 竖弯钩, and 己's short turn down.
    for (auto [c, s] :
         {std::pair{"竹", 5}, {"报", 1}, {"子", 1}, {"功", 3}, {"岂", 3}, {"龙", 2}}) {
      row(c, s, "without hook", 1.0, true, Verdict::kHook);
      row(c, s, "hook the other way", 1.0, true, Verdict::kHook);
    }
    // Turns: 横折 of 口, 马's first stroke, 兔's 横折.
    // A fast hand leaves three samples round the turn: the turn is taken as drawn, but not
    // for a straight line sampled as sparsely. (兔's is left out of the second: its leg after
    // the turn is so short that the line's middle sample lies within a steady hand's drift
    // of the course, where three samples cannot tell the two apart.)
    for (auto [c, s] : {std::pair{"口", 1}, {"马", 0}, {"兔", 3}}) {
      row(c, s, "straight", 1.0, true, Verdict::kTurnMissed);
      row(c, s, "fast in three samples", 1.0, false, Verdict::kAccepted);
    }
    for (auto [c, s] : {std::pair{"口", 1}, {"马", 0}})
      row(c, s, "straight in three samples", 1.0, true, Verdict::kTurnMissed);
    // Lengths: 十's 横 and 竖.
    for (int s : {0, 1}) {
      row("十", s, "70 %", 1.0, true, Verdict::kTooShort);
      row("十", s, "85 %", 1.0, false, Verdict::kAccepted);
      row("十", s, "140 %", 1.0, true, Verdict::kTooLong);
      // The leniency scales the lengths too.
      row("十", s, "75 %", 1.5, false, Verdict::kAccepted);
      row("十", s, "85 %", 0.7, true, Verdict::kTooShort);
    }
  }
  void named_strokes() {
    QFETCH(QString, character);
    QFETCH(int, stroke);
    QFETCH(QString, wrong);
    QFETCH(double, leniency);
    QFETCH(bool, refused);
    QFETCH(Verdict, verdict);
    QString error;
    const std::optional<QByteArray> key = platform::to_code_page_exact(platform::kGbk, character);
    QVERIFY(key);
    const std::optional<PracticeCharacter> c =
        real_character(QStringLiteral(VEMO_PROGRAM_DIR), *key, &error);
    QVERIFY2(c, qPrintable(error));
    const std::vector<Polyline>& medians = c->medians;
    const Polyline& model = medians[std::size_t(stroke)];
    MatchSettings settings = settings_;
    settings.leniency = leniency;
    for (double phase : {0.0, 1.5, 3.0, 4.5})
      QCOMPARE(check_stroke(drifted(model, phase), medians, std::size_t(stroke), settings).outcome,
               StrokeCheck::kAccepted);

    Polyline drawn;
    if (wrong.contains(u"hook")) {
      // Up to where the hook leaves the stroke, the last 35 % at most.
      const StrokeFeatures f = stroke_features(model, kBox);
      QVERIFY(f.hook);
      QVERIFY(f.hook_length < 0.35 * f.length);
      for (const MatchPoint& p : model) {
        drawn.push_back(p);
        if (std::hypot(p.x - f.hook->in.x, p.y - f.hook->in.y) < 1) break;
      }
      if (wrong.contains(u"other way")) {
        // The hook turned to the other side of the stroke.
        const MatchPoint base = drawn.back();
        const MatchPoint d = f.hook->in_heading;
        for (std::size_t i = drawn.size(); i < model.size(); ++i) {
          const double x = model[i].x - base.x, y = model[i].y - base.y;
          const double along = x * d.x + y * d.y;
          drawn.push_back({base.x + 2 * along * d.x - x, base.y + 2 * along * d.y - y});
        }
      }
    } else if (wrong == u"straight") {
      drawn = {model.front(), model.back()};
    } else if (wrong == u"straight in three samples") {
      const MatchPoint a = model.front(), b = model.back();
      drawn = {a, {(a.x + b.x) / 2, (a.y + b.y) / 2}, b};
    } else if (wrong == u"fast in three samples") {
      drawn = {model.front(), first_part(model, 0.4).back(), model.back()};
    } else {
      const double share = wrong.left(wrong.indexOf(' ')).toDouble() / 100;
      if (share <= 1) {
        drawn = first_part(model, share);
      } else {
        drawn = model;
        const MatchPoint a = model[model.size() - 6], b = model.back();
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        const double more = (share - 1) * path_length(model);
        for (int k = 1; k <= int(more); ++k)
          drawn.push_back({b.x + (b.x - a.x) / d * k, b.y + (b.y - a.y) / d * k});
      }
    }
    // Three samples stay three (the drift would resample them), moved a little aside.
    if (wrong.contains(u"three samples"))
      for (MatchPoint& p : drawn) p.x += 5, p.y -= 4;
    else
      drawn = drifted(drawn, 1.0);
    const StrokeCheck check = check_stroke(drawn, medians, std::size_t(stroke), settings);
    QCOMPARE(check.verdict, verdict);
    QCOMPARE(check.outcome != StrokeCheck::kAccepted, refused);
  }

  void careful_drawing_is_never_refused() {
    std::mt19937 random(13);
    QStringList refused;
    int strokes = 0;
    for (const RealCharacter& c : characters_) {
      PracticeSession session(c.practice, settings_);
      for (const Polyline& median : c.practice.medians) {
        ++strokes;
        const PracticeSession::Step step = session.submit(wobbled(median, kWobble, random));
        if (step.check.outcome != StrokeCheck::kAccepted) {
          refused << QStringLiteral("%1 stroke %2 (verdict %3, outcome %4)")
                         .arg(QString::fromLatin1(c.key.toHex()))
                         .arg(session.expected() + 1)
                         .arg(int(step.check.verdict))
                         .arg(int(step.check.outcome));
          break;
        }
      }
      if (!session.finished()) continue;
      QCOMPARE(session.summary().total_misses(), 0);
    }
    qInfo("careful drawing: %d characters, %d strokes, %lld refused", int(characters_.size()),
          strokes, qlonglong(refused.size()));
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join('\n')));
  }

  void shuffled_order_is_caught_at_the_first_misplaced_stroke() {
    std::mt19937 random(17);
    int tried = 0, caught = 0;
    QStringList missed;
    for (const RealCharacter& c : characters_) {
      const std::size_t n = c.practice.medians.size();
      if (n < 2) continue;
      std::vector<std::size_t> order(n);
      std::iota(order.begin(), order.end(), 0);
      while (std::is_sorted(order.begin(), order.end()))
        std::shuffle(order.begin(), order.end(), random);
      std::size_t first_wrong = 0;
      while (order[first_wrong] == first_wrong) ++first_wrong;
      ++tried;
      PracticeSession session(c.practice, settings_);
      for (std::size_t i = 0; i < first_wrong; ++i)
        session.submit(wobbled(c.practice.medians[order[i]], kWobble, random));
      const PracticeSession::Step step =
          session.submit(wobbled(c.practice.medians[order[first_wrong]], kWobble, random));
      if (step.check.outcome == StrokeCheck::kWrongOrder &&
          std::size_t(step.check.matched_stroke) == order[first_wrong])
        ++caught;
      else
        missed << QString::fromLatin1(c.key.toHex());
    }
    const double share = 100.0 * caught / std::max(tried, 1);
    qInfo("shuffled order: %d of %d characters caught at the first misplaced stroke (%.1f%%)",
          caught, tried, share);
    QVERIFY2(share >= 99.0, qPrintable(missed.join(' ')));
  }

  void backwards_strokes_are_refused() {
    std::mt19937 random(19);
    int tried = 0, refused = 0;
    for (const RealCharacter& c : characters_) {
      const auto& medians = c.practice.medians;
      for (std::size_t i = 0; i < medians.size(); ++i) {
        if (path_length(medians[i]) <= kBox / 10) continue;
        ++tried;
        Polyline drawn = wobbled(medians[i], kWobble, random);
        std::reverse(drawn.begin(), drawn.end());
        if (check_stroke(drawn, medians, i, settings_).outcome != StrokeCheck::kAccepted) ++refused;
      }
    }
    const double share = 100.0 * refused / std::max(tried, 1);
    qInfo("backwards: %d of %d strokes longer than a tenth of the box refused (%.2f%%)", refused,
          tried, share);
    QVERIFY(share >= 99.0);
  }
};

QTEST_GUILESS_MAIN(TestTargets)
#include "test_targets.moc"
