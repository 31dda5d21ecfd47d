// vemo_proj: shows Chinese characters and writes them stroke by stroke.

#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/session_platform.h"
#include "platform/style.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstring>

namespace {

// The dialogs of a run without a window: what would be shown goes to the error output, and
// every question is answered No, every file dialog cancelled.
class ConsoleDialogs : public platform::Dialogs {
 public:
  void message(const QString& text, const QString&) override { say(text); }
  void error(const QString& text, const QString&) override { say(text); }
  bool question(const QString& text, const QString&) override {
    say(text);
    return false;
  }
  std::optional<QString> save_file_name(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
  std::optional<QFont> font(const QFont&) override { return std::nullopt; }
  std::optional<QString> folder(const QString&, const QString&) override { return std::nullopt; }

  static void say(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

// "--worksheet <file.pdf> <characters>": the practice sheet of the characters, with the
// worksheet settings last chosen, written without a window. The exit status is 0 when the
// file was written.
int write_worksheet(const QString& path, const QString& characters) {
  ConsoleDialogs dialogs;
  ShellEnvironment environment;
  environment.program_dir = QCoreApplication::applicationDirPath();
  environment.documents_dir = platform::documents_folder();
  environment.desktop_dir = platform::desktop_folder();
  environment.locale_name = message_locale_from_environment();
  environment.dialogs = &dialogs;
  environment.use_clipboard = false;
  TForm1 window(environment);
  if (window.startup_failed || window.end_requested) return 1;
  QString said;
  const bool written = window.worksheet_to_file(path, characters, &said);
  if (!said.isEmpty()) ConsoleDialogs::say(said);
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A sheet written from the command line needs no window system: it works from a terminal
  // without a display too.
  if (argc == 4 && std::strcmp(argv[1], "--worksheet") == 0 &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // On a Wayland session the program runs on Xwayland unless the user chose a platform.
  platform::ApplicationArguments arguments(argc, argv);
  QApplication app(arguments.argc(), arguments.argv());
  // The application's name is also the class of its windows (WM_CLASS), which the desktop
  // entry names as StartupWMClass; on Wayland the desktop entry's name is the app id.
  QApplication::setApplicationName(QStringLiteral("Chinese characters"));
  QGuiApplication::setDesktopFileName(QStringLiteral("com.morvalen.Scrivano"));
  platform::install_font_substitutions();
  platform::install_application_style();

  const QStringList options = QCoreApplication::arguments();
  if (options.size() == 4 && options[1] == QLatin1String("--worksheet"))
    return write_worksheet(options[2], options[3]);

  platform::QtDialogs dialogs;
  ShellEnvironment environment;
  environment.program_dir = QCoreApplication::applicationDirPath();
  environment.documents_dir = platform::documents_folder();
  environment.desktop_dir = platform::desktop_folder();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    environment.screen_size = screen->availableGeometry().size();
  environment.locale_name = message_locale_from_environment();
  environment.dialogs = &dialogs;

  TForm1 window(environment);
  dialogs.set_parent(&window);
  if (window.startup_failed || window.end_requested) return 1;
  // The output settings dialog and the step-by-step window are made by the window when
  // first needed.
  window.show();
  return app.exec();
}
