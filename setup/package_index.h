#pragma once
// The installer's package: "index.dat", fixed records of 524 bytes that list the files, and
// "filepack.dat", their contents back to back in index order.
//
// Record layout (little-endian):
//   0   256  rel_folder  length byte + 255 bytes: folder below the install folder, ending
//                        in "/", or empty for the install folder itself
//   256 256  file_name   length byte + 255 bytes
//   512   4  reserved
//   516   4  file_size   signed 32-bit
//   520   4  reserved
//
// The package comes from outside: every name is checked before anything is written.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace installer {

inline constexpr int kIndexRecordSize = 524;
inline constexpr int kShortStringSize = 256;  // length byte + 255 bytes
inline constexpr int kFolderOffset = 0;
inline constexpr int kNameOffset = 256;
inline constexpr int kSizeOffset = 516;

inline const QString kIndexFile = QStringLiteral("index.dat");
inline const QString kPackageFile = QStringLiteral("filepack.dat");
inline const QString kUninstallList = QStringLiteral("uninstall.dat");
inline const QString kInstallingPicture = QStringLiteral("installing.bmp");
inline const QString kInstalledPicture = QStringLiteral("installed.bmp");

struct IndexRecord {
  QByteArray rel_folder;  // the bytes as stored
  QByteArray file_name;
  qint32 file_size = 0;

  // The names as text for messages and the progress line.
  QString shown_name() const;
};

// One record from its 524 bytes.
IndexRecord decode_index_record(const char* bytes);

struct IndexReadResult {
  std::vector<IndexRecord> records;
  QString error;  // empty on success
};

// Reads every record of an index file. A file whose size is not a whole number of records
// is damaged.
IndexReadResult read_index_file(const QString& path);

// The first record whose size is negative or that runs past the end of a package of
// package_size bytes, with a message; nothing when every record fits.
std::optional<QString> check_record_sizes(const std::vector<IndexRecord>& records,
                                          qint64 package_size);

struct TargetPath {
  QString path;           // absolute, inside the install folder; empty when refused
  QString folder;         // the file's folder (install folder + rel_folder), ends in "/"
  QStringList rel_parts;  // the folders below the install folder, outermost first
  QString name;           // the file's name in its folder
  QString error;          // why the record is refused
};

// Where a record's file goes: install_folder (absolute, ending in "/") + rel_folder +
// file_name. Refused: names that are not UTF-8 or hold a NUL, an absolute rel_folder, a ".."
// component, a file name that is empty, "." or holds a folder separator, the installer's
// own list of installed files, and anything that would not land inside the install folder.
// "\" counts as a separator as "/" does.
TargetPath target_path(const QString& install_folder, const IndexRecord& record);

// Whether path lies strictly inside folder, both cleaned of "." and "..": text only, no
// look at the disk.
bool lies_inside(const QString& folder, const QString& path);

// Whether path lies strictly inside folder once symbolic links of both are resolved, so
// that a link inside the folder cannot lead a write or a removal out of it. Only the
// parent of path needs to exist.
bool lies_inside_on_disk(const QString& folder, const QString& path);

}  // namespace installer
