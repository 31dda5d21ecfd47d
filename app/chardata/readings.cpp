/*
 * Looks up a character's readings, definition and variant forms in a binary table, and writes such
 * tables. Opening maps or reads the file, checks all of it once, and hands out a table that
 * searches the bytes in place, decoding one record's text per lookup. A file that is missing or
 * fails the check gives a table without entries, so callers get a usable object either way. The
 * encoder sorts and packs entries into the layout that the check expects, and the last functions
 * turn a lookup's result into display text.
 */
#include "chardata/readings.h"

#include "chardata/zhuyin.h"

#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

// The file, all numbers little-endian:
//   "VRDG", u32 version (1), u32 record count N, u32 text pool size P
//   N records of 12 bytes, ascending code points: u32 code point, u32 pool offset,
//     u16 text length, u8 total strokes, u8 zero
//   P bytes of UTF-8 texts; a record's text is five fields separated by U+001F: pinyin,
//     jyutping (each space-separated), definition, simplified forms, traditional forms
//   u32 CRC-32 of everything before it
namespace {

constexpr char kMagic[4] = {'V', 'R', 'D', 'G'};
constexpr quint32 kVersion = 1;
constexpr qsizetype kHeaderSize = 16;
constexpr qsizetype kRecordSize = 12;
constexpr qsizetype kMaxFileSize = 64 * 1024 * 1024;
constexpr char kSeparator = '\x1f';
constexpr int kFieldCount = 5;

// The bytes are read as unsigned because a plain char may be signed, and 0xE4 would then spread
// ones over the higher bits. Each is widened before its shift, so that a top byte of 0x80 or more
// does not overflow an int.
quint32 read_u32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

quint16 read_u16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return quint16(b[0] | b[1] << 8);
}

void put_u32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// zlib takes the length as an unsigned int; when a file is read, check_bytes has already refused
// anything above kMaxFileSize, so the cast loses nothing.
quint32 crc_of(const char* data, qsizetype size) {
  return static_cast<quint32>(
      crc32(0L, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

QStringList split_words(const QString& field) {
  return field.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class EmptyReadings : public ReadingsTable {
 public:
  CharacterReadings lookup(const QString&) const override { return {}; }
};

// A lookup uses the offsets and lengths in the records as they are, so the table may be built only
// from bytes that check_bytes accepted, with the count it returned.
class FileReadings : public ReadingsTable {
 public:
  // bytes may lie in a mapping of file, which then stays open as long as the table.
  FileReadings(QByteArray bytes, quint32 count, std::shared_ptr<QFile> file = nullptr)
      : file_(std::move(file)), bytes_(std::move(bytes)), count_(count) {}

  qsizetype count() const override { return count_; }

  CharacterReadings lookup(const QString& text) const override {
    if (text.isEmpty()) return {};
    // Only the first character counts. One outside the basic plane takes two UTF-16 units: D840
    // DC00 becomes 0x20000. A high surrogate standing alone is looked up by its own value and not
    // joined to anything.
    const char32_t code_point = text.at(0).isHighSurrogate() && text.size() > 1
                                    ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                                    : text.at(0).unicode();
    const char* records = bytes_.constData() + kHeaderSize;
    // Finds the first record whose code point is not below the wanted one. With 4E00, 4E01, 4E03
    // and 4E02 wanted, low goes to 2 and high then comes down to 2; that record holds 4E03, so the
    // comparison after the loop reports no entry. When all records are smaller, low ends at
    // count_, where there is no record to read.
    quint32 low = 0, high = count_;
    while (low < high) {
      const quint32 mid = low + (high - low) / 2;
      const quint32 at = read_u32(records + qsizetype(mid) * kRecordSize);
      if (at < code_point)
        low = mid + 1;
      else
        high = mid;
    }
    if (low == count_) return {};
    const char* record = records + qsizetype(low) * kRecordSize;
    if (read_u32(record) != code_point) return {};
    const char* pool = records + qsizetype(count_) * kRecordSize;
    const QString packed = QString::fromUtf8(pool + read_u32(record + 4), read_u16(record + 8));
    const QStringList fields = packed.split(QChar(kSeparator));
    CharacterReadings r;
    r.total_strokes = static_cast<unsigned char>(record[10]);
    if (fields.size() != kFieldCount) return r;  // checked on opening; kept safe regardless
    r.pinyin = split_words(fields[0]);
    // A syllable without a zhuyin form is kept as it is, so zhuyin and pinyin have the same length
    // and entry k of one belongs to entry k of the other.
    for (const QString& syllable : std::as_const(r.pinyin)) {
      const QString zhuyin = pinyin_to_zhuyin(syllable);
      r.zhuyin.append(zhuyin.isEmpty() ? syllable : zhuyin);
    }
    r.jyutping = split_words(fields[1]);
    r.definition = fields[2];
    r.simplified = fields[3];
    r.traditional = fields[4];
    return r;
  }

 private:
  // Declared before bytes_ and so destroyed after it: destroying the QFile removes the mapping
  // that bytes_ may point into. It is null when bytes_ holds ordinary memory.
  std::shared_ptr<QFile> file_;
  QByteArray bytes_;
  quint32 count_;
};

// Why bytes are not a readings file, or an empty text when they are one.
QString check_bytes(const QByteArray& bytes, quint32* count) {
  const qsizetype size = bytes.size();
  if (size < kHeaderSize + 4) return QStringLiteral("the file is too short (%1 bytes)").arg(size);
  if (size > kMaxFileSize) return QStringLiteral("the file is too large (%1 bytes)").arg(size);
  const char* data = bytes.constData();
  if (!std::equal(kMagic, kMagic + 4, data)) return QStringLiteral("not a readings file");
  if (read_u32(data + 4) != kVersion)
    return QStringLiteral("unknown version %1").arg(read_u32(data + 4));
  // Both are widened to 64 bits, so the size sum and the later offset sums cannot wrap round. Two
  // entries with a 30-byte pool need 16 + 24 + 30 + 4 = 74 bytes exactly.
  const quint64 n = read_u32(data + 8);
  const quint64 pool_size = read_u32(data + 12);
  if (quint64(kHeaderSize) + n * kRecordSize + pool_size + 4 != quint64(size))
    return QStringLiteral("its size (%1 bytes) does not match its %2 entries").arg(size).arg(n);
  if (crc_of(data, size - 4) != read_u32(data + size - 4))
    return QStringLiteral("its checksum does not match (damaged)");
  const char* records = data + kHeaderSize;
  const char* pool = records + n * kRecordSize;
  quint32 previous = 0;
  for (quint64 i = 0; i < n; ++i) {
    const char* record = records + i * kRecordSize;
    const quint32 code_point = read_u32(record);
    // Code points must rise strictly, because the binary search depends on it; an equal neighbour
    // is refused as well. The first entry has no predecessor, so code point 0 is allowed there.
    if (code_point > 0x10FFFF || (i > 0 && code_point <= previous))
      return QStringLiteral("entry %1 is out of order").arg(i + 1);
    previous = code_point;
    const quint64 offset = read_u32(record + 4);
    const quint64 length = read_u16(record + 8);
    if (offset + length > pool_size)
      return QStringLiteral("entry %1 lies outside the file").arg(i + 1);
    // Four separators make five fields, empty ones included. Counting them here lets lookup index
    // the fields directly.
    if (std::count(pool + offset, pool + offset + length, kSeparator) != kFieldCount - 1)
      return QStringLiteral("entry %1 is damaged").arg(i + 1);
  }
  *count = static_cast<quint32>(n);
  return {};
}

}  // namespace

// The result is never null; error receives the fault, or an empty text on success.
std::shared_ptr<const ReadingsTable> ReadingsTable::from_bytes(const QByteArray& bytes,
                                                               QString* error) {
  quint32 count = 0;
  const QString fault = check_bytes(bytes, &count);
  if (error) *error = fault;
  if (!fault.isEmpty()) return std::make_shared<EmptyReadings>();
  return std::make_shared<FileReadings>(bytes, count);
}

std::shared_ptr<const ReadingsTable> ReadingsTable::open(const QString& program_dir,
                                                         QString* error) {
  if (error) error->clear();
  const QString path = QDir(program_dir).filePath(QLatin1String(kReadingsFileName));
  auto file = std::make_shared<QFile>(path);
  // A missing file is no error: the table is empty and error stays clear, unlike the failures
  // below.
  if (!file->exists()) return std::make_shared<EmptyReadings>();
  if (file->size() > kMaxFileSize) {
    if (error) *error = QStringLiteral("%1: the file is too large").arg(path);
    return std::make_shared<EmptyReadings>();
  }
  if (!file->open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, file->errorString());
    return std::make_shared<EmptyReadings>();
  }
  // The file is read where it lies, mapped: at start-up that costs far fewer page faults
  // than a copy of its 1.5 MB.
  QByteArray bytes;
  // fromRawData copies nothing, so the QFile has to be handed to the table together with the
  // bytes. If mapping fails the contents are read into memory; an empty file ends up there too and
  // is then refused as too short.
  if (const uchar* mapped = file->size() > 0 ? file->map(0, file->size()) : nullptr)
    bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file->size());
  else
    bytes = file->readAll();
  quint32 count = 0;
  const QString fault = check_bytes(bytes, &count);
  if (!fault.isEmpty()) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, fault);
    return std::make_shared<EmptyReadings>();
  }
  return std::make_shared<FileReadings>(std::move(bytes), count, std::move(file));
}

QByteArray encode_readings_file(std::vector<ReadingsEntry> entries) {
  // The sort is stable, so among entries with the same code point the one given first stays first,
  // and the loop below keeps that one and drops the others.
  std::stable_sort(
      entries.begin(), entries.end(),
      [](const ReadingsEntry& a, const ReadingsEntry& b) { return a.code_point < b.code_point; });
  QByteArray records, pool;
  quint32 count = 0;
  char32_t previous = 0;
  for (const ReadingsEntry& e : entries) {
    // The count test is needed because previous starts at 0, and a first entry for code point 0
    // would otherwise pass for a duplicate.
    if (count > 0 && e.code_point == previous) continue;
    previous = e.code_point;
    const QString sep(QChar{kSeparator});
    QString definition = e.definition;
    // A separator inside the definition would make a sixth field, and check_bytes would then
    // refuse the whole file.
    definition.remove(QChar{kSeparator});
    QByteArray text = (e.pinyin.join(QLatin1Char(' ')) + sep + e.jyutping.join(QLatin1Char(' ')) +
                       sep + definition + sep + e.simplified + sep + e.traditional)
                          .toUtf8();
    if (text.size() > 0xFFFF) text.truncate(0);  // never in real data; keeps the file whole
    put_u32(records, e.code_point);
    put_u32(records, static_cast<quint32>(pool.size()));
    records.append(static_cast<char>(text.size() & 0xFF));
    records.append(static_cast<char>((text.size() >> 8) & 0xFF));
    // The stroke total has one byte: 300 is stored as 255 and a negative number as 0.
    records.append(static_cast<char>(std::clamp(e.total_strokes, 0, 255)));
    records.append('\0');
    pool.append(text);
    ++count;
  }
  QByteArray out(kMagic, 4);
  put_u32(out, kVersion);
  put_u32(out, count);
  put_u32(out, static_cast<quint32>(pool.size()));
  out.append(records);
  out.append(pool);
  // The checksum is computed before put_u32 appends it, so it covers the header, records and pool
  // but not itself.
  put_u32(out, crc_of(out.constData(), out.size()));
  return out;
}

QString readings_of_kind(const CharacterReadings& readings, ReadingKind kind) {
  switch (kind) {
    case ReadingKind::kPinyin:
      return readings.pinyin.join(QLatin1Char(' '));
    case ReadingKind::kZhuyin:
      return readings.zhuyin.join(QLatin1Char(' '));
    case ReadingKind::kJyutping:
      return readings.jyutping.join(QLatin1Char(' '));
    case ReadingKind::kNone:
      break;
  }
  return {};
}

// kNone hides the definition as well. For the other kinds the dot appears only between two texts
// that both exist, so a character without such readings shows its definition alone.
QString reading_line(const CharacterReadings& readings, ReadingKind kind) {
  if (kind == ReadingKind::kNone) return {};
  const QString sounds = readings_of_kind(readings, kind);
  if (sounds.isEmpty()) return readings.definition;
  if (readings.definition.isEmpty()) return sounds;
  return sounds + QStringLiteral(" · ") + readings.definition;
}
