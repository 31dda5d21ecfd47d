#pragma once
// Writing a stroke database: the archive of compressed writing files and its index.

#include "chardata/stroke_point.h"
#include "chardata/strokedb.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

// The writing file of a point list: one line a record, each ended by CR LF.
QByteArray writing_file_text(const TObjList& points);

// One entry of a database: its keys and its writing file, compressed once and shared by
// every database that holds it.
struct DatabaseEntry {
  QByteArray key_trad;  // Big5 bytes + ".wrt", or empty
  QByteArray key_simp;  // GB bytes + ".wrt", or empty
  int32_t plain_size = 0;
  QByteArray packed;  // zlib stream of the writing file
};

// Compresses the writing file (zlib format, best compression). Nothing when zlib runs out
// of memory.
std::optional<DatabaseEntry> make_entry(const QByteArray& key_trad, const QByteArray& key_simp,
                                        const QByteArray& writing_file);

// A database under construction. The archive and index are written to temporary names
// beside their final names; commit() renames them, and a database that is not committed
// removes its temporary files.
class DatabaseWriter {
 public:
  DatabaseWriter(const QString& archive_path, const QString& index_path);
  ~DatabaseWriter();
  DatabaseWriter(const DatabaseWriter&) = delete;
  DatabaseWriter& operator=(const DatabaseWriter&) = delete;

  // Empty on success, else the reason.
  QString open();
  QString add(const DatabaseEntry& entry);
  QString finish();  // flushes and closes the temporary files
  QString commit();  // moves both files to their final names
  // Removes the files commit() moved to their final names, for when a database written
  // beside this one could not be committed: no half set is left behind.
  void withdraw();

  int entry_count() const { return entry_count_; }
  qint64 archive_size() const { return archive_size_; }
  qint64 index_size() const { return index_size_; }

 private:
  struct Output {
    QString final_path;
    QFile file;  // open on the temporary name
    bool renamed = false;
  };
  QString write(Output& out, const QByteArray& bytes);
  void discard();

  Output archive_;
  Output index_;
  int entry_count_ = 0;
  qint64 archive_size_ = 0;
  qint64 index_size_ = 0;
  bool committed_ = false;
};
