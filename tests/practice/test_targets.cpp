// The stroke check on characters of the real database: drawn carefully (every point moved
// by up to 3 pixels at 200) nothing is refused; drawn out of order the first misplaced
// stroke is caught; drawn backwards a stroke is refused. The figures are printed for
// docs/PERFORMANCE.md.

#include "real_strokes.h"

#include <QtTest>
#include <algorithm>
#include <numeric>
#include <random>

using namespace practice;

namespace {

constexpr int kCharacters = 600;
constexpr double kBox = 200;
constexpr double kWobble = 3;  // pixels at 200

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
