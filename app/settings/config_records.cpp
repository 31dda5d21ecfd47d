/*
 * Turns two fixed-size binary records and one text file into settings and back. Both records pass
 * through read_record_file, which loads the whole file and hands its bytes to a decoder. Decoding
 * prefer.cfg checks only the size, so repair_prefer_rec has to follow and mends the fields one by
 * one; config.dat is instead refused at its first bad field. Strings in the records are a length
 * byte and text in the system code page, while sys.cfg is UTF-8. Failures travel as texts, and an
 * empty text means success.
 */
#include "settings/config_records.h"

#include "chardata/file_io.h"
#include "platform/codepage.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// prefer.cfg layout
constexpr int kPreferLangName = 1;
// A string field is one length byte followed by its capacity, so the language name fills bytes 1
// to 61 and the caption 62 to 122. Byte 123 belongs to no field; the encoding starts at 124.
constexpr int kPreferUserCaption = 62;
constexpr int kPreferEncoding = 124;
// Length byte at 128, text from 129 to 188; the last three of the 192 bytes belong to no field.
constexpr int kPreferStrokeDb = 128;
constexpr int kPreferStringCapacity = 60;

// config.dat layout
constexpr int kPicsPerRow = 0;
constexpr int kStrokeColourMode = 4;
constexpr int kMainColour = 8;
constexpr int kBaseGlyphColour = 12;
// A switch is stored in the first of its four bytes only: byte 16 here, with the next field at 20.
constexpr int kShowGridLines = 16;
constexpr int kGridLineStyle = 20;
constexpr int kGridColour = 24;
constexpr int kShowBaseGlyph = 28;
constexpr int kStrokesPerPicture = 32;
constexpr int kSecondColour = 36;
constexpr int kShowNumbers = 40;
constexpr int kNumeralStyle = 44;
constexpr int kNumberFormat = 48;
constexpr int kNumberFont = 52;
// The text runs from 53 to 92; bytes 93 to 95 belong to no field.
constexpr int kNumberFontCapacity = 40;
constexpr int kNumberFontSize = 96;
constexpr int kNumberFontStyle = 100;
constexpr int kNumberAlign = 104;
// Points; far beyond any cell of a sheet, but a size the font machinery can still take.
constexpr int kMaxNumberFontSize = 999;

// No bounds are checked here: the caller must know that four bytes exist from the offset on. The
// order is little-endian on any machine, so 08 00 00 00 reads as 8.
int32_t get_i32(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

uint32_t get_u32(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// Signed fields come here too, cast to unsigned: -1 is stored as FF FF FF FF, and get_i32 gives -1
// back.
void put_u32(QByteArray& bytes, int offset, uint32_t value) {
  qToLittleEndian<quint32>(value, bytes.data() + offset);
}

// Short strings are ANSI text in the system code page.
QByteArray to_ansi(const QString& text) {
  return platform::to_code_page(platform::system_code_page(), text);
}

QString from_ansi(const QByteArray& bytes) {
  return platform::from_code_page(platform::system_code_page(), bytes);
}

// The text's bytes, cut by whole characters so that they fit the capacity.
QByteArray fit_string(const QString& text, int capacity) {
  QByteArray bytes = to_ansi(text);
  QString cut = text;
  // Each pass drops one character and encodes again, because the bytes a character takes depend on
  // the code page. At two bytes each, 31 characters make 62 bytes, and one pass brings them to 60.
  while (bytes.size() > capacity && !cut.isEmpty()) {
    // A surrogate pair goes as a whole, so that no lone half is left at the end.
    cut.chop(cut.size() >= 2 && cut.back().isLowSurrogate() ? 2 : 1);
    bytes = to_ansi(cut);
  }
  return bytes;
}

QString get_string(const QByteArray& record, int offset, int capacity) {
  // A record too short to hold the length byte, such as a PreferRec without bytes, reads as an
  // empty string.
  if (record.size() <= offset) return {};
  // The length byte is unsigned and is limited to the field: 200 in a 60-byte field reads 60 bytes
  // instead of running into the next field. Code that must notice a bad length looks at the raw
  // byte itself.
  const int length = std::min<int>(static_cast<uint8_t>(record[offset]), capacity);
  return from_ansi(record.mid(offset + 1, length));
}

// Writes the length byte and the text; the bytes after the text keep what they held.
void put_string(QByteArray& record, int offset, int capacity, const QString& text) {
  // The record must already hold the whole field, since nothing grows it here. The capacities in
  // use, 60 and 40, fit into the single length byte.
  const QByteArray bytes = fit_string(text, capacity);
  record[offset] = static_cast<char>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), record.begin() + offset + 1);
}

// Bytes that read back, in the system code page, as text without control characters and
// give the same bytes again.
bool is_clean_text(const QByteArray& bytes) {
  const QString text = from_ansi(bytes);
  // Bytes without a meaning in the code page may decode to a substitute character; encoding that
  // again gives other bytes, which shows the damage.
  if (to_ansi(text) != bytes) return false;
  for (QChar c : text)
    if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter) return false;
  return true;
}

// A name of a file in one folder: no folder part, not "." or "..".
bool is_plain_file_name(const QString& name) {
  // An empty name passes this test, so the caller looks for that case first.
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

QString range_error(const char* field, int64_t value, int low, int high) {
  return QStringLiteral("%1 is %2; it must lie between %3 and %4")
      .arg(QLatin1String(field))
      .arg(value)
      .arg(low)
      .arg(high);
}

QString length_error(const char* field, int length, int capacity) {
  return QStringLiteral("the length of %1 is %2 bytes; at most %3 fit")
      .arg(QLatin1String(field))
      .arg(length)
      .arg(capacity);
}

QString size_error(qsizetype size, int record_size) {
  return QStringLiteral("it holds %1 bytes, a whole record has %2").arg(size).arg(record_size);
}

// The error must be empty on entry, as success does not clear it. Judge the result by the error
// and not by the bytes: an empty file gives no bytes and no error, while a read that breaks off
// returns what it got with the error set.
QByteArray read_whole(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
    return {};
  }
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    *error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
  return bytes;
}

// The decoder does not know the path, so its reason is wrapped here: a config.dat of 100 bytes is
// reported as damaged because "it holds 100 bytes, a whole record has 108".
template <typename Record>
RecordRead<Record> read_record_file(const QString& path,
                                    RecordRead<Record> (*decode)(const QByteArray&)) {
  QString error;
  const QByteArray bytes = read_whole(path, &error);
  if (!error.isEmpty()) return {std::nullopt, error};
  RecordRead<Record> read = decode(bytes);
  if (!read.record) read.error = QStringLiteral("%1 is damaged: %2").arg(path, read.error);
  return read;
}

// The output folder when sys.cfg names none that exists: the desktop when there is one,
// else the documents folder (a fresh account or a server may have no desktop folder). The
// root folder, where no user can save, is never offered.
QString fallback_folder(const QString& desktop_folder, const QString& documents_folder) {
  if (!desktop_folder.isEmpty() && QFileInfo(desktop_folder).isDir()) return desktop_folder;
  return documents_folder;
}

}  // namespace

// --- prefer.cfg ---

PreferRec PreferRec::defaults() {
  PreferRec rec;
  // The zeros come first, so that bytes no setter touches have a fixed value.
  rec.bytes = QByteArray(kPreferRecSize, '\0');
  rec.bytes[0] = 1;
  rec.set_lang_name(QStringLiteral("english.txt"));
  rec.set_user_lang_caption(QString());
  rec.set_encoding_choice(0);
  rec.set_stroke_db(QStringLiteral("strokes.cdf"));
  return rec;
}

PreferRec PreferRec::first_run(const QString& locale_name) {
  PreferRec rec = defaults();
  // "zh_TW.UTF-8", "zh-Hant-TW", "zh_CN@euro": language, script or region before any
  // code set or modifier.
  QString name = locale_name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
  name.replace(QLatin1Char('-'), QLatin1Char('_'));
  const QStringList parts = name.toLower().split(QLatin1Char('_'));
  // A bare "zh", or a name such as "C", has a single part and keeps the defaults.
  if (parts.size() < 2 || parts[0] != QLatin1String("zh")) return rec;
  // Only the part after the language decides: "zh-Hant-TW" is settled by "hant", and its region is
  // not looked at.
  const QString& second = parts[1];
  if (second == QLatin1String("hant") || second == QLatin1String("tw") ||
      second == QLatin1String("hk") || second == QLatin1String("mo")) {
    rec.set_lang_name(QStringLiteral("lang.txt"));
    rec.set_stroke_db(QStringLiteral("tstrokes.cdf"));
  } else if (second == QLatin1String("hans") || second == QLatin1String("cn") ||
             second == QLatin1String("sg")) {
    // Only the texts change here; the database stays strokes.cdf from the defaults.
    rec.set_lang_name(QStringLiteral("lang-gb.txt"));
  }
  return rec;
}

QString message_locale_from_environment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    // A variable that is set but empty counts as unset, so the next one is asked.
    if (!value.isEmpty()) return value;
  }
  return {};
}

// A record that was never read (no bytes yet) grows to its size, filled with zeros, before a
// field is set.
static void ensure_size(QByteArray& bytes) {
  // Bytes already present keep their places and only the tail is added; a longer array is not cut.
  if (bytes.size() < kPreferRecSize) bytes.append(QByteArray(kPreferRecSize - bytes.size(), '\0'));
}

QString PreferRec::lang_name() const {
  return get_string(bytes, kPreferLangName, kPreferStringCapacity);
}

void PreferRec::set_lang_name(const QString& name) {
  ensure_size(bytes);
  put_string(bytes, kPreferLangName, kPreferStringCapacity, name);
}

QString PreferRec::user_lang_caption() const {
  return get_string(bytes, kPreferUserCaption, kPreferStringCapacity);
}

void PreferRec::set_user_lang_caption(const QString& caption) {
  ensure_size(bytes);
  put_string(bytes, kPreferUserCaption, kPreferStringCapacity, caption);
}

int32_t PreferRec::encoding_choice() const {
  // The choice ends at byte 127, so a record under 128 bytes does not hold it whole and gives 0,
  // as in the defaults.
  if (bytes.size() < kPreferEncoding + 4) return 0;
  return get_i32(bytes, kPreferEncoding);
}

void PreferRec::set_encoding_choice(int32_t choice) {
  ensure_size(bytes);
  put_u32(bytes, kPreferEncoding, static_cast<uint32_t>(choice));
}

QString PreferRec::stroke_db() const {
  return get_string(bytes, kPreferStrokeDb, kPreferStringCapacity);
}

void PreferRec::set_stroke_db(const QString& name) {
  ensure_size(bytes);
  put_string(bytes, kPreferStrokeDb, kPreferStringCapacity, name);
}

RecordRead<PreferRec> decode_prefer_rec(const QByteArray& bytes) {
  if (bytes.size() < kPreferRecSize)
    return {std::nullopt, size_error(bytes.size(), kPreferRecSize)};
  PreferRec rec;
  // Bytes after the 192nd are dropped here, so writing the record back does not bring them again.
  rec.bytes = bytes.left(kPreferRecSize);
  return {rec, {}};
}

QStringList repair_prefer_rec(PreferRec& rec, const QString& program_dir) {
  ensure_size(rec.bytes);
  const PreferRec defaults = PreferRec::defaults();
  QStringList problems;

  const QString lang = rec.lang_name();
  // lang_name() has already limited the length to 60, so a stored 61 or more can be noticed only
  // in the raw byte.
  const int lang_length = static_cast<uint8_t>(rec.bytes[kPreferLangName]);
  // A missing default language file is no fault of the record; start-up reports it.
  if (lang != defaults.lang_name()) {
    if (lang_length > kPreferStringCapacity)
      problems << length_error("the language file name", lang_length, kPreferStringCapacity);
    else if (!is_clean_text(rec.bytes.mid(kPreferLangName + 1, lang_length)))
      problems << QStringLiteral("the language file name is not readable text");
    else if (lang.trimmed().isEmpty())
      problems << QStringLiteral("the language file name is empty");
    else if (!is_plain_file_name(lang) || !QFileInfo(QDir(program_dir).filePath(lang)).isFile())
      problems << QStringLiteral("the language file \"%1\" is not in the program folder").arg(lang);
  }
  // The language name is the first field checked, so any problem in the list so far is its own.
  // The later fields have to compare the list's size before and after their checks.
  if (!problems.isEmpty()) rec.set_lang_name(defaults.lang_name());

  const int caption_length = static_cast<uint8_t>(rec.bytes[kPreferUserCaption]);
  const qsizetype before_caption = problems.size();
  if (caption_length > kPreferStringCapacity)
    problems << length_error("the user language caption", caption_length, kPreferStringCapacity);
  else if (!is_clean_text(rec.bytes.mid(kPreferUserCaption + 1, caption_length)))
    problems << QStringLiteral("the user language caption is not readable text");
  // An empty caption only sets the length byte to 0; the old text bytes stay behind it.
  if (problems.size() > before_caption) rec.set_user_lang_caption(QString());

  // Any encoding choice is accepted: one outside the menu's list simply chooses no entry.

  const int db_length = static_cast<uint8_t>(rec.bytes[kPreferStrokeDb]);
  // Only this copy is trimmed: a name with blanks around it is accepted, and the record keeps the
  // blanks. Letter case counts, so "STROKES.CDF" is replaced by the default.
  const QString db = rec.stroke_db().trimmed();
  const qsizetype before_db = problems.size();
  if (db_length > kPreferStringCapacity)
    problems << length_error("the stroke database name", db_length, kPreferStringCapacity);
  else if (db != QLatin1String("strokes.cdf") && db != QLatin1String("tstrokes.cdf"))
    problems << QStringLiteral(
                    "the stroke database name \"%1\" is neither strokes.cdf nor "
                    "tstrokes.cdf")
                    .arg(db);
  if (problems.size() > before_db) rec.set_stroke_db(defaults.stroke_db());
  return problems;
}

RecordRead<PreferRec> read_prefer_file(const QString& path) {
  return read_record_file<PreferRec>(path, decode_prefer_rec);
}

// --- config.dat ---

QByteArray ConfigRec::encode() const {
  // Starting from zeros gives the bytes between fields, and the three after each switch, a fixed
  // value. Numbers are written as they stand; their ranges are checked by decode_config_rec when
  // the record is read.
  QByteArray record(kConfigRecSize, '\0');
  put_u32(record, kPicsPerRow, static_cast<uint32_t>(pics_per_row));
  put_u32(record, kStrokeColourMode, static_cast<uint32_t>(stroke_colour_mode));
  put_u32(record, kMainColour, main_colour);
  put_u32(record, kBaseGlyphColour, base_glyph_colour);
  record[kShowGridLines] = show_grid_lines ? 1 : 0;
  put_u32(record, kGridLineStyle, static_cast<uint32_t>(grid_line_style));
  put_u32(record, kGridColour, grid_colour);
  record[kShowBaseGlyph] = show_base_glyph ? 1 : 0;
  put_u32(record, kStrokesPerPicture, static_cast<uint32_t>(strokes_per_picture));
  put_u32(record, kSecondColour, second_colour);
  record[kShowNumbers] = show_numbers ? 1 : 0;
  put_u32(record, kNumeralStyle, static_cast<uint32_t>(numeral_style));
  put_u32(record, kNumberFormat, static_cast<uint32_t>(number_format));
  // A name over 40 bytes is shortened by whole characters, so it may read back shorter than it was
  // set.
  put_string(record, kNumberFont, kNumberFontCapacity, number_font);
  put_u32(record, kNumberFontSize, static_cast<uint32_t>(number_font_size));
  record[kNumberFontStyle] = static_cast<char>(number_font_style);
  put_u32(record, kNumberAlign, static_cast<uint32_t>(number_align));
  return record;
}

RecordRead<ConfigRec> decode_config_rec(const QByteArray& bytes) {
  // This must come before any field is read: the last one, the alignment, ends exactly at byte
  // 108, and the getters check no bounds.
  if (bytes.size() < kConfigRecSize)
    return {std::nullopt, size_error(bytes.size(), kConfigRecSize)};
  struct ListField {
    int offset;
    const char* name;
    int low, high;
  };
  // Both limits are allowed values, and they must match the lists given beside the fields of
  // ConfigRec.
  static constexpr ListField kLists[] = {
      {kPicsPerRow, "the number of pictures per row", 1, 15},
      {kStrokeColourMode, "the stroke colour mode", 0, 2},
      {kGridLineStyle, "the grid line style", 0, 2},
      {kStrokesPerPicture, "the number of strokes per picture", 0, 2},
      {kNumeralStyle, "the numeral style", 0, 1},
      {kNumberFormat, "the number format", 0, 1},
      {kNumberAlign, "the number alignment", 0, 2},
  };
  // Values are compared as signed numbers, so FF FF FF FF is -1 and fails the lower limit. With 16
  // pictures per row the record is refused, as the limit is 15.
  for (const ListField& field : kLists) {
    const int32_t value = get_i32(bytes, field.offset);
    if (value < field.low || value > field.high)
      return {std::nullopt, range_error(field.name, value, field.low, field.high)};
  }
  struct BoolField {
    int offset;
    const char* name;
  };
  static constexpr BoolField kSwitches[] = {
      {kShowGridLines, "the grid lines switch"},
      {kShowBaseGlyph, "the base glyph switch"},
      {kShowNumbers, "the stroke numbers switch"},
  };
  for (const BoolField& field : kSwitches) {
    // The cast keeps a byte such as 0xFF at 255; as a signed char it could be -1 and pass the
    // test.
    const int value = static_cast<uint8_t>(bytes[field.offset]);
    if (value > 1) return {std::nullopt, range_error(field.name, value, 0, 1)};
  }
  struct ColourField {
    int offset;
    const char* name;
  };
  static constexpr ColourField kColours[] = {
      {kMainColour, "the main colour"},
      {kBaseGlyphColour, "the base glyph colour"},
      {kGridColour, "the grid colour"},
      {kSecondColour, "the second colour"},
  };
  for (const ColourField& field : kColours) {
    const uint32_t value = get_u32(bytes, field.offset);
    // A colour uses the low three bytes: 0x00FFAA00 passes, 0x01000000 does not.
    if (value > 0xFFFFFF)
      return {std::nullopt, QStringLiteral("%1 is 0x%2; a colour has no bits above 0xFFFFFF")
                                .arg(QLatin1String(field.name))
                                .arg(value, 8, 16, QLatin1Char('0'))};
  }
  const int font_length = static_cast<uint8_t>(bytes[kNumberFont]);
  // The length is tested before the text is taken with the raw length: 41 bytes from offset 53
  // would already reach past the field, and 44 would take in the font size at 96.
  if (font_length > kNumberFontCapacity)
    return {std::nullopt, length_error("the number font name", font_length, kNumberFontCapacity)};
  if (font_length == 0) return {std::nullopt, QStringLiteral("the number font name is empty")};
  if (!is_clean_text(bytes.mid(kNumberFont + 1, font_length)))
    return {std::nullopt, QStringLiteral("the number font name is not readable text")};
  const int32_t font_size = get_i32(bytes, kNumberFontSize);
  if (font_size < 1 || font_size > kMaxNumberFontSize)
    return {std::nullopt, range_error("the number font size", font_size, 1, kMaxNumberFontSize)};
  const int font_style = static_cast<uint8_t>(bytes[kNumberFontStyle]);
  // Four style bits may be combined, 1 + 2 + 4 + 8 = 15; 3 is bold italic, while 16 sets a bit
  // with no style.
  if (font_style > 15)
    return {std::nullopt, range_error("the number font style", font_style, 0, 15)};

  // From here on every value has passed its check, so the fields are copied without further tests.
  // A new field needs its check above as well as its line here.
  ConfigRec rec;
  rec.pics_per_row = get_i32(bytes, kPicsPerRow);
  rec.stroke_colour_mode = get_i32(bytes, kStrokeColourMode);
  rec.main_colour = get_u32(bytes, kMainColour);
  rec.base_glyph_colour = get_u32(bytes, kBaseGlyphColour);
  rec.show_grid_lines = bytes[kShowGridLines] != 0;
  rec.grid_line_style = get_i32(bytes, kGridLineStyle);
  rec.grid_colour = get_u32(bytes, kGridColour);
  rec.show_base_glyph = bytes[kShowBaseGlyph] != 0;
  rec.strokes_per_picture = get_i32(bytes, kStrokesPerPicture);
  rec.second_colour = get_u32(bytes, kSecondColour);
  rec.show_numbers = bytes[kShowNumbers] != 0;
  rec.numeral_style = get_i32(bytes, kNumeralStyle);
  rec.number_format = get_i32(bytes, kNumberFormat);
  rec.number_font = get_string(bytes, kNumberFont, kNumberFontCapacity);
  rec.number_font_size = font_size;
  rec.number_font_style = static_cast<uint8_t>(bytes[kNumberFontStyle]);
  rec.number_align = get_i32(bytes, kNumberAlign);
  return {rec, {}};
}

RecordRead<ConfigRec> read_config_file(const QString& path) {
  return read_record_file<ConfigRec>(path, decode_config_rec);
}

QString write_record_file(const QString& path, const QByteArray& bytes) {
  return write_file_when_complete(path, bytes);
}

// --- sys.cfg ---

QString write_sys_cfg(const QString& path, const QString& folder) {
  return write_file_when_complete(path, folder.toUtf8() + "\r\n");
}

QString read_or_create_sys_cfg(const QString& path, const QString& default_folder,
                               const QString& documents_folder, QString* error,
                               const QString& relative_to) {
  QString local_error;
  // A caller may pass no error; pointing at a local text spares the steps below a null test.
  if (!error) error = &local_error;
  error->clear();

  // Worked out before the file is looked at, because a missing file, an unreadable one and a bad
  // folder all end in it.
  const QString fallback = fallback_folder(default_folder, documents_folder);
  if (!QFileInfo::exists(path)) {
    *error = write_sys_cfg(path, fallback);
    return fallback;
  }

  const QByteArray bytes = read_whole(path, error);
  // An unreadable file is left as it is and not replaced by a new one, and the caller gets both
  // the error and a usable answer.
  if (!error->isEmpty()) return fallback;
  qsizetype end = bytes.indexOf('\n');
  if (end < 0) end = bytes.size();
  QString line = QString::fromUtf8(bytes.left(end)).trimmed();  // drops a CR as well

  // This is tested before relative names are resolved, so a bare "personal" cannot mean a
  // subfolder of relative_to. The result ends in a slash, while a folder named in the file is
  // returned without one being added.
  if (line.isEmpty() || line.compare(QLatin1String("personal"), Qt::CaseInsensitive) == 0)
    return platform::with_slash(documents_folder);
  // A name with a NUL byte names no folder (the file system is not asked: Qt warns on it).
  if (line.contains(QChar(0))) return fallback;
  // The joining must precede the isDir test, which would otherwise look in the working folder:
  // "out" with relative_to "/opt/app" becomes "/opt/app/out". An absolute line is not changed.
  if (!relative_to.isEmpty() && QDir::isRelativePath(line))
    line = QDir(relative_to).absoluteFilePath(line);
  // Falling back here sets no error, so the caller cannot tell from the error that the named
  // folder is gone.
  return QFileInfo(line).isDir() ? line : fallback;
}

// No relative_to is passed on, so a relative line is tested against the working folder.
QString read_or_create_sys_cfg(const QString& path, const QString& default_folder, QString* error) {
  return read_or_create_sys_cfg(path, default_folder, platform::documents_folder(), error);
}
