// vemo_proj: shows Chinese characters and writes them stroke by stroke.

#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/session_platform.h"
#include "platform/style.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <cstdio>
#include <string>
#include <string_view>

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
  platform::Choice question_with_cancel(const QString& text, const QString&) override {
    say(text);
    return platform::Choice::cancel;
  }
  std::optional<QString> save_file_name(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
  std::optional<QFont> font(const QFont&) override { return std::nullopt; }
  std::optional<QString> folder(const QString&, const QString&) override { return std::nullopt; }

  static void say(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

// "--worksheet <file.pdf> <characters>...": the practice sheet of the characters, with the
// worksheet settings last chosen, written without a window. A relative file name means the
// caller's working folder. The exit status is 0 when the whole sheet was written, 3 when it
// was written without some characters (they are named), 1 when none was written.
int write_worksheet(const QString& path, const QString& characters) {
  ConsoleDialogs dialogs;
  ShellEnvironment environment;
  environment.program_dir = QCoreApplication::applicationDirPath();
  environment.documents_dir = platform::documents_folder();
  environment.desktop_dir = platform::desktop_folder();
  environment.locale_name = message_locale_from_environment();
  environment.dialogs = &dialogs;
  environment.use_clipboard = false;
  const QString file = QFileInfo(path).absoluteFilePath();
  TForm1 window(environment);
  if (window.startup_failed || window.end_requested) return 1;
  QString said;
  qsizetype left_out = 0;
  const bool written = window.worksheet_to_file(file, characters, &said, &left_out);
  if (!said.isEmpty()) ConsoleDialogs::say(said);
  if (!written) return 1;
  return left_out > 0 ? 3 : 0;
}

constexpr char kUsage[] =
    "usage: vemo_proj [Qt options]\n"
    "       vemo_proj --worksheet FILE.pdf CHARACTERS...\n"
    "       vemo_proj --help | --version\n";

// What the command line asks for, read before Qt: a command meant for scripts never needs
// a window system, so it must not depend on one, and a wrong one opens no window.
enum class Run { window, worksheet, help, version, wrong };

// Qt's own options that take the next argument as their value.
bool qt_option_with_value(std::string_view option) {
  for (const std::string_view name :
       {"-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
        "-qwindowicon", "-qwindowtitle", "-display", "-geometry", "-title", "-style", "-stylesheet",
        "-session", "-name"})
    if (option == name) return true;
  return false;
}

Run run_asked(int argc, char** argv, std::string* unknown) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return Run::help;
    if (arg == "--version") return Run::version;
    // The rest is checked once Qt has taken its own options out.
    if (arg == "--worksheet") return Run::worksheet;
    // Qt's options have one dash ("-platform xcb", "-style=fusion").
    if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-') {
      if (qt_option_with_value(arg)) ++i;
      continue;
    }
    *unknown = std::string(arg);
    return Run::wrong;
  }
  return Run::window;
}

int usage_error(const QString& problem) {
  std::fprintf(stderr, "vemo_proj: %s\n%s", qPrintable(problem), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string unknown;
  switch (run_asked(argc, argv, &unknown)) {
    case Run::wrong:
      return usage_error(
          QStringLiteral("unknown argument \"%1\"").arg(QString::fromStdString(unknown)));
    case Run::help:
      std::fputs(kUsage, stdout);
      return 0;
    case Run::version:
      std::printf("vemo_proj %s\n", VEMO_VERSION);
      return 0;
    case Run::worksheet:
      // A sheet written from the command line needs no window system: it works from a
      // terminal without a display too.
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      break;
    case Run::window:
      break;
  }
  // On a Wayland session the program runs on Xwayland unless the user chose a platform.
  platform::ApplicationArguments arguments(argc, argv);
  QApplication app(arguments.argc(), arguments.argv());
  // The application's name is also the class of its windows (WM_CLASS), which the desktop
  // entry names as StartupWMClass; on Wayland the desktop entry's name is the app id.
  QApplication::setApplicationName(QStringLiteral("Chinese characters"));
  QGuiApplication::setDesktopFileName(QStringLiteral("com.morvalen.Scrivano"));
  platform::install_font_substitutions();
  platform::install_application_style();

  // Qt has taken its own options out: what is left is ours.
  const QStringList options = QCoreApplication::arguments().mid(1);
  if (!options.isEmpty()) {
    if (options[0] != QLatin1String("--worksheet"))
      return usage_error(QStringLiteral("unknown argument \"%1\"").arg(options[0]));
    if (options.size() < 3)
      return usage_error(QStringLiteral("--worksheet needs a file name and the characters"));
    for (const QString& option : options.mid(1))
      if (option.startsWith(QLatin1Char('-')) && option.size() > 1)
        return usage_error(QStringLiteral("unknown argument \"%1\" after --worksheet (a file "
                                          "name that starts with \"-\" can be given as "
                                          "./%1)")
                               .arg(option));
    // Several texts are one lesson.
    return write_worksheet(options[1], options.mid(2).join(QLatin1Char(' ')));
  }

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
