/*
 * Builds compressed entries and writes them to an archive with a parallel index. The calls go
 * open(), add() per entry, finish(), commit(), each returning an error text that the caller must
 * check before going on. Until commit() the data sits under ".part" names, and the destructor
 * removes these unless committed_ is set. withdraw() undoes a commit and clears that flag again.
 */
#include "database_writer.h"

#include "chardata/wrtfile.h"

#include <zlib.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

QByteArray writing_file_text(const TObjList& points) {
  QByteArray text;
  // 24 bytes a line is only a reservation; longer lines make the array grow.
  text.reserve(static_cast<qsizetype>(points.size()) * 24);
  for (const TStrokePoint& point : points) {
    text += format_wrt_line(point).toLatin1();
    text += "\r\n";
  }
  return text;
}

std::optional<DatabaseEntry> make_entry(const QByteArray& key_trad, const QByteArray& key_simp,
                                        const QByteArray& writing_file) {
  DatabaseEntry entry;
  entry.key_trad = key_trad;
  entry.key_simp = key_simp;
  entry.plain_size = static_cast<int32_t>(writing_file.size());
  // packed_size goes in as the room available and comes out as the bytes used, hence the second
  // resize.
  uLongf packed_size = compressBound(static_cast<uLong>(writing_file.size()));
  entry.packed.resize(static_cast<qsizetype>(packed_size));
  if (compress2(reinterpret_cast<Bytef*>(entry.packed.data()), &packed_size,
                reinterpret_cast<const Bytef*>(writing_file.constData()),
                static_cast<uLong>(writing_file.size()), Z_BEST_COMPRESSION) != Z_OK) {
    return std::nullopt;  // out of memory: compressBound rules out a short buffer
  }
  entry.packed.resize(static_cast<qsizetype>(packed_size));
  return entry;
}

DatabaseWriter::DatabaseWriter(const QString& archive_path, const QString& index_path) {
  archive_.final_path = archive_path;
  archive_.file.setFileName(archive_path + QLatin1String(".part"));
  index_.final_path = index_path;
  index_.file.setFileName(index_path + QLatin1String(".part"));
}

DatabaseWriter::~DatabaseWriter() {
  if (!committed_) discard();
}

QString DatabaseWriter::open() {
  for (Output* out : {&archive_, &index_}) {
    if (!out->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      return QStringLiteral("cannot create %1: %2")
          .arg(out->file.fileName(), out->file.errorString());
    }
  }
  return {};
}

QString DatabaseWriter::write(Output& out, const QByteArray& bytes) {
  if (out.file.write(bytes) != bytes.size()) {
    return QStringLiteral("cannot write %1: %2").arg(out.file.fileName(), out.file.errorString());
  }
  return {};
}

QString DatabaseWriter::add(const DatabaseEntry& entry) {
  IndexRecord record;
  record.key_trad = entry.key_trad;
  record.key_simp = entry.key_simp;
  record.plain_size = entry.plain_size;
  record.packed_size = static_cast<int32_t>(entry.packed.size());
  // Both files are only appended to, in step, so the nth index record describes the nth stream of
  // the archive. The totals move only after both writes succeed.
  if (QString error = write(archive_, entry.packed); !error.isEmpty()) return error;
  if (QString error = write(index_, encode_index_record(record)); !error.isEmpty()) return error;
  ++entry_count_;
  archive_size_ += entry.packed.size();
  index_size_ += kIndexRecordSize;
  return {};
}

QString DatabaseWriter::finish() {
  for (Output* out : {&archive_, &index_}) {
    // QFile buffers its writes, so a full disk may show only here. Checking the flush keeps a
    // short file from being renamed by commit().
    if (!out->file.flush()) {
      return QStringLiteral("cannot write %1: %2")
          .arg(out->file.fileName(), out->file.errorString());
    }
    out->file.close();
  }
  return {};
}

QString DatabaseWriter::commit() {
  // rename() replaces an older file of the final name in one step.
  for (Output* out : {&archive_, &index_}) {
    const QByteArray from = QFile::encodeName(out->file.fileName());
    const QByteArray to = QFile::encodeName(out->final_path);
    if (std::rename(from.constData(), to.constData()) != 0) {
      // Read errno before withdraw(), whose file removals can change it.
      const QString reason = QString::fromLocal8Bit(std::strerror(errno));
      withdraw();
      return QStringLiteral("cannot rename %1 to %2: %3")
          .arg(out->file.fileName(), out->final_path, reason);
    }
    out->renamed = true;
  }
  committed_ = true;
  return {};
}

void DatabaseWriter::withdraw() {
  for (Output* out : {&archive_, &index_}) {
    // The flag limits removal to files this object has moved; a file of the final name that it
    // never replaced stays.
    if (out->renamed) QFile::remove(out->final_path);
    out->renamed = false;
  }
  committed_ = false;
}

void DatabaseWriter::discard() {
  for (Output* out : {&archive_, &index_}) {
    out->file.close();
    // A file that commit() has renamed no longer exists under its ".part" name, so the removal
    // then does nothing.
    QFile::remove(out->file.fileName());
  }
}
