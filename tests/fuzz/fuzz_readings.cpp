// The readings file readings.dat, opened as the main window opens it, and a few characters
// looked up and shown in every reading kind.

#include "chardata/readings.h"
#include "fuzz_support.h"

namespace {

// The file read whole and kept; a looked-up entry's text (at most 64 KiB of UTF-8) as UTF-16,
// split into its fields and its syllables, and turned into zhuyin.
constexpr int64_t kReadingsPerByte = 4;
constexpr int64_t kReadingsFixedBytes = 4 << 20;

void body(const uint8_t* data, size_t size) {
  fuzz::write_file(QString::fromLatin1(kReadingsFileName), QByteArrayView(data, qsizetype(size)));
  QString error;
  const auto table = ReadingsTable::open(fuzz::work_folder(), &error);
  if (!error.isEmpty() && table->count() != 0) std::abort();  // never half read
  // The first entry's character (the records start at byte 16), then a few common ones.
  QString first;
  if (size >= 20) {
    const char32_t cp = char32_t(data[16]) | char32_t(data[17]) << 8 | char32_t(data[18]) << 16 |
                        char32_t(data[19]) << 24;
    if (cp > 0 && cp <= 0x10FFFF) first = QString::fromUcs4(&cp, 1);
  }
  for (const QString& text :
       {first, QStringLiteral("好"), QStringLiteral("讓"), QStringLiteral("𠀀"), QString()}) {
    const CharacterReadings r = table->lookup(text);
    if (r.zhuyin.size() != r.pinyin.size()) std::abort();
    for (ReadingKind kind :
         {ReadingKind::kNone, ReadingKind::kPinyin, ReadingKind::kZhuyin, ReadingKind::kJyutping})
      (void)reading_line(r, kind);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("readings", data, size, kReadingsPerByte, kReadingsFixedBytes, body);
  return 0;
}
