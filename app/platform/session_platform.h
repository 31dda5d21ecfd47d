#pragma once
// The Qt platform plugin the program runs on. On a Wayland session with Xwayland the
// program asks for xcb: only there can it follow every copy while it is not focused, place
// itself at the bottom right and stay on top. A choice the user makes explicitly
// (QT_QPA_PLATFORM or -platform) always wins.

#include <QString>
#include <vector>

namespace platform {

// What the choice depends on: the environment variables (empty when unset) and whether the
// command line names a platform itself.
struct SessionEnvironment {
  QString qt_qpa_platform;         // QT_QPA_PLATFORM
  QString wayland_display;         // WAYLAND_DISPLAY
  QString x_display;               // DISPLAY
  QString xdg_session_type;        // XDG_SESSION_TYPE
  bool platform_argument = false;  // "-platform" on the command line
};

// "xcb" when the program should run on Xwayland; empty to leave the choice to Qt.
QString choose_qt_platform(const SessionEnvironment& session);

// This process's environment and command line.
SessionEnvironment current_session(int argc, char** argv);

// The command line QApplication gets: the program's own arguments, with "-platform xcb"
// added when choose_qt_platform asks for xcb. (An argument rather than QT_QPA_PLATFORM, so
// that programs this one starts still make their own choice.) Keep it alive as long as the
// application.
class ApplicationArguments {
 public:
  ApplicationArguments(int argc, char** argv);
  int& argc() { return argc_; }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<char*> pointers_;
  int argc_ = 0;
};

// Whether a text the program puts on the clipboard itself is replaced by the next copy of
// any other program, so that putting one there at start-up cannot hide later copies. True
// on X11 (xcb) only.
bool own_clipboard_text_replaceable();

}  // namespace platform
