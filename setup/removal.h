#pragma once
// Removing an installation's files: those that the install folder's "uninstall.dat" lists,
// and only those of them that lie inside the install folder.

#include <QString>
#include <QStringList>

namespace installer {

struct RemovalResult {
  bool list_found = false;  // the install folder holds "uninstall.dat"
  QString error;            // the list exists but cannot be read
  int removed = 0;
  QStringList refused;  // listed paths outside the install folder, left alone
  QStringList failed;   // listed files that exist but could not be deleted
};

// Deletes every file listed in install_folder's "uninstall.dat" (one path a line, CR LF or
// LF, trimmed) that lies inside install_folder. Missing files are passed over; folders,
// the list itself and anything outside the folder stay.
RemovalResult remove_listed_files(const QString& install_folder);

}  // namespace installer
