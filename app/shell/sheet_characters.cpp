#include "shell/sheet_characters.h"

#include "chardata/playback_expansion.h"
#include "chardata/strokedb.h"
#include "chardata/wrtfile.h"
#include "shell/intake.h"

#include <QDir>
#include <QFileInfo>

namespace {

CharacterStrokes from_points(const WrtReadResult& read) {
  CharacterStrokes result;
  if (!read.ok()) {
    result.error = read.error;
    return result;
  }
  TLineList strokes = build_export_strokes(read.points, ExpansionSettings{});
  if (!strokes.strokes.empty()) result.strokes = std::move(strokes);
  return result;
}

}  // namespace

CharacterStrokes load_character_strokes(const QString& c, const CharacterSource& source) {
  if (source.use_custom && !source.custom_dir.isEmpty()) {
    const QString custom =
        QDir(source.custom_dir).filePath(custom_character_name(c) + QStringLiteral(".wrt"));
    if (QFileInfo::exists(custom)) return from_points(read_wrt_list(custom));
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
  const IndexSearch search =
      search_index(index, choice.key_bytes + ".wrt", key_field_for_mode(choice.encoding_mode));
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
  return from_points(parse_wrt_text(*text, c));
}
