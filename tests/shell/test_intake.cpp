// How a text becomes the character shown: the key looked up in the stroke index (blanks,
// the special entries, the encoding modes, the system code page and autodetection) against
// a small index, then the main window's input field, unsaved-strokes question and encoding
// menu against the real stroke database.

#include "chardata/strokedb.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "shell/intake.h"
#include "shell/mainwindow.h"
#include "window_home.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

QByteArray big5(const QString& c) {
  return platform::to_code_page(platform::kBig5, c);
}
QByteArray gbk(const QString& c) {
  return platform::to_code_page(platform::kGbk, c);
}

// The real program folder, fresh folders, a window without the shared clipboard.
class Home : public WindowHome {
 public:
  Home() : WindowHome(false) {}
};

// Types the text into the input field and presses Enter.
void type_and_enter(TForm1& w, const QString& text) {
  w.zi_inputfield1->setText(text);
  QTest::keyClick(w.zi_inputfield1, Qt::Key_Return);
}

QAction* encoding_entry(TForm1& w, const QString& name) {
  for (QAction* action : w.N34->actions())
    if (action->objectName() == name) return action;
  return nullptr;
}

QString checked_entries(const TForm1& w) {
  QStringList names;
  for (const QAction* action : w.N34->actions())
    if (action->isChecked()) names << action->objectName();
  return names.join(QLatin1Char(','));
}

}  // namespace

class TestIntake : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;
  QSet<QByteArray> real_keys_[2];  // the real index's Big5 and GB keys with ".wrt"

  // The real index lookup on the fixture, recording the modes tried.
  IntakeChoice lookup(const QString& text, int mode, bool autodetect, int code_page,
                      QList<int>* tried = nullptr) {
    QString error;
    const IntakeChoice choice =
        choose_database_form(first_character(text), mode, autodetect, code_page,
                             [&](const QByteArray& key, int key_mode) {
                               if (tried) tried->append(key_mode);
                               return in_dictionary(folder_.path(), key, key_mode, &error);
                             });
    if (!error.isEmpty()) qWarning() << error;
    return choice;
  }

 private slots:
  void initTestCase() {
    platform::set_system_code_page(platform::kUtf8);
    QVERIFY(folder_.isValid());
    // 你 and 好 under both keys, 们 only under GB, ‧ only under Big5, the special entries
    // under both, and 們 under its Big5 key alone.
    const QList<IndexRecord> records = {
        {big5(u"你"_qs) + ".wrt", gbk(u"你"_qs) + ".wrt", 10, 10},
        {big5(u"好"_qs) + ".wrt", gbk(u"好"_qs) + ".wrt", 10, 10},
        {QByteArray(), gbk(u"们"_qs) + ".wrt", 10, 10},
        {big5(u"‧"_qs) + ".wrt", QByteArray(), 10, 10},
        {big5(u"們"_qs) + ".wrt", QByteArray(), 10, 10},
        {"001.wrt", "001.wrt", 10, 10},
        {"003.wrt", "003.wrt", 10, 10},
        {"0.wrt", "0.wrt", 10, 10},
    };
    QByteArray index;
    for (const IndexRecord& record : records) index += encode_index_record(record);
    QFile file(folder_.filePath("strokes-idx.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(index), index.size());

    QFile real(QStringLiteral(VEMO_PROGRAM_DIR "/strokes-idx.dat"));
    QVERIFY(real.open(QIODevice::ReadOnly));
    const QByteArray all = real.readAll();
    for (qsizetype at = 0; at + kIndexRecordSize <= all.size(); at += kIndexRecordSize) {
      const IndexRecord record = decode_index_record(all.constData() + at);
      if (!record.key_trad.isEmpty()) real_keys_[0].insert(record.key_trad);
      if (!record.key_simp.isEmpty()) real_keys_[1].insert(record.key_simp);
    }
  }

  void intake_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("autodetect");
    QTest::addColumn<int>("code_page");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("key");  // the last form tried
    QTest::addColumn<int>("final_mode");

    const int cp950 = platform::kBig5, cp936 = platform::kGbk, utf8 = platform::kUtf8;
    const QByteArray nothing;

    QTest::newRow("spaces, two characters, line break: Big5")
        << u"  你好\r\n"_qs << 1 << false << utf8 << true << big5(u"你"_qs) << 1;
    QTest::newRow("spaces, two characters, line break: GBK")
        << u"  你好\r\n"_qs << 2 << false << utf8 << true << gbk(u"你"_qs) << 2;
    QTest::newRow("blanks of the table inside the text")
        << u"\u00A0\u2028\u205F\u180E好"_qs << 1 << false << cp950 << true << big5(u"好"_qs) << 1;
    QTest::newRow("control character trimmed at the start")
        << u"\u0001\u001B你"_qs << 1 << false << cp950 << true << big5(u"你"_qs) << 1;
    QTest::newRow("only blanks: nothing, mode kept")
        << u"\u3000\t"_qs << 5 << true << utf8 << false << nothing << 5;
    QTest::newRow("empty text") << QString() << 2 << true << cp936 << false << nothing << 2;

    QTest::newRow("003 is the special entry")
        << u"003"_qs << 5 << false << utf8 << true << QByteArray("003") << 5;
    QTest::newRow("003 with blanks around it")
        << u" 003\r\n"_qs << 1 << false << cp950 << true << QByteArray("003") << 1;
    QTest::newRow("0030 is the digit 0")
        << u"0030"_qs << 2 << false << cp936 << true << QByteArray("0") << 2;
    QTest::newRow("002 kept whole though absent")
        << u"002"_qs << 2 << false << cp936 << false << QByteArray("002") << 2;
    QTest::newRow("着 is 001 in Big5 mode")
        << u"着"_qs << 1 << false << cp950 << true << QByteArray("001") << 1;
    QTest::newRow("着 is 001 in system mode on UTF-8")
        << u"着呢"_qs << 4 << false << utf8 << true << QByteArray("001") << 4;

    QTest::newRow("mode 3 on cp 950 uses the Big5 key")
        << u"你"_qs << 3 << false << cp950 << true << big5(u"你"_qs) << 3;
    QTest::newRow("mode 5 on cp 936 uses the GB key")
        << u"好"_qs << 5 << false << cp936 << true << gbk(u"好"_qs) << 5;
    QTest::newRow("GB entry on UTF-8 takes the text as GB")
        << u"你"_qs << 5 << false << utf8 << true << gbk(u"你"_qs) << 5;
    QTest::newRow("Big 5 entry on UTF-8 takes the text as Big5")
        << u"們"_qs << 4 << false << utf8 << true << big5(u"們"_qs) << 4;
    QTest::newRow("GB entry on cp 950: Big5 bytes are no GB key")
        << u"你"_qs << 5 << false << cp950 << false << big5(u"你"_qs) << 5;
    QTest::newRow("GB-only character in Big5 mode is ?")
        << u"们"_qs << 1 << false << cp950 << false << QByteArray("?") << 1;

    QTest::newRow("autodetect on cp 950 finds GB-only character as GBK")
        << u"们"_qs << 4 << true << cp950 << true << gbk(u"们"_qs) << 2;
    QTest::newRow("autodetect on UTF-8 falls to GBK")
        << u"们"_qs << 4 << true << utf8 << true << gbk(u"们"_qs) << 2;
    QTest::newRow("autodetect falls to Big5 for a Big5-only entry")
        << u"們"_qs << 5 << true << cp936 << true << big5(u"們"_qs) << 1;
    QTest::newRow("autodetect without a match ends in mode 4")
        << u"鬱"_qs << 2 << true << cp950 << false << big5(u"鬱"_qs) << 4;

    QTest::newRow("Big 5 entry on cp 936: character GBK lacks is ?")
        << u"‧"_qs << 4 << false << cp936 << false << QByteArray("?") << 4;
    QTest::newRow("Big 5 entry on cp 936: GBK bytes miss the Big5 key")
        << u"們"_qs << 4 << false << cp936 << false << gbk(u"們"_qs) << 4;
    QTest::newRow("character beyond the BMP: taken whole, GBK lacks it")
        << u"\U00020000"_qs << 2 << false << cp936 << false << QByteArray("?") << 2;
  }

  void intake() {
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(bool, autodetect);
    QFETCH(int, code_page);
    QFETCH(bool, found);
    QFETCH(QByteArray, key);
    QFETCH(int, final_mode);

    const IntakeChoice choice = lookup(text, mode, autodetect, code_page);
    QCOMPARE(choice.found, found);
    QCOMPARE(choice.key_bytes, key);
    QCOMPARE(choice.encoding_mode, final_mode);
  }

  // The mode that found a character is where the next one starts.
  void autodetect_remembers_the_mode() {
    QList<int> tried;
    IntakeChoice choice = lookup(u"们"_qs, 1, true, platform::kBig5, &tried);
    QVERIFY(choice.found);
    // Big5 has no 们: its form "?" is not looked up.
    QCOMPARE(tried, (QList<int>{2}));

    tried.clear();
    choice = lookup(u"你"_qs, choice.encoding_mode, true, platform::kBig5, &tried);
    QVERIFY(choice.found);
    QCOMPARE(tried, (QList<int>{2}));
    QCOMPARE(choice.key_bytes, gbk(u"你"_qs));

    tried.clear();
    choice = lookup(u"鬱"_qs, choice.encoding_mode, true, platform::kBig5, &tried);
    QVERIFY(!choice.found);
    // Tried in every mode; mode 5 on cp 950 would compare Big5 bytes with the GB keys and is
    // not looked up.
    QCOMPARE(choice.encoding_mode, 4);
    QCOMPARE(tried, (QList<int>{2, 2, 1, 4}));
  }

  // Latin, Greek, Cyrillic and symbol characters against the real index, in every system
  // code page and every encoding entry: none of them may come out as a Chinese character
  // (the UTF-8 of "é" is the GBK key of 茅, the Big5 of "д" a Big5 key in a GBK system...).
  void non_chinese_never_found_data() {
    QTest::addColumn<int>("code_page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("autodetect");
    QTest::addColumn<QString>("text");
    const struct {
      const char* name;
      int code_page;
    } systems[] = {
        {"UTF-8", platform::kUtf8}, {"cp 950", platform::kBig5}, {"cp 936", platform::kGbk}};
    const struct {
      const char* name;
      int mode;
      bool autodetect;
    } entries[] = {{"Autodetect", 2, true},
                   {"Unicode (Traditional)", 1, false},
                   {"Unicode (Simplified)", 2, false},
                   {"Big 5", 4, false},
                   {"GB", 5, false},
                   {"n61", 3, false}};
    const QString characters = u"éèàçüöäßñøåÉæœ¿¡αβγΩπджяЩб°©€£§±×÷µ…—“→½"_qs;
    for (const auto& system : systems)
      for (const auto& entry : entries)
        for (QChar c : characters)
          QTest::addRow("%s, %s, %s", system.name, entry.name, qPrintable(QString(c)))
              << system.code_page << entry.mode << entry.autodetect << (QString(c) + u"C"_qs);
  }

  void non_chinese_never_found() {
    QFETCH(int, code_page);
    QFETCH(int, mode);
    QFETCH(bool, autodetect);
    QFETCH(QString, text);
    QVERIFY(!real_keys_[0].isEmpty() && !real_keys_[1].isEmpty());
    QList<QByteArray> matched;
    const IntakeChoice choice = choose_database_form(
        first_character(text), mode, autodetect, code_page,
        [&](const QByteArray& key, int key_mode) {
          const bool found =
              real_keys_[key_field_for_mode(key_mode) == KeyField::Simp].contains(key);
          if (found) matched << key;
          return found;
        });
    QVERIFY2(!choice.found, matched.isEmpty() ? "" : matched.first().toHex().constData());
  }

  void autodetect_off_tries_only_the_current_mode() {
    QList<int> tried;
    const IntakeChoice choice = lookup(u"们"_qs, 1, false, platform::kBig5, &tried);
    QVERIFY(!choice.found);
    QCOMPARE(choice.encoding_mode, 1);
    QVERIFY(tried.isEmpty());  // "?" is not 们's form: nothing to look up
  }

  void first_character_rules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QString every_blank;
    for (char16_t u : {0x0020, 0x3000, 0x2028, 0x2029, 0x00A0, 0x0085, 0x0009, 0x000A, 0x000B,
                       0x000C, 0x000D, 0x202F, 0x205F, 0x1680, 0x180E}) {
      every_blank += QChar(u);
    }
    QTest::newRow("every blank of the table, then 字") << every_blank + u"字"_qs << u"字"_qs;
    QTest::newRow("every blank of the table alone") << every_blank << QString();
    // U+180E is no space to the trim; the blanks after it go in the second pass.
    QTest::newRow("blanks the trim leaves") << u"\u180E \u3000字串"_qs << u"字"_qs;
    QTest::newRow("001 trimmed") << u"\t001\u3000"_qs << u"001"_qs;
    QTest::newRow("0 01 is not special") << u"0 01"_qs << u"0"_qs;
    QTest::newRow("004 is not special") << u"004"_qs << u"0"_qs;
    QTest::newRow("着 later in the text is not 001") << u"看着"_qs << u"看"_qs;
    QTest::newRow("a surrogate pair is taken whole") << u"\U00020000字"_qs << u"\U00020000"_qs;
  }

  void first_character_rules() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(first_character(text), expected);
  }

  // Every text taken in is walked by code points: characters beyond the BMP are Han
  // characters like the others (and then named among those left out), never dropped.
  void distinct_characters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("BMP, repeated, with punctuation and letters")
        << u"永字，永 abc 123"_qs << QStringList{u"永"_qs, u"字"_qs};
    QTest::newRow("beyond the BMP among others")
        << u"好\U00020001好\U0002A6A5"_qs
        << QStringList{u"好"_qs, u"\U00020001"_qs, u"\U0002A6A5"_qs};
    QTest::newRow("only beyond the BMP")
        << u"\U00020001\U0002A6A5"_qs << QStringList{u"\U00020001"_qs, u"\U0002A6A5"_qs};
    QTest::newRow("a lone surrogate is no character") << QString(QChar(0xD840)) << QStringList{};
  }
  void distinct_characters() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(distinct_chinese_characters(text), expected);
  }
  void cleanup() { platform::set_system_code_page(platform::kUtf8); }
  void cleanupTestCase() { platform::set_system_code_page(0); }

  // Typing into the input field and pressing Enter, after the start-up's 好 (Autodetect).
  void input_field_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");   // the character afterwards
    QTest::addColumn<QByteArray>("key");  // its database form; empty: 好 stays
    QTest::newRow("spaces, two characters, line break")
        << u"  你好\r\n"_qs << u"你"_qs << gbk(u"你"_qs);
    QTest::newRow("only blanks: 好 stays") << u"\u3000\t"_qs << u"好"_qs << QByteArray();
    QTest::newRow("003") << u"003"_qs << u"003"_qs << QByteArray("003");
    // The real database has no digits: the lookup of "0" finds nothing, and 003 is not shown.
    QTest::newRow("0030 is the digit 0, absent") << u"0030"_qs << u"好"_qs << QByteArray();
    QTest::newRow("着 is 001") << u"着"_qs << u"001"_qs << QByteArray("001");
    QTest::newRow("beyond the BMP: 好 stays") << u"\U00020000"_qs << u"好"_qs << QByteArray();
  }

  void input_field() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QByteArray, key);
    Home home;
    auto w = home.start();
    QVERIFY2(home.dialogs.shown.isEmpty(), qPrintable(home.dialogs.shown.join('|')));
    QCOMPARE(w->current_zi_unicode, u"好"_qs);
    const QPointer<TAnimationPlayer> first_player = w->pad_player;

    type_and_enter(*w, text);

    QVERIFY2(home.dialogs.shown.isEmpty(), qPrintable(home.dialogs.shown.join('|')));
    QCOMPARE(w->current_zi_unicode, shown);
    QVERIFY(w->pad_player);
    if (key.isEmpty()) {
      // Nothing changes on the screen: the same player, the text as typed.
      QVERIFY(first_player && first_player == w->pad_player);
      QCOMPARE(w->zi_inputfield1->text(), text);
    } else {
      QCOMPARE(w->current_zi_bytes, key);
      QCOMPARE(w->zi_inputfield1->text(), shown);
      QVERIFY(w->pad_player->stroke_list.stroke_count() > 0);
    }
    QVERIFY(!w->strokes_modified);
  }

  // The question before modified strokes are lost, answered No or Yes, and a save that
  // cannot be written.
  void unsaved_strokes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");  // 0 No, 1 Yes, 2 Cancel
    QTest::addColumn<bool>("folder_blocked");
    QTest::addColumn<QString>("shown");  // the character afterwards
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("modified_after");
    QTest::newRow("No: strokes dropped") << u"你"_qs << 0 << false << u"你"_qs << false << false;
    QTest::newRow("Yes: saved as 597D.wrt first")
        << u"你"_qs << 1 << false << u"你"_qs << true << false;
    QTest::newRow("Cancel: character and strokes kept")
        << u"你"_qs << 2 << false << u"好"_qs << false << true;
    QTest::newRow("No, then only blanks: the flag goes all the same")
        << u"\u3000"_qs << 0 << false << u"好"_qs << false << false;
    QTest::newRow("Yes, folder not writable: character and strokes kept")
        << u"你"_qs << 1 << true << u"好"_qs << false << true;
  }

  void unsaved_strokes() {
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(bool, folder_blocked);
    QFETCH(QString, shown);
    QFETCH(bool, saved);
    QFETCH(bool, modified_after);
    Home home;
    auto w = home.start();
    QVERIFY(w->pad_player && w->pad_player->stroke_list.stroke_count() > 0);
    if (folder_blocked) {
      // A file where the folder should be: no one can write there, not even root.
      QFile blocker(home.path("blocker"));
      QVERIFY(blocker.open(QIODevice::WriteOnly));
      blocker.close();
      w->udefined_dir = home.path("blocker/udefined/");
    }
    const QString saved_file = w->udefined_dir + QStringLiteral("597D.wrt");
    w->strokes_modified = true;
    home.dialogs.answers = {answer == 2
                                ? platform::ScriptedDialogs::Answer(platform::Choice::cancel)
                                : platform::ScriptedDialogs::Answer(answer == 1)};

    type_and_enter(*w, text);

    const QStringList& texts = home.dialogs.shown;
    QVERIFY(!texts.isEmpty());
    QCOMPARE(texts.first(), w->get_lang_text("1001"));
    if (saved) {
      QCOMPARE(texts, (QStringList{w->get_lang_text("1001"), w->get_lang_text("1002")}));
      QVERIFY(QFileInfo(saved_file).size() > 0);
    } else if (answer == 1) {
      QCOMPARE(texts.size(), 2);  // the save error, and no confirmation
      QVERIFY(!texts[1].isEmpty());
      QVERIFY(texts[1] != w->get_lang_text("1002"));
      QVERIFY(!QFileInfo::exists(saved_file));
    } else {
      QCOMPARE(texts.size(), 1);
      QVERIFY(!QFileInfo::exists(saved_file));
    }
    QCOMPARE(w->current_zi_unicode, shown);
    QCOMPARE(w->strokes_modified, modified_after);
  }

  void encoding_menu_data() {
    QTest::addColumn<QString>("before");  // the entry chosen first
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("autodetect");
    QTest::addColumn<int>("saved");  // encoding_choice in prefer.cfg afterwards
    QTest::newRow("Autodetect") << "n37"
                                << "N50" << 2 << true << 0;
    QTest::newRow("Unicode (Traditional)") << "N50"
                                           << "n35" << 1 << false << 1;
    QTest::newRow("Unicode (Simplified)") << "N50"
                                          << "n36" << 2 << false << 2;
    QTest::newRow("Big 5") << "N50"
                           << "n37" << 4 << false << 4;
    QTest::newRow("GB") << "N50"
                        << "n60" << 5 << false << 5;
    QTest::newRow("n61 after Autodetect: autodetect kept, nothing saved")
        << "N50"
        << "n61" << 3 << true << 0;
    QTest::newRow("n61 after Big 5") << "n37"
                                     << "n61" << 3 << false << 4;
  }

  void encoding_menu() {
    QFETCH(QString, before);
    QFETCH(QString, entry);
    QFETCH(int, mode);
    QFETCH(bool, autodetect);
    QFETCH(int, saved);
    Home home;
    auto w = home.start();
    QAction* first = encoding_entry(*w, before);
    QAction* chosen = encoding_entry(*w, entry);
    QVERIFY(first && chosen);
    first->trigger();
    QCOMPARE(checked_entries(*w), before);
    const QPointer<TAnimationPlayer> player = w->pad_player;

    chosen->trigger();

    QCOMPARE(w->encoding_mode, mode);
    QCOMPARE(w->autodetect_encoding, autodetect);
    QCOMPARE(checked_entries(*w), entry);
    const RecordRead<PreferRec> prefer = read_prefer_file(w->conf_dir + "prefer.cfg");
    QVERIFY2(prefer.record, qPrintable(prefer.error));
    QCOMPARE(prefer.record->encoding_choice(), saved);
    // The character is not shown again.
    QVERIFY(player && player == w->pad_player);
    QCOMPARE(w->current_zi_unicode, u"好"_qs);
    QVERIFY2(home.dialogs.shown.isEmpty(), qPrintable(home.dialogs.shown.join('|')));
  }

  // The encoding entries against the real database, whose keys are Big5 and GBK.
  void encodings_in_window_data() {
    QTest::addColumn<int>("code_page");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("key");  // empty: not shown
    QTest::addColumn<int>("final_mode");
    const int cp950 = platform::kBig5, cp936 = platform::kGbk, utf8 = platform::kUtf8;
    QTest::newRow("UTF-8, Autodetect: found as GBK")
        << utf8 << "N50" << u"你"_qs << gbk(u"你"_qs) << 2;
    QTest::newRow("UTF-8, Big 5: the text taken as Big5")
        << utf8 << "n37" << u"們"_qs << big5(u"們"_qs) << 4;
    QTest::newRow("UTF-8, GB: the text taken as GB")
        << utf8 << "n60" << u"们"_qs << gbk(u"们"_qs) << 5;
    QTest::newRow("UTF-8, Autodetect: é shows nothing")
        << utf8 << "N50" << u"été"_qs << QByteArray() << 4;
    QTest::newRow("cp 950, Big 5") << cp950 << "n37" << u"你"_qs << big5(u"你"_qs) << 4;
    QTest::newRow("cp 936, GB") << cp936 << "n60" << u"你"_qs << gbk(u"你"_qs) << 5;
    QTest::newRow("cp 936, Big 5: traditional character in GBK bytes is not found")
        << cp936 << "n37" << u"們"_qs << QByteArray() << 4;
    QTest::newRow("cp 950, Autodetect: GB-only character")
        << cp950 << "N50" << u"们"_qs << gbk(u"们"_qs) << 2;
    QTest::newRow("cp 950, Unicode (Traditional): GB-only character is ?")
        << cp950 << "n35" << u"们"_qs << QByteArray() << 1;
  }

  void encodings_in_window() {
    QFETCH(int, code_page);
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(QByteArray, key);
    QFETCH(int, final_mode);
    // Both characters are in the real database, so a miss comes from the form alone.
    const QString program = QStringLiteral(VEMO_PROGRAM_DIR);
    QVERIFY(in_dictionary(program, big5(u"們"_qs) + ".wrt", 1));
    QVERIFY(in_dictionary(program, gbk(u"们"_qs) + ".wrt", 2));

    platform::set_system_code_page(code_page);
    Home home;
    auto w = home.start();
    QCOMPARE(w->current_zi_unicode, u"好"_qs);
    encoding_entry(*w, entry)->trigger();

    type_and_enter(*w, text);

    QCOMPARE(w->encoding_mode, final_mode);
    if (key.isEmpty()) {
      QCOMPARE(w->current_zi_unicode, u"好"_qs);
    } else {
      QCOMPARE(w->current_zi_unicode, text);
      QCOMPARE(w->current_zi_bytes, key);
      // In the system's own code page the form read back is the character itself.
      if (final_mode >= 3 && code_page != platform::kUtf8) QCOMPARE(w->current_zi, text);
      QVERIFY(w->pad_player->stroke_list.stroke_count() > 0);
    }
    QVERIFY2(home.dialogs.shown.isEmpty(), qPrintable(home.dialogs.shown.join('|')));
  }

  // Autodetection tries five forms; an index that cannot be read is reported once.
  void unreadable_index_reported_once() {
    Home home;
    auto w = home.start();
    QVERIFY(w->autodetect_encoding);
    QVERIFY(QDir().mkpath(home.path("empty")));
    w->program_dir = home.path("empty/");
    type_and_enter(*w, u"你"_qs);
    QCOMPARE(home.dialogs.shown.size(), 1);
    QVERIFY2(home.dialogs.shown.first().contains("indict"), qPrintable(home.dialogs.shown.first()));
    QCOMPARE(w->current_zi_unicode, u"好"_qs);
  }
};

QTEST_MAIN(TestIntake)
#include "test_intake.moc"
