// The worksheet settings: kept in their file between runs (and what a damaged file gives),
// shown and read back by their dialog, and the file name proposed for a sheet.

#include "export/practice_pdf.h"
#include "export/worksheet_dialog.h"
#include "settings/worksheet_settings.h"
#include "platform/dialogs.h"
#include "settings/lang_table.h"
#include "test_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

// Lets a QVariant hold the settings, which the test table columns and QFETCH rely on. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(WorksheetSettings)

namespace {

LangLookup language(const QString& file) {
  // The returned lambda holds a shared pointer to the table, so the table lives as long as any
  // copy of the lookup does.
  auto table = std::make_shared<LangTable>();
  table->load_file(QStringLiteral(VEMO_SOURCE_DIR "/data/") + file);
  return [table](const QString& id) { return table->get_lang_text(id); };
}

WorksheetSettings everything_changed() {
  WorksheetSettings s;
  s.grid = WorksheetGrid::kMi;
  s.cell_mm = 22;
  s.rows = 4;
  s.traced = 5;
  s.model = false;
  s.header = false;
  // The title has an equals sign of its own and characters beyond ASCII, so reading may split the
  // line only at its first equals sign and the text encoding must survive.
  s.title = QStringLiteral("第三課 = Lesson 3");
  s.reading = WorksheetReading::kZhuyin;
  s.meaning = false;
  s.stroke_count = false;
  // Three different bytes, so a swap of the colour parts on the way through the file or the dialog
  // would show.
  s.new_stroke_colour = 0x12AB34;
  s.compact = true;
  s.fill_pages = false;
  s.paper = PaperSize::kLetter;
  return s;
}

}  // namespace

// The tests that touch the disk make a QTemporaryDir of their own, deleted when the function ends,
// so no row finds a file left by another.
class WorksheetSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void settings_are_kept_between_runs_data() {
    QTest::addColumn<WorksheetSettings>("settings");
    QTest::newRow("defaults") << WorksheetSettings{};
    QTest::newRow("every setting changed") << everything_changed();
    WorksheetSettings grid_only;
    grid_only.grid = WorksheetGrid::kNone;
    grid_only.paper = PaperSize::kA4;
    grid_only.reading = WorksheetReading::kJyutping;
    QTest::newRow("no grid, A4, jyutping") << grid_only;
  }
  void settings_are_kept_between_runs() {
    QFETCH(WorksheetSettings, settings);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("worksheet.cfg"));
    // Both writing and reading report failure as text; an empty string means success.
    QCOMPARE(write_worksheet_settings(path, settings), QString());
    const WorksheetSettingsRead read = read_worksheet_settings(path);
    QCOMPARE(read.error, QString());
    QVERIFY(read.settings == settings);
    // Rewritten over an older file, whole.
    QCOMPARE(write_worksheet_settings(path, WorksheetSettings{}), QString());
    // The defaults replace whatever the row wrote. A line left over from the older file, such as
    // its title, would make the two differ.
    QVERIFY(read_worksheet_settings(path).settings == WorksheetSettings{});
  }

  // A missing file is the defaults, quietly; a damaged line keeps its setting's default and
  // is named, the good lines are taken; a title cannot break into a line of its own.
  void damaged_lines_are_named_and_the_rest_taken_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("lines");  // the damaged lines named; empty: none
    QTest::addColumn<int>("rows");       // what the rows setting reads as
    QTest::newRow("good") << QByteArray("rows=5\r\ngrid=mi\r\n") << "" << 5;
    // Neither blank lines nor a key the reader does not know count as damage, so a file with
    // additional settings still reads without an error.
    QTest::newRow("LF only, blank lines, unknown keys")
        << QByteArray("\nrows=7\nlater_setting=3\n\n") << "" << 7;
    // A number that parses but is out of range is treated like one that does not parse: rows falls
    // back to its default, 2.
    QTest::newRow("rows out of range") << QByteArray("rows=0\r\ngrid=mi\r\n") << "1" << 2;
    QTest::newRow("not a number") << QByteArray("grid=mi\r\nrows=many\r\n") << "2" << 2;
    QTest::newRow("no equals sign") << QByteArray("rows 5\r\n") << "1" << 2;
    QTest::newRow("several") << QByteArray("grid=hex\r\nrows=3\r\ncell_mm=500\r\npaper=A5\r\n")
                             << "1, 3, 4" << 3;
    // The length is given because these are raw bytes rather than text. The line does have an
    // equals sign, yet it is named as damaged, unlike the unknown key above.
    QTest::newRow("binary") << QByteArray("\x01\xff\xfe=\x80\r\n", 7) << "1" << 2;
  }
  void damaged_lines_are_named_and_the_rest_taken() {
    QFETCH(QByteArray, file);
    QFETCH(QString, lines);
    QFETCH(int, rows);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("worksheet.cfg"));
    // Nothing has been written yet, so this is the missing file: defaults and no error.
    QVERIFY(read_worksheet_settings(path).error.isEmpty());
    QVERIFY(write_file(path, file));
    const WorksheetSettingsRead read = read_worksheet_settings(path);
    QCOMPARE(read.settings.rows, rows);
    if (lines.isEmpty()) {
      QCOMPARE(read.error, QString());
    } else {
      QVERIFY2(read.error.contains(path) && read.error.contains(lines), qPrintable(read.error));
    }
    QCOMPARE(read_file(path), file);  // reading never changes the file

    WorksheetSettings titled;
    // Written as it stands, this title would put rows=9 on a line of its own and change another
    // setting. The CR LF pair becomes one space, so rows stays 2 and the title reads "one rows=9".
    titled.title = QStringLiteral("one\r\nrows=9");
    QCOMPARE(write_worksheet_settings(path, titled), QString());
    const WorksheetSettingsRead again = read_worksheet_settings(path);
    QCOMPARE(again.error, QString());
    QCOMPARE(again.settings.rows, 2);
    QCOMPARE(again.settings.title, QStringLiteral("one rows=9"));
  }

  void settings_file_that_cannot_be_written_or_read() {
    QTemporaryDir folder;
    // A folder where the file belongs: an error, and the folder is untouched.
    const QString path = folder.filePath(QStringLiteral("worksheet.cfg"));
    // A folder takes the file's name, so opening it as a file fails. Unlike a missing file, which
    // reads quietly as defaults, this must give an error.
    QVERIFY(QDir().mkpath(path));
    QVERIFY(!write_worksheet_settings(path, WorksheetSettings{}).isEmpty());
    QVERIFY(!read_worksheet_settings(path).error.isEmpty());
    QVERIFY(QFileInfo(path).isDir());
    // A missing folder.
    QVERIFY(!write_worksheet_settings(folder.filePath(QStringLiteral("gone/worksheet.cfg")),
                                      WorksheetSettings{})
                 .isEmpty());
  }

  // The dialog shows settings and gives them back as they were, for every setting; a
  // change of colour goes through the colour dialog; its texts are the language's.
  void dialog_shows_and_gives_back_the_settings_data() {
    QTest::addColumn<WorksheetSettings>("settings");
    QTest::newRow("defaults, the locale's Letter") << WorksheetSettings{};
    QTest::newRow("every setting changed") << everything_changed();
  }
  void dialog_shows_and_gives_back_the_settings() {
    QFETCH(WorksheetSettings, settings);
    platform::ScriptedDialogs dialogs;
    WorksheetDialog dialog(dialogs, language(QStringLiteral("english.txt")));
    dialog.show_settings(settings, PaperSize::kLetter);
    WorksheetSettings expected = settings;
    // The paper is optional in the settings. If none is chosen, the dialog shows the fallback
    // passed to show_settings and gives that back as a definite choice.
    expected.paper = settings.paper.value_or(PaperSize::kLetter);
    QVERIFY(dialog.settings() == expected);
    // A compact sheet takes no rows setting and a sheet without a header takes no title, so those
    // fields are disabled. Their values must still come back unchanged, as the comparison above
    // checks.
    QCOMPARE(dialog.rows->isEnabled(), !settings.compact);
    QCOMPARE(dialog.title->isEnabled(), settings.header);

    // The scripted dialogs answer from this queue, so no real colour dialog opens. Red 0x11 ends
    // up in the lowest byte and blue 0x33 in the highest, giving 0x332211.
    dialogs.colours.push_back(QColor(0x11, 0x22, 0x33));
    dialog.colour_button->click();
    QCOMPARE(dialog.settings().new_stroke_colour, 0x332211u);
    dialogs.colours.push_back(std::nullopt);  // cancelled: the colour stays
    dialog.colour_button->click();
    QCOMPARE(dialog.settings().new_stroke_colour, 0x332211u);
  }

  void dialog_texts_and_preview_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "english.txt";
    QTest::newRow("traditional") << "lang.txt";
    QTest::newRow("simplified") << "lang-gb.txt";
  }
  void dialog_texts_and_preview() {
    QFETCH(QString, language);
    // The leading colons are needed because the local string called language hides the function of
    // that name.
    const LangLookup texts = ::language(language);
    platform::ScriptedDialogs dialogs;
    WorksheetDialog dialog(dialogs, texts);
    QCOMPARE(dialog.windowTitle(), texts("0820"));
    QCOMPARE(dialog.grid->count(), 4);
    QCOMPARE(dialog.grid->itemText(0), texts("0822"));
    QCOMPARE(dialog.reading->itemText(1), texts("0838"));
    QCOMPARE(dialog.ok_button->text(), texts("0852"));
    QCOMPARE(dialog.compact->text(), texts("0845"));
    // The comparisons above would also pass if both sides were empty, so these ids are checked to
    // have a text in each language file.
    for (const char* id : {"0820", "0821", "0832", "0833", "0843", "0852", "0853"})
      QVERIFY2(!texts(QString::fromLatin1(id)).isEmpty(), id);

    // The preview draws the settings shown, and again after a change.
    QList<WorksheetSettings> drawn;
    dialog.set_preview([&](const WorksheetSettings& s, int width) {
      drawn << s;
      // Multiplying before dividing keeps the A4 proportion in whole numbers: a width of 420 gives
      // 594, whereas 297 / 210 alone would round down to 1.
      QImage page(width, width * 297 / 210, QImage::Format_RGB32);
      page.fill(Qt::white);
      return page;
    });
    dialog.show_settings(WorksheetSettings{}, PaperSize::kA4);
    dialog.update_preview();
    QCOMPARE(drawn.size(), 1);
    QVERIFY(!dialog.preview_label->pixmap().isNull());
    dialog.compact->setChecked(true);
    // The redraw after a change comes through the event loop, not within setChecked, so the check
    // keeps processing events until the second drawing arrives or it times out.
    QTRY_COMPARE(drawn.size(), 2);
    QVERIFY(drawn.last().compact);
  }

  // OK gives the settings chosen; Cancel leaves them as they were.
  void dialog_ok_and_cancel() {
    platform::ScriptedDialogs dialogs;
    WorksheetDialog dialog(dialogs, language(QStringLiteral("english.txt")));
    WorksheetSettings settings;
    // edit does not return until the dialog is closed, so the clicks are queued beforehand and run
    // from the event loop inside it.
    QTimer::singleShot(0, &dialog, [&] {
      dialog.traced->setValue(6);
      dialog.ok_button->click();
    });
    QVERIFY(dialog.edit(settings, PaperSize::kA4, nullptr));
    QCOMPARE(settings.traced, 6);
    QCOMPARE(settings.paper, std::optional<PaperSize>(PaperSize::kA4));
    QTimer::singleShot(0, &dialog, [&] {
      dialog.traced->setValue(1);
      dialog.cancel_button->click();
    });
    QVERIFY(!dialog.edit(settings, PaperSize::kA4, nullptr));
    // The dialog's field was set to 1 before Cancel, so 6 here shows that edit writes to the
    // caller's settings only on OK.
    QCOMPARE(settings.traced, 6);
  }

  void proposed_file_name_data() {
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<QString>("name");
    QTest::newRow("three") << QStringList{"好", "你", "我"} << "好你我.pdf";
    // Splitting at the empty string gives one entry per character plus empty ones at the ends,
    // which the flag drops.
    QTest::newRow("ten whole") << QString("一二三四五六七八九十").split("", Qt::SkipEmptyParts)
                               << "一二三四五六七八九十.pdf";
    QTest::newRow("eleven shortened")
        << QString("一二三四五六七八九十百").split("", Qt::SkipEmptyParts)
        << "一二三四五六七八九十….pdf";
    // Twelve entries go in but only two are usable, and no ellipsis appears: the limit of ten
    // counts the characters kept, not those given.
    QTest::newRow("unsafe characters left out")
        << QStringList{"/", "好", "\\", ":", "*", "?", "\"", "<", ">", "|", "\n", "我"}
        << "好我.pdf";
    QTest::newRow("a leading dot") << QStringList{".", "好"} << "好.pdf";
    // This character takes two UTF-16 units, so filtering or shortening unit by unit could split
    // it.
    QTest::newRow("beyond the basic plane") << QStringList{"𠀀", "好"} << "𠀀好.pdf";
    // When filtering leaves nothing, a fixed name is used, just as for an empty list, so the
    // proposal is never a bare ".pdf".
    QTest::newRow("nothing left") << QStringList{"/", " "} << "worksheet.pdf";
    QTest::newRow("none") << QStringList{} << "worksheet.pdf";
  }
  void proposed_file_name() {
    QFETCH(QStringList, characters);
    QFETCH(QString, name);
    QCOMPARE(worksheet_file_name(characters), name);
  }
};

QTEST_MAIN(WorksheetSettingsTest)
#include "test_worksheet_settings.moc"
