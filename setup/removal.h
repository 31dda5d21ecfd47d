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
  QStringList refused;        // listed paths outside the install folder, left alone
  QStringList failed;         // listed files that exist but could not be deleted
  bool list_removed = false;  // every listed file went, and so did the list
};

// Deletes every file listed in install_folder's "uninstall.dat" (one path a line, CR LF or
// LF, trimmed) that lies inside install_folder. Missing files are passed over; anything
// outside the folder stays. When every listed file has gone, the list goes too and so do
// the folders left empty (remove_emptied_folders); otherwise the list stays for a retry.
RemovalResult remove_listed_files(const QString& install_folder,
                                  const QString& install_subfolder = QString());

// Removes the empty folders inside install_folder, the install folder itself when it is then
// empty, and as many of its parents as install_subfolder has parts ("mvtech/scrivano/":
// the install folder and mvtech/), each only when empty.
void remove_emptied_folders(const QString& install_folder, const QString& install_subfolder);

}  // namespace installer
