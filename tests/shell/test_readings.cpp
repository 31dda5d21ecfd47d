// The readings in the main window: the line under the pad in each kind and its tooltip, the
// View choice kept between runs and its default by the interface language, the pop-up
// entry that shows the other form (both ways), the step window's title, and a damaged
// readings file or choice file.

#include "export/stepwindow.h"
#include "shell/mainwindow.h"
#include "window_home.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

namespace {

void show(TForm1& w, const QString& c) {
  w.receive_text(c, TForm1::TextSource::kClipboard);
}

QString line_of(const TForm1& w) {
  return w.reading_label && !w.reading_label->isHidden() ? w.reading_label->text() : QString();
}

// Opens the pop-up menu as the keyboard would and chooses the entry of that object name
// (or none); returns the entries' object names the menu offered.
QStringList choose_from_pop_up(TForm1& w, const QString& entry_name) {
  QStringList offered;
  QTimer::singleShot(0, &w, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isVisible() && !a->isSeparator()) offered << a->objectName();
      if (a->objectName() == entry_name) chosen = a;
    }
    menu->close();
    if (chosen) chosen->trigger();
  });
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(50, 50),
                          w.mapToGlobal(QPoint(50, 50)));
  QApplication::sendEvent(&w, &event);
  QApplication::processEvents();  // the text that waited for the menu is taken now
  return offered;
}

}  // namespace

class ShellReadingsTest : public QObject {
  Q_OBJECT

 private slots:
  void line_shows_the_chosen_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("line");
    QTest::newRow("pinyin") << int(ReadingKind::kPinyin) << "ràng · allow, permit";
    QTest::newRow("zhuyin") << int(ReadingKind::kZhuyin) << "ㄖㄤˋ · allow";
    QTest::newRow("jyutping") << int(ReadingKind::kJyutping) << "joeng6 · allow";
  }
  void line_shows_the_chosen_kind() {
    QFETCH(int, kind);
    QFETCH(QString, line);
    WindowHome home(false);
    auto w = home.start();
    show(*w, QStringLiteral("讓"));
    QCOMPARE(w->current_zi_unicode, QStringLiteral("讓"));
    w->choose_reading(ReadingKind(kind));
    QVERIFY2(line_of(*w).startsWith(line), qPrintable(line_of(*w)));
    // The whole of it in the tooltip, every kind and the meaning, whatever the line shows.
    const QString tip = w->reading_label->toolTip();
    for (const char* part : {"ràng", "ㄖㄤˋ", "joeng6", "allow, permit, yield, concede", "让"})
      QVERIFY2(tip.contains(QString::fromUtf8(part)), qPrintable(tip));
    // The line fits under the pad.
    QVERIFY(w->reading_label->width() <= w->pad_player->width());
    QCOMPARE(w->reading_label->y(), w->pad_player->y() + w->pad_player->height() + 1);
    QVERIFY(w->reading_label->geometry().bottom() < w->Panel1->y());
  }

  // None hides the line and gives its height back; the choice is kept for the next run.
  void choice_is_remembered_and_none_gives_the_room_back() {
    WindowHome home(false);
    int height_with_line = 0;
    {
      auto w = home.start();
      show(*w, QStringLiteral("好"));
      height_with_line = w->height();
      const int line_height = w->reading_line_height();
      QVERIFY(line_height > 10);
      QVERIFY2(line_of(*w).startsWith(QStringLiteral("hǎo")), qPrintable(line_of(*w)));
      w->choose_reading(ReadingKind::kNone);
      QCOMPARE(line_of(*w), QString());
      QVERIFY(w->no_reading_entry->isChecked());
      QCOMPARE(w->height(), height_with_line - line_height);
    }
    {
      auto w = home.start();
      QCOMPARE(w->reading_kind(), ReadingKind::kNone);
      show(*w, QStringLiteral("好"));
      QCOMPARE(line_of(*w), QString());
      w->choose_reading(ReadingKind::kJyutping);
      QVERIFY2(line_of(*w).startsWith(QStringLiteral("hou2")), qPrintable(line_of(*w)));
      QCOMPARE(w->height(), height_with_line);
    }
    auto w = home.start();
    QCOMPARE(w->reading_kind(), ReadingKind::kJyutping);
    QVERIFY(w->jyutping_entry->isChecked());
    QVERIFY(home.dialogs.shown.isEmpty());
  }

  // Without a choice the reading follows the interface language; a choice stays.
  void default_follows_the_language() {
    WindowHome home(false);
    auto w = home.start();
    w->N31Click();  // traditional Chinese
    QCOMPARE(w->reading_kind(), ReadingKind::kZhuyin);
    QVERIFY(w->zhuyin_entry->isChecked());
    QCOMPARE(w->reading_menu->title(), QStringLiteral("讀音"));
    w->N32Click();  // simplified Chinese
    QCOMPARE(w->reading_kind(), ReadingKind::kPinyin);
    QVERIFY(w->pinyin_entry->isChecked());
    w->N33Click();  // English
    QCOMPARE(w->reading_kind(), ReadingKind::kPinyin);
    QCOMPARE(w->reading_menu->title(), QStringLiteral("Reading"));
    w->choose_reading(ReadingKind::kPinyin);
    w->N31Click();
    QCOMPARE(w->reading_kind(), ReadingKind::kPinyin);
  }

  // 讓 → 让 → 讓 through the pop-up menu, as if each had been copied.
  void other_form_both_ways() {
    WindowHome home(false);
    auto w = home.start();
    w->N33Click();
    show(*w, QStringLiteral("讓"));
    QStringList offered = choose_from_pop_up(*w, QStringLiteral("simplifiedform1"));
    QVERIFY2(offered.contains(QStringLiteral("simplifiedform1")), qPrintable(offered.join(' ')));
    QVERIFY(!offered.contains(QStringLiteral("traditionalform1")));
    QCOMPARE(w->current_zi_unicode, QStringLiteral("让"));
    QCOMPARE(w->zi_inputfield1->text(), QStringLiteral("让"));
    QVERIFY2(line_of(*w).startsWith(QStringLiteral("ràng")), qPrintable(line_of(*w)));

    offered = choose_from_pop_up(*w, QStringLiteral("traditionalform1"));
    QVERIFY2(offered.contains(QStringLiteral("traditionalform1")), qPrintable(offered.join(' ')));
    QCOMPARE(w->current_zi_unicode, QStringLiteral("讓"));
    w->update_variant_entries();  // as the next opening of the menu does
    const auto entry = std::find_if(w->variant_entries.begin(), w->variant_entries.end(),
                                    [](QAction* a) { return a->data() == QStringLiteral("让"); });
    QVERIFY(entry != w->variant_entries.end());
    QCOMPARE((*entry)->text(), QStringLiteral("Show the simplified form"));

    // A character that is the same in both forms offers neither.
    show(*w, QStringLiteral("好"));
    offered = choose_from_pop_up(*w, QString());
    QVERIFY(!offered.contains(QStringLiteral("simplifiedform1")));
    QVERIFY(!offered.contains(QStringLiteral("traditionalform1")));
    // 着 (its database entry "001") and 著 lead to each other.
    show(*w, QStringLiteral("着"));
    QVERIFY(line_of(*w).startsWith(QStringLiteral("zhe")));
    choose_from_pop_up(*w, QStringLiteral("traditionalform1"));
    QCOMPARE(w->current_zi_unicode, QStringLiteral("著"));
    choose_from_pop_up(*w, QStringLiteral("simplifiedform1"));
    QCOMPARE(w->shown_character(), QStringLiteral("着"));
  }

  void step_window_title_names_the_reading() {
    WindowHome home(false);
    auto w = home.start();
    w->N33Click();
    w->choose_reading(ReadingKind::kPinyin);
    show(*w, QStringLiteral("讓"));
    w->N39Click();
    QVERIFY(w->step_window);
    const QString title = w->step_window->windowTitle();
    QVERIFY2(title.startsWith(QStringLiteral("讓 ràng · allow")), qPrintable(title));
    QVERIFY2(title.endsWith(QLatin1String(TForm9::kTitle)), qPrintable(title));
    w->step_window->hide();
  }

  // The worksheet prints each character's readings of the kind chosen, every one of them
  // as the tooltip gives them, beside the character's own meaning: never one reading beside
  // a meaning that belongs to another.
  void worksheet_readings_per_character_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("readings");
    const int pinyin = int(WorksheetReading::kPinyin), zhuyin = int(WorksheetReading::kZhuyin),
              jyutping = int(WorksheetReading::kJyutping), none = int(WorksheetReading::kNone);
    QTest::newRow("着, pinyin") << "着" << pinyin << QStringList{"zhe", "zhāo", "zhuó"};
    QTest::newRow("為, pinyin") << "為" << pinyin << QStringList{"wèi", "wéi"};
    QTest::newRow("為, zhuyin") << "為" << zhuyin << QStringList{"ㄨㄟˋ", "ㄨㄟˊ"};
    QTest::newRow("好, jyutping") << "好" << jyutping << QStringList{"hou2"};
    QTest::newRow("讓, one reading") << "讓" << pinyin << QStringList{"ràng"};
    QTest::newRow("為, none") << "為" << none << QStringList{};
  }
  void worksheet_readings_per_character() {
    QFETCH(QString, character);
    QFETCH(int, kind);
    QFETCH(QStringList, readings);
    WindowHome home(false);
    auto w = home.start();
    std::vector<PracticeCharacter> characters(2);
    characters[0].character = character;
    characters[1].character = QStringLiteral("讓");
    w->add_readings(characters, WorksheetReading(kind));
    const CharacterReadings found = w->readings->lookup(character);
    QVERIFY(!found.definition.isEmpty());
    QCOMPARE(characters[0].meaning, found.definition);
    const QStringList printed = characters[0].reading.split(u' ', Qt::SkipEmptyParts);
    for (const QString& r : readings)
      QVERIFY2(printed.contains(r), qPrintable(characters[0].reading));
    // As many as the tooltip names: not one fewer.
    const ReadingKind as_tooltip = kind == int(WorksheetReading::kPinyin)   ? ReadingKind::kPinyin
                                   : kind == int(WorksheetReading::kZhuyin) ? ReadingKind::kZhuyin
                                   : kind == int(WorksheetReading::kJyutping)
                                       ? ReadingKind::kJyutping
                                       : ReadingKind::kNone;
    QCOMPARE(characters[0].reading, readings_of_kind(found, as_tooltip));
    // Each character its own.
    QCOMPARE(characters[1].meaning, w->readings->lookup(QStringLiteral("讓")).definition);
  }

  // A damaged readings file: the window works, the line says why, nothing else is lost.
  void damaged_readings_file() {
    LinkedProgramHome home(false);
    QVERIFY(home.replace_program_file(QStringLiteral("readings.dat"),
                                      QByteArray("VRDG\1\0\0\0\xff\xff\xff\x0f", 12)));
    platform::ScriptedDialogs dialogs;
    TForm1 w(home.environment(dialogs));
    // Start-up has not read it: it is met when the line is first filled.
    QVERIFY(!w.readings && w.readings_error.isEmpty());
    show(w, QStringLiteral("讓"));
    QCOMPARE(w.current_zi_unicode, QStringLiteral("讓"));
    QVERIFY(!w.readings_error.isEmpty());
    QVERIFY2(w.reading_label->toolTip().contains(QStringLiteral("readings.dat")),
             qPrintable(w.reading_label->toolTip()));
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(w.other_forms(false).isEmpty());
  }

  // Start-up draws the window before it reads the readings; the line follows its first paint.
  void start_up_fills_the_line_after_the_first_paint() {
    WindowHome home(false);
    auto w = home.start();
    QCOMPARE(line_of(*w), QString());
    QVERIFY(!w->readings);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_VERIFY2(line_of(*w).startsWith(QStringLiteral("hǎo")), qPrintable(line_of(*w)));
  }

  // A missing readings file: said once, on the line where the readings would be, and no
  // box.
  void missing_readings_file() {
    LinkedProgramHome home(false);
    home.remove_program_file(QStringLiteral("readings.dat"));
    platform::ScriptedDialogs dialogs;
    TForm1 w(home.environment(dialogs));
    show(w, QStringLiteral("讓"));
    QVERIFY(!w.readings_error.isEmpty());
    QVERIFY(!line_of(w).isEmpty());
    QVERIFY2(w.reading_label->toolTip().contains(QStringLiteral("readings.dat")),
             qPrintable(w.reading_label->toolTip()));
    QVERIFY(dialogs.shown.isEmpty());
  }

  // A damaged choice: told once, the language's default used, the file left alone.
  void damaged_choice_file() {
    WindowHome home(false);
    { auto w = home.start(); }
    const QString path = home.path(QStringLiteral("Documents/scv user data/conf/reading.cfg"));
    QVERIFY(write_file(path, "reading=klingon\r\n"));
    auto w = home.start();
    QCOMPARE(home.dialogs.shown.size(), 1);
    QVERIFY2(home.dialogs.shown.first().contains(QStringLiteral("reading.cfg")),
             qPrintable(home.dialogs.shown.first()));
    QCOMPARE(w->reading_kind(), ReadingKind::kPinyin);
    QCOMPARE(read_file(path), QByteArray("reading=klingon\r\n"));
  }
};

QTEST_MAIN(ShellReadingsTest)
#include "test_readings.moc"
