#pragma once
// One copy, seen once. On a Wayland session with Xwayland a copy can reach the program on
// two roads: the X11 clipboard (Xwayland passes copies of Wayland programs on to X11, often
// late: when an X11 window is next focused) and the Wayland clipboard (the data-control
// listener, which sees the copies of X11 programs too, as the compositor passes them on).
// CopySources decides which reports are new copies.

#include <QString>

namespace platform {

enum class CopySource { x11, wayland };

class CopySources {
 public:
  // Whether a report of the clipboard's text by one road is a new copy. The other road's
  // first report of the text last taken is the same copy again; a road that reports the
  // text again has seen a new copy of the same text.
  bool is_new_copy(CopySource source, const QString& text);

 private:
  QString last_text_;
  bool seen_x11_ = false;
  bool seen_wayland_ = false;
  bool any_ = false;
};

}  // namespace platform
