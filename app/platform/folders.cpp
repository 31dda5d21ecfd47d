#include "platform/folders.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
QString special_folder(QStandardPaths::StandardLocation location) {
  const QString path = QStandardPaths::writableLocation(location);
  if (!path.isEmpty()) return path;
  return QDir::homePath();
}
}  // namespace

QString documents_folder() {
  return special_folder(QStandardPaths::DocumentsLocation);
}
QString desktop_folder() {
  return special_folder(QStandardPaths::DesktopLocation);
}

}  // namespace platform
