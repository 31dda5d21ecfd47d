// The export commands from the running window: the step-by-step window, the sheet saved as
// JPEG, changed settings in the next sheet, and a play recorded as an animated GIF at 100%
// and 50%; the files are checked with other programs where they are installed.

#include "ci_skip.h"
#include "export/outputsettings.h"
#include "export/stepwindow.h"
#include "platform/dialogs.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {

struct Rig {
  QTemporaryDir documents;
  QTemporaryDir output;
  platform::ScriptedDialogs dialogs;
  std::unique_ptr<TForm1> window;

  Rig() {
    ShellEnvironment env;
    env.program_dir = QStringLiteral(VEMO_PROGRAM_DIR);
    env.documents_dir = documents.path();
    env.desktop_dir = output.path();
    env.dialogs = &dialogs;
    env.use_clipboard = false;
    window = std::make_unique<TForm1>(env);
  }

  // Plays the current character to its end.
  void play() {
    window->pad_player->refresh_playback();
    for (int i = 0; i < 200000 && window->pad_player->playing; ++i) window->pad_player->play_tick();
  }
};

// Another program's description of the file, or nothing when that program is missing.
QString describe(const QString& program, const QStringList& arguments) {
  if (QStandardPaths::findExecutable(program).isEmpty()) return {};
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(30000);
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

}  // namespace

class ExportCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QFile::exists(QStringLiteral(VEMO_PROGRAM_DIR "/strokes.cdf")))
      VEMO_SKIP_UNLESS_CI("the stroke database is not built");
  }

  void step_by_step_window_shows_one_cell_per_stroke() {
    Rig rig;
    QCOMPARE(rig.window->current_zi_unicode, QStringLiteral("好"));
    // Made when first asked for, not at start-up; the same window the next time.
    QVERIFY(!rig.window->step_window);
    rig.window->N39->trigger();
    TForm9* steps = rig.window->step_window;
    QVERIFY(steps);
    QVERIFY(steps->isVisible());
    QCOMPARE(int(steps->step_frames.size()), 6);
    rig.window->N39->trigger();
    QCOMPARE(rig.window->step_window, steps);
  }

  void settings_dialog_is_made_on_first_use_in_the_current_language() {
    Rig rig;
    QVERIFY(!rig.window->output_settings);
    rig.window->N32->trigger();  // simplified Chinese before the dialog exists
    const ConfigRec before = rig.window->config_rec;
    QString caption;
    // The dialog is modal: it is read and cancelled from the event loop it runs.
    QTimer::singleShot(0, rig.window.get(), [&] {
      TForm8* dialog = rig.window->output_settings;
      if (!dialog) return;
      caption = dialog->windowTitle();
      dialog->done(QDialog::Rejected);
    });
    rig.window->N26->trigger();
    QVERIFY(rig.window->output_settings);
    QCOMPARE(rig.window->output_settings->parent(), rig.window.get());
    QCOMPARE(caption, rig.window->get_lang_text(QStringLiteral("0401")));
    QCOMPARE(rig.window->config_rec, before);  // cancelled: nothing changes
  }

  void sheet_saved_as_jpeg_follows_the_settings() {
    Rig rig;
    const QString first = rig.output.filePath("sheet");
    rig.dialogs.file_names.push_back(first);
    rig.window->N28->trigger();
    QImageReader wide(first + ".jpg");
    QVERIFY2(wide.canRead(), qPrintable(wide.errorString()));
    const QSize wide_size = wide.size();

    // Fewer pictures per row: the next sheet is narrower and taller.
    ConfigRec config = rig.window->config_rec;
    config.pics_per_row = 2;
    rig.window->updatecfg(rig.window->output_dir, config);
    const QString second = rig.output.filePath("narrow.jpg");
    rig.dialogs.file_names.push_back(second);
    rig.window->N28->trigger();
    QImageReader narrow(second);
    QVERIFY(narrow.canRead());
    QVERIFY(narrow.size().width() < wide_size.width());
    QVERIFY(narrow.size().height() > wide_size.height());

    const QString identified = describe("identify", {second});
    if (!identified.isEmpty()) QVERIFY2(identified.contains("JPEG"), qPrintable(identified));
  }

  // The sheet shows the strokes as the pad shows them: a stroke recoloured red is red in the
  // step-by-step window and in the JPEG. A command given in the middle of a play that
  // records a GIF stops the play first, so no second dialog opens over the sheet's.
  void sheet_shows_the_edited_strokes_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("playing");
    QTest::newRow("step-by-step window") << false << false;
    QTest::newRow("JPEG") << true << false;
    QTest::newRow("step-by-step window during a play") << false << true;
    QTest::newRow("JPEG during a play") << true << true;
  }
  void sheet_shows_the_edited_strokes() {
    QFETCH(bool, save);
    QFETCH(bool, playing);
    Rig rig;
    TForm1& w = *rig.window;
    w.config_rec.stroke_colour_mode = 0;  // the strokes' own colours
    // The first stroke is made of line runs joined by join marks: every run turns red.
    const TLines& entries = w.pad_player->stroke_list.strokes;
    for (int i = 0; i < int(entries.size()); ++i) {
      w.pad_player->selected_stroke = i;
      w.pad_player->set_selection_colour(0x0000FF);  // red, 0x00BBGGRR
      if (entries[i].empty() || entries[i].back().kind != kJoin) break;
    }
    QVERIFY(w.strokes_modified);
    if (playing) {
      w.Gif1->trigger();
      w.pad_player->refresh_playback();
      for (int i = 0; i < 40; ++i) w.pad_player->play_tick();
      QVERIFY(w.pad_player->playing);
    }

    QImage sheet;
    if (save) {
      rig.dialogs.file_names.push_back(rig.output.filePath("sheet"));
      w.N28->trigger();
      sheet = QImage(rig.output.filePath("sheet.jpg"));
    } else {
      w.N39->trigger();
      QVERIFY(w.step_window);
      sheet = w.step_window->Image1->picture();
    }
    QVERIFY(!sheet.isNull());
    int red = 0;
    for (int y = 0; y < sheet.height(); ++y)
      for (int x = 0; x < sheet.width(); ++x) {
        const QColor c = sheet.pixelColor(x, y);
        if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
      }
    QVERIFY2(red > 50, qPrintable(QString::number(red)));
    QVERIFY(!w.strokes_modified);
    QVERIFY(!w.pad_player->playing);
    // Only the sheet's own dialog, and no recording of a play that did not end.
    QCOMPARE(rig.dialogs.shown.size(), save ? 1 : 0);
    QVERIFY(QDir(rig.output.path()).entryList({"*.gif"}, QDir::Files).isEmpty());
  }

  void play_recorded_as_gif_data() {
    QTest::addColumn<bool>("half");
    QTest::addColumn<int>("side");
    QTest::newRow("100%") << false << 200;
    QTest::newRow("50%") << true << 100;
  }
  void play_recorded_as_gif() {
    QFETCH(bool, half);
    QFETCH(int, side);
    Rig rig;
    rig.window->Gif1->trigger();
    QVERIFY(rig.window->Gif1->isChecked());
    QVERIFY(rig.window->pad_player->capture_frames);
    (half ? rig.window->N501 : rig.window->N1001)->trigger();
    const QString name = rig.output.filePath("play.gif");
    rig.dialogs.file_names.push_back(name);
    rig.play();
    QVERIFY(QFile::exists(name));
    QImageReader gif(name);
    QCOMPARE(gif.size(), QSize(side, side));
    QVERIFY(gif.imageCount() > 10);

    const QString info = describe("gifsicle", {"--info", name});
    if (!info.isEmpty()) {
      QVERIFY2(info.contains("loop forever"), qPrintable(info));
      QVERIFY2(!info.contains("transparent"), qPrintable(info));
    }
  }
};

QTEST_MAIN(ExportCommandsTest)
#include "test_export_commands.moc"
