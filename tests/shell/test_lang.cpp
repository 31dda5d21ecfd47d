// The language table: the file format, the installed language files against the ids that
// the program and the installer ask for, and the window's language switching.

#include "platform/dialogs.h"
#include "settings/config_records.h"
#include "settings/lang_table.h"
#include "shell/mainwindow.h"
#include "test_files.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// The source tree is what the language files and practice data are checked in, and the built
// program folder is what a window starts from. programFolderHoldsTheData ties the two together by
// comparing them byte for byte, so a result from one folder also counts for the other.
const QString kSourceDir = QStringLiteral(VEMO_SOURCE_DIR);
const QString kProgramDir = QStringLiteral(VEMO_PROGRAM_DIR);

// Keeps table order and repeated ids, so a comparison with the list also notices a swapped, lost
// or doubled entry, which a lookup by id would hide.
QStringList entry_list(const LangTable& table) {
  QStringList list;
  for (const msg_rec& entry : table.entries()) list << entry.key + u'=' + entry.value;
  return list;
}

// Every id that the code asks for literally: get_lang_text("…"), lang_text("…").
QSet<QString> ids_in_sources() {
  // The match is not anchored, so "lang_text" also finds the tail of get_lang_text. The wrapper
  // before the quote is optional: get_lang_text(QStringLiteral("1001")) and lang_text(u"1001")
  // both yield 1001. An id held in a variable is not matched and belongs in ids_used_indirectly.
  static const QRegularExpression call(QString::fromLatin1(
      "lang_text\\s*\\(\\s*(?:QStringLiteral\\s*\\(\\s*|QString\\s*\\(\\s*|u)?\"([^\"\\\\]+)\""));
  QSet<QString> ids;
  // The tests are not scanned, so an id that only a test asks for, such as ZZZZ, does not become
  // required in the language files.
  for (const QString& folder : {QStringLiteral("app"), QStringLiteral("setup")}) {
    QDirIterator it(kSourceDir + u'/' + folder, {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString text = QString::fromUtf8(read_file(it.next()));
      for (const QRegularExpressionMatch& match : call.globalMatch(text)) ids << match.captured(1);
    }
  }
  return ids;
}

// Ids that the code looks up from tables or builds at run time, and the installer's texts
// (it reads english.txt of the same format).
QStringList ids_used_indirectly() {
  QStringList ids;
  // Gives the 34 ids "0401" to "0434"; the leading zero is part of the id.
  for (int id = 401; id <= 434; ++id) ids << QStringLiteral("0%1").arg(id);  // output settings
  ids += QStringList{"8501", "8502", "LANGUAGE"};  // stroke numbers, the user language's name
  // Ids are strings, not numbers: "0", "02" and "002" are three separate entries, and each needs
  // its own text.
  ids += QStringList{"000", "001", "002", "003", "004", "02",  "0",   "007",
                     "011", "012", "013", "014", "015", "016", "017", "9000"};  // installer
  return ids;
}

// A program folder of links to the built one (so that language files can be taken away or
// added) and an empty documents folder.
class Home {
 public:
  // The paths are set in the body, not in an initialiser list, because root_ is declared after
  // them and is not yet constructed when they are. By the time the body runs, root_ is ready.
  Home() {
    program = root_.filePath("program") + u'/';
    documents = root_.filePath("Documents");
    QDir().mkpath(program);
    QDir().mkpath(documents);
    // The link target has to be absolute, since a relative one would be resolved from the
    // temporary folder. Only plain files are linked, not subfolders.
    for (const QFileInfo& file : QDir(kProgramDir).entryInfoList(QDir::Files))
      QFile::link(file.absoluteFilePath(), program + file.fileName());
  }
  bool put_program_file(const QString& name, const QByteArray& bytes) const {
    // The name may be a link to the built program folder. Opening it for writing would go through
    // the link and change the built file, so the link is removed first. For a new name the removal
    // fails, which does not matter.
    QFile::remove(program + name);
    QFile file(program + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }
  // The window keeps using the dialogs after start returns, so they must outlive it; tests declare
  // them before the window. Calling start again on the same Home acts as a restart, because the
  // documents folder and its saved settings remain.
  std::unique_ptr<TForm1> start(platform::ScriptedDialogs& dialogs) const {
    ShellEnvironment env;
    env.program_dir = program;
    env.documents_dir = documents;
    env.desktop_dir = documents;
    env.dialogs = &dialogs;
    env.use_clipboard = false;
    return std::make_unique<TForm1>(env);
  }
  // Reads the file anew at each call, so a test sees what has reached the disk and not what the
  // window holds in prefer_rec. When no record can be read, a PreferRec{} takes its place.
  PreferRec saved_prefer() const {
    return read_prefer_file(documents + "/scv user data/conf/prefer.cfg")
        .record.value_or(PreferRec{});
  }
  // program ends in a slash and takes a file name directly; documents does not, so its users begin
  // the rest of the path with one.
  QString program, documents;

 private:
  QTemporaryDir root_;
};

// Two checked entries come back as, for example, "N31,N33" and none as an empty string, so
// comparing with a single name also proves that no other entry of the menu is checked.
QString checked_languages(const TForm1& w) {
  QStringList names;
  for (const QAction* entry : w.N30->actions())
    if (entry->isChecked()) names << entry->objectName();
  return names.join(u',');
}

// The text a language file of the program folder gives an id.
QString text_of(const QString& file, const QString& id) {
  LangTable table;
  table.load_file(kProgramDir + u'/' + file);
  return table.get_lang_text(id);
}

// The box shown when a language entry's file is absent. It is compared character for character,
// and it differs from the message that load_lang_file shows for a missing file.
const QString kSwitchError =
    QStringLiteral("錯誤:找不到有關語言檔案! (Error:Needed language file not found!)");

}  // namespace

// Qt Test runs the slots in the order declared, calls each _data slot first to get the rows, and
// runs cleanupTestCase last. Tests that need a window build their own Home, except
// everyIdLabelsItsControl, whose rows share the members at the bottom.
class TestLang : public QObject {
  Q_OBJECT

 private slots:
  void fileFormat_data();
  void fileFormat();
  void loadingAppendsAndClearEmpties();
  void loadFile();
  void languageFiles_data();
  void languageFiles();
  void practiceListAndPalette();
  void programFolderHoldsTheData();
  void switchToBuiltInLanguage_data();
  void switchToBuiltInLanguage();
  void switchToMissingLanguageChangesNothing();
  void userLanguage();
  void loadLangFileFailures();
  void boxTitles_data();
  void boxTitles();
  void encodingEntryN61_data();
  void encodingEntryN61();
  void everyIdLabelsItsControl_data();
  void everyIdLabelsItsControl();
  void cleanupTestCase();

 private:
  // One window for every row of everyIdLabelsItsControl.
  std::unique_ptr<Home> labels_home_;
  // Declared before the window, so that it is destroyed after it: the window holds a pointer to
  // these dialogs.
  platform::ScriptedDialogs labels_dialogs_;
  std::unique_ptr<TForm1> labels_window_;
};

void TestLang::fileFormat_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QStringList>("entries");  // key=value in file order
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("found");

  // The id looked up is on the unfinished line, so the row fails if the loader drops text that has
  // no line end.
  QTest::newRow("last line without line end")
      << QByteArray("0101 File\r\n0102 View") << QStringList{"0101=File", "0102=View"} << "0102"
      << "View";
  QTest::newRow("inner double spaces kept")
      << QByteArray("1001 Save  them   now?\r\n") << QStringList{"1001=Save  them   now?"} << "1001"
      << "Save  them   now?";
  // The id ends at the first space after the leading blanks, and the rest is trimmed at both ends.
  // The single space inside "File menu" stays.
  QTest::newRow("blanks around id and text removed")
      << QByteArray("  \t0101   File menu \t \r\n") << QStringList{"0101=File menu"} << "0101"
      << "File menu";
  // Blanks before the asterisk do not matter: "  *0102 x" is skipped just like "* 0101 Old".
  QTest::newRow("asterisk line is a comment")
      << QByteArray("* 0101 Old\r\n  *0102 x\r\n0101 File\r\n") << QStringList{"0101=File"}
      << "0101"
      << "File";
  // Length counts after trimming and in characters, not bytes: "  y  " is one character, and so is
  // 字, although it takes three bytes in UTF-8. The next row shows that two characters, "ab", are
  // enough for an entry.
  QTest::newRow("lines of one character and blank lines ignored")
      << QByteArray("x\r\n  y  \r\n\r\n   \r\n字\r\n0101 A\r\n") << QStringList{"0101=A"} << "0101"
      << "A";
  QTest::newRow("id only gives an empty text")
      << QByteArray("LANGUAGE\r\nab\r\n") << QStringList{"LANGUAGE=", "ab="} << "LANGUAGE"
      << "";
  // The second entry is not discarded: it stays in the table, and the lookup simply stops at the
  // first.
  QTest::newRow("first of two equal ids wins") << QByteArray("0101 First\r\n0101 Second\r\n")
                                               << QStringList{"0101=First", "0101=Second"} << "0101"
                                               << "First";
  QTest::newRow("CR LF and LF line ends") << QByteArray("0101 A\n0102 B\r\n0103 C\n")
                                          << QStringList{"0101=A", "0102=B", "0103=C"} << "0103"
                                          << "C";
  // If the mark were kept, it would become part of the first id and the lookup of 0101 would find
  // nothing. The literal is split because a hex escape takes in every hex digit that follows, so
  // \xBF would swallow 0101.
  QTest::newRow("byte order mark ignored") << QByteArray(
                                                  "\xEF\xBB\xBF"
                                                  "0101 A\r\n")
                                           << QStringList{"0101=A"} << "0101"
                                           << "A";
  // A tab does not end the id, so the whole line becomes an id with an empty text and a lookup of
  // "0101" fails.
  QTest::newRow("only a space separates the id")
      << QByteArray("0101\tFile\r\n") << QStringList{"0101\tFile="} << "0101"
      << "";
  QTest::newRow("UTF-8 text") << QByteArray("9000 筆韻軒\r\n0122 英文 / English")
                              << QStringList{"9000=筆韻軒", "0122=英文 / English"} << "0122"
                              << "英文 / English";
  QTest::newRow("ids compared with letter case")
      << QByteArray("language English\r\n") << QStringList{"language=English"} << "LANGUAGE"
      << "";
  // An unknown id gives an empty string, the same result as an id without a text, so a caller
  // cannot tell the two apart by the lookup.
  QTest::newRow("missing id") << QByteArray("0101 File\r\n") << QStringList{"0101=File"} << "0102"
                              << "";
  QTest::newRow("empty file") << QByteArray() << QStringList{} << "0101"
                              << "";
}

void TestLang::fileFormat() {
  QFETCH(QByteArray, text);
  QFETCH(QStringList, entries);
  QFETCH(QString, id);
  QFETCH(QString, found);

  LangTable table;
  table.load_text(text);
  QCOMPARE(entry_list(table), entries);
  QCOMPARE(table.get_lang_text(id), found);
}

// Loading a second text adds to the table. Because the first equal id wins, "Datei" is stored but
// "File" is still found; to replace a language the table has to be cleared before the load.
void TestLang::loadingAppendsAndClearEmpties() {
  LangTable table;
  table.load_text("0101 File\r\n");
  table.load_text("0101 Datei\r\n0102 View\r\n");
  QCOMPARE(entry_list(table), (QStringList{"0101=File", "0101=Datei", "0102=View"}));
  QCOMPARE(table.get_lang_text("0101"), QStringLiteral("File"));

  table.clear();
  QVERIFY(table.entries().empty());
  QCOMPARE(table.get_lang_text("0101"), QString());
  // With the old entries gone, nothing stands before the new 0101, so "Fichier" is found.
  table.load_text("0101 Fichier\r\n");
  QCOMPARE(table.get_lang_text("0101"), QStringLiteral("Fichier"));
}

void TestLang::loadFile() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  LangTable table;
  // A failed load reports false and leaves the table as it was, here empty.
  QVERIFY(!table.load_file(dir.filePath("missing.txt")));
  QVERIFY(!table.load_file(dir.path()));  // a folder is not a language file
  QVERIFY(table.entries().empty());

  QFile file(dir.filePath("mylang.txt"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("* mine\r\nLANGUAGE Deutsch\r\n0101 Datei");
  // QFile buffers what is written. Without closing first, load_file, which opens the file by name,
  // could find it empty or cut short.
  file.close();
  QVERIFY(table.load_file(file.fileName()));
  QCOMPARE(entry_list(table), (QStringList{"LANGUAGE=Deutsch", "0101=Datei"}));
}

void TestLang::languageFiles_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("traditional Chinese") << "lang.txt";
  QTest::newRow("simplified Chinese") << "lang-gb.txt";
  QTest::newRow("English") << "english.txt";
}

void TestLang::languageFiles() {
  QFETCH(QString, name);
  const QString path = kSourceDir + "/data/" + name;
  const QByteArray bytes = read_file(path);
  QVERIFY2(!bytes.isEmpty(), qPrintable(path));

  // Unlike QString::fromUtf8, which silently replaces bad bytes, the decoder remembers an error.
  // The decoding happens on conversion to QString, so hasError has a meaning only after the next
  // line.
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  QVERIFY2(!utf8.hasError(), "not UTF-8");
  QVERIFY2(text.startsWith(u'*'), "no comment line at the top");
  // Looks for a line feed after anything but a carriage return, which includes a second line feed
  // in a row. One at the very start would have nothing before it to match, but the check for the
  // asterisk already rules that out.
  QVERIFY2(!QRegularExpression("[^\r]\n").match(text).hasMatch(), "a line does not end in CR LF");

  LangTable table;
  QVERIFY(table.load_file(path));
  QSet<QString> seen;
  QStringList repeated;
  // Since a lookup returns the first of two equal ids, the text of a repeated one could never be
  // shown, and a mistake in it would go unnoticed.
  for (const msg_rec& entry : table.entries()) {
    if (seen.contains(entry.key)) repeated << entry.key;
    seen << entry.key;
  }
  QVERIFY2(repeated.isEmpty(), qPrintable("ids given twice: " + repeated.join(u' ')));

  QSet<QString> wanted = ids_in_sources();
  // The scan must see the lookups of the window's own captions, or it sees nothing.
  for (const char* id : {"9000", "0101", "0195", "8008", "1020", "LANGUAGE"})
    QVERIFY2(wanted.contains(id), qPrintable(QStringLiteral("source scan misses ") + id));
  for (const QString& id : ids_used_indirectly()) wanted << id;

  QStringList missing;
  // An id that is absent and one that stands there without a text both count as missing.
  for (const QString& id : wanted)
    if (table.get_lang_text(id).isEmpty()) missing << id;
  // A QSet has no fixed order; sorting keeps the failure message the same from run to run.
  missing.sort();
  QVERIFY2(missing.isEmpty(), qPrintable("ids without a text: " + missing.join(u' ')));
}

void TestLang::practiceListAndPalette() {
  // Start-up ends the program when the first line of textlist.txt is shorter than 4 bytes.
  const QByteArray list = read_file(kSourceDir + "/data/textlist.txt");
  // Greater than zero rules out both a file without a line feed (-1) and an empty first line (0).
  QVERIFY(list.indexOf('\n') > 0);
  // Trimming takes off the carriage return, so it does not count towards the four. The size is in
  // bytes: two Chinese characters of three bytes each make 6 and pass.
  QVERIFY(list.left(list.indexOf('\n')).trimmed().size() >= 4);

  // c.cfg: 3 rows x 16 columns of decimal colours 0x00BBGGRR.
  const QList<QByteArray> lines = read_file(kSourceDir + "/data/c.cfg").split('\n');
  QStringList colours;
  for (const QByteArray& line : lines) {
    // Splitting after the final line feed leaves an empty last piece, which is not a colour.
    if (line.trimmed().isEmpty()) continue;
    QVERIFY2(line.endsWith('\r'), "a line does not end in CR LF");
    bool ok = false;
    const long value = line.trimmed().toLong(&ok);
    QVERIFY2(ok && value >= 0 && value <= 0xFFFFFF, line.constData());
    // Stored as a number printed again, so that the same colour written in two ways, such as 255
    // and 0255, counts as a duplicate below.
    colours << QString::number(value);
  }
  QCOMPARE(colours.size(), 48);
  QCOMPARE(QSet<QString>(colours.begin(), colours.end()).size(), 48);  // no wasted cell
}

// The comparison goes one way: each data file must be in the program folder unchanged, while
// further files there, such as the program itself, are accepted.
void TestLang::programFolderHoldsTheData() {
  const QDir data(kSourceDir + "/data");
  const QStringList names = data.entryList(QDir::Files);
  // A wrong or empty data folder would give the loop nothing to compare, and the test would pass
  // without checking anything.
  QVERIFY(names.contains("english.txt"));
  for (const QString& name : names) {
    if (name == "CMakeLists.txt") continue;
    QVERIFY2(QFile::exists(kProgramDir + u'/' + name),
             qPrintable(name + " not in the program folder"));
    QVERIFY2(read_file(kProgramDir + u'/' + name) == read_file(data.filePath(name)),
             qPrintable(name + " in the program folder differs"));
  }
}

void TestLang::switchToBuiltInLanguage_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("file");
  QTest::newRow("N31") << "N31"
                       << "lang.txt";
  QTest::newRow("N32") << "N32"
                       << "lang-gb.txt";
  QTest::newRow("N33") << "N33"
                       << "english.txt";
}

void TestLang::switchToBuiltInLanguage() {
  QFETCH(QString, entry);
  QFETCH(QString, file);
  Home home;
  // Without the change of language, the N33 row would start in English, the default, and switching
  // to English would prove nothing. N31 starts from lang-gb.txt, the other two from lang.txt.
  PreferRec start_in = PreferRec::defaults();
  // Start in a language other than the one switched to.
  start_in.set_lang_name(file == "lang.txt" ? "lang-gb.txt" : "lang.txt");
  // The settings must be on disk before the window starts, because it picks its language from them
  // then. The folder does not exist yet in a new Home.
  QDir().mkpath(home.documents + "/scv user data/conf");
  QVERIFY(write_record_file(home.documents + "/scv user data/conf/prefer.cfg", start_in.bytes)
              .isEmpty());
  platform::ScriptedDialogs dialogs;
  auto w = home.start(dialogs);
  QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(u'|')));

  QAction* clicked = nullptr;
  // Searching the menu's own entries also proves that the entry is offered in N30.
  for (QAction* action : w->N30->actions())
    if (action->objectName() == entry) clicked = action;
  QVERIFY(clicked);
  clicked->trigger();

  QVERIFY(dialogs.shown.isEmpty());
  QCOMPARE(w->lang_file, file);
  // A sample of each kind of caption: window title, menu title, entry text and hint.
  // everyIdLabelsItsControl checks the full set.
  QCOMPARE(w->windowTitle(), text_of(file, "9000"));
  QCOMPARE(w->N11->title(), text_of(file, "0101"));
  QCOMPARE(w->N42->text(), text_of(file, "0191"));
  QCOMPARE(w->N4->text(), text_of(file, "1020"));
  QCOMPARE(w->hand_button->toolTip(), text_of(file, "8000"));
  QCOMPARE(w->zi_inputfield1->toolTip(), text_of(file, "8006"));
  QCOMPARE(checked_languages(*w), entry);
  // The choice has to reach both the record in memory and the saved file, or it would be lost at
  // the next start.
  QCOMPARE(w->prefer_rec.lang_name(), file);
  QCOMPARE(home.saved_prefer().lang_name(), file);
  // The table holds the new file only.
  LangTable expected;
  QVERIFY(expected.load_file(home.program + file));
  // If the old language were still in the table, the count would be that of both files together.
  QCOMPARE(w->lang_table.entries().size(), expected.entries().size());
}

void TestLang::switchToMissingLanguageChangesNothing() {
  Home home;
  QFile::remove(home.program + "lang-gb.txt");
  QFile::remove(home.program + "lang.txt");
  platform::ScriptedDialogs dialogs;
  auto w = home.start(dialogs);  // English, the default
  QCOMPARE(checked_languages(*w), QStringLiteral("N33"));
  const QString english_file_menu = w->N11->title();
  const size_t entries = w->lang_table.entries().size();

  w->N32->trigger();  // Qt checks the entry before the handler runs
  // Calls the handler directly, so Qt does not move the check mark first; the failure must leave
  // the mark on N33 either way.
  w->N31Click();
  QCOMPARE(dialogs.shown, (QStringList{kSwitchError, kSwitchError}));
  QCOMPARE(w->lang_file, QStringLiteral("english.txt"));
  QCOMPARE(w->N11->title(), english_file_menu);
  QCOMPARE(w->lang_table.entries().size(), entries);
  QCOMPARE(checked_languages(*w), QStringLiteral("N33"));
  QCOMPARE(home.saved_prefer().lang_name(), QStringLiteral("english.txt"));
}

void TestLang::userLanguage() {
  Home home;
  platform::ScriptedDialogs dialogs;
  {
    // The inner block destroys this window before the second one starts, so the later part depends
    // only on what was saved.
    auto w = home.start(dialogs);
    QVERIFY(!w->N45->isVisible());
    // The file does not exist yet, so the first attempt must fail and leave the entry hidden; the
    // same entry succeeds below once the file is there.
    w->N45Click();
    QCOMPARE(dialogs.shown, QStringList{kSwitchError});
    QCOMPARE(w->lang_file, QStringLiteral("english.txt"));
    QVERIFY(!w->N45->isVisible());

    // A short file of the user's own: the ids it lacks give empty captions.
    QVERIFY(home.put_program_file(
        "mylang.txt", "* mine\r\nLANGUAGE  Deutsch \r\n0101 Datei\r\n8000 Grau zuerst"));
    dialogs.shown.clear();
    w->N45->trigger();
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(w->lang_file, QStringLiteral("mylang.txt"));
    QVERIFY(w->N45->isVisible());
    QVERIFY(!w->N45->isSeparator());
    QCOMPARE(w->N45->text(), QStringLiteral("Deutsch"));
    QCOMPARE(w->N11->title(), QStringLiteral("Datei"));
    QCOMPARE(w->hand_button->toolTip(), QStringLiteral("Grau zuerst"));
    // The English texts must not show through for ids that the user's file lacks, which proves
    // that the table was cleared before loading.
    QCOMPARE(w->N1->title(), QString());
    QCOMPARE(w->windowTitle(), QString());
    QCOMPARE(w->replay_button->toolTip(), QString());
    QCOMPARE(checked_languages(*w), QStringLiteral("N33"));  // the marks stay
    const PreferRec saved = home.saved_prefer();
    QCOMPARE(saved.lang_name(), QStringLiteral("mylang.txt"));
    QCOMPARE(saved.user_lang_caption(), QStringLiteral("Deutsch"));
  }
  // After a restart the entry still carries the language's name; no built-in entry is checked.
  auto w = home.start(dialogs);
  // The language is loaded from the saved name at start. No mark is carried over from the earlier
  // session, so N33 is no longer checked.
  QCOMPARE(w->lang_file, QStringLiteral("mylang.txt"));
  QVERIFY(w->N45->isVisible());
  QCOMPARE(w->N45->text(), QStringLiteral("Deutsch"));
  QCOMPARE(w->N11->title(), QStringLiteral("Datei"));
  QCOMPARE(checked_languages(*w), QString());

  // Back to a built-in language: the user's entry stays offered.
  w->N33->trigger();
  QCOMPARE(w->N11->title(), text_of("english.txt", "0101"));
  QCOMPARE(checked_languages(*w), QStringLiteral("N33"));
  QVERIFY(w->N45->isVisible());
  // english.txt has a LANGUAGE text of its own, as languageFiles requires, but switching to it
  // must not overwrite the saved name of the user's language.
  QCOMPARE(home.saved_prefer().user_lang_caption(), QStringLiteral("Deutsch"));
}

void TestLang::loadLangFileFailures() {
  Home home;
  platform::ScriptedDialogs dialogs;
  auto w = home.start(dialogs);
  const size_t entries = w->lang_table.entries().size();
  QVERIFY(entries > 0);

  w->load_lang_file("missing.txt");
  QCOMPARE(dialogs.shown,
           QStringList{QStringLiteral("找不到語言檔案! (Language File not found!)")});
  // A failed load keeps the entries, so the window still has all its texts.
  QCOMPARE(w->lang_table.entries().size(), entries);

  // A name that is there but cannot be read as a file.
  dialogs.shown.clear();
  // A folder passes for an existing name but cannot be read as a file. That takes the other error
  // path, whose message names the file.
  QVERIFY(QDir().mkpath(home.program + "folder.txt"));
  w->load_lang_file("folder.txt");
  QCOMPARE(dialogs.shown.size(), 1);
  QVERIFY2(dialogs.shown[0].contains("Cannot read the language file") &&
               dialogs.shown[0].contains("folder.txt"),
           qPrintable(dialogs.shown[0]));
  QCOMPARE(w->lang_table.entries().size(), entries);

  // Loading appends; the table is emptied only by its owner.
  dialogs.shown.clear();
  QVERIFY(home.put_program_file("extra.txt", "0101 Other\r\nZZZZ added\r\n"));
  w->load_lang_file("extra.txt");
  QVERIFY(dialogs.shown.isEmpty());
  // Both lines are added, even the repeated 0101. Its lookup still gives the English text, because
  // that entry comes first, while the new id ZZZZ can be found.
  QCOMPARE(w->lang_table.entries().size(), entries + 2);
  QCOMPARE(w->get_lang_text("0101"), text_of("english.txt", "0101"));
  QCOMPARE(w->get_lang_text("ZZZZ"), QStringLiteral("added"));
}

// Every box of the window carries the window's title, whatever the language, and none the
// application's name; the about box is named by its entry's text without the entry's dots.
void TestLang::boxTitles_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("about");
  QTest::newRow("traditional") << "lang.txt" << QStringLiteral("關於本軟件");
  QTest::newRow("simplified") << "lang-gb.txt" << QStringLiteral("关于本软件");
  QTest::newRow("English") << "english.txt" << QStringLiteral("About Scrivano");
}

void TestLang::boxTitles() {
  QFETCH(QString, file);
  QFETCH(QString, about);
  Home home;
  PreferRec start_in = PreferRec::defaults();
  start_in.set_lang_name(file);
  QDir().mkpath(home.documents + "/scv user data/conf");
  QVERIFY(write_record_file(home.documents + "/scv user data/conf/prefer.cfg", start_in.bytes)
              .isEmpty());
  platform::ScriptedDialogs dialogs;
  auto w = home.start(dialogs);
  QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(u'|')));
  const QString title = text_of(file, "9000");
  QCOMPARE(w->windowTitle(), title);

  // The question before changed strokes are lost, and the confirmation of their saving.
  w->strokes_modified = true;
  // No answer is scripted, yet the confirmation 1002 is expected after the question 1001, so the
  // question must count as answered with Yes.
  w->show_text(QStringLiteral("好"));
  w->N4Click();
  w->N45Click();  // no mylang.txt: an error box
  // In order: question, confirmation, about box, error box. The text of the about box, shown[2],
  // is not compared, only its caption.
  QCOMPARE(dialogs.shown.size(), 4);
  QCOMPARE(dialogs.shown[0], text_of(file, "1001"));
  QCOMPARE(dialogs.shown[1], text_of(file, "1002"));
  QCOMPARE(dialogs.shown[3], kSwitchError);
  QCOMPARE(dialogs.captions, (QStringList{title, title, about, title}));
}

// n61 is a separator while its text is "-", as in the three language files; a language
// text that names it makes it the entry of the system code page (mode 3, not saved).
void TestLang::encodingEntryN61_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<bool>("separator");
  QTest::newRow("dash") << QByteArray("0186 -") << true;
  QTest::newRow("named") << QByteArray("0186 System code page") << false;
}

void TestLang::encodingEntryN61() {
  QFETCH(QByteArray, line);
  QFETCH(bool, separator);
  Home home;
  // The user's file is the only one whose text for 0186 the test can choose, so the switch goes
  // through N45.
  QVERIFY(home.put_program_file("mylang.txt", "LANGUAGE Mine\r\n0184 Big 5\r\n" + line + "\r\n"));
  platform::ScriptedDialogs dialogs;
  auto w = home.start(dialogs);
  QVERIFY(w->N34->actions().contains(w->n61));
  // Before the switch the window is in English, where the text is "-", so both rows start from a
  // separator.
  QVERIFY(w->n61->isSeparator());
  QVERIFY(w->n61->isVisible());
  w->N45Click();
  QCOMPARE(w->n61->isSeparator(), separator);
  QVERIFY(w->n61->isVisible());
  if (separator) return;
  QCOMPARE(w->n61->text(), QStringLiteral("System code page"));
  // Taken before the entry is triggered, so that the last comparison shows mode 3 working in the
  // window without changing the saved choice.
  const PreferRec saved = home.saved_prefer();
  w->n61->trigger();
  QCOMPARE(w->encoding_mode, 3);
  QVERIFY(w->n61->isChecked());
  QVERIFY(!w->N50->isChecked());
  QCOMPARE(home.saved_prefer().encoding_choice(), saved.encoding_choice());
}

// The moc output needs the complete class, which is declared above. The methods below may follow
// it, since they are declared in the class and belong to the same source file.
QTEST_MAIN(TestLang)
#include "test_lang.moc"

// Every id of the window's captions and hints lands on its own control: a language file
// that gives each id a text of its own, and each control must show the text of its id.
void TestLang::everyIdLabelsItsControl_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("control");   // object name; "" for the window itself
  QTest::addColumn<QString>("property");  // "title", "text", "hint"
  // A caption added to the window needs a row here to be covered. The third field selects how the
  // text is read back: "title" for menus and the window, "text" for entries, "hint" for tool tips.
  const struct {
    const char* id;
    const char* control;
    const char* property;
  } rows[] = {
      {"9000", "", "title"},
      {"0101", "N11", "title"},
      {"0102", "N1", "title"},
      {"0103", "N6", "title"},
      {"0104", "N16", "title"},
      {"0105", "N17", "text"},
      {"0106", "N19", "text"},
      {"0107", "N14", "title"},
      {"0108", "Gif1", "text"},
      {"0109", "N28", "text"},
      {"0125", "saveshapes1", "text"},
      {"0110", "N26", "text"},
      {"0111", "N27", "text"},
      {"0112", "N2", "text"},
      {"0113", "N13", "text"},
      {"0114", "N20", "text"},
      {"0115", "n18", "text"},
      {"0116", "N7", "text"},
      {"0117", "N8", "text"},
      {"0119", "N30", "title"},
      {"0120", "N31", "text"},
      {"0121", "N32", "text"},
      {"0122", "N33", "text"},
      {"0183", "N34", "title"},
      {"0192", "n35", "text"},
      {"0193", "n36", "text"},
      {"0184", "n37", "text"},
      {"0187", "N38", "text"},
      {"0188", "N39", "text"},
      {"0130", "N111", "text"},
      {"0189", "N43", "title"},
      {"0190", "N41", "text"},
      {"0191", "N42", "text"},
      {"0185", "n60", "text"},
      {"0186", "n61", "text"},
      {"0194", "N47", "text"},
      {"0195", "N50", "text"},
      {"8000", "hand_button", "hint"},
      {"8001", "alt_colour_button", "hint"},
      {"8002", "replay_button", "hint"},
      {"8003", "pause_button", "hint"},
      {"8004", "stop_button", "hint"},
      {"8005", "magnify_button", "hint"},
      {"8006", "zi_inputfield1", "hint"},
      {"8007", "TrackBar1", "hint"},
      {"8008", "TrackBar2", "hint"},
      {"0210", "savepicture1", "text"},
      {"0200", "N22", "text"},
      {"0201", "N21", "text"},
      {"0202", "N25", "text"},
      {"0203", "N5", "text"},
      {"1020", "N4", "text"},
      {"0800", "reading1", "title"},
      {"0801", "pinyin1", "text"},
      {"0802", "zhuyin1", "text"},
      {"0803", "jyutping1", "text"},
      {"0804", "noreading1", "text"},
  };
  for (const auto& row : rows)
    QTest::addRow("%s %s", row.id, row.control)
        << QString::fromLatin1(row.id) << QString::fromLatin1(row.control)
        << QString::fromLatin1(row.property);
}

void TestLang::everyIdLabelsItsControl() {
  QFETCH(QString, id);
  QFETCH(QString, control);
  QFETCH(QString, property);
  // One window for all rows: a file of the user's own that names every id "text <id>".
  if (!labels_window_) {
    labels_home_ = std::make_unique<Home>();
    Home& home = *labels_home_;
    QByteArray file = "LANGUAGE own\r\n";
    // Each number is padded to the four digits of an id: 101 gives "0101 text 0101". A control
    // labelled from the wrong id then shows which id it took.
    for (int key = 0; key <= 9999; ++key) {
      const QByteArray name = QByteArray::number(key).rightJustified(4, '0');
      file += name + " text " + name + "\r\n";
    }
    QVERIFY(home.put_program_file("mylang.txt", file));
    PreferRec prefer = PreferRec::defaults();
    prefer.set_lang_name("mylang.txt");
    QDir().mkpath(home.documents + "/scv user data/conf");
    QVERIFY(write_record_file(home.documents + "/scv user data/conf/prefer.cfg", prefer.bytes)
                .isEmpty());
    // The window is set last, so if a check above fails, the next row finds no window and tries
    // the whole set-up again.
    labels_window_ = home.start(labels_dialogs_);
    QVERIFY2(labels_dialogs_.shown.isEmpty(), qPrintable(labels_dialogs_.shown.join(u'|')));
  }
  TForm1* w = labels_window_.get();
  // The pad's controls are reached through the window's fields (their object names are
  // their pictures' names).
  QHash<QString, QWidget*> pad_controls;
  pad_controls.insert("hand_button", w->hand_button);
  pad_controls.insert("alt_colour_button", w->alt_colour_button);
  pad_controls.insert("replay_button", w->replay_button);
  pad_controls.insert("pause_button", w->pause_button);
  pad_controls.insert("stop_button", w->stop_button);
  pad_controls.insert("magnify_button", w->magnify_button);
  pad_controls.insert("zi_inputfield1", w->zi_inputfield1);
  pad_controls.insert("TrackBar1", w->TrackBar1);
  pad_controls.insert("TrackBar2", w->TrackBar2);
  // An empty name means the window, a pad control comes from the map, and other names are searched
  // among the window's children. QObject is the common base, as menu entries are actions and not
  // widgets. An unknown name gives null and fails the check below.
  QObject* object = control.isEmpty()                ? w
                    : pad_controls.contains(control) ? pad_controls.value(control)
                                                     : w->findChild<QObject*>(control);
  QVERIFY2(object, qPrintable(control));
  QString shown;
  if (property == "title") {
    // A QMenu is a widget too and also has a windowTitle, which is not its caption, so the menu
    // has to be tried first. Only the row for 9000 gets past this, with the window itself, which
    // makes the static_cast below valid.
    if (auto* menu = qobject_cast<QMenu*>(object))
      shown = menu->title();
    else
      shown = static_cast<QWidget*>(object)->windowTitle();
  } else if (property == "text") {
    auto* action = qobject_cast<QAction*>(object);
    QVERIFY2(action, qPrintable(control + " is no menu entry"));
    shown = action->text();
  } else {
    auto* widget = qobject_cast<QWidget*>(object);
    QVERIFY2(widget, qPrintable(control + " is no control"));
    shown = widget->toolTip();
  }
  QCOMPARE(shown, "text " + id);
}

void TestLang::cleanupTestCase() {
  // The window goes before its Home, whose temporary folder is deleted with it, so that no window
  // is left working on removed files. If no row ran, both pointers are null and reset does
  // nothing.
  labels_window_.reset();
  labels_home_.reset();
}
