// sys.cfg, the output folder on its first line, read as start-up reads it.

#include "fuzz_support.h"
#include "settings/config_records.h"

namespace {

void body(const uint8_t* data, size_t size) {
  const QString path =
      fuzz::write_file(QStringLiteral("sys.cfg"), QByteArrayView(data, qsizetype(size)));
  QString error;
  const QString folder =
      read_or_create_sys_cfg(path, fuzz::work_folder() + QStringLiteral("desk"),
                             fuzz::work_folder() + QStringLiteral("docs"), &error);
  if (folder.isEmpty()) std::abort();  // there is always a folder to offer
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("sys_cfg", data, size, fuzz::kTextPerByte, fuzz::kFixedBytes, body);
  return 0;
}
