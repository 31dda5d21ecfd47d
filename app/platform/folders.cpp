/*
 * Looks up the user's folders through Qt and adds or removes the slashes at the end of a path.
 */
#include "platform/folders.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
QString special_folder(QStandardPaths::StandardLocation location) {
  // Qt returns an empty path when it cannot determine the location.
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

QString with_slash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
  return folder + u'/';
}

QString without_slash(const QString& folder) {
  // The size check below spares the last character: "/a//" becomes "/a", and "//" becomes "/".
  QString path = folder;
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

}  // namespace platform
