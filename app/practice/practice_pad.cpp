#include "practice/practice_pad.h"

#include "chardata/playback_expansion.h"
#include "player/animationplayer.h"
#include "player/pixel_ops.h"
#include "practice/pad_drawing.h"

#include <QMouseEvent>
#include <cmath>

namespace practice {

PracticePad::PracticePad(TAnimationPlayer& player, const MatchSettings& settings, QObject* parent)
    : QObject(parent), player_(&player), watched_(&player) {
  player.stop_playback();
  strokes_ = played_strokes(player);
  MatchSettings match = settings;
  match.box = std::max(player.box_width, player.box_height);
  session_.emplace(practice_character(strokes_), match);
  base_ = practice_base(player, strokes_);
  for (QTimer* timer : {&rejected_timer, &summary_timer}) timer->setSingleShot(true);
  connect(&rejected_timer, &QTimer::timeout, this, [this] { show_state(); });
  connect(&hint_timer, &QTimer::timeout, this, [this] { hint_frame(); });
  connect(&summary_timer, &QTimer::timeout, this, [this] { emit play_requested(); });
  player.installEventFilter(this);
  show_state();
}

PracticePad::~PracticePad() {
  if (!player_) return;
  player_->removeEventFilter(this);
  if (!player_->playing) {
    player_->prepare_background();
    player_->refresh_view();
  }
}

void PracticePad::refresh() {
  if (!player_) return;
  base_ = practice_base(*player_, strokes_);
  show_state();
}

void PracticePad::resume(const AttemptProgress& progress) {
  if (!player_ || !session_->resume(progress)) return;
  if (session_->finished()) {
    done_ = true;
    summary_timer.start(summary_ms);
  }
  refresh();
}

int PracticePad::ink_width() const {
  return std::max(3, int(std::lround(5 * player_->pen_scale)));
}

bool PracticePad::eventFilter(QObject* watched, QEvent* event) {
  // Compared as objects: the pad's own events arrive while it is being destroyed too, when
  // it is no longer a player.
  if (watched != watched_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton && !done_ && !player_->playing) begin_stroke(e->position());
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (drawing_ && (e->buttons() & Qt::LeftButton)) extend_stroke(e->position());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (drawing_ && e->button() == Qt::LeftButton) {
        extend_stroke(e->position());
        end_stroke();
      }
      return true;
    }
    default:
      return false;
  }
}

void PracticePad::begin_stroke(QPointF at) {
  // A new stroke ends whatever was still showing.
  if (rejected_timer.isActive() || hint_flashing()) {
    rejected_timer.stop();
    hint_timer.stop();
    hint_frames_left_ = 0;
    show_state();
  }
  drawing_ = true;
  drawn_.clear();
  if (!notice_.isEmpty()) {
    notice_.clear();
    show_state();
  }
  // The stroke is checked as the mouse gave it, to a fraction of a pixel on a dense screen;
  // the pad shows it in its own pixels.
  drawn_.push_back({at.x(), at.y()});
  platform::Canvas& canvas = player_->control_canvas;
  canvas.move_to(at.toPoint().x(), at.toPoint().y());
}

void PracticePad::extend_stroke(QPointF at) {
  const MatchPoint p{at.x(), at.y()};
  if (!drawn_.empty() && drawn_.back().x == p.x && drawn_.back().y == p.y) return;
  drawn_.push_back(p);
  platform::Canvas& canvas = player_->control_canvas;
  canvas.pen = {ink_width(), player_->host().pen_colour()};
  const QPoint pixel = at.toPoint();
  if (pixel == canvas.pen_pos()) {
    player_->show_control_picture();
    return;
  }
  canvas.line_to(pixel.x(), pixel.y());
  player_->show_control_picture();
}

void PracticePad::end_stroke() {
  drawing_ = false;
  const PracticeSession::Step step = session_->submit(drawn_);
  switch (step.check.outcome) {
    case StrokeCheck::kAccepted:
      show_state();
      break;
    case StrokeCheck::kIgnored:
      show_state();
      break;
    case StrokeCheck::kMissed:
    case StrokeCheck::kWrongOrder:
      if (step.check.outcome == StrokeCheck::kWrongOrder)
        notice_ = player_->host().lang_text(QStringLiteral("0778"));
      if (step.hint)
        start_hint();
      else
        show_rejected(drawn_);
      break;
  }
  if (step.finished) finish();
}

void PracticePad::show_state() {
  if (!player_) return;
  const QImage ink = strokes_picture(*player_, strokes_, 0, session_->strokes_shown(),
                                     player_->host().pen_colour());
  show_on_pad(*player_, base_, ink);
  note_grey_base(*player_, strokes_);
  fill_stroke_outlines(*player_, player_->control_picture, strokes_, 0, session_->strokes_shown(),
                       player_->host().pen_colour());
  if (done_)
    draw_caption(*player_, summary_text(session_->summary(), [this](const QString& id) {
      return player_->host().lang_text(id);
    }));
  else if (!notice_.isEmpty())
    draw_caption(*player_, notice_);
}

void PracticePad::show_rejected(const Polyline& drawn) {
  show_state();
  platform::Canvas& canvas = player_->control_canvas;
  canvas.pen = {ink_width(), player_->highlight_colour};
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const int x = int(std::lround(drawn[i].x)), y = int(std::lround(drawn[i].y));
    if (i == 0)
      canvas.move_to(x, y);
    else
      canvas.line_to(x, y);
  }
  if (drawn.size() == 1) canvas.line_to(canvas.pen_pos().x() + 1, canvas.pen_pos().y());
  player_->show_control_picture();
  rejected_timer.start(rejected_ms);
}

void PracticePad::start_hint() {
  // Each flash is a frame in the highlight colour and one in the base colour, as a flash
  // marker's are, at the player's flash pace.
  hint_frames_left_ = 2 * std::max(1, player_->host().flash_times());
  hint_frame();
  hint_timer.start(player_->flash_ms);
}

void PracticePad::hint_frame() {
  if (!player_ || hint_frames_left_ <= 0) {
    hint_timer.stop();
    hint_frames_left_ = 0;
    show_state();
    return;
  }
  const int index = session_->strokes_shown();
  const std::size_t expected = session_->expected();
  const int upto = expected < session_->character().shown_after.size()
                       ? session_->character().shown_after[expected]
                       : strokes_.stroke_count();
  const bool highlight = hint_frames_left_ % 2 == 0;
  show_state();
  const QImage hint = strokes_picture(*player_, strokes_, index, upto,
                                      highlight ? player_->highlight_colour : player_->base_colour);
  overlay_bitmap(player_->control_picture, hint, {0, 0}, player_->control_picture.size());
  fill_stroke_outlines(*player_, player_->control_picture, strokes_, index, upto,
                       highlight ? player_->highlight_colour : player_->base_colour);
  player_->show_control_picture();
  --hint_frames_left_;
}

void PracticePad::finish() {
  done_ = true;
  rejected_timer.stop();
  hint_timer.stop();
  hint_frames_left_ = 0;
  show_state();
  const AttemptSummary summary = session_->summary();
  player_->setToolTip(
      summary_text(summary, [this](const QString& id) { return player_->host().lang_text(id); }));
  emit attempt_finished(summary);
  summary_timer.start(summary_ms);
}

}  // namespace practice
