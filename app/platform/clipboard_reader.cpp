#include "platform/clipboard_reader.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifdef VEMO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace platform {

namespace {

QString read_through_qt() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

}  // namespace

#ifdef VEMO_HAVE_XCB

namespace {

xcb_atom_t reply_atom(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

}  // namespace

// A connection of our own, an invisible window that receives the answers, and a few
// properties used in turn, so that a late answer to an older request is told apart.
//
// A large text comes in pieces (ICCCM "INCR"): the holder first answers with the type
// INCR, and once that property is deleted writes one piece after another into it, each
// after we delete the one before, ending with an empty piece. At most kMaxTextBytes are
// kept; the text is passed on then, and the rest of the pieces are deleted unread so that
// the holder finishes its transfer. A holder whose next piece does not come within
// kWaitMs, or whose pieces take longer than kPiecesLimitMs in all, is dropped.
//
// While an answer or a piece is awaited, a property of the window is touched every
// kNudgeMs. Some holders write their answer and leave it in their connection's buffer
// until the server next tells them something: weston's bridge between Wayland and X11
// does so when it begins a large text in pieces, and the text would wait there until some
// other event reached the compositor, often long after kWaitMs. The bridge watches the
// properties of the window it answers, so the touch makes it send what it holds.
struct ClipboardReader::X11 {
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  xcb_atom_t clipboard = XCB_ATOM_NONE, utf8 = XCB_ATOM_NONE, incr = XCB_ATOM_NONE;
  xcb_atom_t nudge_property = XCB_ATOM_NONE;
  std::array<xcb_atom_t, 4> properties{};
  std::size_t next_property = 0;
  int waiting = -1;  // index of the property of the request waiting for its answer
  int pieces = -1;   // index of the property that a text in pieces is being read from
  bool pieces_latin1 = false;
  QByteArray pieces_text;
  QElapsedTimer pieces_started;
  QSocketNotifier* notifier = nullptr;
  QTimer deadline;
  QTimer nudges;

  ~X11() {
    delete notifier;
    if (connection) xcb_disconnect(connection);
  }

  bool open() {
    connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return false;
    window = xcb_generate_id(connection);
    // The pieces of a large text are announced as changes of the window's properties.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    auto intern = [this](const char* name) {
      return xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    };
    const auto clipboard_cookie = intern("CLIPBOARD");
    const auto utf8_cookie = intern("UTF8_STRING");
    const auto incr_cookie = intern("INCR");
    const auto nudge_cookie = intern("VEMO_CLIPBOARD_NUDGE");
    std::array<xcb_intern_atom_cookie_t, 4> property_cookies{};
    const char* names[] = {"VEMO_CLIPBOARD_0", "VEMO_CLIPBOARD_1", "VEMO_CLIPBOARD_2",
                           "VEMO_CLIPBOARD_3"};
    for (std::size_t i = 0; i < properties.size(); ++i) property_cookies[i] = intern(names[i]);
    clipboard = reply_atom(connection, clipboard_cookie);
    utf8 = reply_atom(connection, utf8_cookie);
    incr = reply_atom(connection, incr_cookie);
    nudge_property = reply_atom(connection, nudge_cookie);
    for (std::size_t i = 0; i < properties.size(); ++i) {
      properties[i] = reply_atom(connection, property_cookies[i]);
      if (properties[i] == XCB_ATOM_NONE) return false;
    }
    return clipboard != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE && incr != XCB_ATOM_NONE &&
           nudge_property != XCB_ATOM_NONE && !xcb_connection_has_error(connection);
  }

  // Touches the window's nudge property (an empty value): whoever watches the window's
  // properties hears of it.
  void nudge() {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, nudge_property,
                        XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(connection);
  }

  void convert(xcb_atom_t target) {
    xcb_convert_selection(connection, window, clipboard, target, properties[std::size_t(waiting)],
                          XCB_CURRENT_TIME);
    xcb_flush(connection);
  }

  // Reads and deletes the property: at most max_bytes of its value. Null when it is gone.
  xcb_get_property_reply_t* take_property(xcb_atom_t property, qsizetype max_bytes) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         uint32_t((max_bytes + 3) / 4));
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    // The server deletes it only when it was read to its end.
    if (reply && reply->bytes_after > 0) xcb_delete_property(connection, window, property);
    xcb_flush(connection);
    return reply;
  }

  static QString text_of(const QByteArray& bytes, bool latin1) {
    QString text = latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    const qsizetype end = text.indexOf(QChar(u'\0'));
    if (end >= 0) text.truncate(end);
    return text;
  }

  // The text of an answer, or nothing when the answer is not one that can be used (yet).
  std::optional<QString> take_answer(const xcb_selection_notify_event_t& notice) {
    if (waiting < 0 || notice.requestor != window) return std::nullopt;
    const xcb_atom_t expected = properties[std::size_t(waiting)];
    if (notice.property == XCB_ATOM_NONE) {
      // The holder has no UTF-8 text: ask once more for plain (Latin-1) text.
      if (notice.target == utf8) {
        convert(XCB_ATOM_STRING);
        return std::nullopt;
      }
      stop_waiting();
      return std::nullopt;
    }
    if (notice.property != expected) return std::nullopt;  // an older request's late answer
    const int answered = waiting;
    stop_waiting();
    xcb_get_property_reply_t* reply = take_property(expected, kMaxTextBytes);
    if (!reply) return std::nullopt;
    std::optional<QString> text;
    if (reply->type == incr) {
      // Deleting the property (done above) asks for the first piece.
      pieces = answered;
      pieces_latin1 = notice.target == XCB_ATOM_STRING;
      pieces_text.clear();
      pieces_started.start();
      deadline.start(kWaitMs);
      nudges.start();
    } else if (reply->format == 8) {
      const char* bytes = static_cast<const char*>(xcb_get_property_value(reply));
      const int length = xcb_get_property_value_length(reply);
      text = text_of(QByteArray(bytes, std::min(length, int(kMaxTextBytes))),
                     reply->type == XCB_ATOM_STRING);
    }
    std::free(reply);
    return text;
  }

  // A property of the window has a new value: the next piece of a text in pieces, or a
  // piece (or late answer) nobody waits for any more, which is deleted unread.
  std::optional<QString> take_piece(const xcb_property_notify_event_t& notice) {
    if (notice.window != window || notice.state != XCB_PROPERTY_NEW_VALUE) return std::nullopt;
    const auto ours = std::find(properties.begin(), properties.end(), notice.atom);
    if (ours == properties.end()) return std::nullopt;
    const int index = int(ours - properties.begin());
    if (index == waiting) return std::nullopt;  // the answer itself follows as its notice
    if (index != pieces) {
      xcb_delete_property(connection, window, notice.atom);
      xcb_flush(connection);
      return std::nullopt;
    }
    if (pieces_started.elapsed() > kPiecesLimitMs) {
      stop_pieces();
      xcb_delete_property(connection, window, notice.atom);
      xcb_flush(connection);
      return std::nullopt;
    }
    xcb_get_property_reply_t* reply =
        take_property(notice.atom, kMaxTextBytes - pieces_text.size());
    if (!reply) {
      stop_pieces();
      return std::nullopt;
    }
    const int length = xcb_get_property_value_length(reply);
    const bool last = length == 0;
    if (reply->format == 8 && length > 0)
      pieces_text.append(static_cast<const char*>(xcb_get_property_value(reply)),
                         std::min<qsizetype>(length, kMaxTextBytes - pieces_text.size()));
    std::free(reply);
    if (!last && pieces_text.size() < kMaxTextBytes) {
      deadline.start(kWaitMs);
      return std::nullopt;
    }
    const QString text = text_of(pieces_text, pieces_latin1);
    stop_pieces();
    return text;
  }

  void stop_waiting() {
    waiting = -1;
    deadline.stop();
    if (pieces < 0) nudges.stop();
  }

  void stop_pieces() {
    pieces = -1;
    pieces_text = QByteArray();
    deadline.stop();
    if (waiting < 0) nudges.stop();
  }

  void give_up() {
    waiting = -1;
    stop_pieces();
  }
};

ClipboardReader::ClipboardReader(QObject* parent) : QObject(parent) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto x11 = std::make_unique<X11>();
  if (!x11->open()) return;
  x11->notifier =
      new QSocketNotifier(xcb_get_file_descriptor(x11->connection), QSocketNotifier::Read);
  connect(x11->notifier, &QSocketNotifier::activated, this, &ClipboardReader::read_events);
  x11->deadline.setSingleShot(true);
  // No answer, or no next piece, within the wait: whatever comes later is dropped.
  connect(&x11->deadline, &QTimer::timeout, this, [this] { x11_->give_up(); });
  x11->nudges.setInterval(kNudgeMs);
  connect(&x11->nudges, &QTimer::timeout, this, [this] {
    x11_->nudge();
    // Writing may have taken in events that the socket no longer announces.
    read_events();
  });
  x11_ = std::move(x11);
}

ClipboardReader::~ClipboardReader() = default;

bool ClipboardReader::asks_other_programs() const {
  return x11_ != nullptr;
}

bool ClipboardReader::busy() const {
  return x11_ && (x11_->waiting >= 0 || x11_->pieces >= 0);
}

void ClipboardReader::request() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!x11_ || (clipboard && clipboard->ownsClipboard())) {
    emit text_read(read_through_qt());
    return;
  }
  // A newer request replaces a text still coming in pieces; its pieces are deleted unread.
  x11_->stop_pieces();
  x11_->waiting = int(x11_->next_property++ % x11_->properties.size());
  x11_->convert(x11_->utf8);
  x11_->deadline.start(kWaitMs);
  x11_->nudges.start();
}

void ClipboardReader::read_events() {
  if (!x11_) return;
  while (xcb_generic_event_t* event = xcb_poll_for_event(x11_->connection)) {
    std::optional<QString> text;
    const int type = event->response_type & 0x7F;
    if (type == XCB_SELECTION_NOTIFY)
      text = x11_->take_answer(*reinterpret_cast<xcb_selection_notify_event_t*>(event));
    else if (type == XCB_PROPERTY_NOTIFY)
      text = x11_->take_piece(*reinterpret_cast<xcb_property_notify_event_t*>(event));
    std::free(event);
    if (text) emit text_read(*text);
    if (!x11_) return;
  }
}

#else  // no X11 client library: the clipboard is read through Qt

struct ClipboardReader::X11 {};

ClipboardReader::ClipboardReader(QObject* parent) : QObject(parent) {}
ClipboardReader::~ClipboardReader() = default;

bool ClipboardReader::asks_other_programs() const {
  return false;
}

bool ClipboardReader::busy() const {
  return false;
}

void ClipboardReader::request() {
  emit text_read(read_through_qt());
}

void ClipboardReader::read_events() {}

#endif

}  // namespace platform
