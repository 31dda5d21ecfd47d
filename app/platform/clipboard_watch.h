#pragma once
// Copies the Qt clipboard does not report in time. On a Wayland session the program runs on
// Xwayland, and Xwayland learns of a copy made in a native Wayland program late (on KWin and
// wlroots compositors only when an X11 window is next focused). Where the compositor offers
// the data-control protocol, a watch sees every copy of the session at once and reports its
// text.

#include <QObject>
#include <QString>

namespace platform {

class ClipboardWatch : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  // A new copy of text, made after the watch started (the clipboard's text at start is not
  // reported). Text after a zero character is cut off.
  void textCopied(const QString& text);
};

// The watch of this session's Wayland clipboard, owned by the parent; nullptr where there is
// none: no Wayland session (WAYLAND_DISPLAY), a compositor without data-control (mutter,
// weston), a program built without libwayland, or a platform with no shared clipboard
// (offscreen).
ClipboardWatch* start_session_clipboard_watch(QObject* parent);

// The watch of the named Wayland display (a socket name or an absolute path); nullptr when it
// cannot connect or the compositor lacks data-control.
ClipboardWatch* start_wayland_clipboard_watch(const QString& display, QObject* parent);

// Whether this build can listen to Wayland clipboards at all.
bool wayland_clipboard_supported();

}  // namespace platform
