#include "shell/sheet_characters.h"

#include "chardata/playback_expansion.h"
#include "chardata/stroke_outline.h"
#include "chardata/strokedb.h"
#include "chardata/wrtfile.h"
#include "shell/intake.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The strokes of a writing file read whole, with the outlines of an outline file's text
// (none when it is null). An outline file that is damaged or does not fit the strokes
// leaves them to the pen and gives the reason.
CharacterStrokes from_points(WrtReadResult read, const std::optional<QByteArray>& outline_text,
                             const QString& outline_name) {
  CharacterStrokes result;
  if (!read.ok()) {
    result.error = read.error;
    return result;
  }
  if (outline_text)
    result.error =
        attach_outline_text(*outline_text, outline_name, read.points, 1.0, result.outlines);
  TLineList strokes = build_export_strokes(read.points, ExpansionSettings{});
  if (!strokes.strokes.empty()) result.strokes = std::move(strokes);
  return result;
}

// The key's entry in the database's outline companion: nothing when there is no companion
// or no entry, or the reason it cannot be read.
std::optional<QByteArray> read_database_outlines(const QString& archive, const QString& index,
                                                 const QByteArray& key, KeyField field,
                                                 QString* error) {
  const QString outline_archive = outline_companion_of(archive);
  const QString outline_index = outline_companion_of(index);
  if (outline_archive.isEmpty() || !QFileInfo::exists(outline_index)) return std::nullopt;
  const IndexSearch search = search_index(outline_index, key, field);
  if (!search.match) {
    *error = search.error;
    return std::nullopt;
  }
  QString why;
  std::optional<QByteArray> text = read_entry(outline_archive, *search.match, &why);
  if (!text) *error = QStringLiteral("%1: %2").arg(outline_archive, why);
  return text;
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
    if (QFileInfo::exists(custom)) {
      const QFileInfo info(custom);
      const QString outline_path =
          info.dir().filePath(info.completeBaseName() + QStringLiteral(".otl"));
      QString outline_error;
      const std::optional<QByteArray> outline_text =
          read_outline_file(outline_path, &outline_error);
      CharacterStrokes result = from_points(read_wrt_list(custom), outline_text, outline_path);
      result.error = first_of(result.error, outline_error);
      return result;
    }
  }

  CharacterStrokes result;
  const QString key_source = first_character(c);  // 着 is kept as "001"
  if (key_source.isEmpty()) return result;
  const IntakeChoice choice =
      choose_database_form(key_source, source.encoding_mode, source.autodetect, source.code_page,
                           [&](const QByteArray& key, int mode) {
                             return in_dictionary(source.program_dir, key, mode);
                           });
  if (!choice.found) return result;

  const QDir folder(source.program_dir);
  const QString index =
      folder.filePath(base_name(source.database_name) + QStringLiteral("-idx.dat"));
  const QString archive = folder.filePath(source.database_name);
  const QByteArray key = choice.key_bytes + ".wrt";
  const KeyField field = key_field_for_mode(choice.encoding_mode);
  const IndexSearch search = search_index(index, key, field);
  if (!search.match) {
    result.error = search.error;
    return result;
  }
  QString error;
  const std::optional<QByteArray> text = read_entry(archive, *search.match, &error);
  if (!text) {
    result.error = error;
    return result;
  }
  QString outline_error;
  const std::optional<QByteArray> outline_text =
      read_database_outlines(archive, index, key, field, &outline_error);
  CharacterStrokes result_with_outlines =
      from_points(parse_wrt_text(*text, c), outline_text, outline_companion_of(archive));
  result_with_outlines.error = first_of(result_with_outlines.error, outline_error);
  return result_with_outlines;
}
