// textlist.txt, whose first line start-up checks.

#include "fuzz_support.h"
#include "shell/text_list.h"

namespace {

void body(const uint8_t* data, size_t size) {
  const QString path =
      fuzz::write_file(QStringLiteral("textlist.txt"), QByteArrayView(data, qsizetype(size)));
  QFile file(path);
  // write_file has closed its own handle by the time it returns, so this opens the complete file.
  // Failing here is a harness fault, not a finding about the input.
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  (void)text_list_first_line_ok(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("textlist", data, size, fuzz::kTextPerByte, fuzz::kFixedBytes, body);
  return 0;
}
