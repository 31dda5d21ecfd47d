// Editing the strokes with the mouse while nothing plays: selecting a stroke by clicking
// one of its points, moving it, scaling it by its corner handle, dragging single points,
// selecting several strokes with a rubber band, letting a stroke follow the mouse (right
// button), recolouring the selection and adding or removing flash markers.
//
// All positions are control pixels; record coordinates are rounded (halves to even)
// before they are compared with the mouse.

#include "chardata/playback_expansion.h"
#include "player/animationplayer.h"

#include <QTransform>

#include <QMouseEvent>
#include <QPointF>
#include <algorithm>

using platform::PenMode;

namespace {

constexpr uint32_t kBlack = 0x000000;
// Half the size of the box round a point that a click must fall into.
constexpr int kPointReach = 5;
// Half the size of the corner handle's box.
constexpr int kHandleReach = 5;
// Width of the rubber band's outline.
constexpr int kBandPenWidth = 3;
// A stroke whose bounds are narrower or lower than this is not resized.
constexpr int kSmallestResizable = 20;

// Adds (dx, dy) to every record of the stroke but its stroke ends.
void shift_points(TObjList& stroke, double dx, double dy) {
  for (TStrokePoint& p : stroke) {
    if (p.is_stroke_end()) continue;
    p.x += dx;
    p.y += dy;
  }
}

}  // namespace

// --- Geometry ---

TAnimationPlayer::Box TAnimationPlayer::stroke_bounds(const TObjList& stroke) {
  const CornerPoint lo = min_corner(stroke);
  const CornerPoint hi = max_corner(stroke);
  return {round_half_even(lo.x) - 10, round_half_even(lo.y) - 10, round_half_even(hi.x) + 10,
          round_half_even(hi.y) + 10};
}

JoinedRuns TAnimationPlayer::selected_runs() const {
  return joined_runs(stroke_list, selected_stroke);
}

TAnimationPlayer::Box TAnimationPlayer::selected_bounds() const {
  const JoinedRuns runs = selected_runs();
  if (runs.last < runs.first) return {};
  Box bounds = stroke_bounds(stroke_list.strokes[std::size_t(runs.first)]);
  for (int i = runs.first + 1; i <= runs.last; ++i) {
    const Box run = stroke_bounds(stroke_list.strokes[std::size_t(i)]);
    bounds = {std::min(bounds.left, run.left), std::min(bounds.top, run.top),
              std::max(bounds.right, run.right), std::max(bounds.bottom, run.bottom)};
  }
  return bounds;
}

void TAnimationPlayer::shift_selected(double dx, double dy) {
  const JoinedRuns runs = selected_runs();
  for (int i = runs.first; i <= runs.last; ++i)
    shift_points(stroke_list.strokes[std::size_t(i)], dx, dy);
  transform_selected_outlines(QTransform::fromTranslate(dx, dy));
}

void TAnimationPlayer::transform_selected_outlines(const QTransform& transform) {
  const JoinedRuns runs = selected_runs();
  std::vector<int> done;
  for (int i = runs.first; i <= runs.last; ++i) {
    const int outline = outline_of(stroke_list.strokes[std::size_t(i)]);
    if (outline < 0 || std::find(done.begin(), done.end(), outline) != done.end()) continue;
    done.push_back(outline);
    outlines[std::size_t(outline)] = transform.map(outlines[std::size_t(outline)]);
  }
}

bool TAnimationPlayer::point_in_rect(int x, int y, const Box& r) {
  return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

bool TAnimationPlayer::touches_edge(const Box& r) const {
  return r.left <= 0 || r.top <= 0 || r.right >= box_width || r.bottom >= box_height;
}

namespace {

TAnimationPlayer::Box point_box(const TStrokePoint& p, int r) {
  const int x = round_half_even(p.x), y = round_half_even(p.y);
  return {x - r, y - r, x + r, y + r};
}

// The area where the flash picture of a flash marker is drawn: its top-right corner on
// the marker.
TAnimationPlayer::Box flash_box(const TStrokePoint& p, const QImage& flash_picture) {
  const int x = round_half_even(p.x), y = round_half_even(p.y);
  return {x - flash_picture.width(), y, x, y + flash_picture.height()};
}

// The corner handle: a 10 x 10 box round the top-left corner of the stroke's bounds.
TAnimationPlayer::Box corner_handle(const TAnimationPlayer::Box& bounds) {
  return {bounds.left - kHandleReach, bounds.top - kHandleReach, bounds.left + kHandleReach,
          bounds.top + kHandleReach};
}

TAnimationPlayer::Box point_at(int x, int y) {
  return {x, y, x, y};
}

}  // namespace

// --- Hit tests ---

TAnimationPlayer::HitRecord TAnimationPlayer::find_stroke_at(int x, int y) const {
  HitRecord hit;
  for (int i = 0; i < stroke_list.stroke_count(); ++i) {
    const TObjList& stroke = stroke_list.strokes[std::size_t(i)];
    for (std::size_t j = 0; j < stroke.size(); ++j) {
      const TStrokePoint& p = stroke[j];
      // A pen move is never drawn, so it cannot be picked.
      if (p.is_stroke_end() || p.kind == kMove) continue;
      const Box box = p.kind == kFlash ? flash_box(p, flash_picture) : point_box(p, kPointReach);
      if (point_in_rect(x, y, box)) {
        // A later stroke drawn over this one takes the click.
        hit = {i, p.x, p.y, int(j)};
        break;
      }
    }
  }
  if (hit.stroke >= 0) return hit;
  // Between its points, a stroke is picked by its ink: inside its outline, or on the pen's
  // line from one vertex to the next.
  const QPointF at(x, y);
  for (int i = 0; i < stroke_list.stroke_count(); ++i) {
    const TObjList& stroke = stroke_list.strokes[std::size_t(i)];
    const int outline = outline_of(stroke);
    const bool in_outline = outline >= 0 && outlines[std::size_t(outline)].contains(at);
    for (std::size_t j = 0; j < stroke.size(); ++j) {
      const TStrokePoint& p = stroke[j];
      if (p.is_stroke_end() || (p.kind != kLine && p.kind != kPlain)) continue;
      bool on_line = false;
      if (j + 1 < stroke.size() && !stroke[j + 1].is_stroke_end() &&
          (stroke[j + 1].kind == kLine || stroke[j + 1].kind == kPlain)) {
        const QPointF a(p.x, p.y), b(stroke[j + 1].x, stroke[j + 1].y);
        const QPointF d = b - a;
        const double length2 = QPointF::dotProduct(d, d);
        const double t =
            length2 > 0 ? std::clamp(QPointF::dotProduct(at - a, d) / length2, 0.0, 1.0) : 0.0;
        const QPointF off = at - (a + t * d);
        const double reach = std::max(p.pen_width / 2.0, 1.0);
        on_line = QPointF::dotProduct(off, off) <= reach * reach;
      }
      if (in_outline || on_line) {
        hit = {i, p.x, p.y, int(j)};
        break;
      }
    }
  }
  return hit;
}

int TAnimationPlayer::hit_point(int stroke, int x, int y, int r) const {
  if (stroke < 0 || stroke >= stroke_list.stroke_count()) return -1;
  const TObjList& points = stroke_list.strokes[std::size_t(stroke)];
  for (std::size_t j = 0; j < points.size(); ++j) {
    if (points[j].is_stroke_end()) continue;
    if (point_in_rect(x, y, point_box(points[j], r))) return int(j);
  }
  return -1;
}

TAnimationPlayer::HitRecord TAnimationPlayer::hit_selected_point(int x, int y, int r) const {
  const JoinedRuns runs = selected_runs();
  for (int i = runs.first; i <= runs.last; ++i) {
    const int point = hit_point(i, x, y, r);
    if (point >= 0) {
      const TStrokePoint& p = stroke_list.strokes[std::size_t(i)][std::size_t(point)];
      return {i, p.x, p.y, point};
    }
  }
  return {};
}

// Moves the dragged point to (x, y). Where two runs of the stroke meet, the end of one and
// the start of the next lie on the same spot: they move together, so the stroke stays whole.
void TAnimationPlayer::drag_selected_point(int x, int y) {
  if (selected_stroke < 0 || selected_stroke >= stroke_list.stroke_count()) return;
  TObjList& run = stroke_list.strokes[std::size_t(selected_stroke)];
  if (dragged_point < 0 || std::size_t(dragged_point) >= run.size()) return;
  TStrokePoint& dragged = run[std::size_t(dragged_point)];
  if (dragged.is_stroke_end()) return;
  // A stroke reshaped point by point no longer has the shape of its outline: from now on
  // the pen draws it.
  for (TStrokePoint& p : run) p.outline = -1;
  const double from_x = dragged.x, from_y = dragged.y;
  const bool first_of_run = dragged_point == 0;
  const bool last_of_run = std::size_t(dragged_point) + 2 == run.size();
  dragged.x = x;
  dragged.y = y;
  const JoinedRuns runs = selected_runs();
  auto follow = [&](TStrokePoint& partner) {
    if (!partner.is_stroke_end() && partner.x == from_x && partner.y == from_y) {
      partner.x = x;
      partner.y = y;
    }
  };
  if (first_of_run && selected_stroke > runs.first) {
    TObjList& before = stroke_list.strokes[std::size_t(selected_stroke - 1)];
    if (before.size() >= 2) follow(before[before.size() - 2]);
  }
  if (last_of_run && selected_stroke < runs.last) {
    TObjList& after = stroke_list.strokes[std::size_t(selected_stroke + 1)];
    if (!after.empty()) follow(after.front());
  }
}

// --- Mouse ---

void TAnimationPlayer::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  player_mouse_down(event->button(), event->buttons(), at.x(), at.y(), event->modifiers());
}

void TAnimationPlayer::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  player_mouse_move(event->buttons(), at.x(), at.y());
}

void TAnimationPlayer::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  player_mouse_up(event->button(), event->buttons(), at.x(), at.y());
}

void TAnimationPlayer::player_mouse_down(Qt::MouseButton button, Qt::MouseButtons held, int x,
                                         int y, Qt::KeyboardModifiers modifiers) {
  const CallGuard guard(*this);
  host().focus_pad();
  if (playing) return;
  selection.clear();

  const bool have_stroke = selected_stroke >= 0 && selected_stroke < stroke_list.stroke_count();

  if (host().adding_flash() && button == Qt::LeftButton) {
    if (!have_stroke) {
      host().show_information(host().lang_text("1029"));
    } else {
      add_flash_marker();
      host().set_strokes_modified();
    }
    return;
  }

  button_down = true;

  if (move_mode && button == Qt::LeftButton) {
    move_mode = false;
    refresh_view();
    return;
  }

  if (button == Qt::RightButton) {
    if (!have_stroke) return;
    move_mode = !move_mode;
    if (move_mode) {
      last_x = x;
      last_y = y;
    } else {
      refresh_view();
    }
    return;
  }

  if (host().edit_select_mode() && held.testFlag(Qt::LeftButton)) {
    if (!have_stroke) {
      const HitRecord hit = find_stroke_at(x, y);
      selected_stroke = hit.stroke;
      hit_x = hit.x;
      hit_y = hit.y;
      dragged_point = hit.point;
      if (hit.stroke >= 0) {
        last_x = x;
        last_y = y;
        draw_selection_frame();
      } else {
        refresh_view();
        band_left = band_right = x;
        band_top = band_bottom = y;
      }
      return;
    }

    last_x = x;
    last_y = y;
    const TObjList& stroke = stroke_list.strokes[std::size_t(selected_stroke)];
    if (!stroke.empty() && stroke.front().kind == kFlash) {
      if (!point_in_rect(x, y, flash_box(stroke.front(), flash_picture))) {
        selected_stroke = -1;
        refresh_view();
      }
      return;
    }
    const Box bounds = selected_bounds();
    // The points lie on the ink: a drag that starts there moves the stroke, and only with
    // Ctrl held does it take the point and reshape the stroke.
    const HitRecord point = modifiers.testFlag(Qt::ControlModifier)
                                ? hit_selected_point(x, y, kPointReach)
                                : HitRecord{};
    if (point.stroke >= 0) {
      dragging_point = true;
      selected_stroke = point.stroke;
      dragged_point = point.point;
    } else if (point_in_rect(x, y, corner_handle(bounds))) {
      resizing = true;
    } else if (!point_in_rect(x, y, bounds)) {
      selected_stroke = -1;
      refresh_view();
    }
    // Inside the bounds: a drag moves the stroke.
    return;
  }

  // The middle button, or no left button: the selection is dropped without a redraw.
  selected_stroke = -1;
  selection.clear();
}

void TAnimationPlayer::player_mouse_move(Qt::MouseButtons held, int x, int y) {
  if (playing) return;
  const bool select_mode = host().edit_select_mode();
  const bool left_down = held.testFlag(Qt::LeftButton);
  const bool have_stroke = selected_stroke >= 0 && selected_stroke < stroke_list.stroke_count();

  if (select_mode) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (have_stroke) {
      const Box bounds = selected_bounds();
      if (point_in_rect(x, y, corner_handle(bounds)))
        shape = Qt::SizeFDiagCursor;
      else if (point_in_rect(x, y, bounds) && left_down)
        shape = Qt::SizeAllCursor;
    }
    setCursor(shape);
  }

  if (select_mode && move_mode && have_stroke) {
    host().set_strokes_modified();
    shift_selected(x - last_x, y - last_y);
    dragging = true;
    refresh_view();
    draw_selection_frame();
    last_x = x;
    last_y = y;
    return;
  }

  if (!select_mode || !left_down) return;
  dragging = true;

  if (!have_stroke) {
    // The rubber band: drawing an outline again in not-xor mode erases it.
    banding = true;
    platform::Pen& pen = control_canvas.pen;
    const platform::Pen saved = pen;
    pen.width = kBandPenWidth;
    pen.colour = kBlack;
    pen.mode = PenMode::kNotXor;
    draw_box_outline(band_left, band_top, band_right, band_bottom);
    draw_box_outline(band_left, band_top, x, y);
    band_right = x;
    band_bottom = y;
    pen.width = saved.width;
    pen.colour = saved.colour;
    pen.mode = saved.mode;
    show_control_picture();
    return;
  }

  host().set_strokes_modified();
  if (resizing) {
    if (!touches_edge(point_at(x, y))) {
      resize_selected_to(x, y);
      refresh_view();
      draw_selection_frame();
    }
  } else if (dragging_point) {
    // A single point may be dragged up to and beyond the edge.
    drag_selected_point(x, y);
    refresh_view();
  } else if (!touches_edge(point_at(x, y))) {
    shift_selected(x - last_x, y - last_y);
    refresh_view();
    draw_selection_frame();
    last_x = x;
    last_y = y;
  }
}

void TAnimationPlayer::player_mouse_up(Qt::MouseButton, Qt::MouseButtons, int x, int y) {
  if (playing) return;
  if (!move_mode) {
    dragging = false;
    refresh_view();
  }
  button_down = false;
  up_x = x;
  up_y = y;
  if (selected_stroke < 0 || selected_stroke >= stroke_list.stroke_count()) {
    if (banding) {
      refresh_view();
      select_in_band();
    }
    banding = false;
  } else {
    refresh_view();
    draw_selection_frame();
    resizing = false;
  }
  dragging_point = false;
}

// --- Operations on the selection ---

void TAnimationPlayer::draw_box_outline(int left, int top, int right, int bottom) {
  platform::Canvas& canvas = control_canvas;
  canvas.move_to(left, top);
  canvas.line_to(left, bottom);
  canvas.line_to(right, bottom);
  canvas.line_to(right, top);
  canvas.line_to(left, top);
}

void TAnimationPlayer::resize_selected_to(int x, int y) {
  const JoinedRuns runs = selected_runs();
  if (runs.last < runs.first) return;
  const Box before = selected_bounds();
  const int w = before.right - before.left;
  const int h = before.bottom - before.top;
  if (w < kSmallestResizable || h < kSmallestResizable) return;
  // The handle sits on the top-left corner: dragging it right or down shrinks the stroke.
  // A fast jump of the mouse past the opposite corner would make a factor zero or negative
  // and mirror the stroke; it shrinks to the smallest size that can still be resized.
  const double sx = std::max(double(w + last_x - x) / w, double(kSmallestResizable) / w);
  const double sy = std::max(double(h + last_y - y) / h, double(kSmallestResizable) / h);
  transform_selected_outlines(QTransform::fromScale(sx, sy));
  for (int i = runs.first; i <= runs.last; ++i) {
    for (TStrokePoint& p : stroke_list.strokes[std::size_t(i)]) {
      if (p.is_stroke_end()) continue;
      p.x *= sx;
      p.y *= sy;
    }
  }
  // The bottom-right corner of the bounds stays where it was.
  const Box after = selected_bounds();
  shift_selected(before.right - after.right, before.bottom - after.bottom);
  last_x = x;
  last_y = y;
}

void TAnimationPlayer::select_in_band() {
  selection.clear();
  // The corners as the band was drawn, from where the button went down to where it came
  // up: a band drawn towards the top-left holds nothing.
  const Box band{band_left, band_top, up_x, up_y};
  platform::Canvas& canvas = control_canvas;
  for (int i = 0; i < stroke_list.stroke_count(); ++i) {
    // A stroke of several joined runs is taken whole: its first point and its last.
    const JoinedRuns runs = joined_runs(stroke_list, i);
    i = runs.last;
    const TObjList& opening = stroke_list.strokes[std::size_t(runs.first)];
    const TObjList& closing = stroke_list.strokes[std::size_t(runs.last)];
    if (opening.size() < 2 || closing.size() < 2) continue;
    // The stroke's first point and the last one before its stroke end.
    const TStrokePoint& first = opening.front();
    const TStrokePoint& last = closing[closing.size() - 2];
    if (first.is_stroke_end() || last.is_stroke_end()) continue;
    if (!point_in_rect(round_half_even(first.x), round_half_even(first.y), band) ||
        !point_in_rect(round_half_even(last.x), round_half_even(last.y), band))
      continue;
    const PenMode saved_mode = canvas.pen.mode;
    canvas.pen.mode = PenMode::kNotXor;
    for (const TStrokePoint* p : {&first, &last}) {
      const int px_x = round_half_even(p->x), px_y = round_half_even(p->y);
      canvas.rectangle(px_x - 1, px_y - 1, px_x + 1, px_y + 1);
    }
    canvas.pen.mode = saved_mode;
    for (int run = runs.first; run <= runs.last; ++run) selection.push_back(run);
  }
  show_control_picture();
}

void TAnimationPlayer::add_flash_marker() {
  const JoinedRuns runs = selected_runs();
  if (runs.last < runs.first) return;
  // The marker sits on the stroke's first point and follows its last run, so that it never
  // comes between two runs that a join mark ties.
  const TObjList& opening = stroke_list.strokes[std::size_t(runs.first)];
  TObjList& stroke = stroke_list.strokes[std::size_t(runs.last)];
  if (opening.empty() || stroke.empty()) return;
  const bool whole = !trace_new_points;

  TStrokePoint marker;
  marker.x = round_half_even(opening.front().x);
  marker.y = round_half_even(opening.front().y);
  marker.pen_width = 0;
  marker.pen_colour = 0;
  marker.flash_count = host().flash_times();
  marker.drawn_whole = whole;
  marker.kind = kFlash;
  marker.fill_colour = host().pen_colour();

  TStrokePoint end = TStrokePoint::stroke_end(kFlash);
  end.drawn_whole = whole;

  // The marker follows the stroke's own stroke end, so that rebuilding the strokes makes
  // it a stroke of its own right after this one.
  stroke.push_back(marker);
  stroke.push_back(end);
  refresh_view();
}

void TAnimationPlayer::delete_selected_flash() {
  if (selected_stroke < 0 || selected_stroke >= stroke_list.stroke_count()) return;
  const auto at = stroke_list.strokes.begin() + selected_stroke;
  if (at->empty() || at->front().kind != kFlash) return;
  stroke_list.strokes.erase(at);
  // The index now names the stroke that followed the marker.
  selected_stroke = -1;
  host().set_strokes_modified();
  refresh_view();
}

void TAnimationPlayer::clear_selection() {
  selected_stroke = -1;
  selection.clear();
}

void TAnimationPlayer::set_selection_colour(uint32_t colour) {
  if (!host().edit_select_mode()) return;
  auto recolour = [colour](TObjList& stroke) {
    for (TStrokePoint& p : stroke) p.pen_colour = colour;
  };
  if (!selection.empty()) {
    for (int i : selection)
      if (i >= 0 && i < stroke_list.stroke_count()) recolour(stroke_list.strokes[std::size_t(i)]);
  } else if (const JoinedRuns runs = selected_runs(); runs.last >= runs.first) {
    for (int i = runs.first; i <= runs.last; ++i) recolour(stroke_list.strokes[std::size_t(i)]);
  } else {
    return;
  }
  refresh_view();
  host().set_strokes_modified();
}
