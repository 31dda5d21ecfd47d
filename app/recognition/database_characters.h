#pragma once
// Every character of a stroke database with the strokes a hand draws for it: the strokes as
// a play draws them (lines and curves expanded, joins folded), one median per stroke.

#include "practice/stroke_match.h"

#include <QString>
#include <vector>

namespace recognition {

struct DatabaseCharacter {
  QString text;                             // the character itself
  std::vector<practice::Polyline> medians;  // box coordinates (200 x 200), in writing order
};

struct DatabaseCharacters {
  std::vector<DatabaseCharacter> characters;
  QString error;  // the index or the archive could not be read
};

// The characters of program_dir/<database_name> ("strokes.cdf" or "tstrokes.cdf") in the
// order of its index. The demonstration entries "002" and "003" are left out; "001" is 着.
DatabaseCharacters read_database_characters(const QString& program_dir,
                                            const QString& database_name);

// The character an index key names ("<bytes>.wrt" in GBK or Big5), or an empty text.
QString character_of_key(const QByteArray& key_simp, const QByteArray& key_trad);

}  // namespace recognition
