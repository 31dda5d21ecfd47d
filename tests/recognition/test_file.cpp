// The handwriting data file: what is written reads back, and a missing or damaged file is
// told apart and named, never half read.

#include "recognition/recognizer_file.h"
#include "test_files.h"

#include <zlib.h>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace recognition;

namespace {

// The tests rely on this order and content: index 1 has two strokes, index 2 has text outside the
// BMP, and the first text takes 3 bytes in UTF-8, which fixes the offsets that damaged_file_data()
// edits.
std::vector<DatabaseCharacter> fixture() {
  return {
      {QStringLiteral("一"), {{{20, 100}, {100, 101}, {180, 100}}}},
      {QStringLiteral("十"), {{{20, 100}, {180, 100}}, {{100, 20}, {100, 180}}}},
      {QStringLiteral("𠀀"), {{{50, 50}}}},  // outside the BMP; a stroke of one point
  };
}

// The bytes with a fresh checksum, so that only the change itself is wrong.
QByteArray resealed(QByteArray bytes) {
  // The last four bytes are the old checksum. They must go before the CRC is computed, since it
  // covers only what precedes it.
  bytes.chop(4);
  const uint32_t crc =
      uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
  char tail[4];
  qToLittleEndian(crc, tail);
  return bytes + QByteArray(tail, 4);
}

}  // namespace

class TestRecognizerFile : public QObject {
  Q_OBJECT

 private slots:
  void written_file_reads_back() {
    QTemporaryDir dir;
    const QString path = dir.filePath("recognizer.dat");
    QVERIFY(write_recognizer_file(path, fixture()).isEmpty());
    const RecognizerFile file = read_recognizer_file(path);
    QVERIFY2(file.ok(), qPrintable(file.detail));
    const std::vector<DatabaseCharacter> back = file.characters();
    // QCOMPARE leaves the test on failure, so the size has to be checked before back[1] and
    // back[2] are indexed.
    QCOMPARE(back.size(), std::size_t(3));
    QCOMPARE(back[2].text, QStringLiteral("𠀀"));
    QCOMPARE(back[1].medians.size(), std::size_t(2));
    // The stroke went in with two points and comes back with kStoredPoints, so the original points
    // can't be compared one by one.
    QCOMPARE(int(back[1].medians[1].size()), kStoredPoints);
    // Points spaced evenly along the stroke, to within the stored precision.
    QVERIFY(std::abs(back[1].medians[1].front().y - 20) < 0.5);
    QVERIFY(std::abs(back[1].medians[1].back().y - 180) < 0.5);
    // With an even number of points none falls on the middle. Sixteen points from 20 to 180, for
    // example, would put index 8 at about 105.3, hence the wide tolerance.
    QVERIFY(std::abs(back[0].medians[0][kStoredPoints / 2].x - 100) < 8);
  }

  void unstorable_characters_are_left_out() {
    std::vector<DatabaseCharacter> chars = fixture();
    chars.push_back({QStringLiteral("空"), {}});
    // One stroke over the limit. The character above has none, so both ends of the permitted range
    // are tried.
    chars.push_back({QStringLiteral("多"),
                     std::vector<practice::Polyline>(kMaxStoredStrokes + 1, {{1, 1}, {9, 9}})});
    const RecognizerFile file = decode_recognizer_file(encode_recognizer_file(chars));
    QVERIFY(file.ok());
    QCOMPARE(file.texts.size(), std::size_t(3));
  }

  void missing_file() {
    QTemporaryDir dir;
    const RecognizerFile file = read_recognizer_file(dir.filePath("recognizer.dat"));
    QCOMPARE(file.problem, RecognizerFile::Problem::kMissing);
    QVERIFY(file.detail.endsWith("recognizer.dat"));
  }

  // The rows edit fixed offsets: points per stroke at byte 8, the character count at 12, the first
  // character at 16. Each row changes its own copy of the good bytes, so the damage doesn't add
  // up.
  void damaged_file_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray good = encode_recognizer_file(fixture());
    QTest::newRow("empty") << QByteArray() << "not a handwriting data file";
    QTest::newRow("another file") << QByteArray("PK\x03\x04 some archive") << "not a handwriting";
    // Nine bytes are the checksum and five bytes of data, so the last four bytes left are data
    // standing where the checksum is expected.
    QTest::newRow("cut short") << good.left(good.size() - 9) << "checksum";
    QByteArray flipped = good;
    flipped[30] = char(flipped[30] ^ 0x40);
    // Not resealed, because here the checksum itself must catch the change.
    QTest::newRow("a changed byte") << flipped << "checksum";
    QByteArray points = good;
    points[8] = 9;
    QTest::newRow("other points per stroke") << resealed(points) << "9 points per stroke";
    QByteArray count = good;
    // The low byte of the little-endian count goes from 3 to 4, so the reader looks for a fourth
    // character after the data has ended.
    count[12] = 4;
    QTest::newRow("one character more than stored")
        << resealed(count) << "character 4 is cut short";
    QByteArray huge = good;
    qToLittleEndian<uint32_t>(0x7fffffff, huge.data() + 12);
    QTest::newRow("absurd count") << resealed(huge) << "2147483647 characters";
    // The first character: length 3, "一" (3 bytes), then its stroke count.
    QByteArray no_strokes = good;
    // One length byte and three text bytes follow offset 16, which puts the stroke count at 20.
    no_strokes[16 + 4] = 0;
    QTest::newRow("no strokes") << resealed(no_strokes) << "character 1 has 0 strokes";
    QByteArray bad_text = good;
    // The byte 0xff never occurs in valid UTF-8.
    bad_text[16 + 1] = char(0xff);
    QTest::newRow("text not UTF-8") << resealed(bad_text) << "no readable text";
    QByteArray long_text = good;
    long_text[16] = char(200);
    QTest::newRow("text past the end") << resealed(long_text) << "no readable text";
    // resealed() drops the old checksum put back at the end, leaving the four extra bytes covered
    // by a valid new one.
    QTest::newRow("bytes after the end")
        << resealed(good.left(good.size() - 4) + "xxxx" + good.right(4)) << "unexpected bytes";
  }
  void damaged_file() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const RecognizerFile file = decode_recognizer_file(bytes);
    QCOMPARE(file.problem, RecognizerFile::Problem::kDamaged);
    QVERIFY2(file.detail.contains(reason), qPrintable(file.detail));
    QVERIFY(file.texts.empty() || !file.ok());
  }

  void damaged_file_is_named() {
    QTemporaryDir dir;
    const QString path = dir.filePath("recognizer.dat");
    QVERIFY(write_file(path, "VEMOHWR1 and then nothing useful"));
    const RecognizerFile file = read_recognizer_file(path);
    QCOMPARE(file.problem, RecognizerFile::Problem::kDamaged);
    // decode_recognizer_file() gets only bytes, so the path in front of the message has to come
    // from read_recognizer_file().
    QVERIFY(file.detail.startsWith(path));
  }
};

QTEST_GUILESS_MAIN(TestRecognizerFile)
#include "test_file.moc"
