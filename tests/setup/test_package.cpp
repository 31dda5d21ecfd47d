// The installer's package: records, unpacking into the install folder, the list of
// installed files, and the package as outside input (names that would leave the install
// folder, damaged sizes, missing files), on small packages made by each test.

#include "ci_skip.h"
#include "full_disk.h"
#include "package/package_writer.h"
#include "setup/depackaging.h"
#include "setup/package_index.h"
#include "test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using installer::UnpackOutcome;
using installer::UnpackResult;

namespace {

struct Entry {
  QByteArray rel_folder;
  QByteArray file_name;
  QByteArray contents;
  std::optional<qint32> stated_size;  // a size in the index other than the contents' size
};

using Entries = QList<Entry>;
using Files = QMap<QString, QByteArray>;  // path below the install folder -> contents
using Links = QMap<QString, QString>;     // name in the install folder -> target below the root

class Recorder : public installer::UnpackObserver {
 public:
  QStringList messages, lines, pictures;
  QList<qint64> totals;
  qint64 size = -1;
  int stop_after = -1;  // files before a stop is asked for; -1: never

  void package_size(qint64 bytes) override { size = bytes; }
  void picture(const QString& path) override { pictures << QFileInfo(path).fileName(); }
  void progress(const QString& line, qint64 total) override {
    lines << line;
    totals << total;
  }
  void message(const QString& text) override { messages << text; }
  bool stop_requested() override { return stop_after >= 0 && lines.size() >= stop_after; }
};

// Every file and link below folder, by its path relative to it, with its contents.
Files files_below(const QString& folder) {
  Files files;
  const QDir root(folder);
  QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(root.relativeFilePath(path), read_file(path));
  }
  return files;
}

// Everything below folder, folders and links included, by its path relative to it: a
// file's contents, "<folder>" or "<link to …>". Links are not followed.
Files tree_below(const QString& folder) {
  Files tree;
  const QDir root(folder);
  QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    tree.insert(root.relativeFilePath(path), info.isSymLink()
                                                 ? "<link to " + info.symLinkTarget().toUtf8() + ">"
                                             : info.isDir() ? QByteArray("<folder>")
                                                            : read_file(path));
  }
  return tree;
}

// The regular files below folder (links left out), by their relative paths.
Files real_files_below(const QString& folder) {
  Files files;
  const QDir root(folder);
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(root.relativeFilePath(path), read_file(path));
  }
  return files;
}

// A temporary tree: installer/ (the package) and dest/ (the destination chosen); the
// install folder is dest/mvtech/scrivano/.
class Fixture {
 public:
  Fixture() {
    installer_dir = root_.filePath("installer") + u'/';
    destination = root_.filePath("dest");
    install_folder = destination + QStringLiteral("/mvtech/scrivano/");
    QDir().mkpath(installer_dir);
  }

  void write_package(const Entries& entries) const {
    QByteArray index, package;
    for (const Entry& entry : entries) {
      index +=
          package_builder::index_record(entry.rel_folder, entry.file_name,
                                        entry.stated_size.value_or(qint32(entry.contents.size())));
      package += entry.contents;
    }
    QVERIFY(write_file(installer_dir + installer::kIndexFile, index));
    QVERIFY(write_file(installer_dir + installer::kPackageFile, package));
  }

  UnpackResult unpack(Recorder& recorder) const {
    installer::UnpackRequest request;
    request.installer_dir = installer_dir;
    request.destination = destination;
    request.install_subfolder = QStringLiteral("mvtech/scrivano/");
    request.texts = {"011 text", "012 text", "013 text", "017 text"};
    return installer::start_install(request, recorder);
  }

  QStringList uninstall_lines() const {
    const QByteArray list = read_file(install_folder + installer::kUninstallList);
    if (list.isEmpty()) return {};
    if (!list.endsWith("\r\n")) return {QStringLiteral("<no CR LF at the end>")};
    QStringList lines = QString::fromUtf8(list).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
  }

  // Every file under the temporary root except the package.
  Files everything_written() const {
    Files all = files_below(root_.path());
    all.remove(QStringLiteral("installer/index.dat"));
    all.remove(QStringLiteral("installer/filepack.dat"));
    return all;
  }

  QString path(const QString& name) const { return root_.filePath(name); }

  // Everything below the temporary root but the package, links and folders included.
  Files whole_tree() const {
    Files tree = tree_below(root_.path());
    for (const QString& name : tree.keys())
      if (name.startsWith(QStringLiteral("installer"))) tree.remove(name);
    return tree;
  }

  QString installer_dir, destination, install_folder;

 private:
  QTemporaryDir root_;
};

Entry entry(const char* folder, const char* name, const QByteArray& contents) {
  return {QByteArray(folder), QByteArray(name), contents, std::nullopt};
}

}  // namespace

Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(Files)
Q_DECLARE_METATYPE(Links)

class TestPackage : public QObject {
  Q_OBJECT

 private slots:
  void indexRecordLayout();
  void installFolder_data();
  void installFolder();
  void unpacking_data();
  void unpacking();
  void progressPicturesAndPermissions();
  void refusedRecords_data();
  void refusedRecords();
  void linksDoNotLeadOut_data();
  void linksDoNotLeadOut();
  void damagedPackage_data();
  void damagedPackage();
  void installFolderCannotBeMade_data();
  void installFolderCannotBeMade();
  void failedWriteTakesEverythingBack_data();
  void failedWriteTakesEverythingBack();
  void stopBetweenFiles();
};

// The 524-byte record: short strings at 0 and 256, the signed size at 516; the bytes
// beyond a string's length and the reserved fields are not read.
void TestPackage::indexRecordLayout() {
  QByteArray record(installer::kIndexRecordSize, '\xAB');
  record[0] = 4;
  record.replace(1, 4, "sub/");
  record[256] = 5;
  record.replace(257, 5, "a.txt");
  const qint32 size = -2;  // little-endian FE FF FF FF
  record.replace(516, 4, QByteArray::fromHex("feffffff"));
  const installer::IndexRecord decoded = installer::decode_index_record(record.constData());
  QCOMPARE(decoded.rel_folder, QByteArray("sub/"));
  QCOMPARE(decoded.file_name, QByteArray("a.txt"));
  QCOMPARE(decoded.file_size, size);

  // The writer gives the same layout back; a name of 256 bytes does not fit.
  const QByteArray written = package_builder::index_record("sub/", "a.txt", 70000);
  QCOMPARE(written.size(), installer::kIndexRecordSize);
  QCOMPARE(written.mid(516, 4), QByteArray::fromHex("70110100"));
  QCOMPARE(installer::decode_index_record(written.constData()).file_name, QByteArray("a.txt"));
  QVERIFY(package_builder::index_record("", QByteArray(256, 'x'), 1).isEmpty());
  QVERIFY(!package_builder::index_record("", QByteArray(255, 'x'), 1).isEmpty());
}

void TestPackage::installFolder_data() {
  QTest::addColumn<QString>("destination");
  QTest::addColumn<QString>("folder");
  QTest::newRow("no trailing slash") << "/opt"
                                     << "/opt/mvtech/scrivano/";
  QTest::newRow("trailing slash") << "/opt/"
                                  << "/opt/mvtech/scrivano/";
  QTest::newRow("doubled slashes cleaned") << "/home//me/./apps/"
                                           << "/home/me/apps/mvtech/scrivano/";
  QTest::newRow("two characters") << "/a"
                                  << "";
  QTest::newRow("root alone") << "/"
                              << "";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("relative") << "apps/here"
                            << "";
}

void TestPackage::installFolder() {
  QFETCH(QString, destination);
  QFETCH(QString, folder);
  QCOMPARE(installer::install_folder_for(destination, QStringLiteral("mvtech/scrivano/")), folder);
}

void TestPackage::unpacking_data() {
  QTest::addColumn<Entries>("entries");
  QTest::addColumn<Files>("files");
  QTest::addColumn<QStringList>("listed");  // below the install folder, in order

  QTest::newRow("one record") << Entries{entry("", "a.txt", "alpha")} << Files{{"a.txt", "alpha"}}
                              << QStringList{"a.txt"};
  QTest::newRow("folders made with their parents")
      << Entries{entry("data/deep/", "b.bin", "bee"), entry("", "c", "sea")}
      << Files{{"data/deep/b.bin", "bee"}, {"c", "sea"}} << QStringList{"data/deep/b.bin", "c"};
  QTest::newRow("empty file is made and listed")
      << Entries{entry("", "empty", ""), entry("", "after", "next")}
      << Files{{"empty", ""}, {"after", "next"}} << QStringList{"empty", "after"};
  QTest::newRow("same path twice: the later wins, listed twice")
      << Entries{entry("d/", "x", "first"), entry("", "y", "why"), entry("d/", "x", "second!")}
      << Files{{"d/x", "second!"}, {"y", "why"}} << QStringList{"d/x", "y", "d/x"};
  QTest::newRow("contents follow one another exactly")
      << Entries{entry("", "one", QByteArray(1000, '1')), entry("s/", "two", QByteArray(1, '2')),
                 entry("", "three", QByteArray(300, '3'))}
      << Files{{"one", QByteArray(1000, '1')}, {"s/two", "2"}, {"three", QByteArray(300, '3')}}
      << QStringList{"one", "s/two", "three"};
  QTest::newRow("backslash folders and non-ASCII names")
      << Entries{entry("fonts\\kai\\", "字.dat", "zi"), entry("./", "é", "e")}
      << Files{{"fonts/kai/字.dat", "zi"}, {"é", "e"}} << QStringList{"fonts/kai/字.dat", "é"};
  QTest::newRow("empty index") << Entries{} << Files{} << QStringList{};
}

void TestPackage::unpacking() {
  QFETCH(Entries, entries);
  QFETCH(Files, files);
  QFETCH(QStringList, listed);
  Fixture f;
  f.write_package(entries);
  Recorder recorder;
  const UnpackResult result = f.unpack(recorder);

  QCOMPARE(result.outcome, UnpackOutcome::complete);
  QCOMPARE(recorder.messages, QStringList());
  QCOMPARE(result.install_folder, f.install_folder);
  Files expected = files;
  expected.insert(installer::kUninstallList,
                  read_file(f.install_folder + installer::kUninstallList));
  QCOMPARE(files_below(f.install_folder), expected);
  QStringList full;
  for (const QString& name : listed) full << f.install_folder + name;
  QCOMPARE(f.uninstall_lines(), full);
  QCOMPARE(result.installed, full);
}

void TestPackage::progressPicturesAndPermissions() {
  Fixture f;
  const QByteArray program = QByteArray(
                                 "\x7F"
                                 "ELF") +
                             QByteArray(60, '\0');
  f.write_package({entry("", "scrivano", program), entry("bin/", "run", "#!/bin/sh\n"),
                   entry("", "notes.txt", "plain text")});
  QVERIFY(write_file(f.installer_dir + installer::kInstallingPicture, "bmp"));
  QVERIFY(write_file(f.installer_dir + installer::kInstalledPicture, "bmp"));
  Recorder recorder;
  const UnpackResult result = f.unpack(recorder);

  QCOMPARE(result.outcome, UnpackOutcome::complete);
  QCOMPARE(recorder.size, qint64(program.size() + 10 + 10));
  QCOMPARE(recorder.lines,
           QStringList({"017 text scrivano", "017 text bin/run", "017 text notes.txt"}));
  QCOMPARE(recorder.totals, QList<qint64>({64, 74, 84}));
  QCOMPARE(result.total_copied, qint64(84));
  QCOMPARE(recorder.pictures, QStringList({"installing.bmp", "installed.bmp"}));

  // Programs and scripts can be run; data files cannot.
  const auto executable = [&](const char* name) {
    return bool(QFile::permissions(f.install_folder + name) & QFileDevice::ExeOwner);
  };
  QVERIFY(executable("scrivano"));
  QVERIFY(executable("bin/run"));
  QVERIFY(!executable("notes.txt"));
  QVERIFY(QFile::permissions(f.install_folder + "notes.txt") & QFileDevice::ReadOther);
}

// Each refused record sits between two good ones: it is reported, nothing is written for it
// anywhere, and the good ones after it still get their own bytes.
void TestPackage::refusedRecords_data() {
  QTest::addColumn<QByteArray>("rel_folder");
  QTest::addColumn<QByteArray>("file_name");

  QTest::newRow("absolute folder") << QByteArray("/tmp/elsewhere/") << QByteArray("evil");
  QTest::newRow("folder climbs out") << QByteArray("../../../") << QByteArray("evil");
  QTest::newRow("folder climbs out midway") << QByteArray("a/b/../../../x/") << QByteArray("evil");
  QTest::newRow("backslash climb") << QByteArray("..\\..\\") << QByteArray("evil");
  QTest::newRow("name climbs out") << QByteArray("") << QByteArray("../evil");
  QTest::newRow("name is absolute") << QByteArray("") << QByteArray("/tmp/evil");
  QTest::newRow("name is ..") << QByteArray("sub/") << QByteArray("..");
  QTest::newRow("name holds a folder") << QByteArray("") << QByteArray("sub/evil");
  QTest::newRow("empty name") << QByteArray("sub/") << QByteArray("");
  QTest::newRow("name is not UTF-8") << QByteArray("")
                                     << QByteArray(
                                            "\xff\xfe"
                                            "evil");
  QTest::newRow("NUL in the name") << QByteArray("") << QByteArray("evil\0.txt", 9);
  // The list is written while the files are unpacked: an entry may not take its place.
  QTest::newRow("the list's own name") << QByteArray("") << QByteArray("uninstall.dat");
  QTest::newRow("the list's own name, dotted") << QByteArray(".\\") << QByteArray("uninstall.dat");
}

void TestPackage::refusedRecords() {
  QFETCH(QByteArray, rel_folder);
  QFETCH(QByteArray, file_name);
  Fixture f;
  const QByteArray bad_contents = "BAD BYTES";
  f.write_package({entry("", "before", "good one"),
                   {rel_folder, file_name, bad_contents, {}},
                   entry("sub/", "after", "good two")});
  Recorder recorder;
  const UnpackResult result = f.unpack(recorder);

  QCOMPARE(result.outcome, UnpackOutcome::complete);
  QCOMPARE(result.skipped, 1);
  QCOMPARE(recorder.messages.size(), 1);
  QVERIFY2(recorder.messages[0].contains(QStringLiteral("not installed")),
           qPrintable(recorder.messages[0]));
  QCOMPARE(f.uninstall_lines(),
           QStringList({f.install_folder + "before", f.install_folder + "sub/after"}));
  Files expected{{"dest/mvtech/scrivano/before", "good one"},
                 {"dest/mvtech/scrivano/sub/after", "good two"},
                 {"dest/mvtech/scrivano/uninstall.dat",
                  read_file(f.install_folder + installer::kUninstallList)}};
  QCOMPARE(f.everything_written(), expected);
  QVERIFY(!QFile::exists(QStringLiteral("/tmp/evil")));
  QVERIFY(!QFile::exists(QStringLiteral("/tmp/elsewhere/evil")));
}

// A link already in the install folder carries no folder and no file out of it, nor back
// into it: each record that meets one is refused and nothing outside the install folder
// changes. A link where a file goes is replaced by the file, its target untouched.
void TestPackage::linksDoNotLeadOut_data() {
  QTest::addColumn<Links>("links");
  QTest::addColumn<Entries>("entries");
  QTest::addColumn<int>("refused");
  QTest::addColumn<Files>("installed");  // the regular files of the install folder after it

  const QByteArray list = "uninstall.dat";
  QTest::newRow("new folders below a linked folder")
      << Links{{"linked", "outside"}}
      << Entries{entry("linked/new/deeper/", "f", "x"), entry("", "ok", "ok")} << 1
      << Files{{"ok", "ok"}};
  QTest::newRow("a file in a linked folder")
      << Links{{"linked", "outside"}} << Entries{entry("linked/", "victim", "overwritten!")} << 1
      << Files{};
  QTest::newRow("a dangling link to a folder not made yet")
      << Links{{"dangling", "outside/not-yet"}} << Entries{entry("dangling/x/", "f", "x")} << 1
      << Files{};
  QTest::newRow("a link back into the install folder, onto the list")
      << Links{{"loop", "dest/mvtech/scrivano"}}
      << Entries{entry("loop/", "uninstall.dat", "package bytes"), entry("", "ok", "ok")} << 1
      << Files{{"ok", "ok"}};
  QTest::newRow("a link to a folder inside") << Links{{"inner", "dest/mvtech/scrivano/real"}}
                                             << Entries{entry("inner/", "f", "x")} << 1 << Files{};
  QTest::newRow("a linked file is replaced")
      << Links{{"scrivano", "outside/victim"}} << Entries{entry("", "scrivano", "program")} << 0
      << Files{{"scrivano", "program"}};
}

void TestPackage::linksDoNotLeadOut() {
  QFETCH(Links, links);
  QFETCH(Entries, entries);
  QFETCH(int, refused);
  QFETCH(Files, installed);
  Fixture f;
  QVERIFY(QDir().mkpath(f.install_folder + "real"));
  QVERIFY(write_file(f.path("outside/victim"), "keep me"));
  for (auto link = links.cbegin(); link != links.cend(); ++link)
    QVERIFY(QFile::link(f.path(link.value()), f.install_folder + link.key()));
  f.write_package(entries);
  // Everything outside the install folder, as it is before the unpacking.
  const auto outside = [&f] {
    Files tree = f.whole_tree();
    for (const QString& name : tree.keys())
      if (name.startsWith(QStringLiteral("dest/mvtech/scrivano/"))) tree.remove(name);
    return tree;
  };
  const Files before = outside();
  Recorder recorder;
  const UnpackResult result = f.unpack(recorder);

  QCOMPARE(result.outcome, UnpackOutcome::complete);
  QCOMPARE(result.skipped, refused);
  QCOMPARE(recorder.messages.size(), refused);
  for (const QString& message : recorder.messages)
    QVERIFY2(message.contains(QStringLiteral("symbolic link")), qPrintable(message));
  QCOMPARE(outside(), before);
  Files files = real_files_below(f.install_folder);
  QStringList listed;
  for (const QString& name : installed.keys()) listed << f.install_folder + name;
  QCOMPARE(files.take(installer::kUninstallList),
           listed.isEmpty() ? QByteArray() : (listed.join("\r\n") + "\r\n").toUtf8());
  QCOMPARE(files, installed);
}

// A damaged package is found before anything is written: no install folder, no list.
void TestPackage::damagedPackage_data() {
  QTest::addColumn<Entries>("entries");
  QTest::addColumn<QByteArray>("index_tail");  // bytes added after the records
  QTest::addColumn<QString>("missing");        // a package file taken away
  QTest::addColumn<QString>("says");

  const Entries good{entry("", "a", "aaa"), entry("", "b", "bbbb")};
  QTest::newRow("negative size") << Entries{entry("", "a", "aaa"),
                                            {"", "b", "bbbb", -4},
                                            entry("", "c", "")}
                                 << QByteArray() << QString() << "negative size, -4";
  QTest::newRow("size past the end") << Entries{entry("", "a", "aaa"), {"", "b", "bbbb", 5}}
                                     << QByteArray() << QString() << "needs 5 bytes from byte 3";
  QTest::newRow("huge size") << Entries{{"", "a", "aaa", 0x7FFFFFFF}} << QByteArray() << QString()
                             << "needs 2147483647 bytes";
  QTest::newRow("index cut inside a record")
      << good << QByteArray(100, '\0') << QString() << "not a whole number";
  QTest::newRow("index missing") << good << QByteArray() << "index.dat"
                                 << "index.dat cannot be opened";
  QTest::newRow("package missing") << good << QByteArray() << "filepack.dat"
                                   << "filepack.dat cannot be opened";
}

void TestPackage::damagedPackage() {
  QFETCH(Entries, entries);
  QFETCH(QByteArray, index_tail);
  QFETCH(QString, missing);
  QFETCH(QString, says);
  Fixture f;
  f.write_package(entries);
  if (!index_tail.isEmpty()) {
    QFile index(f.installer_dir + installer::kIndexFile);
    QVERIFY(index.open(QIODevice::Append));
    index.write(index_tail);
  }
  if (!missing.isEmpty()) QVERIFY(QFile::remove(f.installer_dir + missing));
  Recorder recorder;
  const UnpackResult result = f.unpack(recorder);

  QCOMPARE(result.outcome, UnpackOutcome::package_failed);
  QCOMPARE(recorder.messages.size(), 1);
  QVERIFY2(recorder.messages[0].contains(says), qPrintable(recorder.messages[0]));
  QVERIFY(!QFileInfo::exists(f.destination));
  QVERIFY(recorder.lines.isEmpty());
}

// "011" with the folder: the destination lies below a file, or the folder exists but its
// list cannot be written. Another folder can be chosen after it.
void TestPackage::installFolderCannotBeMade_data() {
  QTest::addColumn<QString>("blocker");  // a file or folder made below dest/ first
  QTest::addColumn<bool>("is_folder");
  QTest::newRow("a file where a folder should be") << "mvtech" << false;
  QTest::newRow("the list's name taken by a folder") << "mvtech/scrivano/uninstall.dat" << true;
}

void TestPackage::installFolderCannotBeMade() {
  QFETCH(QString, blocker);
  QFETCH(bool, is_folder);
  Fixture f;
  f.write_package({entry("", "a", "aaa")});
  const QString blocker_path = f.destination + u'/' + blocker;
  QVERIFY(is_folder ? QDir().mkpath(blocker_path) : write_file(blocker_path, "file"));
  Recorder recorder;
  const UnpackResult result = f.unpack(recorder);

  QCOMPARE(result.outcome, UnpackOutcome::no_install_folder);
  QCOMPARE(recorder.messages, QStringList{"011 text\n" + f.install_folder});
  QVERIFY(!QFileInfo::exists(f.install_folder + "a"));
}

// Any folder, file or list that cannot be written fails the whole unpacking: one message
// names what failed and why (never "Unknown error"), and everything is as it was before:
// no file, no folder it made, and an earlier installation's list untouched. Full disks
// are a small tmpfs (skipped without the right to mount) and a file size limit.
void TestPackage::failedWriteTakesEverythingBack_data() {
  QTest::addColumn<Entries>("entries");
  QTest::addColumn<QByteArray>("tmpfs");  // mount options of a tmpfs on dest/; empty: none
  QTest::addColumn<int>("size_limit");    // bytes a file may grow to; 0: no limit
  QTest::addColumn<bool>("earlier");      // an earlier installation with its list
  QTest::addColumn<QString>("fails_at");  // below the install folder
  QTest::addColumn<int>("error");         // errno of the reason given

  const QByteArray big(100 * 1024, 'b');
  QTest::newRow("a file where a folder goes")
      << Entries{entry("", "data", "a file"), entry("data/", "inside", "x"),
                 entry("", "later", "y")}
      << QByteArray() << 0 << false << "data/" << int(ENOTDIR);
  QTest::newRow("a folder where a file goes")
      << Entries{entry("taken/", "x", "1"), entry("", "taken", "not this"), entry("", "n", "n")}
      << QByteArray() << 0 << true << "taken" << int(EISDIR);
  QTest::newRow("file size limit")
      << Entries{entry("", "small", "s"), entry("bin/", "big", big), entry("", "after", "a")}
      << QByteArray() << 64 * 1024 << true << "bin/big" << int(EFBIG);
  QTest::newRow("tmpfs without space")
      << Entries{entry("", "small", "s"), entry("data/", "big", big + big)}
      << QByteArray("size=64k") << 0 << false << "data/big" << int(ENOSPC);
  QTest::newRow("tmpfs without space, earlier installation")
      << Entries{entry("", "small", "s"), entry("data/", "big", big + big)}
      << QByteArray("size=64k") << 0 << true << "data/big" << int(ENOSPC);
  // The root, mvtech/, scrivano/, the new list and "small" take the five inodes.
  QTest::newRow("tmpfs without inodes")
      << Entries{entry("", "small", "s"), entry("data/", "f", "f")} << QByteArray("nr_inodes=5")
      << 0 << false << "data/" << int(ENOSPC);
}

void TestPackage::failedWriteTakesEverythingBack() {
  QFETCH(Entries, entries);
  QFETCH(QByteArray, tmpfs);
  QFETCH(int, size_limit);
  QFETCH(bool, earlier);
  QFETCH(QString, fails_at);
  QFETCH(int, error);
  Fixture f;
  f.write_package(entries);
  std::optional<SmallTmpfs> disk;
  if (!tmpfs.isEmpty()) {
    disk.emplace(f.destination, tmpfs);
    if (!disk->mounted()) VEMO_SKIP_UNLESS_CI("a tmpfs cannot be mounted here");
  }
  if (earlier) {
    QVERIFY(write_file(f.install_folder + installer::kUninstallList,
                       (f.install_folder + "kept.txt\r\n").toUtf8()));
    QVERIFY(write_file(f.install_folder + "kept.txt", "earlier"));
  }
  const Files before = f.whole_tree();
  Recorder recorder;
  UnpackResult result;
  {
    std::optional<FileSizeLimit> limit;
    if (size_limit > 0) limit.emplace(size_limit);
    result = f.unpack(recorder);
  }

  QCOMPARE(result.outcome, UnpackOutcome::write_failed);
  QCOMPARE(recorder.messages.size(), 1);
  const QString message = recorder.messages[0];
  const QString named = fails_at.endsWith(u'/')
                            ? "012 text " + f.install_folder + fails_at + " 013 text\n"
                            : "錯誤: " + f.install_folder + fails_at + ": ";
  QVERIFY2(message.startsWith(named + qt_error_string(error)), qPrintable(message));
  QVERIFY2(!message.contains(QStringLiteral("Unknown error")), qPrintable(message));
  QVERIFY2(message.contains(QStringLiteral("not complete")), qPrintable(message));
  QCOMPARE(f.whole_tree(), before);
  QVERIFY(result.installed.isEmpty());
  QVERIFY(!recorder.pictures.contains(installer::kInstalledPicture));
}

// A stop asked for between two files ends the unpacking there; the list keeps what was
// written.
void TestPackage::stopBetweenFiles() {
  Fixture f;
  f.write_package({entry("", "one", "1"), entry("", "two", "2"), entry("", "three", "3")});
  QVERIFY(write_file(f.installer_dir + installer::kInstalledPicture, "bmp"));
  Recorder recorder;
  recorder.stop_after = 1;
  const UnpackResult result = f.unpack(recorder);

  QCOMPARE(result.outcome, UnpackOutcome::stopped);
  QCOMPARE(f.uninstall_lines(), QStringList{f.install_folder + "one"});
  QVERIFY(!QFileInfo::exists(f.install_folder + "two"));
  QVERIFY(recorder.pictures.isEmpty());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
