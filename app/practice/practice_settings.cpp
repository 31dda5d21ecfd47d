/*
 * Reads and writes the leniency factor as a single key in a small text file; a value is taken over
 * when it is a number within the limits, otherwise the default stays.
 */
#include "practice/practice_settings.h"

#include "chardata/file_io.h"
#include "settings/settings_file.h"

namespace practice {

namespace {
const QByteArray kKey = "leniency";
}

LeniencyRead read_leniency(const QString& path) {
  LeniencyRead read;
  // A line or two; anything much longer is not a settings file of ours.
  const SettingsFile file = read_settings_file(path, 4096, LongSettingsFile::kReadStart);
  if (!file.exists) return read;
  if (!file.error.isEmpty()) {
    read.error = file.error;
    return read;
  }
  if (const QString* found = file.value_of(QLatin1String(kKey))) {
    bool ok = false;
    const double value = found->toUtf8().toDouble(&ok);
    // Both limits are allowed. A value of "nan" fails the comparisons and is refused.
    if (ok && value >= kSmallestLeniency && value <= kLargestLeniency) {
      read.leniency = value;
      return read;
    }
  }
  read.error = QStringLiteral("%1: no \"leniency=\" line with a factor from %2 to %3")
                   .arg(path)
                   .arg(kSmallestLeniency)
                   .arg(kLargestLeniency);
  return read;
}

// Four significant digits are kept, so 1.23456 is written as 1.235. The range is not checked here,
// but read_leniency refuses a factor outside it.
QString write_leniency(const QString& path, double leniency) {
  return write_file_when_complete(path, kKey + '=' + QByteArray::number(leniency, 'g', 4) + "\r\n");
}

}  // namespace practice
