// The text intake of the main window: the clipboard, the input field, the character's
// database form and the encoding menu.

#include "chardata/strokedb.h"
#include "platform/clipboard_reader.h"
#include "platform/codepage.h"
#include "platform/modal.h"
#include "shell/intake.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <exception>

void TForm1::TextCopyDetected(const QString& text) {
  const QString c = first_character(text);
  const int code_page = platform::system_code_page();

  strokes_modified = false;
  show_recent = false;
  if (!intake_enabled) return;

  if (pad_player) pad_player->show();

  // An unreadable index is reported once, not once for every encoding tried.
  QString index_error;
  const IntakeChoice choice = choose_database_form(
      c, encoding_mode, autodetect_encoding, code_page, [&](const QByteArray& key, int mode) {
        QString error;
        const bool found = character_store().knows(key, mode, &error);
        if (index_error.isEmpty()) index_error = error;
        return found;
      });
  encoding_mode = choice.encoding_mode;
  if (!index_error.isEmpty()) dialogs().error(index_error);
  if (!choice.found) return;

  try {
    current_zi_bytes = choice.key_bytes;
    // Mode 3 keeps the character itself; the others read the stored bytes back as text
    // (Big5 or GBK bytes on a system of another code page give what the system makes of
    // them, which is why the bytes themselves are kept too).
    current_zi = encoding_mode == 3 ? c : platform::from_code_page(code_page, current_zi_bytes);
    current_zi_unicode = c;
    show_ani_writing();
    if (pad_player) pad_player->rebuild_strokes();
    // The rebuild drew the character in full: while practising, the blank practice view of
    // the new character shows instead.
    practice_redraw();
    if (zi_inputfield1) zi_inputfield1->setText(c);
  } catch (const std::exception& e) {
    dialogs().error(QStringLiteral("錯誤 ") + QString::fromLocal8Bit(e.what()));
  }
}

void TForm1::show_text(const QString& text) {
  if (!ask_to_save_strokes()) return;
  TextCopyDetected(text);
}

void TForm1::receive_text(const QString& text, TextSource source) {
  // A dialog of ours is open: the code under it still works on the current player, so the
  // text waits, and only the latest one is shown once every dialog is closed.
  // While studying, it would show the answer: it waits until the study window closes.
  if (platform::modal_open() || studying) {
    pending_text_ = text;
    pending_source_ = source;
    return;
  }
  if (source == TextSource::kField) {
    show_text(text);
    study_looked_up();
    return;
  }
  if (strokes_modified) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    if (!ask_to_save_strokes()) {
      // The strokes stay; a text that arrived meanwhile is not shown over them either.
      pending_text_ = QString();
      return;
    }
  }
  // Copies made while the question was open: the last one is the one shown.
  QString shown = text;
  if (!pending_text_.isNull()) {
    shown = pending_text_;
    pending_text_ = QString();
  }
  TextCopyDetected(shown);
  study_looked_up();
}

void TForm1::intake_after_dialogs() {
  if (pending_text_.isNull() || platform::modal_open() || studying) return;
  const QString text = pending_text_;
  pending_text_ = QString();
  receive_text(text, pending_source_);
}

bool TForm1::ask_to_save_strokes() {
  if (!strokes_modified) return true;
  // Yes saves, No lets the edits go; Cancel (also Escape and the box's close button) keeps
  // them and what was about to replace them does not happen.
  switch (dialogs().question_with_cancel(get_lang_text(QStringLiteral("1001")))) {
    case platform::Choice::cancel:
      return false;
    case platform::Choice::no:
      return true;
    case platform::Choice::yes:
      break;
  }
  if (!pad_player) return true;
  QString outlines_kept;
  const QString error =
      pad_player->save_custom_character(custom_name(), udefined_dir, &outlines_kept);
  if (!error.isEmpty()) {
    dialogs().error(error);
    return false;
  }
  strokes_modified = false;
  if (!outlines_kept.isEmpty())
    dialogs().error(outlines_not_saved_text(outlines_kept));
  else
    dialogs().message(get_lang_text(QStringLiteral("1002")));
  return true;
}

void TForm1::set_clipboard_text(const QString& text) {
  own_clipboard_text_ = text;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->setText(text, QClipboard::Clipboard);
  }
}

void TForm1::clipboard_changed() {
  // The text comes to clipboard_text_arrived when its holder has answered.
  if (clipboard_reader) clipboard_reader->request();
}

void TForm1::clipboard_text_arrived(const QString& text) {
  clipboard_copy_reported(platform::CopySource::x11, text);
}

void TForm1::clipboard_copy_reported(platform::CopySource source, const QString& clipboard_text) {
  QString text = clipboard_text;
  const qsizetype zero = text.indexOf(QChar(u'\0'));
  if (zero >= 0) text.truncate(zero);
  if (!copy_sources_.is_new_copy(source, text)) return;

  // The first change after the program put its own text on the clipboard is that text
  // coming back; it is not a copy by the user. Any other text ends the wait.
  if (!own_clipboard_text_.isNull()) {
    const bool own = text == own_clipboard_text_;
    own_clipboard_text_ = QString();
    if (own) return;
  }

  // Only blanks and control characters: nothing to show.
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].unicode() <= 0x20) ++begin;
  while (end > begin && text[end - 1].unicode() <= 0x20) --end;
  if (begin == end) return;
  receive_text(text, TextSource::kClipboard);
}

void TForm1::choose_encoding(QAction* entry) {
  if (!entry) return;
  struct EncodingEntry {
    QAction* action;
    int mode;
    int autodetect;  // 1 on, 0 off, -1 unchanged
    int choice;      // saved in prefer.cfg; -1 not saved
  };
  const EncodingEntry table[] = {
      {N50, 2, 1, 0}, {n35, 1, 0, 1}, {n36, 2, 0, 2},
      {n37, 4, 0, 4}, {n60, 5, 0, 5}, {n61, 3, -1, -1},
  };
  for (const EncodingEntry& row : table) {
    if (!row.action || row.action != entry) continue;
    if (N34) {
      for (QAction* action : N34->actions()) action->setChecked(false);
    }
    entry->setChecked(true);
    encoding_mode = row.mode;
    if (row.autodetect >= 0) autodetect_encoding = row.autodetect == 1;
    if (row.choice >= 0) {
      prefer_rec.set_encoding_choice(row.choice);
      save_prefer();
    }
    return;
  }
}
