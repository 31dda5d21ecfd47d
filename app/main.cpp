// vemo_proj: shows Chinese characters and writes them stroke by stroke.

#include "export/outputsettings.h"
#include "export/stepwindow.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/style.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Chinese characters"));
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
  TForm8 output_settings(
      dialogs, [&window](const QString& id) { return window.get_lang_text(id); }, &window);
  output_settings.set_screen_size(environment.screen_size);
  TForm9 step_window;
  step_window.set_screen_size(environment.screen_size);
  window.output_settings = &output_settings;
  window.step_window = &step_window;
  window.show();
  return app.exec();
}
