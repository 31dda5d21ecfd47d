#pragma once
// The stroke database: an archive of zlib-compressed writing files ("*.cdf") and its index
// ("*-idx.dat") of 48-byte records.

#include "chardata/player_character.h"
#include "chardata/wrtfile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

inline constexpr int kIndexRecordSize = 48;

struct IndexRecord {
  QByteArray key_trad;  // Big5 key, up to 10 bytes
  QByteArray key_simp;  // GB key, up to 24 bytes
  int32_t plain_size = 0;
  int32_t packed_size = 0;
};

QByteArray encode_index_record(const IndexRecord& record);
IndexRecord decode_index_record(const char* bytes);  // kIndexRecordSize bytes

// Which key a lookup compares: Big5 for encoding modes 1, 3, 4; GB for 2 and 5.
enum class KeyField { Trad, Simp };
KeyField key_field_for_mode(int encoding_mode);

// A stored key with leading and trailing blanks and control characters removed.
QByteArray trim_key(const QByteArray& key);

struct IndexMatch {
  IndexRecord record;
  int64_t offset = 0;  // where the entry starts in the archive
};

struct IndexSearch {
  std::optional<IndexMatch> match;
  QString error;  // the index could not be read or is damaged
};

IndexSearch search_index(const QString& index_path, const QByteArray& key, KeyField field);

// Is the key in folder/"strokes-idx.dat" under the field of the encoding mode?
// On an unreadable index the error is "<folder>  indict: <reason>".
bool in_dictionary(const QString& folder, const QByteArray& key, int encoding_mode,
                   QString* error = nullptr);

struct ExtractResult {
  bool found = false;    // the key is in the index
  bool written = false;  // the entry was inflated into work_folder + "recent.wrt"
  QString error;
};

// Finds the key and writes the inflated entry to work_folder + "recent.wrt".
ExtractResult extract_character(const QByteArray& key, const QString& archive_path,
                                const QString& work_folder, const QString& index_path,
                                int encoding_mode);

// Inflates one entry of the archive: exactly plain_size bytes or an error.
std::optional<QByteArray> read_entry(const QString& archive_path, const IndexMatch& match,
                                     QString* error);

// The same for an archive at hand (mapped): archive_size bytes from archive.
std::optional<QByteArray> inflate_entry(const char* archive, int64_t archive_size,
                                        const IndexMatch& match, const QString& archive_path,
                                        QString* error);

// The outline database beside a stroke database file: "strokes.cdf" has its outlines in
// "strokes-outlines.cdf", indexed by "strokes-outlines-idx.dat" with the same keys. Empty
// for a name that is neither.
QString outline_companion_of(const QString& database_file);

// Writes the key's outline file to work_folder + "recent.otl", removing the last one first.
// No outline database, or no entry for the key, leaves no file. Empty, or the reason an
// entry could not be read.
QString extract_outlines(const QByteArray& key, const QString& archive_path,
                         const QString& work_folder, const QString& index_path,
                         int encoding_mode);

// key = character + ".wrt"; extracts it and its outlines and loads "recent.wrt" into the
// player. The load
// happens only when this call wrote "recent.wrt".
LoadResult load_from_database(PlayerCharacter& player, const QByteArray& character,
                              const QString& archive_path, const QString& index_name,
                              int encoding_mode, const QString& program_dir);
