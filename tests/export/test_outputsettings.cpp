/*
 * Drives the output settings dialog TForm8 through its real controls and checks what it shows,
 * enables, hands back and writes to sys.cfg. A ConfigRec and a folder go in through
 * init_dialog_value() or the modal edit(), the test clicks and types, and the result is read from
 * the form, the caller's variables or the file. The colour, font and folder dialogs are replaced
 * by scripted answers that a test must queue before the click that uses them. Each test row gets a
 * new form, a new temporary folder and the English texts, so rows do not influence each other.
 */
#include "export/outputsettings.h"

#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "settings/lang_table.h"
#include "test_files.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>
#include <memory>

// Lets a whole record be a column of a test table; addColumn and QFETCH need the type known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(ConfigRec)

namespace {

// The language files are read from the source tree, so the build has to define the macro as a
// string literal.
const QString kSourceDir = QStringLiteral(VEMO_SOURCE_DIR);

// Scripted answers that also keep what the colour and font dialogs were opened with.
class RecordingDialogs : public platform::ScriptedDialogs {
 public:
  QList<QColor> colour_initials;
  QList<QFont> font_initials;
  // The initial colour is noted before the scripted answer is taken, so an opening that ends in a
  // cancel is counted as well. The tests index the list by opening, not by successful choice.
  std::optional<QColor> colour(const QColor& initial) override {
    colour_initials << initial;
    return ScriptedDialogs::colour(initial);
  }
  std::optional<QFont> font(const QFont& initial) override {
    font_initials << initial;
    return ScriptedDialogs::font(initial);
  }
};

// QRgb keeps red in its high byte, while the record's colours keep it in the low one. Pure red
// therefore reads as 0x0000FF here and can be compared with a field of ConfigRec directly.
uint32_t pixel(const QImage& picture, int x, int y) {
  return platform::from_qrgb(picture.pixel(x, y));
}

// A record with every value away from the defaults.
ConfigRec custom_record() {
  ConfigRec config;
  config.pics_per_row = 12;
  config.stroke_colour_mode = 0;
  config.main_colour = 0x102030;
  config.base_glyph_colour = 0x405060;
  config.show_grid_lines = false;
  config.grid_line_style = 0;
  config.grid_colour = 0x0000FF;
  config.show_base_glyph = false;
  config.strokes_per_picture = 1;
  config.second_colour = 0x00FF00;
  config.show_numbers = false;
  config.numeral_style = 0;
  config.number_format = 0;
  config.number_font = QStringLiteral("times new roman");
  config.number_font_size = 14;
  // Bit 1 is bold and bit 2 is italic, so this value is 3; the font test below adds 4 for
  // underline and 8 for strike-out.
  config.number_font_style = 1 | 2;
  config.number_align = 0;
  return config;
}

// Checks a colour swatch: the colour inside, the frame one unit away (when framed), white
// around it.
void check_swatch(const QImage& picture, uint32_t colour, bool framed) {
  // A failed check returns from this helper alone; the calling test is marked as failed but runs
  // on.
  QVERIFY(!picture.isNull());
  // The last column and row of the painted area. In a picture of 25x17 they are 21 and 13, so the
  // frame runs from (1, 1) to (21, 13) and (22, 14) has to be white again.
  const int right = picture.width() - 4, bottom = picture.height() - 4;
  QCOMPARE(pixel(picture, 0, 0), 0xFFFFFFu);
  QCOMPARE(pixel(picture, right + 1, bottom + 1), 0xFFFFFFu);
  QCOMPARE(pixel(picture, picture.width() / 2, picture.height() / 2), colour);
  // The frame differs from the colour by one, just enough to see in the pixel values. White is the
  // exception: one more than 0xFFFFFF would leave the 24 bits of a colour, so its frame is
  // 0xFFFFFE. Without a frame the edge has the colour itself.
  const uint32_t edge = framed ? (colour == 0xFFFFFF ? colour - 1 : colour + 1) : colour;
  for (const QPoint corner : {QPoint(1, 1), QPoint(right, 1), QPoint(1, bottom),
                              QPoint(right, bottom), QPoint(right / 2, 1)})
    QCOMPARE(pixel(picture, corner.x(), corner.y()), edge);
  // The pixel diagonally inside the corner already has the plain colour, which proves that the
  // frame is one pixel thick.
  QCOMPARE(pixel(picture, 2, 2), colour);
}

// The pixels of the sample's line row: how many have the colour; every other pixel of the
// picture is white.
int line_pixels(const QImage& picture, uint32_t colour) {
  const int row = picture.height() / 2;
  int coloured = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const uint32_t p = pixel(picture, x, y);
      if (y == row && p == colour) {
        ++coloured;
      } else if (p != 0xFFFFFF) {
        // A stray pixel makes the whole count -1. The callers ask for a positive count or the full
        // width, so a line that is drawn in the wrong row or colour, or is too thick, fails there
        // too.
        return -1;
      }
    }
  }
  return coloured;
}

}  // namespace

class OutputSettingsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  RecordingDialogs dialogs_;
  LangTable lang_;
  // Declared last so that it is destroyed first: the form uses dialogs_ and asks lang_ for its
  // texts, so both have to outlive it.
  std::unique_ptr<TForm8> form_;

  // Ends with a slash because file names are appended to it directly.
  QString conf_dir() const { return dir_->path() + QStringLiteral("/conf/"); }
  QString sys_cfg() const { return conf_dir() + QStringLiteral("sys.cfg"); }

  // The controls that the switches enable, by name.
  std::vector<std::pair<QString, QWidget*>> switched_controls() const {
    // Built anew at each call, because init() replaces the form and pointers kept from an earlier
    // row would dangle.
    return {{"SpeedButton1", form_->SpeedButton1}, {"RadioGroup3", form_->RadioGroup3},
            {"RadioGroup4", form_->RadioGroup4},   {"RadioGroup5", form_->RadioGroup5},
            {"RadioGroup6", form_->RadioGroup6},   {"Label1", form_->Label1},
            {"SpeedButton3", form_->SpeedButton3}, {"Label7", form_->Label7},
            {"SpeedButton4", form_->SpeedButton4}};
  }

  // Runs the dialog modally as the main window does; `during` acts on it while it is open.
  bool run_edit(ConfigRec& config, QString& folder, const std::function<void()>& during) {
    // edit() blocks in an event loop of its own, so the action has to be queued beforehand; with a
    // delay of 0 it runs once that loop turns. The form is the context object of both timers, so
    // destroying it in cleanup() drops a pending one, and the long timeout cannot reach into a
    // later test.
    QTimer::singleShot(0, form_.get(), during);
    // Never hangs the run: a dialog still open after this long is closed.
    QTimer::singleShot(10000, form_.get(), [this] { form_->done(QDialog::Rejected); });
    return form_->edit(conf_dir(), config, folder);
  }

 private slots:
  // Runs before each test function and each of its data rows. A check that fails here keeps the
  // test body from running.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir().mkpath(conf_dir()));
    // Drops answers left in the queues and openings noted by the previous row. The object itself
    // stays the same, so a form can be given a reference to it below.
    dialogs_ = RecordingDialogs();
    lang_.clear();
    QVERIFY(lang_.load_file(kSourceDir + QStringLiteral("/data/english.txt")));
    // The texts are looked up through a callback at the time they are needed. A test can therefore
    // reload lang_ and call apply_dialog_texts() to switch the language of an existing form.
    form_ = std::make_unique<TForm8>(dialogs_,
                                     [this](const QString& id) { return lang_.get_lang_text(id); });
  }

  // Also runs after a failed test. The form goes first, while the folder it may write to still
  // exists.
  void cleanup() {
    form_.reset();
    dir_.reset();
  }

  // --- Showing a record ---

  void shows_the_values_of_a_record_data() {
    QTest::addColumn<ConfigRec>("config");
    QTest::addColumn<QString>("folder");
    QTest::newRow("defaults of a first start") << ConfigRec() << QStringLiteral("/home/u/Desktop");
    QTest::newRow("every value changed") << custom_record() << QStringLiteral("/pics/");
  }

  void shows_the_values_of_a_record() {
    QFETCH(ConfigRec, config);
    QFETCH(QString, folder);
    // Fills the controls without showing the dialog, which is enough to read them back. The first
    // argument is the folder in which OK will write sys.cfg.
    form_->init_dialog_value(conf_dir(), config, folder);

    QCOMPARE(form_->Edit2->text(), folder);
    QCOMPARE(form_->Label5->text(), QString::number(config.pics_per_row));
    QCOMPARE(form_->UpDown1->position(), config.pics_per_row);
    QCOMPARE(form_->CheckBox1->isChecked(), config.show_base_glyph);
    QCOMPARE(form_->CheckBox2->isChecked(), config.show_grid_lines);
    QCOMPARE(form_->CheckBox3->isChecked(), config.show_numbers);
    QCOMPARE(form_->RadioGroup1->item_index(), config.stroke_colour_mode);
    QCOMPARE(form_->RadioGroup2->item_index(), config.strokes_per_picture);
    QCOMPARE(form_->RadioGroup3->item_index(), config.grid_line_style);
    QCOMPARE(form_->RadioGroup4->item_index(), config.numeral_style);
    QCOMPARE(form_->RadioGroup5->item_index(), config.number_format);
    QCOMPARE(form_->RadioGroup6->item_index(), config.number_align);
    QCOMPARE(form_->number_font.family(), config.number_font);
    QCOMPARE(form_->number_font.pointSize(), config.number_font_size);
    QCOMPARE(form_->number_font.bold(), bool(config.number_font_style & 1));
    QCOMPARE(form_->number_font.italic(), bool(config.number_font_style & 2));

    // Swatches painted from a record have a frame; the one painted after a colour was picked has
    // none, as the test of picked colours shows.
    check_swatch(form_->SpeedButton1->picture(), config.base_glyph_colour, true);
    check_swatch(form_->SpeedButton3->picture(), config.main_colour, true);
    check_swatch(form_->SpeedButton4->picture(), config.second_colour, true);
    QCOMPARE(form_->SpeedButton1->picture().size(), QSize(25, 17));
    QCOMPARE(form_->SpeedButton2->picture().size(), QSize(65, 17));
    // A positive count also proves that nothing but the line is drawn. How long the line must be
    // depends on its style and is checked separately.
    QVERIFY(line_pixels(form_->SpeedButton2->picture(), config.grid_colour) > 0);

    // The record itself is untouched until OK.
    ConfigRec shown;
    // get_stroke_out() copies the form's record into the argument, so loading a record and reading
    // it back must give an equal one.
    form_->get_stroke_out(shown);
    QCOMPARE(shown, config);
  }

  void swatch_frame_of_white_moves_down() {
    ConfigRec config;
    config.base_glyph_colour = 0xFFFFFF;
    // With 0x0000FF the frame is 0x000100: the one is added to the number as a whole, not to each
    // channel.
    config.main_colour = 0x0000FF;  // one more carries into green
    form_->init_dialog_value(conf_dir(), config, QString());
    check_swatch(form_->SpeedButton1->picture(), 0xFFFFFF, true);
    QCOMPARE(pixel(form_->SpeedButton1->picture(), 1, 1), 0xFFFFFEu);
    QCOMPARE(pixel(form_->SpeedButton3->picture(), 1, 1), 0x000100u);
  }

  // --- Enabling ---

  void enabling_follows_the_switches_data() {
    // Each row loads a record, may click one control and names the controls that must then be
    // disabled. An empty click tests the state straight after loading.
    QTest::addColumn<ConfigRec>("config");
    QTest::addColumn<QString>("click");  // a check box, or a radio group and its item
    QTest::addColumn<QStringList>("disabled");

    // The default record has the three switches on and colour mode 1, so nothing is disabled. The
    // other records each change one value of it, which ties a disabled control to a single cause.
    ConfigRec all_on;
    ConfigRec glyph_off = all_on;
    glyph_off.show_base_glyph = false;
    ConfigRec grid_off = all_on;
    grid_off.show_grid_lines = false;
    ConfigRec numbers_off = all_on;
    numbers_off.show_numbers = false;
    ConfigRec own_colours = all_on;
    own_colours.stroke_colour_mode = 0;
    ConfigRec black = all_on;
    black.stroke_colour_mode = 2;
    const QStringList colour_buttons{"SpeedButton3", "SpeedButton4"};
    const QStringList colour_controls{"Label1", "SpeedButton3", "Label7", "SpeedButton4"};

    QTest::newRow("all on") << all_on << "" << QStringList();
    QTest::newRow("base glyph off") << glyph_off << "" << QStringList{"SpeedButton1"};
    QTest::newRow("base glyph clicked off") << all_on << "CheckBox1" << QStringList{"SpeedButton1"};
    QTest::newRow("base glyph clicked on") << glyph_off << "CheckBox1" << QStringList();
    QTest::newRow("grid off") << grid_off << "" << QStringList{"RadioGroup3"};
    QTest::newRow("grid clicked off") << all_on << "CheckBox2" << QStringList{"RadioGroup3"};
    QTest::newRow("grid clicked on") << grid_off << "CheckBox2" << QStringList();
    const QStringList number_groups{"RadioGroup4", "RadioGroup5", "RadioGroup6"};
    QTest::newRow("numbers off") << numbers_off << "" << number_groups;
    QTest::newRow("numbers clicked off") << all_on << "CheckBox3" << number_groups;
    QTest::newRow("numbers clicked on") << numbers_off << "CheckBox3" << QStringList();
    // Shown with another colour mode, the labels stay enabled beside disabled buttons.
    QTest::newRow("own colours shown") << own_colours << "" << colour_buttons;
    QTest::newRow("black shown") << black << "" << colour_buttons;
    QTest::newRow("own colours clicked") << all_on << "RadioGroup1:0" << colour_controls;
    QTest::newRow("black clicked") << all_on << "RadioGroup1:2" << colour_controls;
    // Starts with the two buttons disabled and the labels enabled, and must end with all four
    // enabled.
    QTest::newRow("overlapping clicked") << own_colours << "RadioGroup1:1" << QStringList();
    // The load disables just the buttons; the click on another mode without these colours must
    // still disable the labels too.
    QTest::newRow("own colours clicked from black") << black << "RadioGroup1:0" << colour_controls;
  }

  void enabling_follows_the_switches() {
    QFETCH(ConfigRec, config);
    QFETCH(QString, click);
    QFETCH(QStringList, disabled);
    form_->init_dialog_value(conf_dir(), config, QString());

    if (click.startsWith("CheckBox")) {
      // The controls are found by object name, which therefore has to equal the member name used
      // in the table.
      form_->findChild<QCheckBox*>(click)->click();
    } else if (!click.isEmpty()) {
      // "RadioGroup1:2" becomes the group's name and the index of the item to click.
      const QStringList parts = click.split(':');
      form_->findChild<TRadioGroup*>(parts[0])->item(parts[1].toInt())->click();
    }

    // Compares in both directions: a listed control that is still enabled fails, and so does one
    // that is disabled without being listed.
    for (const auto& [name, control] : switched_controls())
      QVERIFY2(control->isEnabled() == !disabled.contains(name), qPrintable(name));
  }

  // --- Colours, line sample, font, folder ---

  void picked_colour_goes_into_the_record_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("field");  // offset of the colour in the 108-byte record
    QTest::newRow("base glyph") << "SpeedButton1" << 12;
    QTest::newRow("grid") << "SpeedButton2" << 24;
    QTest::newRow("main") << "SpeedButton3" << 8;
    QTest::newRow("second") << "SpeedButton4" << 36;
  }

  void picked_colour_goes_into_the_record() {
    QFETCH(QString, button);
    QFETCH(int, field);
    form_->init_dialog_value(conf_dir(), ConfigRec(), QStringLiteral("/pics/"));
    auto* swatch = form_->findChild<TSpeedButton*>(button);
    QVERIFY(swatch && swatch->isEnabled());

    // A cancelled colour dialog changes nothing.
    swatch->click();
    // No answer has been queued yet, so the click above counts as a cancel and the record must
    // still equal the defaults.
    ConfigRec unchanged;
    form_->get_stroke_out(unchanged);
    QCOMPARE(unchanged, ConfigRec());

    dialogs_.colours.push_back(QColor(0x12, 0x34, 0x56));
    swatch->click();
    // Called directly, since the form is not shown here. It returns whether OK went through, and
    // the record handed back below is read after it.
    QVERIFY(form_->Button1Click());
    ConfigRec handed_back;
    form_->get_stroke_out(handed_back);
    const QByteArray bytes = handed_back.encode();
    // The red part 0x12 is the lowest byte of the stored number, so the colour is written as
    // 0x563412 and lies in the record as the bytes 12 34 56 00.
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + field), 0x563412u);
    // Only that colour changed.
    QByteArray expected = ConfigRec().encode();
    // Patches the same four bytes into an encoded default record. Comparing the encodings as a
    // whole then reveals a change to any other field, including a colour stored at the wrong
    // offset.
    qToLittleEndian<quint32>(0x563412u, expected.data() + field);
    QCOMPARE(bytes, expected);

    if (button == "SpeedButton2") {
      QVERIFY(line_pixels(swatch->picture(), 0x563412) > 0);
    } else {
      check_swatch(swatch->picture(), 0x563412, false);  // painted again without frame
    }
    // The colour dialog is not preset: it opens with the colour last chosen in it.
    dialogs_.colours.push_back(std::nullopt);
    swatch->click();
    // The three openings are the cancelled one, the one that picked the colour and the cancelled
    // one just above. The first starts with black and not with the colour of the record; the third
    // starts with the pick of the second.
    QCOMPARE(dialogs_.colour_initials.size(), 3);
    QCOMPARE(dialogs_.colour_initials[0], QColor(Qt::black));
    QCOMPARE(dialogs_.colour_initials[2], QColor(0x12, 0x34, 0x56));
  }

  void line_sample_shows_the_grid_style_data() {
    QTest::addColumn<int>("style");
    QTest::newRow("solid") << 0;
    QTest::newRow("dashed") << 1;
    QTest::newRow("dotted") << 2;
  }

  void line_sample_shows_the_grid_style() {
    QFETCH(int, style);
    ConfigRec config;
    config.grid_line_style = 0;
    form_->init_dialog_value(conf_dir(), config, QString());
    const int width = form_->SpeedButton2->picture().width();
    // The solid line is the yardstick: it colours the row from edge to edge, so its count equals
    // the width of the picture.
    QCOMPARE(line_pixels(form_->SpeedButton2->picture(), config.grid_colour), width);

    form_->RadioGroup3->item(style)->click();
    const int line = line_pixels(form_->SpeedButton2->picture(), config.grid_colour);
    // A new colour keeps the selected style.
    dialogs_.colours.push_back(QColor(Qt::red));
    form_->SpeedButton2->click();
    // Qt::red is 0x0000FF in the order of the record. An equal count before and after shows that
    // the repaint took the style from the radio group and did not fall back to a solid line.
    const int new_colour_line = line_pixels(form_->SpeedButton2->picture(), 0x0000FF);
    QCOMPARE(new_colour_line, line);
    if (style == 0) {
      QCOMPARE(line, width);
    } else {
      // The picture is 65 wide, so a broken line must colour between 17 and 64 pixels. A count of
      // -1 for stray pixels fails here as well.
      QVERIFY2(line > width / 4 && line < width, qPrintable(QString::number(line)));
    }
  }

  // Dashes and dots may both satisfy the loose range of the previous test, so the two pictures are
  // compared with each other.
  void dashes_and_dots_differ() {
    form_->init_dialog_value(conf_dir(), ConfigRec(), QString());
    form_->RadioGroup3->item(1)->click();
    const QImage dashed = form_->SpeedButton2->picture();
    form_->RadioGroup3->item(2)->click();
    QVERIFY(dashed != form_->SpeedButton2->picture());
  }

  void font_dialog_sets_the_number_font_data() {
    QTest::addColumn<QFont>("picked");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("style");
    QFont plain(QStringLiteral("DejaVu Serif"), 11);
    QFont bold_italic(QStringLiteral("Liberation Sans"), 28);
    bold_italic.setBold(true);
    bold_italic.setItalic(true);
    QFont lined(QStringLiteral("Liberation Sans"), 9);
    // Underline is 4 and strike-out 8, which makes the 12 in the table; bold and italic make the
    // 3.
    lined.setUnderline(true);
    lined.setStrikeOut(true);
    // Ten letters longer than the record's name field can take. The stored name must be cut, and
    // not refused.
    QFont long_name(QString(50, u'x'), 16);
    QTest::newRow("plain") << plain << "DejaVu Serif" << 11 << 0;
    QTest::newRow("bold italic") << bold_italic << "Liberation Sans" << 28 << 3;
    QTest::newRow("underline strike-out") << lined << "Liberation Sans" << 9 << 12;
    QTest::newRow("name cut to 40") << long_name << QString(40, u'x') << 16 << 0;
  }

  void font_dialog_sets_the_number_font() {
    QFETCH(QFont, picked);
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(int, style);
    form_->init_dialog_value(conf_dir(), ConfigRec(), QString());
    dialogs_.fonts.push_back(picked);
    form_->Button4->click();
    // It opened with the stored font.
    QCOMPARE(dialogs_.font_initials.size(), 1);
    QCOMPARE(dialogs_.font_initials[0].family(), QStringLiteral("arial"));
    QCOMPARE(dialogs_.font_initials[0].pointSize(), 20);

    QCOMPARE(form_->config_rec.number_font, name);
    QCOMPARE(form_->config_rec.number_font_size, size);
    QCOMPARE(int(form_->config_rec.number_font_style), style);
    // The record keeps exactly what config.dat can hold.
    const auto stored = decode_config_rec(form_->config_rec.encode());
    QVERIFY2(stored.record, qPrintable(stored.error));
    QCOMPARE(*stored.record, form_->config_rec);

    // A cancelled font dialog changes nothing; the next one opens with the picked font.
    const ConfigRec before = form_->config_rec;
    form_->Button4->click();
    QCOMPARE(form_->config_rec, before);
    // The queue is empty now, so this opening was cancelled, yet its initial font was noted. For
    // the long name the dialog starts with the full 50 letters, although the record holds 40 of
    // them.
    QCOMPARE(dialogs_.font_initials[1].family(), picked.family());
  }

  void folder_browser_changes_the_output_folder() {
    form_->init_dialog_value(conf_dir(), ConfigRec(), QStringLiteral("/old/"));
    form_->Button3->click();  // cancelled
    QCOMPARE(form_->Edit2->text(), QStringLiteral("/old/"));
    // The scripted dialogs also log the text a dialog was opened with; the folder browser uses the
    // caption of the folder field.
    QCOMPARE(dialogs_.shown.last(), form_->Label2->text());

    const QString chosen = dir_->path() + QStringLiteral("/pictures");
    dialogs_.folders.push_back(chosen);
    form_->Button3->click();
    // The field shows the folder as chosen. The closing slash is added at OK, in output_dir as
    // well as in the file.
    QCOMPARE(form_->Edit2->text(), chosen);
    QVERIFY(form_->Button1Click());
    QCOMPARE(form_->output_dir, chosen + "/");
    QCOMPARE(read_file(sys_cfg()), (chosen + "/\r\n").toUtf8());
  }

  void pictures_per_row_stays_within_1_to_15_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");
    QTest::newRow("one up") << 8 << 1 << 9;
    QTest::newRow("one down") << 8 << -1 << 7;
    // Three clicks from 14 reach 15 with the first, and the other two must have no effect. In the
    // next row 2 goes down to 1 in the same way and does not wrap round.
    QTest::newRow("up to 15") << 14 << 3 << 15;
    QTest::newRow("down to 1") << 2 << -3 << 1;
  }

  void pictures_per_row_stays_within_1_to_15() {
    QFETCH(int, start);
    QFETCH(int, steps);
    QFETCH(int, expected);
    ConfigRec config;
    config.pics_per_row = start;
    form_->init_dialog_value(conf_dir(), config, QString());
    // The sign of the steps selects the arrow and their absolute value the number of clicks.
    QToolButton* arrow = steps > 0 ? form_->UpDown1->up_button : form_->UpDown1->down_button;
    for (int i = 0; i < std::abs(steps); ++i) arrow->click();
    QCOMPARE(form_->Label5->text(), QString::number(expected));
    QVERIFY(form_->Button1Click());
    // The label follows the clicks at once, while the record is checked after OK has taken over
    // the controls.
    QCOMPARE(form_->config_rec.pics_per_row, expected);
  }

  // --- OK and Cancel ---

  void ok_writes_sys_cfg_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("folder");   // the output folder handed back
    QTest::addColumn<QByteArray>("file");  // sys.cfg afterwards
    const QByteArray old_file = "/old/\r\n";
    QTest::newRow("slash added") << "/data/pics"
                                 << "/data/pics/" << QByteArray("/data/pics/\r\n");
    QTest::newRow("slash kept") << "/data/pics/"
                                << "/data/pics/" << QByteArray("/data/pics/\r\n");
    // Blanks go from both ends, the one inside the name stays, and the slash is added after the
    // trimming.
    QTest::newRow("blanks trimmed") << "  /data/my pics \t"
                                    << "/data/my pics/" << QByteArray("/data/my pics/\r\n");
    QTest::newRow("non-ASCII as UTF-8") << "/資料/圖"
                                        << "/資料/圖/" << QString("/資料/圖/\r\n").toUtf8();
    // An empty folder leaves sys.cfg as it was, but is handed back empty.
    QTest::newRow("cleared") << ""
                             << "" << old_file;
    // Trimmed to nothing, this counts as empty. Adding the slash regardless would turn it into the
    // root folder "/".
    QTest::newRow("only blanks") << "   "
                                 << "" << old_file;
  }

  void ok_writes_sys_cfg() {
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    QFETCH(QByteArray, file);
    // The file starts with known contents, so the rows that must not write can be told from those
    // that do.
    QVERIFY(write_file(sys_cfg(), "/old/\r\n"));
    ConfigRec config = custom_record();
    QString output_dir = QStringLiteral("/old/");
    const bool confirmed = run_edit(config, output_dir, [&] {
      form_->Edit2->setText(typed);
      form_->Button1->click();
    });
    QVERIFY(confirmed);
    QCOMPARE(output_dir, folder);
    QCOMPARE(read_file(sys_cfg()), file);
    // Confirming without touching the other controls must return each value of the record as it
    // went in, here with values that differ from the defaults.
    QCOMPARE(config, custom_record());
    QVERIFY(!form_->isVisible());
  }

  void ok_hands_back_the_edited_record() {
    ConfigRec config;
    QString output_dir = QStringLiteral("/old/");
    // Queued before the dialog opens; the click on SpeedButton3 takes it.
    dialogs_.colours.push_back(QColor(0x11, 0x22, 0x33));
    const bool confirmed = run_edit(config, output_dir, [&] {
      form_->UpDown1->up_button->click();
      // Each control before the switch that disables it.
      form_->SpeedButton3->click();
      // This mode disables the colour buttons. A click on a disabled button does nothing, so
      // picking the colour after this line would be lost.
      form_->RadioGroup1->item(2)->click();
      form_->RadioGroup2->item(0)->click();
      form_->RadioGroup3->item(1)->click();
      form_->RadioGroup4->item(0)->click();
      form_->RadioGroup5->item(0)->click();
      form_->RadioGroup6->item(1)->click();
      form_->CheckBox1->click();
      form_->CheckBox2->click();
      form_->CheckBox3->click();
      form_->Button1->click();
    });
    QVERIFY(confirmed);

    // Starts from the defaults and lists the changes, so a field that the dialog altered by
    // mistake shows up too. The default of 8 pictures and one click up give 9.
    ConfigRec expected;
    expected.pics_per_row = 9;
    expected.show_base_glyph = false;
    expected.show_grid_lines = false;
    expected.show_numbers = false;
    expected.main_colour = 0x332211;
    expected.stroke_colour_mode = 2;
    expected.strokes_per_picture = 0;
    expected.grid_line_style = 1;
    expected.numeral_style = 0;
    expected.number_format = 0;
    expected.number_align = 1;
    QCOMPARE(config, expected);
    QCOMPARE(output_dir, QStringLiteral("/old/"));

    // What updatecfg writes from it is a config.dat that reads back the same.
    const QString config_dat = conf_dir() + QStringLiteral("config.dat");
    // The function returns an error text, and an empty one means success.
    QCOMPARE(write_record_file(config_dat, config.encode()), QString());
    QCOMPARE(read_file(config_dat).size(), kConfigRecSize);
    const auto stored = read_config_file(config_dat);
    QVERIFY2(stored.record, qPrintable(stored.error));
    QCOMPARE(*stored.record, expected);
  }

  void cancel_keeps_everything_data() {
    QTest::addColumn<bool>("close_window");
    QTest::newRow("Cancel") << false;
    QTest::newRow("window closed") << true;
  }

  void cancel_keeps_everything() {
    QFETCH(bool, close_window);
    QVERIFY(write_file(sys_cfg(), "/old/\r\n"));
    ConfigRec config;
    QString output_dir = QStringLiteral("/old/");
    // Both answers are used up before the dialog is left, so the form's own record really has
    // changed and the cancel has something to discard.
    dialogs_.colours.push_back(QColor(0x11, 0x22, 0x33));
    dialogs_.fonts.push_back(QFont(QStringLiteral("DejaVu Serif"), 9));
    const bool confirmed = run_edit(config, output_dir, [&] {
      form_->Edit2->setText(QStringLiteral("/new"));
      form_->SpeedButton4->click();
      form_->Button4->click();
      form_->UpDown1->up_button->click();
      // Closing the window has to act like the Cancel button; both must make edit() return false.
      if (close_window)
        form_->close();
      else
        form_->Button2->click();
    });
    QVERIFY(!confirmed);
    QCOMPARE(config, ConfigRec());
    QCOMPARE(output_dir, QStringLiteral("/old/"));
    QCOMPARE(read_file(sys_cfg()), QByteArray("/old/\r\n"));
    QVERIFY(!QFile::exists(conf_dir() + QStringLiteral("config.dat")));

    // The next showing has the old values again, the picked colour dropped.
    const bool confirmed_again = run_edit(config, output_dir, [&] { form_->Button1->click(); });
    QVERIFY(confirmed_again);
    QCOMPARE(config, ConfigRec());
    // The frame is back as well, which shows that the swatch was painted anew from the record.
    check_swatch(form_->SpeedButton4->picture(), ConfigRec().second_colour, true);
    QCOMPARE(form_->Edit2->text(), QStringLiteral("/old/"));
  }

  void unwritable_sys_cfg_keeps_the_dialog_open() {
    ConfigRec config;
    QString output_dir = QStringLiteral("/old/");
    // This folder is never created, so sys.cfg cannot be opened for writing in it.
    form_->init_dialog_value(dir_->path() + QStringLiteral("/missing"), config, output_dir);
    form_->show();
    form_->Edit2->setText(QStringLiteral("/new"));
    // The failure is reported in one message and by the return value, and the dialog stays open so
    // that the typed folder is not lost.
    QVERIFY(!form_->Button1Click());
    QVERIFY(form_->isVisible());
    QCOMPARE(dialogs_.shown.size(), 1);
    QVERIFY(dialogs_.shown[0].startsWith(QStringLiteral("The output folder cannot be saved")));
    QVERIFY(!QFile::exists(dir_->path() + QStringLiteral("/missing/sys.cfg")));
    // Nothing of the controls reached the record.
    form_->CheckBox1->click();
    QVERIFY(!form_->Button1Click());
    // The check box was changed before the second attempt, yet the record still equals the one
    // loaded: the controls are taken over after sys.cfg has been written, not before.
    QCOMPARE(form_->config_rec, config);
    form_->Button2->click();
    QVERIFY(!form_->isVisible());
  }

  // --- Texts and placing ---

  // Every id of the dialog lands on its own caption or item: each id gets a text of its own.
  void every_id_labels_its_control() {
    lang_.clear();
    QByteArray file;
    // Writes lines such as "0401 text 401", one for each of the 34 ids. The fixed "0" gives the
    // four digits of an id because the numbers here have three.
    for (int id = 401; id <= 434; ++id)
      file += "0" + QByteArray::number(id) + " text " + QByteArray::number(id) + "\r\n";
    lang_.load_text(file);
    form_->apply_dialog_texts();
    auto text = [](int id) { return QStringLiteral("text %1").arg(id); };
    QCOMPARE(form_->windowTitle(), text(401));
    // Together with the window title these are 18 ids, and the items further down take the other
    // 16, so two swapped captions cannot go unnoticed.
    const QList<std::pair<QString, int>> captions = {
        {form_->Label2->text(), 402},       {form_->Button3->text(), 403},
        {form_->Label3->text(), 404},       {form_->Label4->text(), 405},
        {form_->CheckBox3->text(), 406},    {form_->Button4->text(), 407},
        {form_->CheckBox1->text(), 408},    {form_->CheckBox2->text(), 409},
        {form_->RadioGroup4->title(), 410}, {form_->RadioGroup5->title(), 413},
        {form_->RadioGroup2->title(), 419}, {form_->RadioGroup3->title(), 423},
        {form_->RadioGroup1->title(), 427}, {form_->Label1->text(), 431},
        {form_->Label7->text(), 432},       {form_->Button1->text(), 433},
        {form_->Button2->text(), 434}};
    for (const auto& [shown, id] : captions) QCOMPARE(shown, text(id));
    // This group has items but no id for a caption, so its frame stays untitled.
    QCOMPARE(form_->RadioGroup6->title(), QString());
    const QList<std::pair<QStringList, QList<int>>> items = {
        {form_->RadioGroup4->items(), {411, 412}},
        {form_->RadioGroup5->items(), {414, 415}},
        {form_->RadioGroup6->items(), {416, 417, 418}},
        {form_->RadioGroup2->items(), {420, 421, 422}},
        {form_->RadioGroup3->items(), {424, 425, 426}},
        {form_->RadioGroup1->items(), {428, 429, 430}}};
    for (const auto& [shown, ids] : items) {
      QStringList expected;
      for (int id : ids) expected << text(id);
      QCOMPARE(shown, expected);
    }
  }

  void texts_follow_the_language() {
    form_->init_dialog_value(conf_dir(), ConfigRec(), QString());
    QCOMPARE(form_->windowTitle(), lang_.get_lang_text("0401"));
    QCOMPARE(form_->Button1->text(), lang_.get_lang_text("0433"));
    QCOMPARE(form_->RadioGroup1->items(),
             (QStringList{lang_.get_lang_text("0428"), lang_.get_lang_text("0429"),
                          lang_.get_lang_text("0430")}));
    QCOMPARE(form_->RadioGroup6->title(), QString());
    QCOMPARE(form_->RadioGroup6->count(), 3);

    // A language switch between two showings: the selections stay.
    form_->RadioGroup2->item(1)->click();
    lang_.clear();
    QVERIFY(lang_.load_file(kSourceDir + QStringLiteral("/data/lang.txt")));
    form_->apply_dialog_texts();
    QCOMPARE(form_->Label2->text(), lang_.get_lang_text("0402"));
    QCOMPARE(form_->RadioGroup2->items()[1], lang_.get_lang_text("0421"));
    QCOMPARE(form_->RadioGroup2->item_index(), 1);
    QCOMPARE(form_->RadioGroup1->item_index(), 1);

    // Ids without a text keep the built-in captions.
    lang_.clear();
    form_->apply_dialog_texts();
    // The captions of the language shown before must not linger: a missing text brings back the
    // form's own one.
    QCOMPARE(form_->windowTitle(), QStringLiteral("檔案輸出設定"));
    QCOMPARE(form_->Button2->text(), QStringLiteral("取消"));
    QCOMPARE(form_->RadioGroup3->items(), (QStringList{"實線", "虛線", "細點"}));
  }

  // Every caption of every language file fits its control and no two controls overlap:
  // the columns, rows and the dialog grow where a text needs it.
  void every_text_fits_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("traditional") << "lang.txt";
    QTest::newRow("simplified") << "lang-gb.txt";
    QTest::newRow("English") << "english.txt";
    // An empty file name leaves the language table empty, which shows the built-in captions.
    QTest::newRow("the form's own captions") << "";
  }

  void every_text_fits() {
    QFETCH(QString, file);
    lang_.clear();
    if (!file.isEmpty()) QVERIFY(lang_.load_file(kSourceDir + QStringLiteral("/data/") + file));
    // The texts come first, because they decide the size of the controls and of the dialog that is
    // measured below.
    form_->apply_dialog_texts();
    form_->init_dialog_value(conf_dir(), ConfigRec(), QString());

    // Direct children only. The radio buttons lie inside their group's frame and would be reported
    // as overlapping it; check_group_fits() looks at them instead.
    const QList<QWidget*> controls = form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Keeps the loops below from passing on a form without controls.
    QVERIFY(controls.size() >= 25);  // the 25 controls of the form
    for (const QWidget* control : controls) {
      const QString name = control->objectName();
      QVERIFY2(form_->rect().contains(control->geometry()),
               qPrintable(name + " leaves the dialog"));
      for (const QWidget* other : controls)
        QVERIFY2(control == other || !control->geometry().intersects(other->geometry()),
                 qPrintable(name + " overlaps " + other->objectName()));
      if (qobject_cast<const QLabel*>(control) || qobject_cast<const QCheckBox*>(control))
        check_hint_fits(control, name);
      if (const auto* button = qobject_cast<const QPushButton*>(control))
        check_button_fits(button, name);
      if (const auto* group = qobject_cast<const TRadioGroup*>(control))
        check_group_fits(group, name);
    }
    // The dialog may grow for long texts but must not become smaller than its basic size for short
    // ones.
    QVERIFY(form_->width() >= 478 && form_->height() >= 430);
  }

  void centred_on_the_screen() {
    // Gives the form a fixed screen size, so the result does not depend on the display the test
    // runs on.
    form_->set_screen_size(QSize(1000, 800));
    form_->centre_on_screen();
    QCOMPARE(form_->pos(), QPoint((1000 - form_->width()) / 2, (800 - form_->height()) / 2));
  }

 private:
  // A label, check box or radio button shows its whole text at its size.
  static void check_hint_fits(const QWidget* control, const QString& name) {
    // The size hint is the room the control asks for with its present text and font; less than
    // that would cut the text.
    const QSize hint = control->sizeHint();
    QVERIFY2(hint.width() <= control->width() && hint.height() <= control->height(),
             qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                            .arg(name)
                            .arg(hint.width())
                            .arg(hint.height())
                            .arg(control->width())
                            .arg(control->height())));
  }

  // A push button's text fits the room its style leaves inside the frame.
  static void check_button_fits(const QPushButton* button, const QString& name) {
    // The size hint of a push button includes the margins of its style and may exceed the button
    // although the text still fits. So the style is asked for the area inside the frame, and the
    // bare text is measured against that.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.rect = button->rect();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics(button->font());
    QVERIFY2(metrics.horizontalAdvance(button->text()) <= contents.width() &&
                 metrics.height() <= contents.height(),
             qPrintable(name + " cuts \"" + button->text() + "\""));
  }

  // A frame's caption lies within it, and its items lie within it below the caption,
  // apart, each with its whole text.
  static void check_group_fits(const TRadioGroup* group, const QString& name) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    // The style places the caption by its text and alignment, so both have to be set before asking
    // for the rectangle.
    option.text = group->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = group->alignment();
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    if (!group->title().isEmpty())
      QVERIFY2(group->rect().contains(label), qPrintable(name + " cuts its caption"));
    for (int i = 0; i < group->count(); ++i) {
      const QRadioButton* item = group->item(i);
      const QString item_name = name + QStringLiteral(" item %1").arg(i);
      QVERIFY2(group->rect().contains(item->geometry()), qPrintable(item_name + " leaves it"));
      // An item has to begin below the caption's last row. Without a caption, as in RadioGroup6,
      // it may start at the top of the frame.
      QVERIFY2(group->title().isEmpty() || item->y() > label.bottom(),
               qPrintable(item_name + " covers the caption"));
      check_hint_fits(item, item_name);
      // Compares with the earlier items alone, so each pair is looked at once and no item with
      // itself.
      for (int j = 0; j < i; ++j)
        QVERIFY2(!item->geometry().intersects(group->item(j)->geometry()),
                 qPrintable(item_name + " overlaps another item"));
    }
  }
};

// The form consists of widgets, which need the QApplication that this main function creates; the
// numerals test gets by without a GUI.
QTEST_MAIN(OutputSettingsTest)
#include "test_outputsettings.moc"
