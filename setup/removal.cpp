#include "setup/removal.h"

#include "setup/package_index.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace installer {

RemovalResult remove_listed_files(const QString& install_folder, const QString& install_subfolder) {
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
  // Everything listed has gone: the list goes too, so that nothing counts as installed any
  // more, and so do the folders left empty. A file that stayed keeps the list for a retry.
  if (!result.failed.isEmpty() || !result.refused.isEmpty()) return result;
  if (!QFile::remove(list.fileName())) {
    result.failed << list.fileName();
    return result;
  }
  result.list_removed = true;
  remove_emptied_folders(folder, install_subfolder);
  return result;
}

void remove_emptied_folders(const QString& install_folder, const QString& install_subfolder) {
  const QString folder = QDir::cleanPath(install_folder);
  // The deepest first, so that a parent is empty once its children have gone; rmdir takes
  // only empty folders.
  QStringList inside;
  QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) inside << it.next();
  std::sort(inside.begin(), inside.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& sub : inside) QDir().rmdir(sub);
  // The install folder and the folders of the install subfolder above it (mvtech/ of
  // mvtech/scrivano/), never the destination the user chose.
  QString level = folder;
  const int levels = int(install_subfolder.split(u'/', Qt::SkipEmptyParts).size());
  for (int i = 0; i < levels; ++i) {
    if (!QDir().rmdir(level)) break;
    level = QFileInfo(level).path();
  }
}

}  // namespace installer
