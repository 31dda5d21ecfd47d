// The reader of the "key=value" settings files: how a file's text becomes its lines, which
// line a key finds, and the two ways a file longer than its bound is met.

#include "settings/settings_file.h"
#include "test_files.h"

#include <QTemporaryDir>
#include <QtTest>

// Small files are written byte for byte into a temporary folder and read back with a bound on
// their length. The results fall into three kinds: lines that were read, a missing file with no
// error, and a refused file that exists but has an error and no lines. The table of rows covers
// the splitting into lines, and the other tests cover key lookup and the bound.
class SettingsFileTest : public QObject {
  Q_OBJECT

 private slots:
  void lines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");  // "number|key|value", "number|text" without "="
    QTest::newRow("written by us")
        << QByteArray("grid=mi\r\nrows=4\r\n") << QStringList{"1|grid=mi", "2|rows=4"};
    QTest::newRow("blank lines counted, not kept")
        << QByteArray("\r\n  \t\nrows=4\n\n") << QStringList{"3|rows=4"};
    QTest::newRow("blanks around key and value")
        << QByteArray(" \tleniency \t=  1.2 \r\n") << QStringList{"1|leniency=1.2"};
    QTest::newRow("the first = splits")
        << QByteArray("title=a = b\n") << QStringList{"1|title=a = b"};
    // A line starting with "#" gets no special treatment, and the last line counts without a line
    // end.
    QTest::newRow("no equals sign")
        << QByteArray("# mine\nrows=2") << QStringList{"1|# mine", "2|rows=2"};
    QTest::newRow("empty key and value") << QByteArray("=\n") << QStringList{"1|="};
    // Only ASCII blanks are taken off; the ideographic space stays for the caller.
    QTest::newRow("other white space kept")
        << QByteArray("title=\xE3\x80\x80\xE7\xAC\xAC\n\xE3\x80\x80\n")
        << QStringList{QStringLiteral("1|title=\u3000第"), QStringLiteral("2|\u3000")};
    // The CR stays inside the value, which is "1\rb=2"; a CR goes only when it is at the end of a
    // line.
    QTest::newRow("lone CR ends no line") << QByteArray("a=1\rb=2\n") << QStringList{"1|a=1\rb=2"};
  }

  void lines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("s.cfg");
    QVERIFY(write_file(path, bytes));
    // The bound of 4096 is far above every row's length, so refusal plays no part here.
    const SettingsFile read = read_settings_file(path, 4096, LongSettingsFile::kRefuse);
    QVERIFY(read.exists);
    QCOMPARE(read.error, QString());
    QStringList got;
    // has_equals decides whether "=" is written, which keeps a bare "x" apart from "x=" with an
    // empty value.
    for (const SettingsLine& line : read.lines)
      got << QString::number(line.number) + u'|' + line.key +
                 (line.has_equals ? u'=' + line.value : QString());
    QCOMPARE(got, lines);
  }

  void first_line_of_a_key_wins() {
    QTemporaryDir dir;
    const QString path = dir.filePath("s.cfg");
    // "readings" only begins with the key and the bare "reading" has no value, so both are passed
    // over and "zhuyin" is found before "pinyin".
    QVERIFY(write_file(path, "readings=x\nreading\nreading=zhuyin\nreading=pinyin\n"));
    const SettingsFile read = read_settings_file(path, 4096, LongSettingsFile::kReadStart);
    QVERIFY(read.value_of(QLatin1String("reading")));
    QCOMPARE(*read.value_of(QLatin1String("reading")), QStringLiteral("zhuyin"));
    // A key must match whole: "read" begins three different lines' keys and still finds nothing.
    QVERIFY(!read.value_of(QLatin1String("read")));
  }

  void missing_file_is_no_fault() {
    QTemporaryDir dir;
    const SettingsFile read =
        read_settings_file(dir.filePath("none.cfg"), 4096, LongSettingsFile::kRefuse);
    // exists is what tells a missing file from an empty one, since neither need carry an error.
    QVERIFY(!read.exists);
    QCOMPARE(read.error, QString());
    QVERIFY(read.lines.empty());
  }

  void long_file() {
    QTemporaryDir dir;
    const QString path = dir.filePath("s.cfg");
    // The bound falls inside the second line's value.
    QVERIFY(write_file(path, "a=1\nb=" + QByteArray(20, '2') + "\nc=3\n"));
    // Ten bytes hold "a=1\n" (4), "b=" (2) and four of the twenty digits. The cut line is kept
    // with the value "2222", and "c=3" is not reached.
    const SettingsFile start = read_settings_file(path, 10, LongSettingsFile::kReadStart);
    QCOMPARE(start.error, QString());
    QCOMPARE(start.lines.size(), std::size_t(2));
    QCOMPARE(start.lines[1].value, QStringLiteral("2222"));

    const SettingsFile refused = read_settings_file(path, 10, LongSettingsFile::kRefuse);
    QVERIFY(refused.exists);
    QCOMPARE(refused.error, path + QStringLiteral(": longer than a settings file"));
    QVERIFY(refused.lines.empty());

    // A file of exactly the bound is whole.
    QVERIFY(write_file(path, "a=1\nb=22\n"));
    // The two lines are 4 and 5 bytes, 9 in all, so only a file beyond the bound is refused.
    QCOMPARE(read_settings_file(path, 9, LongSettingsFile::kRefuse).error, QString());
  }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "test_settings_file.moc"
