// Practice and stepping in the main window on the real database: a whole attempt drawn with
// the mouse, a stroke drawn backwards, the model shown after a second miss, the caption for
// each kind of miss, a play or a new
// character during an attempt, Magnify during an attempt, the summary on the pad, a
// user-defined character, stepping through the strokes from wherever the focus is, the
// review from the practice log and the leniency setting.

#include "pad_mouse.h"
#include "platform/canvas.h"
#include "practice/pad_drawing.h"
#include "practice/practice_pad.h"
#include "practice/practice_settings.h"
#include "practice/stroke_features.h"
#include "shell/mainwindow.h"
#include "window_home.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace practice;

Q_DECLARE_METATYPE(practice::AttemptSummary)

namespace {

constexpr uint32_t kGreen = 0x00AA00;  // the pen colour picked for the tests
constexpr int kStrokesOfHao = 6;

// Two strokes: a horizontal and a vertical, in the unscaled 200-pixel box.
const QByteArray kTwoStrokes =
    "40\t50\t8\t0\t-\t0\t2\t0\r\n"
    "160\t50\t8\t0\t-\t0\t2\t0\r\n"
    "-\t-\t-\t-\t-\t-\t0\t-\r\n"
    "100\t20\t8\t0\t-\t0\t2\t0\r\n"
    "100\t180\t8\t0\t-\t0\t2\t0\r\n"
    "-\t-\t-\t-\t-\t-\t0\t-\r\n";

Polyline reversed(Polyline line) {
  std::reverse(line.begin(), line.end());
  return line;
}

// The point halfway along the stroke.
QPoint middle(const Polyline& stroke) {
  return pixel(resample(stroke, 3)[1]);
}

uint32_t colour_at(const TAnimationPlayer* player, QPoint at) {
  return platform::from_qrgb(player->control_picture.pixel(at));
}

bool shown_and_active(QWidget* window) {
  window->show();
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

class Home : public LinkedProgramHome {
 public:
  Home() : LinkedProgramHome(false) {}
  std::unique_ptr<TForm1> start(platform::ScriptedDialogs& dialogs) const {
    auto w = std::make_unique<TForm1>(environment(dialogs));
    w->pick_colour(kGreen, false);
    return w;
  }
  // Started with practice on.
  std::unique_ptr<TForm1> practising(platform::ScriptedDialogs& dialogs) const {
    auto w = start(dialogs);
    w->practice_entry->trigger();
    return w;
  }
};

}  // namespace

class TestPracticePad : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qRegisterMetaType<AttemptSummary>(); }

  void whole_attempt_drawn_right() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    w->two_colour_switch = false;
    TAnimationPlayer* player = w->pad_player;
    const TLineList strokes_before = player->stroke_list;

    w->practice_entry->trigger();
    QVERIFY(w->practice_on);
    QVERIFY(w->practice_entry->isChecked());
    PracticePad* pad = w->practice_pad;
    QVERIFY(pad);
    const auto medians = pad->session().character().medians;
    QCOMPARE(int(medians.size()), kStrokesOfHao);
    // The base without the character's own ink.
    QCOMPARE(pixels_of(player->control_picture, 0x000000), 4 * 199);  // the frame alone
    QSignalSpy finished(pad, &PracticePad::attempt_finished);
    pad->summary_ms = 0;

    QCOMPARE(pixels_of(player->control_picture, kGreen), 0);
    for (std::size_t i = 0; i < medians.size(); ++i) {
      const int green_before = pixels_of(player->control_picture, kGreen);
      draw(player, medians[i]);
      QCOMPARE(pad->session().expected(), i + 1);
      // The model stroke now shows in the pen colour.
      QCOMPARE(colour_at(player, middle(medians[i])), kGreen);
      QVERIFY(pixels_of(player->control_picture, kGreen) > green_before);
    }
    QCOMPARE(finished.count(), 1);
    const auto summary = finished.first().first().value<AttemptSummary>();
    QCOMPARE(summary.strokes, kStrokesOfHao);
    QCOMPARE(summary.right_first_time, kStrokesOfHao);
    QCOMPARE(summary.total_misses(), 0);
    QCOMPARE(summary.order_errors, 0);

    // The editor was off: the strokes are as they were.
    QVERIFY(!w->strokes_modified);
    QCOMPARE(player->stroke_list.strokes, strokes_before.strokes);

    // The attempt is logged, and after the summary the character plays in two colours once.
    const QByteArray log = read_file(home.user_data("practice.log"));
    QCOMPARE(log.count("\r\n"), 1);
    QVERIFY(log.contains("\t\xE5\xA5\xBD\t6\t0\t0\r\n"));
    // The entry stays ticked: practice goes on with the next character.
    QTRY_VERIFY(!w->practice_on);
    QVERIFY(w->practice_entry->isChecked());
    QVERIFY(player->playing);
    QVERIFY(player->two_colour_mode);
    QVERIFY(!w->two_colour_switch);
    QVERIFY(dialogs.shown.isEmpty());
  }

  void stroke_drawn_backwards_is_one_miss() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.practising(dialogs);
    TAnimationPlayer* player = w->pad_player;
    PracticePad* pad = w->practice_pad;
    const auto medians = pad->session().character().medians;
    QSignalSpy finished(pad, &PracticePad::attempt_finished);

    draw(player, reversed(medians[0]));
    QCOMPARE(pad->session().expected(), std::size_t(0));
    // The rejected stroke shows in the highlight colour a moment, then goes.
    QVERIFY(pad->rejected_timer.isActive());
    QCOMPARE(colour_at(player, middle(medians[0])), player->highlight_colour);
    pad->rejected_timer.setInterval(0);
    QTRY_VERIFY(!pad->rejected_timer.isActive());
    QVERIFY(colour_at(player, middle(medians[0])) != player->highlight_colour);

    for (const Polyline& stroke : medians) draw(player, stroke);
    QCOMPARE(finished.count(), 1);
    const auto summary = finished.first().first().value<AttemptSummary>();
    QCOMPARE(summary.misses, (std::vector<int>{1, 0, 0, 0, 0, 0}));
    QCOMPARE(summary.right_first_time, kStrokesOfHao - 1);
    QVERIFY(read_file(home.user_data("practice.log")).contains("\t6\t1\t0\tdirection:1\r\n"));
  }

  // After a second miss the stroke's model shows in the highlight colour until the learner
  // draws again; each miss says why in the corner.
  void second_miss_shows_the_model() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.practising(dialogs);
    TAnimationPlayer* player = w->pad_player;
    PracticePad* pad = w->practice_pad;
    const auto medians = pad->session().character().medians;
    draw(player, medians[0]);
    const QPoint hint_at = middle(medians[1]);

    draw(player, reversed(medians[1]));
    QCOMPARE(pad->notice(), w->get_lang_text("0781"));
    QVERIFY(!pad->hint_shown());
    draw(player, medians[2]);  // too early
    QCOMPARE(pad->notice(), w->get_lang_text("0785"));
    QVERIFY(pad->hint_shown());
    QCOMPARE(colour_at(player, hint_at), player->highlight_colour);
    // Its start ringed, arrows along it in white.
    const QPoint start = pixel(medians[1].front());
    int ring = 0;
    for (int dx = -16; dx <= 16; ++dx)
      for (int dy = -16; dy <= 16; ++dy)
        if (std::hypot(dx, dy) > 6 &&
            colour_at(player, start + QPoint(dx, dy)) == player->highlight_colour)
          ++ring;
    QVERIFY(ring > 20);
    // The hint stays while the learner thinks; no timer takes it away.
    QVERIFY(!pad->rejected_timer.isActive());
    QTest::qWait(50);
    QVERIFY(pad->hint_shown());
    draw(player, medians[1]);
    QVERIFY(!pad->hint_shown());
    QVERIFY(pad->notice().isEmpty());
    QCOMPARE(pad->session().expected(), std::size_t(2));
    QCOMPARE(colour_at(player, hint_at), kGreen);
    QCOMPARE(pad->session().summary().misses[1], 2);
    QCOMPARE(pad->session().summary().order_errors, 1);
  }

  // Why a stroke was refused, in the corner of the real pad, for each kind of miss.
  void caption_says_why_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("stroke");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::newRow("backwards") << "好" << 0 << "reversed"
                               << "0781";
    QTest::newRow("stopped halfway") << "十" << 0 << "half"
                                     << "0782";
    QTest::newRow("run on") << "十" << 0 << "longer"
                            << "0787";
    QTest::newRow("hook left off") << "子" << 1 << "no hook"
                                   << "0783";
    QTest::newRow("turn drawn straight") << "口" << 1 << "straight"
                                         << "0784";
    QTest::newRow("a later stroke") << "十" << 0 << "next"
                                    << "0785";
    QTest::newRow("two in one") << "十" << 0 << "merged"
                                << "0786";
    QTest::newRow("elsewhere") << "十" << 0 << "elsewhere"
                               << "0788";
  }
  void caption_says_why() {
    QFETCH(QString, character);
    QFETCH(int, stroke);
    QFETCH(QString, how);
    QFETCH(QString, text);
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.practising(dialogs);
    w->show_text(character);
    PracticePad* pad = w->practice_pad;
    TAnimationPlayer* player = w->pad_player;
    const auto medians = pad->session().character().medians;
    for (int i = 0; i < stroke; ++i) draw(player, medians[std::size_t(i)]);
    const Polyline& model = medians[std::size_t(stroke)];
    Polyline drawn;
    if (how == u"reversed") {
      drawn = reversed(model);
    } else if (how == u"half") {
      drawn = Polyline(model.begin(), model.begin() + std::ptrdiff_t(model.size() / 2));
    } else if (how == u"longer") {
      drawn = model;
      const MatchPoint a = model.front(), b = model.back();
      for (int k = 1; k <= 60; ++k)
        drawn.push_back({b.x + (b.x - a.x) * k / 120.0, b.y + (b.y - a.y) * k / 120.0});
    } else if (how == u"no hook") {
      const StrokeFeatures f =
          stroke_features(model, std::max(player->box_width, player->box_height));
      QVERIFY(f.hook);
      for (const MatchPoint& p : model) {
        drawn.push_back(p);
        if (std::hypot(p.x - f.hook->in.x, p.y - f.hook->in.y) < 1) break;
      }
    } else if (how == u"straight") {
      drawn = resample(Polyline{model.front(), model.back()}, 30);
    } else if (how == u"next") {
      drawn = medians[std::size_t(stroke) + 1];
    } else if (how == u"merged") {
      drawn = model;
      drawn.insert(drawn.end(), medians[std::size_t(stroke) + 1].begin(),
                   medians[std::size_t(stroke) + 1].end());
    } else {
      for (const MatchPoint& p : model) drawn.push_back({p.x, p.y + 60});
    }
    draw(player, drawn);
    QCOMPARE(pad->session().expected(), std::size_t(stroke));
    QCOMPARE(pad->notice(), w->get_lang_text(text));
    QVERIFY(!pad->notice().isEmpty());
    // The caption is on the pad: its frame's grey lies in a corner.
    QVERIFY(pixels_of(player->control_picture, 0x808080) > 20);
  }

  // However a new character comes during practice, the pad shows its blank practice view
  // and practice stays on.
  void new_character_during_practice_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("copied") << "copy";
    QTest::newRow("typed into the field") << "field";
    QTest::newRow("from the review") << "show";
  }
  void new_character_during_practice() {
    QFETCH(QString, how);
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.practising(dialogs);
    draw(w->pad_player, w->practice_pad->session().character().medians[0]);
    const QString big = QStringLiteral("大");
    if (how == u"copy")
      w->clipboard_copy_reported(platform::CopySource::x11, big);
    else if (how == u"field")
      w->receive_text(big, TForm1::TextSource::kField);
    else
      w->show_text(big);
    QCOMPARE(w->current_zi_unicode, big);
    QVERIFY(w->practice_on);
    QVERIFY(w->practice_entry->isChecked());
    QCOMPARE(int(w->practice_pad->session().character().medians.size()), 3);
    QCOMPARE(w->practice_pad->session().expected(), std::size_t(0));
    // Nothing of the character's ink: the frame alone is black.
    QCOMPARE(pixels_of(w->pad_player->control_picture, 0x000000), 4 * 199);
    // One F8 ends practice.
    w->practice_entry->trigger();
    QVERIFY(!w->practice_on);
  }

  void magnify_keeps_the_attempt() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.practising(dialogs);
    auto medians = w->practice_pad->session().character().medians;
    draw(w->pad_player, medians[0]);
    draw(w->pad_player, reversed(medians[1]));
    draw(w->pad_player, medians[2]);  // too early
    draw(w->pad_player, medians[1]);
    QCOMPARE(w->practice_pad->session().expected(), std::size_t(2));

    const int width_before = w->pad_player->box_width;
    w->magnify_button->click();
    QVERIFY(w->pad_player->box_width > width_before);
    QVERIFY(w->practice_on);
    PracticePad* pad = w->practice_pad;
    QCOMPARE(pad->player(), w->pad_player.data());
    QCOMPARE(pad->session().expected(), std::size_t(2));
    // The accepted strokes show at the new size; the next stroke there is right.
    medians = pad->session().character().medians;
    QCOMPARE(colour_at(w->pad_player, middle(medians[0])), kGreen);
    QCOMPARE(colour_at(w->pad_player, middle(medians[1])), kGreen);
    QVERIFY(colour_at(w->pad_player, middle(medians[2])) != kGreen);
    QSignalSpy finished(pad, &PracticePad::attempt_finished);
    for (std::size_t i = 2; i < medians.size(); ++i) {
      draw(w->pad_player, medians[i]);
      QCOMPARE(pad->session().expected(), i + 1);
    }
    QCOMPARE(finished.count(), 1);
    const auto summary = finished.first().first().value<AttemptSummary>();
    QCOMPARE(summary.misses, (std::vector<int>{0, 2, 0, 0, 0, 0}));
    QCOMPARE(summary.order_errors, 1);
  }

  // A long summary at the smallest pad: wrapped, inside the pad, over little of the ink.
  void summary_stays_inside_the_pad() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.practising(dialogs);
    TAnimationPlayer* player = w->pad_player;
    PracticePad* pad = w->practice_pad;
    pad->summary_ms = 60000;
    const auto medians = pad->session().character().medians;
    for (const Polyline& stroke : medians) {
      draw(player, reversed(stroke));
      draw(player, reversed(stroke));
      draw(player, stroke);
    }
    QVERIFY(pad->session().finished());
    const QImage& shown = player->control_picture;
    QRect frame;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (platform::from_qrgb(shown.pixel(x, y)) == 0x808080) frame |= QRect(x, y, 1, 1);
    QVERIFY(!frame.isEmpty());
    QVERIFY2(shown.rect().adjusted(1, 1, -1, -1).contains(frame),
             qPrintable(QString("%1,%2 %3x%4")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())));
    // A whole frame: its four corners are there.
    for (QPoint corner :
         {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
      QCOMPARE(platform::from_qrgb(shown.pixel(corner)), 0x808080u);
    // Wrapped: more lines than the three of the summary.
    QVERIFY(frame.height() > 4 * player->control_canvas.text_height(QStringLiteral("M")));
    // Most of the character still shows.
    const int ink = pixels_of(strokes_picture(*player, played_strokes(*player), 0,
                                              player->stroke_list.stroke_count(), kGreen),
                              kGreen);
    QVERIFY2(pixels_of(shown, kGreen) >= ink * 3 / 4,
             qPrintable(QString("%1 of %2").arg(pixels_of(shown, kGreen)).arg(ink)));
  }

  void play_or_new_character_ends_the_attempt() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.practising(dialogs);
    const auto medians = w->practice_pad->session().character().medians;
    draw(w->pad_player, medians[0]);

    // A new character: a fresh attempt on the new pad.
    w->show_text(QStringLiteral("十"));
    QVERIFY(w->practice_on);
    QCOMPARE(w->practice_pad->player(), w->pad_player.data());
    QCOMPARE(w->practice_pad->session().expected(), std::size_t(0));
    QCOMPARE(int(w->practice_pad->session().character().medians.size()), 2);

    // A play: practice ends, nothing is logged, the pad is the editor's again.
    w->replay_button->click();
    QVERIFY(!w->practice_on);
    QVERIFY(!w->practice_pad);
    QVERIFY(w->pad_player->playing);
    QVERIFY(!QFileInfo::exists(home.user_data("practice.log")));
  }

  void user_defined_character_practised_and_stepped() {
    Home home;
    QDir().mkpath(home.user_data("udefined"));
    QVERIFY(write_file(home.user_data("udefined/597D.wrt"), kTwoStrokes));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    TAnimationPlayer* player = w->pad_player;
    QCOMPARE(player->stroke_list.stroke_count(), 2);

    // Stepping: one stroke more or less at a time, the newest in the highlight colour.
    const QPoint horizontal(60, 50), vertical(100, 120);
    w->step_forward_entry->trigger();
    QCOMPARE(w->strokes_stepped, 1);
    QCOMPARE(colour_at(player, horizontal), player->highlight_colour);
    QVERIFY(colour_at(player, vertical) != 0x000000);
    w->step_forward_entry->trigger();
    QCOMPARE(colour_at(player, horizontal), 0x000000u);  // the stroke's own colour
    QCOMPARE(colour_at(player, vertical), player->highlight_colour);
    w->step_forward_entry->trigger();  // no further than the last
    QCOMPARE(w->strokes_stepped, 2);

    // Practice on the same strokes.
    w->practice_entry->trigger();
    QVERIFY(w->practice_on);
    PracticePad* pad = w->practice_pad;
    QSignalSpy finished(pad, &PracticePad::attempt_finished);
    draw(player, {{42, 52}, {100, 49}, {158, 51}});
    draw(player, {{101, 22}, {99, 100}, {100, 178}});
    QCOMPARE(finished.count(), 1);
    QCOMPARE(colour_at(player, vertical), kGreen);
    // No stepping while practising.
    w->step_first_entry->trigger();
    QCOMPARE(w->strokes_stepped, -1);
  }

  void stepping_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("shown");
    QTest::newRow("right starts at the first stroke") << "R" << 1;
    QTest::newRow("right, right") << "RR" << 2;
    QTest::newRow("left starts one short of all") << "L" << kStrokesOfHao - 1;
    QTest::newRow("end, then left") << "EL" << kStrokesOfHao - 1;
    QTest::newRow("home") << "RRRH" << 1;
    QTest::newRow("not before the first") << "HLL" << 1;
    QTest::newRow("not past the last") << "ERR" << kStrokesOfHao;
  }
  void stepping() {
    QFETCH(QString, keys);
    QFETCH(int, shown);
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QVERIFY(shown_and_active(w.get()));
    for (QChar key : keys) {
      const Qt::Key k = key == u'R'   ? Qt::Key_Right
                        : key == u'L' ? Qt::Key_Left
                        : key == u'H' ? Qt::Key_Home
                                      : Qt::Key_End;
      QTest::keyClick(w->pad_player, k);
    }
    QCOMPARE(w->strokes_stepped, shown);
    // The newest stroke in the highlight colour over the ones before it.
    TAnimationPlayer* player = w->pad_player;
    const auto medians = practice_character(played_strokes(*player)).medians;
    QCOMPARE(colour_at(player, middle(medians[std::size_t(shown - 1)])), player->highlight_colour);
  }

  // The step keys work wherever the focus is in the active window, without a click on the
  // pad first; only the input field keeps them while it is being edited.
  void step_keys_reach_the_pad_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("shown");
    QTest::newRow("as the window opens") << "" << kStrokesOfHao;
    QTest::newRow("the speed slider") << "TrackBar1" << kStrokesOfHao;
    QTest::newRow("the interval slider") << "TrackBar2" << kStrokesOfHao;
    QTest::newRow("a button") << "replay" << kStrokesOfHao;
    QTest::newRow("the field, being edited") << "field" << -1;
    QTest::newRow("the field, after Return") << "field+return" << kStrokesOfHao;
  }
  void step_keys_reach_the_pad() {
    QFETCH(QString, focus);
    QFETCH(int, shown);
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QVERIFY(shown_and_active(w.get()));
    QWidget* target = focus == u"TrackBar1"        ? static_cast<QWidget*>(w->TrackBar1)
                      : focus == u"TrackBar2"      ? static_cast<QWidget*>(w->TrackBar2)
                      : focus == u"replay"         ? static_cast<QWidget*>(w->replay_button)
                      : focus.startsWith(u"field") ? static_cast<QWidget*>(w->zi_inputfield1)
                                                   : nullptr;
    if (target) {
      target->setFocus();
      QTRY_COMPARE(QApplication::focusWidget(), target);
    }
    if (focus == u"field+return") QTest::keyClick(w->zi_inputfield1, Qt::Key_Return);
    const int speed = w->TrackBar1->value(), interval = w->TrackBar2->value();
    QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
    QTest::keyClick(receiver, Qt::Key_Home);
    QTest::keyClick(receiver, Qt::Key_End);
    QCOMPARE(w->strokes_stepped, shown);
    QCOMPARE(w->TrackBar1->value(), speed);
    QCOMPARE(w->TrackBar2->value(), interval);
  }

  void review_steps_through_troublesome_characters() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    const QString today = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString long_ago = QDateTime::currentDateTimeUtc().addDays(-40).toString(Qt::ISODate);
    QVERIFY(
        write_file(home.user_data("practice.log"),
                   (today + "\t十\t2\t1\t0\r\n" + today + "\t木\t4\t3\t1\thook:2 order:1\r\n" +
                    "damaged\r\n" + long_ago + "\t人\t2\t9\t0\r\n" + today + "\t好\t6\t0\t0\r\n")
                       .toUtf8()));
    w->review_entry->trigger();
    QCOMPARE(w->current_zi_unicode, QStringLiteral("木"));
    // The damaged third line is named, with the log's path.
    QCOMPARE(dialogs.shown, QStringList{w->get_lang_text("0773").arg(home.user_data("practice.log"),
                                                                     QStringLiteral("3"))});
    // What went wrong most often, where the log says: 木's hooks; 十's line is older.
    const QString most_often = w->get_lang_text("0789").arg(w->get_lang_text("0783"));
    QVERIFY2(w->pad_player->toolTip().endsWith(most_often), qPrintable(w->pad_player->toolTip()));
    w->review_entry->trigger();
    QCOMPARE(w->current_zi_unicode, QStringLiteral("十"));
    QVERIFY(!w->pad_player->toolTip().contains(w->get_lang_text("0789").left(4)));
    w->review_entry->trigger();
    QCOMPARE(dialogs.shown.last(), w->get_lang_text("0772"));
    QCOMPARE(w->current_zi_unicode, QStringLiteral("十"));
    w->review_entry->trigger();  // a fresh review
    QCOMPARE(w->current_zi_unicode, QStringLiteral("木"));
  }

  void nothing_to_review() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    w->review_entry->trigger();
    QCOMPARE(dialogs.shown, QStringList{w->get_lang_text("0771")});
    QCOMPARE(w->current_zi_unicode, QStringLiteral("好"));
  }

  void leniency_is_kept() {
    Home home;
    {
      platform::ScriptedDialogs dialogs;
      auto w = home.start(dialogs);
      QVERIFY(w->normal_entry->isChecked());
      w->lenient_entry->trigger();
      QCOMPARE(w->practice_leniency, kLenientLeniency);
    }
    QCOMPARE(read_file(home.user_data("conf/practice.cfg")), QByteArray("leniency=1.5\r\n"));
    {
      platform::ScriptedDialogs dialogs;
      auto w = home.start(dialogs);
      QVERIFY(w->lenient_entry->isChecked());
      QCOMPARE(w->practice_leniency, kLenientLeniency);
      QVERIFY(dialogs.shown.isEmpty());
    }
    // A damaged file is reported and kept; the session uses the default.
    QVERIFY(write_file(home.user_data("conf/practice.cfg"), "leniency=much\r\n"));
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QCOMPARE(w->practice_leniency, kDefaultLeniency);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(read_file(home.user_data("conf/practice.cfg")), QByteArray("leniency=much\r\n"));
  }
};

QTEST_MAIN(TestPracticePad)
#include "test_window.moc"
