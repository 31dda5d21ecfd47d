// The practice sheet command: the current character, or every distinct Chinese character
// of the input field, written as a printable PDF after the worksheet settings dialog; and
// the same sheet written straight to a file from the command line.

#include "chardata/readings.h"
#include "export/practice_pdf.h"
#include "export/stroke_sheet.h"
#include "export/worksheet_dialog.h"
#include "platform/codepage.h"
#include "settings/worksheet_settings.h"
#include "shell/intake.h"
#include "shell/mainwindow.h"
#include "shell/sheet_characters.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

// Every reading of the kind the settings ask for, the most common first, as the pad's line
// and tooltip give them: the meaning printed beside them is the character's one meaning,
// which belongs to no single reading.
QString reading_of(const CharacterReadings& readings, WorksheetReading kind) {
  switch (kind) {
    case WorksheetReading::kPinyin:
      return readings_of_kind(readings, ReadingKind::kPinyin);
    case WorksheetReading::kZhuyin:
      return readings_of_kind(readings, ReadingKind::kZhuyin);
    case WorksheetReading::kJyutping:
      return readings_of_kind(readings, ReadingKind::kJyutping);
    case WorksheetReading::kNone:
      break;
  }
  return {};
}

}  // namespace

std::vector<PracticeCharacter> TForm1::load_sheet_characters(const QStringList& several,
                                                             QStringList& left_out,
                                                             QStringList& errors) {
  std::vector<PracticeCharacter> characters;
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

std::vector<PracticeCharacter> TForm1::practice_sheet_characters(QStringList& left_out,
                                                                 QStringList& errors) {
  const QStringList several =
      distinct_chinese_characters(zi_inputfield1 ? zi_inputfield1->text() : QString());
  if (several.size() >= 2) return load_sheet_characters(several, left_out, errors);
  std::vector<PracticeCharacter> characters;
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

void TForm1::add_readings(std::vector<PracticeCharacter>& characters, WorksheetReading kind,
                          std::size_t count) {
  // The window opens the table at start-up; a window made without it opens it now.
  if (!readings) readings = ReadingsTable::open(program_dir, &readings_error);
  const std::shared_ptr<const ReadingsTable> table = readings;
  for (std::size_t i = 0; i < characters.size() && i < count; ++i) {
    PracticeCharacter& c = characters[i];
    const CharacterReadings found = table ? table->lookup(c.character) : CharacterReadings{};
    c.reading = reading_of(found, kind);
    c.meaning = found.definition;
  }
}

WorksheetSettings TForm1::read_worksheet_settings_file(bool report) {
  WorksheetSettingsRead read = read_worksheet_settings(worksheet_settings_path());
  if (report && !read.error.isEmpty()) dialogs().error(damaged_file_text(read.error));
  // Until the worksheet has settings of its own, its reading is the one the window shows.
  if (!QFileInfo::exists(worksheet_settings_path())) {
    switch (reading_kind()) {
      case ReadingKind::kPinyin:
        read.settings.reading = WorksheetReading::kPinyin;
        break;
      case ReadingKind::kZhuyin:
        read.settings.reading = WorksheetReading::kZhuyin;
        break;
      case ReadingKind::kJyutping:
        read.settings.reading = WorksheetReading::kJyutping;
        break;
      case ReadingKind::kNone:
        read.settings.reading = WorksheetReading::kNone;
        break;
    }
  }
  return read.settings;
}

WorksheetDialog* TForm1::worksheet_settings_dialog() {
  if (!worksheet_dialog)
    worksheet_dialog = new WorksheetDialog(
        dialogs(), [this](const QString& id) { return get_lang_text(id); }, this);
  return worksheet_dialog;
}

PracticeSheetStyle TForm1::worksheet_style(const WorksheetSettings& settings) const {
  return PracticeSheetStyle::from_settings(
      config_rec, settings, settings.paper.value_or(paper_for_locale(paper_locale_name())),
      [this](const QString& id) { return get_lang_text(id); });
}

void TForm1::practicesheet1Click() {
  // Edited strokes are kept first and the play stops, as for the other sheets.
  if (!prepare_pad_for_sheet()) return;

  QStringList left_out, errors;
  std::vector<PracticeCharacter> characters = practice_sheet_characters(left_out, errors);
  if (!errors.isEmpty()) show_error(errors.join(QLatin1Char('\n')));
  if (characters.empty()) {
    dialogs().message(left_out.isEmpty() ? no_strokes_message()
                                         : get_lang_text(QStringLiteral("0603")) +
                                               QLatin1Char(' ') + left_out.join(QLatin1Char(' ')),
                      windowTitle());
    return;
  }

  // The settings, as last confirmed, with the first page previewed as they change.
  WorksheetSettings settings = read_worksheet_settings_file(true);
  const auto preview = [this, &characters](const WorksheetSettings& shown, int width) {
    // A page holds fewer than 30 blocks: only those need the reading chosen now.
    add_readings(characters, shown.reading, 30);
    return render_practice_page(characters, worksheet_style(shown), 0, width);
  };
  if (!worksheet_settings_dialog()->edit(settings, paper_for_locale(paper_locale_name()), preview))
    return;
  if (const QString error = write_worksheet_settings(worksheet_settings_path(), settings);
      !error.isEmpty())
    dialogs().error(cannot_write_text(error));

  QString title = get_lang_text(QStringLiteral("0601"));
  while (title.endsWith(QLatin1Char('.'))) title.chop(1);
  QStringList shown_characters;
  for (const PracticeCharacter& c : characters) shown_characters << c.character;
  const std::optional<QString> name = dialogs().save_file_name(
      title, output_dir + worksheet_file_name(shown_characters), QStringLiteral("PDF (*.pdf)"));
  if (!name || name->isEmpty()) return;
  QString path = *name;
  if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");

  const QString error = write_worksheet(path, characters, settings);
  if (!error.isEmpty()) {
    show_error(get_lang_text(QStringLiteral("0602")) + QLatin1Char('\n') + error);
    return;
  }
  if (!left_out.isEmpty())
    dialogs().message(
        get_lang_text(QStringLiteral("0603")) + QLatin1Char(' ') + left_out.join(QLatin1Char(' ')),
        windowTitle());
}

QString TForm1::write_worksheet(const QString& path, std::vector<PracticeCharacter> characters,
                                const WorksheetSettings& settings) {
  add_readings(characters, settings.reading);
  return write_practice_sheet(path, characters, worksheet_style(settings),
                              [this](const QString& id) { return get_lang_text(id); })
      .error;
}

bool TForm1::worksheet_to_file(const QString& path, const QString& text, QString* said) {
  QStringList left_out, errors;
  const std::vector<PracticeCharacter> characters =
      load_sheet_characters(distinct_chinese_characters(text), left_out, errors);
  QStringList told = errors;
  if (!left_out.isEmpty())
    told << get_lang_text(QStringLiteral("0603")) + QLatin1Char(' ') +
                left_out.join(QLatin1Char(' '));
  const QString error = write_worksheet(path, characters, read_worksheet_settings_file(true));
  if (!error.isEmpty()) told << get_lang_text(QStringLiteral("0602")) + QLatin1Char('\n') + error;
  if (said) *said = told.join(QLatin1Char('\n'));
  return error.isEmpty();
}
