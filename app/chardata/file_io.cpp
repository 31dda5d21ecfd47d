#include "chardata/file_io.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace {

QString file_error(const QString& path, const QString& reason) {
  return QStringLiteral("%1: %2").arg(path, reason);
}

}  // namespace

QString write_file_when_complete(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // Unbuffered: a write that is kept in the device's buffer reaches the disk only when
  // commit() flushes it, and commit() does not notice when that last flush fails. A file
  // smaller than the buffer would then be renamed into place empty, with success reported.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return file_error(path, file.errorString());
  errno = 0;
  if (file.write(bytes) != bytes.size()) {
    // A short write (the disk filled up part way) sets no error of the device's own.
    const int code = errno;
    const QString reason = file.error() != QFileDevice::NoError || code == 0
                               ? file.errorString()
                               : QString::fromLocal8Bit(std::strerror(code));
    file.cancelWriting();
    return file_error(path, reason);
  }
  if (!file.commit()) return file_error(path, file.errorString());
  return {};
}

QString write_work_file(const QString& path, const QByteArray& bytes) {
  // Overwrite in place and cut to length afterwards: truncating to zero first makes the
  // file system push the new data to the disk when the file is closed.
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size() ||
      !file.resize(bytes.size()) || !file.flush())
    return file_error(path, file.errorString());
  return {};
}
