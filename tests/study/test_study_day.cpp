// A day of study: the grade an attempt earns, today's queue, and the study's settings.

#include "study/study_day.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace study;

Q_DECLARE_METATYPE(study::Grade)

namespace {

constexpr int64_t kDay = 2461393;

}  // namespace

class TestStudyDay : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void grade_of_an_attempt_data() {
    QTest::addColumn<bool>("revealed");
    QTest::addColumn<int>("missed");  // strokes that took more than one try
    QTest::addColumn<int>("misses");
    QTest::addColumn<int>("seconds");  // for 8 strokes
    QTest::addColumn<Grade>("grade");
    QTest::newRow("clean and quick") << false << 0 << 0 << 10 << Grade::kEasy;
    QTest::newRow("clean, slower") << false << 0 << 0 << 25 << Grade::kGood;
    QTest::newRow("one stroke retried") << false << 1 << 1 << 10 << Grade::kHard;
    QTest::newRow("two strokes retried") << false << 2 << 2 << 30 << Grade::kHard;
    QTest::newRow("three strokes retried") << false << 3 << 3 << 30 << Grade::kAgain;
    QTest::newRow("one stroke missed twice") << false << 1 << 2 << 30 << Grade::kAgain;
    QTest::newRow("given up") << true << 0 << 0 << 5 << Grade::kAgain;
  }
  void grade_of_an_attempt() {
    QFETCH(bool, revealed);
    QFETCH(int, missed);
    QFETCH(int, misses);
    QFETCH(int, seconds);
    QFETCH(Grade, grade);
    QCOMPARE(grade_of_attempt({revealed, 8, missed, misses, seconds * 1000}), grade);
  }

  void todays_queue_puts_due_before_new() {
    QString error;
    auto store = StudyStore::open(dir_.filePath("queue.sqlite"), &error);
    QVERIFY2(store, qPrintable(error));
    QCOMPARE(store->add({"一", "二", "三", "四", "五", "六"}, kDay - 30, &error), 6);
    const Fsrs fsrs;
    // 一 reviewed long ago (overdue), 二 lately (due today), 三 not yet due.
    for (auto [c, day] : {std::pair{"一", kDay - 30}, {"二", kDay - 3}, {"三", kDay}}) {
      const Card after = fsrs.review(Card{}, day, Grade::kGood);
      const int64_t noon =
          QDate::fromJulianDay(day).startOfDay().addSecs(12 * 3600).toMSecsSinceEpoch();
      QVERIFY(store->record({c, noon, Grade::kGood, 0}, after, day, &error));
    }
    StudySettings settings;
    settings.new_per_day = 2;
    std::vector<QString> order;
    std::vector<bool> fresh;
    for (const StudyItem& item : todays_queue(*store, kDay, settings)) {
      order.push_back(item.character);
      fresh.push_back(item.is_new);
    }
    // 三 was begun today: one new character is left of the day's two.
    QCOMPARE(order, (std::vector<QString>{"一", "二", "四"}));
    QCOMPARE(fresh, (std::vector<bool>{false, false, true}));
    settings.review_limit = 1;
    // 三's review today was the one allowed: only the new character is left.
    const std::vector<StudyItem> limited = todays_queue(*store, kDay, settings);
    QCOMPARE(limited.size(), std::size_t(1));
    QCOMPARE(limited[0].character, QString("四"));
  }

  void settings_are_kept_with_the_records() {
    QString error;
    const QString path = dir_.filePath("settings.sqlite");
    {
      auto store = StudyStore::open(path, &error);
      QVERIFY(store);
      const StudySettings defaults = read_study_settings(*store);
      QCOMPARE(defaults.new_per_day, 10);
      QCOMPARE(defaults.retention, 0.9);
      QVERIFY(!defaults.add_looked_up);
      StudySettings mine;
      mine.new_per_day = 3;
      mine.review_limit = 50;
      mine.retention = 0.85;
      mine.add_looked_up = true;
      QVERIFY2(write_study_settings(*store, mine, &error), qPrintable(error));
    }
    auto store = StudyStore::open(path, &error);
    const StudySettings read = read_study_settings(*store);
    QCOMPARE(read.new_per_day, 3);
    QCOMPARE(read.review_limit, 50);
    QCOMPARE(read.retention, 0.85);
    QVERIFY(read.add_looked_up);
    // A value out of its range is taken as unset.
    QVERIFY(store->set_settings({{"retention", "5"}, {"new_per_day", "-2"}}, &error));
    QCOMPARE(read_study_settings(*store).retention, 0.9);
    QCOMPARE(read_study_settings(*store).new_per_day, 10);
  }
};

QTEST_GUILESS_MAIN(TestStudyDay)
#include "test_study_day.moc"
