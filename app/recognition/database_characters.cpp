/*
 * Turns a stroke database into named sets of medians for recognition. Each index entry is named
 * from its keys first, and an entry without a name is passed over before its text is read. The
 * text is then parsed, its points expanded into strokes and these reduced to medians. A failed
 * read or parse ends the work with an error, but the characters gathered until then stay in the
 * result.
 */
#include "recognition/database_characters.h"
#include "chardata/entry_names.h"

#include "chardata/character_store.h"
#include "chardata/playback_expansion.h"
#include "chardata/strokedb.h"
#include "chardata/wrtfile.h"
#include "platform/codepage.h"
#include "practice/practice_session.h"

namespace recognition {

namespace {

// Gives an empty stem both for a key without the ending and for a bare ".wrt"; the caller skips
// either.
QByteArray key_stem(const QByteArray& key) {
  QByteArray stem = trim_key(key);
  if (!stem.endsWith(".wrt")) return {};
  stem.chop(4);
  return stem;
}

bool all_digits(const QByteArray& bytes) {
  for (char c : bytes)
    if (c < '0' || c > '9') return false;
  return !bytes.isEmpty();
}

}  // namespace

QString character_of_key(const QByteArray& key_simp, const QByteArray& key_trad) {
  for (const auto& [key, code_page] :
       {std::pair{key_simp, int(platform::kGbk)}, std::pair{key_trad, int(platform::kBig5)}}) {
    const QByteArray stem = key_stem(key);
    if (stem.isEmpty()) continue;
    // Digits must be caught before decoding, since both code pages would pass them through as
    // plain text. The answer is final even when empty: the other key is not tried.
    if (all_digits(stem)) {
      const QString form = QString::fromLatin1(stem);
      return is_numbered_entry(form) ? character_of_form(form) : QString();
    }
    const QString text = platform::from_code_page(code_page, stem);
    // U+FFFD stands for bytes the code page cannot decode, so a bad GBK key falls through to the
    // Big5 one.
    if (text.isEmpty() || text.contains(QChar(0xFFFD))) continue;
    return text;
  }
  return {};
}

DatabaseCharacters read_database_characters(const QString& program_dir,
                                            const QString& database_name) {
  DatabaseCharacters result;
  CharacterStore store(program_dir, database_name);
  QString error;
  const QString index_error = store.for_each_entry([&](const IndexMatch& match) {
    const QString text = character_of_key(match.record.key_simp, match.record.key_trad);
    if (text.isEmpty()) return true;
    const std::optional<QByteArray> entry = store.entry_text(match, &error);
    if (!entry) return false;
    const WrtReadResult read = parse_wrt_text(*entry, text);
    if (!read.ok()) {
      error = read.error;
      return false;
    }
    practice::PracticeCharacter model =
        practice::practice_character(build_export_strokes(read.points, ExpansionSettings{}));
    if (!model.medians.empty()) result.characters.push_back({text, std::move(model.medians)});
    return true;
  });
  // An error from inside the callback goes before the one the walk itself returns.
  result.error = error.isEmpty() ? index_error : error;
  return result;
}

}  // namespace recognition
