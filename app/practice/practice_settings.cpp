#include "practice/practice_settings.h"

#include "chardata/file_io.h"

#include <QFile>
#include <QFileInfo>

namespace practice {

namespace {
const QByteArray kKey = "leniency";
}

LeniencyRead read_leniency(const QString& path) {
  LeniencyRead read;
  if (!QFileInfo::exists(path)) return read;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    read.error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return read;
  }
  // The file is a line or two; anything much longer is not ours.
  const QByteArray bytes = file.read(4096);
  for (const QByteArray& line : bytes.split('\n')) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0 || line.left(equals).trimmed() != kKey) continue;
    bool ok = false;
    const double value = line.mid(equals + 1).trimmed().toDouble(&ok);
    if (ok && value >= kSmallestLeniency && value <= kLargestLeniency) {
      read.leniency = value;
      return read;
    }
    break;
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
