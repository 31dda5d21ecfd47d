// Strokes with outlines: filled whole in the edit view and on the grey base, revealed by a
// brush along the median in a play.

#include "chardata/playback_expansion.h"
#include "chardata/stroke_outline.h"
#include "player/animationplayer.h"

// Paints strokes that carry an outline, either filled in one go or revealed step by step during a
// play. In a play, begin_ink_stroke finds or adds the outline's stroke in ink, and advance_ink
// then reveals it record by record and moves the pen tip. ink_of_outline_ maps an outline id to
// its index in ink, and ink_stroke_ is the stroke under way, or -1. The ink_ methods repeat each
// change on the device view, so both hold the same stroke at the same index.
int TAnimationPlayer::outline_of(const TObjList& stroke) const {
  const int id = outline_of_run(stroke);
  // An id with no loaded outline counts as none, so draw_strokes falls back to pen lines.
  return id >= 0 && std::size_t(id) < outlines.size() ? id : -1;
}

void TAnimationPlayer::fill_outlines(std::initializer_list<QImage*> pictures, const TObjList& list,
                                     bool use_fixed_colour, uint32_t fixed_colour) const {
  if (pictures.size() == 0) return;
  const QRect clip = (*pictures.begin())->rect();
  int last = -1;
  for (const TStrokePoint& p : list) {
    // Consecutive records of one outline fill it once: ids 3, 3, 3, 5 give two fills. Blending a
    // partly covered edge pixel again would darken it.
    if (p.is_stroke_end() || p.outline < 0 || p.outline == last) continue;
    last = p.outline;
    if (std::size_t(p.outline) >= outlines.size()) continue;
    // One mask, clipped to the first picture, serves every picture in the list.
    const platform::CoverageMask mask =
        platform::cover_path(outlines[std::size_t(p.outline)], clip);
    const uint32_t colour = use_fixed_colour ? fixed_colour : p.pen_colour;
    for (QImage* picture : pictures) {
      platform::blend_coverage(*picture, mask, colour, picture->rect());
      if (picture == &control_picture) note_outline_fill(outlines[std::size_t(p.outline)], colour);
    }
  }
}

void TAnimationPlayer::note_outline_fill(const QPainterPath& outline, uint32_t colour) const {
  if (device_view_) device_view_->add_fill(outline, colour);
}

void TAnimationPlayer::note_outline_fills(const TObjList& list, bool use_fixed_colour,
                                          uint32_t fixed_colour) const {
  if (!device_view_) return;
  int last = -1;
  for (const TStrokePoint& p : list) {
    if (p.is_stroke_end() || p.outline < 0 || p.outline == last) continue;
    last = p.outline;
    if (std::size_t(p.outline) >= outlines.size()) continue;
    note_outline_fill(outlines[std::size_t(p.outline)],
                      use_fixed_colour ? fixed_colour : p.pen_colour);
  }
}

void TAnimationPlayer::clear_noted_fills() {
  if (device_view_) device_view_->clear_fills();
}

// The outline must be a valid index; begin_ink_stroke checks it before calling.
int TAnimationPlayer::ink_add(int outline, std::vector<QPointF> median, uint32_t colour) {
  const QPainterPath& path = outlines[std::size_t(outline)];
  if (device_view_) {
    std::vector<QPointF> device_median;
    device_median.reserve(median.size());
    for (const QPointF& p : median) device_median.push_back(device_view_->to_device(p));
    device_view_->ink().add(
        platform::RevealedStroke(device_view_->to_device(path), std::move(device_median),
                                 QRect(QPoint(), device_view_->device_size())),
        colour);
  }
  // The median is moved only here, after the device copy has been made from it.
  return ink.add(platform::RevealedStroke(path, std::move(median), trace_picture.rect()), colour);
}

QRect TAnimationPlayer::ink_reveal_to(int stroke, double s) {
  // s is a length in box pixels, so the device needs it scaled: 40 at scale 1.5 becomes 60. The
  // returned area stays in box pixels.
  if (device_view_ && stroke < device_view_->ink().size())
    device_view_->ink().stroke(stroke).reveal_to(s * device_view_->scale());
  return ink.stroke(stroke).reveal_to(s);
}

QRect TAnimationPlayer::ink_reveal_all(int stroke) {
  if (device_view_ && stroke < device_view_->ink().size())
    device_view_->ink().stroke(stroke).reveal_all();
  return ink.stroke(stroke).reveal_all();
}

void TAnimationPlayer::ink_set_colour(int stroke, uint32_t colour) {
  if (device_view_ && stroke < device_view_->ink().size())
    device_view_->ink().set_colour(stroke, colour);
  ink.set_colour(stroke, colour);
}

void TAnimationPlayer::ink_clear() {
  // Indices kept in ink_of_outline_ die with this, so start_playback resets that map right after.
  ink.clear();
  if (device_view_) device_view_->ink().clear();
}

TObjList TAnimationPlayer::pen_drawn(const TObjList& list) {
  TObjList out;
  out.reserve(list.size());
  // Stroke ends stay even for outlined strokes, so the pen still lifts between the remaining ones.
  for (const TStrokePoint& p : list)
    if (p.is_stroke_end() || p.outline < 0) out.push_back(p);
  return out;
}

std::vector<QPointF> TAnimationPlayer::median_of_outline(int outline) const {
  // The vertices of the stroke that carries the outline, as the editor has them now.
  std::vector<QPointF> median;
  for (const TObjList& stroke : stroke_list.strokes) {
    for (const TStrokePoint& p : stroke) {
      if (p.outline != outline || !p.is_drawn_point() || p.kind == kMove) continue;
      const QPointF at(p.x, p.y);
      // Repeated neighbouring points are dropped, which avoids zero-length median segments.
      if (median.empty() || median.back() != at) median.push_back(at);
    }
    // The first stroke that yields a vertex supplies the whole median.
    if (!median.empty()) break;
  }
  return median;
}

void TAnimationPlayer::begin_ink_stroke(int start) {
  // Stays -1 when the record has no usable outline, and draw_step then draws lines.
  ink_stroke_ = -1;
  const int id = play_list[std::size_t(start)].outline;
  if (id < 0 || std::size_t(id) >= outlines.size()) return;
  if (ink_of_outline_.size() < outlines.size()) ink_of_outline_.resize(outlines.size(), -1);
  int end = start + 1;
  while (std::size_t(end) < play_list.size() && !play_list[std::size_t(end)].is_stroke_end()) ++end;
  ink_start_ = start;
  // Counts the steps after the starting record: start 10 and stroke end 15 leave 4, records 11 to
  // 14.
  ink_records_ = end - start - 1;
  int& ink_index = ink_of_outline_[std::size_t(id)];
  // An outline met again reuses its ink stroke and keeps that stroke's colour.
  if (ink_index < 0) {
    std::vector<QPointF> median = median_of_outline(id);
    // The brush starts where the play starts, whatever the editor did to the vertices.
    if (median.empty())
      median.push_back(QPointF(play_list[std::size_t(start)].x, play_list[std::size_t(start)].y));
    ink_index = ink_add(id, std::move(median), play_list[std::size_t(start)].pen_colour);
  }
  ink_stroke_ = ink_index;
  trace_changed_ |= ink_reveal_to(ink_stroke_, 0);
  // A stroke of one record gets no later step, so it appears whole now.
  if (ink_records_ <= 0) trace_changed_ |= ink_reveal_all(ink_stroke_);
}

QRect TAnimationPlayer::advance_ink(int at) {
  if (ink_stroke_ < 0) return {};
  platform::RevealedStroke& stroke = ink.stroke(ink_stroke_);
  const int done = at - ink_start_;
  // With 4 records and length 80, the second step reveals 40 and the fourth lands here. Zero
  // records also end here, before the division below.
  if (done >= ink_records_) {
    QRect changed = ink_reveal_to(ink_stroke_, stroke.length());
    changed |= ink_reveal_all(ink_stroke_);
    const QPointF tip = stroke.point_at(stroke.length());
    pen_x = round_half_even(tip.x());
    pen_y = round_half_even(tip.y());
    return changed;
  }
  // Every record of the stroke moves the brush on by the same length, so the pace is even
  // whatever the pixel steps of the records.
  const double s = stroke.length() * done / ink_records_;
  const QPointF tip = stroke.point_at(s);
  pen_x = round_half_even(tip.x());
  pen_y = round_half_even(tip.y());
  return ink_reveal_to(ink_stroke_, s);
}

int TAnimationPlayer::ink_stroke_of(const TObjList& stroke) const {
  for (const TStrokePoint& p : stroke) {
    if (p.is_stroke_end()) continue;
    // Only the first real record decides; on -1 the callers recolour the stroke as pen lines.
    if (p.outline < 0 || std::size_t(p.outline) >= ink_of_outline_.size()) return -1;
    return ink_of_outline_[std::size_t(p.outline)];
  }
  return -1;
}

void TAnimationPlayer::reveal_whole_run(int from, int to) {
  for (int i = std::max(from, 0); i < to && std::size_t(i) < play_list.size(); ++i) {
    const TStrokePoint& p = play_list[std::size_t(i)];
    if (p.is_stroke_end() || p.outline < 0) continue;
    // The first record of an outline adds its ink, so its later records are skipped here.
    if (std::size_t(p.outline) < ink_of_outline_.size() &&
        ink_of_outline_[std::size_t(p.outline)] >= 0)
      continue;
    begin_ink_stroke(i);
    if (ink_stroke_ >= 0) trace_changed_ |= ink_reveal_all(ink_stroke_);
    // The run is complete, so no later draw_step may advance this stroke.
    ink_stroke_ = -1;
  }
}
