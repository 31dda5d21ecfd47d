/*
 * Reads the package's index and decides where each listed file may be written. read_index_file
 * cuts the file into records, check_record_sizes compares their sizes with the package, and
 * target_path turns one record's stored names into a path or a reason for refusal. Failures come
 * back as message texts instead of exceptions, so callers must look at the error before using a
 * result. The two containment tests differ: lies_inside compares text, while lies_inside_on_disk
 * resolves links and needs existing folders.
 */
#include "setup/package_index.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

namespace installer {

namespace {

QByteArray short_string(const char* field) {
  // Read as unsigned, since a length of 200 in a signed char would become -56.
  const int length = static_cast<unsigned char>(field[0]);
  return QByteArray(field + 1, length);  // the length byte never exceeds the 255 bytes
}

// Strict UTF-8: a name that does not decode is refused, not patched.
std::optional<QString> decoded(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end count as an error instead of being held back for
  // a next chunk.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode() does its work on conversion to QString; with auto here, hasError() would be asked
  // before anything was decoded.
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

TargetPath refused(const IndexRecord& record, const QString& why) {
  // The path stays empty, which marks the record as refused along with the error.
  TargetPath target;
  target.error = QStringLiteral("錯誤: %1 is not installed: %2.").arg(record.shown_name(), why);
  return target;
}

}  // namespace

QString IndexRecord::shown_name() const {
  // Undecodable bytes become replacement characters here, so this text suits messages but not
  // paths.
  return QString::fromUtf8(rel_folder + file_name);
}

// The caller must supply all 524 bytes; no length is checked here.
IndexRecord decode_index_record(const char* bytes) {
  IndexRecord record;
  record.rel_folder = short_string(bytes + kFolderOffset);
  record.file_name = short_string(bytes + kNameOffset);
  // Bytes 00 01 00 00 give 256, and FF FF FF FF gives -1, which check_record_sizes reports.
  record.file_size = qFromLittleEndian<qint32>(bytes + kSizeOffset);
  return record;
}

IndexReadResult read_index_file(const QString& path) {
  IndexReadResult result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = QStringLiteral("錯誤: %1 cannot be opened: %2").arg(path, file.errorString());
    return result;
  }
  const QByteArray bytes = file.readAll();
  // readAll() returns whatever it got, so a read that broke off shows up only in error().
  if (file.error() != QFileDevice::NoError) {
    result.error = QStringLiteral("錯誤: %1 cannot be read: %2").arg(path, file.errorString());
    return result;
  }
  // 1048 bytes make two records; 1050 leave a remainder of 2 and are refused. An empty file passes
  // and yields no records.
  if (bytes.size() % kIndexRecordSize != 0) {
    result.error =
        QStringLiteral(
            "錯誤: %1 is damaged: its %2 bytes are not a whole number of %3-byte records.")
            .arg(path)
            .arg(bytes.size())
            .arg(kIndexRecordSize);
    return result;
  }
  const qsizetype count = bytes.size() / kIndexRecordSize;
  result.records.reserve(count);
  for (qsizetype i = 0; i < count; ++i)
    result.records.push_back(decode_index_record(bytes.constData() + i * kIndexRecordSize));
  return result;
}

std::optional<QString> check_record_sizes(const std::vector<IndexRecord>& records,
                                          qint64 package_size) {
  qint64 offset = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const IndexRecord& record = records[i];
    if (record.file_size < 0)
      return QStringLiteral(
                 "錯誤: the package is damaged: entry %1 (%2) gives a negative size, %3 bytes.")
          .arg(i + 1)
          .arg(record.shown_name())
          .arg(record.file_size);
    // Comparing with the space left avoids adding sizes first. In a package of 1000 bytes, sizes
    // 600 and 500 fail at entry 2, as 500 exceeds the remaining 400. Each accepted record keeps
    // offset within package_size.
    if (record.file_size > package_size - offset)
      return QStringLiteral(
                 "錯誤: the package is damaged: entry %1 (%2) needs %3 bytes from byte %4, but "
                 "%5 holds only %6 bytes.")
          .arg(i + 1)
          .arg(record.shown_name())
          .arg(record.file_size)
          .arg(offset)
          .arg(kPackageFile)
          .arg(package_size);
    offset += record.file_size;
  }
  // Bytes left over after the last record are not reported.
  return std::nullopt;
}

TargetPath target_path(const QString& install_folder, const IndexRecord& record) {
  const std::optional<QString> folder_text = decoded(record.rel_folder);
  const std::optional<QString> name_text = decoded(record.file_name);
  if (!folder_text || !name_text) return refused(record, QStringLiteral("its name is not UTF-8"));
  if (folder_text->contains(QChar(0)) || name_text->contains(QChar(0)))
    return refused(record, QStringLiteral("its name holds a NUL character"));

  QString rel_folder = *folder_text;
  // Converted before the checks, so that "..\x" is split and refused just like "../x".
  rel_folder.replace(u'\\', u'/');
  QString name = *name_text;
  name.replace(u'\\', u'/');

  if (rel_folder.startsWith(u'/'))
    return refused(record, QStringLiteral("its folder is an absolute path"));
  QStringList parts;
  // Empty and "." parts are dropped: "bin//./data/" becomes bin and data.
  for (const QString& part : rel_folder.split(u'/', Qt::SkipEmptyParts)) {
    if (part == QStringLiteral(".."))
      return refused(record, QStringLiteral("its folder climbs out with \"..\""));
    if (part != QStringLiteral(".")) parts << part;
  }
  if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
    return refused(record, QStringLiteral("it has no file name"));
  if (name.contains(u'/')) return refused(record, QStringLiteral("its file name holds a folder"));

  const QString base = platform::with_slash(install_folder);
  TargetPath target;
  // With no parts the base already ends in a slash; joining would add a second one.
  target.folder = parts.isEmpty() ? base : base + parts.join(u'/') + u'/';
  target.path = target.folder + name;
  target.rel_parts = parts;
  target.name = name;
  // Compared as text because the target's folders may not exist yet, and lies_inside_on_disk
  // returns false for a missing parent.
  if (!QDir::isAbsolutePath(base) || !lies_inside(base, target.path))
    return refused(record, QStringLiteral("it would land outside the install folder"));
  // The list is written by the unpacking itself; an entry may not take its place.
  if (parts.isEmpty() && name == kUninstallList)
    return refused(record, QStringLiteral("it would replace the list of installed files"));
  return target;
}

bool lies_inside(const QString& folder, const QString& path) {
  const QString inner = QDir::cleanPath(path);
  // The closing slash keeps "/opt/app2/x" from counting as inside "/opt/app".
  const QString outer = platform::with_slash(QDir::cleanPath(folder));
  return inner.size() > outer.size() && inner.startsWith(outer);
}

bool lies_inside_on_disk(const QString& folder, const QString& path) {
  const QString outer = QFileInfo(folder).canonicalFilePath();
  // Only the parent is resolved, so a link as last component is judged by where it lies, not by
  // where it points. A missing parent gives an empty string and the answer false.
  const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  if (outer.isEmpty() || parent.isEmpty()) return false;
  const QString name = QFileInfo(path).fileName();
  // The parent of "/opt/app/.." is "/opt/app" itself, so such a name would pass the comparison
  // below.
  if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
  return parent == outer || parent.startsWith(platform::with_slash(outer));
}

}  // namespace installer
