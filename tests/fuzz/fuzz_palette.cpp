// The palette file c.cfg, read as the writing pad reads it.

#include "fuzz_support.h"
#include "shell/palette_file.h"

namespace {

void body(const uint8_t* data, size_t size) {
  const QString path =
      fuzz::write_file(QStringLiteral("c.cfg"), QByteArrayView(data, qsizetype(size)));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  const PaletteRead read = parse_palette(file.readAll());
  if (read.colours.size() > size) std::abort();  // at most one colour a line
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("palette", data, size, fuzz::kTextPerByte, fuzz::kFixedBytes, body);
  return 0;
}
