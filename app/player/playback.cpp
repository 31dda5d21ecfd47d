// The playback engine: a play traces the character's playback list a few pixels per
// timer tick, pausing between strokes, recolouring finished strokes in two-colour mode,
// flashing marked strokes and drawing drawn-whole runs in one frame.

#include "chardata/playback_expansion.h"
#include "chardata/stroke_outline.h"
#include "imaging/pixel_ops.h"
#include "player/animationplayer.h"

#include <QDir>
#include <QFile>

namespace {
constexpr uint32_t kGreyBaseColour = 0xBBBBBB;
constexpr int kFirstTickMs = 1000;
}  // namespace

int whole_run_length(const TObjList& list, int from) {
  std::size_t i = std::max(from, 0);
  const std::size_t first = i;
  while (i < list.size() && (list[i].drawn_whole || list[i].is_stroke_end())) ++i;
  return int(i - first);
}

TObjList take_whole_run(const TObjList& list, int from) {
  const auto first = list.begin() + std::min<std::size_t>(std::max(from, 0), list.size());
  return TObjList(first, first + whole_run_length(list, from));
}

void copy_first_points(TObjList& target, const TObjList& list, int n) {
  const std::size_t count = (n <= 0 || std::size_t(n) > list.size()) ? list.size() : n;
  target.insert(target.end(), list.begin(), list.begin() + count);
}

ExpansionSettings TAnimationPlayer::expansion_settings() const {
  ExpansionSettings settings;
  settings.flash_enabled = flash_enabled;
  settings.two_colour_mode = two_colour_mode;
  settings.highlight_colour = highlight_colour;
  settings.base_colour = base_colour;
  settings.canvas_pen_width = control_canvas.pen.width;
  settings.canvas_pen_colour = control_canvas.pen.colour;
  return settings;
}

TLineList TAnimationPlayer::playback_strokes() {
  return build_export_strokes(raw_points, expansion_settings());
}

void TAnimationPlayer::refresh_playback() {
  const CallGuard guard(*this);
  if (playing) return;
  two_colour_mode = host_.two_colour_on();
  grey_base = host_.grey_base_on();
  selection.clear();
  selected_stroke = -1;
  if (stroke_list.strokes.empty()) return;
  const QString error = save_strokes(QStringLiteral("tmp"));
  if (!error.isEmpty()) {
    host_.show_error(error);
    return;
  }
  const QString tmp = QDir(work_folder).filePath(QStringLiteral("tmp.wrt"));
  if (!QFile::exists(tmp)) return;
  WrtReadResult read = read_wrt_list(tmp);
  raw_points = std::move(read.points);
  if (!read.ok()) host_.show_error(read.error);
  // The work file holds no outlines: the strokes read back take theirs from the editor's.
  if (read.ok()) copy_outline_ids(flatten_strokes(stroke_list), raw_points);
  start_playback();
}

void TAnimationPlayer::start_playback() {
  if (!playing) saved_edit_marks = host_.show_edit_marks();
  playing = true;
  prepare_background();
  play_list = build_playback_list(raw_points, expansion_settings());
  ink_clear();
  ink_of_outline_.assign(outlines.size(), -1);
  ink_stroke_ = -1;
  if (grey_base) {
    // Pen-drawn strokes in grey by the canvas rules; outlines filled in grey, smoothly,
    // straight onto the base.
    TObjList pen_strokes = pen_drawn(play_list);
    clear_to_white(grey_picture);
    draw_points(pen_strokes, true, false, 0, false, kGreyBaseColour);
    draw_points_on(grey_picture, pen_strokes, true, false, 0, false, kGreyBaseColour);
    overlay_bitmap(base_picture, grey_picture, {0, 0});
    fill_outlines({&base_picture, &control_picture}, play_list, true, kGreyBaseColour);
    if (DeviceView* view = device_view()) {
      std::vector<DeviceView::Fill> fills;
      int last = -1;
      for (const TStrokePoint& p : play_list) {
        if (p.is_stroke_end() || p.outline < 0 || p.outline == last) continue;
        last = p.outline;
        if (std::size_t(p.outline) < outlines.size())
          fills.push_back({outlines[std::size_t(p.outline)], kGreyBaseColour});
      }
      view->fill_base(base_picture, fills);
    }
  }
  forget_composition();
  stroke_pause = host_.stroke_interval_position() * 100;
  tick_ms = step_ms;
  play_pos = 0;
  at_stroke_start = true;
  play_clock_ms = 0;
  last_capture_cs_ = -1;
  playtimer->start(kFirstTickMs);
}

QRect TAnimationPlayer::pen_rect_at(int x, int y) const {
  if (!show_pen || pen_picture.isNull()) return {};
  return QRect(QPoint(x, y - pen_picture.height()), pen_picture.size());
}

void TAnimationPlayer::compose_display(bool clear_first) {
  if (clear_first) clear_to_white(display);
  copy_picture(display, base_picture);
  overlay_bitmap(display, trace_picture, {0, 0});
  ink.compose_onto(display, display.rect());
  if (show_pen) overlay_bitmap(display, pen_picture, {pen_x, pen_y - pen_picture.height()});
  display_current_ = true;
  trace_changed_ = QRect();
  pen_on_display_ = pen_rect_at(pen_x, pen_y);
  display_changed_ = display.rect();
}

QImage TAnimationPlayer::recoloured_stroke(TObjList stroke, uint32_t colour) {
  QImage picture = white_picture(trace_picture.size());
  render_points(picture, stroke, colour, true, 0, false);
  return picture;
}

void TAnimationPlayer::request_paint(const QRect& area) {
  if (in_timer_tick_)
    tick_paint_area_ |= area;
  else
    update(area);
}

void TAnimationPlayer::timer_tick() {
  const CallGuard guard(*this);
  in_timer_tick_ = true;
  play_tick();
  paint_tick_frames();
}

void TAnimationPlayer::paint_tick_frames() {
  in_timer_tick_ = false;
  const QRect area = tick_paint_area_ & rect();
  tick_paint_area_ = QRect();
  if (!area.isEmpty()) repaint(area);
}

// One tick of a play: as many records as the pen speed allows, each one a step of the
// stroke under way; a stroke's end or start, or a flash, ends the tick early with its own
// pause.
void TAnimationPlayer::play_tick() {
  const CallGuard guard(*this);
  play_clock_ms += playtimer->interval();
  playtimer->setInterval(tick_ms);
  stroke_pause = host_.stroke_interval_position() * 120;
  const int speed = host_.pen_speed_position();
  const int pause_or_tick = stroke_pause != 0 ? stroke_pause : tick_ms;

  for (int i = 0; i <= speed; ++i) {
    if (play_pos < 0 || std::size_t(play_pos) >= play_list.size()) {
      end_of_play();
      return;
    }
    current_point = play_pos;
    if (play_list[play_pos].drawn_whole) show_whole_run();

    TStrokePoint& point = play_list[play_pos];
    point.pen_width = round_half_even(point.pen_width * pen_scale);
    if (two_colour_mode) point.pen_colour = highlight_colour;
    play_pos += 1;
    const int x = round_half_even(point.x);
    const int y = round_half_even(point.y);

    if (point.is_stroke_end()) {
      finish_stroke(pause_or_tick);
      return;
    }
    if (at_stroke_start) {
      begin_stroke(point, x, y, pause_or_tick);
      return;
    }
    if (point.kind == kJoin) {
      trace_canvas.move_to(x, y);
      continue;
    }
    draw_step(point, x, y);
    const bool last_of_stroke =
        std::size_t(play_pos + 1) < play_list.size() && play_list[play_pos + 1].is_stroke_end();
    if (i == speed - 1 || i == speed || last_of_stroke) present_tick_frame(last_of_stroke);
    trace_canvas.pen.colour = 0x000000;
  }
}

// A drawn-whole run appears complete in one step.
void TAnimationPlayer::show_whole_run() {
  whole_run_pass = true;
  const int count = whole_run_length(play_list, play_pos);
  play_pos += count;
  QImage picture = white_picture(trace_picture.size());
  overlay_centred(picture, base_picture);
  TObjList drawn;
  copy_first_points(drawn, play_list, play_pos);
  drawn = pen_drawn(drawn);
  render_points(picture, drawn, 0, false, 0, false);
  trace_picture = picture;
  reveal_whole_run(play_pos - count, play_pos);
  display_current_ = false;
  whole_run_pass = false;
  play_pos -= 1;
  current_point = play_pos;
}

// The stroke has ended: in two colours it turns the base colour and stays on screen a
// moment; otherwise the pause between strokes follows.
void TAnimationPlayer::finish_stroke(int pause_or_tick) {
  at_stroke_start = true;
  ink_stroke_ = -1;
  if (!two_colour_mode) {
    playtimer->setInterval(pause_or_tick);
    return;
  }
  const TObjList finished_stroke = stroke_before(play_list, play_pos);
  const int finished_ink = ink_stroke_of(finished_stroke);
  if (finished_ink >= 0) {
    ink_set_colour(finished_ink, base_colour);
  } else {
    const QImage finished = recoloured_stroke(finished_stroke, base_colour);
    overlay_bitmap(trace_picture, finished, {0, 0});
  }
  compose_display(true);
  playtimer->setInterval(overlap_ms);
  present_frame(display, false);
}

// The first record of a stroke: a fill floods its area, a flash frame shows the stroke
// before it in the frame's colour, a line or an outline places the pen.
void TAnimationPlayer::begin_stroke(const TStrokePoint& point, int x, int y, int pause_or_tick) {
  switch (point.kind) {
    case kFill:
      trace_canvas.brush.colour = point.fill_colour;
      trace_canvas.brush.style = platform::BrushStyle::kSolid;
      trace_canvas.flood_fill_surface(x, y, trace_canvas.pixel(x, y));
      display_current_ = false;
      break;
    case kCurve:
      break;
    case kFlashFrame: {
      // The stroke being flashed, in this frame's colour.
      const TObjList flashed = stroke_before(play_list, play_pos - 2);
      const int flashed_ink = ink_stroke_of(flashed);
      if (flashed_ink >= 0) {
        ink_set_colour(flashed_ink, point.fill_colour);
      } else {
        QImage flash = recoloured_stroke(flashed, point.fill_colour);
        platform::Canvas canvas(flash);
        canvas.brush.colour = point.fill_colour;
        canvas.brush.style = platform::BrushStyle::kSolid;
        canvas.flood_fill_surface(x, y, trace_canvas.pixel(x, y));
        overlay_bitmap(trace_picture, flash, {0, 0});
      }
      compose_display(true);
      playtimer->setInterval(flash_ms);
      present_frame(display, true);
      return;
    }
    default:
      trace_canvas.move_to(x, y);
      if (point.outline >= 0) begin_ink_stroke(play_pos - 1);
      break;
  }
  // The very first record of a play only places the pen.
  if (play_pos != 1) playtimer->setInterval(pause_or_tick);
  at_stroke_start = false;
}

// The pen moves on to the record: along an outline the brush reveals what it sweeps,
// otherwise a line is drawn in the pen's width and colour.
void TAnimationPlayer::draw_step(const TStrokePoint& point, int x, int y) {
  if (ink_stroke_ >= 0 && point.outline >= 0) {
    trace_changed_ |= advance_ink(play_pos - 1);
    trace_canvas.move_to(x, y);
    return;
  }
  trace_canvas.pen.width = point.pen_width;
  trace_canvas.pen.colour = point.pen_colour;
  pen_x = x;
  pen_y = y;
  const QPoint from = trace_canvas.pen_pos();
  trace_canvas.line_to(x, y);
  const int reach = std::max(point.pen_width, 1) / 2 + 2;
  trace_changed_ |= QRect(QPoint(std::min(from.x(), x), std::min(from.y(), y)),
                          QPoint(std::max(from.x(), x), std::max(from.y(), y)))
                        .adjusted(-reach, -reach, reach, reach);
}

// The frame is the base with the traced strokes and the pen over it. Only what changed
// since the last frame is composed again: the new trace and the pen's old and new places.
void TAnimationPlayer::present_tick_frame(bool last_of_stroke) {
  const QRect pen_rect = pen_rect_at(pen_x, pen_y);
  QRect region = display.rect();
  if (display_current_) region &= trace_changed_ | pen_on_display_ | pen_rect;
  copy_region(display, base_picture, region);
  overlay_region(display, trace_picture, region);
  ink.compose_onto(display, region);
  if (show_pen) overlay_bitmap(display, pen_picture, pen_rect.topLeft());
  display_current_ = true;
  trace_changed_ = QRect();
  pen_on_display_ = pen_rect;
  display_changed_ |= region;
  present_frame(display, last_of_stroke);
}

void TAnimationPlayer::delete_character_work_file() {
  // Only a plain file name inside the work folder.
  if (character.isEmpty() || character.contains('/') || character.contains(QLatin1String("..")))
    return;
  QFile::remove(QDir(work_folder).filePath(character + QStringLiteral(".wrt")));
}

void TAnimationPlayer::end_of_play() {
  // The last frame is on the screen before anything the end of a play may open.
  paint_tick_frames();
  playtimer->stop();
  forget_composition();
  host_.set_show_edit_marks(saved_edit_marks);
  playing = false;
  scratch_points.clear();
  selection.clear();
  play_list.clear();
  frame_counter = 1;
  // The last frame stood until the play ended.
  end_last_recorded_frame();
  // The recording leaves the player before the save asks for a name: whatever happens
  // while that dialog is open (a stop, a new character) cannot take it away.
  std::vector<FrameRecord> recording = std::move(frames);
  free_frames();
  play_pos = 0;
  delete_character_work_file();
  if (capture_frames) host_.save_frames_as_gif(recording, gif_scale);
}

void TAnimationPlayer::stop_playback() {
  frame_counter = 1;
  free_frames();
  if (!playing) return;
  host_.set_show_edit_marks(saved_edit_marks);
  playtimer->stop();
  forget_composition();
  at_stroke_start = true;
  playing = false;
  prepare_background();
  refresh_view();
  scratch_points.clear();
  selection.clear();
  play_list.clear();
  delete_character_work_file();
}

void TAnimationPlayer::toggle_pause() {
  if (!playing) return;
  if (playtimer->isActive())
    playtimer->stop();
  else
    playtimer->start();
}

void TAnimationPlayer::toggle_grey_base() {
  host_.set_grey_base_on(!host_.grey_base_on());
  grey_base = host_.grey_base_on();
  if (playing) {
    stop_playback();
    refresh_playback();
  }
}

void TAnimationPlayer::toggle_two_colour() {
  host_.set_two_colour_on(!host_.two_colour_on());
  two_colour_mode = host_.two_colour_on();
  if (playing) {
    stop_playback();
    refresh_playback();
  }
}
