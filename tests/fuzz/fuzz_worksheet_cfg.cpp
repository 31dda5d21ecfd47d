// worksheet.cfg, the worksheet settings, read as the practice sheet command reads them.
// Whatever the file holds, the settings read are within their ranges, and written back
// they read again the same and without an error. The same bytes go through the reader of
// every "key=value" settings file: its lines come in order, each key stops before the
// first "=", and reading.cfg's reader gives a choice or an error.

#include "fuzz_support.h"
#include "settings/reading_choice.h"
#include "settings/settings_file.h"
#include "settings/worksheet_settings.h"

namespace {

void body(const uint8_t* data, size_t size) {
  const QString path =
      fuzz::write_file(QStringLiteral("worksheet.cfg"), QByteArrayView(data, qsizetype(size)));
  const SettingsFile file = read_settings_file(path, 16384, LongSettingsFile::kRefuse);
  int last = 0;
  for (const SettingsLine& line : file.lines) {
    if (line.number <= last || line.key.contains(QLatin1Char('=')) ||
        (!line.has_equals && !line.value.isEmpty()))
      std::abort();
    last = line.number;
  }
  const ReadingChoiceRead choice = read_reading_choice(path);
  if (choice.kind.has_value() == !choice.error.isEmpty()) std::abort();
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
