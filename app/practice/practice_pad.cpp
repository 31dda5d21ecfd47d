/*
 * Turns mouse input on the player into a line of points, has a PracticeSession check it when the
 * button is released, and redraws the player's control picture from the answer. The picture is
 * built in layers: base_, then the accepted strokes, kept together in state_, then the marks and
 * the caption. A change in the accepted strokes has to go through show_state, which renews state_;
 * a change in the marks needs just show_marks, which starts again from state_. Two single-shot
 * timers take a rejected stroke away and end the summary.
 */
#include "practice/practice_pad.h"

#include "chardata/playback_expansion.h"
#include "imaging/pixel_ops.h"
#include "player/animationplayer.h"
#include "practice/pad_drawing.h"

#include "platform/outline_ink.h"

#include <QMouseEvent>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace practice {

PracticePad::PracticePad(TAnimationPlayer& player, const MatchSettings& settings, QObject* parent,
                         bool from_memory)
    : QObject(parent), player_(&player), watched_(&player), from_memory_(from_memory) {
  player.stop_playback();
  strokes_ = played_strokes(player);
  MatchSettings match = settings;
  // The longer side counts, so a box of 200 by 240 gives 240. The same number later spaces the
  // arrows of the hint.
  match.box = std::max(player.box_width, player.box_height);
  match_box_ = match.box;
  // Everything below reads session_ without asking whether it is set, so it must be filled before
  // show_state runs and before the filter lets events in.
  session_.emplace(practice_character(strokes_), match);
  base_ = practice_base(player, strokes_, from_memory_);
  for (QTimer* timer : {&rejected_timer, &summary_timer}) timer->setSingleShot(true);
  connect(&rejected_timer, &QTimer::timeout, this, [this] {
    rejected_.clear();
    show_marks();
  });
  connect(&summary_timer, &QTimer::timeout, this, [this] { emit play_requested(); });
  player.installEventFilter(this);
  show_state();
}

PracticePad::~PracticePad() {
  // player_ becomes null by itself when the player is destroyed first; then there is no filter to
  // remove and no picture to restore.
  if (!player_) return;
  player_->removeEventFilter(this);
  if (!player_->playing) {
    player_->prepare_background();
    player_->refresh_view();
  }
}

void PracticePad::refresh() {
  if (!player_) return;
  base_ = practice_base(*player_, strokes_, from_memory_);
  show_state();
}

void PracticePad::resume(const AttemptProgress& progress) {
  // When the session refuses the progress, this pad goes on with its own attempt, unchanged.
  if (!player_ || !session_->resume(progress)) return;
  // The end state is set here and not through finish(), which would emit attempt_finished again.
  if (session_->finished()) {
    done_ = true;
    summary_timer.start(summary_ms);
  }
  refresh();
}

// Five pixels at scale 1 and ten at scale 2, but at least three: a scale of 0.3 rounds to 2 and is
// raised to 3.
int PracticePad::ink_width() const {
  return std::max(3, int(std::lround(5 * player_->pen_scale)));
}

bool PracticePad::eventFilter(QObject* watched, QEvent* event) {
  // Compared as objects: the pad's own events arrive while it is being destroyed too, when
  // it is no longer a player.
  if (watched != watched_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt delivers the second of two quick presses as a double click, not as a press. Without this
    // case a stroke begun soon after the last one would be lost.
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton && !done_ && !player_->playing) begin_stroke(e->position());
      // Also when the press starts nothing, as during playback or the summary, it is consumed
      // here, so the player's own mouse handling does not see it.
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      // A move event names no button of its own, so the held buttons are asked instead.
      if (drawing_ && (e->buttons() & Qt::LeftButton)) extend_stroke(e->position());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (drawing_ && e->button() == Qt::LeftButton) {
        // The release may lie beyond the last move, so its position ends the line; extend_stroke
        // drops it when it is the same point.
        extend_stroke(e->position());
        end_stroke();
      }
      return true;
    }
    default:
      return false;
  }
}

namespace {

// The line through the points as the pen draws it: round ends and joins.
QPainterPath pen_line(const Polyline& points, double width) {
  QPainterPath centre;
  if (points.empty()) return centre;
  centre.moveTo(points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) centre.lineTo(points[i].x, points[i].y);
  // A click without movement gives one point, and a line without length would leave the stroker
  // nothing to widen. The tiny step makes it a round dot.
  if (points.size() == 1) centre.lineTo(points.front().x + 0.01, points.front().y);
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  return stroker.createStroke(centre);
}

// A ring around p, as the outline of a circle drawn with a pen of the given thickness.
QPainterPath ring(MatchPoint p, double radius, double thickness) {
  QPainterPath circle;
  // The circle runs along the middle of the ring's thickness, so that radius is the outer edge:
  // radius 8 and thickness 2 put the circle at 7 and the ring between 6 and 8.
  circle.addEllipse(QPointF(p.x, p.y), radius - thickness / 2, radius - thickness / 2);
  QPainterPathStroker stroker;
  stroker.setWidth(thickness);
  return stroker.createStroke(circle);
}

// An arrowhead at p pointing along the unit direction d.
QPainterPath arrowhead(MatchPoint p, MatchPoint d, double size) {
  // Length and base both equal size, centred on p. For p (10, 10), d (1, 0) and size 8 the tip is
  // (14, 10) and the base corners are (6, 14) and (6, 6).
  const QPointF tip(p.x + d.x * size / 2, p.y + d.y * size / 2);
  const QPointF back(p.x - d.x * size / 2, p.y - d.y * size / 2);
  const QPointF side(-d.y * size / 2, d.x * size / 2);
  QPainterPath path;
  path.moveTo(tip);
  path.lineTo(back + side);
  path.lineTo(back - side);
  path.closeSubpath();
  return path;
}

}  // namespace

void PracticePad::begin_stroke(QPointF at) {
  // A new stroke ends whatever was still showing: the rejected stroke, the hint, the caption.
  rejected_timer.stop();
  rejected_.clear();
  hint_.clear();
  hint_shown_ = false;
  notice_.clear();
  drawing_ = true;
  drawn_.clear();
  // The stroke is checked as the mouse gave it, to a fraction of a pixel on a dense screen,
  // and drawn so.
  drawn_.push_back({at.x(), at.y()});
  show_marks();
}

void PracticePad::extend_stroke(QPointF at) {
  const MatchPoint p{at.x(), at.y()};
  // A repeated position adds no length or direction to the line, and skipping it also saves a
  // redraw.
  if (!drawn_.empty() && drawn_.back().x == p.x && drawn_.back().y == p.y) return;
  drawn_.push_back(p);
  show_marks();
}

void PracticePad::end_stroke() {
  // Must come before any redraw below, or show_marks would still paint the live line in the pen
  // colour.
  drawing_ = false;
  const PracticeSession::Step step = session_->submit(drawn_);
  // An accepted or ignored stroke has no kind, so notice_ stays empty as begin_stroke left it.
  if (const std::optional<MissKind> kind = miss_kind(step.check))
    notice_ = player_->host().lang_text(miss_kind_text_id(*kind));
  switch (step.check.outcome) {
    case StrokeCheck::kAccepted:
    case StrokeCheck::kIgnored:
      show_state();
      break;
    case StrokeCheck::kMissed:
    case StrokeCheck::kWrongOrder:
      if (step.hint)
        show_hint();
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
  fill_stroke_outlines(*player_, player_->control_picture, strokes_, 0, session_->strokes_shown(),
                       player_->host().pen_colour());
  // A deep copy, taken before the marks: they are painted into control_picture and must not get
  // into state_.
  state_ = player_->control_picture.copy();
  show_marks();
}

void PracticePad::show_marks() {
  if (!player_) return;
  // The player's picture has changed size since state_ was taken. show_state takes state_ anew
  // from that picture, so its own call back to here finds equal sizes and goes on.
  if (state_.size() != player_->control_picture.size()) {
    show_state();
    return;
  }
  // Starting from the unmarked picture is what makes a cleared mark disappear.
  copy_picture(player_->control_picture, state_);
  // What the screen draws at its own resolution: the grey base, the accepted strokes' outlines
  // and the marks, in the order they lie on the pad.
  player_->clear_noted_fills();
  // The notes were just cleared, so all that should show must be noted again on each call, not
  // just what changed.
  note_grey_base(*player_, strokes_, from_memory_);
  for (int s = 0; s < session_->strokes_shown() && s < strokes_.stroke_count(); ++s)
    player_->note_outline_fills(strokes_.strokes[std::size_t(s)], true,
                                player_->host().pen_colour());
  // Later marks cover earlier ones: the hint lies lowest, then the rejected stroke, then the line
  // being drawn.
  std::vector<Mark> marks = hint_;
  marks.insert(marks.end(), rejected_.begin(), rejected_.end());
  if (drawing_) marks.push_back({pen_line(drawn_, ink_width()), player_->host().pen_colour()});
  for (const Mark& mark : marks) {
    platform::fill_outline(player_->control_picture, mark.path, mark.colour);
    player_->note_outline_fill(mark.path, mark.colour);
  }
  if (done_)
    draw_caption(*player_, summary_text(session_->summary(), [this](const QString& id) {
      return player_->host().lang_text(id);
    }));
  else if (!notice_.isEmpty())
    draw_caption(*player_, notice_);
  player_->show_control_picture();
}

void PracticePad::show_rejected(const Polyline& drawn) {
  rejected_ = {{pen_line(drawn, ink_width()), player_->highlight_colour}};
  show_marks();
  rejected_timer.start(rejected_ms);
}

void PracticePad::show_hint() {
  // The expected stroke's own outline where it has one, else its line at the pen's width;
  // a ring at its start and arrows along it in white show where it begins and which way
  // it goes.
  const std::size_t expected = session_->expected();
  // The index is valid because a hint follows a miss, which leaves expected_ on a stroke still to
  // be drawn. front() below is valid too, since practice_character keeps no empty line.
  const Polyline& median = session_->character().medians[expected];
  const int from = session_->strokes_shown();
  const int upto = expected < session_->character().shown_after.size()
                       ? session_->character().shown_after[expected]
                       : strokes_.stroke_count();
  const uint32_t colour = player_->highlight_colour;
  hint_.clear();
  QPainterPath outline;
  // With the default odd-even rule, areas where two outlines overlap would be left as holes.
  outline.setFillRule(Qt::WindingFill);
  // These are the strokes that accepting the expected one would add. With shown_after {1, 3} and
  // one stroke drawn, they are indices 1 and 2, the stroke and its fill.
  for (int s = from; s < upto && s < strokes_.stroke_count(); ++s) {
    int last = -1;
    for (const TStrokePoint& p : strokes_.strokes[std::size_t(s)]) {
      // Neighbouring points often belong to one outline; remembering the last index keeps it from
      // being added again for each of them.
      if (p.is_stroke_end() || p.outline < 0 || p.outline == last ||
          std::size_t(p.outline) >= player_->outlines.size())
        continue;
      last = p.outline;
      outline.addPath(player_->outlines[std::size_t(p.outline)]);
    }
  }
  if (outline.isEmpty()) outline = pen_line(median, ink_width());
  // The order matters: the white arrows come last so that they lie on the coloured outline.
  hint_.push_back({outline, colour});
  const double size = std::max(6.0, 1.6 * ink_width());
  hint_.push_back({ring(median.front(), size, std::max(2.0, size / 3)), colour});
  const double length = path_length(median);
  // One arrow per quarter of the box, from one to four. In a box of 200, a length of 120 gives 2,
  // 30 gives 1 and 300 gives 4.
  const int arrows = std::clamp(int(length / (0.25 * match_box_)), 1, 4);
  // Eight steps per arrow put each one in the middle of its share: two arrows use 17 points and
  // sit at indices 4 and 12, with neighbours on both sides to take the direction from.
  const Polyline along = resample(median, 8 * arrows + 1);
  for (int k = 0; k < arrows; ++k) {
    const std::size_t i = std::size_t(8 * k + 4);
    const MatchPoint a = along[i - 1], b = along[i + 1];
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    // Coinciding neighbours have no direction, and dividing by d would fail.
    if (d <= 0) continue;
    hint_.push_back({arrowhead(along[i], {(b.x - a.x) / d, (b.y - a.y) / d}, size), 0xFFFFFF});
  }
  hint_shown_ = true;
  show_marks();
}

void PracticePad::finish() {
  // Set before show_state, because show_marks chooses the summary caption by it; it also keeps
  // further presses from beginning a stroke.
  done_ = true;
  rejected_timer.stop();
  rejected_.clear();
  hint_.clear();
  hint_shown_ = false;
  notice_.clear();
  show_state();
  const AttemptSummary summary = session_->summary();
  player_->setToolTip(
      summary_text(summary, [this](const QString& id) { return player_->host().lang_text(id); }));
  emit attempt_finished(summary);
  summary_timer.start(summary_ms);
}

}  // namespace practice
