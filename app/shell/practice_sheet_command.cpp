// The practice sheet command: the current character, or every distinct Chinese character
// of the input field, written as a printable PDF after the worksheet settings dialog; and
// the same sheet written straight to a file from the command line.

#include "chardata/readings.h"
#include "export/practice_pdf.h"
#include "export/stroke_sheet.h"
#include "export/worksheet_dialog.h"
#include "platform/codepage.h"
#include "platform/modal.h"
#include "settings/worksheet_settings.h"
#include "shell/intake.h"
#include "shell/mainwindow.h"
#include "shell/sheet_characters.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressDialog>
#include <QTimer>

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

// A close request made while a sheet was written, honoured once the command has ended
// (after its messages).
class CloseWhenDone {
 public:
  explicit CloseWhenDone(TForm1& window) : window_(window) {}
  ~CloseWhenDone() {
    if (!window_.close_after_long_work_) return;
    window_.close_after_long_work_ = false;
    QTimer::singleShot(0, &window_, &QWidget::close);
  }
  CloseWhenDone(const CloseWhenDone&) = delete;
  CloseWhenDone& operator=(const CloseWhenDone&) = delete;

 private:
  TForm1& window_;
};

// A sheet being written from the window: after half a second a progress box with Cancel.
// The window takes no input meanwhile (copies wait as under a dialog); a close request is
// kept (closeEvent) for CloseWhenDone.
class SheetWork {
 public:
  SheetWork(TForm1& window, const QString& title) : window_(window) {
    window_.long_work_running_ = true;
    if (QWidget* client = window_.centralWidget()) client->setEnabled(false);
    if (QMenuBar* menus = window_.menuBar()) menus->setEnabled(false);
    progress_.setWindowTitle(title);
    progress_.setLabelText(title);
    progress_.setCancelButtonText(window_.get_lang_text(QStringLiteral("0853")).isEmpty()
                                      ? QStringLiteral("Cancel")
                                      : window_.get_lang_text(QStringLiteral("0853")));
    progress_.setWindowModality(Qt::NonModal);
    progress_.setMinimumDuration(500);
    progress_.setAutoClose(false);
    progress_.setAutoReset(false);
    progress_.setValue(0);
  }
  ~SheetWork() {
    progress_.close();
    if (QWidget* client = window_.centralWidget()) client->setEnabled(true);
    if (QMenuBar* menus = window_.menuBar()) menus->setEnabled(true);
    window_.long_work_running_ = false;
  }
  SheetWork(const SheetWork&) = delete;
  SheetWork& operator=(const SheetWork&) = delete;

  // Before each page: false once the user has cancelled.
  bool step(int done, int pages) {
    progress_.setMaximum(pages);
    progress_.setValue(done);
    QCoreApplication::processEvents();
    return !progress_.wasCanceled();
  }

 private:
  TForm1& window_;
  const platform::ModalScope busy_;
  QProgressDialog progress_{&window_};
};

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
  source.store = &character_store();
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
  current.strokes = pad_player->playback_strokes();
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
  // The table opens at its first use.
  readings_table();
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
  if (report && !read.error.isEmpty())
    dialogs().error(
        read.lines_taken
            ? lang_text_or(QStringLiteral("1040"),
                           QStringLiteral("A settings file cannot be used:")) +
                  QLatin1Char('\n') + read.error + QStringLiteral(".\n") +
                  lang_text_or(QStringLiteral("1047"),
                               QStringLiteral("Its other lines are used; the settings of these "
                                              "lines are the default ones. The file is left as "
                                              "it is until you save the settings again."))
            : damaged_file_text(read.error));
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
    dialogs().message(left_out.isEmpty() ? no_strokes_message() : left_out_text(left_out, false),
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

  QString title = get_lang_text(QStringLiteral("0601"));
  while (title.endsWith(QLatin1Char('.'))) title.chop(1);
  QStringList shown_characters;
  for (const PracticeCharacter& c : characters) shown_characters << c.character;
  const std::optional<QString> name = dialogs().save_file_name(
      title, output_dir + worksheet_file_name(shown_characters), QStringLiteral("PDF (*.pdf)"));
  if (!name || name->isEmpty()) return;
  QString path = *name;
  if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");

  const CloseWhenDone close_when_done(*this);
  bool cancelled = false;
  QString error;
  {
    SheetWork work(*this, title);
    error = write_worksheet(
        path, characters, settings, [&work](int done, int pages) { return work.step(done, pages); },
        &cancelled);
  }
  if (cancelled) return;
  if (!error.isEmpty()) {
    show_error(get_lang_text(QStringLiteral("0602")) + QLatin1Char('\n') + error);
    return;
  }
  // The settings are kept with the sheet they made: a cancelled Save As keeps none.
  if (const QString settings_error = write_worksheet_settings(worksheet_settings_path(), settings);
      !settings_error.isEmpty())
    dialogs().error(cannot_write_text(settings_error));
  if (!left_out.isEmpty()) dialogs().message(left_out_text(left_out, true), windowTitle());
}

QString TForm1::left_out_text(const QStringList& left_out, bool sheet_made) const {
  // A box that lists hundreds of characters grows past the screen: the first ones, and
  // how many more.
  constexpr int kMostListed = 60;
  QString list = left_out.mid(0, kMostListed).join(QLatin1Char(' '));
  if (left_out.size() > kMostListed)
    list += QLatin1Char(' ') + lang_text_or(QStringLiteral("0632"), QStringLiteral("… and %1 more"))
                                   .arg(left_out.size() - kMostListed);
  const QString head =
      sheet_made ? get_lang_text(QStringLiteral("0603"))
                 : lang_text_or(QStringLiteral("0630"),
                                QStringLiteral("No practice sheet was made: these characters "
                                               "are not in the stroke database:"));
  return head + QLatin1Char(' ') + list;
}

QString TForm1::write_worksheet(const QString& path, std::vector<PracticeCharacter> characters,
                                const WorksheetSettings& settings, const SheetProgress& progress,
                                bool* cancelled) {
  add_readings(characters, settings.reading);
  const PracticeSheetResult result = write_practice_sheet(
      path, characters, worksheet_style(settings),
      [this](const QString& id) { return get_lang_text(id); }, progress);
  if (cancelled) *cancelled = result.cancelled;
  return result.error;
}

bool TForm1::worksheet_to_file(const QString& path, const QString& text, QString* said,
                               qsizetype* left_out_count) {
  QStringList left_out, errors;
  const QStringList wanted = distinct_chinese_characters(text);
  const std::vector<PracticeCharacter> characters = load_sheet_characters(wanted, left_out, errors);
  if (left_out_count) *left_out_count = left_out.size();
  QStringList told = errors;
  bool written = false;
  if (wanted.isEmpty()) {
    told << lang_text_or(QStringLiteral("0631"),
                         QStringLiteral("No practice sheet was made: the text holds no Chinese "
                                        "character."));
  } else if (characters.empty()) {
    told << left_out_text(left_out, false);
  } else {
    const WorksheetSettings settings = read_worksheet_settings_file(true);
    const QString error = write_worksheet(path, characters, settings);
    written = error.isEmpty();
    // Once, not once for every character: the sheet has no readings or meanings.
    if (written && !readings_error.isEmpty() &&
        (settings.reading != WorksheetReading::kNone || settings.meaning))
      told << get_lang_text(QStringLiteral("0808")).arg(readings_error);
    if (!written) told << get_lang_text(QStringLiteral("0602")) + QLatin1Char('\n') + error;
    if (!left_out.isEmpty()) told << left_out_text(left_out, written);
  }
  if (said) *said = told.join(QLatin1Char('\n'));
  return written;
}
