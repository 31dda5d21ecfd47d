// The Kai glyph files: the dictionary "hk_dict.dat" and the archive "hk_kai.dat" of PNG
// pictures, read by draw_kai_background as the player prepares its Kai picture.
//
// Input: one byte that picks the dictionary record whose key is looked for (255: a
// character the dictionary lacks), then the dictionary and the archive as two parts.

#include "chardata/kaiglyph.h"
#include "fuzz_support.h"

#include <QImage>

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const unsigned pick = data[0];
  const fuzz::TwoParts parts = fuzz::split_two(data + 1, size - 1);
  fuzz::write_file(QStringLiteral("hk_dict.dat"), parts.first);
  fuzz::write_file(QStringLiteral("hk_kai.dat"), parts.second);

  QString text = QStringLiteral("永");
  const qsizetype records = parts.first.size() / kGlyphRecordSize;
  if (records > 0 && pick < 255) {
    const GlyphRecord record =
        decode_glyph_record(parts.first.data() + (pick % records) * kGlyphRecordSize);
    text = QString::fromUtf8(record.glyph_key);
  }
  // The player keeps its Kai picture from one character to the next; so does the harness.
  static QImage picture;
  QString error;
  draw_kai_background(fuzz::work_folder(), text, 200, 200, picture, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("kai_glyph", data, size, fuzz::kKaiPerByte, fuzz::kKaiFixedBytes, body);
  return 0;
}
