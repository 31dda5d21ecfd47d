/*
 * Looks up a character in a stroke database, made of an index of fixed-size records and an archive
 * of deflated entries, and loads it into the player. load_from_database goes through
 * extract_character, which uses search_index to find the record and read_entry to inflate the
 * bytes, and writes them to a work file in the player's folder. extract_outlines does the same
 * with the companion outline database, and only then does load_writing_file read the result. The
 * index stores no offsets: an entry's place is the sum of the packed sizes before it, so the
 * archive must hold its entries in index order without gaps.
 */
#include "chardata/strokedb.h"

#include "chardata/short_string.h"

#include "chardata/file_io.h"

#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace {

// The parameter is unsigned so that bytes from 0x80 up, as in multi-byte characters, do not turn
// negative and get trimmed as controls.
bool is_blank_or_control(unsigned char c) {
  return c <= ' ' || c == 0x7F;
}

// Compares the trimmed short string at field with key, without allocating.
bool short_string_equals(const char* field, int capacity, const QByteArray& key) {
  // A length byte beyond the field is cut to its capacity, so a damaged record cannot lead the
  // comparison into the next field.
  int len = std::min<int>(static_cast<unsigned char>(field[0]), capacity);
  const char* s = field + 1;
  while (len > 0 && is_blank_or_control(static_cast<unsigned char>(*s))) ++s, --len;
  while (len > 0 && is_blank_or_control(static_cast<unsigned char>(s[len - 1]))) --len;
  // Only the field is trimmed, so the key must come without outer blanks (see trim_key). Bytes
  // must match exactly, case included.
  return len == key.size() && std::memcmp(s, key.constData(), len) == 0;
}

// Deflate never shrinks data by more than about 1032:1; a larger claimed size is damage.
constexpr int64_t kMaxInflateRatio = 1032;

}  // namespace

// The layout: a length byte at 0 with 10 bytes of text, a length byte at 11 with 24 bytes, then
// the two sizes at 36 and 40, little-endian on every machine. Longer keys are cut.
// decode_index_record and search_index use the same offsets and must change with it.
QByteArray encode_index_record(const IndexRecord& record) {
  // put_short_string leaves the bytes after the text alone, so the zero fill makes equal records
  // equal byte for byte.
  QByteArray bytes(kIndexRecordSize, '\0');
  char* d = bytes.data();
  put_short_string(d + 0, 10, record.key_trad);
  put_short_string(d + 11, 24, record.key_simp);
  qToLittleEndian<qint32>(record.plain_size, d + 36);
  qToLittleEndian<qint32>(record.packed_size, d + 40);
  return bytes;
}

// d must point at a whole record. The keys come back untrimmed, and the sizes unchecked;
// impossible_sizes judges those before use.
IndexRecord decode_index_record(const char* d) {
  IndexRecord r;
  r.key_trad = get_short_string(d + 0, 10);
  r.key_simp = get_short_string(d + 11, 24);
  r.plain_size = qFromLittleEndian<qint32>(d + 36);
  r.packed_size = qFromLittleEndian<qint32>(d + 40);
  return r;
}

// Modes 2 and 5 search the second key of a record, all others the first.
KeyField key_field_for_mode(int encoding_mode) {
  return (encoding_mode == 2 || encoding_mode == 5) ? KeyField::Simp : KeyField::Trad;
}

// Trims by the same rule as short_string_equals. A key of blanks alone becomes empty.
QByteArray trim_key(const QByteArray& key) {
  qsizetype b = 0, e = key.size();
  while (b < e && is_blank_or_control(static_cast<unsigned char>(key[b]))) ++b;
  while (e > b && is_blank_or_control(static_cast<unsigned char>(key[e - 1]))) --e;
  return key.mid(b, e - b);
}

// Reads the index from the start and stops at the first match, so of two records with the same key
// the earlier one wins. A key that is simply absent gives neither a match nor an error.
IndexSearch search_index(const QString& index_path, const QByteArray& key, KeyField field) {
  IndexSearch search;
  QFile file(index_path);
  if (!file.open(QIODevice::ReadOnly)) {
    search.error = QStringLiteral("%1: %2").arg(index_path, file.errorString());
    return search;
  }
  const int field_offset = field == KeyField::Trad ? 0 : 11;
  const int field_capacity = field == KeyField::Trad ? 10 : 24;
  constexpr int kRecordsPerRead = 2048;
  QByteArray buffer(kIndexRecordSize * kRecordsPerRead, Qt::Uninitialized);
  // Where the current record's entry starts in the archive. With packed sizes 300 and 120 before
  // it, the third entry starts at 420.
  int64_t offset = 0;
  int64_t record_no = 0;
  for (;;) {
    const qint64 got = file.read(buffer.data(), buffer.size());
    if (got < 0) {
      search.error = QStringLiteral("%1: %2").arg(index_path, file.errorString());
      return search;
    }
    const qint64 whole = got / kIndexRecordSize;
    for (qint64 r = 0; r < whole; ++r, ++record_no) {
      const char* rec = buffer.constData() + r * kIndexRecordSize;
      // Compared before this record's size is added, since the offset must be the entry's start,
      // not its end.
      if (short_string_equals(rec + field_offset, field_capacity, key)) {
        search.match = IndexMatch{decode_index_record(rec), offset};
        return search;
      }
      const qint32 packed = qFromLittleEndian<qint32>(rec + 40);
      // Adding a negative size would move the offset back and make every later entry point at the
      // wrong bytes, so the search stops.
      if (packed < 0) {
        search.error = QStringLiteral("%1 is damaged: record %2 has a negative size")
                           .arg(index_path)
                           .arg(record_no + 1);
        return search;
      }
      offset += packed;
    }
    // Checked after the whole records of this read, so a match among them is still found in an
    // index that is cut short.
    if (got % kIndexRecordSize != 0) {
      search.error =
          QStringLiteral("%1 is cut short: its last record is incomplete").arg(index_path);
      return search;
    }
    // An index that exactly fills the last read needs one more round, which reads 0 bytes and ends
    // here.
    if (got < buffer.size()) return search;  // end of the index
  }
}

// False means either absent or unreadable; *error is set only in the second case, and may be null.
bool in_dictionary(const QString& folder, const QByteArray& key, int encoding_mode,
                   QString* error) {
  const IndexSearch search = search_index(QDir(folder).filePath(QStringLiteral("strokes-idx.dat")),
                                          key, key_field_for_mode(encoding_mode));
  if (!search.error.isEmpty() && !search.match) {
    if (error) *error = QStringLiteral("%1  indict: %2").arg(folder, search.error);
    return false;
  }
  return search.match.has_value();
}

namespace {

// The sizes an index record gives, checked before anything is read: the reason they cannot
// be an entry's, or an empty text.
QString impossible_sizes(const IndexRecord& rec) {
  if (rec.packed_size < 0 || rec.plain_size < 0)
    return QStringLiteral("the index gives a negative size");
  // For 100 packed bytes at most 103264 plain bytes are believed. This keeps a damaged record from
  // causing a huge allocation in inflate_exactly. The product is 64-bit because it can exceed 32
  // bits.
  if (rec.plain_size > int64_t(rec.packed_size) * kMaxInflateRatio + 64)
    return QStringLiteral("the index gives an impossible size");
  return {};
}

// Inflates packed bytes to exactly the record's plain size, or gives the reason.
std::optional<QByteArray> inflate_exactly(const char* packed, const IndexRecord& rec,
                                          QString* why) {
  // The sizes must have passed impossible_sizes: a negative one would be wrong here and as an
  // unsigned count below.
  QByteArray plain(rec.plain_size, Qt::Uninitialized);
  // inflateInit reads the allocator fields and next_in, so they must be zeroed first; null
  // allocators select zlib's own.
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    *why = QStringLiteral("cannot start inflating");
    return std::nullopt;
  }
  // zlib declares its input pointer without const but does not write through it.
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed));
  zs.avail_in = static_cast<uInt>(rec.packed_size);
  zs.next_out = reinterpret_cast<Bytef*>(plain.data());
  zs.avail_out = static_cast<uInt>(plain.size());
  // Input and output are both complete in memory, so a single call must reach the end of the
  // stream; any other status is a failure.
  const int status = inflate(&zs, Z_FINISH);
  const uLong produced = zs.total_out;
  inflateEnd(&zs);
  if (status != Z_STREAM_END) {
    // With the output full, the entry is longer than the index says. With room left, the input
    // ended too early.
    if (status == Z_BUF_ERROR && zs.avail_out == 0)
      *why = QStringLiteral("the entry inflates to more than %1 bytes").arg(rec.plain_size);
    else
      *why = QStringLiteral("the entry is damaged (%1)")
                 .arg(zs.msg ? QString::fromLatin1(zs.msg) : QStringLiteral("incomplete data"));
    return std::nullopt;
  }
  // The stream ended properly but left part of the buffer unfilled, and those bytes were never
  // initialised.
  if (produced != static_cast<uLong>(rec.plain_size)) {
    *why = QStringLiteral("the entry inflates to %1 bytes instead of %2")
               .arg(produced)
               .arg(rec.plain_size);
    return std::nullopt;
  }
  return plain;
}

}  // namespace

std::optional<QByteArray> read_entry(const QString& archive_path, const IndexMatch& match,
                                     QString* error) {
  // An entry that needs no bytes of the archive, or that no archive can hold, is answered
  // without opening it.
  const IndexRecord& rec = match.record;
  // The null archive is not touched: inflate_entry returns for both cases before it uses the
  // pointer.
  if (!impossible_sizes(rec).isEmpty() || rec.plain_size == 0)
    return inflate_entry(nullptr, 0, match, archive_path, error);
  QFile file(archive_path);
  const bool opened = file.open(QIODevice::ReadOnly);
  const qint64 size = opened ? file.size() : 0;
  // An empty file cannot be mapped, so it goes on as a null pointer with size 0, and inflate_entry
  // finds that packed bytes run past the end.
  const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
  if (!opened || (size > 0 && !mapped)) {
    if (error) *error = QStringLiteral("%1: %2").arg(archive_path, file.errorString());
    return std::nullopt;
  }
  // The mapping lasts only as long as `file`; the inflated bytes are a copy of their own and
  // outlive it.
  return inflate_entry(reinterpret_cast<const char*>(mapped), size, match, archive_path, error);
}

std::optional<QByteArray> inflate_entry(const char* archive, int64_t archive_size,
                                        const IndexMatch& match, const QString& archive_path,
                                        QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("%1: %2").arg(archive_path, why);
    return std::nullopt;
  };
  const IndexRecord& rec = match.record;
  if (const QString why = impossible_sizes(rec); !why.isEmpty()) return fail(why);
  // An empty entry is a success with no bytes, unlike the missing value that stands for failure.
  if (rec.plain_size == 0) return QByteArray();
  // The offset comes from adding up the index, so an index that does not belong to this archive
  // can point past its end.
  if (match.offset < 0 || match.offset + rec.packed_size > archive_size)
    return fail(QStringLiteral("the entry runs past the end of the archive"));
  QString why;
  std::optional<QByteArray> plain = inflate_exactly(archive + match.offset, rec, &why);
  if (!plain) return fail(why);
  return plain;
}

// The result has three stages: not found (error empty unless the index failed), found but not
// written (error says why), and written.
ExtractResult extract_character(const QByteArray& key, const QString& archive_path,
                                const QString& work_folder, const QString& index_path,
                                int encoding_mode) {
  ExtractResult result;
  const IndexSearch search = search_index(index_path, key, key_field_for_mode(encoding_mode));
  if (!search.match) {
    result.error = search.error;
    return result;
  }
  result.found = true;
  QString error;
  const auto plain = read_entry(archive_path, *search.match, &error);
  if (!plain) {
    result.error = error;
    return result;
  }
  // The name is the same for every character, so each extraction replaces the one before.
  const QString target = QDir(work_folder).filePath(QStringLiteral("recent.wrt"));
  result.error = write_work_file(target, *plain);
  if (!result.error.isEmpty()) return result;
  result.written = true;
  return result;
}

LoadResult load_from_database(PlayerCharacter& player, const QByteArray& character,
                              const QString& archive_path, const QString& index_name,
                              int encoding_mode, const QString& program_dir) {
  // The index keys carry the file ending, so the bare character would not match.
  const QByteArray key = character + ".wrt";
  const QString index_path = QDir(program_dir).filePath(index_name);
  const ExtractResult extracted =
      extract_character(key, archive_path, player.work_folder, index_path, encoding_mode);
  // An empty error here means that the database does not have the character.
  if (!extracted.written) {
    LoadResult result;
    result.error = extracted.error;
    return result;
  }
  // Runs before load_writing_file so that the outline work file already belongs to this character.
  // A failure here does not stop the load; the strokes are loaded anyway and the reason is passed
  // on.
  const QString outline_error =
      extract_outlines(key, archive_path, player.work_folder, index_path, encoding_mode);
  LoadResult result = load_writing_file(
      player, QDir(player.work_folder).filePath(QStringLiteral("recent.wrt")), program_dir);
  // A reason found while loading takes precedence over one from the extraction.
  if (result.outline_error.isEmpty()) result.outline_error = outline_error;
  return result;
}

// "strokes-idx.dat" gives "strokes-outlines-idx.dat", and "strokes.cdf" gives
// "strokes-outlines.cdf". Any other ending gives an empty name, which extract_outlines takes as no
// outlines.
QString outline_companion_of(const QString& database_file) {
  for (const QLatin1String suffix : {QLatin1String("-idx.dat"), QLatin1String(".cdf")}) {
    if (database_file.endsWith(suffix))
      return database_file.chopped(suffix.size()) + QStringLiteral("-outlines") + suffix;
  }
  return {};
}

QString extract_outlines(const QByteArray& key, const QString& archive_path,
                         const QString& work_folder, const QString& index_path, int encoding_mode) {
  // The work file of the last character goes first, so that it never outlines another.
  const QString target = QDir(work_folder).filePath(QStringLiteral("recent.otl"));
  // If the old file stays, stop with an error instead of going on beside another character's
  // outlines.
  if (QFileInfo::exists(target) && !QFile::remove(target))
    return QStringLiteral("%1: cannot be removed").arg(target);
  const QString outline_archive = outline_companion_of(archive_path);
  const QString outline_index = outline_companion_of(index_path);
  // A database without outlines is drawn with the pen.
  if (outline_archive.isEmpty() || outline_index.isEmpty() || !QFileInfo::exists(outline_index))
    return {};
  // The outline database has its own index and offsets, so the match from the writing index cannot
  // be reused; only the key is the same.
  const IndexSearch search = search_index(outline_index, key, key_field_for_mode(encoding_mode));
  // Without a match the error is empty for a character that merely has no outlines, and that is
  // not a failure.
  if (!search.match) return search.error;
  QString error;
  const auto plain = read_entry(outline_archive, *search.match, &error);
  if (!plain) return QStringLiteral("%1: %2").arg(outline_archive, error);
  return write_work_file(target, *plain);
}
