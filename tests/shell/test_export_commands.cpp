// The export commands from the running window: the step-by-step window, the sheet saved as
// JPEG, changed settings in the next sheet, and a play recorded as an animated GIF at 100%
// and 50%; the files are checked with other programs where they are installed.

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
  std::unique_ptr<TForm8> settings;
  std::unique_ptr<TForm9> steps;

  Rig() {
    ShellEnvironment env;
    env.program_dir = QStringLiteral(VEMO_PROGRAM_DIR);
    env.documents_dir = documents.path();
    env.desktop_dir = output.path();
    env.dialogs = &dialogs;
    env.use_clipboard = false;
    window = std::make_unique<TForm1>(env);
    settings = std::make_unique<TForm8>(
        dialogs, [this](const QString& id) { return window->get_lang_text(id); });
    steps = std::make_unique<TForm9>();
    window->output_settings = settings.get();
    window->step_window = steps.get();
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
      QSKIP("the stroke database is not built");
  }

  void step_by_step_window_shows_one_cell_per_stroke() {
    Rig rig;
    QCOMPARE(rig.window->current_zi_unicode, QStringLiteral("好"));
    rig.window->N39->trigger();
    QVERIFY(rig.steps->isVisible());
    QCOMPARE(int(rig.steps->step_frames.size()), 6);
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
