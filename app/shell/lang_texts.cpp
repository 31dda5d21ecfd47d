// The language table in use: loading a language file, putting its texts on the window's
// controls, and switching languages from the menu.

#include "shell/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

namespace {

const QString kTraditionalFile = QStringLiteral("lang.txt");
const QString kSimplifiedFile = QStringLiteral("lang-gb.txt");
const QString kEnglishFile = QStringLiteral("english.txt");
const QString kUserFile = QStringLiteral("mylang.txt");

// The language submenu remembers which built-in entry carries the check mark, so that a
// failed switch can put the marks back after Qt has already toggled the clicked entry.
const char kCheckedEntryProperty[] = "checked_language_entry";

// Null is accepted by all three setters here, so apply_lang_texts can run while some menus or pad
// controls do not exist yet.
void set_title(QMenu* menu, const QString& text) {
  if (menu) menu->setTitle(text);
}

// A caption of "-" makes the entry a separator, any other caption a normal entry.
void set_caption(QAction* action, const QString& text) {
  if (!action) return;
  // Set both ways: an entry that began as a separator becomes clickable once a language names it,
  // and turns back when another language gives "-".
  action->setSeparator(text == u"-");
  action->setText(text);
}

void set_hint(QWidget* control, const QString& text) {
  if (control) control->setToolTip(text);
}

// Leaves at most one mark in the submenu and records its entry for restore_language_marks. A null
// entry is recorded too: the property is then valid but holds a null pointer, which means "nothing
// marked" and differs from never having been set. setChecked does not emit triggered, so marking
// starts no language switch.
void mark_language_entry(QMenu* menu, QAction* checked) {
  if (!menu) return;
  for (QAction* entry : menu->actions()) entry->setChecked(false);
  if (checked) {
    checked->setCheckable(true);
    checked->setChecked(true);
  }
  menu->setProperty(kCheckedEntryProperty, QVariant::fromValue<QObject*>(checked));
}

// The built-in language entry that should carry the check mark when nothing was switched
// yet: the one of the file in use.
QAction* entry_of_file(const QString& file, QAction* traditional, QAction* simplified,
                       QAction* english) {
  // "lang-gb.txt" gives the simplified entry; the user's "mylang.txt" or an unknown name gives
  // null, so no built-in entry is marked.
  if (file == kTraditionalFile) return traditional;
  if (file == kSimplifiedFile) return simplified;
  if (file == kEnglishFile) return english;
  return nullptr;
}

// A triggered checkable entry has toggled itself already; this puts the marks back as they
// were before the click.
void restore_language_marks(QMenu* menu, QAction* fallback) {
  if (!menu) return;
  const QVariant remembered = menu->property(kCheckedEntryProperty);
  // The fallback counts only while no mark has been recorded. Say Traditional is marked and a
  // click on Simplified finds no file: Qt has ticked Simplified already, and marking the
  // remembered entry again clears that tick.
  QAction* checked =
      remembered.isValid() ? qobject_cast<QAction*>(remembered.value<QObject*>()) : fallback;
  mark_language_entry(menu, checked);
}

void switch_to_built_in_language(TForm1& form, const QString& file, QAction* entry) {
  // Tested before anything changes, so a missing file leaves the table, the captions and the saved
  // preference as they were.
  if (!QFileInfo::exists(form.program_dir + file)) {
    form.dialogs().error(
        QStringLiteral("錯誤:找不到有關語言檔案! (Error:Needed language file not found!)"));
    restore_language_marks(form.N30, entry_of_file(form.lang_file, form.N31, form.N32, form.N33));
    return;
  }
  form.lang_file = file;
  // Emptied first so that no text of the previous language can remain, and filled before
  // apply_lang_texts, which reads the captions from it.
  form.lang_table.clear();
  form.load_lang_file(file);
  form.apply_lang_texts();
  form.prefer_rec.set_lang_name(file);
  form.save_prefer();
  if (form.N30) {
    mark_language_entry(form.N30, entry);
  } else if (entry) {
    entry->setCheckable(true);
    entry->setChecked(true);
  }
}

}  // namespace

// Hands the text to lang_table only after the whole file was read. On a missing or unreadable file
// it shows an error and leaves the table as the caller left it.
void TForm1::load_lang_file(const QString& name) {
  const QString path = program_dir + name;
  const QFileInfo info(path);
  if (!info.exists()) {
    dialogs().error(QStringLiteral("找不到語言檔案! (Language File not found!)"));
    return;
  }
  QFile file(path);
  QByteArray text;
  // A folder of this name passes the exists() test, so isFile() is asked as well. open() is then
  // not tried, which is why the message below supplies its own reason.
  bool read = info.isFile() && file.open(QIODevice::ReadOnly);
  if (read) {
    text = file.readAll();
    // readAll() returns what it got even when reading broke off; only error() tells a complete
    // text from a partial one.
    read = file.error() == QFileDevice::NoError;
  }
  if (!read) {
    const QString reason = info.isFile() ? file.errorString() : QStringLiteral("not a file");
    dialogs().error(QStringLiteral("無法讀取語言檔案! (Cannot read the language file!)\n") +
                    QDir::toNativeSeparators(path) + u'\n' + reason);
    return;
  }
  lang_table.load_text(text);
}

// Can run again after each switch, since it only overwrites captions and hints. The title set here
// also becomes the caption of the program's message boxes, which ask for windowTitle().
void TForm1::apply_lang_texts() {
  setWindowTitle(get_lang_text("9000"));
  set_title(N11, get_lang_text("0101"));
  set_title(N1, get_lang_text("0102"));
  set_title(N6, get_lang_text("0103"));
  set_title(N16, get_lang_text("0104"));
  set_caption(N17, get_lang_text("0105"));
  set_caption(N19, get_lang_text("0106"));
  set_title(N14, get_lang_text("0107"));
  set_caption(Gif1, get_lang_text("0108"));
  set_caption(N28, get_lang_text("0109"));
  set_caption(practicesheet1, get_lang_text("0601"));
  set_caption(saveshapes1, get_lang_text("0125"));
  set_caption(N26, get_lang_text("0110"));
  set_caption(N27, get_lang_text("0111"));
  set_caption(N2, get_lang_text("0112"));
  set_caption(N13, get_lang_text("0113"));
  set_caption(N20, get_lang_text("0114"));
  set_caption(n18, get_lang_text("0115"));
  set_caption(N7, get_lang_text("0116"));
  set_caption(N8, get_lang_text("0117"));
  set_title(N30, get_lang_text("0119"));
  set_caption(N31, get_lang_text("0120"));
  set_caption(N32, get_lang_text("0121"));
  set_caption(N33, get_lang_text("0122"));
  set_title(N34, get_lang_text("0183"));
  set_caption(n35, get_lang_text("0192"));
  set_caption(n36, get_lang_text("0193"));
  set_caption(n37, get_lang_text("0184"));
  set_caption(N38, get_lang_text("0187"));
  set_caption(N39, get_lang_text("0188"));
  set_caption(N111, get_lang_text("0130"));
  set_title(N43, get_lang_text("0189"));
  set_caption(N41, get_lang_text("0190"));
  set_caption(N42, get_lang_text("0191"));
  set_caption(n60, get_lang_text("0185"));
  set_caption(n61, get_lang_text("0186"));
  set_caption(N47, get_lang_text("0194"));
  set_caption(N50, get_lang_text("0195"));

  // The user's own language entry stays a hidden separator until it has a caption.
  const QString user_caption = prefer_rec.user_lang_caption().trimmed();
  // This caption comes from prefer_rec, not from the table, so the user's language keeps its own
  // name while another one is in use.
  if (N45 && !user_caption.isEmpty()) {
    set_caption(N45, user_caption);
    N45->setVisible(true);
  }

  set_hint(hand_button, get_lang_text("8000"));
  set_hint(alt_colour_button, get_lang_text("8001"));
  set_hint(replay_button, get_lang_text("8002"));
  set_hint(pause_button, get_lang_text("8003"));
  set_hint(stop_button, get_lang_text("8004"));
  set_hint(magnify_button, get_lang_text("8005"));
  set_hint(zi_inputfield1, get_lang_text("8006"));
  set_hint(TrackBar1, get_lang_text("8007"));
  set_hint(TrackBar2, get_lang_text("8008"));

  set_caption(savepicture1, get_lang_text("0210"));
  set_caption(N22, get_lang_text("0200"));
  set_caption(N21, get_lang_text("0201"));
  set_caption(N25, get_lang_text("0202"));
  set_caption(N5, get_lang_text("0203"));
  set_caption(N4, get_lang_text("1020"));
  apply_practice_texts();
  apply_study_texts();
  apply_find_texts();
  apply_kai_texts();
  apply_reading_texts();
}

void TForm1::N31Click() {
  switch_to_built_in_language(*this, kTraditionalFile, N31);
}

void TForm1::N32Click() {
  switch_to_built_in_language(*this, kSimplifiedFile, N32);
}

// Also reached with F12, the shortcut build_menus gives N33.
void TForm1::N33Click() {
  switch_to_built_in_language(*this, kEnglishFile, N33);
}

void TForm1::N45Click() {
  const QString previous_file = lang_file;
  // Worked out before lang_file is overwritten; null when the user's file was already in use.
  QAction* const previous_entry = entry_of_file(previous_file, N31, N32, N33);
  if (!QFileInfo::exists(program_dir + kUserFile)) {
    dialogs().error(
        QStringLiteral("錯誤:找不到有關語言檔案! (Error:Needed language file not found!)"));
    restore_language_marks(N30, previous_entry);
    return;
  }
  lang_file = kUserFile;
  lang_table.clear();
  load_lang_file(kUserFile);
  apply_lang_texts();

  // The file names itself under this id, so it must be loaded first. apply_lang_texts has just
  // shown the caption saved earlier, if there was one; the new one replaces it and is stored for
  // later calls.
  const QString caption = get_lang_text("LANGUAGE");
  if (N45) {
    set_caption(N45, caption);
    N45->setVisible(true);
  }
  prefer_rec.set_lang_name(kUserFile);
  prefer_rec.set_user_lang_caption(caption);
  save_prefer();
  // The built-in entries keep their marks; only a self-toggled N45 is put back.
  restore_language_marks(N30, previous_entry);
}
