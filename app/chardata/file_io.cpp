#include "chardata/file_io.h"

#include <QFile>
#include <QSaveFile>

QString write_file_when_complete(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return QStringLiteral("%1: %2").arg(path, file.errorString());
  return {};
}

QString write_work_file(const QString& path, const QByteArray& bytes) {
  // Overwrite in place and cut to length afterwards: truncating to zero first makes the
  // file system push the new data to the disk when the file is closed.
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size() ||
      !file.resize(bytes.size()) || !file.flush())
    return QStringLiteral("%1: %2").arg(path, file.errorString());
  return {};
}
