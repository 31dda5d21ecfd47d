#include "ci_skip.h"
#include "chardata/strokedb.h"
#include "platform/canvas.h"
#include "player/animationplayer.h"

#include <QPointer>
#include <QtTest>
#include <memory>

namespace {

TStrokePoint point(double x, double y, int kind = kLine, int width = 3) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.kind = kind;
  p.pen_width = width;
  return p;
}

TStrokePoint end(int kind = kPlain) {
  return TStrokePoint::stroke_end(kind);
}

TStrokePoint whole(TStrokePoint p) {
  p.drawn_whole = true;
  return p;
}

uint32_t colour_at(const QImage& picture, int x, int y) {
  return platform::from_qrgb(picture.pixel(x, y));
}

// A player on a 200-pixel box with a scripted host and its own work folder.
struct Rig {
  QTemporaryDir dir;
  SimplePlayerHost host;
  std::unique_ptr<TAnimationPlayer> player;

  Rig() {
    host.work_folder = host.tmp_folder = dir.path();
    host.grey_base = false;
    host.two_colour = false;
    player = std::make_unique<TAnimationPlayer>(nullptr, host);
    player->box_width = player->box_height = 200;
    player->init_player(VEMO_PROGRAM_DIR);
    player->work_folder = dir.path();
    player->character = "x";
  }

  void start(const TObjList& raw) {
    player->raw_points = raw;
    player->stroke_list = split_into_strokes(raw);
    player->two_colour_mode = host.two_colour;
    player->grey_base = host.grey_base;
    player->start_playback();
  }

  // Ticks until the play ends; the interval set by each tick, in order.
  QList<int> run_to_end(int max_ticks = 200000) {
    QList<int> intervals;
    while (player->playing && max_ticks-- > 0) {
      player->play_tick();
      if (player->playing) intervals << player->playtimer->interval();
    }
    return intervals;
  }
};

// Lays the non-white pixels of source over picture with source's top-left at `at`.
void lay_over(QImage& picture, const QImage& source, QPoint at) {
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) {
      const QPoint to = at + QPoint(x, y);
      if (!picture.rect().contains(to)) continue;
      const QRgb pixel = source.pixel(x, y);
      if ((pixel & 0xFFFFFF) != 0xFFFFFF) picture.setPixel(to, pixel);
    }
}

// How many rows a horizontal line of the pen width covers, drawn on a canvas of its own.
int reference_line_rows(int width) {
  QImage picture(200, 200, QImage::Format_RGB32);
  picture.fill(Qt::white);
  platform::Canvas canvas(picture);
  canvas.pen.width = width;
  canvas.move_to(20, 100);
  canvas.line_to(180, 100);
  int rows = 0;
  for (int y = 0; y < 200; ++y) rows += (picture.pixel(100, y) & 0xFFFFFF) != 0xFFFFFF;
  return rows;
}

// Two strokes: (10,10)-(13,10) and (20,20)-(20,22).
TObjList two_short_strokes() {
  return {point(10, 10), point(13, 10), end(), point(20, 20), point(20, 22), end()};
}

}  // namespace

Q_DECLARE_METATYPE(TObjList)

class PlaybackTest : public QObject {
  Q_OBJECT

 private slots:
  void new_player_defaults() {
    Rig rig;
    TAnimationPlayer& p = *rig.player;
    QCOMPARE(p.selected_stroke, -1);
    QVERIFY(!p.playing);
    QVERIFY(p.flash_enabled);
    QCOMPARE(p.zoom, 1.0);
    QCOMPARE(p.step_ms, 30);
    QCOMPARE(p.overlap_ms, 250);
    QCOMPARE(p.flash_ms, 250);
    QCOMPARE(p.capture_every, 6);
    QCOMPARE(p.frame_counter, 1);
    QVERIFY(!p.playtimer->isActive());
    QCOMPARE(p.size(), QSize(200, 200));
  }

  // The interval each tick leaves behind. The playback list of the two strokes is
  // A: 10, 11, 12, 13, 13, 13, end; B: 20, 21, 22, 22, 22, end (one record a tick at speed 0).
  void interval_sequence_data() {
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("stroke_interval");
    QTest::addColumn<QList<int>>("intervals");
    const int P = 30 * 120;
    QTest::newRow("speed 0, no pause")
        << 0 << 0 << QList<int>{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
    QTest::newRow("speed 0, pause 30")
        << 0 << 30 << QList<int>{30, 30, 30, 30, 30, 30, P, P, 30, 30, 30, 30, P};
    // At speed 2 a tick plays up to three records and stops at a stroke end or a first point.
    QTest::newRow("speed 2, pause 30") << 2 << 30 << QList<int>{30, 30, P, P, 30, P};
  }
  void interval_sequence() {
    QFETCH(int, speed);
    QFETCH(int, stroke_interval);
    QFETCH(QList<int>, intervals);
    Rig rig;
    rig.host.pen_speed = speed;
    rig.host.stroke_interval = stroke_interval;
    rig.start(two_short_strokes());
    QCOMPARE(rig.player->playtimer->interval(), 1000);
    QCOMPARE(rig.player->stroke_pause, stroke_interval * 100);
    QCOMPARE(rig.run_to_end(), intervals);
    QVERIFY(!rig.player->playtimer->isActive());
  }

  void frames_presented_per_tick_data() {
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("frames");
    QTest::newRow("default speed") << 2 << 2;
    QTest::newRow("slowest") << 0 << 1;
    QTest::newRow("speed 5") << 5 << 2;
  }
  void frames_presented_per_tick() {
    QFETCH(int, speed);
    QFETCH(int, frames);
    Rig rig;
    rig.host.pen_speed = speed;
    rig.start({point(0, 50), point(150, 50), end()});
    rig.player->play_tick();  // places the pen
    const int before = rig.player->frame_counter;
    const int pos = rig.player->play_pos;
    rig.player->play_tick();
    QCOMPARE(rig.player->play_pos - pos, speed + 1);
    QCOMPARE(rig.player->frame_counter - before, frames);
  }

  void a_join_moves_the_pen_without_a_line() {
    Rig rig;
    rig.host.pen_speed = 100;
    TStrokePoint join_end = end(kJoin);
    rig.start({point(10, 100), point(40, 100), join_end, point(100, 100), point(140, 100), end()});
    rig.run_to_end();
    const QImage& trace = rig.player->trace_picture;
    QCOMPARE(colour_at(trace, 30, 100), 0u);
    QCOMPARE(colour_at(trace, 120, 100), 0u);
    QCOMPARE(colour_at(trace, 70, 100), 0xFFFFFFu);  // nothing between the two
  }

  void two_colour_recolours_finished_strokes() {
    Rig rig;
    rig.host.two_colour = true;
    rig.host.pen_speed = 0;
    rig.start({point(10, 50), point(60, 50), end(), point(10, 150), point(60, 150), end()});
    TAnimationPlayer& p = *rig.player;
    // Trace into the first stroke: it is drawn in the highlight colour.
    for (int i = 0; i < 10; ++i) p.play_tick();
    QCOMPARE(colour_at(p.trace_picture, 12, 50), p.highlight_colour);
    // Up to its stroke end: the stroke turns the base colour for 250 ms.
    while (!p.play_list[p.play_pos - 1].is_stroke_end()) p.play_tick();
    QCOMPARE(p.playtimer->interval(), 250);
    QCOMPARE(colour_at(p.trace_picture, 12, 50), p.base_colour);
    QCOMPARE(colour_at(p.control_picture, 12, 50), p.base_colour);
  }

  void flash_marker_flashes_the_stroke() {
    Rig rig;
    rig.host.pen_speed = 100;
    rig.player->capture_frames = true;
    TStrokePoint marker = point(10, 100, kFlash, 0);
    marker.flash_count = 3;
    marker.fill_colour = 0x00FF00;
    rig.start({point(10, 100), point(80, 100), end(), marker, end(kFlash)});
    TAnimationPlayer& p = *rig.player;
    QList<uint32_t> flash_colours;
    QList<int> intervals;
    while (p.playing) {
      p.play_tick();
      const TStrokePoint& played = p.play_list.empty() ? end() : p.play_list[p.play_pos - 1];
      if (p.playing && played.kind == kFlashFrame && !played.is_stroke_end()) {
        flash_colours << colour_at(p.trace_picture, 40, 100);
        intervals << p.playtimer->interval();
      }
    }
    // Flash colour and restore colour (the stroke's own black), three times.
    QCOMPARE(flash_colours, (QList<uint32_t>{0x00FF00, 0, 0x00FF00, 0, 0x00FF00, 0}));
    QCOMPARE(intervals, QList<int>(6, 250));
    QCOMPARE(rig.host.gif_requests, 1);
    // Each flash frame stood its 250 ms and the 30-ms tick of the stroke end after it.
    int flash_frames = 0;
    for (const FrameRecord& f : rig.host.last_gif_frames) flash_frames += f.delay == 28;
    QCOMPARE(flash_frames, 6);
  }

  void drawn_whole_run_appears_in_one_step() {
    Rig rig;
    rig.host.pen_speed = 0;
    TStrokePoint seed = whole(point(100, 100, kFill));
    seed.fill_colour = 0x00FFFF;
    rig.start({whole(point(50, 50)), whole(point(150, 50)), whole(point(150, 150)),
               whole(point(50, 150)), whole(point(50, 50)), whole(end()), seed, whole(end()),
               point(10, 190), point(190, 190), end()});
    TAnimationPlayer& p = *rig.player;
    p.play_tick();  // the whole run, square and fill, at once
    QCOMPARE(colour_at(p.trace_picture, 100, 100), 0x00FFFFu);
    QCOMPARE(colour_at(p.trace_picture, 100, 50), 0u);
    p.play_tick();  // first point of the traced stroke
    p.play_tick();  // first traced pixel: the frame shows the filled square
    QCOMPARE(colour_at(p.control_picture, 100, 100), 0x00FFFFu);
  }

  // In two-colour mode the finished stroke is redrawn from the records before its end; a
  // fill seed among them must not become the end of a line.
  void fill_seed_draws_no_line_when_recoloured() {
    Rig rig;
    rig.host.two_colour = true;
    rig.host.pen_speed = 0;
    TStrokePoint seed = whole(point(30, 100, kFill, 1));
    seed.fill_colour = 0x00FFFF;
    rig.start({whole(point(100, 20)), whole(point(180, 100)), whole(point(100, 180)),
               whole(point(20, 100)), whole(point(100, 20)), whole(end()), seed, whole(end()),
               point(100, 190), point(120, 190), end()});
    rig.run_to_end();
    // The filled inside shows no line from the outline's last point (100,20) to the seed.
    QCOMPARE(colour_at(rig.player->trace_picture, 65, 60), 0x00FFFFu);
    QCOMPARE(colour_at(rig.player->trace_picture, 150, 100), 0x00FFFFu);
  }

  void captured_frames_and_delays() {
    Rig rig;
    rig.host.stroke_interval = 5;  // 600 ms between strokes
    rig.player->capture_frames = true;
    rig.start({point(10, 20), point(100, 20), end(), point(10, 80), point(100, 80), end(),
               point(10, 140), point(100, 140), end()});
    rig.run_to_end();
    const auto& frames = rig.host.last_gif_frames;
    QCOMPARE(rig.host.gif_requests, 1);
    QVERIFY(frames.size() > 3);
    // Each frame stood until the next one: a stroke's last frame the pause after the stroke
    // and again after the next stroke's first point (600 ms each), the last frame the pause
    // that ends the play; the others whole 30-ms ticks.
    int stroke_end_frames = 0;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
      const int delay = frames[i].delay;
      QVERIFY2(delay > 0, qPrintable(QString::number(i)));
      if (delay >= 120)
        ++stroke_end_frames;
      else
        QCOMPARE(delay % 3, 0);
      QCOMPARE(frames[i].picture.size(), QSize(200, 200));
    }
    QCOMPARE(stroke_end_frames, 2);
    QCOMPARE(frames.back().delay, 60);
    // The last frame shows the whole character.
    QCOMPARE(colour_at(frames.back().picture, 95, 140), 0u);
    QVERIFY(rig.player->frames.empty());
    QCOMPARE(rig.player->frame_counter, 1);
  }

  void stop_discards_frames() {
    Rig rig;
    rig.player->capture_frames = true;
    rig.start({point(10, 20), point(150, 20), end()});
    for (int i = 0; i < 5; ++i) rig.player->play_tick();
    QVERIFY(!rig.player->frames.empty());
    rig.player->stop_playback();
    QVERIFY(rig.player->frames.empty());
    QVERIFY(!rig.player->playing);
    QVERIFY(!rig.player->playtimer->isActive());
    QVERIFY(rig.player->play_list.empty());
    QCOMPARE(rig.host.gif_requests, 0);
  }

  void pause_resumes_at_the_same_record() {
    Rig rig;
    rig.start({point(10, 20), point(150, 20), end()});
    rig.player->play_tick();
    rig.player->play_tick();
    const int pos = rig.player->play_pos;
    const int interval = rig.player->playtimer->interval();
    rig.player->toggle_pause();
    QVERIFY(!rig.player->playtimer->isActive());
    QVERIFY(rig.player->playing);
    rig.player->toggle_pause();
    QVERIFY(rig.player->playtimer->isActive());
    QCOMPARE(rig.player->play_pos, pos);
    QCOMPARE(rig.player->playtimer->interval(), interval);
  }

  void edit_marks_switch_is_restored() {
    Rig rig;
    rig.host.edit_marks = true;
    rig.start(two_short_strokes());
    rig.host.edit_marks = false;  // the window turns it off while playing
    rig.run_to_end();
    QVERIFY(rig.host.edit_marks);
  }

  void destroying_a_playing_player_stops_its_timer() {
    Rig rig;
    rig.start({point(10, 20), point(150, 20), end()});
    rig.player->play_tick();
    QPointer<QTimer> timer = rig.player->playtimer;
    QVERIFY(timer->isActive());
    rig.player.reset();
    QVERIFY(timer.isNull());
    QCoreApplication::processEvents();
  }

  // A player told to go while the GIF's save dialog is open (a new character came) is
  // deleted only once its end of play has returned, and the recording reaches the save
  // whole.
  void a_player_disposed_during_its_gif_save_lives_until_it_returns() {
    Rig rig;
    rig.player->capture_frames = true;
    rig.start({point(10, 20), point(150, 20), end()});
    QPointer<TAnimationPlayer> player = rig.player.release();
    bool alive_under_dialog = false;
    rig.host.during_gif = [&] {
      player->stop_playback();
      player->dispose();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      alive_under_dialog = !player.isNull();
    };
    while (player && player->playing) player->play_tick();
    QVERIFY(alive_under_dialog);
    QCOMPARE(rig.host.gif_requests, 1);
    QVERIFY(rig.host.last_gif_frames.size() > 3);
    for (const FrameRecord& f : rig.host.last_gif_frames)
      QCOMPARE(f.picture.size(), QSize(200, 200));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(player.isNull());
  }

  // A redraw of the edit view in the pause after a stroke (the view menu's "閃爍棒", say)
  // leaves the play alone: the control keeps the play's frame, and the next stroke starts
  // with the pen up, without a line from the end of the last one.
  void redraw_between_strokes_leaves_the_play_alone() {
    Rig rig;
    rig.host.pen_speed = 2;
    rig.host.stroke_interval = 5;
    rig.start({point(20, 40), point(80, 40), end(), point(20, 160), point(80, 160), end()});
    TAnimationPlayer& p = *rig.player;
    while (!(p.at_stroke_start && p.play_pos > 1)) p.play_tick();
    const QImage frame = p.control_picture.copy();
    p.show_flash_markers = !p.show_flash_markers;
    p.refresh_view();
    QCOMPARE(p.control_picture, frame);
    rig.run_to_end();
    // Stroke ends (80,40) and the next start (20,160): midway between them no ink.
    QCOMPARE(colour_at(p.trace_picture, 50, 100), 0xFFFFFFu);
    QCOMPARE(colour_at(p.control_picture, 50, 100), 0xFFFFFFu);
    QCOMPARE(colour_at(p.trace_picture, 50, 160), 0u);
  }

  // Switching the grey base or the two colours during a play starts the play again with
  // the new setting: armed for its first tick, nothing traced.
  void toggling_a_switch_restarts_the_play_data() {
    QTest::addColumn<bool>("two_colour");  // else the grey base
    QTest::newRow("two colours") << true;
    QTest::newRow("grey base") << false;
  }
  void toggling_a_switch_restarts_the_play() {
    QFETCH(bool, two_colour);
    Rig rig;
    rig.player->stroke_list = split_into_strokes(two_short_strokes());
    rig.player->raw_points = two_short_strokes();
    rig.player->refresh_playback();
    TAnimationPlayer& p = *rig.player;
    for (int i = 0; i < 3; ++i) p.play_tick();
    QVERIFY(p.play_pos > 3);
    if (two_colour)
      p.toggle_two_colour();
    else
      p.toggle_grey_base();
    QVERIFY(p.playing);
    QCOMPARE(p.play_pos, 0);
    QVERIFY(p.playtimer->isActive());
    QCOMPARE(p.playtimer->interval(), 1000);
    QCOMPARE(p.two_colour_mode, two_colour);
    QCOMPARE(p.grey_base, !two_colour);
    QCOMPARE(colour_at(p.trace_picture, 11, 10), 0xFFFFFFu);
    // The grey base shows the whole character at once, in grey.
    QCOMPARE(colour_at(p.base_picture, 20, 21), two_colour ? 0xFFFFFFu : 0xBBBBBBu);
  }

  // Every frame a play presents is the base, with the trace over it and the pen over that
  // with its bottom-left corner on the point just traced; what is recorded is what was
  // presented, and the recoloured frame of two-colour mode is not recorded. One record a
  // tick, so that every presented frame is seen.
  // The timer's tick paints what its frames changed at once, in one paint, and leaves no
  // update behind: every frame of a play costs the event loop and the window system one
  // round, not two. A frame that changes no pixel (the pen resting on the repeated last
  // point of a run) is not painted at all.
  void a_timer_tick_paints_only_changed_frames_at_once() {
    struct PaintCounter : QObject {
      int paints = 0;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
      }
    } counter;
    Rig rig;
    rig.host.pen_speed = 0;  // one record a tick: the repeated points get frames of their own
    TAnimationPlayer& p = *rig.player;
    p.resize(200, 200);
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    rig.start({point(0, 50), point(150, 50), end(), point(20, 120), point(180, 120), end()});
    QCoreApplication::processEvents();
    p.installEventFilter(&counter);
    int painted = 0, unchanged = 0;
    while (p.playing) {
      const int frames = p.frame_counter;
      const QImage shown = p.control_picture;
      counter.paints = 0;
      p.timer_tick();
      if (!p.playing) break;
      const bool changed = p.control_picture != shown;
      QCOMPARE(counter.paints, changed ? 1 : 0);
      QCoreApplication::processEvents();
      QCOMPARE(counter.paints, changed ? 1 : 0);
      painted += changed;
      unchanged += !changed && p.frame_counter != frames;
    }
    QVERIFY(painted > 100);
    QVERIFY(unchanged > 0);
  }

  void every_presented_frame_is_base_trace_and_pen_data() {
    QTest::addColumn<TObjList>("raw");
    QTest::addColumn<bool>("two_colour");
    QTest::addColumn<bool>("show_pen");
    QTest::addColumn<double>("pen_scale");
    const TObjList two_strokes{point(20, 40, kLine, 3),  point(120, 60, kLine, 3),  end(),
                               point(30, 150, kLine, 5), point(170, 150, kLine, 5), end()};
    TStrokePoint marker = point(20, 40, kFlash, 0);
    marker.flash_count = 2;
    marker.fill_colour = 0x00FF00;
    TObjList flashing = two_strokes;
    flashing.insert(flashing.begin() + 3, {marker, end(kFlash)});
    QTest::newRow("pen") << two_strokes << false << true << 1.0;
    QTest::newRow("no pen") << two_strokes << false << false << 1.0;
    QTest::newRow("two colours") << two_strokes << true << true << 1.0;
    QTest::newRow("pen scale 2") << two_strokes << false << true << 2.0;
    QTest::newRow("flashing stroke, two colours") << flashing << true << true << 1.0;
  }
  void every_presented_frame_is_base_trace_and_pen() {
    QFETCH(TObjList, raw);
    QFETCH(bool, two_colour);
    QFETCH(bool, show_pen);
    QFETCH(double, pen_scale);
    Rig rig;
    rig.host.pen_speed = 0;
    rig.host.two_colour = two_colour;
    rig.host.grey_base = true;
    TAnimationPlayer& p = *rig.player;
    QVERIFY(!p.pen_picture.isNull());
    p.show_pen = show_pen;
    p.pen_scale = pen_scale;
    p.capture_frames = true;
    p.capture_every = 1000;  // recorded: the first frame, the stroke ends, the flashes, the last
    rig.start(raw);
    const int records = int(p.play_list.size());
    int presented = 0;
    while (p.playing) {
      const int counter = p.frame_counter;
      const std::size_t recorded = p.frames.size();
      p.play_tick();
      if (!p.playing || p.frame_counter == counter) continue;
      ++presented;
      const TStrokePoint& played = p.play_list[std::size_t(p.current_point)];
      const QString where = QStringLiteral("record %1").arg(p.current_point);
      const bool flash = played.kind == kFlashFrame && !played.is_stroke_end();
      QCOMPARE(p.frame_counter, counter + 1);
      if (!played.is_stroke_end() && !flash)
        QCOMPARE(QPoint(p.pen_x, p.pen_y), QPoint(qRound(played.x), qRound(played.y)));
      QImage expected = p.base_picture.convertToFormat(QImage::Format_RGB32);
      lay_over(expected, p.trace_picture, {0, 0});
      if (show_pen) lay_over(expected, p.pen_picture, {p.pen_x, p.pen_y - p.pen_picture.height()});
      QVERIFY2(p.control_picture.convertToFormat(QImage::Format_RGB32) == expected,
               qPrintable(where));
      if (p.frames.size() > recorded)
        QVERIFY2(p.frames.back().picture.convertToFormat(QImage::Format_RGB32) == expected,
                 qPrintable(where));
      const bool last_record = p.play_pos >= records - 1;
      if (played.is_stroke_end() && two_colour && !last_record)
        QVERIFY2(p.frames.size() == recorded, qPrintable(where + ": recoloured frame recorded"));
      const bool last_of_stroke = std::size_t(p.current_point + 2) < p.play_list.size() &&
                                  p.play_list[std::size_t(p.current_point + 2)].is_stroke_end() &&
                                  !played.is_stroke_end() && !flash;
      if (last_of_stroke || flash)
        QVERIFY2(p.frames.size() == recorded + 1, qPrintable(where + ": not recorded"));
    }
    QVERIFY(presented > 100);
    // The pens drawn at pen_scale: the second stroke's line is round(5 x scale) rows thick.
    int ink_rows = 0;
    for (int y = 130; y < 170; ++y) ink_rows += colour_at(p.trace_picture, 100, y) != 0xFFFFFFu;
    QCOMPARE(ink_rows, reference_line_rows(qRound(5 * pen_scale)));
  }

  void grey_base_shows_the_whole_character_first() {
    Rig rig;
    rig.host.grey_base = true;
    rig.start({point(10, 100), point(190, 100), end()});
    QCOMPARE(colour_at(rig.player->base_picture, 150, 100), 0xBBBBBBu);
    QCOMPARE(colour_at(rig.player->control_picture, 150, 100), 0xBBBBBBu);
  }

  void hand_made_lists_play_safely_data() {
    QTest::addColumn<TObjList>("raw");
    TStrokePoint lone_flash = point(5, 5, kFlash, 0);
    lone_flash.flash_count = 2;
    TStrokePoint outside_fill = point(-50, 500, kFill);
    outside_fill.fill_colour = 0xFF;
    QTest::newRow("stray kinds") << TObjList{point(10, 10, 7), point(20, 20, 42), end(), end(7)};
    QTest::newRow("flash with no stroke before") << TObjList{lone_flash, end(kFlash)};
    QTest::newRow("curve of one point") << TObjList{point(30, 30, kCurve), end()};
    QTest::newRow("fill seed outside") << TObjList{outside_fill, end()};
    QTest::newRow("no closing end") << TObjList{point(10, 10), point(50, 50)};
    QTest::newRow("huge pen") << TObjList{point(10, 10, kLine, 999), point(20, 20, kLine, 999),
                                          end()};
  }
  void hand_made_lists_play_safely() {
    QFETCH(TObjList, raw);
    for (bool two_colour : {false, true}) {
      Rig rig;
      rig.host.two_colour = two_colour;
      rig.host.pen_speed = 3;
      rig.start(raw);
      rig.run_to_end(10000);
      QVERIFY(!rig.player->playing);
    }
  }

  void real_characters_play_to_their_end_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("mode");
    QTest::newRow("好 (Big5)") << QByteArray("\xA6\x6E") << 1;
    QTest::newRow("demonstration 002") << QByteArray("002") << 1;
    QTest::newRow("demonstration 003") << QByteArray("003") << 2;
  }
  void real_characters_play_to_their_end() {
    QFETCH(QByteArray, key);
    QFETCH(int, mode);
    const QString program = VEMO_PROGRAM_DIR;
    if (!QFile::exists(program + "/strokes.cdf")) VEMO_SKIP_UNLESS_CI("the stroke database is not built");
    Rig rig;
    rig.host.two_colour = true;
    rig.host.grey_base = true;
    rig.host.pen_speed = 10;
    rig.player->capture_frames = true;
    TAnimationPlayer& p = *rig.player;
    p.load_from_database(key, program + "/strokes.cdf", "strokes-idx.dat", mode, program);
    QVERIFY2(rig.host.errors.isEmpty(), qPrintable(rig.host.errors.join('\n')));
    p.rebuild_strokes();
    QVERIFY(p.stroke_list.stroke_count() > 1);
    p.refresh_playback();
    QVERIFY(p.playing);
    rig.run_to_end();
    QVERIFY(!p.playing);
    QCOMPARE(rig.host.gif_requests, 1);
    // The last frame stays: it shows strokes in the base colour.
    int dark = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) dark += qGray(p.control_picture.pixel(x, y)) < 60;
    QVERIFY2(dark > 300, qPrintable(QString::number(dark)));
  }

  // A stroke whose pen changes along it is written as line runs joined by join marks: the
  // play goes through the joins without a pause, each run with its own pen, and the sheet
  // counts one stroke.
  void width_modulated_stroke_plays_as_one() {
    const TObjList raw = {point(10, 10, kLine, 3), point(20, 10, kLine, 3), end(kJoin),
                          point(20, 10, kLine, 7), point(30, 10, kLine, 7), end(),
                          point(40, 40, kLine, 3), point(45, 40, kLine, 3), end()};
    Rig rig;
    rig.host.pen_speed = 0;
    rig.host.stroke_interval = 30;
    rig.player->show_pen = false;
    rig.start(raw);
    const QList<int> intervals = rig.run_to_end();
    // The pause follows the end of each of the two strokes and the first point of the
    // second: three pauses, none at the join.
    QCOMPARE(intervals.count(30 * 120), 3);
    const int first_pause = intervals.indexOf(30 * 120);
    // 10..20 and 20..30 with their repeated ends: all traced before the first pause.
    QVERIFY2(first_pause >= 22, qPrintable(QString::number(first_pause)));

    const QImage& trace = rig.player->trace_picture;
    QCOMPARE(colour_at(trace, 14, 11), 0x000000u);
    QCOMPARE(colour_at(trace, 14, 13), 0xFFFFFFu);  // the 3-pixel pen
    QCOMPARE(colour_at(trace, 26, 13), 0x000000u);  // the 7-pixel pen
    QCOMPARE(rig.player->playback_strokes().stroke_count(), 2);
  }

  // On a magnified pad the play widens every pen by pen_scale; the grey character under it
  // and the edit view do the same.
  void magnified_pad_widens_every_pen() {
    const TObjList raw = {point(50, 100, kLine, 4), point(150, 100, kLine, 4), end()};
    Rig rig;
    rig.host.grey_base = true;
    rig.player->pen_scale = 2.0;
    rig.player->show_pen = false;
    rig.player->stroke_list = split_into_strokes(raw);
    rig.player->prepare_background();
    rig.player->refresh_view();
    // A 4-pixel pen covers rows 98 to 101; doubled, rows 96 to 103.
    QCOMPARE(colour_at(rig.player->control_picture, 100, 103), 0x000000u);
    QCOMPARE(colour_at(rig.player->control_picture, 100, 105), 0xFFFFFFu);

    rig.start(raw);
    QCOMPARE(colour_at(rig.player->grey_picture, 100, 103), 0xBBBBBBu);
    QCOMPARE(colour_at(rig.player->grey_picture, 100, 96), 0xBBBBBBu);
    QCOMPARE(colour_at(rig.player->grey_picture, 100, 105), 0xFFFFFFu);
    rig.run_to_end();
    QCOMPARE(colour_at(rig.player->trace_picture, 100, 103), 0x000000u);
  }
};

QTEST_MAIN(PlaybackTest)
#include "test_playback.moc"
