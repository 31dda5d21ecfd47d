// The Wayland clipboard watch: a connection of its own to the compositor, the data-control
// device of the first seat, and a read of each new selection's text that never blocks the
// window (a program that offers a copy and never delivers it is dropped after a short wait).

#include "ext-data-control-v1-client.h"
#include "platform/clipboard_reader.h"
#include "platform/clipboard_watch.h"
#include "wlr-data-control-unstable-v1-client.h"

#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <map>

namespace platform {
namespace {

// How long a copy's text may take to arrive, and how much of it is read (the same as
// from an X11 holder).
constexpr int kReadLimitMs = 200;
constexpr qsizetype kMaxTextBytes = ClipboardReader::kMaxTextBytes;

// The text types asked for, best first; "STRING" is Latin-1, the others UTF-8.
const char* const kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain",
                                  "STRING"};

// The two data-control protocols have the same requests and events under different names.
#define VEMO_DATA_CONTROL(Name, prefix)                                                       \
  struct Name {                                                                               \
    using Manager = prefix##_manager_v1;                                                      \
    using Device = prefix##_device_v1;                                                        \
    using Offer = prefix##_offer_v1;                                                          \
    using DeviceListener = prefix##_device_v1_listener;                                       \
    using OfferListener = prefix##_offer_v1_listener;                                         \
    static const wl_interface* manager_interface() { return &prefix##_manager_v1_interface; } \
    static Device* get_device(Manager* m, wl_seat* seat) {                                    \
      return prefix##_manager_v1_get_data_device(m, seat);                                    \
    }                                                                                         \
    static void destroy_manager(wl_proxy* m) {                                                \
      prefix##_manager_v1_destroy(reinterpret_cast<Manager*>(m));                             \
    }                                                                                         \
    static void destroy_device(wl_proxy* d) {                                                 \
      prefix##_device_v1_destroy(reinterpret_cast<Device*>(d));                               \
    }                                                                                         \
    static void add_device_listener(Device* d, const DeviceListener* l, void* data) {         \
      prefix##_device_v1_add_listener(d, l, data);                                            \
    }                                                                                         \
    static void add_offer_listener(Offer* o, const OfferListener* l, void* data) {            \
      prefix##_offer_v1_add_listener(o, l, data);                                             \
    }                                                                                         \
    static void receive(wl_proxy* o, const char* type, int fd) {                              \
      prefix##_offer_v1_receive(reinterpret_cast<Offer*>(o), type, fd);                       \
    }                                                                                         \
    static void destroy_offer(wl_proxy* o) {                                                  \
      prefix##_offer_v1_destroy(reinterpret_cast<Offer*>(o));                                 \
    }                                                                                         \
  };
// Both structs expose the same names, so Events and start_device are written once for either
// protocol. The functions taking a wl_proxy* cast it back, which lets ProtocolOps hold them
// untyped.
VEMO_DATA_CONTROL(WlrDataControl, zwlr_data_control)
VEMO_DATA_CONTROL(ExtDataControl, ext_data_control)
#undef VEMO_DATA_CONTROL

// What the watch needs of a protocol once its device exists.
struct ProtocolOps {
  void (*destroy_manager)(wl_proxy*);
  void (*destroy_device)(wl_proxy*);
  void (*receive)(wl_proxy*, const char*, int);
  void (*destroy_offer)(wl_proxy*);
};

class WaylandWatch;

// Receives libwayland's C callbacks for one protocol. The data pointer is the WaylandWatch given
// at registration; offers are passed on to it as plain wl_proxy*, so the watch itself needs no
// template.
template <class P>
struct Events {
  static void data_offer(void* data, typename P::Device*, typename P::Offer* offer);
  static void selection(void* data, typename P::Device*, typename P::Offer* offer);
  static void finished(void* data, typename P::Device*);
  static void primary_selection(void* data, typename P::Device*, typename P::Offer* offer);
  static void offer_type(void* data, typename P::Offer* offer, const char* type);

  // libwayland keeps the pointer to a listener instead of copying it, so these tables are static.
  // The entries must stand in the order of the protocol's events.
  static constexpr typename P::DeviceListener device_listener{data_offer, selection, finished,
                                                              primary_selection};
  static constexpr typename P::OfferListener offer_listener{offer_type};
  static constexpr ProtocolOps ops{P::destroy_manager, P::destroy_device, P::receive,
                                   P::destroy_offer};
};

// Owns one compositor connection and turns its selection events into textCopied signals. bind
// finds the seat and a manager through global and creates the device; after that, dispatch runs
// when the socket is readable and the Events functions call back into here. An offer arrives
// first, then its types, then the selection naming it, which starts a read through a pipe. At most
// one read is in progress.
class WaylandWatch final : public ClipboardWatch {
 public:
  static WaylandWatch* connect_to(const QByteArray& display_name, QObject* parent);
  ~WaylandWatch() override;

  // Events of the device (through Events<P>).
  void offer_added(wl_proxy* offer) { offers_[offer]; }
  void offer_type(wl_proxy* offer, const char* type) { offers_[offer].push_back(type); }
  void selection(wl_proxy* offer);
  void primary_selection(wl_proxy* offer);
  void device_finished();

 private:
  explicit WaylandWatch(QObject* parent) : ClipboardWatch(parent) {}
  bool bind(const QByteArray& display_name);
  template <class P>
  void start_device(wl_proxy* manager);
  void dispatch();
  void flush();
  void forget_offer(wl_proxy* offer);
  void start_read(wl_proxy* offer);
  void read_more();
  void end_read();
  void stop();

  static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version);
  static void global_remove(void*, wl_registry*, uint32_t) {}
  static constexpr wl_registry_listener registry_listener{global, global_remove};

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_proxy* wlr_manager_ = nullptr;
  wl_proxy* ext_manager_ = nullptr;
  wl_proxy* manager_ = nullptr;  // the one in use
  wl_proxy* device_ = nullptr;
  const ProtocolOps* ops_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;

  // Owns the offer proxies until they are destroyed; selection_ and primary_ only point at them.
  std::map<wl_proxy*, std::vector<QByteArray>> offers_;  // live offers and their types
  wl_proxy* selection_ = nullptr;
  wl_proxy* primary_ = nullptr;
  bool started_ = false;  // the selection at start has been seen

  int read_fd_ = -1;
  bool read_latin1_ = false;
  QByteArray read_buffer_;
  QSocketNotifier* read_notifier_ = nullptr;
  QTimer read_deadline_;
};

template <class P>
void Events<P>::data_offer(void* data, typename P::Device*, typename P::Offer* offer) {
  // The type events follow the offer's introduction, so the listener must be attached in this
  // callback or they would be lost.
  P::add_offer_listener(offer, &offer_listener, data);
  static_cast<WaylandWatch*>(data)->offer_added(reinterpret_cast<wl_proxy*>(offer));
}
template <class P>
void Events<P>::selection(void* data, typename P::Device*, typename P::Offer* offer) {
  static_cast<WaylandWatch*>(data)->selection(reinterpret_cast<wl_proxy*>(offer));
}
template <class P>
void Events<P>::finished(void* data, typename P::Device*) {
  static_cast<WaylandWatch*>(data)->device_finished();
}
template <class P>
void Events<P>::primary_selection(void* data, typename P::Device*, typename P::Offer* offer) {
  static_cast<WaylandWatch*>(data)->primary_selection(reinterpret_cast<wl_proxy*>(offer));
}
template <class P>
void Events<P>::offer_type(void* data, typename P::Offer* offer, const char* type) {
  static_cast<WaylandWatch*>(data)->offer_type(reinterpret_cast<wl_proxy*>(offer), type);
}

// Called for each global the compositor announces; those already there arrive in bind's first
// roundtrip. The null checks keep the first seat and the first manager of each kind, and both
// managers may be bound although only one gets a device.
void WaylandWatch::global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version) {
  auto* watch = static_cast<WaylandWatch*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !watch->seat_) {
    watch->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, WlrDataControl::manager_interface()->name) == 0 &&
             !watch->wlr_manager_) {
    // Version 2 adds the primary selection, which is ignored; version 1 is enough.
    watch->wlr_manager_ = static_cast<wl_proxy*>(
        wl_registry_bind(registry, name, WlrDataControl::manager_interface(), 1));
  } else if (std::strcmp(interface, ExtDataControl::manager_interface()->name) == 0 &&
             !watch->ext_manager_) {
    watch->ext_manager_ = static_cast<wl_proxy*>(
        wl_registry_bind(registry, name, ExtDataControl::manager_interface(), 1));
  }
  (void)version;
}

// Gives null when a step of bind fails; deleting the half-built watch lets the destructor release
// whatever bind had acquired.
WaylandWatch* WaylandWatch::connect_to(const QByteArray& display_name, QObject* parent) {
  auto* watch = new WaylandWatch(parent);
  if (!watch->bind(display_name)) {
    delete watch;
    return nullptr;
  }
  return watch;
}

bool WaylandWatch::bind(const QByteArray& display_name) {
  display_ = wl_display_connect(display_name.constData());
  if (!display_) return false;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registry_listener, this);
  if (wl_display_roundtrip(display_) < 0) return false;
  if (!seat_) return false;
  // The standard protocol where the compositor has both.
  if (ext_manager_)
    start_device<ExtDataControl>(ext_manager_);
  else if (wlr_manager_)
    start_device<WlrDataControl>(wlr_manager_);
  else
    return false;
  // The clipboard as it stands arrives now: it is no copy made while the program runs.
  if (wl_display_roundtrip(display_) < 0 || !device_) return false;
  // Until here selection() only remembered the offer. Setting the flag before the second roundtrip
  // would report text copied before start-up as new.
  started_ = true;

  notifier_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &WaylandWatch::dispatch);
  read_deadline_.setSingleShot(true);
  connect(&read_deadline_, &QTimer::timeout, this, &WaylandWatch::end_read);
  return true;
}

template <class P>
void WaylandWatch::start_device(wl_proxy* manager) {
  manager_ = manager;
  ops_ = &Events<P>::ops;
  auto* device = P::get_device(reinterpret_cast<typename P::Manager*>(manager), seat_);
  P::add_device_listener(device, &Events<P>::device_listener, this);
  device_ = reinterpret_cast<wl_proxy*>(device);
}

// Also cleans up after a bind that stopped halfway, hence the null checks. If no device was
// started ops_ is still null, but then offers_ is empty and device_ null, so it is not used.
// Proxies go before the disconnect, since they belong to the connection.
WaylandWatch::~WaylandWatch() {
  end_read();
  if (!display_) return;
  delete notifier_;
  for (auto& [offer, types] : offers_) ops_->destroy_offer(offer);
  if (device_) ops_->destroy_device(device_);
  // Each manager is destroyed through its own protocol's request.
  if (wlr_manager_) Events<WlrDataControl>::ops.destroy_manager(wlr_manager_);
  if (ext_manager_) Events<ExtDataControl>::ops.destroy_manager(ext_manager_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

// libwayland wants prepare_read, then read_events, then dispatch_pending. prepare_read refuses
// while events are still queued, so the loop hands those to the listeners first.
void WaylandWatch::dispatch() {
  if (!display_ || !notifier_) return;
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return stop();
  }
  // The socket is readable: this read does not wait.
  if (wl_display_read_events(display_) < 0) return stop();
  if (wl_display_dispatch_pending(display_) < 0) return stop();
  flush();
}

// EAGAIN means the socket's send buffer is full: libwayland keeps the unsent requests and a later
// flush sends them. Another error ends the watch.
void WaylandWatch::flush() {
  if (display_ && wl_display_flush(display_) < 0 && errno != EAGAIN) stop();
}

// The compositor went away or the connection failed: the watch falls silent; the X11
// clipboard still reports what Xwayland passes on.
void WaylandWatch::stop() {
  end_read();
  // A closed connection stays readable, so an enabled notifier would fire again and again. The
  // proxies and the display stay until the destructor.
  if (notifier_) notifier_->setEnabled(false);
}

// An offer that is still the clipboard or the primary selection is kept. erase returns 1 only if
// the offer was held, so a proxy is destroyed at most once.
void WaylandWatch::forget_offer(wl_proxy* offer) {
  if (!offer || offer == selection_ || offer == primary_) return;
  if (offers_.erase(offer)) ops_->destroy_offer(offer);
}

// A null offer means the clipboard now holds nothing: the old offer is released and no read
// starts.
void WaylandWatch::selection(wl_proxy* offer) {
  wl_proxy* old = selection_;
  // Replaced before forget_offer, which would otherwise take the old offer for the current one and
  // keep it.
  selection_ = offer;
  forget_offer(old);
  if (!started_ || !offer) return;
  start_read(offer);
}

// The primary selection's text is not read; it is tracked so that its offers are destroyed when
// replaced rather than piling up in offers_.
void WaylandWatch::primary_selection(wl_proxy* offer) {
  wl_proxy* old = primary_;
  primary_ = offer;
  forget_offer(old);
}

// The compositor has ended the device. Clearing the fields keeps the destructor from destroying
// the same proxies again; if this happens during bind's second roundtrip, the null device_ makes
// bind fail.
void WaylandWatch::device_finished() {
  end_read();
  for (auto& [offer, types] : offers_) ops_->destroy_offer(offer);
  offers_.clear();
  selection_ = primary_ = nullptr;
  ops_->destroy_device(device_);
  device_ = nullptr;
}

void WaylandWatch::start_read(wl_proxy* offer) {
  end_read();  // a newer copy replaces one still arriving
  const std::vector<QByteArray>& types = offers_[offer];
  const char* chosen = nullptr;
  // The outer loop goes by preference, so the order of the offer's types does not matter: with
  // "STRING" then "UTF8_STRING" on offer, "UTF8_STRING" is chosen.
  for (const char* wanted : kTextTypes) {
    for (const QByteArray& type : types) {
      if (type == wanted) {
        chosen = wanted;
        break;
      }
    }
    if (chosen) break;
  }
  if (!chosen) return;  // no text: a picture or files

  int fds[2];
  // O_NONBLOCK lets read_more empty the pipe without waiting; O_CLOEXEC keeps both ends out of
  // programs started from here.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  ops_->receive(offer, chosen, fds[1]);
  // libwayland has duplicated the descriptor for sending. This copy must be closed, or the pipe
  // would keep a writer and the end of the text would never show.
  close(fds[1]);
  // Without this the request could sit in the buffer while the deadline runs.
  flush();
  read_fd_ = fds[0];
  read_latin1_ = std::strcmp(chosen, "STRING") == 0;
  read_buffer_.clear();
  read_notifier_ = new QSocketNotifier(read_fd_, QSocketNotifier::Read, this);
  connect(read_notifier_, &QSocketNotifier::activated, this, &WaylandWatch::read_more);
  // One deadline for the whole text, not restarted by each chunk; when it passes, end_read drops
  // whatever has arrived and no signal is sent.
  read_deadline_.start(kReadLimitMs);
}

// Empties the pipe as far as it goes. On EAGAIN it returns to the event loop with the bytes kept
// in read_buffer_; it finishes when read gives 0, meaning the writer has closed, or when the size
// limit is reached. Any other read error drops the text.
void WaylandWatch::read_more() {
  char chunk[16384];
  for (;;) {
    const ssize_t got = ::read(read_fd_, chunk, sizeof chunk);
    if (got > 0) {
      read_buffer_.append(chunk, got);
      if (read_buffer_.size() < kMaxTextBytes) continue;
      read_buffer_.truncate(kMaxTextBytes);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;  // more to come
    } else if (got < 0) {
      end_read();
      return;
    }
    break;  // the end of the text, or as much as is read
  }
  QString text = read_latin1_ ? QString::fromLatin1(read_buffer_) : QString::fromUtf8(read_buffer_);
  // The text stops at its first zero character: "abc" followed by a zero gives end 3 and becomes
  // "abc".
  const qsizetype end = text.indexOf(QChar(u'\0'));
  if (end >= 0) text.truncate(end);
  // Comes after the decoding because it clears the buffer, and before the signal so that receivers
  // run with no read in progress.
  end_read();
  emit textCopied(text);
}

// Can be called with no read running: the notifier is then null and the descriptor -1, so nothing
// is closed. The notifier goes before the descriptor, so it never watches a closed one.
void WaylandWatch::end_read() {
  read_deadline_.stop();
  delete read_notifier_;
  read_notifier_ = nullptr;
  if (read_fd_ >= 0) close(read_fd_);
  read_fd_ = -1;
  read_buffer_.clear();
}

}  // namespace

// Null when the name is empty, the connection fails, or the compositor offers no seat or no
// data-control manager.
ClipboardWatch* start_wayland_clipboard_watch(const QString& display, QObject* parent) {
  if (display.isEmpty()) return nullptr;
  return WaylandWatch::connect_to(display.toLocal8Bit(), parent);
}

ClipboardWatch* start_session_clipboard_watch(QObject* parent) {
  // Only where the clipboard is the desktop's: on Xwayland, or natively on Wayland.
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
    return nullptr;
  // With WAYLAND_DISPLAY unset the name is empty and the result null, as on a plain X11 session.
  return start_wayland_clipboard_watch(qEnvironmentVariable("WAYLAND_DISPLAY"), parent);
}

bool wayland_clipboard_supported() {
  return true;
}

}  // namespace platform
