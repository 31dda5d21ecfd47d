// The writing pad of the main window and the window's commands, on the real program folder
// and stroke database: layout with and without a palette, the palette file, magnifying,
// loading user-defined characters, the input field, the display switches, the database
// switch and the user-defined character commands.

#include "chardata/wrtfile.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "practice/practice_pad.h"
#include "shell/mainwindow.h"
#include "window_home.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <memory>
#include "chardata/linelist.h"
#include "chardata/strokedb.h"
#include "chardata/wrtfile.h"

namespace {

// A program folder of links to the real one and an empty documents folder, which is the
// desktop too.
class Home : public LinkedProgramHome {
 public:
  Home() : LinkedProgramHome(false) {}

  QString udefined(const QString& name = {}) const {
    return documents + QStringLiteral("/scv user data/udefined/") + name;
  }
  bool put_user_character(const QString& name, const QByteArray& bytes) const {
    return QDir().mkpath(udefined()) && write_file(udefined(name), bytes);
  }

  std::unique_ptr<TForm1> start(platform::ScriptedDialogs& dialogs,
                                int screen_height = 1024) const {
    ShellEnvironment env = environment(dialogs);
    env.screen_size = QSize(1280, screen_height);
    return std::make_unique<TForm1>(env);
  }
};

// Two strokes of two points each, in the unscaled 200-pixel box.
const QByteArray kTwoStrokes =
    "40\t50\t8\t0\t-\t0\t2\t0\r\n"
    "160\t50\t8\t0\t-\t0\t2\t0\r\n"
    "-\t-\t-\t-\t-\t-\t0\t-\r\n"
    "100\t20\t8\t0\t-\t0\t2\t0\r\n"
    "100\t180\t8\t0\t-\t0\t2\t0\r\n"
    "-\t-\t-\t-\t-\t-\t0\t-\r\n";

// Entries of a character's stroke list as the real database holds it: each stroke is made
// of the line runs (joined by join marks) that give its pen the outline's width. -1 when the
// character cannot be read, so a comparison with it fails.
int stroke_entries(const QString& archive, const QByteArray& big5, const QString& character) {
  const QString program = QStringLiteral(VEMO_PROGRAM_DIR);
  const QString index = program + "/" + QString(archive).replace(".cdf", "-idx.dat");
  const IndexSearch search = search_index(index, big5 + ".wrt", KeyField::Trad);
  QString error;
  const std::optional<QByteArray> text =
      search.match ? read_entry(program + "/" + archive, *search.match, &error) : std::nullopt;
  return text ? split_into_strokes(parse_wrt_text(*text, character).points).stroke_count() : -1;
}

const int kStrokesOfHao = stroke_entries("strokes.cdf", "\xA6\x6E", QStringLiteral("好"));

int grid_pixels(const QImage& picture) {
  const QRgb grid = platform::to_qrgb(0xFFAA00);
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) | 0xFF000000) == grid) ++count;
  return count;
}

uint32_t colour_at(const QImage& picture, int x, int y) {
  return platform::from_qrgb(picture.pixel(x, y));
}

void send_mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

QStringList texts(const TForm1& window, const QStringList& ids) {
  QStringList result;
  for (const QString& id : ids) result << window.get_lang_text(id);
  return result;
}

}  // namespace

class PadTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { platform::set_system_code_page(platform::kUtf8); }
  void cleanupTestCase() { platform::set_system_code_page(0); }

  // The window ends 5 pixels under the button row without a palette file, 5 pixels under
  // the 100-pixel panel with one; the pad's controls stand where the layout puts them.
  void layout_with_and_without_palette_data() {
    QTest::addColumn<bool>("palette");
    QTest::newRow("without c.cfg") << false;
    QTest::newRow("with c.cfg") << true;
  }
  void layout_with_and_without_palette() {
    QFETCH(bool, palette);
    Home home;
    if (palette)
      QVERIFY(home.replace_program_file("c.cfg", "255\r\n65280\r\n"));
    else
      home.remove_program_file("c.cfg");
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('|')));

    QWidget* client = w->centralWidget();
    QCOMPARE(w->pad_player->geometry(), QRect(5, 5, 200, 200));
    // The reading line (16 pixels and a 1-pixel gap) lies between the pad and the panel.
    QCOMPARE(w->reading_line_height(), 17);
    QCOMPARE(w->Panel1->geometry(), QRect(0, 213 + 17, 210, 100));
    QCOMPARE(client->width(), 210);
    const int expected_height =
        palette ? w->Panel1->y() + w->Panel1->height() + 5
                : w->Panel1->y() + w->stop_button->y() + w->stop_button->height() + 5;
    QCOMPARE(client->height(), expected_height);
    // The window holds the client area and the menu bar, nothing more.
    QCOMPARE(client->geometry().bottom() + 1, w->height());
    QCOMPARE(w->Image2->isHidden(), !palette);
    QCOMPARE(w->Image3->isHidden(), !palette);

    // Buttons in a row, 2 pixels apart, under the sliders; the field right after them.
    const QToolButton* row[] = {w->hand_button,  w->alt_colour_button, w->replay_button,
                                w->pause_button, w->stop_button,       w->magnify_button};
    int left = 5;
    for (const QToolButton* button : row) {
      QCOMPARE(button->geometry(),
               QRect(left, w->TrackBar1->y() + w->TrackBar1->height() + 5, 26, 26));
      QVERIFY(!button->icon().isNull());
      left += 28;
    }
    QCOMPARE(w->zi_inputfield1->geometry(), QRect(left, w->stop_button->y(), 34, 26));
    QCOMPARE(w->TrackBar2->x(), w->TrackBar1->x() + w->TrackBar1->width());
    if (palette) {
      QCOMPARE(w->Image3->geometry(), QRect(5, w->hand_button->y() + 26 + 5, 30, 30));
      QCOMPARE(w->Image2->geometry(), QRect(45, w->Image3->y(), 160, 30));
      QVERIFY(w->Image2->y() + w->Image2->height() <= w->Panel1->height());
    }
  }

  // Colours fill the palette column by column, three to a column; a line that is not a
  // number is named and the colours before it stay.
  void palette_file_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<uint32_t>>("cells");  // cells 0..3: top left, below, below, next column
    QTest::addColumn<QString>("message");
    QTest::newRow("decimal and $-hex, last line without line end")
        << QByteArray("255\r\n$00FF00\n  16711680  \r\n65535")
        << QList<uint32_t>{0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF} << QString();
    QTest::newRow("a word on line 3")
        << QByteArray("255\r\n$00FF00\r\nteal\r\n65535\r\n")
        << QList<uint32_t>{0x0000FF, 0x00FF00, 0xFFFFFF, 0xFFFFFF} << QStringLiteral("line 3");
  }
  void palette_file() {
    QFETCH(QByteArray, file);
    QFETCH(QList<uint32_t>, cells);
    QFETCH(QString, message);
    Home home;
    QVERIFY(home.replace_program_file("c.cfg", file));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);

    if (message.isEmpty()) {
      QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('|')));
    } else {
      QVERIFY(!dialogs.shown.isEmpty());
      QVERIFY2(dialogs.shown.first().contains(QStringLiteral("c.cfg")) &&
                   dialogs.shown.first().contains(message),
               qPrintable(dialogs.shown.first()));
    }
    const QImage& palette = w->palette_picture;
    QCOMPARE(palette.size(), QSize(160, 30));
    const QPoint centres[] = {{5, 5}, {5, 15}, {5, 25}, {15, 5}};
    for (int i = 0; i < 4; ++i)
      QCOMPARE(colour_at(palette, centres[i].x(), centres[i].y()), cells[i]);
    QVERIFY(!w->Image2->isHidden());  // the pad is built whole, palette included
  }

  // A press on the palette picks its colour, shows it in the swatch and recolours the
  // selected stroke; dragging picks without recolouring; the swatch opens the colour dialog.
  void picking_colours() {
    Home home;
    QVERIFY(home.replace_program_file("c.cfg", "255\r\n65280\r\n16711680\r\n65535\r\n"));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    TAnimationPlayer* player = w->pad_player;
    player->selected_stroke = 0;

    send_mouse(w->Image2, QEvent::MouseButtonPress, {15, 5}, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(w->picked_colour, 0x00FFFFu);
    QCOMPARE(colour_at(w->swatch_picture, 15, 15), 0x00FFFFu);
    QCOMPARE(colour_at(w->swatch_picture, 0, 0), 0x000000u);
    QCOMPARE(colour_at(w->swatch_picture, 29, 29), 0x000000u);
    QCOMPARE(player->stroke_list.strokes[0].front().pen_colour, 0x00FFFFu);
    QVERIFY(w->strokes_modified);

    send_mouse(w->Image2, QEvent::MouseMove, {5, 15}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(w->picked_colour, 0x00FF00u);
    QCOMPARE(player->stroke_list.strokes[0].front().pen_colour, 0x00FFFFu);
    send_mouse(w->Image2, QEvent::MouseMove, {5, 25}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(w->picked_colour, 0x00FF00u);

    dialogs.colours.push_back(QColor(0x12, 0x34, 0x56));
    send_mouse(w->Image3, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(w->picked_colour, 0x563412u);
    QCOMPARE(player->stroke_list.strokes[0].front().pen_colour, 0x563412u);
    send_mouse(w->Image3, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(w->picked_colour, 0x563412u);  // dialog cancelled
  }

  // Magnifying from 200 grows by 1.2 up to the largest size for the screen, then the
  // button shrinks by 0.8 down to 200.
  void magnify_sequence_data() {
    QTest::addColumn<int>("screen_height");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("480") << 480 << QList<int>{240, 288, 300, 240, 200};
    QTest::newRow("600") << 600 << QList<int>{240, 288, 346, 400, 320, 256, 205, 200};
    // 768: 600 would put the window's panel below the screen with the reading line shown.
    QTest::newRow("768") << 768
                         << QList<int>{240, 288, 346, 415, 498, 594, 475, 380, 304, 243, 200};
    QTest::newRow("1024") << 1024 << QList<int>{240, 288, 346, 415, 498, 598, 650,
                                                520, 416, 333, 266, 213, 200};
  }
  void magnify_sequence() {
    QFETCH(int, screen_height);
    QFETCH(QList<int>, widths);
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs, screen_height);
    const int largest = *std::max_element(widths.begin(), widths.end());

    for (int width : widths) {
      w->TrackBar1->setValue(50);
      w->magnify_button->click();
      QCOMPARE(w->pad_width, width);
      QCOMPARE(w->pad_height, width);
      QCOMPARE(w->pad_zoom, width / 200.0);
      QCOMPARE(w->pad_player->size(), QSize(width, width));
      QCOMPARE(w->pad_player->zoom, width / 200.0);
      QCOMPARE(w->pad_player->stroke_list.stroke_count(), kStrokesOfHao);
      QCOMPARE(w->TrackBar1->value(), 5);
      QCOMPARE(w->centralWidget()->width(), width + 10);
      QCOMPARE(w->Panel1->width(), width > 200 ? 210 : width + 10);
      QCOMPARE(w->Panel1->x(), (width + 10 - w->Panel1->width()) / 2);
      QCOMPARE(w->Panel1->y(), 5 + width + w->reading_line_height() + 8);
      if (width == largest) QVERIFY(!w->can_magnify);
    }
    QVERIFY(w->can_magnify);
    QVERIFY(dialogs.shown.isEmpty());
  }

  // A screen of 1024 pixels at 200 % or 150 % is 512 or 683 of the window's pixels high:
  // the largest pad leaves room for the window round it.
  void magnified_window_fits_the_screen_data() {
    QTest::addColumn<int>("screen_height");
    QTest::newRow("1024 at 200 %") << 512;
    QTest::newRow("1024 at 150 %") << 683;
  }
  void magnified_window_fits_the_screen() {
    QFETCH(int, screen_height);
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs, screen_height);
    int largest = w->pad_width;
    for (int i = 0; i < 20 && w->can_magnify; ++i) {
      w->magnify_button->click();
      largest = std::max(largest, w->pad_width);
      QVERIFY2(w->frameGeometry().height() + 20 <= screen_height,
               qPrintable(QStringLiteral("a window %1 high round a pad of %2")
                              .arg(w->frameGeometry().height())
                              .arg(w->pad_width)));
    }
    QVERIFY(!w->can_magnify);
    // As large as fits, within the magnifier's last step.
    QVERIFY2(w->frameGeometry().height() + 20 > screen_height - 0.2 * largest,
             qPrintable(QString::number(largest)));
  }

  // Edited strokes survive a change of size, and a play under way starts again at the new
  // size.
  void magnify_keeps_edits_and_restarts_the_play() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    TAnimationPlayer* player = w->pad_player;
    player->stroke_list.strokes.resize(2);
    const TStrokePoint first = player->stroke_list.strokes[0].front();
    w->strokes_modified = true;

    w->magnify_click();
    QVERIFY(w->pad_player != player);
    player = w->pad_player;
    QCOMPARE(player->stroke_list.stroke_count(), 2);
    QCOMPARE(player->stroke_list.strokes[0].front().x, first.x * 1.2);
    QCOMPARE(player->stroke_list.strokes[0].front().y, first.y * 1.2);
    QVERIFY(w->strokes_modified);  // still the user's to save

    player->refresh_playback();
    QVERIFY(player->playing);
    player->play_tick();  // places the pen
    player->play_tick();  // draws the first points
    QVERIFY(player->playing);
    QVERIFY(player->play_pos > 0);
    w->magnify_click();
    QVERIFY(w->pad_player != player);
    QCOMPARE(w->pad_player->size(), QSize(288, 288));
    QVERIFY(w->pad_player->playing);
    QCOMPARE(w->pad_player->play_pos, 0);
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), 2);
    QVERIFY(!player->isVisible());
  }

  // The buttons act on the player of the moment, not on the ones before it.
  void buttons_follow_the_new_player() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    TAnimationPlayer* old_player = w->pad_player;
    w->show_text(QStringLiteral("大"));
    TAnimationPlayer* player = w->pad_player;
    QVERIFY(player != old_player);

    w->replay_button->click();
    QVERIFY(player->playing);
    QVERIFY(!old_player->playing);
    w->pause_button->click();
    QVERIFY(!player->playtimer->isActive());
    w->stop_button->click();
    QVERIFY(!player->playing);
    const bool grey = w->grey_base_switch;
    w->hand_button->click();
    QCOMPARE(w->grey_base_switch, !grey);
    const bool two = w->two_colour_switch;
    w->alt_colour_button->click();
    QCOMPARE(w->two_colour_switch, !two);
  }

  // A missing button picture is named; the program runs on with the player.
  void missing_button_picture() {
    Home home;
    home.remove_program_file("sreplay.bmp");
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QVERIFY2(!dialogs.shown.isEmpty() && dialogs.shown.first().contains("sreplay.bmp"),
             qPrintable(dialogs.shown.join('|')));
    QVERIFY(w->pad_player);
    QCOMPARE(w->current_zi_unicode, QStringLiteral("好"));
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), kStrokesOfHao);
  }

  // With user-defined characters in use, 597D.wrt stands for 好 instead of the database.
  void user_defined_character_is_loaded() {
    Home home;
    QVERIFY(home.put_user_character("597D.wrt", kTwoStrokes));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QCOMPARE(w->current_zi_unicode, QStringLiteral("好"));
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), 2);

    w->n18->trigger();  // user-defined characters off: the database's 好
    QVERIFY(!w->use_custom_zi);
    QVERIFY(!w->n18->isChecked());
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), kStrokesOfHao);
    w->n18->trigger();
    QVERIFY(w->n18->isChecked());
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), 2);

    // The user's file changed by another program is what the next show of 好 shows, on the
    // pad and on a sheet, after the database's characters went through the same window.
    QVERIFY(home.put_user_character("597D.wrt", kTwoStrokes.left(kTwoStrokes.indexOf("100\t20"))));
    w->receive_text(QStringLiteral("讓"), TForm1::TextSource::kClipboard);
    QCOMPARE(w->current_zi_unicode, QStringLiteral("讓"));
    w->receive_text(QStringLiteral("好"), TForm1::TextSource::kClipboard);
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), 1);
    QStringList left_out, errors;
    const auto sheet = w->load_sheet_characters({QStringLiteral("好"), QStringLiteral("讓")},
                                                left_out, errors);
    QCOMPARE(sheet.size(), std::size_t(2));
    QCOMPARE(sheet[0].strokes.stroke_count(), 1);
    QVERIFY2(left_out.isEmpty() && errors.isEmpty(), qPrintable(errors.join('|')));
  }

  // A settings file beside the user's character sets the two sliders.
  void settings_file_sets_the_sliders() {
    Home home;
    QVERIFY(home.put_user_character("597D.wrt", kTwoStrokes));
    DefSettings settings;
    settings.show_grid = true;
    settings.pen_speed = 40;
    settings.stroke_interval = 7;
    QVERIFY(home.put_user_character("597D.def", encode_def_record(settings)));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), 2);
    QCOMPARE(w->TrackBar1->value(), 40);
    QCOMPARE(w->TrackBar2->value(), 7);
    QCOMPARE(w->pen_speed_position(), 40);
  }

  // A character that cannot be shown leaves the old player in place; a missing database
  // says so.
  void character_not_shown_data() {
    QTest::addColumn<bool>("database_gone");
    QTest::addColumn<QString>("zi");
    QTest::newRow("database gone") << true << QStringLiteral("好");
    QTest::newRow("no form in the code page") << false << QStringLiteral("?");
    QTest::newRow("star") << false << QStringLiteral("*");
  }
  void character_not_shown() {
    QFETCH(bool, database_gone);
    QFETCH(QString, zi);
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    TAnimationPlayer* player = w->pad_player;
    if (database_gone) home.remove_program_file("strokes.cdf");
    w->current_zi = zi;
    w->show_ani_writing();
    QCOMPARE(w->pad_player.data(), player);
    QCOMPARE(player->stroke_list.stroke_count(), kStrokesOfHao);
    QCOMPARE(w->stroke_db_present, !database_gone);
    if (database_gone)
      QCOMPARE(dialogs.shown, QStringList{w->get_lang_text("1012") + w->get_lang_text("1026")});
    else
      QVERIFY(dialogs.shown.isEmpty());
  }

  // Enter takes the field's first non-blank character; a click selects the whole text.
  void input_field() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QLineEdit* field = w->zi_inputfield1;
    QCOMPARE(field->font().family(), QStringLiteral("simhei"));
    QCOMPARE(field->font().pointSize(), 12);

    field->setText(QStringLiteral(" 大小"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(w->current_zi_unicode, QStringLiteral("大"));
    QCOMPARE(w->pad_player->stroke_list.stroke_count(),
             stroke_entries("strokes.cdf", "\xA4\x6A", QStringLiteral("大")));
    QCOMPARE(field->text(), QStringLiteral("大"));

    field->setText(QStringLiteral("ab"));
    field->setCursorPosition(1);
    send_mouse(field, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    send_mouse(field, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(field->selectedText(), QStringLiteral("ab"));
  }

  // An attempt that ends plays its character in two colours; practice goes on with the next
  // character that arrives, until the learner turns it off.
  void practice_goes_on_with_the_next_character() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    w->show_text(QStringLiteral("口"));
    w->practice_click();
    QVERIFY(w->practice_on);
    w->practice_play();  // what the end of an attempt asks for
    QVERIFY(!w->practice_on);
    QVERIFY(w->practice_entry->isChecked());
    w->show_text(QStringLiteral("日"));
    QVERIFY(w->practice_on);
    QVERIFY(w->practice_pad);
    QCOMPARE(w->practice_pad->session().character().medians.size(), std::size_t(4));

    // Turned off between two characters, it stays off.
    w->practice_play();
    w->practice_click();
    QVERIFY(!w->practice_entry->isChecked());
    w->show_text(QStringLiteral("月"));
    QVERIFY(!w->practice_on);
  }

  // Dragging the panel by its face keeps it inside the client area and under the player;
  // by the panel itself it moves freely.
  void panel_dragging() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    w->magnify_click();  // 240: a 210-pixel panel in a 250-pixel client area
    QWidget* panel = w->Panel1;
    const int top = panel->y();
    QCOMPARE(panel->x(), 20);

    auto drag = [&](QWidget* by, QPoint from, QPoint to) {
      send_mouse(by, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
      send_mouse(by, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
      send_mouse(by, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    };
    drag(w->Image4, {50, 50}, {60, 50});
    QCOMPARE(panel->pos(), QPoint(30, top));
    drag(w->Image4, {50, 50}, {500, 50});
    QCOMPARE(panel->pos(), QPoint(40, top));
    drag(w->Image4, {50, 50}, {-500, 90});  // too far left, and never lower
    QCOMPARE(panel->pos(), QPoint(0, top));
    drag(w->Image4, {50, 50}, {50, -100});  // never over the player
    QCOMPARE(panel->pos(), QPoint(0, top));
    drag(w->Panel1, {50, 50}, {57, 40});
    QCOMPARE(panel->pos(), QPoint(7, top - 10));
    // A move without the left button does nothing.
    send_mouse(w->Image4, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    send_mouse(w->Image4, QEvent::MouseMove, {70, 50}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(panel->pos(), QPoint(7, top - 10));
  }

  // Switching the grid off while the character plays starts the play again without it;
  // switching it on again while idle shows it in the edit view.
  void grid_switch_restarts_the_play() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    TAnimationPlayer* player = w->pad_player;
    player->refresh_playback();
    player->play_tick();  // places the pen
    player->play_tick();  // draws the first points
    QVERIFY(player->playing);
    QVERIFY(player->play_pos > 0);
    QVERIFY(grid_pixels(player->base_picture) > 0);

    w->N2->trigger();
    QVERIFY(!w->show_nine_grid);
    QVERIFY(!w->N2->isChecked());
    QVERIFY(player->playing);
    QCOMPARE(player->play_pos, 0);
    QCOMPARE(grid_pixels(player->base_picture), 0);

    player->stop_playback();
    w->N2->trigger();
    QVERIFY(w->show_nine_grid && w->N2->isChecked() && player->show_grid);
    QVERIFY(!player->playing);
    QVERIFY(grid_pixels(player->control_picture) > 0);
  }

  // A display switch is the window's: the next character's player takes it.
  void display_switch_reaches_the_next_player_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("N2 grid") << "N2";
    QTest::newRow("N13 pencil") << "N13";
    QTest::newRow("N20 flash markers") << "N20";
  }
  void display_switch_reaches_the_next_player() {
    QFETCH(QString, entry);
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    auto player_switch = [&](const TAnimationPlayer* p) {
      if (entry == "N2") return p->show_grid;
      if (entry == "N13") return p->show_pen;
      return p->show_flash_markers;
    };
    QAction* action = w->findChild<QAction*>(entry);
    QVERIFY(action);
    QVERIFY(player_switch(w->pad_player));
    action->trigger();
    QVERIFY(!action->isChecked());
    QVERIFY(!player_switch(w->pad_player));
    w->show_text(QStringLiteral("大"));
    QVERIFY(!player_switch(w->pad_player));
    action->trigger();
    QVERIFY(action->isChecked());
    QVERIFY(player_switch(w->pad_player));
  }

  // Without both traditional files nothing changes; with them the character in the field
  // is shown from the traditional database and the choice is saved.
  void database_switch_data() {
    QTest::addColumn<QString>("missing");
    QTest::newRow("tstrokes.cdf missing") << "tstrokes.cdf";
    QTest::newRow("tstrokes-idx.dat missing") << "tstrokes-idx.dat";
    QTest::newRow("both present") << "";
  }
  void database_switch() {
    QFETCH(QString, missing);
    Home home;
    if (!missing.isEmpty()) home.remove_program_file(missing);
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    w->zi_inputfield1->setText(QStringLiteral("大"));
    TAnimationPlayer* before = w->pad_player;

    w->N41->trigger();
    const QString prefer = home.documents + QStringLiteral("/scv user data/conf/prefer.cfg");
    const RecordRead<PreferRec> saved = read_prefer_file(prefer);
    QVERIFY(saved.record);
    if (!missing.isEmpty()) {
      QVERIFY(w->N42->isChecked());
      QVERIFY(!w->N41->isChecked());
      QCOMPARE(w->stroke_db_name, QStringLiteral("strokes.cdf"));
      QCOMPARE(w->stroke_idx_name, QStringLiteral("strokes-idx.dat"));
      QCOMPARE(saved.record->stroke_db(), QStringLiteral("strokes.cdf"));
      QCOMPARE(w->pad_player.data(), before);
      return;
    }
    QVERIFY(w->N41->isChecked());
    QVERIFY(!w->N42->isChecked());
    QCOMPARE(w->stroke_db_name, QStringLiteral("tstrokes.cdf"));
    QCOMPARE(w->stroke_idx_name, QStringLiteral("tstrokes-idx.dat"));
    QCOMPARE(saved.record->stroke_db(), QStringLiteral("tstrokes.cdf"));
    QCOMPARE(w->current_zi_unicode, QStringLiteral("大"));
    QCOMPARE(w->pad_player->stroke_list.stroke_count(),
             stroke_entries("tstrokes.cdf", "\xA4\x6A", QStringLiteral("大")));

    w->N42->trigger();
    QVERIFY(w->N42->isChecked() && !w->N41->isChecked());
    QCOMPARE(read_prefer_file(prefer).record->stroke_db(), QStringLiteral("strokes.cdf"));
  }

  // "更新" keeps the edited strokes as the user's character; it is there after a restart.
  void update_survives_a_restart() {
    Home home;
    platform::ScriptedDialogs dialogs;
    {
      auto w = home.start(dialogs);
      w->pad_player->stroke_list.strokes.resize(2);
      w->strokes_modified = true;
      w->N17->trigger();
      QVERIFY(!w->strokes_modified);
      QVERIFY(QFileInfo::exists(home.udefined("597D.wrt")));
    }
    auto w = home.start(dialogs);
    QCOMPARE(w->current_zi_unicode, QStringLiteral("好"));
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), 2);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('|')));
  }

  // A folder that cannot be made: the error is shown and the strokes stay unsaved.
  void update_into_an_unusable_folder() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    const QString blocker = home.documents + QStringLiteral("/a file");
    QVERIFY(write_file(blocker, "x"));
    w->udefined_dir = blocker + QStringLiteral("/udefined/");
    w->strokes_modified = true;
    w->N17Click();
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(w->strokes_modified);
  }

  // "刪除" (menu) and "刪除這個自定的文字" (pop-up) with and without the user's file.
  void delete_user_character_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("file_there");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("expected_texts");
    QTest::addColumn<bool>("file_left");
    QTest::newRow("menu, Yes") << "N19" << true << true << QStringList{"1003", "1004"} << false;
    QTest::newRow("menu, No") << "N19" << true << false << QStringList{"1003"} << true;
    QTest::newRow("menu, no file") << "N19" << false << true << QStringList{"1005"} << false;
    QTest::newRow("pop-up, Yes") << "N25" << true << true << QStringList{"1003", "1004"} << false;
    QTest::newRow("pop-up, No") << "N25" << true << false << QStringList{"1003"} << true;
    QTest::newRow("pop-up, no file")
        << "N25" << false << true << QStringList{"1003", "1008"} << false;
  }
  void delete_user_character() {
    QFETCH(QString, entry);
    QFETCH(bool, file_there);
    QFETCH(bool, answer);
    QFETCH(QStringList, expected_texts);
    QFETCH(bool, file_left);
    Home home;
    if (file_there) QVERIFY(home.put_user_character("597D.wrt", kTwoStrokes));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), file_there ? 2 : kStrokesOfHao);
    for (const QString& text : texts(*w, expected_texts)) QVERIFY(!text.isEmpty());

    dialogs.shown.clear();
    dialogs.answers.push_back(answer);
    w->findChild<QAction*>(entry)->trigger();
    QCOMPARE(dialogs.shown, texts(*w, expected_texts));
    QCOMPARE(QFileInfo::exists(home.udefined("597D.wrt")), file_left);
    // After a deletion the database's character is on the pad again.
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), file_left ? 2 : kStrokesOfHao);
  }

  // 着 (the entry 001), 002 and 003 each keep their own user file: saving an edited 着
  // changes neither 002 nor 003, and deleting while 002 is shown leaves the user's 着.
  void special_entries_have_their_own_files() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    auto show = [&](const QString& text) {
      w->zi_inputfield1->setText(text);
      QTest::keyClick(w->zi_inputfield1, Qt::Key_Return);
      QCOMPARE(w->current_zi_unicode, text == u"着"_qs ? u"001"_qs : text);
    };
    show(u"002"_qs);
    const TLines entry_002 = w->pad_player->stroke_list.strokes;
    show(u"003"_qs);
    const TLines entry_003 = w->pad_player->stroke_list.strokes;
    QVERIFY(entry_002.size() != 2 && entry_003.size() != 2);

    show(u"着"_qs);
    w->pad_player->stroke_list.strokes.resize(2);
    w->strokes_modified = true;
    w->N17->trigger();
    QVERIFY(QFileInfo::exists(home.udefined("7740.wrt")));
    QVERIFY(!QFileInfo::exists(home.udefined("0030.wrt")));

    show(u"002"_qs);
    QVERIFY(w->pad_player->stroke_list.strokes == entry_002);
    show(u"003"_qs);
    QVERIFY(w->pad_player->stroke_list.strokes == entry_003);
    dialogs.shown.clear();
    dialogs.answers.push_back(true);
    w->N19->trigger();  // 刪除 while 003 is shown: there is nothing of the user's to delete
    QCOMPARE(dialogs.shown, texts(*w, {"1005"}));
    QVERIFY(QFileInfo::exists(home.udefined("7740.wrt")));

    show(u"001"_qs);  // typed as the entry, it is the same 着
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), 2);
  }

  // A 着 saved by an earlier version as 0030.wrt is still the user's 着, under its own name.
  void old_file_of_zhe_keeps_working() {
    Home home;
    QVERIFY(home.put_user_character("0030.wrt", kTwoStrokes));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    w->zi_inputfield1->setText(u"002"_qs);
    QTest::keyClick(w->zi_inputfield1, Qt::Key_Return);
    QVERIFY(w->pad_player->stroke_list.stroke_count() != 2);  // not 002's
    w->zi_inputfield1->setText(u"着"_qs);
    QTest::keyClick(w->zi_inputfield1, Qt::Key_Return);
    QCOMPARE(w->pad_player->stroke_list.stroke_count(), 2);
    QVERIFY(QFileInfo::exists(home.udefined("7740.wrt")));
    QVERIFY(!QFileInfo::exists(home.udefined("0030.wrt")));
    // and 刪除 removes it for good
    dialogs.answers.push_back(true);
    w->N19->trigger();
    QVERIFY(!QFileInfo::exists(home.udefined("7740.wrt")));
    QVERIFY(w->pad_player->stroke_list.stroke_count() != 2);
    QVERIFY2(dialogs.shown.size() == 2, qPrintable(dialogs.shown.join('|')));
  }

  // Adding a flash marker needs a selected stroke; the editor's modes come back after it.
  void flash_marker_commands() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    TAnimationPlayer* player = w->pad_player;

    w->N22->trigger();
    QCOMPARE(dialogs.shown, QStringList{w->get_lang_text("1029")});
    QCOMPARE(player->stroke_list.stroke_count(), kStrokesOfHao);

    // The marker follows the last run of the first stroke (its runs are tied by join marks).
    player->selected_stroke = 0;
    const int marker = joined_runs(player->stroke_list, 0).last + 1;
    w->N22->trigger();
    QCOMPARE(player->stroke_list.stroke_count(), kStrokesOfHao + 1);
    QCOMPARE(player->stroke_list.strokes[std::size_t(marker)].front().kind, kFlash);
    QVERIFY(w->strokes_modified);
    QVERIFY(!w->adding_flash_on);
    QVERIFY(w->edit_select_mode_on);
    QCOMPARE(player->selected_stroke, -1);

    player->selected_stroke = marker;
    w->N21->trigger();
    QCOMPARE(player->stroke_list.stroke_count(), kStrokesOfHao);
  }

  // Ending move mode with a right click, as under X11 where the pop-up menu is asked for
  // when the button goes down: the menu opens only once the button is up, so the editor
  // sees the release (no drag is left behind) and the release chooses no entry. "Add
  // Flash Marker" then makes the marker a stroke of its own, which "Delete Flash Marker"
  // removes again.
  void right_click_ends_move_mode() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    TAnimationPlayer* player = w->pad_player;
    QWindow* window = w->windowHandle();
    const TStrokePoint& first = player->stroke_list.strokes[0].front();
    const QPoint on_stroke(qRound(first.x), qRound(first.y));
    const auto in_window = [&](QPoint at) { return player->mapTo(w.get(), at); };
    const int stroke = player->find_stroke_at(on_stroke.x(), on_stroke.y()).stroke;
    QVERIFY(stroke >= 0);

    int menus = 0;
    bool button_down_at_menu = true, dragging_at_menu = true;
    QList<QAction*> chosen;
    connect(w->PopupMenu1, &QMenu::aboutToShow, w.get(), [&] {
      ++menus;
      button_down_at_menu = player->button_down;
      dragging_at_menu = player->dragging;
      QTimer::singleShot(0, w->PopupMenu1, &QMenu::close);
    });
    connect(w->PopupMenu1, &QMenu::triggered, w.get(), [&](QAction* a) { chosen << a; });

    QTest::mouseClick(window, Qt::LeftButton, {}, in_window(on_stroke));
    QCOMPARE(player->selected_stroke, stroke);

    QTest::mouseClick(window, Qt::RightButton, {}, in_window(on_stroke));
    QTRY_COMPARE(menus, 1);
    QVERIFY(player->move_mode);
    QTest::mouseMove(window, in_window(on_stroke + QPoint(6, 4)));
    QTest::mouseMove(window, in_window(on_stroke + QPoint(12, 8)));
    QTRY_VERIFY(player->dragging);
    QTest::mouseClick(window, Qt::RightButton, {}, in_window(on_stroke + QPoint(12, 8)));
    QTRY_COMPARE(menus, 2);
    QVERIFY(!player->move_mode);
    QVERIFY(!button_down_at_menu);
    QVERIFY(!dragging_at_menu);
    QVERIFY(!player->dragging);
    QVERIFY(chosen.isEmpty());
    QCOMPARE(player->selected_stroke, stroke);

    const int marker = joined_runs(player->stroke_list, stroke).last + 1;
    w->N22->trigger();
    QCOMPARE(player->stroke_list.stroke_count(), kStrokesOfHao + 1);
    QCOMPARE(player->stroke_list.strokes[std::size_t(marker)].front().kind, kFlash);
    player->selected_stroke = marker;
    w->N21->trigger();
    QCOMPARE(player->stroke_list.stroke_count(), kStrokesOfHao);
  }

  // Stay-on-top follows the window's state, whichever way the entry is reached.
  void stay_on_top_switch() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    const bool on_top = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    QCOMPARE(w->N5->isChecked(), on_top);
    w->N5->trigger();
    QCOMPARE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), !on_top);
    QCOMPARE(w->N5->isChecked(), !on_top);
    w->N5Click();
    QCOMPARE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on_top);
    QCOMPARE(w->N5->isChecked(), on_top);
  }

  // The configuration program starts only when it is an executable file.
  void configuration_program() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    const QString config = home.program + QStringLiteral("/config");
    const QString marker = home.program + QStringLiteral("/started");
    QVERIFY(write_file(config, "#!/bin/sh\necho started > \"$PWD/started\"\n"));
    w->N47Click();  // not executable
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(!QFileInfo::exists(marker));
    QFile::setPermissions(config, QFile::permissions(config) | QFile::ExeOwner);
    w->N47Click();
    QTRY_VERIFY(QFileInfo::exists(marker));
  }
};

QTEST_MAIN(PadTest)
#include "test_pad.moc"
