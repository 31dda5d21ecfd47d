// The scheduler against ts-fsrs, the reference implementation of FSRS: a few hundred
// random review histories are scheduled by the reference at test time (node), then
// replayed here; every memory state must agree to 1e-6 and every interval exactly.

#include "ci_skip.h"
#include "study/fsrs.h"

#include <QFile>
#include <QProcess>
#include <QtTest>
#include <map>

using namespace study;

class TestFsrs : public QObject {
  Q_OBJECT

 private slots:
  // By definition the chance of recall is 90 % when as many days have passed as the
  // stability says, and at a desired retention of 0.9 the interval is the stability.
  void stability_is_the_days_to_ninety_percent_data() {
    QTest::addColumn<double>("stability");
    for (double s : {0.5, 2.3065, 17.0, 365.0}) QTest::newRow(qPrintable(QString::number(s))) << s;
  }
  void stability_is_the_days_to_ninety_percent() {
    QFETCH(double, stability);
    const Fsrs fsrs;
    QCOMPARE(fsrs.retrievability(stability, stability), 0.9);
    QVERIFY(fsrs.retrievability(2 * stability, stability) < 0.9);
    QCOMPARE(fsrs.interval_days(stability), std::max(1, int(std::lround(stability))));
  }

  void agrees_with_the_reference() {
    const QString package = QStringLiteral(VEMO_TS_FSRS_DIR);
    if (!QFile::exists(package + "/dist/index.cjs"))
      VEMO_SKIP_UNLESS_CI("ts-fsrs is not installed (scripts/deps.sh installs it)");
    QProcess node;
    node.start(QStringLiteral("node"),
               {QStringLiteral(VEMO_SOURCE_DIR "/tests/study/fsrs_reference.js"), package,
                QStringLiteral("300"), QStringLiteral("2026")});
    QVERIFY2(node.waitForFinished(60000), "node did not finish");
    QVERIFY2(node.exitCode() == 0, node.readAllStandardError().constData());
    const QList<QByteArray> lines = node.readAllStandardOutput().trimmed().split('\n');
    QVERIFY(lines.size() >= 300);

    const Fsrs fsrs;
    std::map<int, Card> cards;
    int lapsed = 0, same_day = 0;
    for (const QByteArray& line : lines) {
      const QList<QByteArray> f = line.split(' ');
      QCOMPARE(f.size(), 7);
      const int history = f[0].toInt();
      const int64_t day = f[1].toLongLong();
      Card& card = cards[history];
      same_day += !card.is_new() && day == card.last_review_day;
      card = fsrs.review(card, day, Grade(f[2].toInt()));
      const QString where = QStringLiteral("history %1, day %2").arg(history).arg(day);
      QVERIFY2(std::abs(card.memory.stability - f[3].toDouble()) <= 1e-6, qPrintable(where));
      QVERIFY2(std::abs(card.memory.difficulty - f[4].toDouble()) <= 1e-6, qPrintable(where));
      QVERIFY2(card.scheduled_days == f[5].toInt(), qPrintable(where));
      QVERIFY2(card.lapses == f[6].toInt(), qPrintable(where));
      lapsed += card.lapses > 0;
    }
    // The histories reach what matters: forgetting, and a second review on the same day.
    QVERIFY(lapsed > 0);
    QVERIFY(same_day > 0);
  }
};

QTEST_GUILESS_MAIN(TestFsrs)
#include "test_fsrs.moc"
