// The readings of characters: Unihan lines turned into the readings file and read back, the
// file the build made from Debian's Unihan (known characters, coverage of both stroke
// databases, zhuyin of every pinyin syllable in it), and damaged files.

#include "ci_skip.h"
#include "chardata/readings.h"
#include "chardata/strokedb.h"
#include "chardata/zhuyin.h"
#include "recognition/database_characters.h"
#include "unihan.h"

#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Lines as the three Unihan files have them (tabs between the fields).
const char kFixture[] =
    "# Unihan_Readings.txt\n"
    "U+597D\tkCantonese\thou2 hou3\n"
    "U+597D\tkDefinition\tgood, excellent, fine; well\n"
    "U+597D\tkHanyuPinlu\thǎo(6060) hāo(142) hào(115)\n"
    "U+597D\tkHanyuPinyin\t21028.010:hǎo,hào\n"
    "U+597D\tkJapaneseOn\tKOU\n"
    "U+597D\tkMandarin\thǎo\n"
    "U+7740\tkDefinition\tmake move, take action\n"
    "U+7740\tkHanyuPinlu\tzhe(10643) zháo(545) zhuó(125) zhāo(15)\n"
    "U+7740\tkHanyuPinyin\t53129.090:zhuó,zhāo,zháo,zhe\n"
    "U+7740\tkMandarin\tzhe\n"
    "U+7740\tkXHC1983\t1458.010:zhāo 1459.020:zháo 1465.060:zhe 1527.030:zhuó\n"
    "U+8B93\tkCantonese\tjoeng6\r\n"
    "U+8B93\tkDefinition\tallow, permit, yield, concede\r\n"
    "U+8B93\tkMandarin\tràng\r\n"
    "U+8BA9\tkMandarin\tràng\n"
    "U+20000\tkMandarin\tgē\n"
    "U+4E00\tkJapaneseOn\tICHI\n"
    "\n"
    "# Unihan_IRGSources.txt\n"
    "U+597D\tkTotalStrokes\t6\n"
    "U+8B93\tkTotalStrokes\t24\n"
    "U+8303\tkTotalStrokes\t8 9\n"
    "# Unihan_Variants.txt\n"
    "U+7740\tkSimplifiedVariant\tU+7740\n"
    "U+7740\tkTraditionalVariant\tU+7740 U+8457\n"
    "U+8B93\tkSimplifiedVariant\tU+8BA9\n"
    "U+8BA9\tkTraditionalVariant\tU+8B93\n"
    "U+8BA9\tkSemanticVariant\tU+4E00<kFenn\n"
    "broken line without tabs\n"
    "U+ZZZZ\tkMandarin\tbad\n";

// Runs the fixture through the same two steps for both groups of tests that use it: UnihanReadings
// gathers the lines into entries, encode_readings_file turns them into bytes. The damaged files
// are made by patching this result, so the offsets used there depend on which characters of
// kFixture become entries.
QByteArray fixture_file() {
  UnihanReadings unihan;
  unihan.add_lines(QByteArray(kFixture));
  return encode_readings_file(unihan.entries());
}

// Writes a number in place, low byte first: 0x110000 becomes 00 00 11 00. The array does not grow,
// so at + 4 must not pass its end.
void put_u32(QByteArray& bytes, qsizetype at, quint32 value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Sets the checksum again after a change, so that the check behind it is reached.
QByteArray with_checksum(QByteArray bytes) {
  // The last four bytes of the file hold the CRC-32 of what stands before them, hence size() - 4
  // both as the length to sum and as the place to write. The array must hold at least four bytes.
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()),
                          static_cast<uInt>(bytes.size() - 4));
  put_u32(bytes, bytes.size() - 4, static_cast<quint32>(crc));
  return bytes;
}

// Every character of both stroke databases the build made.
QStringList database_characters() {
  // The list keeps the order of the index files for stable messages, while the set drops repeats:
  // a character found in both databases is returned once. If either file cannot be opened the
  // result is empty, not half a list, and the coverage test treats that as databases not built.
  QStringList out;
  QSet<QString> seen;
  for (const char* index : {"strokes-idx.dat", "tstrokes-idx.dat"}) {
    QFile file(QDir(QStringLiteral(VEMO_PROGRAM_DIR)).filePath(QLatin1String(index)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    // The condition asks for a whole record before decoding, because decode_index_record gets a
    // bare pointer without a length. A shorter rest at the end is passed over.
    for (qsizetype at = 0; at + kIndexRecordSize <= bytes.size(); at += kIndexRecordSize) {
      const IndexRecord record = decode_index_record(bytes.constData() + at);
      const QString text = recognition::character_of_key(record.key_simp, record.key_trad);
      if (!text.isEmpty() && !seen.contains(text)) {
        seen.insert(text);
        out.append(text);
      }
    }
  }
  return out;
}

// The program folder's readings.dat; a file that is there but refused is a fault, not a
// reason to skip.
std::shared_ptr<const ReadingsTable> real_table(QString* error) {
  // A missing file leaves the error empty and gives a table with count 0. Callers therefore check
  // the error first and the count second; the other way round, a refused file, which also counts
  // 0, would end in the skip.
  return ReadingsTable::open(QStringLiteral(VEMO_PROGRAM_DIR), error);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared; a slot whose name ends in _data
// fills the rows for the slot of the same name without it. The tests on the fixture and on damaged
// bytes need no built data, while those named for the real file read the program folder.
class ReadingsTest : public QObject {
  Q_OBJECT

 private slots:
  // Takes the fixture through encoding and decoding, so a fault on either side shows up here.
  // U+8303 has a stroke count but no reading or meaning, and so does not add to the four entries.
  void fixture_read_back() {
    QString error;
    const auto table = ReadingsTable::from_bytes(fixture_file(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // 好 (with tones), 着, 讓, 让; 一 has no reading used here, U+20000 is beyond the BMP.
    QCOMPARE(table->count(), 4);

    const CharacterReadings hao = table->lookup(QStringLiteral("好"));
    QCOMPARE(hao.pinyin, (QStringList{"hǎo", "hāo", "hào"}));
    QCOMPARE(hao.zhuyin, (QStringList{"ㄏㄠˇ", "ㄏㄠ", "ㄏㄠˋ"}));
    QCOMPARE(hao.jyutping, (QStringList{"hou2", "hou3"}));
    QCOMPARE(hao.definition, QStringLiteral("good, excellent, fine; well"));
    QCOMPARE(hao.total_strokes, 6);
    QVERIFY(hao.simplified.isEmpty() && hao.traditional.isEmpty());
    // The separator stands between readings and meaning when both exist. With kNone the line stays
    // empty although 好 has a meaning.
    QCOMPARE(reading_line(hao, ReadingKind::kPinyin),
             QStringLiteral("hǎo hāo hào · good, excellent, fine; well"));
    QCOMPARE(reading_line(hao, ReadingKind::kNone), QString());

    // kMandarin first, then by frequency; each reading once; the variant that is 着 itself
    // is left out.
    const CharacterReadings zhe = table->lookup(QStringLiteral("着了"));
    // The lookup above was given two characters and answers for the first. The order follows from
    // the fixture: zhe from kMandarin, then zháo (545), zhuó (125), zhāo (15). The kHanyuPinyin
    // line repeats these four in another order and must neither add nor move one.
    QCOMPARE(zhe.pinyin, (QStringList{"zhe", "zháo", "zhuó", "zhāo"}));
    QCOMPARE(zhe.zhuyin.first(), QStringLiteral("˙ㄓㄜ"));
    QCOMPARE(zhe.traditional, QStringLiteral("著"));
    QCOMPARE(zhe.simplified, QString());
    // The fixture gives 着 no Cantonese reading, so the line is the meaning alone, without a
    // leading separator.
    QCOMPARE(reading_line(zhe, ReadingKind::kJyutping), QStringLiteral("make move, take action"));

    const CharacterReadings rang = table->lookup(QStringLiteral("讓"));
    // The lines of 讓 end in CR LF. An exact match shows that the carriage return did not stay on
    // the last field.
    QCOMPARE(rang.pinyin, QStringList{"ràng"});
    QCOMPARE(rang.zhuyin, QStringList{"ㄖㄤˋ"});
    QCOMPARE(rang.simplified, QStringLiteral("让"));
    QCOMPARE(rang.total_strokes, 24);
    QCOMPARE(table->lookup(QStringLiteral("让")).traditional, QStringLiteral("讓"));

    // Three ways to find nothing: a character whose source line is of a kind not kept, one that is
    // not in the source, and an empty string. Each gives an empty result rather than an error.
    QVERIFY(table->lookup(QStringLiteral("一")).empty());
    QVERIFY(table->lookup(QStringLiteral("x")).empty());
    QVERIFY(table->lookup(QString()).empty());
  }

  void real_file_known_characters() {
    QString error;
    const auto table = real_table(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (table->count() == 0) VEMO_SKIP_UNLESS_CI("build the target readings_data first");
    const CharacterReadings hao = table->lookup(QStringLiteral("好"));
    // value(0) gives an empty string when the list is empty, so a lost reading fails the
    // comparison instead of stopping the program on an index out of range.
    QCOMPARE(hao.pinyin.value(0), QStringLiteral("hǎo"));
    QCOMPARE(hao.zhuyin.value(0), QStringLiteral("ㄏㄠˇ"));
    QCOMPARE(hao.jyutping.value(0), QStringLiteral("hou2"));
    QVERIFY2(hao.definition.startsWith(QStringLiteral("good")), qPrintable(hao.definition));
    QCOMPARE(hao.total_strokes, 6);

    const CharacterReadings rang = table->lookup(QStringLiteral("讓"));
    QCOMPARE(rang.pinyin.value(0), QStringLiteral("ràng"));
    QCOMPARE(rang.zhuyin.value(0), QStringLiteral("ㄖㄤˋ"));
    QCOMPARE(rang.jyutping.value(0), QStringLiteral("joeng6"));
    QCOMPARE(rang.simplified, QStringLiteral("让"));
    QCOMPARE(table->lookup(QStringLiteral("让")).traditional, QStringLiteral("讓"));

    const CharacterReadings zhe = table->lookup(QStringLiteral("着"));
    QCOMPARE(zhe.pinyin.value(0), QStringLiteral("zhe"));
    for (const char* r : {"zháo", "zhuó", "zhāo"})
      QVERIFY2(zhe.pinyin.contains(QString::fromUtf8(r)), qPrintable(zhe.pinyin.join(' ')));
    // Asks whether 著 is among the variants, not whether it is the only one as in the fixture,
    // since the real data may list more.
    QVERIFY(zhe.traditional.contains(QStringLiteral("著")));
  }

  // Every character of both stroke databases has a reading (Mandarin) or at least a
  // meaning; those without one are named.
  void real_file_covers_the_databases() {
    QString error;
    const auto table = real_table(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList characters = database_characters();
    if (table->count() == 0 || characters.isEmpty())
      VEMO_SKIP_UNLESS_CI("build the targets readings_data and stroke_databases first");
    // The gaps are gathered over the whole loop before anything is checked, so one failing run
    // names all the characters concerned.
    QStringList without, without_jyutping, without_definition, without_strokes;
    for (const QString& c : characters) {
      const CharacterReadings r = table->lookup(c);
      if (r.pinyin.isEmpty()) without.append(c);
      if (r.jyutping.isEmpty()) without_jyutping.append(c);
      if (r.definition.isEmpty()) without_definition.append(c);
      if (r.total_strokes == 0) without_strokes.append(c);
    }
    // Unihan gives every character of the databases a Mandarin reading and a stroke count;
    // a handful lack a Cantonese reading (11 today) and a few in a hundred a meaning (170
    // of 9,531 today). More missing means the build lost data.
    QVERIFY2(without.isEmpty(), qPrintable(without.join(' ')));
    // Stroke counts allow no gap, as with pinyin. The two limits below leave room above today's
    // numbers: 20 against 11 for Cantonese, and for meanings 9,531 / 40 = 238 against 170.
    QVERIFY2(without_strokes.isEmpty(), qPrintable(without_strokes.join(' ')));
    QVERIFY2(without_jyutping.size() <= 20, qPrintable(without_jyutping.join(' ')));
    QVERIFY2(without_definition.size() <= characters.size() / 40,
             qPrintable(QString::number(without_definition.size())));
  }

  void zhuyin_of_syllables_data() {
    QTest::addColumn<QString>("pinyin");
    QTest::addColumn<QString>("zhuyin");
    // The rows cover the spelling rules where pinyin and zhuyin part: the first tone has no mark,
    // the neutral tone puts its dot in front (zhe, le5), u after j, q, x is ㄩ (jū), the i of zhī
    // or sì is not written, and short finals open up (liù to ㄌㄧㄡˋ, lùn to ㄌㄨㄣˋ). Tones come as
    // marks or digits, ü also as v, and a capital is accepted.
    const std::pair<const char*, const char*> rows[] = {
        {"hǎo", "ㄏㄠˇ"},    {"hao3", "ㄏㄠˇ"},  {"zhe", "˙ㄓㄜ"},     {"le5", "˙ㄌㄜ"},
        {"zhī", "ㄓ"},       {"chí", "ㄔˊ"},     {"shǐ", "ㄕˇ"},       {"rì", "ㄖˋ"},
        {"zǐ", "ㄗˇ"},       {"cí", "ㄘˊ"},      {"sì", "ㄙˋ"},        {"lǜ", "ㄌㄩˋ"},
        {"lv4", "ㄌㄩˋ"},    {"lüè", "ㄌㄩㄝˋ"}, {"nüe4", "ㄋㄩㄝˋ"},  {"jū", "ㄐㄩ"},
        {"qu", "˙ㄑㄩ"},     {"xuě", "ㄒㄩㄝˇ"}, {"jiǒng", "ㄐㄩㄥˇ"}, {"yǔ", "ㄩˇ"},
        {"yuè", "ㄩㄝˋ"},    {"yuán", "ㄩㄢˊ"},  {"yún", "ㄩㄣˊ"},     {"yī", "ㄧ"},
        {"yǒu", "ㄧㄡˇ"},    {"yōng", "ㄩㄥ"},   {"wǔ", "ㄨˇ"},        {"wèi", "ㄨㄟˋ"},
        {"wēng", "ㄨㄥ"},    {"liù", "ㄌㄧㄡˋ"}, {"guǐ", "ㄍㄨㄟˇ"},   {"lùn", "ㄌㄨㄣˋ"},
        {"hóng", "ㄏㄨㄥˊ"}, {"èr", "ㄦˋ"},      {"ér", "ㄦˊ"},        {"ê̄", "ㄝ"},
        {"ế", "ㄝˊ"},        {"ề", "ㄝˋ"},       {"ḿ", "ㄇˊ"},         {"m̀", "ㄇˋ"},
        {"ń", "ㄋˊ"},        {"ňg", "ㄫˇ"},      {"hm", "˙ㄏㄇ"},      {"hng", "˙ㄏㄫ"},
        {"ràng", "ㄖㄤˋ"},   {"ō", "ㄛ"},        {"Ài", "ㄞˋ"},        {"bō", "ㄅㄛ"},
    };
    // The pinyin itself names the row. The rejected spellings further down get the prefix "bad",
    // so that the empty string has a readable name too.
    for (const auto& [pinyin, zhuyin] : rows)
      QTest::newRow(pinyin) << QString::fromUtf8(pinyin) << QString::fromUtf8(zhuyin);
    // Not Mandarin: nothing, and no crash.
    for (const char* bad : {"", "x", "zhv", "hǎǒ", "b", "qo", "abc", "ü", "ha6o", "ê̄̄",
                            "yuyuyuyuyuyuyuyuyu", "k̈", "1", "wǖ"})
      QTest::newRow(qPrintable(QStringLiteral("bad %1").arg(QString::fromUtf8(bad))))
          << QString::fromUtf8(bad) << QString();
  }
  void zhuyin_of_syllables() {
    QFETCH(QString, pinyin);
    QFETCH(QString, zhuyin);
    QCOMPARE(pinyin_to_zhuyin(pinyin), zhuyin);
  }

  // Every pinyin syllable the real file holds has a zhuyin form.
  void zhuyin_of_every_syllable_in_the_real_file() {
    QString error;
    const auto table = real_table(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (table->count() == 0) VEMO_SKIP_UNLESS_CI("build the target readings_data first");
    QSet<QString> syllables;
    qsizetype characters = 0;
    // cp is 32 bits wide on purpose: a 16-bit counter would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (char32_t cp = 0x2E80; cp <= 0xFFFF; ++cp) {
      const CharacterReadings r = table->lookup(QString::fromUcs4(&cp, 1));
      if (r.empty()) continue;
      ++characters;
      for (const QString& s : r.pinyin) syllables.insert(s);
    }
    // Proves that the scan met the whole table. An entry below 0x2E80, above 0xFFFF or without
    // content would make the numbers differ, and its syllables would have gone unchecked.
    QCOMPARE(characters, table->count());
    QStringList failed;
    for (const QString& s : std::as_const(syllables))
      if (pinyin_to_zhuyin(s).isEmpty()) failed.append(s);
    qInfo("zhuyin: %lld distinct pinyin syllables in %lld characters",
          static_cast<long long>(syllables.size()), static_cast<long long>(characters));
    // Guards against a pass on too little data: with few or no syllables the list of failures
    // would be empty as well.
    QVERIFY2(syllables.size() > 1000, "too few syllables: the file is not the real one");
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(' ')));
  }

  void damaged_files_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Layout the offsets rely on: a 16-byte header with the version at 4, the entry count at 8 and
    // the size of the text pool at 12; then 12-byte entries with the code point at 0, the text's
    // offset at 4 and its length at 8; then the texts and the checksum. Rows that go through
    // with_checksum test the check behind it, the others the size or the checksum itself.
    const QByteArray good = fixture_file();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << good.left(16);
    QTest::newRow("cut short") << good.left(good.size() - 1);
    QTest::newRow("one more byte") << good + 'x';
    QByteArray magic = good;
    magic[0] = 'X';
    QTest::newRow("not a readings file") << with_checksum(magic);
    QByteArray version = good;
    version[4] = 9;
    QTest::newRow("unknown version") << with_checksum(version);
    QByteArray flipped = good;
    // Changes a single bit and leaves the length and the stored checksum as they were, so the
    // mismatch of the checksum is what gives it away.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x40);
    QTest::newRow("a flipped byte") << flipped;
    QByteArray huge_count = good;
    // Count times 12 does not fit in 32 bits: the product would wrap to 0xFFFFFFF4, so the size
    // has to be worked out in a wider type.
    put_u32(huge_count, 8, 0xFFFFFFFFu);
    QTest::newRow("huge count") << with_checksum(huge_count);
    QByteArray huge_pool = good;
    // Chosen so that adding the 16-byte header in 32 bits gives exactly 0, which a careless size
    // check would let through.
    put_u32(huge_pool, 12, 0xFFFFFFF0u);
    QTest::newRow("huge text pool") << with_checksum(huge_pool);
    QByteArray order = good;
    put_u32(order, 16 + 12, 0x10);  // the second entry before the first
    QTest::newRow("out of order") << with_checksum(order);
    QByteArray beyond = good;
    put_u32(beyond, 16 + 12 * 1 + 4, 0xFFFFFF00u);
    QTest::newRow("text beyond the file") << with_checksum(beyond);
    QByteArray fields = good;
    fields[16 + 8] = 3;  // the first entry's text cut to 3 bytes: too few fields
    fields[16 + 9] = 0;
    QTest::newRow("too few fields") << with_checksum(fields);
    QByteArray code_point = good;
    // The fourth entry is the last, so the code points still ascend and the order check has
    // nothing to object to. 0x110000 is one past the highest code point, U+10FFFF.
    put_u32(code_point, 16 + 12 * 3, 0x110000);
    QTest::newRow("no code point") << with_checksum(code_point);
  }
  void damaged_files() {
    QFETCH(QByteArray, bytes);
    QString error;
    // A refused file still yields a table that can be asked: count 0, and each lookup empty.
    // Callers need no null check after an error.
    const auto table = ReadingsTable::from_bytes(bytes, &error);
    QVERIFY(!error.isEmpty());
    QCOMPARE(table->count(), 0);
    QVERIFY(table->lookup(QStringLiteral("好")).empty());

    // Through the program folder: the file's name in the message.
    QTemporaryDir dir;
    // The row "empty" writes a file of zero bytes here. Unlike a missing file, this must be
    // reported.
    QFile file(dir.filePath(QLatin1String(kReadingsFileName)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const auto opened = ReadingsTable::open(dir.path(), &error);
    QVERIFY2(error.contains(QLatin1String(kReadingsFileName)), qPrintable(error));
    QVERIFY(opened->lookup(QStringLiteral("好")).empty());
  }

  void missing_file_is_no_error() {
    QTemporaryDir dir;
    // Starts with an old message to show that open clears the string on success, rather than
    // leaving it as it was.
    QString error = QStringLiteral("old");
    const auto table = ReadingsTable::open(dir.path(), &error);
    QVERIFY(error.isEmpty());
    QVERIFY(table->lookup(QStringLiteral("好")).empty());
    // A folder where the file should be cannot be read.
    QVERIFY(QDir(dir.path()).mkdir(QLatin1String(kReadingsFileName)));
    // The same folder now holds a directory under the file's name, so the name exists but cannot
    // be opened for reading. That counts as an error, not as missing.
    ReadingsTable::open(dir.path(), &error);
    QVERIFY(!error.isEmpty());
  }
};

// Runs the tests with a core application, so no display is needed. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ReadingsTest)
#include "test_readings.moc"
