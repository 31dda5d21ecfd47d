// config.dat, the stroke-order picture settings record, read as start-up reads it.

#include "fuzz_support.h"
#include "settings/config_records.h"

namespace {

void body(const uint8_t* data, size_t size) {
  const QString path =
      fuzz::write_file(QStringLiteral("config.dat"), QByteArrayView(data, qsizetype(size)));
  const RecordRead<ConfigRec> read = read_config_file(path);
  // A record that was accepted is written back unchanged by the dialog's OK.
  if (read.record && read.record->encode().isEmpty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("config_dat", data, size, fuzz::kRecordPerByte, fuzz::kFixedBytes, body);
  return 0;
}
