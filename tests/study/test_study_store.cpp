// The study database: the list and the reviews kept across openings, a damaged file kept
// aside, two programs on one file, a folder without write access, a full disk, and the
// review log through CSV and back.

#include "ci_skip.h"
#include "file_modes_apply.h"
#include "full_disk.h"
#include "study/study_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace study;

namespace {

// A Julian day number, as QDate::toJulianDay gives it, so kDay + 1 is the next calendar day. Being
// fixed, it keeps the tests' schedules apart from the date they run on.
constexpr int64_t kDay = 2461393;  // 2026-12-18

// Twelve hours after the start of the local day: where the clocks change that day the result may
// be 11:00 or 13:00, but it stays within the same day.
int64_t noon_of(int64_t day) {
  return QDate::fromJulianDay(day).startOfDay().addSecs(12 * 3600).toMSecsSinceEpoch();
}

// A review of `character` graded on `day`, kept with the scheduler's new state.
bool review(StudyStore& store, const QString& character, int64_t day, Grade grade, QString* error) {
  // Read from the store on each call, so a review builds on whatever was last recorded there, by
  // another store on the same file too. A character without a card starts from a default Card.
  const Card before = store.card(character).value_or(Card{});
  const Card after = Fsrs().review(before, day, grade);
  return store.record({character, noon_of(day), grade, 4000}, after, day, error);
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The tests on dir_ keep to subfolders of their own in it; those that damage, lock or fill
// something make a temporary folder for themselves.
class TestStudyStore : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void list_and_reviews_are_kept() {
    // Nothing has made the folder "kept" yet, so opening the store has to create it.
    const QString path = dir_.filePath("kept/study.sqlite");
    QString error;
    {
      // The store lives only in this block: the checks after it read what a second opening finds
      // in the file.
      auto store = StudyStore::open(path, &error);
      QVERIFY2(store, qPrintable(error));
      // Four are given but 永 comes twice, so three are added; fresh() then gives them in the order
      // of their first appearance.
      QCOMPARE(store->add({"永", "字", "永", "書"}, kDay, &error), 3);
      QCOMPARE(store->fresh(10), (std::vector<QString>{"永", "字", "書"}));
      QVERIFY2(review(*store, "字", kDay, Grade::kGood, &error), qPrintable(error));
      const StudyCounts today = store->counts(kDay, 10);
      QCOMPARE(today.done_today, 1);
      QCOMPARE(today.fresh, 2);                   // two waiting, nine more allowed today
      QCOMPARE(store->counts(kDay, 1).fresh, 0);  // the one new character of the day begun
    }
    auto store = StudyStore::open(path, &error);
    QVERIFY2(store, qPrintable(error));
    QVERIFY(store->check_whole(&error));
    QVERIFY(store->damage_note().isEmpty());
    const Card c = *store->card("字");
    QCOMPARE(c.reviews, 1);
    // due() includes the due day itself: empty the day before, 字 on the day. 永 and 書, never
    // reviewed, come from fresh() and not from here.
    QVERIFY(store->due(c.due_day() - 1, 10).empty());
    QCOMPARE(store->due(c.due_day(), 10), std::vector<QString>{"字"});
    QCOMPARE(store->fresh(10), (std::vector<QString>{"永", "書"}));
  }

  void damaged_database_is_kept_aside_data() {
    QTest::addColumn<QByteArray>("damage");
    QTest::newRow("not a database") << QByteArray("my notes, not the study records\n");
    // "cut" and "overwritten" are not written to the file: they choose how the test damages a real
    // database. The row above is written as it stands.
    QTest::newRow("cut short") << QByteArray("cut");
    QTest::newRow("a page overwritten") << QByteArray("overwritten");
  }
  void damaged_database_is_kept_aside() {
    QFETCH(QByteArray, damage);
    QTemporaryDir home;
    const QString path = home.filePath("study.sqlite");
    QString error;
    if (damage == "cut" || damage == "overwritten") {
      {
        // Closed again at the end of this block, before the damage is done: SQLite moves the
        // write-ahead log into the database file when the last connection closes.
        auto store = StudyStore::open(path, &error);
        QVERIFY(store);
        std::vector<QString> many;
        for (int i = 0; i < 2000; ++i) many.push_back(QString::number(i));
        QVERIFY(store->add(many, kDay, &error) > 0);
      }
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      if (damage == "cut") {
        QVERIFY(f.resize(f.size() / 2));
      } else {
        // The length and the start of the file, where SQLite keeps its header, stay as they were,
        // so the damage need not show at the opening.
        QVERIFY(f.seek(f.size() / 2 + 100));
        f.write(QByteArray(3000, '\xff'));
      }
    } else {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(damage);
    }
    // Read after the blocks above have closed the file, which writes out QFile's buffer, and
    // before the opening that may move it aside.
    const QByteArray before = read_all(path);
    auto store = StudyStore::open(path, &error);
    QVERIFY2(store, qPrintable(error));
    // Found at the opening, or by the check of the whole file that follows the first prompt.
    store->check_whole(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(store->damage_note().contains(path));
    const QStringList aside = QDir(home.path()).entryList({"study.sqlite.damaged-*"});
    // Any other count ends the test here, before aside[0] is used.
    QCOMPARE(aside.size(), 1);
    QCOMPARE(read_all(home.filePath(aside[0])), before);  // kept as it was
    QVERIFY(store->damage_note().contains(aside[0]));
    QCOMPARE(store->add({"永"}, kDay, &error), 1);  // and study starts afresh
    QVERIFY(review(*store, "永", kDay, Grade::kEasy, &error));
  }

  // Two programs on one file: each waits for the other's writes, and none is lost.
  void two_programs_share_the_file() {
    const QString path = dir_.filePath("shared/study.sqlite");
    QString error;
    auto first = StudyStore::open(path, &error);
    auto second = StudyStore::open(path, &error);
    QVERIFY2(first && second, qPrintable(error));
    QVERIFY(first->damage_note().isEmpty() && second->damage_note().isEmpty());
    QCOMPARE(first->add({"一", "二"}, kDay, &error), 2);
    // 二 is already there from the first store, so only 三 counts as added.
    QCOMPARE(second->add({"二", "三"}, kDay, &error), 1);
    for (int day = 0; day < 20; ++day) {
      QVERIFY2(review(*first, "一", kDay + day, Grade::kGood, &error), qPrintable(error));
      QVERIFY2(review(*second, "三", kDay + day, Grade::kHard, &error), qPrintable(error));
    }
    // Twenty days with one review from each store make 40; each store then reads the card that the
    // other one wrote.
    QCOMPARE(first->reviews().size(), std::size_t(40));
    QCOMPARE(second->card("一")->reviews, 20);
    QCOMPARE(first->card("三")->reviews, 20);
  }

  void folder_without_write_access() {
    QTemporaryDir home;
    const QString locked = home.filePath("locked");
    QVERIFY(QDir().mkpath(locked));
    // The folder can be entered and listed, but nothing can be created in it.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    test_support::FileModesApply modes;
    // If the probe can be created, the mode does not bind this user and the case would test
    // nothing.
    if (QFile probe(locked + "/probe"); probe.open(QIODevice::WriteOnly))
      VEMO_SKIP_UNLESS_CI("this user writes anywhere");
    QString error;
    // The first path needs a new file in the locked folder, the second a new subfolder as well.
    for (const QString& path : {locked + "/study.sqlite", locked + "/new/study.sqlite"}) {
      error.clear();
      QVERIFY(!StudyStore::open(path, &error));
      QVERIFY2(error.contains(locked), qPrintable(error));
    }
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // A disk that fills up loses the review being written, never one written before, and
  // leaves the review and the state it changes together.
  void full_disk_loses_nothing_written_before() {
    QTemporaryDir home;
    const QString path = home.filePath("study.sqlite");
    QString error;
    int kept = 0;
    {
      auto store = StudyStore::open(path, &error);
      QVERIFY2(store, qPrintable(error));
      QCOMPARE(store->add({"山", "水"}, kDay, &error), 2);
      for (; kept < 5; ++kept) QVERIFY(review(*store, "山", kDay + kept, Grade::kGood, &error));
      const Card before = *store->card("水");
      bool failed = false;
      {
        // SQLite appends new writes to the "-wal" file, which may now grow by one byte only. A
        // write within its present length can still succeed, so the loop counts successes until
        // one fails. The limit holds for the whole process and must end with this block, before
        // the database is opened again.
        FileSizeLimit full(QFileInfo(path + "-wal").size() + 1);
        for (int i = 0; i < 200 && !failed; ++i) {
          error.clear();
          if (review(*store, "水", kDay + i, Grade::kGood, &error))
            ++kept;
          else
            failed = true;
        }
      }
      QVERIFY(failed);
      QVERIFY(!error.isEmpty());
      // Still 5 means that the very first review of 水 failed, so its card must be unchanged.
      if (kept == 5) QCOMPARE(store->card("水")->reviews, before.reviews);
    }
    auto store = StudyStore::open(path, &error);
    QVERIFY2(store, qPrintable(error));
    QVERIFY(store->check_whole(&error));
    QCOMPARE(int(store->reviews().size()), kept);
    // The log and the cards must agree: with 5 kept, the log has 5 reviews and the cards count 5 +
    // 0. A review stored without its card's new state, or the reverse, would break one of the two
    // sums.
    QCOMPARE(store->card("山")->reviews + store->card("水")->reviews, kept);
  }

  void review_log_through_csv() {
    QTemporaryDir home;
    QString error;
    auto from = StudyStore::open(home.filePath("a.sqlite"), &error);
    QVERIFY(from);
    const Grade grades[] = {Grade::kGood, Grade::kAgain, Grade::kHard, Grade::kEasy};
    // Even turns go to 日 (good, hard, good, hard), odd ones to 月 (again, easy, again, easy), three
    // days apart from one turn to the next.
    for (int i = 0; i < 8; ++i)
      QVERIFY(review(*from, i % 2 ? "月" : "日", kDay + 3 * i, grades[i % 4], &error));
    const QString csv = home.filePath("log.csv");
    QVERIFY2(from->export_csv(csv, &error), qPrintable(error));

    auto to = StudyStore::open(home.filePath("b.sqlite"), &error);
    QVERIFY(to);
    QCOMPARE(to->import_csv(csv, Fsrs(), &error), 8);
    QCOMPARE(to->import_csv(csv, Fsrs(), &error), 0);  // nothing twice
    QCOMPARE(to->reviews().size(), std::size_t(8));
    // The log's columns are character, time, grade and duration, with no card state, so equal
    // cards show that the import worked the states out again from the reviews.
    for (const QString c : {"日", "月"}) {
      const Card a = *from->card(c), b = *to->card(c);
      QCOMPARE(b.reviews, a.reviews);
      QCOMPARE(b.lapses, a.lapses);
      QCOMPARE(b.due_day(), a.due_day());
      QCOMPARE(b.memory.stability, a.memory.stability);
    }

    // A file with a bad line adds nothing, and says where.
    QFile bad(home.filePath("bad.csv"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(
        "character,time,grade,duration_ms\n"
        "水,2026-12-18T12:00:00.000Z,3,2000\n"
        "火,yesterday,3,2000\n");
    // Writes out the buffered lines before import_csv opens the file by its name.
    bad.close();
    QCOMPARE(to->import_csv(bad.fileName(), Fsrs(), &error), -1);
    QVERIFY2(error.contains("line 3"), qPrintable(error));
    QVERIFY(!to->card("水"));
  }
};

QTEST_GUILESS_MAIN(TestStudyStore)
#include "test_study_store.moc"
