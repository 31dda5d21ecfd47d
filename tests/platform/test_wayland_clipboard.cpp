// The Wayland clipboard watch against a real compositor with data-control: sway, headless,
// started by the test in a private runtime folder. Skips when sway cannot start here. The
// program offering copies is the test itself, so that it can offer any types, and answer
// slowly or never; a large copy comes from wl-copy.

#include "ci_skip.h"
#include "platform/clipboard_reader.h"
#include "platform/clipboard_watch.h"
#include "wlr-data-control-unstable-v1-client.h"

#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// sway on the headless backend, with no Xwayland. sway refuses to run as root: as root it
// runs as nobody, owning its runtime folder.
class HeadlessSway {
 public:
  // Empty on success, else why it could not start.
  QString start() {
    const QString sway = QStandardPaths::findExecutable(QStringLiteral("sway"));
    if (sway.isEmpty()) return QStringLiteral("sway is not installed");
    if (!runtime_.isValid()) return QStringLiteral("no temporary folder");
    const QString dir = runtime_.path();
    QFile config(dir + QStringLiteral("/sway.cfg"));
    if (!config.open(QIODevice::WriteOnly) || config.write("xwayland disable\n") < 0)
      return QStringLiteral("cannot write the configuration");
    config.close();
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
    env.insert(QStringLiteral("HOME"), dir);
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("-c"), config.fileName()};
    if (geteuid() == 0) {
      const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
      if (setpriv.isEmpty()) return QStringLiteral("running as root without setpriv");
      if (chown(dir.toLocal8Bit().constData(), 65534, 65534) != 0)
        return QStringLiteral("cannot hand the runtime folder to nobody");
      arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", sway} + arguments;
      process_.start(setpriv, arguments);
    } else {
      process_.start(sway, arguments);
    }
    if (!process_.waitForStarted()) return QStringLiteral("sway does not start");

    // Ready once its socket is there.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
      for (const QString& name : QDir(dir).entryList({"wayland-*"}, QDir::System)) {
        if (!name.endsWith(QLatin1String(".lock"))) {
          display = dir + QLatin1Char('/') + name;
          return QString();
        }
      }
      if (process_.state() != QProcess::Running) break;
      QTest::qWait(50);
    }
    return QStringLiteral("sway did not open a display: ") +
           QString::fromLocal8Bit(process_.readAll().right(400));
  }

  ~HeadlessSway() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished();
  }

  QString display;  // absolute path of its socket

 private:
  QTemporaryDir runtime_;
  QProcess process_;
};

// A Wayland program that copies: puts offers on the clipboard through data-control. Each
// offered type's bytes are written when asked; a type whose bytes are null is never
// answered (its pipe is kept open, as by a program that hangs).
class CopyingClient {
 public:
  QString connect_to(const QString& name) {
    display_ = wl_display_connect(name.toLocal8Bit().constData());
    if (!display_) return QStringLiteral("cannot connect");
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registry_listener_, this);
    wl_display_roundtrip(display_);
    if (!seat_ || !manager_) return QStringLiteral("no seat or no data-control");
    device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
    wl_display_roundtrip(display_);
    notifier_ =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      if (wl_display_dispatch(display_) >= 0) wl_display_flush(display_);
    });
    return QString();
  }

  ~CopyingClient() {
    notifier_.reset();
    for (int fd : held_) close(fd);
    if (source_) zwlr_data_control_source_v1_destroy(source_);
    if (device_) zwlr_data_control_device_v1_destroy(device_);
    if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
  }

  QStringList asked;  // the types asked for, in order

  void copy(const QMap<QByteArray, QByteArray>& data) {
    if (source_) zwlr_data_control_source_v1_destroy(source_);
    data_ = data;
    source_ = zwlr_data_control_manager_v1_create_data_source(manager_);
    zwlr_data_control_source_v1_add_listener(source_, &source_listener_, this);
    for (auto it = data.begin(); it != data.end(); ++it)
      zwlr_data_control_source_v1_offer(source_, it.key().constData());
    zwlr_data_control_device_v1_set_selection(device_, source_);
    wl_display_roundtrip(display_);
  }

 private:
  static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t) {
    auto* self = static_cast<CopyingClient*>(data);
    if (!std::strcmp(interface, wl_seat_interface.name) && !self->seat_)
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    if (!std::strcmp(interface, zwlr_data_control_manager_v1_interface.name))
      self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
          wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
  }
  static void global_remove(void*, wl_registry*, uint32_t) {}
  static void send(void* data, zwlr_data_control_source_v1*, const char* type, int32_t fd) {
    auto* self = static_cast<CopyingClient*>(data);
    self->asked << QString::fromUtf8(type);
    const QByteArray bytes = self->data_.value(type);
    if (bytes.isNull()) {
      self->held_.push_back(fd);
      return;
    }
    if (write(fd, bytes.constData(), bytes.size()) != bytes.size()) qWarning("short write");
    close(fd);
  }
  static void cancelled(void* data, zwlr_data_control_source_v1* source) {
    auto* self = static_cast<CopyingClient*>(data);
    zwlr_data_control_source_v1_destroy(source);
    if (self->source_ == source) self->source_ = nullptr;
  }

  static constexpr wl_registry_listener registry_listener_{global, global_remove};
  static constexpr zwlr_data_control_source_v1_listener source_listener_{send, cancelled};
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_source_v1* source_ = nullptr;
  QMap<QByteArray, QByteArray> data_;
  std::vector<int> held_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

using Offer = QMap<QByteArray, QByteArray>;
const QByteArray kUtf8 = "text/plain;charset=utf-8";

}  // namespace

Q_DECLARE_METATYPE(Offer)

class WaylandClipboardTest : public QObject {
  Q_OBJECT

  std::unique_ptr<HeadlessSway> sway_;

 private slots:
  void initTestCase() {
    if (!platform::wayland_clipboard_supported()) VEMO_SKIP_UNLESS_CI("built without libwayland");
    sway_ = std::make_unique<HeadlessSway>();
    const QString error = sway_->start();
    if (!error.isEmpty()) VEMO_SKIP_UNLESS_CI((u"no compositor with data-control: "_qs + error));
  }
  void cleanupTestCase() { sway_.reset(); }

  // What was on the clipboard when the watch started is not reported; each later copy is,
  // once, as text in the best type offered; copies without text are not asked for. Every
  // row ends with a plain copy, so that a report that should not come shows before it.
  void reports_later_copies_data() {
    QTest::addColumn<Offer>("offer");
    QTest::addColumn<QString>("asked");     // the type the watch asks for; empty: none
    QTest::addColumn<QString>("reported");  // null: nothing
    QTest::newRow("UTF-8 text") << Offer{{kUtf8, "永字"}} << QString(kUtf8) << u"永字"_qs;
    QTest::newRow("UTF-8 preferred to Latin-1")
        << Offer{{"STRING", "\xe9"}, {"UTF8_STRING", "字"}} << u"UTF8_STRING"_qs << u"字"_qs;
    QTest::newRow("Latin-1 alone")
        << Offer{{"STRING", "\xe9t\xe9"}} << u"STRING"_qs << u"\u00e9t\u00e9"_qs;
    QTest::newRow("cut at a zero")
        << Offer{{kUtf8, QByteArray("你\0好", 7)}} << QString(kUtf8) << u"你"_qs;
    QTest::newRow("empty text is reported empty") << Offer{{kUtf8, ""}} << QString(kUtf8) << u""_qs;
    QTest::newRow("a picture is no text")
        << Offer{{"image/png", "\x89PNG"}} << QString() << QString();
  }
  void reports_later_copies() {
    QFETCH(Offer, offer);
    QFETCH(QString, asked);
    QFETCH(QString, reported);
    CopyingClient other;
    QCOMPARE(other.connect_to(sway_->display), QString());
    other.copy({{kUtf8, "前"}});

    QObject owner;
    platform::ClipboardWatch* watch =
        platform::start_wayland_clipboard_watch(sway_->display, &owner);
    QVERIFY(watch);
    QSignalSpy copied(watch, &platform::ClipboardWatch::textCopied);
    other.copy(offer);
    if (!reported.isNull()) {
      QTRY_COMPARE(copied.size(), 1);
      QCOMPARE(copied.at(0).at(0).toString(), reported);
    }
    other.copy({{kUtf8, "後"}});
    QTRY_COMPARE(copied.size(), reported.isNull() ? 1 : 2);
    QCOMPARE(copied.last().at(0).toString(), u"後"_qs);
    QStringList asked_for;
    if (!asked.isEmpty()) asked_for << asked;
    asked_for << QString(kUtf8);
    QCOMPARE(other.asked, asked_for);
  }

  // A program that offers a copy and never delivers it: the watch goes on, and the next
  // copy arrives, whether it comes during the wait or after the watch gave up.
  void owner_that_never_answers_data() {
    QTest::addColumn<int>("pause_ms");
    QTest::newRow("next copy at once") << 0;
    QTest::newRow("next copy after the wait") << 600;
  }
  void owner_that_never_answers() {
    QFETCH(int, pause_ms);
    CopyingClient other;
    QCOMPARE(other.connect_to(sway_->display), QString());
    QObject owner;
    platform::ClipboardWatch* watch =
        platform::start_wayland_clipboard_watch(sway_->display, &owner);
    QVERIFY(watch);
    QSignalSpy copied(watch, &platform::ClipboardWatch::textCopied);
    other.copy({{kUtf8, QByteArray()}});
    QTest::qWait(pause_ms);
    other.copy({{kUtf8, "後"}});
    QTRY_COMPARE(copied.size(), 1);
    QCOMPARE(copied.at(0).at(0).toString(), u"後"_qs);
  }

  // A large copy from a real program (wl-copy, 10 MB beginning with 山): its first 1 MiB is
  // reported, once.
  void large_copy_from_wl_copy() {
    const QString wl_copy = QStandardPaths::findExecutable(QStringLiteral("wl-copy"));
    if (wl_copy.isEmpty()) VEMO_SKIP_UNLESS_CI("wl-copy is not installed (wl-clipboard)");
    QObject owner;
    platform::ClipboardWatch* watch =
        platform::start_wayland_clipboard_watch(sway_->display, &owner);
    QVERIFY(watch);
    QSignalSpy copied(watch, &platform::ClipboardWatch::textCopied);

    const QByteArray text = u"山"_qs.toUtf8() + QByteArray(10'000'000, 'x');
    QProcess copier;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), sway_->display);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QFileInfo(sway_->display).path());
    copier.setProcessEnvironment(env);
    copier.setStandardOutputFile(QProcess::nullDevice());
    // In the foreground it serves the copy until it is ended here.
    copier.start(wl_copy, {QStringLiteral("--foreground")});
    QVERIFY2(copier.waitForStarted(), qPrintable(copier.errorString()));
    copier.write(text);
    copier.closeWriteChannel();

    QTRY_COMPARE_WITH_TIMEOUT(copied.size(), 1, 15000);
    const qsizetype bound = platform::ClipboardReader::kMaxTextBytes;
    QCOMPARE(copied.at(0).at(0).toString().toUtf8(), text.left(bound));
    QTest::qWait(200);
    QCOMPARE(copied.size(), 1);
    copier.terminate();
    if (!copier.waitForFinished(3000)) copier.kill();
  }

  void no_watch_without_display() {
    QObject owner;
    QCOMPARE(platform::start_wayland_clipboard_watch(
                 QDir::temp().filePath(QStringLiteral("no-such-wayland-socket")), &owner),
             nullptr);
  }
};

QTEST_GUILESS_MAIN(WaylandClipboardTest)
#include "test_wayland_clipboard.moc"
