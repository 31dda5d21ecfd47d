/*
 * Turns a folder into two files: an index of fixed-size records and a package holding the contents
 * back to back in the same order. folder_entries lists what to pack, and the caller may append
 * entries before handing the list to write_package. That function first measures every source and
 * builds the whole index in memory, then compares it with what the output folder holds, and only
 * then copies contents. The records store sizes but no offsets, so a reader finds a file by adding
 * up the sizes before it.
 */
#include "package/package_writer.h"

#include "setup/package_index.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace package_builder {

namespace {

// Stores a length byte and then the text, so "a.txt" becomes 5 followed by its five bytes. The
// caller must have checked that the text fits the field.
void put_short_string(char* field, const QByteArray& text) {
  field[0] = static_cast<char>(text.size());
  std::copy(text.begin(), text.end(), field + 1);
}

// An unreadable file gives the same empty result as an empty one, so a missing old index differs
// from any index with records.
QByteArray read_file(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

QByteArray index_record(const QByteArray& rel_folder, const QByteArray& file_name,
                        qint32 file_size) {
  // The length byte takes one place of the field, hence >= and not >. An empty result tells the
  // caller that a name does not fit.
  if (rel_folder.size() >= installer::kShortStringSize ||
      file_name.size() >= installer::kShortStringSize)
    return {};
  QByteArray record(installer::kIndexRecordSize, '\0');
  put_short_string(record.data() + installer::kFolderOffset, rel_folder);
  put_short_string(record.data() + installer::kNameOffset, file_name);
  qToLittleEndian<qint32>(file_size, record.data() + installer::kSizeOffset);
  return record;
}

std::vector<PackageEntry> folder_entries(const QString& folder,
                                         const QHash<QString, QString>& renames) {
  const QDir root(folder);
  QStringList paths;
  QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) paths << root.relativeFilePath(files.next());
  // Directory iteration has no guaranteed order; without sorting, an unchanged folder could give a
  // different index and be packed again.
  paths.sort();

  std::vector<PackageEntry> entries;
  for (const QString& path : paths) {
    PackageEntry entry;
    const qsizetype slash = path.lastIndexOf(u'/');
    // The folder keeps its trailing slash: "sub/a.txt" splits into "sub/" and "a.txt". Without a
    // slash, lastIndexOf gives -1 and mid(0) takes the whole path.
    entry.rel_folder = slash < 0 ? QString() : path.left(slash + 1);
    entry.file_name = path.mid(slash + 1);
    // Renames apply only at the top level; a file of the same name in a subfolder keeps its name.
    if (entry.rel_folder.isEmpty())
      entry.file_name = renames.value(entry.file_name, entry.file_name);
    entry.source = root.filePath(path);
    entries.push_back(entry);
  }
  return entries;
}

WriteResult write_package(const std::vector<PackageEntry>& entries, const QString& output_dir) {
  WriteResult result;
  QByteArray index;
  qint64 total = 0;
  std::vector<qint64> sizes;
  QDateTime newest_source;
  for (const PackageEntry& entry : entries) {
    const QFileInfo source(entry.source);
    if (!source.isFile()) {
      result.error = QStringLiteral("%1 is not a file").arg(entry.source);
      return result;
    }
    if (source.size() > std::numeric_limits<qint32>::max()) {
      result.error = QStringLiteral("%1 is too large for the package").arg(entry.source);
      return result;
    }
    const QByteArray record =
        index_record(entry.rel_folder.toUtf8(), entry.file_name.toUtf8(), qint32(source.size()));
    if (record.isEmpty()) {
      result.error = QStringLiteral("%1%2: a name is longer than 255 bytes")
                         .arg(entry.rel_folder, entry.file_name);
      return result;
    }
    index += record;
    sizes.push_back(source.size());
    total += source.size();
    if (!newest_source.isValid() || source.lastModified() > newest_source)
      newest_source = source.lastModified();
  }

  const QDir out(output_dir);
  const QString index_path = out.filePath(installer::kIndexFile);
  const QString package_path = out.filePath(installer::kPackageFile);
  const QFileInfo old_package(package_path);
  // An empty error with written not set means up to date. With no entries there is no newest date,
  // so the age test is skipped.
  if (old_package.exists() && old_package.size() == total &&
      (!newest_source.isValid() || old_package.lastModified() >= newest_source) &&
      read_file(index_path) == index)
    return result;

  QSaveFile package(package_path);
  if (!package.open(QIODevice::WriteOnly)) {
    result.error = QStringLiteral("%1: %2").arg(package_path, package.errorString());
    return result;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PackageEntry& entry = entries[i];
    QFile source(entry.source);
    if (!source.open(QIODevice::ReadOnly)) {
      result.error = QStringLiteral("%1: %2").arg(entry.source, source.errorString());
      return result;
    }
    const QByteArray contents = source.readAll();
    // A file that changed since it was measured would shift every later entry.
    if (contents.size() != sizes[i] || package.write(contents) != contents.size()) {
      result.error = QStringLiteral("%1 could not be packed whole").arg(entry.source);
      return result;
    }
  }
  if (!package.commit()) {
    result.error = QStringLiteral("%1: %2").arg(package_path, package.errorString());
    return result;
  }
  // The index follows the package's commit. If it fails, the old index stays, and a difference
  // from the new one makes the next run write both again.
  QSaveFile index_file(index_path);
  if (!index_file.open(QIODevice::WriteOnly) || index_file.write(index) != index.size() ||
      !index_file.commit()) {
    result.error = QStringLiteral("%1: %2").arg(index_path, index_file.errorString());
    return result;
  }
  result.written = true;
  return result;
}

}  // namespace package_builder
