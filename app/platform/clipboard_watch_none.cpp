// Built without libwayland: no Wayland clipboard watch; copies arrive through Xwayland only.

#include "platform/clipboard_watch.h"

namespace platform {

ClipboardWatch* start_session_clipboard_watch(QObject*) {
  return nullptr;
}
ClipboardWatch* start_wayland_clipboard_watch(const QString&, QObject*) {
  return nullptr;
}
bool wayland_clipboard_supported() {
  return false;
}

}  // namespace platform
