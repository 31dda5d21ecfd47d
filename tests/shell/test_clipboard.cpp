// The shared X11 clipboard: a copy made by another X client (xclip) reaches the window and
// changes the character, and the text the window puts there itself is not taken as a copy.
// Runs on a virtual X server (tests/support/with_xvfb.sh) with the xcb platform.

#include "ci_skip.h"
#include "platform/clipboard_reader.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "shell/mainwindow.h"
#include "window_home.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

#ifdef VEMO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

// The real program folder, fresh folders, a window watching the shared clipboard.
class Home : public WindowHome {
 public:
  Home() : WindowHome(true) {}
};

// Runs xclip with the arguments and input while this program's event loop keeps running,
// so that it can answer xclip's requests for the text it owns. Empty on success.
QString run_xclip(const QStringList& arguments, const QByteArray& input, QByteArray* output) {
  QProcess xclip;
  if (!output) xclip.setStandardOutputFile(QProcess::nullDevice());
  QSignalSpy finished(&xclip, &QProcess::finished);
  xclip.start(QStringLiteral("xclip"), arguments);
  if (!xclip.waitForStarted())
    return QStringLiteral("xclip does not start: ") + xclip.errorString();
  if (!input.isNull()) xclip.write(input);
  xclip.closeWriteChannel();
  if (!finished.wait(10000)) {
    xclip.kill();
    xclip.waitForFinished();
    return QStringLiteral("xclip did not finish");
  }
  if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0)
    return QStringLiteral("xclip failed: ") + QString::fromLocal8Bit(xclip.readAllStandardError());
  if (output) *output = xclip.readAllStandardOutput();
  return QString();
}

// Another X client takes the clipboard with the text (it serves it in the background until
// someone else takes the clipboard); waits for the clipboard's notice.
QString copy_in_other_client(const QString& text) {
  QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
  const QString error = run_xclip({"-selection", "clipboard", "-i"}, text.toUtf8(), nullptr);
  if (!error.isEmpty()) return error;
  if (changed.isEmpty() && !changed.wait(10000))
    return QStringLiteral("no clipboard notice for the copy");
  return QString();
}

// A copy in another client, and the window's reading of its text.
QString copy_and_wait_for_the_text(TForm1& w, const QString& text) {
  QSignalSpy read(w.clipboard_reader, &platform::ClipboardReader::text_read);
  const QString error = copy_in_other_client(text);
  if (!error.isEmpty()) return error;
  if (read.isEmpty() && !read.wait(5000)) return QStringLiteral("the text was not read");
  return QString();
}

#ifdef VEMO_HAVE_XCB
// A clipboard holder on a connection of its own that misbehaves in one of a few ways.
// Its requests are served from this test's event loop.
class FakeHolder {
 public:
  enum Behaviour {
    kSilent,    // takes the clipboard and never answers
    kNoPieces,  // answers "in pieces" (INCR) and sends no piece
    kOnePiece,  // sends one piece of the text, then nothing
    kEndless,   // sends piece after piece without end: 山 and 64 KiB of x each time
    // As kEndless, but its answer waits in its connection until the server next sends it
    // something (an event of any kind), as weston's bridge to Wayland programs does when it
    // begins a large text in pieces.
    kHeldUntilWoken,
  };

  explicit FakeHolder(Behaviour behaviour) : behaviour_(behaviour) {
    connection_ = xcb_connect(nullptr, nullptr);
    if (!connection_ || xcb_connection_has_error(connection_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    clipboard_ = atom("CLIPBOARD");
    incr_ = atom("INCR");
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { serve(); });
  }
  ~FakeHolder() {
    notifier_.reset();
    if (connection_) xcb_disconnect(connection_);
  }

  bool valid() const { return connection_ && !xcb_connection_has_error(connection_); }
  int pieces_sent() const { return pieces_sent_; }

  void take_clipboard() {
    xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
  }

 private:
  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
  }

  void serve() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if (held_) {
        held_ = false;
        xcb_flush(connection_);
      }
      const int type = event->response_type & 0x7F;
      if (type == XCB_SELECTION_REQUEST)
        answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
      else if (type == XCB_PROPERTY_NOTIFY)
        next_piece(*reinterpret_cast<xcb_property_notify_event_t*>(event));
      free(event);
    }
  }

  void answer(const xcb_selection_request_event_t& request) {
    if (behaviour_ == kSilent) return;
    requestor_ = request.requestor;
    property_ = request.property;
    // The requestor's deletion of the property asks for the next piece.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, requestor_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
    const uint32_t size = 8 << 20;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor_, property_, incr_, 32, 1,
                        &size);
    xcb_selection_notify_event_t notice{};
    notice.response_type = XCB_SELECTION_NOTIFY;
    notice.time = request.time;
    notice.requestor = request.requestor;
    notice.selection = request.selection;
    notice.target = request.target;
    notice.property = request.property;
    xcb_send_event(connection_, 0, requestor_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notice));
    if (behaviour_ == kHeldUntilWoken)
      held_ = true;
    else
      xcb_flush(connection_);
  }

  void next_piece(const xcb_property_notify_event_t& notice) {
    if (notice.window != requestor_ || notice.atom != property_ ||
        notice.state != XCB_PROPERTY_DELETE || behaviour_ == kNoPieces)
      return;
    if (behaviour_ == kOnePiece && pieces_sent_ > 0) return;
    QByteArray piece(64 * 1024, 'x');
    if (pieces_sent_ == 0) piece.prepend(u"山"_qs.toUtf8());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor_, property_, XCB_ATOM_STRING,
                        8, uint32_t(piece.size()), piece.constData());
    xcb_flush(connection_);
    ++pieces_sent_;
  }

  Behaviour behaviour_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = 0, requestor_ = 0;
  xcb_atom_t clipboard_ = XCB_ATOM_NONE, incr_ = XCB_ATOM_NONE, property_ = XCB_ATOM_NONE;
  std::unique_ptr<QSocketNotifier> notifier_;
  int pieces_sent_ = 0;
  bool held_ = false;  // an answer waits in the connection's buffer
};
#endif

}  // namespace

class TestClipboard : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      VEMO_SKIP_UNLESS_CI("needs an X server: run through ctest, which starts a virtual X server");
    platform::set_system_code_page(platform::kUtf8);
  }
  void cleanupTestCase() { platform::set_system_code_page(0); }

  // Start-up puts 好 on the clipboard for every X client; its notice is no copy, and the
  // same text copied afterwards by another program is.
  void own_text_ignored_once() {
    QVERIFY2(copy_in_other_client(u"永"_qs).isEmpty(), "setting up");
    Home home;
    auto w = home.start();
    QVERIFY2(home.dialogs.shown.isEmpty(), qPrintable(home.dialogs.shown.join('|')));
    QCOMPARE(w->current_zi_unicode, u"好"_qs);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"好"_qs);
    QByteArray seen_by_other;
    const QString error =
        run_xclip({"-selection", "clipboard", "-o"}, QByteArray(), &seen_by_other);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(QString::fromUtf8(seen_by_other), u"好"_qs);

    // The window's own text: no question, no new character, the strokes stay modified.
    w->strokes_modified = true;
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    w->set_clipboard_text(u"你"_qs);
    QVERIFY(!changed.isEmpty() || changed.wait(5000));
    QVERIFY2(home.dialogs.shown.isEmpty(), qPrintable(home.dialogs.shown.join('|')));
    QCOMPARE(w->current_zi_unicode, u"好"_qs);
    QVERIFY(w->strokes_modified);

    // The same text from another program is a copy.
    home.dialogs.answers = {false};
    QVERIFY2(copy_and_wait_for_the_text(*w, u"你"_qs).isEmpty(), "copying");
    QCOMPARE(home.dialogs.shown, QStringList{w->get_lang_text("1001")});
    QCOMPARE(w->current_zi_unicode, u"你"_qs);
    QVERIFY(!w->strokes_modified);
  }

  void copy_from_other_client_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");  // the character afterwards
    QTest::newRow("spaces, two characters, line break") << u"  你好\r\n"_qs << u"你"_qs;
    QTest::newRow("only blanks: 好 stays") << u"\u3000\t"_qs << u"好"_qs;
    QTest::newRow("line breaks only: 好 stays") << u"\r\n\r\n"_qs << u"好"_qs;
    QTest::newRow("着 is 001") << u"着"_qs << u"001"_qs;
    QTest::newRow("003") << u"003"_qs << u"003"_qs;
    QTest::newRow("a sentence") << u"永字八法。"_qs << u"永"_qs;
  }

  void copy_from_other_client() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    Home home;
    auto w = home.start();
    QCOMPARE(w->current_zi_unicode, u"好"_qs);

    const QString error = copy_and_wait_for_the_text(*w, text);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(w->current_zi_unicode, shown);
    if (shown != u"好"_qs) QCOMPARE(w->zi_inputfield1->text(), shown);
    QVERIFY2(home.dialogs.shown.isEmpty(), qPrintable(home.dialogs.shown.join('|')));
  }

  // A copy while the strokes are modified: the question first, the save, then the copy.
  void copy_while_strokes_modified() {
    Home home;
    auto w = home.start();
    QVERIFY(w->pad_player && w->pad_player->stroke_list.stroke_count() > 0);
    w->strokes_modified = true;
    home.dialogs.answers = {true};

    const QString error = copy_and_wait_for_the_text(*w, u"你"_qs);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QCOMPARE(home.dialogs.shown, (QStringList{w->get_lang_text("1001"), w->get_lang_text("1002")}));
    QVERIFY(QFileInfo(w->udefined_dir + "597D.wrt").size() > 0);
    QCOMPARE(w->current_zi_unicode, u"你"_qs);
    QVERIFY(!w->strokes_modified);
  }

  // Copies while the question "1001" is open (the second one as a clipboard manager makes
  // it, taking the copy again): one question, the strokes it asked about saved under their
  // own character, and the pad on the last copy.
  void copies_while_the_question_is_open() {
    Home home;
    auto w = home.start();
    w->strokes_modified = true;
    home.dialogs.answers = {true};
    QString error_under_question;
    home.dialogs.while_open.push_back([&] {
      error_under_question = copy_and_wait_for_the_text(*w, u"永"_qs);
      if (error_under_question.isEmpty())
        error_under_question = copy_and_wait_for_the_text(*w, u"永"_qs);
    });
    const QString error = copy_and_wait_for_the_text(*w, u"你"_qs);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(error_under_question.isEmpty(), qPrintable(error_under_question));
    QTRY_COMPARE(w->current_zi_unicode, u"永"_qs);

    QCOMPARE(home.dialogs.shown, (QStringList{w->get_lang_text("1001"), w->get_lang_text("1002")}));
    // The strokes and their outlines.
    QCOMPARE(QDir(w->udefined_dir).entryList(QDir::Files), (QStringList{"597D.otl", "597D.wrt"}));
    QVERIFY(!w->strokes_modified);
  }

  // Large copies come in pieces (INCR) from xclip; their first 1 MiB is read, so the first
  // character is shown when it lies within it.
  void large_copy_from_other_client_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("shown");
    const qsizetype bound = platform::ClipboardReader::kMaxTextBytes;
    QTest::newRow("10 MB beginning with 山")
        << u"山"_qs.toUtf8().append(QByteArray(10'000'000, 'x')) << u"山"_qs;
    QTest::newRow("blanks up to just under 1 MiB, then 永")
        << QByteArray(bound - 3, ' ').append(u"永"_qs.toUtf8()).append(QByteArray(3'000'000, 'x'))
        << u"永"_qs;
    QTest::newRow("blanks for 1 MiB, then 永: past the bound")
        << QByteArray(bound, ' ').append(u"永"_qs.toUtf8()).append(QByteArray(3'000'000, 'x'))
        << u"好"_qs;
  }

  void large_copy_from_other_client() {
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    Home home;
    auto w = home.start();
    QCOMPARE(w->current_zi_unicode, u"好"_qs);
    QSignalSpy read(w->clipboard_reader, &platform::ClipboardReader::text_read);
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    const QString error = run_xclip({"-selection", "clipboard", "-i"}, text, nullptr);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!changed.isEmpty() || changed.wait(10000));
    // The window's own text, or the previous holder's, may be read first: wait for the
    // read of the large copy.
    const QByteArray expected = text.left(platform::ClipboardReader::kMaxTextBytes);
    const auto large_read = [&] {
      for (const auto& args : read)
        if (args.at(0).toString().toUtf8().size() > 1000) return args.at(0).toString();
      return QString();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(!large_read().isEmpty(), "the text was not read", 15000);
    QCOMPARE(large_read().toUtf8(), expected);
    QTRY_COMPARE(w->current_zi_unicode, shown);
    QVERIFY2(home.dialogs.shown.isEmpty(), qPrintable(home.dialogs.shown.join('|')));
  }

#ifdef VEMO_HAVE_XCB
  // Holders that fail: one that never answers, one that promises a text in pieces and
  // sends none or stops after one, and one that sends pieces without end. The window asks
  // and goes on at once; a failed holder changes nothing, the endless one shows its first
  // character, and the next copy by a program that answers is shown.
  void holder_that_fails_data() {
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QString>("shown");
    QTest::newRow("never answers") << int(FakeHolder::kSilent) << u"好"_qs;
    QTest::newRow("pieces promised, none sent") << int(FakeHolder::kNoPieces) << u"好"_qs;
    QTest::newRow("one piece, then nothing") << int(FakeHolder::kOnePiece) << u"好"_qs;
    QTest::newRow("pieces without end") << int(FakeHolder::kEndless) << u"山"_qs;
  }

  void holder_that_fails() {
    QFETCH(int, behaviour);
    QFETCH(QString, shown);
    Home home;
    auto w = home.start();
    QVERIFY(w->clipboard_reader && w->clipboard_reader->asks_other_programs());

    FakeHolder holder{FakeHolder::Behaviour(behaviour)};
    QVERIFY(holder.valid());
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    holder.take_clipboard();
    QVERIFY(changed.wait(5000));
    // The handler asks and returns: the answer is still outstanding when it is back.
    w->clipboard_changed();
    QVERIFY(w->clipboard_reader->busy());

    // Every request ends, answered or dropped, within the bounds of the reader.
    QTRY_VERIFY_WITH_TIMEOUT(!w->clipboard_reader->busy(),
                             2 * (platform::ClipboardReader::kPiecesLimitMs +
                                  3 * platform::ClipboardReader::kWaitMs));
    QCOMPARE(w->current_zi_unicode, shown);
    QVERIFY2(home.dialogs.shown.isEmpty(), qPrintable(home.dialogs.shown.join('|')));
    if (behaviour == FakeHolder::kEndless) QVERIFY(holder.pieces_sent() > 1);

    const QString error = copy_and_wait_for_the_text(*w, u"永"_qs);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(w->current_zi_unicode, u"永"_qs);
  }

  // A holder whose answer stays in its buffer until the server tells it something: the
  // window's nudges while it waits bring the answer, and the large text's first character
  // is shown. Nothing else would wake this holder.
  void holder_that_holds_its_answer() {
    Home home;
    auto w = home.start();
    QCOMPARE(w->current_zi_unicode, u"好"_qs);
    FakeHolder holder{FakeHolder::kHeldUntilWoken};
    QVERIFY(holder.valid());
    QSignalSpy read(w->clipboard_reader, &platform::ClipboardReader::text_read);
    holder.take_clipboard();
    QTRY_COMPARE(w->current_zi_unicode, u"山"_qs);
    // Its first 1 MiB: 山 (3 bytes in UTF-8) and x.
    QCOMPARE(read.last().at(0).toString().size(), platform::ClipboardReader::kMaxTextBytes - 2);
    QVERIFY(holder.pieces_sent() > 1);
    QVERIFY2(home.dialogs.shown.isEmpty(), qPrintable(home.dialogs.shown.join('|')));
  }
#endif
};

QTEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
