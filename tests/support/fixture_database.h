#pragma once
// Small stroke databases written by tests: an archive of deflated writing files, its index,
// and the outline database beside them for the entries that have outlines.

#include "chardata/strokedb.h"
#include "test_files.h"

#include <zlib.h>
#include <QByteArray>
#include <QList>
#include <QString>

struct FixtureEntry {
  QByteArray key_trad;
  QByteArray key_simp;
  QByteArray text;     // the writing file the entry inflates to
  QByteArray outline;  // its outline file; none when empty
};

inline QByteArray deflate(const QByteArray& plain) {
  uLongf size = compressBound(plain.size());
  QByteArray packed(size, Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(plain.constData()), plain.size(), 9);
  packed.truncate(size);
  return packed;
}

// Writes name + ".cdf" and name + "-idx.dat" into dir, and name + "-outlines.cdf" and
// name + "-outlines-idx.dat" when an entry has an outline; true when all were written.
inline bool write_fixture_database(const QString& dir, const QString& name,
                                   const QList<FixtureEntry>& entries) {
  QByteArray index, archive, outline_index, outline_archive;
  for (const FixtureEntry& e : entries) {
    const QByteArray packed = deflate(e.text);
    index += encode_index_record(
        {e.key_trad, e.key_simp, int32_t(e.text.size()), int32_t(packed.size())});
    archive += packed;
    if (e.outline.isEmpty()) continue;
    const QByteArray packed_outline = deflate(e.outline);
    outline_index += encode_index_record(
        {e.key_trad, e.key_simp, int32_t(e.outline.size()), int32_t(packed_outline.size())});
    outline_archive += packed_outline;
  }
  bool written = write_file(dir + "/" + name + ".cdf", archive) &&
                 write_file(dir + "/" + name + "-idx.dat", index);
  if (!outline_index.isEmpty())
    written = written && write_file(dir + "/" + name + "-outlines.cdf", outline_archive) &&
              write_file(dir + "/" + name + "-outlines-idx.dat", outline_index);
  return written;
}
