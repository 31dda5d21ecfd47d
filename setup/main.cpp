// pkginst: installs Scrivano from the package beside it and removes it again.

#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "setup/installer_window.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("pkginst"));
  platform::install_font_substitutions();

  platform::QtDialogs dialogs;
  installer::TForm1 window(installer::system_environment(&dialogs));
  if (window.startup_failed) return 1;
  dialogs.set_parent(&window);
  window.show();
  return app.exec();
}
