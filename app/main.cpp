// vemo_proj: shows Chinese characters and writes them stroke by stroke.

#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/session_platform.h"
#include "platform/style.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
  // On a Wayland session the program runs on Xwayland unless the user chose a platform.
  platform::ApplicationArguments arguments(argc, argv);
  QApplication app(arguments.argc(), arguments.argv());
  // The application's name is also the class of its windows (WM_CLASS), which the desktop
  // entry names as StartupWMClass; on Wayland the desktop entry's name is the app id.
  QApplication::setApplicationName(QStringLiteral("Chinese characters"));
  QGuiApplication::setDesktopFileName(QStringLiteral("com.morvalen.Scrivano"));
  platform::install_font_substitutions();
  platform::install_application_style();

  platform::QtDialogs dialogs;
  ShellEnvironment environment;
  environment.program_dir = QCoreApplication::applicationDirPath();
  environment.documents_dir = platform::documents_folder();
  environment.desktop_dir = platform::desktop_folder();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    environment.screen_size = screen->availableGeometry().size();
  environment.dialogs = &dialogs;

  TForm1 window(environment);
  dialogs.set_parent(&window);
  if (window.startup_failed || window.end_requested) return 1;
  // The output settings dialog and the step-by-step window are made by the window when
  // first needed.
  window.show();
  return app.exec();
}
