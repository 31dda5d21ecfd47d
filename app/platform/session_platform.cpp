/*
 * Turns the session's environment and command line into the arguments handed to Qt.
 * current_session gathers the inputs, choose_qt_platform decides from them alone, and
 * ApplicationArguments applies the answer. own_clipboard_text_replaceable asks Qt for the platform
 * really in use, so its answer counts only once the application exists.
 */
#include "platform/session_platform.h"

#include <QGuiApplication>
#include <cstring>

namespace platform {

QString choose_qt_platform(const SessionEnvironment& session) {
  if (session.platform_argument || !session.qt_qpa_platform.isEmpty()) return QString();
  // Without an X server there is nothing else to run on.
  if (session.x_display.isEmpty()) return QString();
  // Either sign is enough: XDG_SESSION_TYPE of "Wayland" counts even with WAYLAND_DISPLAY unset.
  const bool wayland = !session.wayland_display.isEmpty() ||
                       session.xdg_session_type.compare(u"wayland", Qt::CaseInsensitive) == 0;
  return wayland ? QStringLiteral("xcb") : QString();
}

SessionEnvironment current_session(int argc, char** argv) {
  SessionEnvironment session;
  session.qt_qpa_platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  session.wayland_display = qEnvironmentVariable("WAYLAND_DISPLAY");
  session.x_display = qEnvironmentVariable("DISPLAY");
  session.xdg_session_type = qEnvironmentVariable("XDG_SESSION_TYPE");
  for (int i = 1; i < argc; ++i) {
    // Qt takes "-platform name" and "--platform name".
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
      session.platform_argument = true;
  }
  return session;
}

ApplicationArguments::ApplicationArguments(int argc, char** argv) {
  pointers_.assign(argv, argv + argc);
  if (choose_qt_platform(current_session(argc, argv)) == QLatin1String("xcb")) {
    // Static, because pointers_ keeps their addresses after the constructor returns.
    static char option[] = "-platform";
    static char name[] = "xcb";
    pointers_.push_back(option);
    pointers_.push_back(name);
  }
  // Counted before the terminating null: two arguments plus the added pair give argc_ 4 and five
  // pointers.
  argc_ = static_cast<int>(pointers_.size());
  pointers_.push_back(nullptr);
}

bool own_clipboard_text_replaceable() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace platform
