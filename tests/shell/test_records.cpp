// The configuration records prefer.cfg and config.dat, byte for byte, and sys.cfg.

#include "platform/codepage.h"
#include "settings/config_records.h"

#include <QtTest>
#include <cstring>

namespace {

// Hand-laid records, written from the record tables and not from the code under test.
void put_string(QByteArray& record, int offset, const char* text) {
  // Lays a string the way the records hold it: one length byte at the offset, then the text with
  // no terminating NUL. Bytes after the text are left alone, which the tests on leftover and junk
  // bytes rely on.
  const int length = static_cast<int>(std::strlen(text));
  record[offset] = static_cast<char>(length);
  // Copies without a bounds check, so offset + 1 + length must stay inside the record. An empty
  // text copies nothing and only sets the length byte to 0.
  std::memcpy(record.data() + offset + 1, text, length);
}

// Low byte first, whatever the machine's own byte order: 0xFFAA00 is laid as 00 AA FF 00. Negative
// numbers are passed in as their two's complement pattern.
void put_le32(QByteArray& record, int offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The strings start at 1, 62 and 128 and take 61 bytes, a length byte and up to 60 of text. The
// caption field thus ends at 122, byte 123 is padding, and the four-byte encoding follows at 124.
// The caption and the encoding are not written here: zero bytes already mean an empty string and
// the choice 0.
QByteArray default_prefer_bytes() {
  QByteArray record(192, '\0');
  record[0] = 1;
  put_string(record, 1, "english.txt");
  put_string(record, 128, "strokes.cdf");
  return record;
}

// The switches at 16, 28 and 40 and the font style at 100 are single bytes followed by three bytes
// of padding, so that the next number starts at a multiple of four. The font name takes 41 bytes
// from 52 to 92, and 93 to 95 are padding before the size at 96.
QByteArray default_config_bytes() {
  QByteArray record(108, '\0');
  put_le32(record, 0, 8);
  put_le32(record, 4, 1);
  put_le32(record, 8, 0x000000);
  put_le32(record, 12, 0xC0C0C0);
  record[16] = 1;
  put_le32(record, 20, 2);
  put_le32(record, 24, 0xFFAA00);
  record[28] = 1;
  put_le32(record, 32, 2);
  put_le32(record, 36, 0xFF0000);
  record[40] = 1;
  put_le32(record, 44, 1);
  put_le32(record, 48, 1);
  put_string(record, 52, "arial");
  put_le32(record, 96, 20);
  record[100] = 0;
  put_le32(record, 104, 2);
  return record;
}

// Takes the record by value, so the write goes to a private copy. A test can derive many damaged
// rows from one good record without the rows affecting each other.
QByteArray with_le32(QByteArray record, int offset, uint32_t value) {
  put_le32(record, offset, value);
  return record;
}

// Like with_le32, but changes a single byte. Used on a string's length byte, it leaves the text
// behind it in place.
QByteArray with_byte(QByteArray record, int offset, uint8_t value) {
  record[offset] = static_cast<char>(value);
  return record;
}

// A failed check in here marks the running test as failed but returns only from this helper, so
// the caller goes on. The file is closed when the helper returns, so later reads see all the
// bytes.
void write_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives the same empty array as an empty file. Comparing the result
// with non-empty content therefore also proves that the file exists.
QByteArray read_file(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. A slot whose name ends in _data fills the table for the slot of the same
// name without the ending, which then runs once per row. The tests share one temporary folder, so
// file names in it must not clash; a test that needs files writes them itself and does not depend
// on an earlier one.
class RecordsTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

  // Only builds the name and creates nothing. An empty name gives the temporary folder itself,
  // which sys_cfg_first_line uses as its program folder.
  QString path(const QString& name) const { return dir_.filePath(name); }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // The expected bytes of non-ASCII strings come from UTF-8 literals, and the rows with
    // malformed text assume UTF-8 too. Under another code page those comparisons would not hold.
    platform::set_system_code_page(platform::kUtf8);
  }
  // The code page is set outside this object and would outlive it, so it is changed back only
  // after the last test has run.
  void cleanupTestCase() { platform::set_system_code_page(0); }

  // --- prefer.cfg ---

  void prefer_defaults_are_the_tabled_bytes() {
    const PreferRec rec = PreferRec::defaults();
    // The bytes are compared with the hand-laid record before the getters are tried, so a setter
    // and a getter that agree on a wrong offset cannot hide each other.
    QCOMPARE(rec.bytes, default_prefer_bytes());
    QCOMPARE(rec.lang_name(), QStringLiteral("english.txt"));
    QCOMPARE(rec.user_lang_caption(), QString());
    QCOMPARE(rec.encoding_choice(), 0);
    QCOMPARE(rec.stroke_db(), QStringLiteral("strokes.cdf"));
  }

  void prefer_fields_sit_at_their_offsets() {
    PreferRec rec = PreferRec::defaults();
    rec.set_lang_name(QStringLiteral("mylang.txt"));
    rec.set_user_lang_caption(QStringLiteral("Deutsch"));
    rec.set_encoding_choice(-2);
    rec.set_stroke_db(QStringLiteral("tstrokes.cdf"));

    QByteArray expected(192, '\0');
    expected[0] = 1;
    put_string(expected, 1, "mylang.txt");
    expected[12] = 't';  // the last byte of "english.txt" stays beyond the shorter name
    put_string(expected, 62, "Deutsch");
    // -2 as an unsigned 32-bit number, laid as FE FF FF FF.
    put_le32(expected, 124, 0xFFFFFFFE);
    put_string(expected, 128, "tstrokes.cdf");
    QCOMPARE(rec.bytes, expected);

    // Decoding the same bytes must give back the four values that were set, including the sign of
    // the encoding choice.
    const RecordRead<PreferRec> read = decode_prefer_rec(rec.bytes);
    QVERIFY2(read.record, qPrintable(read.error));
    QCOMPARE(read.record->lang_name(), QStringLiteral("mylang.txt"));
    QCOMPARE(read.record->user_lang_caption(), QStringLiteral("Deutsch"));
    QCOMPARE(read.record->encoding_choice(), -2);
    QCOMPARE(read.record->stroke_db(), QStringLiteral("tstrokes.cdf"));
  }

  void prefer_keeps_bytes_beyond_its_strings() {
    // A record written by another program: junk after every string and in the paddings.
    QByteArray bytes = default_prefer_bytes();
    // Turns zero bytes into values from 0xA0 to 0xAF and keeps the others. This also spoils the
    // caption's length byte, which becomes 0xAE or 174, and the encoding, so the real fields have
    // to be laid again afterwards.
    for (int i = 0; i < 192; ++i)
      if (bytes[i] == 0) bytes[i] = static_cast<char>(0xA0 + i % 16);
    put_string(bytes, 1, "lang.txt");
    put_string(bytes, 62, "");
    put_le32(bytes, 124, 4);
    put_string(bytes, 128, "strokes.cdf");

    const RecordRead<PreferRec> read = decode_prefer_rec(bytes);
    QVERIFY2(read.record, qPrintable(read.error));
    // Decoding must carry over the whole record, junk included, and not rebuild it from the fields
    // it knows.
    QCOMPARE(read.record->bytes, bytes);
    QCOMPARE(read.record->lang_name(), QStringLiteral("lang.txt"));

    PreferRec rec = *read.record;
    rec.set_lang_name(QStringLiteral("en"));
    // Only the length byte and two letters may change. The old name "lang.txt" filled bytes 2 to
    // 9, so its tail "ng.txt" must still stand at 4 to 9.
    QByteArray expected = bytes;
    expected[1] = 2;
    expected[2] = 'e';
    expected[3] = 'n';
    QCOMPARE(rec.bytes, expected);

    // and through the file: written whole, read back the same
    QVERIFY(write_record_file(path("keep.cfg"), rec.bytes).isEmpty());
    QCOMPARE(read_file(path("keep.cfg")), expected);
    QCOMPARE(read_prefer_file(path("keep.cfg")).record->bytes, expected);
  }

  void prefer_strings_are_cut_to_sixty_bytes_by_whole_characters() {
    PreferRec rec = PreferRec::defaults();
    // Uncut, 70 bytes would run from 63 to 132, over the encoding at 124 and into the stroke
    // database name at 128.
    rec.set_user_lang_caption(QString(70, QLatin1Char('x')));
    QCOMPARE(rec.user_lang_caption(), QString(60, QLatin1Char('x')));
    QCOMPARE(static_cast<uint8_t>(rec.bytes[62]), 60);
    QCOMPARE(rec.bytes.size(), 192);
    QCOMPARE(rec.bytes.mid(124, 4), QByteArray(4, '\0'));  // the encoding is not touched

    // 21 three-byte characters are 63 bytes: 20 of them fit
    rec.set_user_lang_caption(QString(21, QChar(0x4E2D)));
    QCOMPARE(rec.user_lang_caption(), QString(20, QChar(0x4E2D)));
    QCOMPARE(static_cast<uint8_t>(rec.bytes[62]), 60);
  }

  void a_record_never_read_takes_fields() {
    // Built without defaults() or a decoded file. Reading a string from it must give an empty one,
    // and the first setter must leave a record of full size.
    PreferRec rec;
    QCOMPARE(rec.lang_name(), QString());
    rec.set_stroke_db(QStringLiteral("tstrokes.cdf"));
    QCOMPARE(rec.bytes.size(), 192);
    QCOMPARE(rec.stroke_db(), QStringLiteral("tstrokes.cdf"));
  }

  void prefer_accepts_any_encoding_choice_data() {
    QTest::addColumn<int>("choice");
    // Decoding does not judge the encoding choice: negative and large numbers come through
    // unchanged, and the row name is the number itself.
    for (int choice : {0, 1, 2, 3, 4, 5, 6, -1, 1000}) QTest::addRow("%d", choice) << choice;
  }
  void prefer_accepts_any_encoding_choice() {
    QFETCH(int, choice);
    const RecordRead<PreferRec> read =
        decode_prefer_rec(with_le32(default_prefer_bytes(), 124, static_cast<uint32_t>(choice)));
    QVERIFY2(read.record, qPrintable(read.error));
    QCOMPARE(read.record->encoding_choice(), choice);
  }

  // Size is what makes this record unusable as a whole: one byte under 192 is refused, and the
  // message must give the actual size. Bad fields inside a full-sized record are left to
  // repair_prefer_rec.
  void prefer_shorter_than_its_record_is_unusable_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mentions");
    const QByteArray good = default_prefer_bytes();
    QTest::newRow("empty") << QByteArray() << "0 bytes";
    QTest::newRow("one byte short") << good.left(191) << "191 bytes";
  }
  void prefer_shorter_than_its_record_is_unusable() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mentions);
    const RecordRead<PreferRec> read = decode_prefer_rec(bytes);
    QVERIFY(!read.record);
    QVERIFY2(read.error.contains(mentions), qPrintable(read.error));
  }

  // Every field of a whole record is checked against the program folder (which holds
  // english.txt and mylang.txt); a field that cannot be used takes its default and is named,
  // the others are kept.
  void prefer_fields_are_mended_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("stroke_db");
    QTest::addColumn<QStringList>("mentions");  // one text per mended field
    // The base for the rows below. Its fields all differ from the defaults, so a row shows at once
    // which field was reset and which were kept.
    QByteArray own = default_prefer_bytes();
    put_string(own, 1, "mylang.txt");
    put_string(own, 62, "Deutsch");
    put_le32(own, 124, 3);
    // The blanks around the name are deliberate: the name is still recognised, and it is kept as
    // written, not trimmed.
    put_string(own, 128, " tstrokes.cdf ");
    QTest::newRow("sound record of the user's language")
        << own << "mylang.txt"
        << "Deutsch" << 3 << " tstrokes.cdf " << QStringList{};
    // An empty caption and the encoding 0 are valid values, so only the two file names are mended
    // and only two messages are expected.
    QTest::newRow("192 zero bytes")
        << QByteArray(192, '\0') << "english.txt"
        << "" << 0 << "strokes.cdf"
        << QStringList{"language file name is empty", "stroke database name \"\""};
    // 61 is one more than the field can hold. Only the length byte is wrong here, and the text
    // behind it still reads "mylang.txt".
    QTest::newRow("language name length 61")
        << with_byte(own, 1, 61) << "english.txt"
        << "Deutsch" << 3 << " tstrokes.cdf " << QStringList{"language file name"};
    QByteArray gone = own;
    put_string(gone, 1, "klingon.txt");
    QTest::newRow("language file not in the program folder")
        << gone << "english.txt"
        << "Deutsch" << 3 << " tstrokes.cdf " << QStringList{"\"klingon.txt\""};
    // This path does lead to an existing file, since the program folder of the test is named
    // "prog". It is refused for its folder part, not because the file is missing.
    QByteArray outside = own;
    put_string(outside, 1, "../prog/english.txt");
    QTest::newRow("language file with a folder part")
        << outside << "english.txt"
        << "Deutsch" << 3 << " tstrokes.cdf " << QStringList{"../prog/english.txt"};
    QByteArray blank = own;
    put_string(blank, 1, "   ");
    QTest::newRow("language name of blanks")
        << blank << "english.txt"
        << "Deutsch" << 3 << " tstrokes.cdf " << QStringList{"language file name is empty"};
    QByteArray not_text = own;
    // Neither 0xFF nor 0xFE can occur in UTF-8, so the caption cannot be converted and falls back
    // to empty.
    put_string(not_text, 62, "\xFF\xFE");
    QTest::newRow("caption that is no UTF-8")
        << not_text << "mylang.txt"
        << "" << 3 << " tstrokes.cdf " << QStringList{"caption"};
    QTest::newRow("caption length 255") << with_byte(own, 62, 255) << "mylang.txt"
                                        << "" << 3 << " tstrokes.cdf " << QStringList{"caption"};
    QByteArray control = own;
    put_string(control, 62, "a\x01");
    QTest::newRow("caption with a control character")
        << control << "mylang.txt"
        << "" << 3 << " tstrokes.cdf " << QStringList{"caption"};
    QByteArray other_db = own;
    put_string(other_db, 128, "other.cdf");
    QTest::newRow("unknown stroke database")
        << other_db << "mylang.txt"
        << "Deutsch" << 3 << "strokes.cdf" << QStringList{"\"other.cdf\""};
    QTest::newRow("database name length 61")
        << with_byte(own, 128, 61) << "mylang.txt"
        << "Deutsch" << 3 << "strokes.cdf" << QStringList{"stroke database name"};
  }
  void prefer_fields_are_mended() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lang);
    QFETCH(QString, caption);
    QFETCH(int, encoding);
    QFETCH(QString, stroke_db);
    QFETCH(QStringList, mentions);
    const QString program = path("prog");
    // Succeeds when the folder is already there, so the rows can run one after another in the same
    // temporary folder.
    QVERIFY(QDir().mkpath(program));
    write_file(path("prog/english.txt"), "0101 File\r\n");
    write_file(path("prog/mylang.txt"), "0101 Datei\r\n");

    // Decoding succeeds for these rows even where a field is bad, because the record has its full
    // size. The repair then works on a copy, changes it in place and returns one text per mended
    // field.
    const RecordRead<PreferRec> read = decode_prefer_rec(bytes);
    QVERIFY2(read.record, qPrintable(read.error));
    PreferRec rec = *read.record;
    const QStringList mended = repair_prefer_rec(rec, program);
    // Must come before the loop: a mismatch ends the test here, so mended[i] stays within the
    // list. The texts are matched by position, so their order counts too.
    QCOMPARE(mended.size(), mentions.size());
    for (int i = 0; i < mentions.size(); ++i)
      QVERIFY2(mended[i].contains(mentions[i]), qPrintable(mended[i]));
    QCOMPARE(rec.lang_name(), lang);
    QCOMPARE(rec.user_lang_caption(), caption);
    QCOMPARE(rec.encoding_choice(), encoding);
    QCOMPARE(rec.stroke_db(), stroke_db);
    QCOMPARE(rec.bytes.size(), 192);
  }

  void prefer_string_of_exactly_sixty_bytes_is_whole() {
    QByteArray bytes = default_prefer_bytes();
    // The longest caption, filling bytes 63 to 122 and stopping just before the padding byte at
    // 123.
    put_string(bytes, 62, QByteArray(60, 'c').constData());
    const RecordRead<PreferRec> read = decode_prefer_rec(bytes);
    QVERIFY2(read.record, qPrintable(read.error));
    QCOMPARE(read.record->user_lang_caption(), QString(60, QLatin1Char('c')));
  }

  // --- config.dat ---

  void config_defaults_are_the_tabled_bytes() {
    // ConfigRec holds plain fields and lays out its bytes in encode(), whereas PreferRec keeps the
    // raw record. Both directions are therefore checked against the hand-laid bytes.
    QCOMPARE(ConfigRec().encode(), default_config_bytes());
    const RecordRead<ConfigRec> read = decode_config_rec(default_config_bytes());
    QVERIFY2(read.record, qPrintable(read.error));
    QVERIFY(*read.record == ConfigRec());
  }

  void config_fields_sit_at_their_offsets() {
    // Sets the fields to values other than their defaults, so one that encode() or the decoder
    // skipped would show up as a difference.
    ConfigRec rec;
    rec.pics_per_row = 15;
    rec.stroke_colour_mode = 0;
    rec.main_colour = 0x00123456;
    rec.base_glyph_colour = 0x00ABCDEF;
    rec.show_grid_lines = false;
    rec.grid_line_style = 1;
    rec.grid_colour = 0x00010203;
    rec.show_base_glyph = false;
    rec.strokes_per_picture = 0;
    rec.second_colour = 0x00FEDCBA;
    rec.show_numbers = false;
    rec.numeral_style = 0;
    rec.number_format = 0;
    rec.number_font = QStringLiteral("新細明體");
    rec.number_font_size = 1;
    rec.number_font_style = 1 | 4 | 8;
    rec.number_align = 0;

    // Offsets not written below are meant to be zero: the three switches turned off, and the
    // fields set to 0 at 4, 32, 44, 48 and 104.
    QByteArray expected(108, '\0');
    put_le32(expected, 0, 15);
    put_le32(expected, 8, 0x00123456);
    put_le32(expected, 12, 0x00ABCDEF);
    put_le32(expected, 20, 1);
    put_le32(expected, 24, 0x00010203);
    put_le32(expected, 36, 0x00FEDCBA);
    put_string(expected, 52, "新細明體");  // UTF-8, the system code page of this test
    put_le32(expected, 96, 1);
    // 1 + 4 + 8, the combined style flags in a single byte.
    expected[100] = 13;
    QCOMPARE(rec.encode(), expected);

    const RecordRead<ConfigRec> read = decode_config_rec(expected);
    QVERIFY2(read.record, qPrintable(read.error));
    QVERIFY(*read.record == rec);
  }

  void config_font_name_is_cut_to_forty_bytes() {
    ConfigRec rec;
    // Uncut, 45 letters would run from 53 to 97, across the padding and into the font size at 96.
    rec.number_font = QString(45, QLatin1Char('f'));
    const QByteArray bytes = rec.encode();
    QCOMPARE(bytes.size(), 108);
    QCOMPARE(static_cast<uint8_t>(bytes[52]), 40);
    QCOMPARE(bytes.mid(93, 3), QByteArray(3, '\0'));  // the padding after the field stays
    QCOMPARE(decode_config_rec(bytes).record->number_font, QString(40, QLatin1Char('f')));
  }

  // The outermost values that must still be accepted. Most have a counterpart in
  // damaged_config_records_data one step outside, such as 15 and 16 pictures per row or font sizes
  // 999 and 1000.
  void config_values_at_the_ends_of_their_lists_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::newRow("one picture per row") << 0 << 1;
    QTest::newRow("fifteen pictures per row") << 0 << 15;
    QTest::newRow("black strokes") << 4 << 2;
    QTest::newRow("solid grid lines") << 20 << 0;
    QTest::newRow("base glyph only") << 32 << 0;
    QTest::newRow("Chinese numerals") << 44 << 0;
    QTest::newRow("number between texts") << 48 << 0;
    QTest::newRow("left aligned") << 104 << 0;
    QTest::newRow("font size 1") << 96 << 1;
    QTest::newRow("font size 999") << 96 << 999;
  }
  void config_values_at_the_ends_of_their_lists() {
    QFETCH(int, offset);
    QFETCH(int, value);
    const RecordRead<ConfigRec> read =
        decode_config_rec(with_le32(default_config_bytes(), offset, static_cast<uint32_t>(value)));
    QVERIFY2(read.record, qPrintable(read.error));
    // Encodes the decoded record again and compares just the four bytes of the field: 999 must
    // come back as E7 03 00 00.
    QCOMPARE(read.record->encode().mid(offset, 4), with_le32(QByteArray(4, '\0'), 0, value));
  }

  // Unlike the prefer record, a config record with one bad field is refused as a whole. Most rows
  // damage a single field of a good record, so the message must name that field.
  void damaged_config_records_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mentions");
    const QByteArray good = default_config_bytes();
    QTest::newRow("empty") << QByteArray() << "0 bytes";
    QTest::newRow("one byte short") << good.left(107) << "107 bytes";
    QTest::newRow("no pictures per row") << with_le32(good, 0, 0) << "pictures per row";
    QTest::newRow("sixteen pictures per row") << with_le32(good, 0, 16) << "pictures per row";
    // The field is read as signed: four FF bytes are -1, and the message must show that number.
    QTest::newRow("negative pictures per row") << with_le32(good, 0, 0xFFFFFFFF) << "-1";
    QTest::newRow("stroke colour mode 3") << with_le32(good, 4, 3) << "stroke colour mode";
    QTest::newRow("grid line style 3") << with_le32(good, 20, 3) << "grid line style";
    QTest::newRow("strokes per picture 3") << with_le32(good, 32, 3) << "strokes per picture";
    QTest::newRow("numeral style 2") << with_le32(good, 44, 2) << "numeral style";
    QTest::newRow("number format 2") << with_le32(good, 48, 2) << "number format";
    QTest::newRow("number align 3") << with_le32(good, 104, 3) << "alignment";
    QTest::newRow("font name length 41") << with_byte(good, 52, 41) << "font name";
    QTest::newRow("font size 0") << with_le32(good, 96, 0) << "font size";
    // 0xFFFFFFF6 is -10 as a signed number.
    QTest::newRow("font size negative") << with_le32(good, 96, 0xFFFFFFF6) << "-10";
    QTest::newRow("font size 1000") << with_le32(good, 96, 1000) << "font size";
    QTest::newRow("empty font name") << with_byte(good, 52, 0) << "font name is empty";
    QByteArray not_text = good;
    // 0xC3 opens a two-byte UTF-8 character, but the string ends right after it.
    put_string(not_text, 52, "ar\xC3");
    QTest::newRow("font name that is no UTF-8") << not_text << "font name";
    QTest::newRow("font style 16") << with_byte(good, 100, 16) << "font style";
    QTest::newRow("grid lines switch 2") << with_byte(good, 16, 2) << "grid lines";
    QTest::newRow("base glyph switch 255") << with_byte(good, 28, 255) << "base glyph switch";
    QTest::newRow("numbers switch 7") << with_byte(good, 40, 7) << "stroke numbers";
    // Colours use the low three bytes only. A value with something in the top byte is refused, not
    // masked.
    QTest::newRow("main colour with a high byte")
        << with_le32(good, 8, 0x01000000) << "main colour";
    QTest::newRow("base glyph colour -1") << with_le32(good, 12, 0xFFFFFFFF) << "base glyph colour";
    QTest::newRow("grid colour high byte") << with_le32(good, 24, 0x80FFAA00) << "grid colour";
    QTest::newRow("second colour high byte") << with_le32(good, 36, 0x10FF0000) << "second colour";
    // Several fields are bad here, among them the empty font name and the font size 0. The message
    // has to mention the first field of the record.
    QTest::newRow("108 zero bytes") << QByteArray(108, '\0') << "pictures per row";
  }
  void damaged_config_records() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mentions);
    const RecordRead<ConfigRec> read = decode_config_rec(bytes);
    QVERIFY(!read.record);
    QVERIFY2(read.error.contains(mentions), qPrintable(read.error));
  }

  // --- the files ---

  void damaged_file_is_reported_by_name_and_left_as_it_is() {
    const QByteArray damaged = default_config_bytes().left(60);
    // 60 of the 108 bytes. The error has to name both the file and this size, and the file must
    // come out of the failed read unchanged.
    write_file(path("config.dat"), damaged);
    const RecordRead<ConfigRec> read = read_config_file(path("config.dat"));
    QVERIFY(!read.record);
    QVERIFY2(read.error.contains(path("config.dat")), qPrintable(read.error));
    QVERIFY2(read.error.contains(QStringLiteral("60 bytes")), qPrintable(read.error));
    QCOMPARE(read_file(path("config.dat")), damaged);

    const RecordRead<PreferRec> missing = read_prefer_file(path("no such prefer.cfg"));
    QVERIFY(!missing.record);
    QVERIFY2(missing.error.contains(QStringLiteral("no such prefer.cfg")),
             qPrintable(missing.error));
  }

  void record_file_that_cannot_be_written_keeps_the_old_one() {
    // A file where the folder should be: the record cannot be written, whoever runs this.
    write_file(path("not a folder"), "x");
    // write_record_file returns an empty string on success and otherwise a message, which has to
    // name the file that could not be written.
    const QString error =
        write_record_file(path("not a folder/prefer.cfg"), PreferRec::defaults().bytes);
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(QStringLiteral("prefer.cfg")), qPrintable(error));
    QCOMPARE(read_file(path("not a folder")), QByteArray("x"));
  }

  // --- sys.cfg ---

  // The desktop when it exists, else the documents folder: never a folder that is not there,
  // never the root folder.
  void missing_sys_cfg_is_created_with_the_default_folder_data() {
    QTest::addColumn<bool>("desktop_there");
    QTest::addColumn<QString>("expected");
    QTest::newRow("desktop there") << true << "<desktop>";
    QTest::newRow("no desktop folder") << false << "<documents>";
  }
  void missing_sys_cfg_is_created_with_the_default_folder() {
    QFETCH(bool, desktop_there);
    QFETCH(QString, expected);
    // A fresh home for each row, because the rows differ in whether the desktop folder exists and
    // the test removes a folder at the end.
    QTemporaryDir home;
    const QString desktop = home.filePath("Desktop"), documents = home.filePath("Documents");
    QVERIFY(QDir().mkpath(documents));
    if (desktop_there) QVERIFY(QDir().mkpath(desktop));
    expected.replace("<desktop>", desktop).replace("<documents>", documents);
    const QString file = home.filePath("sys.cfg");
    // Filled beforehand so that the check for an empty error proves the call clears it on success.
    QString error = QStringLiteral("stale");
    QCOMPARE(read_or_create_sys_cfg(file, desktop, documents, &error), expected);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(read_file(file), (expected + "\r\n").toUtf8());
    // read back on the next start, unchanged
    QCOMPARE(read_or_create_sys_cfg(file, desktop, documents, &error), expected);
    // once the folder is gone: the fallback, the file left as it is
    QVERIFY(QDir(expected).removeRecursively());
    // In the row with a desktop, that folder has just been removed, so the documents folder is the
    // expected answer.
    const QString fallback = QFileInfo(desktop).isDir() ? desktop : documents;
    QCOMPARE(read_or_create_sys_cfg(file, desktop, documents, &error), fallback);
    QVERIFY(read_or_create_sys_cfg(file, desktop, documents, &error) != QDir::rootPath());
    QCOMPARE(read_file(file), (expected + "\r\n").toUtf8());
  }

  void sys_cfg_first_line_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>(
        "expected");  // "<dir>" is the existing folder, "<docs>" the documents
    QTest::newRow("existing folder, CR LF") << QByteArray("<dir>\r\nsecond line\r\n") << "<dir>";
    QTest::newRow("existing folder, LF") << QByteArray("<dir>\nx\n") << "<dir>";
    QTest::newRow("existing folder, no line end") << QByteArray("<dir>") << "<dir>";
    QTest::newRow("blanks around") << QByteArray("  <dir>\t \r\n") << "<dir>";
    QTest::newRow("folder gone: the desktop") << QByteArray("<dir>/gone\r\n") << "<desktop>";
    // The size is given because the array would otherwise end at the NUL. It counts 5 bytes for
    // the placeholder, 1 for the NUL, 2 for "/x" and 2 for the line end.
    QTest::newRow("NUL byte in the name") << QByteArray("<dir>\0/x\r\n", 10) << "<desktop>";
    // This word stands for the documents folder, returned with a slash at its end. The next row
    // shows that case and surrounding blanks do not matter.
    QTest::newRow("personal") << QByteArray("personal\r\n") << "<docs>/";
    QTest::newRow("PERSONAL") << QByteArray(" PERSONAL \r\n") << "<docs>/";
    // Only the first line counts: when it is empty the answer is the documents folder, even though
    // the second line names an existing one.
    QTest::newRow("empty line") << QByteArray("\r\n<dir>\r\n") << "<docs>/";
    QTest::newRow("empty file") << QByteArray() << "<docs>/";
    // A relative name means the program folder, wherever the program was started.
    QTest::newRow("relative folder") << QByteArray("out folder 出\r\n") << "<dir>";
    QTest::newRow("relative folder gone") << QByteArray("gone/\r\n") << "<desktop>";
  }
  void sys_cfg_first_line() {
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTest::failOnWarning(QRegularExpression("."));  // a damaged name is no warning from Qt
    const QString existing = path("out folder 出");
    QVERIFY(QDir().mkpath(existing));
    // Only a name, as the folder is not created here: the rows expecting it get the path back
    // without its having to exist.
    const QString docs = path("docs");
    const QString desktop = path("desktop");
    QVERIFY(QDir().mkpath(desktop));
    // The temporary folder's path is known only at run time, so the placeholders are filled in
    // here, as UTF-8 in the file content and as text in the expected result.
    content.replace("<dir>", existing.toUtf8());
    expected.replace(QStringLiteral("<dir>"), existing)
        .replace(QStringLiteral("<docs>"), docs)
        .replace(QStringLiteral("<desktop>"), desktop);

    const QString file = path("sys.cfg");
    write_file(file, content);
    QString error = QStringLiteral("stale");
    // The test runs in another folder: the program folder still holds the relative name.
    const QString program_folder = path(QString());
    QCOMPARE(read_or_create_sys_cfg(file, desktop, docs, &error, program_folder), expected);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(read_file(file), content);  // reading never rewrites the file
  }

  void sys_cfg_that_cannot_be_created_is_reported() {
    write_file(path("blocker"), "x");
    QString error;
    // The desktop has to exist, because it is the only usable answer: the documents folder is
    // passed as an empty string.
    QVERIFY(QDir().mkpath(path("the desktop")));
    const QString folder =
        read_or_create_sys_cfg(path("blocker/sys.cfg"), path("the desktop"), QString(), &error);
    // Failing to create the file does not cost the caller a folder. The default is still returned,
    // and the error is reported beside it.
    QCOMPARE(folder, path("the desktop"));
    QVERIFY2(error.contains(QStringLiteral("sys.cfg")), qPrintable(error));
  }

  void write_sys_cfg_writes_one_line() {
    // The name is stored as given, with its closing slash, in UTF-8 and ended by CR LF. The empty
    // return value means success.
    QVERIFY(write_sys_cfg(path("w.cfg"), QStringLiteral("/pics/圖/")).isEmpty());
    QCOMPARE(read_file(path("w.cfg")), QStringLiteral("/pics/圖/\r\n").toUtf8());
  }
};

// Supplies a main() with a core application only, so the tests need no display. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(RecordsTest)
#include "test_records.moc"
