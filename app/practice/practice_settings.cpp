#include "practice/practice_settings.h"

#include "chardata/file_io.h"

namespace practice {

namespace {
const QByteArray kKey = "leniency";
}

LeniencyRead read_leniency(const QString& path) {
  LeniencyRead read;
  const SettingLine line = read_setting_line(path, kKey);
  if (!line.exists) return read;
  if (!line.error.isEmpty()) {
    read.error = line.error;
    return read;
  }
  if (line.value) {
    bool ok = false;
    const double value = line.value->toDouble(&ok);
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

QString write_leniency(const QString& path, double leniency) {
  return write_file_when_complete(path, kKey + '=' + QByteArray::number(leniency, 'g', 4) + "\r\n");
}

}  // namespace practice
