#include "chardata/kaiglyph.h"

#include "chardata/short_string.h"


#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

const char kDictionaryName[] = "hk_dict.dat";
const char kArchiveName[] = "hk_kai.dat";

// Field positions inside a record: each is a length byte followed by its capacity.
constexpr int kKeyAt = 0, kKeyCapacity = 21;
constexpr int kSizeAt = 22, kSizeCapacity = 10;
constexpr int kOffsetAt = 33, kOffsetCapacity = 10;
static_assert(kOffsetAt + 1 + kOffsetCapacity == kGlyphRecordSize);

// Records read from the dictionary at a time.
constexpr int kRecordsPerRead = 1024;

// A glyph is a picture of one character box; a picture claiming more pixels than this is
// damage, refused from its header before any pixel memory is taken (a few bytes of PNG can
// claim a picture of a hundred megabytes).
constexpr qint64 kMaxGlyphPixels = 1024 * 1024;

// Blanks and control characters; no byte of a UTF-8 character beyond ASCII is among them.
bool is_padding(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 0x20 || b == 0x7F;
}

// The key field of the record at d without its padding, read in place: the search looks at
// every record before the match, and only the match is decoded whole.
QByteArrayView trimmed_key_at(const char* d) {
  const char* key = d + kKeyAt + 1;
  qsizetype begin = 0, end = std::min<int>(static_cast<unsigned char>(d[kKeyAt]), kKeyCapacity);
  while (begin < end && is_padding(key[begin])) ++begin;
  while (end > begin && is_padding(key[end - 1])) --end;
  return QByteArrayView(key + begin, end - begin);
}

// A size or offset field: decimal digits only. Empty on anything else, with why in error.
std::optional<qint64> parse_field(const QByteArray& text, const char* what, QString* why) {
  const QByteArray t = text.trimmed();
  const bool negative = t.startsWith('-');
  const QByteArray digits = negative ? t.mid(1) : t;
  const bool all_digits =
      !digits.isEmpty() &&
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!all_digits) {
    *why = QStringLiteral("the %1 \"%2\" is not a decimal number")
               .arg(QLatin1String(what), QString::fromLatin1(text.toPercentEncoding(" ")));
    return std::nullopt;
  }
  if (negative) {
    *why = QStringLiteral("the %1 %2 is negative").arg(QLatin1String(what), QString::fromLatin1(t));
    return std::nullopt;
  }
  return t.toLongLong();  // at most 10 digits: always fits
}

void set_error(QString* error, const QString& text) {
  if (error) *error = text;
}

struct DictionarySearch {
  std::optional<GlyphRecord> match;
  qint64 record_number = 0;  // of the match, from 0
  QString damage;            // the dictionary could not be read completely
};

DictionarySearch search_dictionary(const QString& path, const QByteArray& key) {
  DictionarySearch result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.damage = QStringLiteral("%1 cannot be opened: %2").arg(path, file.errorString());
    return result;
  }
  const qint64 file_size = file.size();
  const qint64 records = file_size / kGlyphRecordSize;
  if (const qint64 cut = file_size % kGlyphRecordSize; cut != 0) {
    // The whole records before it are still searched.
    result.damage = QStringLiteral("%1: the last record is cut short (%2 of %3 bytes)")
                        .arg(path)
                        .arg(cut)
                        .arg(kGlyphRecordSize);
  }
  QByteArray chunk;
  for (qint64 first = 0; first < records; first += kRecordsPerRead) {
    const qint64 count = std::min<qint64>(kRecordsPerRead, records - first);
    chunk.resize(count * kGlyphRecordSize);
    if (file.read(chunk.data(), chunk.size()) != chunk.size()) {
      result.damage = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
      return result;
    }
    for (qint64 i = 0; i < count; ++i) {
      const char* record = chunk.constData() + i * kGlyphRecordSize;
      const QByteArrayView record_key = trimmed_key_at(record);
      if (record_key.size() == key.size() &&
          std::memcmp(record_key.data(), key.constData(), size_t(key.size())) == 0) {
        result.match = decode_glyph_record(record);
        result.record_number = first + i;
        return result;
      }
    }
  }
  return result;
}

}  // namespace

QByteArray glyph_key_of(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  const qsizetype length = trimmed.size() > 1 && trimmed[0].isHighSurrogate() &&
                                   trimmed[1].isLowSurrogate()
                               ? 2
                               : 1;
  return trimmed.left(length).toUtf8();
}

QByteArray encode_glyph_record(const GlyphRecord& record) {
  QByteArray bytes(kGlyphRecordSize, '\0');
  char* d = bytes.data();
  put_short_string(d + kKeyAt, kKeyCapacity, record.glyph_key);
  put_short_string(d + kSizeAt, kSizeCapacity, record.glyph_size);
  put_short_string(d + kOffsetAt, kOffsetCapacity, record.glyph_offset);
  return bytes;
}

GlyphRecord decode_glyph_record(const char* d) {
  GlyphRecord r;
  r.glyph_key = get_short_string(d + kKeyAt, kKeyCapacity);
  r.glyph_size = get_short_string(d + kSizeAt, kSizeCapacity);
  r.glyph_offset = get_short_string(d + kOffsetAt, kOffsetCapacity);
  return r;
}

bool load_kai_glyph(const QString& program_dir, const QString& text, QImage& picture,
                    QString* error) {
  const QDir dir(program_dir);
  const QString dictionary_path = dir.filePath(kDictionaryName);
  const QString archive_path = dir.filePath(kArchiveName);
  if (!QFileInfo::exists(dictionary_path) || !QFileInfo::exists(archive_path)) return false;

  const QByteArray key = glyph_key_of(text);
  if (key.isEmpty()) return false;
  const DictionarySearch search = search_dictionary(dictionary_path, key);
  if (!search.damage.isEmpty()) set_error(error, search.damage);
  if (!search.match) return false;

  const GlyphRecord& record = *search.match;
  const QString where = QStringLiteral("%1: record %2 (\"%3\")")
                            .arg(dictionary_path)
                            .arg(search.record_number)
                            .arg(text);
  QString why;
  const std::optional<qint64> size = parse_field(record.glyph_size, "size", &why);
  const std::optional<qint64> offset =
      size ? parse_field(record.glyph_offset, "offset", &why) : std::nullopt;
  if (!size || !offset) {
    set_error(error, QStringLiteral("%1: %2").arg(where, why));
    return false;
  }

  QFile archive(archive_path);
  if (!archive.open(QIODevice::ReadOnly)) {
    set_error(error,
              QStringLiteral("%1 cannot be opened: %2").arg(archive_path, archive.errorString()));
    return false;
  }
  const qint64 archive_size = archive.size();
  if (*offset > archive_size || *size > archive_size - *offset) {
    set_error(error, QStringLiteral("%1: the glyph at offset %2 of %3 bytes runs past the end of "
                                    "%4 (%5 bytes)")
                         .arg(where)
                         .arg(*offset)
                         .arg(*size)
                         .arg(archive_path)
                         .arg(archive_size));
    return false;
  }
  QByteArray png;
  if (archive.seek(*offset)) png = archive.read(*size);
  if (png.size() != *size) {
    set_error(error, QStringLiteral("%1: the glyph at offset %2 cannot be read: %3")
                         .arg(archive_path)
                         .arg(*offset)
                         .arg(archive.errorString()));
    return false;
  }

  QBuffer buffer(&png);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "PNG");
  const QSize claimed = reader.size();
  if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > kMaxGlyphPixels) {
    set_error(error, QStringLiteral("%1: the glyph of \"%2\" at offset %3 claims %4 x %5 pixels, "
                                    "more than a glyph can have")
                         .arg(archive_path, text)
                         .arg(*offset)
                         .arg(claimed.width())
                         .arg(claimed.height()));
    return false;
  }
  QImage glyph;
  if (!reader.read(&glyph)) {
    set_error(error, QStringLiteral("%1: the glyph of \"%2\" at offset %3 is not a PNG picture")
                         .arg(archive_path, text)
                         .arg(*offset));
    return false;
  }
  picture = QImage(glyph.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawImage(0, 0, glyph);
  return true;
}

bool draw_kai_glyph(const QString& program_dir, const QString& text, QImage& picture,
                    QString* error) {
  QImage glyph;
  if (!load_kai_glyph(program_dir, text, glyph, error)) return false;
  if (picture.isNull()) return true;
  // Integer division truncating toward zero: a larger glyph starts at a negative position
  // and is clipped on both sides.
  const int x = (picture.width() - glyph.width()) / 2;
  const int y = (picture.height() - glyph.height()) / 2;
  QPainter painter(&picture);
  painter.drawImage(x, y, glyph);
  return true;
}

void reuse_or_make_white(QImage& picture, int width, int height) {
  // A picture of its own (not sharing its pixels) of the right size is painted over: the
  // player prepares one for every character it shows, of the same box.
  if (picture.size() != QSize(width, height) || picture.format() != QImage::Format_RGB32 ||
      !picture.isDetached())
    picture = QImage(width, height, QImage::Format_RGB32);
  picture.fill(Qt::white);
}

bool draw_kai_background(const QString& program_dir, const QString& text, int box_width,
                         int box_height, QImage& glyph_picture, QString* error) {
  reuse_or_make_white(glyph_picture, box_width, box_height);
  if (text.trimmed().isEmpty()) return false;
  if (box_width <= kGlyphBox) return draw_kai_glyph(program_dir, text, glyph_picture, error);
  QImage glyph;
  if (!load_kai_glyph(program_dir, text, glyph, error)) return false;
  // A magnified pad: the glyph as large as its strokes, centred as at its own size.
  const double scale = static_cast<double>(box_width) / kGlyphBox;
  const QSizeF size(glyph.width() * scale, glyph.height() * scale);
  const QRectF target(QPointF((box_width - size.width()) / 2, (box_height - size.height()) / 2),
                      size);
  QPainter painter(&glyph_picture);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, glyph);
  return true;
}
