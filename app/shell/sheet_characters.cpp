/*
 * Turns one character of text into export strokes and the outlines their records index. A user's
 * own writing file is looked for first and, if it exists, settles the result; otherwise the text
 * is matched to a key of the stroke database and the stored text is parsed. Both routes end in
 * from_points, so outlines and errors are treated alike. A result with neither strokes nor error
 * means nothing was found to draw.
 */
#include "shell/sheet_characters.h"
#include "chardata/entry_names.h"

#include "chardata/playback_expansion.h"
#include "chardata/stroke_outline.h"
#include "chardata/strokedb.h"
#include "chardata/wrtfile.h"
#include "shell/intake.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The strokes of a writing file read whole, with the outlines of an outline file (none when
// there is none). An outline file that is damaged or does not fit the strokes leaves them to
// the pen and gives the reason.
CharacterStrokes from_points(WrtReadResult read, const OutlineFileRead* outlines,
                             const QString& outline_name, OutlineOrigin origin) {
  CharacterStrokes result;
  if (!read.ok()) {
    result.error = read.error;
    return result;
  }
  // Must come before the strokes are built: build_export_strokes is given only the points, so its
  // records can learn of the outlines only through them.
  if (outlines)
    result.error =
        attach_outline_runs(*outlines, outline_name, read.points, 1.0, result.outlines, origin);
  TLineList strokes = build_export_strokes(read.points, ExpansionSettings{});
  if (!strokes.strokes.empty()) result.strokes = std::move(strokes);
  return result;
}

// The first error of two.
QString first_of(const QString& a, const QString& b) {
  return a.isEmpty() ? b : a;
}

}  // namespace

CharacterStrokes load_character_strokes(const QString& c, const CharacterSource& source) {
  if (source.use_custom && !source.custom_dir.isEmpty()) {
    const QString custom =
        QDir(source.custom_dir).filePath(custom_character_name(c) + QStringLiteral(".wrt"));
    // Existence alone decides: a damaged file returns its error, and the database is not tried.
    if (QFileInfo::exists(custom)) {
      const QString outline_path = outline_path_beside(custom);
      QString outline_error;
      const std::optional<QByteArray> outline_text =
          read_outline_file(outline_path, &outline_error);
      const std::optional<OutlineFileRead> outlines =
          outline_text ? std::optional(parse_outline_file(*outline_text, outline_path))
                       : std::nullopt;
      CharacterStrokes result = from_points(read_wrt_list(custom), outlines ? &*outlines : nullptr,
                                            outline_path, OutlineOrigin::kUserFile);
      // An error from reading the strokes or fitting the outlines wins over one from reading the
      // outline file.
      result.error = first_of(result.error, outline_error);
      return result;
    }
  }

  CharacterStrokes result;
  const QString key_source = first_character(c);  // 着 is kept as "001"
  if (key_source.isEmpty()) return result;
  // Declared outside the condition because store refers to it until the function returns.
  std::optional<CharacterStore> own_store;
  if (!source.store) own_store.emplace(source.program_dir, source.database_name);
  CharacterStore& store = source.store ? *source.store : *own_store;
  const IntakeChoice choice =
      choose_database_form(key_source, source.encoding_mode, source.autodetect, source.code_page,
                           [&](const QByteArray& key, int mode) { return store.knows(key, mode); });
  if (!choice.found) return result;

  // Key and mode come from the same choice and belong together; source.encoding_mode was only an
  // input to it.
  const StoredCharacter stored = store.character(choice.key_bytes + ".wrt", choice.encoding_mode);
  if (!stored.text) {
    result.error = stored.error;
    return result;
  }
  CharacterStrokes loaded =
      from_points(parse_wrt_text(*stored.text, c), stored.outlines.get(),
                  outline_companion_of(store.archive_path()), OutlineOrigin::kStrokeDatabase);
  loaded.error = first_of(loaded.error, stored.outline_error);
  return loaded;
}
