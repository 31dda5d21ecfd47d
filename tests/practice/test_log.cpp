// The practice log appended and read back, damaged lines skipped, an unfinished last line
// left alone by the next append, the review order, and the leniency file.

#include "practice/practice_log.h"
#include "practice/practice_settings.h"
#include "test_files.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace practice;

namespace {

// Exercises the practice log and the leniency setting through real files in a temporary folder,
// and the review order through entries built in memory. The file tests write bytes or entries,
// read them back, and compare both the values and the reported errors or damaged line numbers.
// Entry dates made by the helper count back from this fixed UTC moment, which is also passed in as
// the present, so the day a test runs on changes nothing. Tests share no files: each one that
// needs a file makes its own folder.
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);

// A negative days_ago gives a date after kNow: -3 is 18 December. The third field is 6 throughout,
// and the kinds are not set here, so a test that needs them fills them in afterwards.
LogEntry entry(const QString& character, int days_ago, int misses, int order_errors = 0) {
  return {kNow.addDays(-days_ago), character, 6, misses, order_errors};
}

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows that the slot
// of the same name fetches, one run per row.
class TestLog : public QObject {
  Q_OBJECT

 private slots:
  void appended_and_read_back() {
    QTemporaryDir dir;
    const QString path = dir.filePath("practice.log");
    // 𠀋 lies outside the basic plane: one character of two UTF-16 units.
    const std::vector<LogEntry> written = {entry("好", 1, 0), entry("𠀋", 0, 3, 1)};
    // An empty string means the append succeeded; anything else is the error text.
    for (const LogEntry& e : written) QCOMPARE(append_log_entry(path, e), QString());
    const QByteArray bytes = read_file(path);
    QCOMPARE(bytes.count("\r\n"), 2);
    // One day before kNow, in UTC, then the character in UTF-8. With no kinds set, the line ends
    // after the fifth field.
    QVERIFY(bytes.startsWith("2026-12-14T10:00:00Z\t\xE5\xA5\xBD\t6\t0\t0\r\n"));
    const LogRead read = read_log(path);
    QCOMPARE(read.error, QString());
    QVERIFY(read.damaged_lines.empty());
    // A failed QCOMPARE leaves the test function, so the loop below cannot index past the entries
    // read.
    QCOMPARE(int(read.entries.size()), 2);
    for (std::size_t i = 0; i < written.size(); ++i) {
      QCOMPARE(read.entries[i].when, written[i].when);
      QCOMPARE(read.entries[i].character, written[i].character);
      QCOMPARE(read.entries[i].misses, written[i].misses);
      QCOMPARE(read.entries[i].order_errors, written[i].order_errors);
    }
    // A log that does not exist yet reads as an empty one.
    QVERIFY(read_log(dir.filePath("none.log")).entries.empty());
  }

  void damaged_lines_skipped_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("too few fields") << QByteArray("2026-12-14T10:00:00Z\t好\t6\t0");
    QTest::newRow("too many fields") << QByteArray("2026-12-14T10:00:00Z\t好\t6\t0\t0\t0");
    QTest::newRow("no date") << QByteArray("yesterday\t好\t6\t0\t0");
    QTest::newRow("two characters") << QByteArray("2026-12-14T10:00:00Z\t好人\t6\t0\t0");
    QTest::newRow("negative misses") << QByteArray("2026-12-14T10:00:00Z\t好\t6\t-1\t0");
    // 0xA6 is a UTF-8 continuation byte with no lead byte before it.
    QTest::newRow("not UTF-8") << QByteArray("2026-12-14T10:00:00Z\t\xA6\x6E\t6\t0\t0");
    QTest::newRow("cut short") << QByteArray("2026-12-14T10:0");
    // The kinds of the misses, when a line names them, add up to its misses.
    QTest::newRow("kinds short of the misses")
        << QByteArray("2026-12-14T10:00:00Z\t好\t6\t3\t0\thook:2");
    QTest::newRow("kinds over the misses")
        << QByteArray("2026-12-14T10:00:00Z\t好\t6\t1\t0\thook:1 turn:1");
    // The sum is right, 2 of 2, so only the order error without a matching order count makes this
    // line damaged.
    QTest::newRow("order errors not among the kinds")
        << QByteArray("2026-12-14T10:00:00Z\t好\t6\t2\t1\thook:2");
    QTest::newRow("an unknown kind") << QByteArray("2026-12-14T10:00:00Z\t好\t6\t1\t0\tsmudge:1");
    // Counted together the two would give the 2 misses; the repetition alone is what damages the
    // line.
    QTest::newRow("a kind twice") << QByteArray("2026-12-14T10:00:00Z\t好\t6\t2\t0\thook:1 hook:1");
    QTest::newRow("a kind without a count")
        << QByteArray("2026-12-14T10:00:00Z\t好\t6\t1\t0\thook");
  }
  void damaged_lines_skipped() {
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    const QString path = dir.filePath("practice.log");
    const QByteArray good = "2026-12-13T10:00:00Z\t\xE5\xA5\xBD\t6\t2\t1\r\n";
    // Good lines on both sides show that reading goes on after the damage, and that lines are
    // numbered from 1.
    QVERIFY(write_file(path, good + line + "\r\n" + good));
    const LogRead read = read_log(path);
    QCOMPARE(read.damaged_lines, std::vector<int>{2});
    QCOMPARE(int(read.entries.size()), 2);
  }

  // What the misses were is kept and read back; lines written before the kinds were kept
  // are read as they always were, without kinds.
  void kinds_of_misses_kept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("practice.log");
    LogEntry hooks = entry("好", 1, 3, 1);
    // The kinds must agree with the entry: 2 + 1 makes its 3 misses, and the order count equals
    // its 1 order error.
    hooks.kinds[std::size_t(MissKind::kHook)] = 2;
    hooks.kinds[std::size_t(MissKind::kOrder)] = 1;
    QVERIFY(write_file(path, "2026-12-13T10:00:00Z\t\xE5\xA5\xBD\t6\t2\t1\r\n"));
    QCOMPARE(append_log_entry(path, hooks), QString());
    // Kinds with a count of zero are not written.
    QVERIFY(read_file(path).endsWith("\t6\t3\t1\thook:2 order:1\r\n"));
    const LogRead read = read_log(path);
    QVERIFY(read.damaged_lines.empty());
    QCOMPARE(int(read.entries.size()), 2);
    QCOMPARE(read.entries[0].kinds, MissCounts{});
    QCOMPARE(read.entries[1].kinds, hooks.kinds);
    QCOMPARE(most_often_missed(read.entries, QStringLiteral("好"), kNow), MissKind::kHook);
    QCOMPARE(most_often_missed(read.entries, QStringLiteral("人"), kNow), std::nullopt);
    // Only the days the review looks at count.
    LogEntry turns = entry("好", 40, 5);
    // If this entry counted, 5 turns would beat the 2 hooks; at 40 days old it must not.
    turns.kinds[std::size_t(MissKind::kTurn)] = 5;
    std::vector<LogEntry> entries = read.entries;
    entries.push_back(turns);
    QCOMPARE(most_often_missed(entries, QStringLiteral("好"), kNow), MissKind::kHook);
  }

  void append_after_an_unfinished_line() {
    // A write cut off before its line end: the next line starts on a line of its own, and
    // only the cut line is lost.
    QTemporaryDir dir;
    const QString path = dir.filePath("practice.log");
    QVERIFY(write_file(path, "2026-12-13T10:00:00Z\t\xE5\xA5\xBD\t6\t2\t1\r\n2026-12-14T1"));
    QCOMPARE(append_log_entry(path, entry("人", 0, 1)), QString());
    const LogRead read = read_log(path);
    QCOMPARE(read.damaged_lines, std::vector<int>{2});
    QCOMPARE(int(read.entries.size()), 2);
    QCOMPARE(read.entries[1].character, QStringLiteral("人"));
  }

  void append_to_a_folder_that_is_not_there() {
    QTemporaryDir dir;
    // The missing folder is reported as an error, not created.
    QVERIFY(!append_log_entry(dir.filePath("gone/practice.log"), entry("人", 0, 1)).isEmpty());
  }

  void review_order_data() {
    QTest::addColumn<std::vector<LogEntry>>("entries");
    QTest::addColumn<QStringList>("order");
    // A has 2 + 3 = 5 misses against 4 for B, though B has the worst single attempt.
    QTest::newRow("most misses first, summed over attempts")
        << std::vector<LogEntry>{entry("A", 3, 2), entry("B", 2, 4), entry("A", 1, 3),
                                 entry("C", 1, 1)}
        << QStringList{"A", "B", "C"};
    QTest::newRow("no misses, no review")
        << std::vector<LogEntry>{entry("A", 1, 0), entry("B", 1, 2)} << QStringList{"B"};
    QTest::newRow("older than 30 days left out")
        << std::vector<LogEntry>{entry("A", 31, 9), entry("B", 29, 1)} << QStringList{"B"};
    // Four days ago comes before five and six, which differs from the order of the entries given.
    QTest::newRow("equal misses: the latest first")
        << std::vector<LogEntry>{entry("A", 5, 2), entry("B", 4, 2), entry("C", 6, 2)}
        << QStringList{"B", "A", "C"};
    QTest::newRow("a clock set back: future lines left out")
        << std::vector<LogEntry>{entry("A", -3, 9), entry("B", 1, 1)} << QStringList{"B"};
    QTest::newRow("empty log") << std::vector<LogEntry>{} << QStringList{};
  }
  void review_order() {
    QFETCH(std::vector<LogEntry>, entries);
    QFETCH(QStringList, order);
    QStringList got;
    for (const QString& c : review_list(entries, kNow)) got << c;
    QCOMPARE(got, order);
  }

  void leniency_file_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("leniency");
    QTest::addColumn<bool>("error");
    QTest::newRow("written by us") << QByteArray("leniency=1.5\r\n") << 1.5 << false;
    QTest::newRow("set by hand") << QByteArray("# mine\n leniency = 1.2\n") << 1.2 << false;
    // A value out of range is not clamped to the nearest limit: the result is 1.0, with an error.
    QTest::newRow("out of range") << QByteArray("leniency=50\r\n") << 1.0 << true;
    QTest::newRow("not a number") << QByteArray("leniency=soft\r\n") << 1.0 << true;
    // An empty file is an error, unlike a file that is not there, which gives the default without
    // one.
    QTest::newRow("empty") << QByteArray() << 1.0 << true;
  }
  void leniency_file() {
    QFETCH(QByteArray, bytes);
    QFETCH(double, leniency);
    QFETCH(bool, error);
    QTemporaryDir dir;
    const QString path = dir.filePath("practice.cfg");
    QVERIFY(write_file(path, bytes));
    const LeniencyRead read = read_leniency(path);
    QCOMPARE(read.leniency, leniency);
    QCOMPARE(!read.error.isEmpty(), error);
    // A damaged file stays as it was.
    QCOMPARE(read_file(path), bytes);
  }

  void leniency_written_and_read() {
    QTemporaryDir dir;
    const QString path = dir.filePath("practice.cfg");
    QCOMPARE(read_leniency(path).leniency, kDefaultLeniency);
    QVERIFY(read_leniency(path).error.isEmpty());
    QCOMPARE(write_leniency(path, 0.7), QString());
    // QCOMPARE compares doubles with a small relative tolerance, so the trip through text need not
    // be exact to the last bit.
    QCOMPARE(read_leniency(path).leniency, 0.7);
    QVERIFY(!write_leniency(dir.filePath("gone/practice.cfg"), 0.7).isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestLog)
#include "test_log.moc"
