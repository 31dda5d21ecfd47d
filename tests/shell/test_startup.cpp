// The main window's start-up in a fresh home: folders, configuration files, initial state,
// the choices read from prefer.cfg, and what missing or damaged files do. Also the window's
// placement, the settings saved later, and the question on closing.

#include "export/outputsettings.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "settings/reading_choice.h"
#include "shell/mainwindow.h"
#include "window_home.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// A program folder of links to the real one, an empty documents folder and a desktop folder.
class Home : public LinkedProgramHome {
 public:
  Home() : LinkedProgramHome(true) {}

  // Ends in a slash, as conf() does when it is given no name, so callers append a folder or file
  // name directly: with documents at /d, conf("prefer.cfg") is "/d/scv user data/conf/prefer.cfg".
  QString user_data() const { return documents + QStringLiteral("/scv user data/"); }
  // Without a name this is the configuration folder itself, which put_conf() creates and the
  // first-run test compares with the window's conf_dir.
  QString conf(const QString& name = {}) const {
    return user_data() + QStringLiteral("conf/") + name;
  }
  // Puts a configuration file in place before the window starts.
  bool put_conf(const QString& name, const QByteArray& bytes) const {
    // mkpath also succeeds when the folder is already there, so several files can be put in place
    // one after another. If the folder cannot be made, nothing is written and the false result
    // fails the caller's QVERIFY.
    return QDir().mkpath(conf()) && write_file(conf(name), bytes);
  }

  // Start-up runs inside the window's constructor, so its messages are already in the dialogs
  // object when this returns and the tests read them straight away. The window is not shown; a
  // test that needs it visible calls show() itself. Calling start() twice on one Home stands for
  // two runs of the program over the same files.
  std::unique_ptr<TForm1> start(platform::ScriptedDialogs& dialogs,
                                std::optional<QString> documents_override = {},
                                const QString& locale_name = {}) const {
    ShellEnvironment env = environment(dialogs);
    // An absent override means this home's documents folder. A null QString is an override that is
    // present, so value_or() passes it on unchanged; that is how
    // documents_folder_unknown_ends_the_program() gets its unknown folder.
    env.documents_dir = documents_override.value_or(documents);
    env.locale_name = locale_name;
    return std::make_unique<TForm1>(env);
  }
};

// Begins with the default record and lets the caller alter single fields, so the bytes differ from
// the defaults in those fields alone. Tests use the result both as a file to start from and as the
// exact contents expected after a change.
QByteArray prefer_with(const std::function<void(PreferRec&)>& change) {
  PreferRec rec = PreferRec::defaults();
  change(rec);
  return rec.bytes;
}

// Looks for a part of a message and accepts it anywhere in the list, so other messages and
// surrounding text do not fail a test.
bool shown_contains(const platform::ScriptedDialogs& dialogs, const QString& part) {
  for (const QString& text : dialogs.shown)
    if (text.contains(part)) return true;
  return false;
}

// Names come in the order of the list, joined with commas, and the result is empty when no entry
// is checked. Comparing it with one name therefore also proves that the rest are off: a second
// check mark would give "n35,n36" instead of "n35".
QString checked_entries(const QList<QAction*>& entries) {
  QStringList names;
  for (const QAction* entry : entries)
    if (entry->isChecked()) names << entry->objectName();
  return names.join(QLatin1Char(','));
}

// Lies far outside the 1280 x 1024 screen the tests assume, so it cannot be mistaken for a real
// coordinate. The table needs such a mark because the frame's size is known only once a window
// exists.
constexpr int kFar = 99999;

// Spelled out here because this text is expected when the language file itself is missing, so it
// cannot be looked up by number like the others.
const QString kFatalLanguage =
    QStringLiteral("嚴重錯誤:找不到有關語言檔案! (Fatal Error : Needed language file not found!)");

}  // namespace

// Every test makes its own Home, so no files pass from one test or table row to the next. The
// locals stand in the order home, dialogs, window: they are destroyed in reverse, and the window
// must go before the dialogs object it was given and the folders it uses. Slots ending in _data
// fill the table for the slot of the same name, which then runs once per row.
class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the first test, so that the whole class works with UTF-8 whatever the code
  // page of the machine; sys.cfg, for one, is compared byte by byte with UTF-8 paths.
  void initTestCase() { platform::set_system_code_page(platform::kUtf8); }
  void cleanupTestCase() { platform::set_system_code_page(0); }

  // The first run chooses texts, database and reading by the user's locale; a stored
  // prefer.cfg always wins over the locale.
  void first_run_follows_the_locale_data() {
    // The last three columns are what the window must end up with; stored_english puts a default
    // prefer.cfg in place before the start.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("stored_english");
    QTest::addColumn<QString>("lang_file");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("reading");

    const QString trad = QStringLiteral("lang.txt"), simp = QStringLiteral("lang-gb.txt"),
                  english = QStringLiteral("english.txt");
    const QString tdb = QStringLiteral("tstrokes.cdf"), sdb = QStringLiteral("strokes.cdf");
    // The kinds are kept as int so that they can go through the table and QCOMPARE as a plain
    // type, without registering the enum with Qt.
    const int zhuyin = int(ReadingKind::kZhuyin), pinyin = int(ReadingKind::kPinyin);
    // Taken from the program's own function, so the English rows check that start-up applies this
    // default and stay right if the default itself is changed.
    const int english_reading = int(default_reading_for_language(english));
    // Traditional rows: the region TW, HK or MO, or the script Hant, is enough, with a hyphen or
    // an underscore between the parts and with or without a character set after the dot.
    QTest::newRow("zh_TW.UTF-8") << "zh_TW.UTF-8" << false << trad << tdb << zhuyin;
    QTest::newRow("zh_HK.UTF-8") << "zh_HK.UTF-8" << false << trad << tdb << zhuyin;
    QTest::newRow("zh_MO") << "zh_MO" << false << trad << tdb << zhuyin;
    QTest::newRow("zh_Hant_TW") << "zh_Hant_TW" << false << trad << tdb << zhuyin;
    QTest::newRow("zh-Hant") << "zh-Hant" << false << trad << tdb << zhuyin;
    QTest::newRow("zh_TW.Big5") << "zh_TW.Big5" << false << trad << tdb << zhuyin;
    // Simplified rows: CN, SG or the script Hans. The @euro row shows that a modifier after the
    // region must not disturb the choice.
    QTest::newRow("zh_CN.UTF-8") << "zh_CN.UTF-8" << false << simp << sdb << pinyin;
    QTest::newRow("zh_SG.GBK") << "zh_SG.GBK" << false << simp << sdb << pinyin;
    QTest::newRow("zh_Hans_CN") << "zh_Hans_CN" << false << simp << sdb << pinyin;
    QTest::newRow("zh_CN@euro") << "zh_CN@euro" << false << simp << sdb << pinyin;
    // The rest gets English texts with the simplified database, including the C locale, an empty
    // name and a Japanese locale, although the last is written with Chinese characters too.
    QTest::newRow("en_US.UTF-8") << "en_US.UTF-8" << false << english << sdb << english_reading;
    QTest::newRow("C") << "C" << false << english << sdb << english_reading;
    QTest::newRow("ja_JP (another CJK locale)")
        << "ja_JP.UTF-8" << false << english << sdb << english_reading;
    QTest::newRow("no locale") << "" << false << english << sdb << english_reading;
    // The reading must also follow the stored language: with zh_TW it would be Zhuyin if the
    // locale still had a say.
    QTest::newRow("zh_TW with an English prefer.cfg")
        << "zh_TW.UTF-8" << true << english << sdb << english_reading;
    QTest::newRow("zh_CN with an English prefer.cfg")
        << "zh_CN.UTF-8" << true << english << sdb << english_reading;
  }
  // Starts the program twice in one home: first under the row's locale, then under an English one,
  // to tell what was read from the stored file from what the locale would choose.
  void first_run_follows_the_locale() {
    QFETCH(QString, locale);
    QFETCH(bool, stored_english);
    QFETCH(QString, lang_file);
    QFETCH(QString, database);
    QFETCH(int, reading);

    Home home;
    QVERIFY(home.valid());
    // The default record names english.txt and strokes.cdf, so under a Chinese locale it asks for
    // something else than the locale does.
    const QByteArray stored = PreferRec::defaults().bytes;
    if (stored_english) QVERIFY(home.put_conf(QStringLiteral("prefer.cfg"), stored));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs, {}, locale);
    // The second argument is printed when the check fails, so an unexpected message appears in the
    // test's output with its text.
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(QLatin1Char('|'))));
    QCOMPARE(w->lang_file, lang_file);
    QCOMPARE(w->stroke_db_name, database);
    QCOMPARE(w->N41->isChecked(), database == QLatin1String("tstrokes.cdf"));
    QCOMPARE(int(w->reading_kind()), reading);
    QCOMPARE(w->current_zi_unicode, QStringLiteral("好"));
    // The choice is kept: the next start finds it whatever the locale.
    const RecordRead<PreferRec> kept = read_prefer_file(home.conf(QStringLiteral("prefer.cfg")));
    // The record is optional and is dereferenced just below; QVERIFY leaves the test here if the
    // file could not be read.
    QVERIFY(kept.record);
    QCOMPARE(kept.record->lang_name(), lang_file);
    QCOMPARE(kept.record->stroke_db(), database);
    // The first window is gone before the second is built, so the second can know the choice only
    // from what the first left on disk.
    w.reset();
    // For the zh_TW rows this locale alone would give english.txt; that lang.txt comes back shows
    // that the stored file decided.
    auto again = home.start(dialogs, {}, QStringLiteral("en_US.UTF-8"));
    QCOMPARE(again->lang_file, lang_file);
    QCOMPARE(again->stroke_db_name, database);
  }

  // Started without a locale name, which selects English, so the files written must be equal to
  // the defaults byte for byte.
  void first_run_creates_folders_and_default_files() {
    Home home;
    QVERIFY(home.valid());
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);

    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(QLatin1Char('|'))));
    QVERIFY(!w->startup_failed);
    QVERIFY(!w->end_requested);
    for (const char* folder : {"conf", "tmp", "udefined"})
      QVERIFY2(QFileInfo(home.user_data() + folder).isDir(), folder);
    QCOMPARE(w->conf_dir, home.conf());
    QCOMPARE(w->tmp_dir, home.user_data() + QStringLiteral("tmp/"));
    QCOMPARE(w->udefined_dir, home.user_data() + QStringLiteral("udefined/"));
    // Home keeps the program folder without a slash at its end; the window's folder names all
    // carry one.
    QCOMPARE(w->program_dir, home.program + QLatin1Char('/'));

    QCOMPARE(read_file(home.conf(QStringLiteral("prefer.cfg"))), PreferRec::defaults().bytes);
    QCOMPARE(read_file(home.conf(QStringLiteral("config.dat"))), ConfigRec().encode());
    // The file holds the path as it was found, without a slash at the end and closed by CR LF,
    // while output_dir in memory has the slash.
    QCOMPARE(read_file(home.conf(QStringLiteral("sys.cfg"))), (home.desktop + "\r\n").toUtf8());
    QCOMPARE(w->output_dir, home.desktop + QLatin1Char('/'));  // the pad adds the "/"

    // The menu's check marks and the window's state.
    for (QAction* entry : {w->N2, w->N13, w->n18, w->N20, w->N5, w->N42, w->N50, w->N33})
      QVERIFY2(entry->isChecked(), qPrintable(entry->objectName()));
    // These are the alternatives to entries checked above: N41 to the database entry N42, N31 and
    // N32 to the language entry N33, and n35, n36, n37 and n60 to autodetection, N50.
    for (QAction* entry : {w->N41, w->N31, w->N32, w->n35, w->n36, w->n37, w->n60})
      QVERIFY2(!entry->isChecked(), qPrintable(entry->objectName()));
    QVERIFY(w->autodetect_encoding);
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(w->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x80));
    // An action's visibility is a property of its own, so it can be tested although the window has
    // not been shown.
    QVERIFY(!w->N47->isVisible());  // no configuration program in the folder
    QVERIFY(w->N26->isVisible());
    QVERIFY(!w->saveshapes1->isVisible());
    QCOMPARE(w->stroke_db_name, QStringLiteral("strokes.cdf"));
    QCOMPARE(w->stroke_idx_name, QStringLiteral("strokes-idx.dat"));
    QVERIFY(w->stroke_db_present);
    QCOMPARE(w->grid_style_value, 1);
    QCOMPARE(w->flash_times_value, 3);
    QVERIFY(w->intake_enabled);
    QVERIFY(!w->strokes_modified);
    QCOMPARE(w->pad_width, 200);
    QCOMPARE(w->pad_height, 200);
    QVERIFY(w->config_rec == ConfigRec());

    // English texts, the caption from the language file.
    QCOMPARE(w->lang_file, QStringLiteral("english.txt"));
    const QString caption = w->get_lang_text(QStringLiteral("9000"));
    QVERIFY(!caption.isEmpty());
    QCOMPARE(w->windowTitle(), caption);
    // The CJK blocks begin at U+2E80. A caption from a Chinese language file would fail here,
    // since 筆, for example, is U+7B46.
    for (const QChar c : caption) QVERIFY2(c.unicode() < 0x2E80, qPrintable(caption));

    // The first character is shown, and the window stands at the bottom right.
    QVERIFY(w->pad_player);
    QCOMPARE(w->current_zi_unicode, QStringLiteral("好"));
    // The expected place leaves 3 pixels at the right and 35 at the bottom of a 1280 x 1024
    // screen, so the test needs a screen of that size. A frame of 400 x 300 would stand at 877,
    // 689.
    const QRect frame = w->frameGeometry();
    QCOMPARE(frame.left(), 1280 - frame.width() - 3);
    QCOMPARE(frame.top(), 1024 - frame.height() - 35);
  }

  // Damaged records: one message naming the file, the file left as it was (start-up's own
  // choice of the saved entries writes nothing), and the program starts. A prefer.cfg field
  // that cannot be used takes its default; the sound fields are kept.
  void damaged_configuration_files_data() {
    // In these rows one file is unusable, wholly or in one field, and the last two columns say
    // which of prefer.cfg's choices survive.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");  // "<folder>": a folder stands in the file's place
    QTest::addColumn<int>("encoding");      // the encoding choice in use afterwards
    QTest::addColumn<QString>("stroke_db");
    const QByteArray prefer = PreferRec::defaults().bytes;
    const QByteArray config = ConfigRec().encode();
    // This copy and the three below differ from a valid record in a single byte, so a row can fail
    // only through the check on that byte and not through a wrong length.
    QByteArray long_name = prefer;
    // 200 is more than the 192 bytes of the whole record, so a name of that length cannot fit in
    // it. The cast is needed because 200 is outside the range of a signed char.
    long_name[1] = static_cast<char>(200);
    QByteArray no_pictures = config;
    no_pictures[0] = 0;
    QByteArray bad_align = config;
    bad_align[104] = 7;
    QByteArray bad_switch = config;
    bad_switch[40] = 2;
    // Three ways to have no usable record: cut off at 50 of 192 bytes, empty, and of the right
    // length but all zero. The last shows that the length alone does not make a record acceptable.
    QTest::newRow("prefer.cfg short") << "prefer.cfg" << prefer.left(50) << 0 << "strokes.cdf";
    QTest::newRow("prefer.cfg empty") << "prefer.cfg" << QByteArray() << 0 << "strokes.cdf";
    QTest::newRow("prefer.cfg of 192 zero bytes")
        << "prefer.cfg" << QByteArray(192, '\0') << 0 << "strokes.cdf";
    QTest::newRow("prefer.cfg name too long") << "prefer.cfg" << long_name << 0 << "strokes.cdf";
    // Only the field that cannot be used is replaced: the language falls back to english.txt,
    // while encoding choice 5 and tstrokes.cdf stay in force.
    QTest::newRow("prefer.cfg names a language file that is gone; GB and tstrokes kept")
        << "prefer.cfg" << prefer_with([](PreferRec& r) {
             r.set_lang_name(QStringLiteral("klingon.txt"));
             r.set_encoding_choice(5);
             r.set_stroke_db(QStringLiteral("tstrokes.cdf"));
           })
        << 5 << "tstrokes.cdf";
    // A name with a path in it must not be followed out of the program folder, even when it ends
    // in a known file name.
    QTest::newRow("prefer.cfg names a language file outside the program folder")
        << "prefer.cfg"
        << prefer_with([](PreferRec& r) { r.set_lang_name(QStringLiteral("../english.txt")); }) << 0
        << "strokes.cdf";
    // The counterpart of the row with the lost language file: here the database falls back to
    // strokes.cdf and encoding choice 4 is kept.
    QTest::newRow("prefer.cfg names no known stroke database; Big 5 kept")
        << "prefer.cfg" << prefer_with([](PreferRec& r) {
             r.set_stroke_db(QStringLiteral("other.cdf"));
             r.set_encoding_choice(4);
           })
        << 4 << "strokes.cdf";
    QTest::newRow("prefer.cfg is a folder")
        << "prefer.cfg" << QByteArray("<folder>") << 0 << "strokes.cdf";
    // One byte short of the full 108, the closest a truncated file can come to a complete record.
    QTest::newRow("config.dat short") << "config.dat" << config.left(107) << 0 << "strokes.cdf";
    QTest::newRow("config.dat no pictures per row")
        << "config.dat" << no_pictures << 0 << "strokes.cdf";
    QTest::newRow("config.dat alignment 7") << "config.dat" << bad_align << 0 << "strokes.cdf";
    QTest::newRow("config.dat switch 2") << "config.dat" << bad_switch << 0 << "strokes.cdf";
    QTest::newRow("config.dat of 108 zero bytes")
        << "config.dat" << QByteArray(108, '\0') << 0 << "strokes.cdf";
    QTest::newRow("config.dat is a folder")
        << "config.dat" << QByteArray("<folder>") << 0 << "strokes.cdf";
  }
  // Puts the damaged file in place, starts once and checks three things: the single message, the
  // untouched file, and the values in use, both in the records and in the window.
  void damaged_configuration_files() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, stroke_db);
    Home home;
    // The text "<folder>" is a mark in the table and is never written to a file.
    const bool folder = bytes == "<folder>";
    if (folder)
      QVERIFY(QDir().mkpath(home.conf(file)));
    else
      QVERIFY(home.put_conf(file, bytes));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);

    // One clear message naming the file; the file stays as it was; defaults are used.
    QCOMPARE(dialogs.shown.size(), 1);
    // The message must give the full path, not just the file's name, so that the user can find the
    // file.
    QVERIFY2(dialogs.shown[0].contains(home.conf(file)), qPrintable(dialogs.shown[0]));
    if (folder)
      QVERIFY(QFileInfo(home.conf(file)).isDir());
    else
      QCOMPARE(read_file(home.conf(file)), bytes);
    QVERIFY(!w->end_requested);
    QVERIFY(!w->startup_failed);
    QCOMPARE(w->prefer_rec.lang_name(), QStringLiteral("english.txt"));
    QCOMPARE(w->prefer_rec.user_lang_caption(), QString());
    QCOMPARE(w->prefer_rec.encoding_choice(), encoding);
    QCOMPARE(w->prefer_rec.stroke_db(), stroke_db);
    QCOMPARE(w->stroke_db_name, stroke_db);
    QVERIFY(w->config_rec == ConfigRec());
    QCOMPARE(w->lang_file, QStringLiteral("english.txt"));
    QVERIFY(w->N33->isChecked());
    // Autodetection belongs to choice 0 alone, so it must be off in the rows that keep choice 4 or
    // 5.
    QCOMPARE(w->autodetect_encoding, encoding == 0);
    // The pad is tested first because the stroke count is read through it; a count above zero
    // means that a character was loaded despite the damage.
    QVERIFY(w->pad_player && w->pad_player->stroke_list.stroke_count() > 0);
    // the other file is created as usual
    const QString other = file == QLatin1String("prefer.cfg") ? QStringLiteral("config.dat")
                                                              : QStringLiteral("prefer.cfg");
    // A prefer.cfg record has 192 bytes and a config.dat record 108. A fault in one file must not
    // keep the other from being written in full.
    QCOMPARE(read_file(home.conf(other)).size(), other == QLatin1String("prefer.cfg") ? 192 : 108);
  }

  // The boxes about damaged files come once the language named in prefer.cfg is loaded:
  // what happened and what the program does in the user's language, under the program's
  // title in that language; the file's name and the fault follow.
  void damaged_files_are_reported_in_the_users_language_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("first_line");
    QTest::addColumn<QString>("title");
    // The same invalid alignment as in damaged_configuration_files_data(); here what matters is
    // the wording of the message.
    QByteArray bad_config = ConfigRec().encode();
    bad_config[104] = 7;
    // The bytes column is not used in this row. The language has to be read from prefer.cfg
    // itself, so the test damages another field of that file instead.
    QTest::newRow("prefer.cfg, traditional Chinese")
        << "lang.txt"
        << "prefer.cfg" << QByteArray() << "設定檔案無法使用："
        << "筆韻軒";
    QTest::newRow("config.dat, simplified Chinese")
        << "lang-gb.txt"
        << "config.dat" << bad_config << "设置文件无法使用："
        << "笔韵轩";
    // practice.cfg is text and not a fixed record; its value 99 is one that start-up must refuse
    // and report in the same form as the other two files.
    QTest::newRow("practice.cfg, traditional Chinese")
        << "lang.txt"
        << "practice.cfg" << QByteArray("leniency=99\r\n") << "設定檔案無法使用："
        << "筆韻軒";
    QTest::newRow("config.dat, English")
        << "english.txt"
        << "config.dat" << bad_config << "A settings file cannot be used:"
        << "Scrivano";
  }
  // The language is usable in every row, because the message can be in the user's language only if
  // prefer.cfg still yields it.
  void damaged_files_are_reported_in_the_users_language() {
    QFETCH(QString, language);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, first_line);
    QFETCH(QString, title);
    Home home;
    // prefer.cfg's row: the language is usable, the stroke database's name is not.
    QVERIFY(home.put_conf(QStringLiteral("prefer.cfg"), prefer_with([&](PreferRec& r) {
                            r.set_lang_name(language);
                            if (file == QLatin1String("prefer.cfg"))
                              r.set_stroke_db(QStringLiteral("other.cdf"));
                          })));
    // Skipped for prefer.cfg, where it would overwrite the record just written with the row's
    // empty bytes and lose the language.
    if (file != QLatin1String("prefer.cfg")) QVERIFY(home.put_conf(file, bytes));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QCOMPARE(w->lang_file, language);
    // Must come before the uses of element 0: a failed QCOMPARE returns from the test, so an empty
    // list is not indexed.
    QCOMPARE(dialogs.shown.size(), 1);
    // The message has three lines: the headline, the file's path with the fault after it, and
    // language text 1041.
    const QStringList lines = dialogs.shown[0].split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], first_line);
    // Only the beginning is compared, because the description of the fault follows the path.
    QVERIFY2(lines[1].startsWith(home.conf(file)), qPrintable(lines[1]));
    QCOMPARE(lines[2], w->get_lang_text(QStringLiteral("1041")));
    // The captions run parallel to the texts, so entry 0 is the title of the message just checked.
    QCOMPARE(dialogs.captions[0], title);
  }

  // Title bars, docks and task switchers show the program's own icon, for every window.
  void windows_carry_the_program_icon() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QVERIFY(!w->windowIcon().isNull());
    QVERIFY(!QApplication::windowIcon().isNull());
    // An icon made from a file name can be non-null and still have no picture; a list of sizes
    // that is not empty shows that one was loaded.
    QVERIFY(!w->windowIcon().availableSizes().isEmpty());
    QWidget other_window;  // the step-by-step window, a dialog: windows of their own
    // A widget without an icon of its own reports the application's. Equal cache keys mean the
    // same icon and not merely a similar one.
    QCOMPARE(other_window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
  }

  // The counterpart of the damaged-file tests: start-up leaves the bad file alone, but a choice
  // made by the user writes a whole new record over it.
  void a_changed_preference_replaces_a_damaged_prefer_cfg() {
    Home home;
    QVERIFY(home.put_conf(QStringLiteral("prefer.cfg"), "short"));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QCOMPARE(read_file(home.conf(QStringLiteral("prefer.cfg"))), QByteArray("short"));

    // trigger() runs the entry's handler as a click in the menu would. The expected file is the
    // full default record with encoding choice 5, so nothing of the five old bytes may remain.
    w->n60->trigger();  // the user chooses GB
    QCOMPARE(read_file(home.conf(QStringLiteral("prefer.cfg"))),
             prefer_with([](PreferRec& r) { r.set_encoding_choice(5); }));
  }

  void missing_or_bad_program_files_data() {
    // The last two columns differ: a missing stroke database or index sets both flags, while a
    // missing language file or a bad textlist.txt only asks the program to end.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QByteArray>("content");  // what replaces the file when it is not removed
    QTest::addColumn<QString>("message");     // <id> stands for the language text of id
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("ends");
    QTest::newRow("no strokes.cdf")
        << "strokes.cdf" << true << QByteArray() << "<1009>" << true << true;
    QTest::newRow("no language file")
        << "english.txt" << true << QByteArray() << kFatalLanguage << false << true;
    QTest::newRow("no textlist.txt")
        << "textlist.txt" << true << QByteArray() << "<1013>:textlist.txt" << false << true;
    // Blanks at the ends do not count, so " abc " has three letters and is refused. The longer
    // second line does not help, since the first line decides.
    QTest::newRow("textlist.txt of three letters")
        << "textlist.txt" << false << QByteArray(" abc \r\nlong enough second line\r\n")
        << "<1033>:textlist.txt  <1034>" << false << true;
    QTest::newRow("empty textlist.txt") << "textlist.txt" << false << QByteArray()
                                        << "<1033>:textlist.txt  <1034>" << false << true;
    // The smallest line that is accepted: "  abcd  " has four letters without its blanks. The
    // empty message column means that nothing may be shown.
    QTest::newRow("textlist.txt of four letters")
        << "textlist.txt" << false << QByteArray("  abcd  \n") << QString() << false << false;
    QTest::newRow("no strokes-idx.dat")
        << "strokes-idx.dat" << true << QByteArray() << "form create    " << true << true;
  }
  // Changes one file of the program folder before the start, then compares the two flags and looks
  // for the expected message among those shown.
  void missing_or_bad_program_files() {
    QFETCH(QString, file);
    QFETCH(bool, remove);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(bool, failed);
    QFETCH(bool, ends);
    Home home;
    // Makes sure that the row names a file that is really there; removing one that never existed
    // would prove nothing.
    QVERIFY(home.has_program_file(file));
    if (remove)
      home.remove_program_file(file);
    else
      QVERIFY(home.replace_program_file(file, content));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);

    QCOMPARE(w->startup_failed, failed);
    QCOMPARE(w->end_requested, ends);
    if (message.isEmpty()) {
      QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(QLatin1Char('|'))));
      // Without an expected message the row is finished; an empty text would be found in any
      // message.
      return;
    }
    // Puts the texts in place of their marks. "<1033>:textlist.txt  <1034>" becomes text 1033,
    // then ":textlist.txt" and two blanks, then text 1034. This has to wait until the window
    // exists, because the texts are looked up through it.
    for (const char* id : {"1009", "1013", "1033", "1034"}) {
      const QString key = QStringLiteral("<%1>").arg(QLatin1String(id));
      if (!message.contains(key)) continue;
      const QString text = w->get_lang_text(QLatin1String(id));
      // An empty text would leave an expected message that is too short and matches too easily.
      QVERIFY2(!text.isEmpty(), id);
      message.replace(key, text);
    }
    QVERIFY2(shown_contains(dialogs, message), qPrintable(message + QStringLiteral(" not in ") +
                                                          dialogs.shown.join(QLatin1Char('|'))));
  }

  void documents_folder_unknown_ends_the_program() {
    Home home;
    platform::ScriptedDialogs dialogs;
    // A null string is passed as a present override, unlike the {} used elsewhere, which stands
    // for the home's own folder.
    auto w = home.start(dialogs, QString());
    QCOMPARE(dialogs.shown,
             QStringList{QStringLiteral("Could not find MyDocuments folder location.")});
    QVERIFY(w->end_requested);
    // The window object exists even after a failed start, so whoever creates it has to look at
    // these two flags.
    QVERIFY(w->startup_failed);
  }

  void user_folders_that_cannot_be_created() {
    Home home;
    // A file where the folder should be: no folder can be made there, whoever runs this.
    QVERIFY(write_file(home.documents + QStringLiteral("/scv user data"), "x"));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);

    // The first message names the folders (the pad may report later that its work files
    // cannot be written).
    QVERIFY(!dialogs.shown.isEmpty());
    // All three folders are expected in the first message, not one message for each.
    for (const char* folder : {"conf", "tmp", "udefined"})
      QVERIFY2(dialogs.shown[0].contains(home.user_data() + QLatin1String(folder)),
               qPrintable(dialogs.shown[0]));
    QVERIFY(!w->end_requested);
    QVERIFY(!w->startup_failed);
    QVERIFY(w->pad_player);
    // The desktop is outside the user data folder, so the output folder is found as usual.
    QCOMPARE(w->output_dir, home.desktop + QLatin1Char('/'));
    QCOMPARE(w->prefer_rec.bytes, PreferRec::defaults().bytes);
    // later changes are kept for the session only, without a message each time
    const qsizetype messages = dialogs.shown.size();
    // The choice must reach the record in memory although prefer.cfg has no folder to be written
    // to; the count taken before shows that no further message comes up.
    w->n37->trigger();
    QCOMPARE(w->prefer_rec.encoding_choice(), 4);
    QCOMPARE(dialogs.shown.size(), messages);
  }

  void encoding_entry_from_prefer_data() {
    // Links the number stored in prefer.cfg to the one menu entry that may be checked and to the
    // encoding mode in use.
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("mode");  // -1: not checked (autodetection may change it)
    QTest::newRow("0 Autodetect") << 0 << "N50" << -1;
    QTest::newRow("1 Unicode (Traditional)") << 1 << "n35" << 1;
    QTest::newRow("2 Unicode (Simplified)") << 2 << "n36" << 2;
    // 3 lies between valid choices but has no entry of its own. Like -1 and 77 it leaves all
    // entries unchecked and gives mode 5, without a message.
    QTest::newRow("3 none") << 3 << "" << 5;
    QTest::newRow("4 Big 5") << 4 << "n37" << 4;
    QTest::newRow("5 GB") << 5 << "n60" << 5;
    QTest::newRow("-1 none") << -1 << "" << 5;
    QTest::newRow("77 none") << 77 << "" << 5;
  }
  void encoding_entry_from_prefer() {
    QFETCH(int, choice);
    QFETCH(QString, checked);
    QFETCH(int, mode);
    Home home;
    const QByteArray prefer = prefer_with([&](PreferRec& r) { r.set_encoding_choice(choice); });
    QVERIFY(home.put_conf(QStringLiteral("prefer.cfg"), prefer));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);

    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(QLatin1Char('|'))));
    // n61 is in the list although no row expects it, so a start that checks it would fail.
    QCOMPARE(checked_entries({w->N50, w->n35, w->n36, w->n37, w->n60, w->n61}), checked);
    QCOMPARE(w->autodetect_encoding, choice == 0);
    if (mode >= 0) QCOMPARE(w->encoding_mode, mode);
    // Holds for 3, -1 and 77 as well: a number without an entry is left in the file as it is and
    // not replaced by a valid one.
    QCOMPARE(read_file(home.conf(QStringLiteral("prefer.cfg"))), prefer);  // the choice is kept
  }

  void stroke_database_from_prefer_data() {
    QTest::addColumn<QString>("stroke_db");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("index");
    QTest::addColumn<bool>("traditional");
    QTest::newRow("traditional") << "tstrokes.cdf"
                                 << "tstrokes.cdf"
                                 << "tstrokes-idx.dat" << true;
    // Blanks round the stored name are ignored; the name in use has none.
    QTest::newRow("traditional with blanks") << " tstrokes.cdf  "
                                             << "tstrokes.cdf"
                                             << "tstrokes-idx.dat" << true;
    QTest::newRow("simplified") << "strokes.cdf"
                                << "strokes.cdf"
                                << "strokes-idx.dat" << false;
    QTest::newRow("unknown keeps simplified") << "other.cdf"
                                              << "strokes.cdf"
                                              << "strokes-idx.dat" << false;
    QTest::newRow("empty keeps simplified") << ""
                                            << "strokes.cdf"
                                            << "strokes-idx.dat" << false;
  }
  // The database name, its index file and the two menu entries have to change together, since
  // strokes are looked up through the index that belongs to the database.
  void stroke_database_from_prefer() {
    QFETCH(QString, stroke_db);
    QFETCH(QString, name);
    QFETCH(QString, index);
    QFETCH(bool, traditional);
    Home home;
    QVERIFY(home.put_conf(QStringLiteral("prefer.cfg"),
                          prefer_with([&](PreferRec& r) { r.set_stroke_db(stroke_db); })));
    platform::ScriptedDialogs dialogs;
    // The messages are not compared here: "other.cdf" brings one up, which
    // damaged_configuration_files() checks.
    auto w = home.start(dialogs);

    QCOMPARE(w->stroke_db_name, name);
    QCOMPARE(w->stroke_idx_name, index);
    QCOMPARE(w->N41->isChecked(), traditional);
    QCOMPARE(w->N42->isChecked(), !traditional);
    QCOMPARE(w->current_zi_unicode, QStringLiteral("好"));  // 好 is in both databases
  }

  void language_from_prefer_data() {
    QTest::addColumn<QString>("lang_name");
    QTest::addColumn<QString>("checked");
    QTest::newRow("traditional Chinese") << "lang.txt"
                                         << "N31";
    QTest::newRow("simplified Chinese") << "lang-gb.txt"
                                        << "N32";
    QTest::newRow("English") << "english.txt"
                             << "N33";
    // The empty column means that none of the four language entries is checked, not even N45,
    // which stands for the user's language.
    QTest::newRow("the user's language") << "mylang.txt"
                                         << "";
  }
  void language_from_prefer() {
    QFETCH(QString, lang_name);
    QFETCH(QString, checked);
    Home home;
    // The user's language file is made as a copy of english.txt, so it has all the texts that
    // start-up looks up, and only its name is new.
    if (lang_name == QLatin1String("mylang.txt"))
      QVERIFY(home.replace_program_file(lang_name,
                                        read_file(home.program + QStringLiteral("/english.txt"))));
    QVERIFY(home.has_program_file(lang_name));
    QVERIFY(home.put_conf(QStringLiteral("prefer.cfg"), prefer_with([&](PreferRec& r) {
                            r.set_lang_name(lang_name);
                            // Stored in every row, but its effect is checked only for mylang.txt,
                            // the row in which N45 must show it.
                            r.set_user_lang_caption(QStringLiteral("My language"));
                          })));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);

    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(QLatin1Char('|'))));
    QCOMPARE(w->lang_file, lang_name);
    QCOMPARE(checked_entries({w->N31, w->N32, w->N33, w->N45}), checked);
    if (checked.isEmpty()) {  // the user language's entry carries its stored caption
      QVERIFY(w->N45->isVisible());
      QCOMPARE(w->N45->text(), QStringLiteral("My language"));
    }
    QVERIFY(!w->get_lang_text(QStringLiteral("9000")).isEmpty());
    QCOMPARE(w->windowTitle(), w->get_lang_text(QStringLiteral("9000")));
    QVERIFY(!w->end_requested);
  }

  // A home without a desktop folder (a fresh account, a server): the documents folder is
  // where pictures are saved, never the root folder; also once the desktop recorded by an
  // earlier start is gone.
  void output_folder_without_a_desktop_data() {
    // The two marks stand for paths that differ in every home and are filled in by the test.
    QTest::addColumn<bool>("desktop_there");
    QTest::addColumn<QByteArray>("sys_cfg");  // "" : none yet; "<desktop>": the desktop's path
    QTest::addColumn<QString>("expected");    // "<desktop>" or "<documents>"
    QTest::addColumn<QByteArray>("written");  // sys.cfg afterwards
    QTest::newRow("first run, desktop there")
        << true << QByteArray() << "<desktop>" << QByteArray("<desktop>\r\n");
    QTest::newRow("first run, no desktop")
        << false << QByteArray() << "<documents>" << QByteArray("<documents>\r\n");
    // The replacement is for this run only: documents is used, but sys.cfg keeps the desktop's
    // path, so the record is not lost if the folder comes back.
    QTest::newRow("recorded desktop gone")
        << false << QByteArray("<desktop>\r\n") << "<documents>" << QByteArray("<desktop>\r\n");
    QTest::newRow("recorded folder gone, desktop there")
        << true << QByteArray("/no/such/folder\r\n") << "<desktop>"
        << QByteArray("/no/such/folder\r\n");
  }
  void output_folder_without_a_desktop() {
    QFETCH(bool, desktop_there);
    QFETCH(QByteArray, sys_cfg);
    QFETCH(QString, expected);
    QFETCH(QByteArray, written);
    Home home;
    if (!desktop_there) QVERIFY(QDir(home.desktop).removeRecursively());
    // The array is taken by value, so the table's data stay as they are. The return type is
    // deduced as a value too, so the caller gets a copy and not a reference to the parameter.
    const auto fill = [&](QByteArray text) {
      return text.replace("<desktop>", home.desktop.toUtf8())
          .replace("<documents>", home.documents.toUtf8());
    };
    // An empty column means a first run, in which start-up itself has to write sys.cfg.
    if (!sys_cfg.isEmpty()) QVERIFY(home.put_conf(QStringLiteral("sys.cfg"), fill(sys_cfg)));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);

    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(QLatin1Char('|'))));
    QCOMPARE(w->output_dir, QString::fromUtf8(fill(expected.toUtf8())) + QLatin1Char('/'));
    QVERIFY(QFileInfo(w->output_dir).isDir());
    QCOMPARE(read_file(home.conf(QStringLiteral("sys.cfg"))), fill(written));
    // The pad keeps an output folder of its own, which has to agree with the window's or pictures
    // would go elsewhere.
    QCOMPARE(w->pad_player->output_folder, w->output_dir);
  }

  void existing_files_are_read_not_rewritten() {
    Home home;
    ConfigRec config;
    // These values are meant to differ from the defaults, so that a start which ignored or rewrote
    // the file would be noticed.
    config.pics_per_row = 3;
    config.second_colour = 0x0000FF;
    config.number_font = QStringLiteral("simhei");
    QVERIFY(home.put_conf(QStringLiteral("config.dat"), config.encode()));
    const QString out = home.desktop + QStringLiteral("/out");
    // The recorded folder must exist; otherwise start-up would fall back to the desktop, as
    // output_folder_without_a_desktop() shows.
    QVERIFY(QDir().mkpath(out));
    QVERIFY(home.put_conf(QStringLiteral("sys.cfg"), (out + "\r\n").toUtf8()));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);

    QVERIFY(w->config_rec == config);
    QCOMPARE(w->output_dir, out + QLatin1Char('/'));
    QCOMPARE(read_file(home.conf(QStringLiteral("config.dat"))), config.encode());
    QCOMPARE(read_file(home.conf(QStringLiteral("sys.cfg"))), (out + "\r\n").toUtf8());
  }

  void configuration_program_entry_shows_when_the_program_is_there() {
    Home home;
    // A file named config in the program folder is what brings the entry up; in the first-run
    // test, without it, N47 is hidden. The test does not run the script.
    QVERIFY(home.replace_program_file(QStringLiteral("config"), "#!/bin/sh\n"));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QVERIFY(w->N47->isVisible());
    QVERIFY(w->N48->isVisible());
  }

  void place_window_keeps_the_window_on_screen_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");  // kFar stands for the rightmost or lowest place
    QTest::newRow("on screen") << QPoint(100, 200) << QPoint(100, 200);
    // At x = 1270 only 10 of the screen's 1280 pixels are left, so the window goes back to the
    // rightmost place while y stays 200. The two directions are corrected independently.
    QTest::newRow("past the right edge") << QPoint(1270, 200) << QPoint(kFar, 200);
    QTest::newRow("past the bottom") << QPoint(100, 1000) << QPoint(100, kFar);
    QTest::newRow("past both") << QPoint(1200, 990) << QPoint(kFar, kFar);
    // Too high means y = 5, a small gap below the top edge, and not 0. Too far left is not
    // corrected at all, as the next row shows with x = -50.
    QTest::newRow("above the top") << QPoint(100, -40) << QPoint(100, 5);
    QTest::newRow("left of the screen stays") << QPoint(-50, 200) << QPoint(-50, 200);
  }
  void place_window_keeps_the_window_on_screen() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    const QSize size = w->frameGeometry().size();
    // The same margins as at start-up, 3 at the right and 35 at the bottom, now computed with the
    // real frame, which includes the title bar and borders if there are any.
    if (to.x() == kFar) to.setX(1280 - size.width() - 3);
    if (to.y() == kFar) to.setY(1024 - size.height() - 35);
    w->move(from);
    w->place_window(false);
    QCOMPARE(w->frameGeometry().topLeft(), to);
  }

  void updatecfg_hands_the_settings_on_and_writes_them() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    ConfigRec config;
    config.second_colour = 0x00123456;
    config.number_align = 0;
    // The folder is passed without a slash at the end. The window keeps it like that, while the
    // pad adds the slash to its own copy, hence the two different expectations below.
    w->updatecfg(QStringLiteral("/pictures"), config);
    QVERIFY(w->config_rec == config);
    QCOMPARE(w->output_dir, QStringLiteral("/pictures"));
    QCOMPARE(read_file(home.conf(QStringLiteral("config.dat"))), config.encode());
    QVERIFY(w->pad_player);
    QCOMPARE(w->pad_player->highlight_colour, 0x00123456u);
    QCOMPARE(w->pad_player->output_folder, QStringLiteral("/pictures/"));
    QVERIFY(dialogs.shown.isEmpty());

    // a config.dat that cannot be replaced is reported
    QVERIFY(QFile::remove(home.conf(QStringLiteral("config.dat"))));
    // A folder under the file's name stops the write for any user, whereas a read-only file might
    // not stop a privileged one.
    QVERIFY(QDir().mkpath(home.conf(QStringLiteral("config.dat"))));
    w->updatecfg(QStringLiteral("/pictures"), ConfigRec());
    // The list was empty before this call, so the one message comes from the failed write.
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY2(dialogs.shown[0].contains(QStringLiteral("config.dat")), qPrintable(dialogs.shown[0]));
  }

  // OK in "儲存設定..." with a config.dat that cannot be replaced: the error is shown over
  // the dialog, which stays open for another try or Cancel.
  void settings_dialog_stays_open_when_config_dat_cannot_be_written() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QVERIFY(QFile::remove(home.conf(QStringLiteral("config.dat"))));
    QVERIFY(QDir().mkpath(home.conf(QStringLiteral("config.dat"))));
    TForm8* settings = w->output_settings_dialog();
    bool open_after_ok = false;
    QStringList shown_after_ok;
    // Queued before N26Click(), which returns only when the dialog is closed. The dialog's own
    // event loop then runs this code while the dialog is open.
    QTimer::singleShot(0, settings, [&] {
      settings->Button1->click();
      // The results are stored and checked after the dialog has closed; a failing QVERIFY in here
      // would leave just the lambda, before the dialog is dismissed.
      open_after_ok = settings->isVisible();
      shown_after_ok = dialogs.shown;
      // This click has to come: with the dialog still open, N26Click() would not return and the
      // test would hang.
      settings->Button2->click();
    });
    w->N26Click();
    QVERIFY(open_after_ok);
    QCOMPARE(shown_after_ok.size(), 1);
    QVERIFY2(shown_after_ok[0].contains(QStringLiteral("config.dat")),
             qPrintable(shown_after_ok[0]));
    QVERIFY(!settings->isVisible());
  }

  void closing_asks_to_save_modified_strokes_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");  // 1 Yes, 0 No, 2 Cancel
    QTest::addColumn<bool>("folder_blocked");
    QTest::addColumn<QStringList>("shown");  // language ids, or "error"
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("closes");
    // The answer is prepared here too, but no question may be asked, so it stays unused.
    QTest::newRow("not modified") << false << 1 << false << QStringList{} << false << true;
    // Two messages in this order: the question, text 1001, and text 1002 once the strokes are
    // saved.
    QTest::newRow("modified, yes")
        << true << 1 << false << QStringList{"1001", "1002"} << true << true;
    QTest::newRow("modified, no") << true << 0 << false << QStringList{"1001"} << false << true;
    // Cancel (Escape, the box's close button): nothing is lost and the window stays.
    QTest::newRow("modified, cancel")
        << true << 2 << false << QStringList{"1001"} << false << false;
    // The edits could not be kept: the window stays open with them.
    QTest::newRow("modified, folder blocked")
        << true << 1 << true << QStringList{"1001", "error"} << false << false;
  }
  void closing_asks_to_save_modified_strokes() {
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, folder_blocked);
    QFETCH(QStringList, shown);
    QFETCH(bool, saved);
    QFETCH(bool, closes);
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QVERIFY(w->pad_player);
    // 597D is the code point of 好, U+597D, in hexadecimal, and it gives the name of the saved
    // file, 597D.wrt.
    QCOMPARE(w->custom_name(), QStringLiteral("597D"));
    // Needed because isVisible() is compared after closing; a window that was never shown would
    // look closed in every row.
    w->show();
    const QString udefined = home.user_data() + QStringLiteral("udefined");
    // Done after the start, which creates the folder. With a file in its place the strokes cannot
    // be saved below it.
    if (folder_blocked) {
      QVERIFY(QDir(udefined).removeRecursively());
      QVERIFY(write_file(udefined, "x"));
    }

    // The flag is set directly instead of editing a stroke, since closing depends on the flag.
    w->strokes_modified = modified;
    // An answer is either a choice or a yes/no value. Both branches are converted to Answer
    // because the two sides of ?: need a common type.
    dialogs.answers.push_back(answer == 2
                                  ? platform::ScriptedDialogs::Answer(platform::Choice::cancel)
                                  : platform::ScriptedDialogs::Answer(answer == 1));
    // close() returns false when the window refuses the close event, which is how Cancel and a
    // failed save keep it open.
    QCOMPARE(w->close(), closes);
    QCOMPARE(w->isVisible(), !closes);
    if (!closes) QVERIFY(w->strokes_modified);

    // The count is compared first, so the loop cannot run past the end of the shown texts and an
    // extra message fails the test.
    QCOMPARE(dialogs.shown.size(), shown.size());
    for (int i = 0; i < shown.size(); ++i) {
      // The wording of a write error is not fixed here; it is enough that some text was shown.
      if (shown[i] == QLatin1String("error"))
        QVERIFY2(!dialogs.shown[i].isEmpty(), "an error text");
      else
        QCOMPARE(dialogs.shown[i], w->get_lang_text(shown[i]));
    }
    const QString file = udefined + QStringLiteral("/597D.wrt");
    QCOMPARE(QFileInfo(file).isFile(), saved);
    if (saved) QVERIFY(read_file(file).size() > 0);
  }

  // The real question box: Escape and its close button answer Cancel, so closing the
  // window with unsaved edits keeps the window and the edits.
  void escaping_the_real_save_question_keeps_the_window_data() {
    QTest::addColumn<bool>("escape");  // else the box's close button
    QTest::newRow("Escape") << true;
    QTest::newRow("close button") << false;
  }
  void escaping_the_real_save_question_keeps_the_window() {
    QFETCH(bool, escape);
    Home home;
    platform::ScriptedDialogs start_up;  // nothing is asked at start-up
    // The environment is made with the scripted dialogs and then switched to the real ones before
    // the window is built from it.
    ShellEnvironment env = home.environment(start_up);
    platform::QtDialogs dialogs;
    env.dialogs = &dialogs;
    auto w = std::make_unique<TForm1>(env);
    dialogs.set_parent(w.get());
    w->show();
    w->strokes_modified = true;
    QString asked;
    // close() blocks inside the question box, so the answer is queued beforehand and is given from
    // the box's own event loop.
    QTimer::singleShot(0, w.get(), [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Without a box the text stays empty, and the comparison with text 1001 below reports it
      // instead of a null pointer being used.
      if (!box) return;
      asked = box->text();
      if (escape)
        QTest::keyClick(box, Qt::Key_Escape);
      else
        box->close();
    });
    QVERIFY(!w->close());
    QCOMPARE(asked, w->get_lang_text(QStringLiteral("1001")));
    QVERIFY(w->isVisible());
    QVERIFY(w->strokes_modified);
    // Cancel must not save either: no stroke file may have been written.
    QVERIFY(!QFileInfo::exists(home.user_data() + QStringLiteral("udefined/597D.wrt")));
  }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots of the class in
// the order of their declaration.
QTEST_MAIN(StartupTest)
#include "test_startup.moc"
