#include "setup/removal.h"

#include "setup/package_index.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace installer {

RemovalResult remove_listed_files(const QString& install_folder) {
  RemovalResult result;
  const QString folder = install_folder.endsWith(u'/') ? install_folder : install_folder + u'/';
  QFile list(folder + kUninstallList);
  if (!list.exists()) return result;
  result.list_found = true;
  if (!list.open(QIODevice::ReadOnly)) {
    result.error =
        QStringLiteral("錯誤: %1 cannot be read: %2").arg(list.fileName(), list.errorString());
    return result;
  }
  const QString text = QString::fromUtf8(list.readAll());
  list.close();

  for (const QString& raw_line : text.split(u'\n')) {
    const QString path = raw_line.trimmed();
    if (path.isEmpty()) continue;
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink()) continue;  // deleted by hand already
    // The list is only a text file: every line is checked against the folder it belongs
    // to, by its text and again with symbolic links resolved.
    if (!QDir::isAbsolutePath(path) || !lies_inside(folder, path) ||
        !lies_inside_on_disk(folder, path) ||
        QDir::cleanPath(path) == QDir::cleanPath(list.fileName()) ||
        (file.isDir() && !file.isSymLink())) {
      result.refused << path;
      continue;
    }
    if (QFile::remove(path))
      ++result.removed;
    else
      result.failed << path;
  }
  return result;
}

}  // namespace installer
