/*
 * Turns characters into one checksummed block of bytes and back, in memory or on disk. The encoder
 * resamples each stroke to a fixed number of points and squeezes every coordinate into a byte. The
 * decoder settles size, magic, checksum and the two header numbers first, then walks the records
 * with one running offset that is checked against the body before each read. Failures come back as
 * a value with a problem and a detail, to which the disk reader adds the path.
 */
#include "recognition/recognizer_file.h"

#include <zlib.h>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace recognition {

namespace {

// The literal also holds a closing zero that is not written, so the size is kept apart from it.
constexpr char kMagic[] = "VEMOHWR1";
constexpr int kMagicSize = 8;
constexpr double kBox = 200.0;

// One step is about 0.78 pixels: 100 becomes 127.5, is stored as 128 and reads back as about
// 100.4. Without the clamp a point outside the box would wrap round to the far side.
uint8_t quantize(double v) {
  return uint8_t(std::clamp(std::lround(v * 255.0 / kBox), 0L, 255L));
}

void append_u32(QByteArray& out, uint32_t v) {
  char bytes[4];
  qToLittleEndian(v, bytes);
  out.append(bytes, 4);
}

// zlib takes the length as a uInt, narrower than qsizetype on 64-bit systems, so long input goes
// in pieces with the running value carried over.
uint32_t crc_of(const char* data, qsizetype size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (size > 0) {
    const uInt chunk = uInt(std::min<qsizetype>(size, 1 << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data), chunk);
    data += chunk;
    size -= chunk;
  }
  return uint32_t(crc);
}

// Starts from a fresh object, so characters decoded before the fault are dropped.
RecognizerFile damaged(const QString& detail) {
  RecognizerFile file;
  file.problem = RecognizerFile::Problem::kDamaged;
  file.detail = detail;
  return file;
}

}  // namespace

QByteArray encode_recognizer_file(const std::vector<DatabaseCharacter>& characters) {
  QByteArray body;
  QByteArray records;
  uint32_t count = 0;
  for (const DatabaseCharacter& c : characters) {
    const QByteArray text = c.text.toUtf8();
    // The text length is stored in one byte, hence the limit of 255. A skipped character is not
    // counted either, which keeps the header count equal to the records.
    if (c.medians.empty() || int(c.medians.size()) > kMaxStoredStrokes || text.isEmpty() ||
        text.size() > 255)
      continue;
    records.append(char(text.size()));
    records.append(text);
    records.append(char(c.medians.size()));
    for (const practice::Polyline& stroke : c.medians) {
      const practice::Polyline points = practice::resample(stroke, kStoredPoints);
      for (int k = 0; k < kStoredPoints; ++k) {
        // A stroke that resamples to nothing still fills its 32 bytes, since the decoder finds the
        // next stroke by size alone.
        const practice::MatchPoint p =
            points.empty() ? practice::MatchPoint{} : points[std::size_t(k)];
        records.append(char(quantize(p.x)));
        records.append(char(quantize(p.y)));
      }
    }
    ++count;
  }
  body.append(kMagic, kMagicSize);
  append_u32(body, kStoredPoints);
  append_u32(body, count);
  body.append(records);
  // The checksum is worked out before the append, so it covers magic, header and records but not
  // itself.
  append_u32(body, crc_of(body.constData(), body.size()));
  return body;
}

RecognizerFile decode_recognizer_file(const QByteArray& bytes) {
  constexpr qsizetype kHeader = kMagicSize + 8;
  // The shortest file accepted is 20 bytes: 16 of header and 4 of checksum. This makes the fixed
  // offsets read below valid.
  if (bytes.size() < kHeader + 4 || !bytes.startsWith(QByteArray(kMagic, kMagicSize)))
    return damaged(QStringLiteral("not a handwriting data file"));
  const char* data = bytes.constData();
  const qsizetype body_size = bytes.size() - 4;
  if (qFromLittleEndian<uint32_t>(data + body_size) != crc_of(data, body_size))
    return damaged(QStringLiteral("checksum mismatch"));
  const uint32_t points = qFromLittleEndian<uint32_t>(data + kMagicSize);
  const uint32_t count = qFromLittleEndian<uint32_t>(data + kMagicSize + 4);
  if (points != uint32_t(kStoredPoints))
    return damaged(QStringLiteral("%1 points per stroke, not %2").arg(points).arg(kStoredPoints));
  // Tested before the reserves below, so a wild count cannot ask for a huge allocation.
  if (count > uint32_t(kMaxStoredCharacters))
    return damaged(QStringLiteral("%1 characters").arg(count));

  RecognizerFile file;
  file.texts.reserve(count);
  file.stroke_counts.reserve(count);
  qsizetype at = kHeader;
  const qsizetype stroke_bytes = 2 * kStoredPoints;
  for (uint32_t i = 0; i < count; ++i) {
    const QString where = QStringLiteral("character %1").arg(i + 1);
    if (at + 1 > body_size) return damaged(where + QStringLiteral(" is cut short"));
    const int text_size = uint8_t(data[at++]);
    // The extra 1 is the stroke count byte after the text, which is read without a further check.
    if (text_size == 0 || at + text_size + 1 > body_size)
      return damaged(where + QStringLiteral(" has no readable text"));
    const QByteArray utf8(data + at, text_size);
    at += text_size;
    const QString text = QString::fromUtf8(utf8);
    // Malformed UTF-8 decodes to U+FFFD; encoding the text again catches bytes that were changed
    // in other ways.
    if (text.isEmpty() || text.contains(QChar(0xFFFD)) || text.toUtf8() != utf8)
      return damaged(where + QStringLiteral(" has no readable text"));
    const int strokes = uint8_t(data[at++]);
    if (strokes == 0 || strokes > kMaxStoredStrokes)
      return damaged(where + QStringLiteral(" has %1 strokes").arg(strokes));
    // Three strokes, for example, need 3 * 32 = 96 bytes before the checksum.
    if (at + strokes * stroke_bytes > body_size)
      return damaged(where + QStringLiteral(" is cut short"));
    file.texts.push_back(text);
    file.stroke_counts.push_back(uint8_t(strokes));
    file.points.append(data + at, strokes * stroke_bytes);
    at += strokes * stroke_bytes;
  }
  if (at != body_size) return damaged(QStringLiteral("unexpected bytes after the last character"));
  return file;
}

std::vector<DatabaseCharacter> RecognizerFile::characters() const {
  std::vector<DatabaseCharacter> out;
  out.reserve(texts.size());
  // Each turn builds its own character, so moving out of it spoils nothing.
  for_each_character([&](DatabaseCharacter& c) { out.push_back(std::move(c)); });
  return out;
}

RecognizerFile read_recognizer_file(const QString& path) {
  QFile in(path);
  if (!in.exists()) {
    RecognizerFile file;
    file.problem = RecognizerFile::Problem::kMissing;
    file.detail = path;
    return file;
  }
  // A file that exists but cannot be opened is reported as damaged, not as missing.
  if (!in.open(QIODevice::ReadOnly)) return damaged(path + QStringLiteral(": ") + in.errorString());
  RecognizerFile file = decode_recognizer_file(in.readAll());
  if (!file.ok()) file.detail = path + QStringLiteral(": ") + file.detail;
  return file;
}

QString write_recognizer_file(const QString& path,
                              const std::vector<DatabaseCharacter>& characters) {
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return path + QStringLiteral(": ") + out.errorString();
  const QByteArray bytes = encode_recognizer_file(characters);
  // Leaving before a successful commit discards the temporary file and keeps the old one at the
  // path.
  if (out.write(bytes) != bytes.size() || !out.commit())
    return path + QStringLiteral(": ") + out.errorString();
  return {};
}

}  // namespace recognition
