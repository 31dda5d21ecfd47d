// Every file the window writes for the user, written once more on a disk that has just
// become full: each writer shows an error box that names the file, the file written before
// stays as it was and no new file appears. The disk is a small tmpfs (mounting one needs
// root; elsewhere the test is skipped).

#include "ci_skip.h"
#include "export/worksheet_dialog.h"
#include "full_disk.h"
#include "platform/dialogs.h"
#include "practice/practice_session.h"
#include "shell/mainwindow.h"
#include "test_files.h"

#include <QAction>
#include <QDirIterator>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The user data folder lies on the full disk; the work files ("tmp") stay on a disk with
// room, so that only the writers of the user's files meet the full disk.
struct Rig {
  FullDisk disk{"size=4m"};
  QTemporaryDir documents;
  QTemporaryDir work;
  platform::ScriptedDialogs dialogs;
  std::unique_ptr<TForm1> window;

  bool start() {
    if (!disk.valid() || !documents.isValid() || !work.isValid()) return false;
    if (!QFile::link(disk.path(), documents.filePath(QStringLiteral("scv user data"))) ||
        !QFile::link(work.path(), disk.file_path(QStringLiteral("tmp"))) ||
        !QDir().mkpath(disk.file_path(QStringLiteral("out"))))
      return false;
    ShellEnvironment env;
    env.program_dir = QStringLiteral(VEMO_PROGRAM_DIR);
    env.documents_dir = documents.path();
    env.desktop_dir = disk.file_path(QStringLiteral("out"));
    env.dialogs = &dialogs;
    env.use_clipboard = false;
    window = std::make_unique<TForm1>(env);
    return true;
  }

  QString out(const QString& name) const { return disk.file_path(QStringLiteral("out/") + name); }

  void play() {
    window->pad_player->refresh_playback();
    for (int i = 0; i < 200000 && window->pad_player->playing; ++i) window->pad_player->play_tick();
  }

  // Every file on the full disk with its bytes; the work folder and the filler aside.
  QMap<QString, QByteArray> files() const {
    QMap<QString, QByteArray> found;
    QDirIterator it(disk.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString name = QDir(disk.path()).relativeFilePath(path);
      if (name == QLatin1String(".filler") || name.startsWith(QLatin1String("tmp/"))) continue;
      found.insert(name, read_file(path));
    }
    return found;
  }
};

using Command = std::function<void(Rig&)>;

// A practice log of exactly one page (4,096 bytes) of 32-byte lines: a line more needs a
// page the full disk no longer has.
QByteArray one_page_log() {
  QByteArray log;
  while (log.size() < 4096) log += "2024-01-01T00:00:00Z\t\xE5\xA5\xBD\t6\t0\t0\r\n";
  return log;
}

}  // namespace

Q_DECLARE_METATYPE(Command)

class FullDiskTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QFile::exists(QStringLiteral(VEMO_PROGRAM_DIR "/strokes.cdf")))
      VEMO_SKIP_UNLESS_CI("the stroke database is not built");
  }

  void writers_on_a_full_disk_data() {
    QTest::addColumn<QString>("file");       // on the full disk
    QTest::addColumn<Command>("write_old");  // writes the file while there is room
    QTest::addColumn<Command>("write_new");  // writes it again on the full disk
    const Command sheet = [](Rig& rig) {
      rig.dialogs.file_names.push_back(rig.out("sheet"));
      rig.window->N28->trigger();
    };
    QTest::newRow("stroke-order JPEG") << "out/sheet.jpg" << sheet << sheet;
    const Command picture = [](Rig& rig) {
      rig.dialogs.file_names.push_back(rig.out("picture.jpg"));
      rig.window->savepicture1->trigger();
    };
    QTest::newRow("pad picture JPEG") << "out/picture.jpg" << picture << picture;
    const Command gif = [](Rig& rig) {
      if (!rig.window->pad_player->capture_frames) rig.window->Gif1->trigger();
      rig.dialogs.file_names.push_back(rig.out("play.gif"));
      rig.play();
    };
    QTest::newRow("animated GIF") << "out/play.gif" << gif << gif;
    // The sheet on the full disk, or (outside) on another one, so that only the settings,
    // kept once the sheet is written, meet the full disk.
    const auto pdf_with = [](int traced, bool outside = false) {
      return Command([traced, outside](Rig& rig) {
        static const QTemporaryDir elsewhere;
        rig.dialogs.file_names.push_back(outside ? elsewhere.filePath(QStringLiteral("sheet.pdf"))
                                                 : rig.out("sheet.pdf"));
        // The worksheet settings dialog, answered from its own event loop.
        QTimer::singleShot(0, rig.window.get(), [&rig, traced] {
          WorksheetDialog* dialog = rig.window->worksheet_dialog;
          QVERIFY(dialog);
          dialog->traced->setValue(traced);
          dialog->ok_button->click();
        });
        rig.window->practicesheet1->trigger();
      });
    };
    QTest::newRow("practice sheet PDF") << "out/sheet.pdf" << pdf_with(3) << pdf_with(3);
    QTest::newRow("worksheet settings") << "conf/worksheet.cfg" << pdf_with(3) << pdf_with(5, true);
    QTest::newRow("the user's character") << "udefined/597D.wrt" << Command([](Rig& rig) {
      QVERIFY(rig.window->store_custom_character());
    }) << Command([](Rig& rig) { QVERIFY(!rig.window->store_custom_character()); });
    QTest::newRow("preferences") << "conf/prefer.cfg"
                                 << Command([](Rig& rig) { rig.window->N32->trigger(); })
                                 << Command([](Rig& rig) { rig.window->N31->trigger(); });
    QTest::newRow("picture output settings") << "conf/config.dat" << Command([](Rig& rig) {
      ConfigRec config = rig.window->config_rec;
      config.pics_per_row = 5;
      QVERIFY(rig.window->updatecfg(rig.window->output_dir, config));
    }) << Command([](Rig& rig) {
      ConfigRec config = rig.window->config_rec;
      config.pics_per_row = 6;
      QVERIFY(!rig.window->updatecfg(rig.window->output_dir, config));
    });
    QTest::newRow("practice leniency")
        << "conf/practice.cfg" << Command([](Rig& rig) { rig.window->choose_leniency(2.0); })
        << Command([](Rig& rig) { rig.window->choose_leniency(0.5); });
    QTest::newRow("practice log") << "practice.log" << Command([](Rig& rig) {
      QVERIFY(write_file(rig.disk.file_path(QStringLiteral("practice.log")), one_page_log()));
    }) << Command([](Rig& rig) {
      practice::AttemptSummary summary;
      summary.strokes = 6;
      summary.misses.assign(6, 0);
      rig.window->practice_finished(summary);
    });
  }

  void writers_on_a_full_disk() {
    QFETCH(QString, file);
    QFETCH(Command, write_old);
    QFETCH(Command, write_new);
    Rig rig;
    QVERIFY(rig.start());
    // A file size limit would stop the work files too: only a real full disk will do.
    if (!rig.disk.is_tmpfs()) VEMO_SKIP_UNLESS_CI("mounting a tmpfs needs root; there is no full disk to try");
    QCOMPARE(rig.window->current_zi_unicode, u"好"_qs);
    write_old(rig);
    if (QTest::currentTestFailed()) return;
    const QMap<QString, QByteArray> before = rig.files();
    QVERIFY2(before.value(file).size() > 0, qPrintable(file));

    rig.disk.fill();
    const qsizetype boxes_before = rig.dialogs.shown.size();
    write_new(rig);
    const QStringList shown = rig.dialogs.shown.mid(boxes_before);
    const QMap<QString, QByteArray> after = rig.files();
    rig.disk.make_room();

    QVERIFY2(!shown.filter(QFileInfo(file).fileName()).isEmpty(),
             qPrintable(u"no box names the file; shown: "_qs + shown.join(u" | ")));
    QCOMPARE(after.keys(), before.keys());
    QVERIFY2(after == before, "a file on the full disk changed");
  }
};

QTEST_MAIN(FullDiskTest)
#include "test_full_disk.moc"
