// Things that happen while a dialog of the window is open: a copy made meanwhile waits and
// is shown once, with the latest text, when the dialog has closed; the play, the recording
// and the strokes that the dialog belongs to stay whole. The shared clipboard here is the
// in-process one of the offscreen platform, reached through the window's real clipboard path.

#include "ci_skip.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "shell/mainwindow.h"
#include "test_files.h"
#include "window_home.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Copies a text as another program would; the window hears of it through the clipboard.
void copy(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

// Lets the event loop run what waited for the dialogs, and delete what was left to it.
void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

struct Rig {
  WindowHome home{true};
  std::unique_ptr<TForm1> w;

  Rig() { w = home.start(); }

  // Plays the current character to its end, tick by tick.
  void play() {
    QPointer<TAnimationPlayer> player = w->pad_player;
    player->refresh_playback();
    for (int i = 0; i < 200000 && player && player->playing; ++i) player->play_tick();
  }
};

using Command = std::function<void(Rig&)>;

}  // namespace

Q_DECLARE_METATYPE(Command)

class InterruptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QFile::exists(QStringLiteral(VEMO_PROGRAM_DIR "/strokes.cdf")))
      VEMO_SKIP_UNLESS_CI("the stroke database is not built");
    platform::set_system_code_page(platform::kUtf8);
  }
  void cleanupTestCase() { platform::set_system_code_page(0); }

  // Each dialog the window or its player opens in the middle of its work. Two copies are
  // made while it is open; nothing changes under the dialog, and afterwards the pad shows
  // the last copy. With the GIF's dialog the recording is saved all the same.
  void copy_while_a_dialog_is_open_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("files");  // files the command must have written
    QTest::newRow("GIF save dialog at the end of a play") << Command([](Rig& rig) {
      rig.w->Gif1->trigger();
      rig.home.dialogs.file_names.push_back(rig.home.path("play.gif"));
      rig.play();
    }) << QStringList{"play.gif"};
    QTest::newRow("error box of the replay, inside the player") << Command([](Rig& rig) {
      // The work folder is a file: the replay cannot write tmp.wrt and reports it.
      QString folder = rig.w->tmp_dir;
      folder.chop(1);
      QDir(folder).removeRecursively();
      write_file(folder, "x");
      rig.w->replay_button->click();
    }) << QStringList{};
    QTest::newRow("1029 box of Add Flash Marker, inside the player")
        << Command([](Rig& rig) { rig.w->N22->trigger(); }) << QStringList{};
    QTest::newRow("JPEG save dialog of the sheet") << Command([](Rig& rig) {
      rig.home.dialogs.file_names.push_back(rig.home.path("sheet"));
      rig.w->N28->trigger();
    }) << QStringList{"sheet.jpg"};
    QTest::newRow("about box") << Command([](Rig& rig) { rig.w->N4->trigger(); }) << QStringList{};
  }
  void copy_while_a_dialog_is_open() {
    QFETCH(Command, command);
    QFETCH(QStringList, files);
    Rig rig;
    QCOMPARE(rig.w->current_zi_unicode, u"好"_qs);
    const QPointer<TAnimationPlayer> first_player = rig.w->pad_player;
    bool ran = false;
    QString shown_under_dialog;
    rig.home.dialogs.while_open.push_back([&] {
      ran = true;
      copy(u"你"_qs);
      copy(u"永"_qs);
      shown_under_dialog = rig.w->current_zi_unicode;
    });

    command(rig);
    QVERIFY(ran);
    QCOMPARE(shown_under_dialog, u"好"_qs);
    settle();

    QCOMPARE(rig.w->current_zi_unicode, u"永"_qs);
    QVERIFY(rig.w->pad_player && rig.w->pad_player != first_player);
    QVERIFY(!first_player);  // the old player is gone once its work is done
    for (const QString& file : files) {
      QVERIFY2(QFileInfo(rig.home.path(file)).size() > 0, qPrintable(file));
      if (file.endsWith(".gif")) QVERIFY(QImageReader(rig.home.path(file)).imageCount() > 10);
    }
  }

  // A copy while strokes are modified asks "1001" once. Copies made while the question is
  // open (a clipboard manager takes each copy again) ask nothing more: the strokes asked
  // about are saved under their own character, and the pad ends on the last copy.
  void copies_while_the_question_is_open_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
  }
  void copies_while_the_question_is_open() {
    QFETCH(bool, answer);
    Rig rig;
    TAnimationPlayer* player = rig.w->pad_player;
    player->selected_stroke = 0;
    player->set_selection_colour(0x0000FF);
    QVERIFY(rig.w->strokes_modified);
    QTemporaryDir expected;
    QVERIFY(player->save_custom_character("597D", expected.path()).isEmpty());

    rig.home.dialogs.answers = {answer};
    rig.home.dialogs.while_open.push_back([&] {
      copy(u"永"_qs);
      copy(u"永"_qs);  // the clipboard manager's copy of it
    });
    copy(u"你"_qs);
    settle();

    QStringList expected_shown{rig.w->get_lang_text("1001")};
    if (answer) expected_shown << rig.w->get_lang_text("1002");
    QCOMPARE(rig.home.dialogs.shown, expected_shown);
    const QString udefined = rig.w->udefined_dir;
    QCOMPARE(QDir(udefined).entryList(QDir::Files),
             (answer ? QStringList{"597D.otl", "597D.wrt"} : QStringList{}));
    if (answer)
      QCOMPARE(read_file(udefined + "597D.wrt"), read_file(expected.filePath("597D.wrt")));
    QCOMPARE(rig.w->current_zi_unicode, u"永"_qs);
    QVERIFY(!rig.w->strokes_modified);
  }

  // Enter in the input field while a dialog is open waits like a copy, and a copy after it
  // wins: the latest text is the one shown.
  void input_field_and_copy_while_a_dialog_is_open() {
    Rig rig;
    rig.home.dialogs.while_open.push_back([&] {
      rig.w->zi_inputfield1->setText(u"你"_qs);
      emit rig.w->zi_inputfield1->returnPressed();
      QCOMPARE(rig.w->current_zi_unicode, u"好"_qs);
    });
    rig.w->N4->trigger();
    settle();
    QCOMPARE(rig.w->current_zi_unicode, u"你"_qs);

    rig.home.dialogs.while_open.push_back([&] {
      rig.w->zi_inputfield1->setText(u"好"_qs);
      emit rig.w->zi_inputfield1->returnPressed();
      copy(u"永"_qs);
    });
    rig.w->N4->trigger();
    settle();
    QCOMPARE(rig.w->current_zi_unicode, u"永"_qs);
    QVERIFY(!platform::modal_open());
  }

  // A dialog opened during a recording play: the play stops before the dialog opens, so
  // that it cannot end under the dialog and open the GIF's Save As over it. The recording
  // is dropped (it is incomplete); the dialog's own answer goes where it belongs.
  void recording_play_under_a_dialog_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("boxes");        // the command's own dialogs and boxes
    QTest::addColumn<QString>("written");  // the file the command must have written
    QTest::newRow("Save Picture") << Command([](Rig& rig) {
      rig.home.dialogs.file_names.push_back(rig.home.path("picture"));
      rig.w->savepicture1->trigger();
    }) << 1 << "picture.jpg";
    QTest::newRow("closing with unsaved strokes") << Command([](Rig& rig) {
      rig.w->strokes_modified = true;
      rig.home.dialogs.answers.push_back(true);
      QVERIFY(rig.w->close_requested());
    }) << 2 << "Documents/scv user data/udefined/597D.wrt";
  }
  void recording_play_under_a_dialog() {
    QFETCH(Command, command);
    QFETCH(int, boxes);
    QFETCH(QString, written);
    Rig rig;
    rig.w->Gif1->trigger();
    QPointer<TAnimationPlayer> player = rig.w->pad_player;
    player->refresh_playback();
    for (int i = 0; i < 20 && player->playing; ++i) player->play_tick();
    QVERIFY(player->playing);
    // The time the user takes over the dialog: a play still under way ends meanwhile.
    rig.home.dialogs.while_open.push_back([&] {
      for (int i = 0; i < 200000 && player && player->playing; ++i) player->play_tick();
    });
    const qsizetype before = rig.home.dialogs.shown.size();
    command(rig);
    QCOMPARE(rig.home.dialogs.shown.size() - before, qsizetype(boxes));
    QVERIFY(player && !player->playing);
    QVERIFY2(QFileInfo(rig.home.path(written)).size() > 0, qPrintable(written));
    QVERIFY(!QFileInfo::exists(rig.home.path("picture.gif")));
  }
};

QTEST_MAIN(InterruptionsTest)
#include "test_interruptions.moc"
