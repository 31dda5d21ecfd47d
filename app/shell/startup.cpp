// The main window's start-up: folders, the configuration records, the initial state, the
// language, encoding and stroke database chosen, and the first character. Also the window's
// placement, the saving of the records and the question on closing.

#include "chardata/entry_names.h"
#include "platform/folders.h"
#include "platform/session_platform.h"
#include "shell/mainwindow.h"
#include "shell/text_list.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMoveEvent>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QWindow>

namespace {

constexpr uint32_t kWindowColour = 0x808000;  // teal, 0x00BBGGRR

QColor windows_colour(uint32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace

void TForm1::report_at_startup(std::function<QString()> text) {
  startup_notices_.push_back(std::move(text));
}

void TForm1::show_startup_notices() {
  std::vector<std::function<QString()>> notices;
  notices.swap(startup_notices_);
  for (const auto& text : notices) dialogs().error(text());
}

QString TForm1::lang_text_or(const QString& id, const QString& english) const {
  const QString text = get_lang_text(id);
  return text.isEmpty() ? english : text;
}

QString TForm1::damaged_file_text(const QString& problem) const {
  return lang_text_or(QStringLiteral("1040"), QStringLiteral("A settings file cannot be used:")) +
         QLatin1Char('\n') + problem + QStringLiteral(".\n") +
         lang_text_or(QStringLiteral("1041"),
                      QStringLiteral("The default settings are used for this session; the "
                                     "file is left as it is."));
}

QString TForm1::cannot_write_text(const QString& error) const {
  return lang_text_or(QStringLiteral("1045"),
                      QStringLiteral("A settings file cannot be written:")) +
         QLatin1Char('\n') + error;
}

void TForm1::init_program_dir() {
  program_dir = platform::with_slash(env_.program_dir);
}

void TForm1::set_program_icon() {
  // The program's icon for every window of the program (title bars, task switchers,
  // docks): the installed theme icon, else the icon file of the program folder. The
  // notification-area icon, when the desktop has a tray and the icon file is there.
  const QString icon_file = program_dir + QStringLiteral("zi.ico");
  const QIcon program_icon =
      QIcon::fromTheme(QStringLiteral("com.morvalen.Scrivano"),
                       QFileInfo::exists(icon_file) ? QIcon(icon_file) : QIcon());
  if (!program_icon.isNull()) {
    QApplication::setWindowIcon(program_icon);
    setWindowIcon(program_icon);
  }
  if (QSystemTrayIcon::isSystemTrayAvailable() && QFileInfo::exists(icon_file)) {
    tray_icon = new QSystemTrayIcon(QIcon(icon_file), this);
    tray_icon->show();
  }
}

// The user's folders under the documents folder, made where missing; a folder that cannot
// be made is told once the language is known. False without a documents folder: nothing
// can be kept, and the program ends.
bool TForm1::make_user_folders() {
  if (env_.documents_dir.isEmpty()) {
    dialogs().error(QStringLiteral("Could not find MyDocuments folder location."));
    startup_failed = true;
    end_requested = true;
    return false;
  }
  user_data_dir = platform::with_slash(env_.documents_dir) + QStringLiteral("scv user data/");
  conf_dir = user_data_dir + QStringLiteral("conf/");
  tmp_dir = user_data_dir + QStringLiteral("tmp/");
  udefined_dir = user_data_dir + QStringLiteral("udefined/");
  QStringList not_created;
  for (const QString& folder : {conf_dir, tmp_dir, udefined_dir}) {
    if (!QDir().mkpath(folder)) not_created << platform::without_slash(folder);
  }
  if (!not_created.isEmpty())
    report_at_startup([this, not_created] {
      return lang_text_or(QStringLiteral("1042"),
                          QStringLiteral("These folders cannot be created (no write access, or "
                                         "a file of the same name is in the way):")) +
             QLatin1Char('\n') + not_created.join(QLatin1Char('\n')) + QLatin1Char('\n') +
             lang_text_or(QStringLiteral("1043"),
                          QStringLiteral("Settings and work files are not saved there this "
                                         "session."));
    });
  return true;
}

// prefer.cfg: every field checked, one that cannot be used taking its default for this
// session; the first run writes one in the user's language.
void TForm1::read_preferences(bool conf_usable) {
  prefer_rec = PreferRec::defaults();
  const QString prefer_path = conf_dir + QStringLiteral("prefer.cfg");
  if (QFileInfo::exists(prefer_path)) {
    // Every field is checked; one that cannot be used takes its default for this session.
    const RecordRead<PreferRec> read = read_prefer_file(prefer_path);
    QString problem = read.error;
    if (read.record) {
      prefer_rec = *read.record;
      const QStringList mended = repair_prefer_rec(prefer_rec, program_dir);
      if (!mended.isEmpty())
        problem = QStringLiteral("%1 is damaged: %2").arg(prefer_path, mended.join(u"; "));
    }
    if (!problem.isEmpty())
      report_at_startup([this, problem] { return damaged_file_text(problem); });
  } else {
    // The first run speaks the user's language, with the files this installation has.
    prefer_rec = PreferRec::first_run(env_.locale_name);
    if (!QFileInfo(program_dir + prefer_rec.lang_name()).isFile())
      prefer_rec.set_lang_name(PreferRec::defaults().lang_name());
    if (prefer_rec.stroke_db() == QLatin1String("tstrokes.cdf") &&
        !(QFileInfo(program_dir + QStringLiteral("tstrokes.cdf")).isFile() &&
          QFileInfo(program_dir + QStringLiteral("tstrokes-idx.dat")).isFile()))
      prefer_rec.set_stroke_db(PreferRec::defaults().stroke_db());
    if (conf_usable) {
      const QString error = write_record_file(prefer_path, prefer_rec.bytes);
      if (!error.isEmpty()) report_at_startup([this, error] { return cannot_write_text(error); });
    }
  }
}

// The stroke index must open: without it the window cannot show anything, and the program
// ends.
bool TForm1::stroke_index_opens() {
  QFile index(program_dir + stroke_idx_name);
  if (index.open(QIODevice::ReadOnly)) return true;
  show_startup_notices();  // no language is loaded: in English
  dialogs().error(QStringLiteral("form create    ") + platform::without_slash(program_dir) +
                  QStringLiteral("  indict: ") + index.errorString());
  startup_failed = true;
  end_requested = true;
  return false;
}

// config.dat, the picture output settings; written with the defaults when missing.
void TForm1::read_picture_settings(bool conf_usable) {
  config_rec = ConfigRec();
  const QString config_path = conf_dir + QStringLiteral("config.dat");
  if (QFileInfo::exists(config_path)) {
    const RecordRead<ConfigRec> read = read_config_file(config_path);
    if (read.record)
      config_rec = *read.record;
    else
      dialogs().error(damaged_file_text(read.error));
  } else if (conf_usable) {
    const QString error = write_record_file(config_path, config_rec.encode());
    if (!error.isEmpty()) dialogs().error(cannot_write_text(error));
  }
}

// The text list must be there and hold a real first line; otherwise the program ends.
void TForm1::check_text_list() {
  {
    const QString name = QStringLiteral("textlist.txt");
    QFile textlist(program_dir + name);
    if (!textlist.exists() || !textlist.open(QIODevice::ReadOnly)) {
      dialogs().error(get_lang_text(QStringLiteral("1013")) + QStringLiteral(":") + name);
      end_requested = true;
    } else {
      if (!text_list_first_line_ok(textlist)) {
        dialogs().error(get_lang_text(QStringLiteral("1033")) + QStringLiteral(":") + name +
                        QStringLiteral("  ") + get_lang_text(QStringLiteral("1034")));
        end_requested = true;
      }
    }
  }
}

// The encoding, language and database entries last chosen, as prefer.cfg keeps them.
void TForm1::restore_saved_entries() {
  // 34. The encoding entry last chosen; a value outside the menu chooses none.
  restoring_saved_entries_ = true;
  QAction* encoding_entry = nullptr;
  switch (prefer_rec.encoding_choice()) {
    case 0:
      encoding_entry = N50;
      break;
    case 1:
      encoding_entry = n35;
      break;
    case 2:
      encoding_entry = n36;
      break;
    case 4:
      encoding_entry = n37;
      break;
    case 5:
      encoding_entry = n60;
      break;
    default:
      break;
  }
  if (encoding_entry) encoding_entry->trigger();

  // 35. The built-in language's entry; the user language has none.
  if (lang_file == QLatin1String("lang.txt"))
    N31->trigger();
  else if (lang_file == QLatin1String("lang-gb.txt"))
    N32->trigger();
  else if (lang_file == QLatin1String("english.txt"))
    N33->trigger();
  restoring_saved_entries_ = false;

  // 36. The stroke database last chosen.
  const QString stroke_db = prefer_rec.stroke_db().trimmed();
  if (stroke_db == QLatin1String("tstrokes.cdf") || stroke_db == QLatin1String("strokes.cdf")) {
    stroke_db_name = stroke_db;
    stroke_idx_name = index_name_of(stroke_db);
    N41->setChecked(stroke_db == QLatin1String("tstrokes.cdf"));
    N42->setChecked(stroke_db == QLatin1String("strokes.cdf"));
  }
}

// The program's own text on the clipboard; its notice is ignored by the intake. Only where
// the next copy of any program replaces it (X11): natively on Wayland it could hide every
// later copy. (The clipboard is watched from the window's construction, mainwindow.cpp.)
void TForm1::put_own_text_on_clipboard() {
  if (env_.use_clipboard && platform::own_clipboard_text_replaceable())
    set_clipboard_text(QStringLiteral("好"));
}

// The session's starting values that no file changes; the database is prefer.cfg's choice
// once the saved entries are restored.
void TForm1::set_session_defaults() {
  grid_style_value = 1;
  stroke_db_name = QStringLiteral("strokes.cdf");
  stroke_idx_name = QStringLiteral("strokes-idx.dat");
  N41->setChecked(false);
  N42->setChecked(true);
  encoding_mode = 5;
  show_flash_bar_on = true;
  flash_times_value = 3;
  trace_new_points_on = true;
  use_custom_zi = true;
  strokes_modified = false;
  show_recent = true;
  work_dir = platform::without_slash(program_dir);
}

// The window's colour, the editing and view switches with their menu entries, and which
// menu entries this installation offers.
void TForm1::set_up_window_and_menus() {
  edit_marks_switch = true;
  edit_select_mode_on = true;
  QPalette window_palette = palette();
  window_palette.setColor(QPalette::Window, windows_colour(kWindowColour));
  setPalette(window_palette);
  setAutoFillBackground(true);
  show_nine_grid = true;
  can_magnify = true;
  keep_zoom = true;
  show_pencil = true;
  frame_capture_on = false;
  N2->setChecked(show_nine_grid);
  N13->setChecked(show_pencil);
  n18->setChecked(use_custom_zi);
  N20->setChecked(show_flash_bar_on);

  // The configuration program's entry only when the program is there.
  startup_failed = false;
  N47->setVisible(QFileInfo::exists(program_dir + QStringLiteral("config")));
  N48->setVisible(N47->isVisible());

  N14->menuAction()->setVisible(true);
  N15->setVisible(true);
  N26->setVisible(true);
  N28->setVisible(true);
  savepicture1->setVisible(true);
  saveshapes1->setVisible(false);
}

// The language file prefer.cfg names; without it the program ends. From here on the boxes
// speak the user's language, under the program's own title, and the notices gathered so
// far are shown.
void TForm1::load_language() {
  lang_file = prefer_rec.lang_name();
  if (lang_file.isEmpty() || !QFileInfo(program_dir + lang_file).isFile()) {
    dialogs().error(QStringLiteral(
        "嚴重錯誤:找不到有關語言檔案! (Fatal Error : Needed language file not found!)"));
    end_requested = true;
  }
  lang_table.clear();
  load_lang_file(lang_file);
  if (!get_lang_text(QStringLiteral("9000")).isEmpty())
    setWindowTitle(get_lang_text(QStringLiteral("9000")));
  show_startup_notices();
}

// The stroke database must be in the program folder; without it the program ends.
void TForm1::check_stroke_database() {
  stroke_db_present =
      !program_dir.isEmpty() && QFileInfo::exists(program_dir + QStringLiteral("strokes.cdf"));
  if (!stroke_db_present) {
    dialogs().message(get_lang_text(QStringLiteral("1009")), get_lang_text(QStringLiteral("1013")));
    startup_failed = true;
    end_requested = true;
  }
}

// The settings files of the configuration folder: the output folder (sys.cfg), the picture
// settings (config.dat), the practice leniency (practice.cfg) and the reading chosen in
// View (reading.cfg; the readings file itself opens later).
void TForm1::read_settings(bool conf_usable) {
  read_output_dir();
  read_picture_settings(conf_usable);
  read_practice_settings();
  read_reading_settings();
}

// The pad's size and switches, and the window on top of the others.
void TForm1::set_pad_defaults() {
  work_dir = platform::without_slash(program_dir);
  if (!QFileInfo(udefined_dir).isDir()) QDir().mkpath(udefined_dir);  // reported at start-up
  two_colour_switch = true;
  grey_base_switch = true;
  intake_enabled = true;
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  N5->setChecked(true);
  pad_width = 200;
  pad_height = 200;
}

// The pad, the caption, the first display and the language texts. The window's size waits
// for the final captions (show_first_character): measuring the menu bar is costly, and its
// height changes with the language.
void TForm1::show_first_display() {
  window_size_deferred_ = true;
  current_zi = QStringLiteral("疑");
  pad_zoom = 1.0;
  add_writing_pad(1, pad_width, pad_height);
  setWindowTitle(get_lang_text(QStringLiteral("9000")));
  if (stroke_db_present) Display_Writing_Pad();
  place_window(true);
  apply_lang_texts();
}

// 好, as if copied; then the window's size is final, and it is placed again to stand at the
// bottom right.
void TForm1::show_first_character() {
  TextCopyDetected(QStringLiteral("好"));
  window_size_deferred_ = false;
  if (pending_client_size_.isValid()) size_window_to_client(pending_client_size_);
  place_window(true);
  frame_placement_pending_ = true;
}

// The working folder stays the caller's throughout: every file is named by its full path,
// so that a relative path on the command line means the folder it was typed in.
void TForm1::FormCreate() {
  put_own_text_on_clipboard();
  init_program_dir();
  set_program_icon();
  if (!make_user_folders()) return;  // no documents folder: nothing can be kept
  const bool conf_usable = QFileInfo(conf_dir).isDir();
  set_session_defaults();
  read_preferences(conf_usable);
  if (!stroke_index_opens()) return;  // the window could show nothing
  set_up_window_and_menus();
  load_language();
  check_stroke_database();
  read_settings(conf_usable);
  set_pad_defaults();
  check_text_list();
  show_first_display();
  restore_saved_entries();  // the encoding, language and database last chosen
  show_first_character();
}

void TForm1::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  place_again_with_frame();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  place_again_with_frame();
}

void TForm1::place_again_with_frame() {
  if (!frame_placement_pending_ || !isVisible()) return;
  const QWindow* window = windowHandle();
  if (!window || window->frameMargins().isNull()) return;
  // Once: afterwards the window stays where the user puts it.
  frame_placement_pending_ = false;
  place_window(true);
}

void TForm1::place_window(bool initial) {
  const int screen_width = env_.screen_size.width();
  const int screen_height = env_.screen_size.height();
  const QSize size = frameGeometry().size();
  int left = frameGeometry().left();
  int top = frameGeometry().top();
  if (initial) {
    left = screen_width - size.width() - 3;
    top = screen_height - size.height() - 35;
  } else {
    if (left + size.width() > screen_width - 3) left = screen_width - size.width() - 3;
    if (top + size.height() > screen_height - 35) top = screen_height - size.height() - 35;
    if (top < 0) top = 5;
  }
  move(left, top);
}

void TForm1::save_prefer() {
  // Start-up's own choice of the saved entries changes nothing that needs saving, and a
  // damaged file (reported at start-up) is replaced only once the user changes a preference.
  if (restoring_saved_entries_) return;
  // Without the folder (reported at start-up) nothing is kept this session.
  if (!QFileInfo(conf_dir).isDir()) return;
  const QString path = conf_dir + QStringLiteral("prefer.cfg");
  QFile stored(path);
  if (stored.open(QIODevice::ReadOnly)) {
    const QByteArray on_disk = stored.readAll();
    stored.close();
    // Choosing the entry that is already saved writes nothing.
    if (on_disk == prefer_rec.bytes) return;
  }
  const QString error = write_record_file(path, prefer_rec.bytes);
  if (!error.isEmpty())
    dialogs().error(QStringLiteral("The preferences cannot be saved: ") + error);
}

bool TForm1::updatecfg(const QString& new_output_dir, const ConfigRec& new_config) {
  output_dir = new_output_dir;
  config_rec = new_config;
  if (pad_player) {
    pad_player->highlight_colour = config_rec.second_colour;
    pad_player->output_folder =
        output_dir.isEmpty() ? output_dir : platform::with_slash(output_dir);
  }
  const QString error =
      write_record_file(conf_dir + QStringLiteral("config.dat"), config_rec.encode());
  if (error.isEmpty()) return true;
  dialogs().error(QStringLiteral("The picture output settings cannot be saved: ") + error);
  return false;
}

void TForm1::read_output_dir() {
  const QString path = conf_dir + QStringLiteral("sys.cfg");
  if (!QFileInfo(conf_dir).isDir() && !QFileInfo::exists(path)) {
    // No folder to keep the file in (reported at start-up): the default for this session.
    output_dir = QFileInfo(env_.desktop_dir).isDir() ? env_.desktop_dir : env_.documents_dir;
    return;
  }
  QString error;
  output_dir =
      read_or_create_sys_cfg(path, env_.desktop_dir, env_.documents_dir, &error, program_dir);
  if (!error.isEmpty())
    dialogs().error(lang_text_or(QStringLiteral("1044"),
                                 QStringLiteral("The output folder file cannot be used:")) +
                    QLatin1Char('\n') + error);
}

bool TForm1::close_requested() {
  if (!strokes_modified || !pad_player) return true;
  // A play under way stops first: it would end under the question, and a recording's Save
  // As would open over it and take the answer meant for the question.
  pad_player->stop_playback();
  // The same question and save as before a new character: a failed save keeps the window.
  return ask_to_save_strokes();
}
