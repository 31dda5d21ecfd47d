// The practice sheet command: the current character, or every distinct Chinese character
// of the input field, written as a printable PDF.

#include "export/practice_pdf.h"
#include "export/stroke_sheet.h"
#include "platform/codepage.h"
#include "shell/intake.h"
#include "shell/mainwindow.h"
#include "shell/sheet_characters.h"

#include <QLineEdit>

std::vector<PracticeCharacter> TForm1::practice_sheet_characters(QStringList& left_out,
                                                                 QStringList& errors) {
  std::vector<PracticeCharacter> characters;
  const QStringList several =
      distinct_chinese_characters(zi_inputfield1 ? zi_inputfield1->text() : QString());
  if (several.size() < 2) {
    if (!pad_player) return characters;
    PracticeCharacter current;
    current.character = current_zi_unicode;
    current.strokes = take_stroke_copy(*pad_player);
    current.zoom = pad_player->zoom;
    current.outlines = pad_player->outlines;
    if (current.strokes.strokes.empty())
      left_out << current_zi_unicode;
    else
      characters.push_back(std::move(current));
    return characters;
  }
  CharacterSource source;
  source.program_dir = program_dir;
  source.database_name = stroke_db_name;
  source.custom_dir = udefined_dir;
  source.use_custom = use_custom_zi;
  source.encoding_mode = encoding_mode;
  source.autodetect = autodetect_encoding;
  source.code_page = platform::system_code_page();
  for (const QString& c : several) {
    CharacterStrokes loaded = load_character_strokes(c, source);
    if (!loaded.error.isEmpty() && !errors.contains(loaded.error)) errors << loaded.error;
    if (!loaded.strokes) {
      left_out << c;
      continue;
    }
    PracticeCharacter character;
    character.character = c;
    character.strokes = std::move(*loaded.strokes);
    character.outlines = std::move(loaded.outlines);
    characters.push_back(std::move(character));
  }
  return characters;
}

void TForm1::practicesheet1Click() {
  // Edited strokes are kept first and the play stops, as for the other sheets.
  if (!prepare_pad_for_sheet()) return;

  QStringList left_out, errors;
  const std::vector<PracticeCharacter> characters = practice_sheet_characters(left_out, errors);
  if (!errors.isEmpty()) show_error(errors.join(QLatin1Char('\n')));
  if (characters.empty()) {
    dialogs().message(left_out.isEmpty() ? no_strokes_message()
                                         : get_lang_text(QStringLiteral("0603")) +
                                               QLatin1Char(' ') + left_out.join(QLatin1Char(' ')),
                      windowTitle());
    return;
  }

  QString title = get_lang_text(QStringLiteral("0601"));
  while (title.endsWith(QLatin1Char('.'))) title.chop(1);
  const std::optional<QString> name =
      dialogs().save_file_name(title, output_dir, QStringLiteral("PDF (*.pdf)"));
  if (!name || name->isEmpty()) return;
  QString path = *name;
  if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");

  const PracticeSheetStyle style = PracticeSheetStyle::from_settings(
      config_rec, grid_style_value, paper_for_locale(paper_locale_name()));
  const PracticeSheetResult written = write_practice_sheet(
      path, characters, style, [this](const QString& id) { return get_lang_text(id); });
  if (!written.ok()) {
    show_error(get_lang_text(QStringLiteral("0602")) + QLatin1Char('\n') + written.error);
    return;
  }
  if (!left_out.isEmpty())
    dialogs().message(
        get_lang_text(QStringLiteral("0603")) + QLatin1Char(' ') + left_out.join(QLatin1Char(' ')),
        windowTitle());
}
