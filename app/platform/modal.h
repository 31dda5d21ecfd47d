#pragma once
// The program's modal dialogs and menus run an event loop of their own, and that loop keeps
// delivering clipboard notices and timer ticks to the windows below. Whatever opens such a
// dialog holds a ModalScope while it is open, so that the windows can tell "a dialog of
// ours is open" and hold back work (a new character) that would change what the code under
// the dialog is still working on.

#include <QObject>

namespace platform {

// Counts as one open modal dialog for as long as it lives.
class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

// True while at least one ModalScope lives.
bool modal_open();

// Tells when the last open modal dialog has closed. Connect with Qt::QueuedConnection: the
// signal is emitted while the code that opened the dialog is still on the stack.
class ModalWatch : public QObject {
  Q_OBJECT

 public:
  static ModalWatch& instance();

 signals:
  void all_closed();
};

}  // namespace platform
