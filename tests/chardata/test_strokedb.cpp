/*
 * Looks characters up in a stroke database, an index of fixed-size records beside an archive of
 * zlib-packed entries, and loads their strokes into a player. Tests build a small database with
 * write_fixture_database, then call in_dictionary, extract_character or load_from_database on it;
 * the x of an entry's one point tells which entry came back. An extracted entry passes through
 * recent.wrt in the work folder, so a file left there earlier must not pass for a new result. The
 * tests share one temporary folder and keep apart by subfolder names.
 */
#include "chardata/strokedb.h"
#include "fixture_database.h"

#include <QtTest>

namespace {

// One point at the given x and a stroke-end record, which load as a single stroke. With a
// one-digit x the text is 35 bytes long, 18 for the point and 17 for the end.
QByteArray stroke_text(int x) {
  return QByteArray::number(x) + "\t5\t10\t0\t0\t0\t2\t0\r\n-\t-\t-\t-\t-\t-\t0\t-\r\n";
}

}  // namespace

// Needed for the QList<FixtureEntry> column: Qt builds the list's metatype from that of its
// element.
Q_DECLARE_METATYPE(FixtureEntry)

class StrokeDbTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void index_search_data() {
    QTest::addColumn<QList<FixtureEntry>>("entries");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expected_x");  // the x of the entry found, -1 for none
    const QList<FixtureEntry> three{{"A.wrt", "a.wrt", stroke_text(1)},
                                    {"B.wrt", "b.wrt", stroke_text(2)},
                                    {"C.wrt", "c.wrt", stroke_text(3)}};
    QTest::newRow("single record")
        << QList<FixtureEntry>{{"A.wrt", "", stroke_text(7)}} << QByteArray("A.wrt") << 1 << 7;
    // The archive position of C is the sum of the packed sizes of A and B, so a wrong sum would
    // unpack the wrong bytes.
    QTest::newRow("last record, offset sums the rest") << three << QByteArray("C.wrt") << 3 << 3;
    QTest::newRow("first of duplicates")
        << QList<FixtureEntry>{{"D.wrt", "", stroke_text(4)}, {"D.wrt", "", stroke_text(5)}}
        << QByteArray("D.wrt") << 4 << 4;
    QTest::newRow("stored key padded with blanks")
        << QList<FixtureEntry>{{"  E.wrt \t", "", stroke_text(8)}} << QByteArray("E.wrt") << 1 << 8;
    // "B.wrt" is only the first name of its entry; mode 2 compares the second, "b.wrt", and so
    // finds nothing.
    QTest::newRow("mode 2 reads only the GB key") << three << QByteArray("B.wrt") << 2 << -1;
    QTest::newRow("mode 5 finds the GB key") << three << QByteArray("b.wrt") << 5 << 2;
    QTest::newRow("case matters") << three << QByteArray("c.wrt") << 1 << -1;
    QTest::newRow("absent") << three << QByteArray("Z.wrt") << 1 << -1;
  }
  void index_search() {
    QFETCH(QList<FixtureEntry>, entries);
    QFETCH(QByteArray, key);
    QFETCH(int, mode);
    QFETCH(int, expected_x);
    // A folder for each row, named after its tag, so that no row sees the database or recent.wrt
    // of another.
    const QString folder = dir_.filePath(QTest::currentDataTag());
    QDir().mkpath(folder);
    QVERIFY(write_fixture_database(folder, "strokes", entries));
    QString error;
    QCOMPARE(in_dictionary(folder, key, mode, &error), expected_x >= 0);
    QVERIFY(error.isEmpty());

    PlayerCharacter player;
    player.work_folder = folder + "/tmp";
    QDir().mkpath(player.work_folder);
    // The loader takes the bare character name, so the four characters of ".wrt" come off the key:
    // "C.wrt" becomes "C".
    const LoadResult r = load_from_database(player, key.chopped(4), folder + "/strokes.cdf",
                                            "strokes-idx.dat", mode, folder);
    // A character that is not in the index is no error; it shows as an empty stroke list and no
    // recent.wrt.
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    if (expected_x < 0) {
      QCOMPARE(player.stroke_list.stroke_count(), 0);
      QVERIFY(!QFile::exists(player.work_folder + "/recent.wrt"));
    } else {
      QCOMPARE(player.stroke_list.stroke_count(), 1);
      QCOMPARE(player.stroke_list.strokes[0][0].x, double(expected_x));
    }
  }

  void earlier_character_is_not_shown_again() {
    const QString folder = dir_.filePath("again");
    QDir().mkpath(folder + "/tmp");
    QVERIFY(write_fixture_database(folder, "strokes", {{"A.wrt", "", stroke_text(1)}}));
    PlayerCharacter first;
    first.work_folder = folder + "/tmp";
    load_from_database(first, "A", folder + "/strokes.cdf", "strokes-idx.dat", 1, folder);
    QCOMPARE(first.stroke_list.stroke_count(), 1);
    PlayerCharacter second;
    second.work_folder = folder + "/tmp";
    // The work folder still holds the recent.wrt of "A". "Q" is not in the index, so reading that
    // file anyway would show A's stroke here.
    load_from_database(second, "Q", folder + "/strokes.cdf", "strokes-idx.dat", 1, folder);
    QCOMPARE(second.stroke_list.stroke_count(), 0);
    QVERIFY(second.raw_points.empty());
  }

  void empty_entry_gives_empty_recent_file() {
    const QString folder = dir_.filePath("empty");
    QDir().mkpath(folder);
    QVERIFY(write_fixture_database(folder, "strokes", {{"A.wrt", "", ""}}));
    const ExtractResult r =
        extract_character("A.wrt", folder + "/strokes.cdf", folder, folder + "/strokes-idx.dat", 1);
    // An entry of zero bytes counts as extracted; the load below then reports it through
    // empty_file.
    QVERIFY2(r.written, qPrintable(r.error));
    QCOMPARE(read_file(folder + "/recent.wrt"), QByteArray());
    PlayerCharacter player;
    player.work_folder = folder;
    const LoadResult load =
        load_from_database(player, "A", folder + "/strokes.cdf", "strokes-idx.dat", 1, folder);
    QVERIFY(load.empty_file);
  }

  // Damaged databases: each case rewrites a good two-entry database, damages it and looks
  // up the second entry.
  void damaged_database_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message_part");
    QTest::newRow("index cut short") << "cut-index"
                                     << "cut short";
    QTest::newRow("archive cut short") << "cut-archive"
                                       << "past the end";
    QTest::newRow("negative packed size before the match") << "negative-first"
                                                           << "negative";
    QTest::newRow("negative plain size") << "negative-plain"
                                         << "negative";
    QTest::newRow("plain size too small") << "plain-small"
                                          << "more than";
    QTest::newRow("plain size too large") << "plain-large"
                                          << "instead of";
    QTest::newRow("impossible plain size") << "plain-huge"
                                           << "impossible";
    QTest::newRow("entry is not zlib") << "garbage"
                                       << "damaged";
    QTest::newRow("archive missing") << "no-archive"
                                     << "No such file";
    QTest::newRow("index missing") << "no-index"
                                   << "strokes-idx.dat";
  }
  void damaged_database() {
    QFETCH(QString, damage);
    QFETCH(QString, message_part);
    const QString folder = dir_.filePath("damaged-" + damage);
    QDir().mkpath(folder);
    QVERIFY(write_fixture_database(folder, "strokes",
                                   {{"A.wrt", "", stroke_text(1)}, {"B.wrt", "", stroke_text(2)}}));
    const QString idx = folder + "/strokes-idx.dat", cdf = folder + "/strokes.cdf";
    QByteArray index = read_file(idx), archive = read_file(cdf);
    // Overwrites one little-endian 32-bit field of an index record. Byte 36 of a record holds the
    // plain size and byte 40 the packed size, so patch_int(1, 36, -1) damages the plain size of B.
    auto patch_int = [&](int record, int offset, qint32 value) {
      qToLittleEndian<qint32>(value, index.data() + record * kIndexRecordSize + offset);
    };
    const int plain_b = stroke_text(2).size();
    if (damage == "cut-index") index.chop(10);
    if (damage == "cut-archive") archive.chop(3);
    // The damage is in A's record although B is looked up: A's packed size is part of the sum that
    // leads to B.
    if (damage == "negative-first") patch_int(0, 40, -5);
    if (damage == "negative-plain") patch_int(1, 36, -1);
    // B unpacks to 35 bytes. A recorded 34 is too few and, in the next case, 36 too many; both
    // must be refused, not cut or padded.
    if (damage == "plain-small") patch_int(1, 36, plain_b - 1);
    if (damage == "plain-large") patch_int(1, 36, plain_b + 1);
    if (damage == "plain-huge") patch_int(1, 36, 0x7FFFFFFF);
    // Same length as before, so the index still fits the archive and only unpacking can notice the
    // damage.
    if (damage == "garbage") archive.replace(archive.size() - 10, 10, QByteArray(10, 'x'));
    QVERIFY(write_file(idx, index));
    QVERIFY(write_file(cdf, archive));
    // Files are removed only after both have been rewritten, since write_file would create them
    // again.
    if (damage == "no-archive") QFile::remove(cdf);
    if (damage == "no-index") QFile::remove(idx);

    // An older recent.wrt must not be taken for this character.
    QVERIFY(write_file(folder + "/recent.wrt", stroke_text(9)));
    const ExtractResult r = extract_character("B.wrt", cdf, folder, idx, 1);
    QVERIFY(!r.written);
    QVERIFY2(r.error.contains(message_part), qPrintable(r.error));
    PlayerCharacter player;
    player.work_folder = folder;
    // The work folder is the one with the older recent.wrt, so a stroke count of 0 shows that its
    // point at x = 9 was not loaded.
    const LoadResult load = load_from_database(player, "B", cdf, "strokes-idx.dat", 1, folder);
    QVERIFY(!load.error.isEmpty());
    QCOMPARE(player.stroke_list.stroke_count(), 0);
  }

  void unreadable_index_names_the_folder() {
    QString error;
    QVERIFY(!in_dictionary(dir_.filePath("nowhere"), "A.wrt", 1, &error));
    // Without an index, in_dictionary returns false as for an absent character; the error text is
    // what tells the two apart.
    QVERIFY2(error.startsWith(dir_.filePath("nowhere") + "  indict: "), qPrintable(error));
  }
};

QTEST_GUILESS_MAIN(StrokeDbTest)
#include "test_strokedb.moc"
