// worksheet.cfg, the worksheet settings, read as the practice sheet command reads them.
// Whatever the file holds, the settings read are within their ranges, and written back
// they read again the same and without an error.

#include "fuzz_support.h"
#include "settings/worksheet_settings.h"

namespace {

void body(const uint8_t* data, size_t size) {
  const QString path =
      fuzz::write_file(QStringLiteral("worksheet.cfg"), QByteArrayView(data, qsizetype(size)));
  const WorksheetSettings read = read_worksheet_settings(path).settings;
  if (!(read.cell_mm >= WorksheetSettings::kSmallestCell &&
        read.cell_mm <= WorksheetSettings::kLargestCell) ||
      read.rows < 1 || read.rows > WorksheetSettings::kMostRows || read.traced < 0 ||
      read.traced > WorksheetSettings::kMostTraced || read.new_stroke_colour > 0xFFFFFF)
    std::abort();
  if (!write_worksheet_settings(path, read).isEmpty()) std::abort();
  const WorksheetSettingsRead again = read_worksheet_settings(path);
  if (!again.error.isEmpty() || !(again.settings == read)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("worksheet_cfg", data, size, fuzz::kTextPerByte, fuzz::kFixedBytes, body);
  return 0;
}
