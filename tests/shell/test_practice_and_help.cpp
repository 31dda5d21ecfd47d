// The practice sheet command and the Help entries from the running window: which characters
// the sheet takes (the pad's, the input field's, the user's own), the file written and its
// failures; the manual of the language in use; the version and folders box.

#include "ci_skip.h"
#include "chardata/stroke_outline.h"
#include "chardata/wrtfile.h"
#include "export/practice_pdf.h"
#include "export/worksheet_dialog.h"
#include "platform/dialogs.h"
#include "settings/worksheet_settings.h"
#include "shell/mainwindow.h"
#include "shell/sheet_characters.h"
#include "test_files.h"
#include "window_home.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

struct Rig {
  QTemporaryDir documents;
  QTemporaryDir output;
  platform::ScriptedDialogs dialogs;
  QList<QUrl> opened;
  std::unique_ptr<TForm1> window;

  ShellEnvironment env;

  explicit Rig(const QString& program_dir = QStringLiteral(VEMO_PROGRAM_DIR),
               bool desktop_opener = false) {
    env.program_dir = program_dir;
    env.documents_dir = documents.path();
    env.desktop_dir = output.path();
    env.dialogs = &dialogs;
    env.use_clipboard = false;
    if (!desktop_opener)
      env.open_url = [this](const QUrl& url) {
        opened << url;
        return true;
      };
    window = std::make_unique<TForm1>(env);
  }

  // The program ends and starts again on the same folders.
  void restart() {
    window.reset();
    window = std::make_unique<TForm1>(env);
  }

  // The worksheet settings dialog, once it is open: check runs on it, then OK or Cancel.
  void answer_worksheet_dialog(bool ok, std::function<void(WorksheetDialog&)> check = {}) {
    QTimer::singleShot(0, window.get(), [this, ok, check] {
      WorksheetDialog* dialog = window->worksheet_dialog;
      QVERIFY(dialog && dialog->isVisible());
      if (check) check(*dialog);
      (ok ? dialog->ok_button : dialog->cancel_button)->click();
    });
  }

  QStringList characters_for(const QString& field, QList<int>* stroke_counts = nullptr) {
    window->zi_inputfield1->setText(field);
    QStringList left_out, errors;
    QStringList shown;
    for (const PracticeCharacter& c : window->practice_sheet_characters(left_out, errors)) {
      shown << c.character;
      if (stroke_counts) *stroke_counts << c.strokes.stroke_count();
    }
    return shown;
  }
};

QString pdf_pages(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdfinfo"), {path});
  process.waitForFinished(30000);
  for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(u"Pages:")) return line.mid(6).trimmed();
  return {};
}

// A character of the user's own with one horizontal stroke.
void save_own_character(const QString& folder, const QString& c) {
  TStrokePoint a, b;
  a.x = 30;
  a.y = 100;
  a.pen_width = 10;
  b = a;
  b.x = 170;
  TLines strokes;
  strokes.push_back({a, b, TStrokePoint::stroke_end()});
  QVERIFY(write_wrt_file(custom_character_name(c), folder, strokes).isEmpty());
}

}  // namespace

class PracticeAndHelpTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QFile::exists(QStringLiteral(VEMO_PROGRAM_DIR "/strokes.cdf")))
      VEMO_SKIP_UNLESS_CI("the stroke database is not built");
  }

  void sheet_takes_the_characters_of_the_input_field_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("characters");
    // One character or none: the character on the pad (好 at start), whatever the field says.
    QTest::newRow("empty field") << "" << QStringList{"好"};
    QTest::newRow("one other character") << "永" << QStringList{"好"};
    QTest::newRow("one character twice") << "永 永" << QStringList{"好"};
    // Several: each distinct Chinese character once, in order; the rest is left out.
    QTest::newRow("several") << "永字" << QStringList{"永", "字"};
    QTest::newRow("repeats, punctuation, letters")
        << "永，字A永 1好。" << QStringList{"永", "字", "好"};
  }
  void sheet_takes_the_characters_of_the_input_field() {
    QFETCH(QString, field);
    QFETCH(QStringList, characters);
    Rig rig;
    QCOMPARE(rig.characters_for(field), characters);
  }

  void sheet_uses_the_users_own_characters_when_they_are_in_use() {
    Rig rig;
    save_own_character(rig.window->udefined_dir, QStringLiteral("字"));
    QList<int> counts;
    QCOMPARE(rig.characters_for(QStringLiteral("永字"), &counts), (QStringList{"永", "字"}));
    QCOMPARE(counts, (QList<int>{5, 1}));

    rig.window->n18->trigger();  // "Use My Characters" off
    QVERIFY(!rig.window->use_custom_zi);
    counts.clear();
    rig.characters_for(QStringLiteral("永字"), &counts);
    QCOMPARE(counts, (QList<int>{5, 6}));
  }

  // The sheet draws outlined strokes as their outlines: the database's from its outline
  // companion, a user's own from the ".otl" file beside it. Without that file, or with one
  // that is damaged or belongs to other strokes, the strokes stay and the pen draws them;
  // a bad file is named.
  void sheet_characters_carry_their_outlines_data() {
    QTest::addColumn<QString>("own");          // the own character's outline file; "-": none
    QTest::addColumn<QList<int>>("outlines");  // per character
    QTest::addColumn<bool>("error");
    QPainterPath wedge;
    wedge.addPolygon(QPolygonF(
        {QPointF(30, 90), QPointF(170, 96), QPointF(170, 104), QPointF(30, 110), QPointF(30, 90)}));
    const QString one_run = QString::fromUtf8(outline_file_text({wedge}));
    QTest::newRow("own with outlines") << one_run << QList<int>{5, 1} << false;
    QTest::newRow("own without") << "-" << QList<int>{5, 0} << false;
    QTest::newRow("own damaged") << "vemo-outlines 1 1\nM 30 90 X\n" << QList<int>{5, 0} << true;
    QTest::newRow("own of other strokes")
        << QString::fromUtf8(outline_file_text({wedge, wedge})) << QList<int>{5, 0} << true;
  }
  void sheet_characters_carry_their_outlines() {
    QFETCH(QString, own);
    QFETCH(QList<int>, outlines);
    QFETCH(bool, error);
    Rig rig;
    save_own_character(rig.window->udefined_dir, QStringLiteral("字"));
    const QString otl = QDir(rig.window->udefined_dir)
                            .filePath(custom_character_name(QStringLiteral("字")) + ".otl");
    if (own != "-") QVERIFY(write_file(otl, own.toUtf8()));
    rig.window->zi_inputfield1->setText(QStringLiteral("永字"));
    QStringList left_out, errors;
    const std::vector<PracticeCharacter> characters =
        rig.window->practice_sheet_characters(left_out, errors);
    QCOMPARE(int(characters.size()), 2);
    for (int i = 0; i < 2; ++i) {
      const PracticeCharacter& c = characters[std::size_t(i)];
      QCOMPARE(int(c.outlines.size()), outlines[i]);
      // Each outline belongs to one stroke, whole.
      const std::vector<QPainterPath> drawn = stroke_outlines(c);
      QCOMPARE(int(drawn.size()), c.strokes.stroke_count());
      QCOMPARE(int(std::count_if(drawn.begin(), drawn.end(),
                                 [](const QPainterPath& p) { return !p.isEmpty(); })),
               outlines[i]);
    }
    QCOMPARE(characters[1].strokes.stroke_count(), 1);
    QCOMPARE(errors.size(), error ? 1 : 0);
    if (error) QVERIFY2(errors.first().contains(otl), qPrintable(errors.first()));
  }

  void sheet_command_writes_the_file_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("the pad's character, .pdf added") << ""
                                                     << "sheet"
                                                     << "sheet.pdf"
                                                     << "1"
                                                     << "好.pdf";
    QTest::newRow("five characters, name kept") << "永字八法書"
                                                << "five.PDF"
                                                << "five.PDF"
                                                << "2"
                                                << "永字八法書.pdf";
  }
  void sheet_command_writes_the_file() {
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QString, pages);
    QFETCH(QString, proposed);
    Rig rig;
    rig.window->zi_inputfield1->setText(field);
    rig.dialogs.file_names.push_back(rig.output.filePath(name));
    rig.answer_worksheet_dialog(true);
    rig.window->practicesheet1->trigger();
    const QString path = rig.output.filePath(written);
    QVERIFY2(QFileInfo::exists(path), qPrintable(rig.dialogs.shown.join(u'\n')));
    QVERIFY(read_file(path).startsWith("%PDF"));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
      QCOMPARE(pdf_pages(path), pages);
    // Nothing else was said; the save dialog proposed a name made of the characters.
    QCOMPARE(rig.dialogs.shown.size(), 1);  // the file name asked for
    QCOMPARE(rig.dialogs.save_places, QStringList{rig.window->output_dir + proposed});
  }

  // The settings chosen are remembered for the next sheet, also after a restart; Cancel
  // writes nothing and asks for no file. The sheet carries the header of the language in
  // use and follows the settings (the compact layout puts 14 characters on 2 pages).
  void worksheet_settings_are_remembered() {
    Rig rig;
    const QString field = QStringLiteral("永字八法書寫大小上下中人口手日月");
    rig.window->zi_inputfield1->setText(field);
    rig.answer_worksheet_dialog(false, [](WorksheetDialog& dialog) {
      QVERIFY(!dialog.compact->isChecked());
      dialog.compact->setChecked(true);
    });
    rig.window->practicesheet1->trigger();
    QVERIFY(!QFileInfo::exists(rig.window->worksheet_settings_path()));
    QVERIFY(rig.dialogs.shown.isEmpty());

    const QString path = rig.output.filePath(QStringLiteral("lesson.pdf"));
    rig.dialogs.file_names.push_back(path);
    rig.answer_worksheet_dialog(true, [](WorksheetDialog& dialog) {
      QVERIFY(!dialog.compact->isChecked());  // the cancelled choice is not kept
      dialog.compact->setChecked(true);
      dialog.traced->setValue(5);
    });
    rig.window->practicesheet1->trigger();
    QVERIFY2(QFileInfo::exists(path), qPrintable(rig.dialogs.shown.join(u'\n')));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
      QCOMPARE(pdf_pages(path), QStringLiteral("2"));
      QProcess text;
      text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
      QVERIFY(text.waitForFinished(30000));
      const QString said = QString::fromUtf8(text.readAllStandardOutput());
      QVERIFY2(said.contains(rig.window->get_lang_text(QStringLiteral("0832"))) &&
                   said.contains(rig.window->get_lang_text(QStringLiteral("0833"))),
               qPrintable(said));
    }

    rig.restart();
    rig.window->zi_inputfield1->setText(field);
    rig.dialogs.file_names.push_back(QString());  // the save dialog cancelled
    bool shown_compact = false;
    int shown_traced = 0;
    rig.answer_worksheet_dialog(true, [&](WorksheetDialog& dialog) {
      shown_compact = dialog.compact->isChecked();
      shown_traced = dialog.traced->value();
    });
    rig.window->practicesheet1->trigger();
    QVERIFY(shown_compact);
    QCOMPARE(shown_traced, 5);
  }

  // A damaged settings file is named once, with what is used (its good lines); it is left
  // as it is until a sheet is written with the settings, whose good ones it then keeps.
  void damaged_worksheet_settings_are_told() {
    Rig rig;
    const QByteArray damaged("rows=many\r\ntraced=4\r\n");
    QVERIFY(write_file(rig.window->worksheet_settings_path(), damaged));
    rig.dialogs.file_names.push_back(QString());
    int shown_traced = 0;
    rig.answer_worksheet_dialog(
        true, [&](WorksheetDialog& dialog) { shown_traced = dialog.traced->value(); });
    rig.window->practicesheet1->trigger();
    QCOMPARE(shown_traced, 4);
    const QString told = rig.dialogs.shown.first();
    QVERIFY2(told.contains(rig.window->worksheet_settings_path()) &&
                 told.contains(rig.window->get_lang_text(QStringLiteral("1047"))),
             qPrintable(rig.dialogs.shown.join(u'\n')));
    // The Save As was cancelled: nothing written, the file as it was.
    QCOMPARE(read_file(rig.window->worksheet_settings_path()), damaged);

    rig.dialogs.file_names.push_back(rig.output.filePath(QStringLiteral("sheet.pdf")));
    rig.answer_worksheet_dialog(true);
    rig.window->practicesheet1->trigger();
    QVERIFY(QFileInfo::exists(rig.output.filePath(QStringLiteral("sheet.pdf"))));
    const WorksheetSettingsRead read =
        read_worksheet_settings(rig.window->worksheet_settings_path());
    QCOMPARE(read.error, QString());
    QCOMPARE(read.settings.traced, 4);
  }

  void sheet_command_failures_are_told_and_keep_what_was_there() {
    Rig rig;
    // Cancelled: no file.
    rig.window->zi_inputfield1->setText(QStringLiteral("永字"));
    rig.dialogs.file_names.push_back(QString());
    rig.answer_worksheet_dialog(true);
    rig.window->practicesheet1->trigger();
    QCOMPARE(QDir(rig.output.path()).entryList(QDir::Files).size(), 0);
    // ... and the dialog's settings are kept only with a sheet written.
    QVERIFY(!QFileInfo::exists(rig.window->worksheet_settings_path()));

    // A folder that cannot be written: the message of the language in use, with the file.
    rig.dialogs.shown.clear();
    const QString nowhere = rig.output.filePath(QStringLiteral("missing/sheet.pdf"));
    rig.dialogs.file_names.push_back(nowhere);
    rig.answer_worksheet_dialog(true);
    rig.window->practicesheet1->trigger();
    QVERIFY(!QFileInfo::exists(nowhere));
    const QString said = rig.dialogs.shown.join(u'\n');
    QVERIFY2(
        said.contains(rig.window->get_lang_text(QStringLiteral("0602"))) && said.contains(nowhere),
        qPrintable(said));

    // Characters the database lacks are left out and named; the rest are written. The
    // Private Use Area is not Han, so a CJK Extension A character the data lacks is used.
    CharacterSource source;
    source.program_dir = rig.window->program_dir;
    source.database_name = rig.window->stroke_db_name;
    source.autodetect = true;
    QStringList absent_ones;
    for (char16_t u = 0x3400; u < 0x4DB5 && absent_ones.size() < 70; ++u) {
      const QString c(QChar{u});
      if (!load_character_strokes(c, source).strokes) absent_ones << c;
    }
    QCOMPARE(absent_ones.size(), 70);
    const QString absent = absent_ones.first();
    rig.dialogs.shown.clear();
    rig.window->zi_inputfield1->setText(QStringLiteral("永") + absent);
    const QString partial = rig.output.filePath(QStringLiteral("partial.pdf"));
    rig.dialogs.file_names.push_back(partial);
    rig.answer_worksheet_dialog(true);
    rig.window->practicesheet1->trigger();
    QVERIFY(QFileInfo::exists(partial));
    QVERIFY2(rig.dialogs.shown.last().startsWith(rig.window->get_lang_text("0603")) &&
                 rig.dialogs.shown.last().endsWith(absent),
             qPrintable(rig.dialogs.shown.join(u'\n')));

    QVERIFY(QFileInfo::exists(rig.window->worksheet_settings_path()));

    // Only absent characters: said that no sheet was made, and no file name asked for; a
    // long list is cut to what a box can show, with how many more.
    rig.dialogs.shown.clear();
    rig.window->zi_inputfield1->setText(absent_ones.join(QString()));
    rig.window->practicesheet1->trigger();
    QCOMPARE(rig.dialogs.shown.size(), 1);
    const QString none_made = rig.dialogs.shown.first();
    QVERIFY2(none_made.startsWith(rig.window->get_lang_text("0630")) &&
                 none_made.contains(absent_ones.first()) &&
                 !none_made.contains(absent_ones.last()) &&
                 none_made.endsWith(rig.window->get_lang_text("0632").arg(10)),
             qPrintable(none_made));
  }

  void manual_of_the_language_in_use_opens_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("lang");
    QTest::newRow("traditional") << "N31"
                                 << "manual-zh-Hant.html"
                                 << "zh-Hant";
    QTest::newRow("simplified") << "N32"
                                << "manual-zh-Hans.html"
                                << "zh-Hans";
    QTest::newRow("English") << "N33"
                             << "manual-en.html"
                             << "en";
  }
  void manual_of_the_language_in_use_opens() {
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(QString, lang);
    Rig rig;
    rig.window->findChild<QAction*>(entry)->trigger();
    rig.window->N8->trigger();
    QCOMPARE(rig.opened.size(), 1);
    const QString path = QDir(QStringLiteral(VEMO_PROGRAM_DIR)).filePath(file);
    QCOMPARE(rig.opened.first(), QUrl::fromLocalFile(path));
    // A whole page of that language, with its contents list and every section.
    const QString page = QString::fromUtf8(read_file(path));
    QVERIFY(page.contains(QStringLiteral("<html lang=\"%1\">").arg(lang)));
    QVERIFY(page.contains(u"<a href=\"#s10\">") && page.contains(u"<h2 id=\"s10\">"));
    QVERIFY(page.contains(u"<table>"));
    QVERIFY(rig.dialogs.shown.isEmpty());
  }

  void missing_manual_is_told_not_opened() {
    LinkedProgramHome home(false);
    home.remove_program_file(QStringLiteral("manual-en.html"));
    Rig rig(home.program);
    rig.window->N33->trigger();
    rig.window->N8->trigger();
    QVERIFY(rig.opened.isEmpty());
    QCOMPARE(rig.dialogs.shown.size(), 1);
    QVERIFY(rig.dialogs.shown.first().startsWith(rig.window->get_lang_text("0614")));
    QVERIFY(rig.dialogs.shown.first().contains(u"manual-en.html"));
  }

  // The desktop's opener (xdg-open) is run and watched without blocking the window: when
  // it finds no program for the page it ends with an error, and the window says the manual
  // could not be opened, as when there is no opener at all.
  void manual_opener_that_fails_is_told_data() {
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<bool>("told");
    QTest::newRow("no browser (xdg-open: action failed)") << 4 << true;
    QTest::newRow("no tool for the desktop (xdg-open: 3)") << 3 << true;
    QTest::newRow("opened") << 0 << false;
  }
  void manual_opener_that_fails_is_told() {
    QFETCH(int, exit_code);
    QFETCH(bool, told);
    QTemporaryDir bin;
    const QString asked = bin.filePath(QStringLiteral("asked"));
    QVERIFY(write_file(bin.filePath(QStringLiteral("xdg-open")),
                       // Written aside and moved, so the test never reads it half written.
                       QStringLiteral("#!/bin/sh\nsleep 0.5\nprintf '%s' \"$1\" > '%1.part'\n"
                                      "mv '%1.part' '%1'\nexit %2\n")
                           .arg(asked)
                           .arg(exit_code)
                           .toUtf8()));
    QVERIFY(QFile::setPermissions(bin.filePath(QStringLiteral("xdg-open")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    Rig rig(QStringLiteral(VEMO_PROGRAM_DIR), true);
    rig.window->N33->trigger();
    rig.window->N8->trigger();
    qputenv("PATH", path);
    // The opener answers only after a while: the window has not waited for it.
    QVERIFY(!QFileInfo::exists(asked));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(asked), 10000);
    QCOMPARE(
        QUrl(QString::fromUtf8(read_file(asked))),
        QUrl::fromLocalFile(QDir(QStringLiteral(VEMO_PROGRAM_DIR)).filePath("manual-en.html")));
    if (told) {
      QTRY_COMPARE_WITH_TIMEOUT(rig.dialogs.shown.size(), 1, 10000);
      QVERIFY(rig.dialogs.shown.first().startsWith(rig.window->get_lang_text("0615")));
      QVERIFY(rig.dialogs.shown.first().contains(u"manual-en.html"));
    } else {
      QTest::qWait(300);
      QVERIFY2(rig.dialogs.shown.isEmpty(), qPrintable(rig.dialogs.shown.join(u'|')));
    }
  }

  void update_entry_tells_version_and_folders_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("version_word");
    QTest::newRow("traditional") << "N31"
                                 << "版本";
    QTest::newRow("English") << "N33"
                             << "version";
  }
  void update_entry_tells_version_and_folders() {
    QFETCH(QString, entry);
    QFETCH(QString, version_word);
    Rig rig;
    rig.window->findChild<QAction*>(entry)->trigger();
    rig.dialogs.shown.clear();
    rig.window->N7->trigger();
    QVERIFY(rig.opened.isEmpty());  // no web page
    QCOMPARE(rig.dialogs.shown.size(), 1);
    const QString said = rig.dialogs.shown.first();
    QVERIFY2(said.contains(version_word + u' ' + QStringLiteral(VEMO_VERSION)), qPrintable(said));
    for (const QString& folder :
         {rig.window->program_dir, rig.window->user_data_dir, rig.window->output_dir})
      QVERIFY2(said.contains(QDir::toNativeSeparators(folder)), qPrintable(said));
    QVERIFY(said.contains(rig.window->get_lang_text(QStringLiteral("0607"))));
  }
};

QTEST_MAIN(PracticeAndHelpTest)
#include "test_practice_and_help.moc"
