#pragma once
// The character store: one open stroke database (strokes.cdf or tstrokes.cdf) with its
// outline database, and the index of every key ("strokes-idx.dat"). Every part of the
// program that needs a character's strokes asks one store: the pad, the sheets, the PDF and
// the worksheet command, the recogniser's data build.
//
// Each file opens at its first use and stays open (mapped) with the store; an index is
// searched where it lies until it has served once, and from then on through a table of its
// keys made in one pass, so a character costs one table look-up and one inflate. Outlines
// are parsed once per character and kept for the few most recent ones.
//
// The store never reads the user's own characters: those are files the user may change at
// any moment, read anew whenever they are shown.

#include "chardata/player_character.h"
#include "chardata/stroke_outline.h"
#include "chardata/strokedb.h"
#include "chardata/wrtfile.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class StoreIndex;
class StoreArchive;

// A character's entry: the writing file's text and, when the outline database has one, its
// outlines (parsed, in pixels of the 200-pixel box).
struct StoredCharacter {
  bool found = false;  // the key is in the database's index
  std::optional<QByteArray> text;
  std::shared_ptr<const OutlineFileRead> outlines;  // none: no outline database or entry
  std::optional<QByteArray> outline_text;           // the outline entry as stored
  QString error;                                    // the strokes could not be read
  QString outline_error;  // the outlines could not be read: the pen draws the strokes
};

class CharacterStore {
 public:
  // program_dir holds the databases; database_name is "strokes.cdf" or "tstrokes.cdf".
  // Nothing is read here.
  CharacterStore(const QString& program_dir, const QString& database_name);
  ~CharacterStore();
  CharacterStore(const CharacterStore&) = delete;
  CharacterStore& operator=(const CharacterStore&) = delete;

  const QString& program_dir() const { return program_dir_; }
  const QString& database_name() const { return database_name_; }
  QString archive_path() const;

  // Whether key ("<bytes>.wrt") names a character the program knows under the encoding
  // mode's key field: it is in "strokes-idx.dat", whichever database is chosen. An index that
  // cannot be read sets error to "<folder>  indict: <reason>".
  bool knows(const QByteArray& key, int encoding_mode, QString* error = nullptr);

  // The key's entry in the chosen database, with its outlines.
  StoredCharacter character(const QByteArray& key, int encoding_mode);

  // Every entry of the chosen database in the order of its index, with where it lies; stops
  // early when visit returns false. The error of a damaged index.
  QString for_each_entry(const std::function<bool(const IndexMatch&)>& visit);
  // One entry's text, inflated; exactly its plain size or an error.
  std::optional<QByteArray> entry_text(const IndexMatch& match, QString* error);

  // How many characters' outlines are kept parsed.
  static constexpr std::size_t kKeptOutlines = 8;

 private:
  std::shared_ptr<const OutlineFileRead> parsed_outlines(const QByteArray& key, KeyField field,
                                                         const QByteArray& text);

  QString program_dir_;
  QString database_name_;
  std::unique_ptr<StoreIndex> all_keys_;  // "strokes-idx.dat"
  std::unique_ptr<StoreIndex> index_;     // the chosen database's own index
  std::unique_ptr<StoreArchive> archive_;
  std::unique_ptr<StoreIndex> outline_index_;
  std::unique_ptr<StoreArchive> outline_archive_;
  bool outline_database_failed_ = false;  // reported once; the pen draws from then on
  struct KeptOutlines {
    QByteArray key;
    KeyField field;
    std::shared_ptr<const OutlineFileRead> read;
  };
  std::deque<KeptOutlines> kept_;  // the most recent first
};

// Loads the key's entry (character + ".wrt") into the player as load_from_database does: the
// entry goes to the work files "recent.wrt" and "recent.otl", the strokes to the player with
// their outlines, and "tmp.wrt" is rewritten.
LoadResult load_from_store(PlayerCharacter& player, CharacterStore& store,
                           const QByteArray& character, int encoding_mode);
