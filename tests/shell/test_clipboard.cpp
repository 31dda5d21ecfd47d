// The shared X11 clipboard: a copy made by another X client (xclip) reaches the window and
// changes the character, and the text the window puts there itself is not taken as a copy.
// Runs under a virtual X server (xvfb-run) with the xcb platform.

#include "platform/clipboard_reader.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "shell/mainwindow.h"
#include "window_home.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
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

}  // namespace

class TestClipboard : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      QSKIP("needs an X server: run through ctest, which starts xvfb-run");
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

#ifdef VEMO_HAVE_XCB
  // A program that takes the clipboard and never answers a request for its text: the
  // window asks and goes on at once, nothing changes, and the next copy by a program that
  // answers is shown.
  void holder_that_never_answers() {
    Home home;
    auto w = home.start();
    QVERIFY(w->clipboard_reader && w->clipboard_reader->asks_other_programs());

    xcb_connection_t* holder = xcb_connect(nullptr, nullptr);
    QVERIFY(holder && !xcb_connection_has_error(holder));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(holder)).data;
    const xcb_window_t window = xcb_generate_id(holder);
    xcb_create_window(holder, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(holder, xcb_intern_atom(holder, 0, 9, "CLIPBOARD"), nullptr);
    QVERIFY(atom);
    const xcb_atom_t clipboard = atom->atom;
    free(atom);

    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    xcb_set_selection_owner(holder, window, clipboard, XCB_CURRENT_TIME);
    xcb_flush(holder);
    // The window's own handler runs first; a handler that waited for the holder would
    // keep this notice from arriving in time.
    QVERIFY(changed.wait(5000));
    QElapsedTimer handler;
    handler.start();
    w->clipboard_changed();
    QVERIFY2(handler.elapsed() < 200, qPrintable(QString::number(handler.elapsed())));

    QTest::qWait(3 * platform::ClipboardReader::kWaitMs);
    QCOMPARE(w->current_zi_unicode, u"好"_qs);
    QVERIFY2(home.dialogs.shown.isEmpty(), qPrintable(home.dialogs.shown.join('|')));

    const QString error = copy_and_wait_for_the_text(*w, u"永"_qs);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(w->current_zi_unicode, u"永"_qs);
    xcb_disconnect(holder);
  }
#endif
};

QTEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
