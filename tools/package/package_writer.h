#pragma once
// Writing the installer's package: "index.dat" (524-byte records, see setup/package_index.h)
// and "filepack.dat" (the files' contents back to back in index order).

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace package_builder {

struct PackageEntry {
  QString rel_folder;  // below the install folder, ending in "/", or empty
  QString file_name;   // the name the file gets in the install folder
  QString source;      // the file to pack
};

// One index record. Empty when a name is longer than 255 bytes (a short string).
QByteArray index_record(const QByteArray& rel_folder, const QByteArray& file_name,
                        qint32 file_size);

// Every file below folder, sorted by its path. renames gives a file of the folder itself
// (not of a subfolder) another name in the package.
std::vector<PackageEntry> folder_entries(const QString& folder,
                                         const QHash<QString, QString>& renames = {});

struct WriteResult {
  QString error;         // empty on success
  bool written = false;  // false when the package was already up to date
};

// Writes output_dir's index.dat and filepack.dat, each replaced only once complete. Both
// stay untouched when the index would not change and filepack.dat is newer than every
// source file.
WriteResult write_package(const std::vector<PackageEntry>& entries, const QString& output_dir);

}  // namespace package_builder
