// The shared X11 clipboard: a copy made by another X client (xclip) reaches the window and
// changes the character, and the text the window puts there itself is not taken as a copy.
// Runs under a virtual X server (xvfb-run) with the xcb platform.

#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "shell/mainwindow.h"
#include "window_home.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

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
    QCOMPARE(w->read_clipboard_text(), u"好"_qs);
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
    QVERIFY2(copy_in_other_client(u"你"_qs).isEmpty(), "copying");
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

    const QString error = copy_in_other_client(text);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QCOMPARE(w->read_clipboard_text(), text);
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

    const QString error = copy_in_other_client(u"你"_qs);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QCOMPARE(home.dialogs.shown, (QStringList{w->get_lang_text("1001"), w->get_lang_text("1002")}));
    QVERIFY(QFileInfo(w->udefined_dir + "597D.wrt").size() > 0);
    QCOMPARE(w->current_zi_unicode, u"你"_qs);
    QVERIFY(!w->strokes_modified);
  }
};

QTEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
