// The window's commands: display switches, the stroke database choice, user-defined
// characters, flash markers, stay-on-top, the about box, web pages, the configuration
// program and exit.

#include "chardata/entry_names.h"
#include "shell/mainwindow.h"
#include "shell/pad_background.h"

#include "export/outputsettings.h"

#include "chardata/wrtfile.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The manuals in the program folder, one per built-in language; a language file of the
// user's own gets the English one.
const char kManualTraditional[] = "manual-zh-Hant.html";
const char kManualSimplified[] = "manual-zh-Hans.html";
const char kManualEnglish[] = "manual-en.html";
const char kConfigProgram[] = "config";

const char kTraditionalDatabase[] = "tstrokes.cdf";
const char kSimplifiedDatabase[] = "strokes.cdf";

const char kAboutNotice[] =
    "vemo_proj — 漢字筆順教學 / Chinese character writing tutor.\n"
    "Stroke data: hanzi-writer-data (Make Me a Hanzi); Kai glyphs: AR PL UKai. "
    "Both under the Arphic Public License (ARPHICPL.TXT).";

}  // namespace

QString TForm1::custom_name() const {
  return custom_character_name(current_zi_unicode);
}

// --- Display switches ---

void TForm1::N2Click() {
  if (!pad_player) return;
  show_nine_grid = !pad_player->show_grid;
  pad_player->show_grid = show_nine_grid;
  redraw_pad_background(*pad_player);
  N2->setChecked(show_nine_grid);
  practice_redraw();
}

void TForm1::N13Click() {
  if (!pad_player) return;
  show_pencil = !pad_player->show_pen;
  pad_player->show_pen = show_pencil;
  N13->setChecked(show_pencil);
}

void TForm1::N20Click() {
  if (!pad_player) return;
  show_flash_bar_on = !pad_player->show_flash_markers;
  pad_player->show_flash_markers = show_flash_bar_on;
  N20->setChecked(show_flash_bar_on);
  pad_player->refresh_view();
  practice_redraw();
}

void TForm1::N18Click() {
  use_custom_zi = !use_custom_zi;
  n18->setChecked(use_custom_zi);
  // The character itself, so that it is found again whatever its database form is.
  show_text(current_zi_unicode);
}

// --- Flash markers (pop-up menu) ---

void TForm1::N22Click() {
  if (!pad_player) return;
  adding_flash_on = true;
  edit_select_mode_on = false;
  pad_player->player_mouse_down(Qt::LeftButton, Qt::LeftButton, 0, 0);
  pad_player->rebuild_strokes();
  pad_player->clear_selection();
  adding_flash_on = false;
  edit_select_mode_on = true;
}

void TForm1::N21Click() {
  if (!pad_player) return;
  pad_player->move_mode = false;
  pad_player->delete_selected_flash();
  pad_player->clear_selection();
  pad_player->refresh_view();
}

// --- Stroke databases ---

void TForm1::N41Click() {
  switch_stroke_database(QString::fromLatin1(kTraditionalDatabase));
}

void TForm1::N42Click() {
  switch_stroke_database(QString::fromLatin1(kSimplifiedDatabase));
}

void TForm1::switch_stroke_database(const QString& database) {
  const QString index = index_name_of(database);
  const QDir folder(program_dir);
  const bool traditional = database == QLatin1String(kTraditionalDatabase);
  if (traditional && (!QFileInfo::exists(folder.filePath(database)) ||
                      !QFileInfo::exists(folder.filePath(index)))) {
    // Nothing changes; the tick mark the click moved goes back to the database in use.
    N41->setChecked(stroke_db_name == QLatin1String(kTraditionalDatabase));
    N42->setChecked(stroke_db_name == QLatin1String(kSimplifiedDatabase));
    return;
  }
  stroke_db_name = database;
  stroke_idx_name = index;
  if (zi_inputfield1) show_text(zi_inputfield1->text());
  for (QAction* entry : N43->actions()) entry->setChecked(false);
  (traditional ? N41 : N42)->setChecked(true);
  prefer_rec.set_stroke_db(stroke_db_name);
  save_prefer();
}

// --- Window ---

void TForm1::N5Click() {
  // The window's own state decides, not the entry's tick mark, which the click has
  // already moved.
  const bool stay_on_top = !windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  const bool was_visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, stay_on_top);
  N5->setChecked(stay_on_top);
  if (was_visible) show();  // changing the flags hides a window
}

void TForm1::N4Click() {
  // The entry's text names the box; the dots that say "a box opens" belong to the entry.
  QString caption = get_lang_text(QStringLiteral("1020")).trimmed();
  while (!caption.isEmpty() && (caption.back() == u'.' || caption.back() == u'…' ||
                                caption.back() == u'。' || caption.back().isSpace()))
    caption.chop(1);
  dialogs().message(QString::fromUtf8(kAboutNotice), caption);
}

QString TForm1::version_and_folders_text() const {
  const auto line = [this](const char* id, const QString& value) {
    return get_lang_text(QString::fromLatin1(id)) + u'\n' + QDir::toNativeSeparators(value);
  };
  QStringList lines;
  lines << get_lang_text(QStringLiteral("9000")) + u' ' + get_lang_text(QStringLiteral("0605")) +
               u' ' + QStringLiteral(VEMO_VERSION);
  lines << QString() << line("0606", program_dir) << QString() << line("0607", user_data_dir);
  lines << QString() << line("0608", output_dir) << QString()
        << get_lang_text(QStringLiteral("0609"));
  return lines.join(u'\n');
}

void TForm1::N7Click() {
  // There is no update page to open: the box says which version this is and where its
  // files are.
  dialogs().message(version_and_folders_text(), get_lang_text(QStringLiteral("0604")));
}

QString TForm1::manual_file() const {
  const char* name = kManualEnglish;
  if (lang_file == QLatin1String("lang.txt")) name = kManualTraditional;
  if (lang_file == QLatin1String("lang-gb.txt")) name = kManualSimplified;
  return QDir(program_dir).filePath(QString::fromLatin1(name));
}

void TForm1::N8Click() {
  const QString manual = manual_file();
  if (!QFileInfo::exists(manual)) {
    show_error(get_lang_text(QStringLiteral("0614")) + u'\n' + QDir::toNativeSeparators(manual));
    return;
  }
  IE_connect_site(QUrl::fromLocalFile(manual).toString());
}

void TForm1::IE_connect_site(const QString& url) {
  const QUrl address(url);
  const auto not_opened = [this, address, url] {
    show_error(get_lang_text(QStringLiteral("0615")) + u'\n' +
               (address.isLocalFile() ? QDir::toNativeSeparators(address.toLocalFile()) : url));
  };
  if (env_.open_url) {
    if (!env_.open_url(address)) not_opened();
    return;
  }
  // xdg-open is run here and watched: Qt reports success as soon as it starts, also when it
  // then finds no program for the page. It may run as long as the browser it starts, so the
  // window does not wait for it; a process still running when the program ends stays.
  const QString xdg_open = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (xdg_open.isEmpty()) {
    if (!QDesktopServices::openUrl(address)) not_opened();
    return;
  }
  auto* opener = new QProcess;
  opener->setProgram(xdg_open);
  opener->setArguments({address.toString(QUrl::FullyEncoded)});
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  connect(opener, &QProcess::finished, this,
          [not_opened](int exit_code, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || exit_code != 0) not_opened();
          });
  connect(opener, &QProcess::errorOccurred, this, [not_opened](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) not_opened();
  });
  connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
  connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) opener->deleteLater();
  });
  opener->start();
}

void TForm1::N26Click() {
  QString folder = output_dir;
  ConfigRec config = config_rec;
  output_settings_dialog()->edit(
      conf_dir, config, folder,
      [this](const QString& confirmed_folder, const ConfigRec& confirmed) {
        return updatecfg(confirmed_folder, confirmed);
      });
}

void TForm1::N47Click() {
  const QString program = QDir(program_dir).filePath(QString::fromLatin1(kConfigProgram));
  const QFileInfo info(program);
  if (!info.exists() || !info.isFile() || !info.isExecutable()) return;
  if (!QProcess::startDetached(program, {}, program_dir))
    show_error(QStringLiteral("%1 could not be started.").arg(program));
}

void TForm1::N38Click() {
  close();
}

// --- User-defined characters ---

void TForm1::N17Click() {
  store_custom_character();
}

bool TForm1::store_custom_character() {
  if (!pad_player) return false;
  QString outlines_kept;
  const QString error =
      pad_player->save_custom_character(custom_name(), udefined_dir, &outlines_kept);
  if (!error.isEmpty()) {
    show_error(error);
    return false;
  }
  strokes_modified = false;
  if (!outlines_kept.isEmpty()) show_error(outlines_not_saved_text(outlines_kept));
  return true;
}

QString TForm1::outlines_not_saved_text(const QString& reason) const {
  return lang_text_or(QStringLiteral("1046"),
                      QStringLiteral("The strokes of your character have been saved, but not "
                                     "their outlines: the outline file is left as it is, and "
                                     "the strokes are drawn with the pen.")) +
         QLatin1Char('\n') + reason;
}

void TForm1::N19Click() {
  const QString file = QDir(udefined_dir).filePath(custom_name() + QStringLiteral(".wrt"));
  if (!QFileInfo::exists(file)) {
    dialogs().message(get_lang_text(QStringLiteral("1005")), windowTitle());
    return;
  }
  if (!dialogs().question(get_lang_text(QStringLiteral("1003")), windowTitle())) return;
  if (!delete_from_custom_db(custom_name(), udefined_dir)) {
    show_error(get_lang_text(QStringLiteral("1008")) + QStringLiteral("\n") + file);
    return;
  }
  dialogs().message(get_lang_text(QStringLiteral("1004")), windowTitle());
  show_text(current_zi_unicode);
}

void TForm1::N25Click() {
  if (!dialogs().question(get_lang_text(QStringLiteral("1003")), windowTitle())) return;
  if (delete_from_custom_db(custom_name(), udefined_dir)) {
    dialogs().message(get_lang_text(QStringLiteral("1004")), windowTitle());
    TextCopyDetected(current_zi_unicode);
  } else {
    dialogs().message(get_lang_text(QStringLiteral("1008")), windowTitle());
  }
}
