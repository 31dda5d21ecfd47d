// Find by Drawing: its entries in the View menu and the pop-up menu, and the window, made
// when first used; a character chosen there is shown and played as a copied one is.

#include "shell/mainwindow.h"

#include "recognition/find_window.h"

#include <QAction>
#include <QMenu>

void TForm1::build_find_menus() {
  find_entry = new QAction(QStringLiteral("手寫找字..."), this);
  find_entry->setObjectName("findbydrawing1");
  find_entry->setShortcut(Qt::Key_F6);
  N1->addAction(find_entry);
  PopupMenu1->insertAction(N5, find_entry);
  connect(find_entry, &QAction::triggered, this, [this] { find_by_drawing_click(); });
}

void TForm1::apply_find_texts() {
  if (find_entry) find_entry->setText(get_lang_text("0797"));
  if (find_window) find_window->apply_texts();
}

void TForm1::find_by_drawing_click() {
  if (!find_window) {
    find_window =
        new recognition::FindWindow([this](const QString& id) { return get_lang_text(id); }, this);
    connect(find_window, &recognition::FindWindow::chosen, this,
            [this](const QString& c) { receive_text(c, TextSource::kClipboard); });
  }
  // Without the data the window would be of no use; the message says why, and the entry
  // tries again next time (the file may have been restored meanwhile).
  const QString error = find_window->load(recognizer_path());
  if (!error.isEmpty()) {
    dialogs().error(error);
    return;
  }
  find_window->writing_box()->set_grid_style(grid_style_value);
  find_window->show();
  find_window->raise();
  find_window->activateWindow();
}
