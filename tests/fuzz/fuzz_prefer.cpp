// prefer.cfg, the user's preferences record, read as start-up reads it.

#include "fuzz_support.h"
#include "settings/config_records.h"

namespace {

void body(const uint8_t* data, size_t size) {
  const QString path =
      fuzz::write_file(QStringLiteral("prefer.cfg"), QByteArrayView(data, qsizetype(size)));
  const RecordRead<PreferRec> read = read_prefer_file(path);
  if (!read.record) return;
  // Start-up reads every field.
  (void)read.record->lang_name();
  (void)read.record->user_lang_caption().trimmed();
  (void)read.record->encoding_choice();
  (void)read.record->stroke_db().trimmed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("prefer", data, size, fuzz::kRecordPerByte, fuzz::kFixedBytes, body);
  return 0;
}
