// Find by Drawing: its entries in the View menu and the pop-up menu, and the window, made
// when first used; a character chosen there is shown and played as a copied one is.

#include "shell/mainwindow.h"

#include "recognition/find_window.h"
#include "shell/window_placement.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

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
  const bool opening = !find_window->isVisible();
  if (opening) {
    // Beside the pad, not over it: the window manager would centre it on the main window,
    // and a character picked there would change a pad the user cannot see. The frame of a
    // window not yet shown is taken to be as thick as the main window's.
    find_window->ensurePolished();
    find_window->adjustSize();
    place_beside_pad(find_window);
  }
  find_window->show();
  find_window->raise();
  find_window->activateWindow();
  if (opening) {
    // Its final size (the wrapped texts laid out) is known once it is on the screen:
    // placed again with it, so that none of it is off the screen.
    QTimer::singleShot(0, find_window, [this] {
      if (find_window && find_window->isVisible()) place_beside_pad(find_window);
    });
  }
}

void TForm1::place_beside_pad(QWidget* window) {
  // The window manager may not have framed the window yet: its frame is taken to be as
  // thick as the main window's.
  const QSize decorations = frameGeometry().size() - geometry().size();
  const QSize frame_size = window->frameGeometry().size().expandedTo(window->size() + decorations);
  const QScreen* shown_on = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect area =
      shown_on ? shown_on->availableGeometry() : QRect(QPoint(0, 0), env_.screen_size);
  const QPoint at = place_beside(frameGeometry(), frame_size, area).topLeft();
  if (window->frameGeometry().topLeft() != at) window->move(at);
}
