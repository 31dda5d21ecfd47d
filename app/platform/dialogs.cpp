/*
 * Shows Qt's dialogs over the parent window and turns their results into plain values, with
 * nullopt for a cancelled choice. Each method holds a ModalScope from before its dialog opens
 * until it returns, so modal_open() is true while the dialog's own event loop delivers events to
 * the windows below.
 */
#include "platform/dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace platform {

void QtDialogs::message(const QString& text, const QString& caption) {
  const ModalScope open;
  QMessageBox::information(parent_, caption, text);
}

void QtDialogs::error(const QString& text, const QString& caption) {
  const ModalScope open;
  QMessageBox::warning(parent_, caption, text);
}

bool QtDialogs::question(const QString& text, const QString& caption) {
  const ModalScope open;
  // Anything other than Yes counts as No.
  return QMessageBox::question(parent_, caption, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

Choice QtDialogs::question_with_cancel(const QString& text, const QString& caption) {
  const ModalScope open;
  QMessageBox box(QMessageBox::Question, caption, text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
  // Enter answers Yes unless the user moves to another button.
  box.setDefaultButton(QMessageBox::Yes);
  // Escape and the title bar's close button: nothing is decided.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Choice::yes;
    case QMessageBox::No:
      return Choice::no;
    default:
      return Choice::cancel;
  }
}

std::optional<QString> QtDialogs::save_file_name(const QString& title, const QString& folder,
                                                 const QString& filter) {
  const ModalScope open;
  const QString name = QFileDialog::getSaveFileName(parent_, title, folder, filter);
  // Qt reports a cancelled file dialog as an empty name.
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<QColor> QtDialogs::colour(const QColor& initial) {
  const ModalScope open;
  const QColor chosen = QColorDialog::getColor(initial, parent_);
  // Cancelling gives an invalid colour, not the initial one.
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

std::optional<QFont> QtDialogs::font(const QFont& initial) {
  const ModalScope open;
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, parent_);
  // Only the flag tells a cancel from a choice: after a cancel getFont returns the initial font,
  // which looks like a valid answer.
  if (!ok) return std::nullopt;
  return chosen;
}

std::optional<QString> QtDialogs::folder(const QString& title, const QString& initial) {
  const ModalScope open;
  const QString chosen = QFileDialog::getExistingDirectory(parent_, title, initial);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

}  // namespace platform
