// The installer's window: installing the package the build makes into a temporary
// destination and removing it again, with the settings file, the desktop and the
// applications folder all in a temporary home; the questions and messages go through
// ScriptedDialogs. Smaller packages made here cover the failures and the removal's limits.

#include "ci_skip.h"
#include "full_disk.h"
#include "package/package_writer.h"
#include "platform/dialogs.h"
#include "settings/lang_table.h"
#include "setup/install_records.h"
#include "setup/installer_window.h"
#include "setup/package_index.h"
#include "test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using installer::TForm1;

namespace {

const QString kSourceDir = QStringLiteral(VEMO_SOURCE_DIR);
const QString kProgramDir = QStringLiteral(VEMO_PROGRAM_DIR);
const QString kInstallerDir = QStringLiteral(VEMO_INSTALLER_DIR) + u'/';
const QString kSubfolder = QStringLiteral("mvtech/scrivano/");

// The installer's texts, from the language file it ships with.
QString text(const QString& id) {
  static const LangTable table = [] {
    LangTable t;
    t.load_file(kSourceDir + QStringLiteral("/data/english.txt"));
    return t;
  }();
  return table.get_lang_text(id);
}

// The lines of an install folder's uninstall.dat; every line must end in CR LF.
QStringList uninstall_lines(const QString& folder) {
  const QByteArray list = read_file(folder + installer::kUninstallList);
  if (list.isEmpty()) return {};
  if (!list.endsWith("\r\n")) return {QStringLiteral("<no CR LF at the end>")};
  QStringList lines = QString::fromUtf8(list).split(QStringLiteral("\r\n"));
  lines.removeLast();
  return lines;
}

bool executable(const QString& path) {
  return QFileInfo(path).isExecutable();
}

// A temporary home: the settings file, the desktop and the applications folder, a default
// destination and a place to install to.
class Home {
 public:
  explicit Home(QString installer_dir = kInstallerDir) : installer_dir(std::move(installer_dir)) {
    settings_file = root_.filePath("config/Morvalen Technology/penmarshal.ini");
    desktop = root_.filePath("Desktop") + u'/';
    applications = root_.filePath("applications") + u'/';
    default_destination = root_.filePath("default") + u'/';
    QDir().mkpath(desktop);
  }

  // A small package of our own beside a copy of the installer's language file.
  void make_installer(const QList<QPair<QString, QByteArray>>& files,
                      std::optional<qint32> size_of_second = std::nullopt) {
    installer_dir = root_.filePath("installer") + u'/';
    QVERIFY(QDir().mkpath(installer_dir));
    QVERIFY(QFile::copy(kSourceDir + "/data/english.txt", installer_dir + "english.txt"));
    QByteArray index, package;
    for (int i = 0; i < files.size(); ++i) {
      const QString& path = files[i].first;
      const qsizetype slash = path.lastIndexOf(u'/');
      const qint32 size =
          i == 1 && size_of_second ? *size_of_second : qint32(files[i].second.size());
      index += package_builder::index_record(path.left(slash + 1).toUtf8(),
                                             path.mid(slash + 1).toUtf8(), size);
      package += files[i].second;
    }
    QVERIFY(write_file(installer_dir + installer::kIndexFile, index));
    QVERIFY(write_file(installer_dir + installer::kPackageFile, package));
  }

  std::unique_ptr<TForm1> window(platform::ScriptedDialogs& dialogs) const {
    installer::InstallerEnvironment env;
    env.installer_dir = installer_dir;
    env.settings_file = settings_file;
    env.shortcuts = {desktop, applications};
    env.default_destination = default_destination;
    env.dialogs = &dialogs;
    return std::make_unique<TForm1>(env);
  }

  // Installs into destination with a fresh window; true once the worker's end is handled.
  bool install(const QString& destination, platform::ScriptedDialogs& dialogs) const {
    auto w = window(dialogs);
    w->destination = destination;
    return run_install(*w);
  }

  static bool run_install(TForm1& w) {
    QSignalSpy handled(&w, &TForm1::unpacking_handled);
    w.Button4Click();
    return handled.wait(60000);
  }

  QString setting(const QString& key) const {
    return QSettings(settings_file, QSettings::IniFormat).value(key).toString();
  }
  QStringList shortcuts() const {
    QStringList found;
    for (const QString& path :
         {desktop + "Scrivano.desktop", applications + kSubfolder + "Scrivano.desktop"})
      if (QFileInfo::exists(path)) found << path;
    return found;
  }
  QString path(const QString& name) const { return root_.filePath(name); }

  QString installer_dir, settings_file, desktop, applications, default_destination;

 private:
  QTemporaryDir root_;
};

const QList<QPair<QString, QByteArray>> kSmallPackage{
    {"scrivano", QByteArray("\x7F"
                            "ELF program")},
    {"zi.ico", "icon"},
    {"data/notes.txt", "notes"},
    {"uninstall", "#!/bin/sh\n"},
};

}  // namespace

class TestInstall : public QObject {
  Q_OBJECT

 private slots:
  void formCreate();
  void missingLanguageFile();
  void destinationField();
  void installAndRemoveTheBuiltPackage();
  void answeringNoRemovesNothing();
  void removalAfterFilesWereDeletedByHand();
  void removalLeavesWhatLiesOutside();
  void removalWithoutInstallation_data();
  void removalWithoutInstallation();
  void chooseAgainAfterFolderFailure();
  void damagedPackageEndsWithoutRecords();
  void fullDiskIsNotComplete_data();
  void fullDiskIsNotComplete();
  void closingWhileUnpackingRecordsNothing();
  void desktopShortcutOnlyOnADesktopFolder_data();
  void desktopShortcutOnlyOnADesktopFolder();
};

void TestInstall::formCreate() {
  Home home;
  home.make_installer(kSmallPackage);
  platform::ScriptedDialogs dialogs;
  auto w = home.window(dialogs);

  QCOMPARE(w->windowTitle(), text("02"));
  QCOMPARE(w->Label1->text(), text("001"));
  QCOMPARE(w->Button4->text(), text("002"));
  QCOMPARE(w->Button6->text(), text("003"));
  QCOMPARE(w->Button5->text(), text("004"));
  QCOMPARE(w->destination, home.default_destination);
  QCOMPARE(w->Edit1->text(), home.default_destination);
  QVERIFY(w->width() >= 368 + 73 + 24);
  QVERIFY(w->height() >= 256 + 150 + 15);
  QCOMPARE(w->Image1->x(), (w->width() - 441) / 2);
  QCOMPARE(w->Image2->x(), (w->width() - 440) / 2);
  QCOMPARE(w->palette().color(QPalette::Window), QColor(0x73, 0xB9, 0xB9));
  QVERIFY(w->Button4->isEnabled());
  QVERIFY(dialogs.shown.isEmpty());

  // The copy left in the install folder has no package: it only removes.
  QVERIFY(QFile::remove(home.installer_dir + installer::kIndexFile));
  auto copy = home.window(dialogs);
  QVERIFY(!copy->Button4->isEnabled());
  QVERIFY(copy->Button6->isEnabled());
}

void TestInstall::missingLanguageFile() {
  Home home;
  home.make_installer(kSmallPackage);
  QVERIFY(QFile::remove(home.installer_dir + "english.txt"));
  platform::ScriptedDialogs dialogs;
  auto w = home.window(dialogs);
  QVERIFY(w->startup_failed);
  QCOMPARE(dialogs.shown, QStringList{installer::kMissingLanguageFile});
}

// The field only shows the destination; the folder browser sets it, and a blank answer
// brings the default back.
void TestInstall::destinationField() {
  Home home;
  home.make_installer(kSmallPackage);
  platform::ScriptedDialogs dialogs;
  auto w = home.window(dialogs);

  QTest::keyClicks(w->Edit1, QStringLiteral("xyz"));
  w->Edit1->insert(QStringLiteral("/elsewhere"));
  QCOMPARE(w->Edit1->text(), home.default_destination);
  QCOMPARE(w->destination, home.default_destination);

  dialogs.folders = {QStringLiteral("/srv/apps"), QStringLiteral("   "), QString()};
  w->Button5Click();
  QCOMPARE(w->destination, QStringLiteral("/srv/apps"));
  QCOMPARE(w->Edit1->text(), QStringLiteral("/srv/apps"));
  w->Button5Click();  // blank
  QCOMPARE(w->destination, home.default_destination);
  w->destination = QStringLiteral("/srv/apps");
  w->Button5Click();  // cancelled
  QCOMPARE(w->Edit1->text(), home.default_destination);
}

// The whole package of the build goes into a destination whose name needs quoting in a
// desktop entry, is recorded, gets its shortcuts, and is removed by the copy of the
// installer that it carries.
void TestInstall::installAndRemoveTheBuiltPackage() {
  QVERIFY2(QFileInfo::exists(kInstallerDir + installer::kPackageFile),
           "build the installer_package target first");
  Home home;
  const QString destination = home.path("my programs $1");
  const QString folder = destination + u'/' + kSubfolder;
  platform::ScriptedDialogs dialogs;
  auto w = home.window(dialogs);
  w->destination = destination;
  QSignalSpy ended(w.get(), &TForm1::installer_ended);
  QVERIFY(Home::run_install(*w));

  QCOMPARE(dialogs.shown, QStringList{text("007")});
  QCOMPARE(ended.count(), 1);
  QCOMPARE(w->install_folder, folder);

  // Every file of the program folder, the main program under its installed name.
  QDirIterator program(kProgramDir, QDir::Files, QDirIterator::Subdirectories);
  int compared = 0;
  while (program.hasNext()) {
    const QString source = program.next();
    QString name = QDir(kProgramDir).relativeFilePath(source);
    if (name == QStringLiteral("vemo_proj")) name = QStringLiteral("scrivano");
    QVERIFY2(read_file(folder + name) == read_file(source), qPrintable(name));
    ++compared;
  }
  QVERIFY(compared > 10);
  QVERIFY(executable(folder + "scrivano"));
  QVERIFY(!executable(folder + "strokes.cdf"));
  QVERIFY(read_file(folder + "uninstall") == read_file(kInstallerDir + "pkginst"));
  QVERIFY(executable(folder + "uninstall"));

  // The list follows the index, one CR LF line per file.
  const installer::IndexReadResult index =
      installer::read_index_file(kInstallerDir + installer::kIndexFile);
  QStringList expected_lines;
  for (const installer::IndexRecord& record : index.records)
    expected_lines << folder + QString::fromUtf8(record.rel_folder + record.file_name);
  QCOMPARE(uninstall_lines(folder), expected_lines);
  const qint64 package_size = QFileInfo(kInstallerDir + installer::kPackageFile).size();
  QCOMPARE(w->total_copied, package_size);
  QCOMPARE(w->ProgressBar1->maximum(), int((package_size + 127) / 128));
  QCOMPARE(w->ProgressBar1->value(), w->ProgressBar1->maximum());
  QCOMPARE(w->progress_picture.size(), QSize(441, 30));
  QCOMPARE(w->progress_picture.pixelColor(440, 29), installer::window_colour());
  QCOMPARE(w->Image2->size(), QImage(kInstallerDir + installer::kInstalledPicture).size());

  // The records.
  QCOMPARE(home.setting("pmarsh1.0/installation path"), folder);
  QCOMPARE(home.setting("Uninstall/scrivano/DisplayName"), text("9000"));
  QCOMPARE(home.setting("Uninstall/scrivano/UninstallString"), folder + "uninstall");

  // The two shortcuts: the same valid desktop entry, starting the program in its folder.
  const QStringList shortcuts = home.shortcuts();
  QCOMPARE(shortcuts.size(), 2);
  const QByteArray entry = read_file(shortcuts[0]);
  QCOMPARE(read_file(shortcuts[1]), entry);
  const QStringList lines = QString::fromUtf8(entry).split(u'\n');
  QVERIFY(lines.contains("Name=" + text("0")));
  QVERIFY2(lines.contains("Exec=\"" + QString(folder).replace("$", "\\\\$") + "scrivano\""),
           entry.constData());
  QVERIFY(lines.contains("Path=" + folder));
  for (const QString& shortcut : shortcuts) {
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {shortcut});
    QVERIFY2(validate.waitForFinished(30000), "desktop-file-validate (desktop-file-utils) runs");
    const QByteArray said = validate.readAllStandardOutput() + validate.readAllStandardError();
    QVERIFY2(validate.exitCode() == 0 && said.isEmpty(), said.constData());
  }

  // Removal, as the installed copy of the installer runs it.
  Home remover_home(folder);
  remover_home.settings_file = home.settings_file;
  remover_home.desktop = home.desktop;
  remover_home.applications = home.applications;
  platform::ScriptedDialogs removal_dialogs;
  auto remover = remover_home.window(removal_dialogs);
  QVERIFY(!remover->startup_failed);
  QVERIFY(!remover->Button4->isEnabled());
  remover->Button6Click();

  QCOMPARE(removal_dialogs.shown, QStringList({text("014"), text("016")}));
  QVERIFY(remover->ended);
  // Nothing of the installation is left: not a file, not the list, not the folders it made
  // (the destination the user chose stays), not the records.
  for (const QString& line : expected_lines) QVERIFY2(!QFileInfo::exists(line), qPrintable(line));
  QVERIFY(!QFileInfo::exists(folder));
  QVERIFY(!QFileInfo::exists(destination + "/mvtech"));
  QVERIFY(QFileInfo(destination).isDir());
  QCOMPARE(home.shortcuts(), QStringList());
  QVERIFY(!QFileInfo::exists(home.applications + "mvtech"));
  QVERIFY(QFileInfo::exists(home.applications));
  QCOMPARE(home.setting("pmarsh1.0/installation path"), QString());
  QCOMPARE(home.setting("Uninstall/scrivano/DisplayName"), QString());

  // A second removal finds nothing installed and says so.
  platform::ScriptedDialogs second_dialogs;
  auto second = home.window(second_dialogs);
  second->Button6Click();
  QCOMPARE(second_dialogs.shown, QStringList({text("014"), text("015")}));
}

void TestInstall::answeringNoRemovesNothing() {
  Home home;
  home.make_installer(kSmallPackage);
  platform::ScriptedDialogs install_dialogs;
  QVERIFY(home.install(home.path("dest"), install_dialogs));
  const QString folder = home.path("dest/") + kSubfolder;

  platform::ScriptedDialogs dialogs;
  dialogs.answers = {false};
  auto w = home.window(dialogs);
  w->Button6Click();
  QCOMPARE(dialogs.shown, QStringList{text("014")});
  QVERIFY(!w->ended);
  QCOMPARE(uninstall_lines(folder).size(), kSmallPackage.size());
  for (const QString& line : uninstall_lines(folder)) QVERIFY(QFileInfo::exists(line));
  QCOMPARE(home.shortcuts().size(), 2);
}

// Files deleted by hand are passed over silently; the rest and the shortcuts go.
void TestInstall::removalAfterFilesWereDeletedByHand() {
  Home home;
  home.make_installer(kSmallPackage);
  platform::ScriptedDialogs install_dialogs;
  QVERIFY(home.install(home.path("dest"), install_dialogs));
  const QString folder = home.path("dest/") + kSubfolder;
  QVERIFY(QFile::remove(folder + "scrivano"));
  QVERIFY(QDir(folder + "data").removeRecursively());
  QVERIFY(QFile::remove(home.desktop + "Scrivano.desktop"));

  platform::ScriptedDialogs dialogs;
  auto w = home.window(dialogs);
  w->Button6Click();
  QCOMPARE(dialogs.shown, QStringList({text("014"), text("016")}));
  for (const QString& line : uninstall_lines(folder)) QVERIFY(!QFileInfo::exists(line));
  QCOMPARE(home.shortcuts(), QStringList());
}

// Whatever uninstall.dat says, only listed files inside the install folder are deleted:
// not a path outside it, not one that climbs out, not one through a link to elsewhere,
// not a folder and not the list itself.
void TestInstall::removalLeavesWhatLiesOutside() {
  Home home;
  home.make_installer(kSmallPackage);
  platform::ScriptedDialogs install_dialogs;
  QVERIFY(home.install(home.path("dest"), install_dialogs));
  const QString folder = home.path("dest/") + kSubfolder;

  QVERIFY(write_file(home.path("outside/victim"), "keep"));
  QVERIFY(write_file(home.path("dest/mvtech/neighbour"), "keep"));
  QVERIFY(QFile::link(home.path("outside"), folder + "linked"));
  const QStringList refused{home.path("outside/victim"), folder + "../neighbour",
                            folder + "linked/victim", folder + "data",
                            folder + installer::kUninstallList};
  {
    QFile list(folder + installer::kUninstallList);
    QVERIFY(list.open(QIODevice::Append));
    for (const QString& line : refused) list.write(("  " + line + "\r\n").toUtf8());
    list.write("relative/path\n");
  }

  platform::ScriptedDialogs dialogs;
  auto w = home.window(dialogs);
  w->Button6Click();
  QCOMPARE(dialogs.shown.size(), 3);
  QCOMPARE(dialogs.shown.first(), text("014"));
  QCOMPARE(dialogs.shown.last(), text("016"));
  for (const QString& line : refused) QVERIFY2(dialogs.shown[1].contains(line), qPrintable(line));
  QCOMPARE(read_file(home.path("outside/victim")), QByteArray("keep"));
  QCOMPARE(read_file(home.path("dest/mvtech/neighbour")), QByteArray("keep"));
  QVERIFY(QFileInfo::exists(folder + installer::kUninstallList));
  QVERIFY(QFileInfo(folder + "data").isDir());
  QVERIFY(!QFileInfo::exists(folder + "scrivano"));
  QVERIFY(!QFileInfo::exists(folder + "data/notes.txt"));
}

// "015": no record, a recorded folder without its list, or a recorded folder that is not
// one this installer makes (its list is not trusted).
void TestInstall::removalWithoutInstallation_data() {
  QTest::addColumn<QString>("recorded");  // below the home; empty: nothing recorded
  QTest::addColumn<bool>("with_list");
  QTest::newRow("nothing recorded") << QString() << false;
  QTest::newRow("list missing") << "dest/mvtech/scrivano/" << false;
  QTest::newRow("not an install folder") << "somewhere/" << true;
}

void TestInstall::removalWithoutInstallation() {
  QFETCH(QString, recorded);
  QFETCH(bool, with_list);
  Home home;
  home.make_installer(kSmallPackage);
  const QString victim = home.path("somewhere/victim");
  QVERIFY(write_file(victim, "keep"));
  if (!recorded.isEmpty()) {
    const QString folder = home.path(recorded);
    QVERIFY(QDir().mkpath(folder));
    installer::InstallRecords(home.settings_file)
        .addkey("pmarsh1.0", folder, installer::kInstallationPathValue);
    if (with_list)
      QVERIFY(write_file(folder + installer::kUninstallList, (victim + "\r\n").toUtf8()));
  }

  platform::ScriptedDialogs dialogs;
  auto w = home.window(dialogs);
  w->Button6Click();
  QCOMPARE(dialogs.shown, QStringList({text("014"), text("015")}));
  QVERIFY(w->ended);
  QVERIFY(QFileInfo::exists(victim));
}

// "011": the destination goes back to the default, nothing is recorded, and another folder
// can be chosen and installed to.
void TestInstall::chooseAgainAfterFolderFailure() {
  Home home;
  home.make_installer(kSmallPackage);
  QVERIFY(write_file(home.path("blocked/mvtech"), "a file, not a folder"));
  platform::ScriptedDialogs dialogs;
  auto w = home.window(dialogs);
  w->destination = home.path("blocked");
  QVERIFY(Home::run_install(*w));

  QCOMPARE(dialogs.shown, QStringList{text("011") + '\n' + home.path("blocked/") + kSubfolder});
  QVERIFY(!w->ended);
  QCOMPARE(w->destination, home.default_destination);
  QCOMPARE(w->Edit1->text(), home.default_destination);
  QVERIFY(w->Button4->isEnabled() && w->Button5->isEnabled() && w->Button6->isEnabled());
  QCOMPARE(home.setting("pmarsh1.0/installation path"), QString());
  QCOMPARE(home.shortcuts(), QStringList());

  dialogs.folders = {home.path("good")};
  w->Button5Click();
  QVERIFY(Home::run_install(*w));
  QCOMPARE(dialogs.shown.last(), text("007"));
  QVERIFY(w->ended);
  QCOMPARE(home.setting("pmarsh1.0/installation path"), home.path("good/") + kSubfolder);
  QVERIFY(QFileInfo::exists(home.path("good/") + kSubfolder + "scrivano"));
}

// A damaged package is reported and the installer ends: no "007", no records, no shortcuts.
void TestInstall::damagedPackageEndsWithoutRecords() {
  Home home;
  home.make_installer(kSmallPackage, 1 << 20);  // the second file claims a megabyte
  platform::ScriptedDialogs dialogs;
  auto w = home.window(dialogs);
  w->destination = home.path("dest");
  QVERIFY(Home::run_install(*w));

  QCOMPARE(dialogs.shown.size(), 1);
  QVERIFY2(dialogs.shown[0].contains("damaged"), qPrintable(dialogs.shown[0]));
  QVERIFY(w->ended);
  QVERIFY(!QFileInfo::exists(home.path("dest")));
  QCOMPARE(home.setting("pmarsh1.0/installation path"), QString());
  QCOMPARE(home.shortcuts(), QStringList());
}

// A full disk: the one message names the file and the reason; no "007", no records, no
// shortcuts, nothing left in the destination; the buttons come back, and once there is
// room the same installation goes through.
void TestInstall::fullDiskIsNotComplete_data() {
  QTest::addColumn<QByteArray>("tmpfs");  // mount options of a tmpfs on the destination
  QTest::addColumn<int>("size_limit");    // bytes a file may grow to; 0: no limit
  QTest::addColumn<int>("error");
  QTest::newRow("tmpfs without space") << QByteArray("size=64k") << 0 << int(ENOSPC);
  QTest::newRow("file size limit") << QByteArray() << 64 * 1024 << int(EFBIG);
}

void TestInstall::fullDiskIsNotComplete() {
  QFETCH(QByteArray, tmpfs);
  QFETCH(int, size_limit);
  QFETCH(int, error);
  Home home;
  QList<QPair<QString, QByteArray>> files = kSmallPackage;
  files.insert(1, {"data/big.dat", QByteArray(200 * 1024, 'b')});
  home.make_installer(files);
  const QString destination = home.path("dest");
  const QString folder = destination + u'/' + kSubfolder;
  std::optional<SmallTmpfs> disk;
  if (!tmpfs.isEmpty()) {
    disk.emplace(destination, tmpfs);
    if (!disk->mounted()) VEMO_SKIP_UNLESS_CI("a tmpfs cannot be mounted here");
  }
  platform::ScriptedDialogs dialogs;
  auto w = home.window(dialogs);
  w->destination = destination;
  {
    std::optional<FileSizeLimit> limit;
    if (size_limit > 0) limit.emplace(size_limit);
    QVERIFY(Home::run_install(*w));
  }

  QCOMPARE(dialogs.shown.size(), 1);
  const QString message = dialogs.shown[0];
  QVERIFY2(message.startsWith("錯誤: " + folder + "data/big.dat: " + qt_error_string(error)),
           qPrintable(message));
  QVERIFY(!w->ended);
  QCOMPARE(home.setting("pmarsh1.0/installation path"), QString());
  QCOMPARE(home.setting("Uninstall/scrivano/DisplayName"), QString());
  QCOMPARE(home.shortcuts(), QStringList());
  QCOMPARE(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
           QStringList());
  QVERIFY(w->Button4->isEnabled() && w->Button5->isEnabled() && w->Button6->isEnabled());
  QCOMPARE(w->destination, destination);

  // Room again: the same installation, started again, completes.
  disk.reset();
  QVERIFY(Home::run_install(*w));
  QCOMPARE(dialogs.shown.last(), text("007"));
  QVERIFY(w->ended);
  QCOMPARE(read_file(folder + "data/big.dat").size(), 200 * 1024);
  QCOMPARE(uninstall_lines(folder).size(), files.size());
  QCOMPARE(home.shortcuts().size(), 2);
}

// Closing the window while the worker unpacks stops it; whatever it wrote stays, and no
// completion step follows, even once the worker's end reaches the window.
void TestInstall::closingWhileUnpackingRecordsNothing() {
  Home home;
  QList<QPair<QString, QByteArray>> many;
  for (int i = 0; i < 400; ++i) many.append({QStringLiteral("f%1").arg(i), QByteArray(4096, 'x')});
  home.make_installer(many);
  platform::ScriptedDialogs dialogs;
  auto w = home.window(dialogs);
  w->destination = home.path("dest");
  w->Button4Click();
  w->close();
  QVERIFY(w->worker->isFinished());
  QCoreApplication::processEvents();  // the worker's reports and its end reach the window

  QVERIFY(dialogs.shown.isEmpty());
  QCOMPARE(home.setting("pmarsh1.0/installation path"), QString());
  QCOMPARE(home.shortcuts(), QStringList());
  const QString folder = home.path("dest/") + kSubfolder;
  if (QFileInfo::exists(folder + installer::kUninstallList))
    for (const QString& line : uninstall_lines(folder)) QVERIFY(QFileInfo::exists(line));
}

// The desktop folder is the XDG one (user-dirs.dirs, else ~/Desktop) and gets a shortcut
// only when it exists and is not the home folder itself; none is ever made, so nothing is
// left behind by the removal and the program does not take a new folder for its output.
void TestInstall::desktopShortcutOnlyOnADesktopFolder_data() {
  QTest::addColumn<QString>("user_dirs");    // the XDG_DESKTOP_DIR line, if any
  QTest::addColumn<QStringList>("folders");  // made in the home beforehand
  QTest::addColumn<QString>("shortcut_in");  // the home's folder with the shortcut, if any
  QTest::addColumn<bool>("blocked");         // a folder stands where the desktop's shortcut goes
  QTest::newRow("~/Desktop") << QString() << QStringList{"Desktop"} << "Desktop" << false;
  QTest::newRow("~/Desktop, a folder in the shortcut's place")
      << QString() << QStringList{"Desktop"} << QString() << true;
  QTest::newRow("no desktop folder") << QString() << QStringList() << QString() << false;
  QTest::newRow("user-dirs: ~/Bureau") << R"(XDG_DESKTOP_DIR="$HOME/Bureau")"
                                       << QStringList{"Bureau", "Desktop"} << "Bureau" << false;
  QTest::newRow("user-dirs: ~/Bureau, not made")
      << R"(XDG_DESKTOP_DIR="$HOME/Bureau")" << QStringList() << QString() << false;
  QTest::newRow("user-dirs: the home folder")
      << R"(XDG_DESKTOP_DIR="$HOME/")" << QStringList() << QString() << false;
}

void TestInstall::desktopShortcutOnlyOnADesktopFolder() {
  QFETCH(QString, user_dirs);
  QFETCH(QStringList, folders);
  QFETCH(QString, shortcut_in);
  QFETCH(bool, blocked);
  Home home;
  home.make_installer(kSmallPackage);
  const QString user_home = home.path("home");
  const QString config = home.path("config-home");
  QVERIFY(QDir().mkpath(user_home) && QDir().mkpath(config));
  for (const QString& folder : folders) QVERIFY(QDir(user_home).mkpath(folder));
  const QString name = text("0") + ".desktop";
  if (blocked) QVERIFY(QDir(user_home).mkpath("Desktop/" + name));
  if (!user_dirs.isEmpty())
    QVERIFY(
        write_file(config + "/user-dirs.dirs", "# xdg-user-dirs\n" + user_dirs.toUtf8() + '\n'));
  const QByteArray old_home = qgetenv("HOME"), old_config = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QFile::encodeName(user_home));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
  const auto restore = qScopeGuard([&] {
    qputenv("HOME", old_home);
    if (old_config.isNull())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", old_config);
  });
  const QStringList home_before =
      QDir(user_home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

  platform::ScriptedDialogs dialogs;
  installer::InstallerEnvironment env = installer::system_environment(&dialogs);
  env.installer_dir = home.installer_dir;
  env.settings_file = home.settings_file;
  env.shortcuts.applications_dir = home.applications;
  env.default_destination = home.default_destination;
  auto w = std::make_unique<TForm1>(env);
  w->destination = home.path("dest");
  QVERIFY(Home::run_install(*w));

  QVERIFY(QFileInfo::exists(home.applications + kSubfolder + name));
  QDirIterator everywhere(user_home, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
  QStringList on_desktop;
  while (everywhere.hasNext()) on_desktop << QDir(user_home).relativeFilePath(everywhere.next());
  QCOMPARE(on_desktop,
           shortcut_in.isEmpty() ? QStringList() : QStringList{shortcut_in + '/' + name});
  if (blocked) {
    // The menu's shortcut is written; the desktop's is named in the installer's language.
    QCOMPARE(dialogs.shown.size(), 2);
    const QString error = dialogs.shown.first();
    QVERIFY2(error.startsWith(text("019").section("%1", 0, 0)) &&
                 error.contains(QDir::toNativeSeparators(user_home + "/Desktop/" + name)),
             qPrintable(error));
    QCOMPARE(dialogs.shown.last(), text("007"));
  } else {
    QCOMPARE(dialogs.shown, QStringList{text(shortcut_in.isEmpty() ? "018" : "007")});
  }
  QCOMPARE(QDir(user_home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), home_before);

  platform::ScriptedDialogs removal_dialogs;
  env.dialogs = &removal_dialogs;
  auto remover = std::make_unique<TForm1>(env);
  remover->Button6Click();
  QCOMPARE(removal_dialogs.shown, QStringList({text("014"), text("016")}));
  QVERIFY(!QFileInfo::exists(home.applications + kSubfolder + name));
  QVERIFY(!QFileInfo::exists(user_home + '/' + shortcut_in + '/' + name));
  QCOMPARE(QDir(user_home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), home_before);
}

QTEST_MAIN(TestInstall)
#include "test_install.moc"
