/*
 * Covers the text format of stroke files from single records to whole characters loaded into a
 * player. A record is one line of eight tab-separated fields, and a stroke end has dashes in place
 * of most of them. The tests go from formatting and parsing lines, through the bounds on values,
 * line length and record count, to saving, loading with zoom and the .def settings beside a
 * character. Expected errors are matched by a part of their text, often with the line number. The
 * tests share one temporary folder, so each new test needs file names that do not disturb the
 * others.
 */
#include "chardata/wrtfile.h"
#include "platform/codepage.h"
#include "stroke_points.h"

#include <QtTest>

namespace {

TStrokePoint point(double x, double y, int kind = kLine) {
  return line_point(x, y, kind);
}

// Writes the bytes as given, with no text mode, so CR LF and LF reach the reader just as the test
// spelled them. The folder must exist, since QFile does not create it.
void write_text(const QString& path, const QByteArray& text) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// A file that cannot be opened gives an empty array, so comparing with non-empty text also proves
// that the file is there.
QByteArray read_text(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Lets a whole record be a test data column, fetched with QFETCH.
Q_DECLARE_METATYPE(TStrokePoint)

class WrtFileTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void formats_records_data() {
    QTest::addColumn<TStrokePoint>("record");
    QTest::addColumn<QString>("line");
    TStrokePoint p{12, 34.5, 3, 255, 0, false, kLine, 0};
    QTest::newRow("point") << p << "12\t34.5\t3\t255\t0\t0\t2\t0";
    // The colour is unsigned in memory but written as a signed 32-bit number: 0xFFFFFFFF becomes
    // -1. The flag becomes 1, and 0x00FF00 is written in decimal as 65280.
    TStrokePoint flash{1.25, 2, 0, 0xFFFFFFFF, 3, true, kFlash, 0x00FF00};
    QTest::newRow("flash marker, colour as signed") << flash << "1.25\t2\t0\t-1\t3\t1\t5\t65280";
    // A stroke end keeps only its kind, in the seventh field; the coordinates and the other fields
    // become dashes.
    QTest::newRow("join end") << TStrokePoint::stroke_end(kJoin) << "-\t-\t-\t-\t-\t-\t99\t-";
    QTest::newRow("kind 3 end") << TStrokePoint::stroke_end(kCurve) << "-\t-\t-\t-\t-\t-\t3\t-";
  }
  void formats_records() {
    QFETCH(TStrokePoint, record);
    QFETCH(QString, line);
    QCOMPARE(format_wrt_line(record), line);
  }

  void reads_lines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<TStrokePoint>("record");
    QTest::newRow("plain point") << QByteArray("12\t34.5\t3\t255\t0\t0\t2\t0")
                                 << TStrokePoint{12, 34.5, 3, 255, 0, false, kLine, 0};
    // Two substitutions in one line: kind 0 on a point turns into kLine, and the dash in the flash
    // count field reads as 0.
    QTest::newRow("kind 0 is a line vertex")
        << QByteArray("1\t2\t3\t4\t-\t0\t0\t0") << TStrokePoint{1, 2, 3, 4, 0, false, kLine, 0};
    // The field is cut to its first three characters before it is converted, so "1000" gives 100.
    QTest::newRow("pen width keeps three characters")
        << QByteArray("1\t2\t1000\t0\t0\t0\t2\t0") << TStrokePoint{1, 2, 100, 0, 0, false, 2, 0};
    QTest::newRow("comma decimal") << QByteArray("12,5\t3\t1\t0\t0\t1\t2\t0")
                                   << TStrokePoint{12.5, 3, 1, 0, 0, true, kLine, 0};
    QTest::newRow("blanks around fields") << QByteArray(" 7 \t 8\t 1\t 0 \t0\t0\t 1\t 255 ")
                                          << TStrokePoint{7, 8, 1, 0, 0, false, kFill, 255};
    // The reverse of the signed colour in formats_records: -1 comes back as 0xFFFFFFFF.
    QTest::newRow("negative colour") << QByteArray("0\t0\t1\t-1\t0\t0\t2\t0")
                                     << TStrokePoint{0, 0, 1, 0xFFFFFFFF, 0, false, kLine, 0};
    TStrokePoint join = TStrokePoint::stroke_end(kJoin);
    QTest::newRow("join end") << QByteArray("-\t-\t-\t-\t-\t-\t99\t-") << join;
    // Not a mirror of the writer, which does put 3 on such an end. Of the end kinds tried here
    // only the join mark survives reading, so a kind 3 end comes back as a plain one.
    QTest::newRow("kind 3 end reads as 0")
        << QByteArray("-\t-\t-\t-\t-\t-\t3\t-") << TStrokePoint::stroke_end(kPlain);
    // The sixth field of an end may hold a 1 instead of a dash, and the flag must then be kept.
    TStrokePoint whole_end = TStrokePoint::stroke_end(kPlain);
    whole_end.drawn_whole = true;
    QTest::newRow("drawn-whole end") << QByteArray("-\t-\t-\t-\t-\t1\t0\t-") << whole_end;
  }
  void reads_lines() {
    QFETCH(QByteArray, line);
    QFETCH(TStrokePoint, record);
    // The last line of a file need not end with a line break.
    const WrtReadResult r = parse_wrt_text(line, "t.wrt");
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.points.size(), std::size_t(1));
    QCOMPARE(r.points[0], record);
  }

  void bad_lines_stop_with_a_message_data() {
    QTest::addColumn<QByteArray>("bad_line");
    QTest::addColumn<QString>("message_part");
    // Six tabs make seven fields, one short of a record.
    QTest::newRow("six tabs") << QByteArray("1\t2\t3\t4\t5\t6\t7") << "line 2";
    QTest::newRow("no tab") << QByteArray("garbage") << "fewer than eight";
    QTest::newRow("x not a number") << QByteArray("abc\t2\t3\t4\t5\t0\t2\t0") << "\"abc\"";
    QTest::newRow("colour not a number") << QByteArray("1\t2\t3\tred\t5\t0\t2\t0") << "\"red\"";
    // Eleven nines do not fit in 32 bits; the value must be refused, not wrapped round to some
    // other colour.
    QTest::newRow("colour out of range")
        << QByteArray("1\t2\t3\t99999999999\t0\t0\t2\t0") << "\"99999999999\"";
    // Values that replay would turn into billions of points.
    QTest::newRow("x = 1e9") << QByteArray("1e9\t2\t3\t0\t0\t0\t2\t0") << "x \"1e9\"";
    QTest::newRow("x of 31 nines")
        << QByteArray(QByteArray(31, '9') + "\t2\t3\t0\t0\t0\t2\t0") << "line 2: x";
    // The bound is on the value itself, 32767, so half a pixel more is already refused.
    QTest::newRow("x just past the bound")
        << QByteArray("32767.5\t2\t3\t0\t0\t0\t2\t0") << "line 2: x";
    QTest::newRow("y = -42222222")
        << QByteArray("1\t-42222222\t3\t0\t0\t0\t2\t0") << "y \"-42222222\"";
    // 99999 is the stroke-end mark, but here only y has it. The record is then an ordinary point
    // and its y is out of range.
    QTest::newRow("y = 99999 on a point")
        << QByteArray("1\t99999\t3\t0\t0\t0\t2\t0") << "line 2: y";
    QTest::newRow("flash count 101")
        << QByteArray("1\t2\t3\t0\t101\t0\t5\t0") << "flash count \"101\"";
    QTest::newRow("flash count of 2^31 - 1")
        << QByteArray("1\t2\t3\t0\t2147483647\t0\t5\t0") << "line 2: flash count";
  }

  // The values at the bounds, and the stroke-end mark written as a number, are read.
  void values_at_the_bounds_are_read_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<TStrokePoint>("record");
    QTest::newRow("x and y at +32767") << QByteArray("32767\t32767\t1\t0\t0\t0\t2\t0")
                                       << TStrokePoint{32767, 32767, 1, 0, 0, false, kLine, 0};
    QTest::newRow("x and y at -32767") << QByteArray("-32767\t-32767\t1\t0\t0\t0\t2\t0")
                                       << TStrokePoint{-32767, -32767, 1, 0, 0, false, kLine, 0};
    QTest::newRow("flash count 100") << QByteArray("1\t2\t0\t0\t100\t0\t5\t0")
                                     << TStrokePoint{1, 2, 0, 0, 100, false, kFlash, 0};
    // With 99999 in both coordinates the record is a stroke end, although each is far past 32767,
    // so the range check has to let the mark through. The kind stays 2, as the line says.
    TStrokePoint mark{99999, 99999, 0, 0, 0, false, kPlain, 0};
    mark.kind = kLine;
    QTest::newRow("stroke-end mark as numbers")
        << QByteArray("99999\t99999\t0\t0\t0\t0\t2\t0") << mark;
  }
  void values_at_the_bounds_are_read() {
    QFETCH(QByteArray, line);
    QFETCH(TStrokePoint, record);
    const WrtReadResult r = parse_wrt_text(line + "\r\n", "b.wrt");
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.points.size(), std::size_t(1));
    QCOMPARE(r.points[0], record);
    // Ties the mark to is_stroke_end: true for the row with 99999, false for the points that lie
    // just on the bounds.
    QCOMPARE(r.points[0].is_stroke_end(), record.x == kStrokeEndMark);
  }

  // A file written by hand on Linux: LF line ends, a blank line, no line end at the end.
  void lf_line_ends_are_read() {
    // Five lines, one of them blank, give four records; the blank line neither ends the reading
    // nor counts as an error.
    const QByteArray text =
        "10\t20\t5\t255\t0\t0\t2\t0\n30.5\t40\t5\t255\t0\t0\t2\t0\n\n"
        "-\t-\t-\t-\t-\t-\t99\t-\n7\t8\t1\t0\t0\t0\t1\t65280";
    write_text(dir_.filePath("lf.wrt"), text);
    const WrtReadResult r = read_wrt_list(dir_.filePath("lf.wrt"));
    QVERIFY2(r.ok(), qPrintable(r.error));
    const TObjList expected{TStrokePoint{10, 20, 5, 255, 0, false, kLine, 0},
                            TStrokePoint{30.5, 40, 5, 255, 0, false, kLine, 0},
                            TStrokePoint::stroke_end(kJoin),
                            TStrokePoint{7, 8, 1, 0, 0, false, kFill, 65280}};
    QCOMPARE(r.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) QCOMPARE(r.points[i], expected[i]);
  }
  void bad_lines_stop_with_a_message() {
    QFETCH(QByteArray, bad_line);
    QFETCH(QString, message_part);
    const QByteArray text =
        "1\t2\t3\t0\t0\t0\t2\t0\r\n" + bad_line + "\r\n5\t6\t3\t0\t0\t0\t2\t0\r\n";
    const WrtReadResult r = parse_wrt_text(text, "bad.wrt");
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(message_part), qPrintable(r.error));
    QVERIFY(r.error.contains("bad.wrt"));
    QCOMPARE(r.points.size(), std::size_t(1));  // the records before the bad line stay
  }

  // Files far beyond any character (one has fewer than 2,000 records of a few dozen bytes)
  // are refused at the line that passes the bounds, with the records before it kept. A tail
  // of zero bytes (a sparse file: no disk is used) stands for a huge file that the reader
  // must not read to its end: its error would name a later line.
  void files_beyond_a_character_are_refused_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("zero_tail");  // bytes of zeros after the text
    QTest::addColumn<int>("records");       // records kept
    QTest::addColumn<QString>("error");     // a part of the error; empty: read whole
    const QByteArray record = "1\t2\t3\t0\t0\t0\t2\t0\r\n";
    const int most = int(kMaxWrtRecords);
    QTest::newRow("as many records as allowed")
        << record.repeated(most) << qint64(0) << most << QString();
    // Twice as many lines as records allowed, yet read whole: the bound counts records, not lines.
    QTest::newRow("blank lines are no records")
        << QByteArray(record + "\r\n").repeated(most) << qint64(0) << most << QString();
    // There are no blank lines here, so the line number equals the record number: the first record
    // past the limit is named, and exactly the limit is kept.
    QTest::newRow("one record more")
        << record.repeated(most + 1) << qint64(0) << most
        << QStringLiteral("line %1: more than %2 records").arg(most + 1).arg(most);
    QTest::newRow("one record more, then 64 MB")
        << record.repeated(most + 1) << (qint64(64) << 20) << most
        << QStringLiteral("line %1: more than").arg(most + 1);
    // The record is 17 bytes with its CR LF. Adding kMaxWrtLineBytes - 15 blanks after the "1"
    // gives kMaxWrtLineBytes + 2 bytes, which is the limit once CR LF is taken off. The blanks are
    // trimmed from the field, so it still reads as x = 1.
    const QByteArray padded = "1" + QByteArray(int(kMaxWrtLineBytes) - record.size() + 2, ' ') +
                              record.mid(1);  // as long as a line may be, CR LF aside
    QTest::newRow("the longest line") << record + padded << qint64(0) << 2 << QString();
    QTest::newRow("a byte longer")
        << record + " " + padded << qint64(0) << 1
        << QStringLiteral("line 2: longer than %1 bytes").arg(kMaxWrtLineBytes);
    QTest::newRow("10 records, then 64 MB without a line end")
        << record.repeated(10) << (qint64(64) << 20) << 10
        << QStringLiteral("line 11: longer than");
  }
  void files_beyond_a_character_are_refused() {
    QFETCH(QByteArray, text);
    QFETCH(qint64, zero_tail);
    QFETCH(int, records);
    QFETCH(QString, error);
    const QString path = dir_.filePath("huge.wrt");
    // The rows use the same file. Opening it for writing truncates it, so a 64 MB tail from an
    // earlier row is gone.
    write_text(path, text);
    // Growing a file by resize fills it with zeros; write_text has closed it by now, so the text
    // is already on disk.
    if (zero_tail > 0) QVERIFY(QFile::resize(path, text.size() + zero_tail));
    const WrtReadResult r = read_wrt_list(path);
    QCOMPARE(r.points.size(), std::size_t(records));
    if (error.isEmpty()) {
      QVERIFY2(r.ok(), qPrintable(r.error));
    } else {
      QVERIFY2(r.error.contains(error), qPrintable(r.error));
      QVERIFY(r.error.startsWith(path));
    }
    // The tail exists only in the file and not in text, so the two readers would be given
    // different input.
    if (zero_tail > 0) return;
    // The reader of texts in memory (the stroke database's entries) keeps the same bounds.
    const WrtReadResult parsed = parse_wrt_text(text, path);
    QCOMPARE(parsed.points.size(), r.points.size());
    // The whole message must match, which is why the path is passed as the name of the text.
    QCOMPARE(parsed.error, r.error);
  }

  void write_and_read_back() {
    const TLines strokes{{point(1, 2), point(3.5, 4), TStrokePoint::stroke_end(kJoin)},
                         {point(5, 6, kCurve), TStrokePoint::stroke_end()}};
    QCOMPARE(write_wrt_file("round", dir_.path(), strokes), QString());
    const QByteArray text = read_text(dir_.filePath("round.wrt"));
    QVERIFY(text.endsWith("\r\n"));
    // The strokes are written one after the other, 3 + 2 records, each with its own CR LF and
    // nothing between the strokes.
    QCOMPARE(text.count("\r\n"), 5);
    const WrtReadResult r = read_wrt_list(dir_.filePath("round.wrt"));
    QVERIFY(r.ok());
    QCOMPARE(r.points.size(), std::size_t(5));
    QCOMPARE(r.points[1], strokes[0][1]);
    // The join mark must survive the round trip, since it is what ties a run to the next one.
    QCOMPARE(r.points[2].kind, int(kJoin));
  }

  void write_into_missing_folder_fails_cleanly() {
    // write_wrt_file does not create folders; it hands the failure back as text.
    // save_custom_character, tested below, does create its folder.
    const QString err = write_wrt_file("x", dir_.filePath("no/such/folder"), {{point(1, 1)}});
    QVERIFY2(err.startsWith("rewrite failed"), qPrintable(err));
    QCOMPARE(write_wrt_file("", dir_.path(), {}), QString("assignfile failed"));
  }

  void reading_a_missing_file_reports_it() {
    const WrtReadResult r = read_wrt_list(dir_.filePath("absent.wrt"));
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains("absent.wrt"));
  }

  void custom_character_is_saved_unscaled() {
    PlayerCharacter player;
    // Strokes in the player are in zoomed coordinates and files are not, so saving divides by the
    // zoom: 30 / 1.5 = 20 and 45 / 1.5 = 30.
    player.zoom = 1.5;
    add_stroke(player.stroke_list, {point(30, 45), TStrokePoint::stroke_end()});
    const QString folder = dir_.filePath("udefined");
    QCOMPARE(save_custom_character(player, "5B57", folder), QString());
    QCOMPARE(player.save_folder, folder);
    const WrtReadResult r = read_wrt_list(folder + "/5B57.wrt");
    QCOMPARE(r.points.size(), std::size_t(2));
    QCOMPARE(r.points[0].x, 20.0);
    QCOMPARE(r.points[0].y, 30.0);
    QVERIFY(r.points[1].is_stroke_end());
  }

  // Saving without strokes succeeds but writes nothing; otherwise an empty player would wipe the
  // character saved under that name.
  void no_strokes_leaves_a_saved_character_alone() {
    const QString folder = dir_.filePath("keep");
    QDir().mkpath(folder);
    write_text(folder + "/4E00.wrt", "1\t1\t1\t0\t0\t0\t2\t0\r\n");
    PlayerCharacter empty;
    QCOMPARE(save_custom_character(empty, "4E00", folder), QString());
    QCOMPARE(read_text(folder + "/4E00.wrt"), QByteArray("1\t1\t1\t0\t0\t0\t2\t0\r\n"));
  }

  void load_scales_and_writes_tmp() {
    const QString work = dir_.filePath("work");
    write_text(dir_.filePath("c.wrt"),
               "10\t20\t5\t0\t0\t0\t2\t0\r\n-\t-\t-\t-\t-\t-\t0\t-\r\n"
               "30\t40\t5\t0\t0\t0\t0\t0\r\n-\t-\t-\t-\t-\t-\t0\t-\r\n");
    PlayerCharacter player;
    player.zoom = 2;
    // This folder does not exist yet; the load has to create it before it can write tmp.wrt.
    player.work_folder = work;
    const LoadResult r = load_writing_file(player, dir_.filePath("c.wrt"), dir_.path());
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    // No c.def lies beside c.wrt, which is not an error: the settings are just not applied.
    QVERIFY(r.file_found && !r.empty_file && !r.settings_applied);
    QCOMPARE(player.raw_points.size(), std::size_t(4));
    QCOMPARE(player.raw_points[0].x, 10.0);          // the raw list keeps file coordinates
    QCOMPARE(player.stroke_list.stroke_count(), 1);  // one big stroke until it is rebuilt
    // Index 2 is the third record, the point after the first stroke end: 30 * 2 = 60.
    QCOMPARE(player.stroke_list.strokes[0][2].x, 60.0);
    // The zoom must skip stroke ends. A doubled mark would be 199998 and no longer be recognised
    // as an end.
    QCOMPARE(player.stroke_list.strokes[0][1].x, kStrokeEndMark);
    const WrtReadResult tmp = read_wrt_list(work + "/tmp.wrt");
    QCOMPARE(tmp.points.size(), std::size_t(4));
    // tmp.wrt gets the scaled points, so the y of 20 in the file is 40 here.
    QCOMPARE(tmp.points[0].y, 40.0);
  }

  void empty_file_loads_no_strokes() {
    write_text(dir_.filePath("empty.wrt"), "");
    PlayerCharacter player;
    player.work_folder = dir_.filePath("work2");
    const LoadResult r = load_writing_file(player, dir_.filePath("empty.wrt"), dir_.path());
    // An empty file is still a file that was found; the two flags keep it apart from a missing
    // one.
    QVERIFY(r.file_found && r.empty_file);
    QCOMPARE(player.stroke_list.stroke_count(), 0);
  }

  void settings_file_is_applied() {
    // The .def record holds the character as bytes of the system code page. Fixing it to 950
    // (Big5) lets the load decode what to_code_page encoded, whatever the machine's own setting.
    platform::set_system_code_page(950);
    DefSettings def;
    def.show_grid = true;
    def.grey_base = false;
    def.show_glyph = true;
    def.character = platform::to_code_page(950, u"好"_qs);
    def.pen_speed = 70;
    def.stroke_interval = 12;
    def.background_file = "missing.bmp";
    write_text(dir_.filePath("s.wrt"), "1\t1\t1\t0\t0\t0\t2\t0\r\n-\t-\t-\t-\t-\t-\t0\t-\r\n");
    // The settings are found by name: s.def beside s.wrt.
    write_text(dir_.filePath("s.def"), encode_def_record(def));
    PlayerCharacter player;
    // The opposite of the value in the file, so the check below fails if the setting is left
    // alone.
    player.grey_base = true;
    player.work_folder = dir_.filePath("work3");
    // Pictures of the character shown before, which the player draws over.
    for (QImage* picture : {&player.background_picture, &player.glyph_picture}) {
      *picture = QImage(200, 200, QImage::Format_RGB32);
      // Black, so that a picture the load does not touch fails the check for white pixels.
      picture->fill(Qt::black);
    }
    const LoadResult r = load_writing_file(player, dir_.filePath("s.wrt"), dir_.path());
    // Set back before the first check, because a failing QVERIFY leaves the function at once and
    // later tests would run with code page 950.
    platform::set_system_code_page(0);
    QVERIFY(r.settings_applied);
    QVERIFY(player.show_grid);
    QVERIFY(!player.grey_base);
    QVERIFY(player.show_glyph);
    QCOMPARE(player.character, u"好"_qs);
    // Speed and interval are handed back in the result, for the caller to apply, while the other
    // settings go straight into the player.
    QCOMPARE(r.pen_speed, 70);
    QCOMPARE(r.stroke_interval, 12);
    QCOMPARE(r.missing_background, QString("missing.bmp"));
    // No such picture, and no glyph files here: white boxes.
    for (const QImage* picture : {&player.background_picture, &player.glyph_picture}) {
      QCOMPARE(picture->size(), QSize(200, 200));
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) QCOMPARE(picture->pixel(x, y), qRgb(255, 255, 255));
    }
  }

  // A background name with a NUL byte names no file: the background is missing, and Qt's
  // file system is not handed the broken name (it would warn on every load).
  void background_name_with_nul_is_missing() {
    // The pattern matches a warning with any text, and from here on such a warning fails the test,
    // so this has to come before the load.
    QTest::failOnWarning(QRegularExpression("."));
    // The name left if the NUL were simply dropped. As this file exists, a load that did so would
    // not report the background as missing.
    write_text(dir_.filePath("bgnul.bmp"), "x");
    DefSettings def;
    // The length is given because the constructor would otherwise stop at the NUL and keep only
    // "bg": 2 + 1 + 7 = 10 bytes.
    def.background_file = QByteArray("bg\0nul.bmp", 10);
    write_text(dir_.filePath("n.wrt"), "1\t1\t1\t0\t0\t0\t2\t0\r\n");
    write_text(dir_.filePath("n.def"), encode_def_record(def));
    PlayerCharacter player;
    player.work_folder = dir_.filePath("work_nul");
    const LoadResult r = load_writing_file(player, dir_.filePath("n.wrt"), dir_.path());
    QVERIFY(r.settings_applied);
    // The missing name is reported whole, with the NUL and what follows it.
    QCOMPARE(r.missing_background, QStringLiteral("bg") + QChar(0) + QStringLiteral("nul.bmp"));
    QCOMPARE(player.background_picture.size(), QSize(200, 200));
  }

  void short_settings_file_is_reported() {
    write_text(dir_.filePath("cut.wrt"), "1\t1\t1\t0\t0\t0\t2\t0\r\n");
    // 100 bytes are less than a full settings record, so none of it may be applied.
    write_text(dir_.filePath("cut.def"), QByteArray(100, '\1'));
    PlayerCharacter player;
    player.work_folder = dir_.filePath("work4");
    const LoadResult r = load_writing_file(player, dir_.filePath("cut.wrt"), dir_.path());
    QVERIFY(!r.settings_applied);
    QVERIFY2(r.error.contains("cut short"), qPrintable(r.error));
    QCOMPARE(player.stroke_list.stroke_count(), 1);  // the strokes still load
  }

  void names_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("custom_name");
    QTest::newRow("字") << u"字"_qs << "5B57";
    // The hexadecimal code is padded to four digits, so the digit 0 gives "0030".
    QTest::newRow("digit zero") << "0"
                                << "0030";
    // Beyond the BMP: the whole code point, so that 𠀀 and 𠀁 are two files.
    QTest::newRow("beyond the BMP") << u"𠀀"_qs << "20000";
    // In UTF-16 both characters begin with the same surrogate, D840; a name made from the first
    // unit alone would let one overwrite the other.
    QTest::newRow("beyond the BMP, next") << u"𠀁"_qs << "20001";
    // The special entries: each its own name, none the digit 0's.
    QTest::newRow("001 (着) is named as 着") << "001"
                                             << "7740";
    // Three-character entries keep their text as the name. Taking the code of the first character
    // would give "0030", the file of the digit 0.
    QTest::newRow("002") << "002"
                         << "002";
    QTest::newRow("003") << "003"
                         << "003";
  }
  void names() {
    QFETCH(QString, input);
    QFETCH(QString, custom_name);
    QCOMPARE(custom_character_name(input), custom_name);
  }

  void base_name_cuts_at_first_dot() {
    QCOMPARE(base_name("tstrokes.cdf"), QString("tstrokes"));
    QCOMPARE(base_name("a.b.c"), QString("a"));
    // The length is capped too: 300 characters without a dot come back as the first 104.
    QCOMPARE(base_name(QString(300, 'x')).size(), 104);
  }

  void delete_reports_whether_it_deleted() {
    write_text(dir_.filePath("5B57.wrt"), "x");
    QVERIFY(delete_from_custom_db("5B57", dir_.path()));
    QVERIFY(!QFile::exists(dir_.filePath("5B57.wrt")));
    // The first call removed the file, so the same call now has nothing to delete and must say so.
    QVERIFY(!delete_from_custom_db("5B57", dir_.path()));
  }
};

// Runs without a GUI application object, which is enough for the QImage pictures used here; a
// QPixmap would need one.
QTEST_GUILESS_MAIN(WrtFileTest)
#include "test_wrtfile.moc"
