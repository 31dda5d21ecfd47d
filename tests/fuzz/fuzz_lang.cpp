// Language files (lang.txt, lang-gb.txt, english.txt, mylang.txt and the installer's
// english.txt share the format): loaded into the table and looked up by id.

#include "fuzz_support.h"
#include "settings/lang_table.h"

namespace {

void body(const uint8_t* data, size_t size) {
  const QString path =
      fuzz::write_file(QStringLiteral("mylang.txt"), QByteArrayView(data, qsizetype(size)));
  LangTable table;
  table.load_file(path);
  (void)table.get_lang_text(QStringLiteral("9000"));
  (void)table.get_lang_text(QStringLiteral("LANGUAGE"));
  // The first entry of an id is the one found.
  const std::vector<msg_rec>& entries = table.entries();
  for (std::size_t i = 0; i < entries.size() && i < 64; ++i) {
    std::size_t first = 0;
    while (entries[first].key != entries[i].key) ++first;
    if (table.get_lang_text(entries[i].key) != entries[first].value) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("lang", data, size, fuzz::kLangPerByte, fuzz::kFixedBytes, body);
  return 0;
}
