// The character store: it finds what a scan of the index finds, first by a scan and then
// through its table of keys, damaged indexes included; the outline database is read on first
// use, a damaged one said once while the strokes still load; outlines are parsed once and
// kept for the most recent characters; two stores open at once keep to their own files.

#include "chardata/character_store.h"
#include "ci_skip.h"
#include "file_modes_apply.h"
#include "fixture_database.h"

#include <QtTest>

namespace {

// One stroke from (x, 10) to (x + 50, 10).
QByteArray stroke_text(int x) {
  return QByteArray::number(x) + "\t10\t10\t0\t0\t0\t2\t0\r\n" + QByteArray::number(x + 50) +
         "\t10\t10\t0\t0\t0\t2\t0\r\n-\t-\t-\t-\t-\t-\t0\t-\r\n";
}

// The outline of that stroke: a box round it.
QByteArray outline_text(int x) {
  const QByteArray l = QByteArray::number(x - 5), r = QByteArray::number(x + 55);
  return "vemo-outlines 1 1\n"
         "M " +
         l + " 5 L " + r + " 5 L " + r + " 15 L " + l + " 15 Z\n";
}

// The x of a loaded character's first point, -1 for none.
int first_x(const PlayerCharacter& player) {
  if (player.stroke_list.strokes.empty() || player.stroke_list.strokes[0].empty()) return -1;
  return int(player.stroke_list.strokes[0][0].x);
}

}  // namespace

Q_DECLARE_METATYPE(FixtureEntry)

class CharacterStoreTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

  QString folder(const QString& name) {
    const QString path = dir_.filePath(name);
    QDir().mkpath(path + "/tmp");
    return path;
  }

 private slots:
  // The store's answer is the scan's, for the first search (a scan where the index lies)
  // and the ones after it (the table of keys), on good and damaged indexes alike.
  void finds_what_a_scan_finds_data() {
    QTest::addColumn<QList<FixtureEntry>>("entries");
    QTest::addColumn<int>("chop");             // bytes cut off the index
    QTest::addColumn<int>("negative_record");  // record given a negative size, -1 none
    const QList<FixtureEntry> three{{"A.wrt", "a.wrt", stroke_text(1), {}},
                                    {"B.wrt", "b.wrt", stroke_text(2), {}},
                                    {"C.wrt", "c.wrt", stroke_text(3), {}}};
    QTest::newRow("good") << three << 0 << -1;
    QTest::newRow("duplicate keys, blanks")
        << QList<FixtureEntry>{{"D.wrt", "", stroke_text(4), {}},
                               {" D.wrt\t", "d.wrt", stroke_text(5), {}},
                               {"E.wrt", "d.wrt", stroke_text(6), {}}}
        << 0 << -1;
    QTest::newRow("cut short") << three << 10 << -1;
    QTest::newRow("negative size in the middle") << three << 0 << 1;
  }
  void finds_what_a_scan_finds() {
    QFETCH(QList<FixtureEntry>, entries);
    QFETCH(int, chop);
    QFETCH(int, negative_record);
    const QString dir = folder(QStringLiteral("scan-") + QTest::currentDataTag());
    QVERIFY(write_fixture_database(dir, "strokes", entries));
    const QString index_path = dir + "/strokes-idx.dat";
    QByteArray index = read_file(index_path);
    index.chop(chop);
    if (negative_record >= 0)
      qToLittleEndian<qint32>(-7, index.data() + negative_record * kIndexRecordSize + 40);
    QVERIFY(write_file(index_path, index));

    CharacterStore store(dir, "strokes.cdf");
    const QList<QByteArray> keys{"A.wrt", "b.wrt", "C.wrt", "c.wrt", "D.wrt", "d.wrt",
                                 "E.wrt", "Z.wrt", "",      "a.wrt", "B.wrt"};
    for (int round = 0; round < 2; ++round) {
      for (const QByteArray& key : keys) {
        for (int mode : {1, 5}) {
          const IndexSearch scan = search_index(index_path, key, key_field_for_mode(mode));
          QString in_dictionary_error, knows_error;
          const bool in = in_dictionary(dir, key, mode, &in_dictionary_error);
          QCOMPARE(store.knows(key, mode, &knows_error), in);
          QCOMPARE(knows_error, in_dictionary_error);
          const StoredCharacter got = store.character(key, mode);
          const QString what = QStringLiteral("%1 mode %2 round %3").arg(key).arg(mode).arg(round);
          QVERIFY2(got.found == scan.match.has_value(), qPrintable(what));
          if (!scan.match) {
            QVERIFY2(got.error == scan.error, qPrintable(what + ": " + got.error));
            continue;
          }
          const auto expected = read_entry(dir + "/strokes.cdf", *scan.match, nullptr);
          QVERIFY2(got.text == expected, qPrintable(what));
        }
      }
    }
  }

  // The pad's load from the store gives what the load from the database gave: the strokes,
  // their outlines, and the same work files.
  void loads_as_the_database_load_does() {
    const QString dir = folder("load");
    QVERIFY(write_fixture_database(
        dir, "strokes",
        {{"A.wrt", "", stroke_text(20), outline_text(20)}, {"B.wrt", "", stroke_text(30), {}}}));
    CharacterStore store(dir, "strokes.cdf");
    for (const QByteArray& c : {QByteArray("A"), QByteArray("B"), QByteArray("A")}) {
      PlayerCharacter old_way, new_way;
      old_way.work_folder = dir + "/tmp";
      old_way.zoom = new_way.zoom = 1.5;
      const LoadResult a =
          load_from_database(old_way, c, dir + "/strokes.cdf", "strokes-idx.dat", 1, dir);
      const QByteArray old_recent = read_file(dir + "/tmp/recent.wrt");
      const QByteArray old_outlines = read_file(dir + "/tmp/recent.otl");
      const QByteArray old_tmp = read_file(dir + "/tmp/tmp.wrt");
      new_way.work_folder = dir + "/tmp";
      QFile::remove(dir + "/tmp/tmp.wrt");
      const LoadResult b = load_from_store(new_way, store, c, 1);
      QVERIFY2(a.error.isEmpty() && b.error.isEmpty(), qPrintable(a.error + b.error));
      QVERIFY2(a.outline_error.isEmpty() && b.outline_error.isEmpty(),
               qPrintable(a.outline_error + b.outline_error));
      QCOMPARE(read_file(dir + "/tmp/recent.wrt"), old_recent);
      QCOMPARE(read_file(dir + "/tmp/recent.otl"), old_outlines);
      QCOMPARE(read_file(dir + "/tmp/tmp.wrt"), old_tmp);
      QCOMPARE(new_way.raw_points.size(), old_way.raw_points.size());
      QCOMPARE(first_x(new_way), first_x(old_way));
      QCOMPARE(new_way.outlines.size(), old_way.outlines.size());
      for (std::size_t i = 0; i < new_way.outlines.size(); ++i)
        QCOMPARE(new_way.outlines[i], old_way.outlines[i]);
    }
    QVERIFY(QFile::exists(dir + "/tmp/recent.otl"));  // the last one, A, has outlines
  }

  // Outlines are parsed once per character and kept for the most recent ones: a character
  // shown again reuses them, one that fell out of the few is parsed anew.
  void outlines_are_kept_for_the_most_recent() {
    const QString dir = folder("kept");
    QList<FixtureEntry> entries;
    const int count = int(CharacterStore::kKeptOutlines) + 2;
    for (int i = 0; i < count; ++i) {
      const QByteArray key = "K" + QByteArray::number(i) + ".wrt";
      entries.append({key, "", stroke_text(10 + i), outline_text(10 + i)});
    }
    QVERIFY(write_fixture_database(dir, "strokes", entries));
    CharacterStore store(dir, "strokes.cdf");
    const StoredCharacter first = store.character("K0.wrt", 1);
    QVERIFY(first.outlines && first.outlines->ok());
    QCOMPARE(first.outlines->runs.size(), std::size_t(1));
    QCOMPARE(store.character("K0.wrt", 1).outlines, first.outlines);
    for (int i = 1; i < count; ++i) QVERIFY(store.character(entries[i].key_trad, 1).outlines);
    const StoredCharacter again = store.character("K0.wrt", 1);
    QVERIFY(again.outlines != first.outlines);
    QCOMPARE(again.outlines->runs.size(), std::size_t(1));
    QCOMPARE(again.outlines->runs[0], first.outlines->runs[0]);
  }

  // A damaged outline database, met when the first character is shown: said once, with the
  // file's name; the strokes are shown with the pen, and the next character says nothing.
  void damaged_outline_database_is_said_once_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("outline index cut short") << "cut";
    QTest::newRow("outline index unreadable") << "unreadable";
    QTest::newRow("outline index a folder") << "folder";
  }
  void damaged_outline_database_is_said_once() {
    QFETCH(QString, damage);
    const QString dir = folder("damaged-outlines-" + damage);
    QVERIFY(write_fixture_database(dir, "strokes",
                                   {{"A.wrt", "", stroke_text(20), outline_text(20)},
                                    {"B.wrt", "", stroke_text(30), outline_text(30)}}));
    const QString outline_index = dir + "/strokes-outlines-idx.dat";
    if (damage == "cut") {
      QByteArray bytes = read_file(outline_index);
      QVERIFY(write_file(outline_index, bytes.left(kIndexRecordSize + 3)));
    }
    std::optional<test_support::FileModesApply> modes;
    if (damage == "unreadable") {
      QFile::setPermissions(outline_index, QFileDevice::WriteOwner);
      modes.emplace();
      if (QFile(outline_index).open(QIODevice::ReadOnly))
        VEMO_SKIP_UNLESS_CI("this user reads files it may not read");
    } else if (damage == "folder") {
      QFile::remove(outline_index);
      QDir().mkpath(outline_index);
    }
    CharacterStore store(dir, "strokes.cdf");
    int said = 0;
    for (const QByteArray& c : {QByteArray("B"), QByteArray("A"), QByteArray("B")}) {
      PlayerCharacter player;
      player.work_folder = dir + "/tmp";
      const LoadResult r = load_from_store(player, store, c, 1);
      QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
      QCOMPARE(player.stroke_list.stroke_count(), 1);
      if (!r.outline_error.isEmpty()) {
        ++said;
        QVERIFY2(r.outline_error.contains("strokes-outlines-idx.dat"), qPrintable(r.outline_error));
        QVERIFY(player.outlines.empty());
      }
    }
    QCOMPARE(said, 1);
  }

  // The two databases open at once, as the pad (tstrokes.cdf) and a sheet (strokes.cdf) may
  // have them: each answers from its own archive; both know every key of strokes-idx.dat.
  void two_databases_at_once() {
    const QString dir = folder("two");
    QVERIFY(write_fixture_database(
        dir, "strokes",
        {{"A.wrt", "a.wrt", stroke_text(1), outline_text(1)}, {"", "b.wrt", stroke_text(2), {}}}));
    QVERIFY(
        write_fixture_database(dir, "tstrokes", {{"A.wrt", "", stroke_text(7), outline_text(7)}}));
    CharacterStore simplified(dir, "strokes.cdf");
    CharacterStore traditional(dir, "tstrokes.cdf");
    for (int round = 0; round < 2; ++round) {
      QCOMPARE(simplified.character("A.wrt", 1).text, stroke_text(1));
      QCOMPARE(traditional.character("A.wrt", 1).text, stroke_text(7));
      QCOMPARE(simplified.character("A.wrt", 1).outline_text, outline_text(1));
      QCOMPARE(traditional.character("A.wrt", 1).outline_text, outline_text(7));
      QVERIFY(traditional.knows("b.wrt", 5));
      QVERIFY(!traditional.character("b.wrt", 5).found);
      QCOMPARE(simplified.character("b.wrt", 5).text, stroke_text(2));
    }
    int visited = 0;
    QVERIFY(traditional
                .for_each_entry([&](const IndexMatch& m) {
                  ++visited;
                  return traditional.entry_text(m, nullptr) == stroke_text(7);
                })
                .isEmpty());
    QCOMPARE(visited, 1);
  }
};

QTEST_GUILESS_MAIN(CharacterStoreTest)
#include "test_character_store.moc"
