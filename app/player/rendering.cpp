// How the player draws: the base picture, the grids, the edit view with its markers and
// selection decorations, point lists with pens and flood fills, and curve strokes.

#include "chardata/playback_expansion.h"
#include "imaging/pixel_ops.h"
#include "imaging/resample.h"
#include "player/animationplayer.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>

using platform::BrushStyle;
using platform::Canvas;
using platform::PenMode;
using platform::PenStyle;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kNineGridColour = 0xFFAA00;
constexpr uint32_t kCrossGridColour = 0x5555FF;
// Vertex marks of the selected stroke (see draw_points_with).
constexpr uint32_t kVertexMarkColour = 0x0000FF;
constexpr int kVertexMarkReach = 3;

QPoint pixel_of(const TStrokePoint& p) {
  return QPoint(round_half_even(p.x), round_half_even(p.y));
}

// The triangle that marks a fill seed: its tip on the seed, its base 10 pixels above.
void fill_seed_triangle(Canvas& canvas, QPoint at, uint32_t outline) {
  canvas.pen.colour = outline;
  const int saved_width = canvas.pen.width;
  canvas.pen.width = 1;
  canvas.polygon(QPolygon{at, at + QPoint(-10, -10), at + QPoint(10, -10)});
  canvas.pen.width = saved_width;
}

// Fills the area around (x, y) that has the colour of that pixel with the brush.
void surface_fill_at(Canvas& canvas, QPoint at) {
  const uint32_t surface = canvas.pixel(at.x(), at.y());
  if (surface == platform::kInvalidColour) return;
  canvas.flood_fill_surface(at.x(), at.y(), surface);
}

using Box = TAnimationPlayer::Box;

// A small open square round each vertex, in copy mode.
void mark_vertices(Canvas& canvas, const QPolygon& vertices) {
  if (vertices.isEmpty()) return;
  const platform::Pen saved_pen = canvas.pen;
  const platform::Brush saved_brush = canvas.brush;
  canvas.pen = {1, kVertexMarkColour, PenStyle::kSolid, PenMode::kCopy};
  canvas.brush.style = BrushStyle::kClear;
  for (const QPoint& v : vertices)
    canvas.rectangle(v.x() - kVertexMarkReach, v.y() - kVertexMarkReach,
                     v.x() + kVertexMarkReach + 1, v.y() + kVertexMarkReach + 1);
  canvas.pen = saved_pen;
  canvas.brush = saved_brush;
}

// The one-pixel border of a box in the brush colour, as a frame drawn with the brush.
void frame_box(Canvas& canvas, const Box& b) {
  if (b.right <= b.left || b.bottom <= b.top) return;
  const int w = b.right - b.left, h = b.bottom - b.top;
  canvas.fill_rect(QRect(b.left, b.top, w, 1));
  canvas.fill_rect(QRect(b.left, b.bottom - 1, w, 1));
  canvas.fill_rect(QRect(b.left, b.top, 1, h));
  canvas.fill_rect(QRect(b.right - 1, b.top, 1, h));
}

// Sampling step of curves: coarse while a stroke is dragged in the editor, fine otherwise.
double curve_step(bool dragging, bool coarse_while_dragging, bool playing) {
  return dragging && coarse_while_dragging && !playing ? 0.6 : 0.1;
}

// The curve run that starts at `index`: its records up to the stroke end become the control
// points, and the last of them gives the pen. `index` is left on the stroke end.
TBezier take_curve_run(const TObjList& list, std::size_t& index) {
  TBezier curve;
  while (index < list.size() && !list[index].is_stroke_end()) {
    const TStrokePoint& p = list[index];
    curve.add_point({p.x, p.y});
    curve.pen_colour = p.pen_colour;
    curve.pen_width = p.pen_width;
    ++index;
  }
  return curve;
}

// Samples the curve (at least three control points) and draws it as a polyline, its pen
// scaled with the pad.
void stroke_curve(Canvas& canvas, TBezier& curve, double step, double pen_scale) {
  if (curve.point_count < 3) return;
  canvas.pen.width = round_half_even(curve.pen_width * pen_scale);
  canvas.pen.colour = curve.pen_colour;
  curve.curve_points =
      bezier_points(TAnimationPlayer::lead_control_point(curve.control_points), step);
  if (curve.curve_points.empty()) return;
  canvas.move_to(round_half_even(curve.curve_points.front().x),
                 round_half_even(curve.curve_points.front().y));
  for (std::size_t k = 1; k < curve.curve_points.size(); ++k)
    canvas.line_to(round_half_even(curve.curve_points[k].x),
                   round_half_even(curve.curve_points[k].y));
}

}  // namespace

// --- Pixel operations with the player's sizes ---

void TAnimationPlayer::overlay_bitmap(QImage& destination, const QImage& source, QPoint offset) {
  ::overlay_bitmap(destination, source, offset, control_picture.size());
}

void TAnimationPlayer::overlay_centred(QImage& destination, const QImage& source) {
  ::overlay_centred(destination, source, QSize(box_width, box_height));
}

void TAnimationPlayer::clear_to_white(QImage& picture) {
  ::clear_to_white(picture, grey_picture.size());
}

// --- The base picture and the grids ---

void TAnimationPlayer::prepare_background() {
  forget_composition();
  // Background colour inside a one-pixel black frame.
  QImage work(box_width, box_height, QImage::Format_RGB32);
  {
    Canvas canvas(work);
    canvas.brush.colour = background_colour;
    canvas.rectangle(0, 0, work.width(), work.height());
  }
  // Pictures about to be covered whole take the pixels of another and get their own only
  // when drawn on: fresh picture memory is what a character change mostly costs.
  if (blank_picture.size() == trace_picture.size())
    trace_picture = blank_picture;  // white, never drawn on
  else
    ::clear_to_white(trace_picture, trace_picture.size());
  grid_width = grid_height = round_half_even(box_height * 0.875);

  if (!background_file.isEmpty()) {
    const int bw = background_picture.width(), bh = background_picture.height();
    copy_picture(work, background_picture,
                 QPoint(bw < box_width ? (box_width - bw) / 2 : 0,
                        bh < box_height ? (box_height - bh) / 2 : 0));
  }
  if (show_grid) draw_grid(work, host().grid_style());
  if (show_glyph) overlay_centred(work, glyph_picture);

  // The base is the work laid over a framed white picture. Without a background picture
  // the work has that frame itself, and the base comes out as the work.
  if (background_file.isEmpty() && base_picture.size() == work.size()) {
    base_picture = work;
  } else {
    {
      Canvas canvas(base_picture);
      canvas.rectangle(0, 0, base_picture.width(), base_picture.height());
    }
    overlay_bitmap(base_picture, work, QPoint(0, 0));
  }

  if (control_picture.size() == work.size())
    control_picture = work;
  else
    copy_picture(control_picture, work);
  if (DeviceView* view = device_view()) view->set_base(base_picture, device_background(*view));
  show_control_picture();
}

QImage TAnimationPlayer::device_background(const DeviceView& view) const {
  const double s = view.scale();
  QImage picture(view.device_size(), QImage::Format_RGB32);
  picture.fill(platform::to_qcolor(background_colour));
  {
    // The one-pixel black frame, as thick as a pixel is on the screen.
    QPainter painter(&picture);
    const int t = std::max(1, round_half_even(s));
    const int w = picture.width(), h = picture.height();
    for (const QRect& side :
         {QRect(0, 0, w, t), QRect(0, h - t, w, t), QRect(0, 0, t, h), QRect(w - t, 0, t, h)})
      painter.fillRect(side, Qt::black);
    if (!background_file.isEmpty() && !background_picture.isNull()) {
      const int bw = background_picture.width(), bh = background_picture.height();
      const QPoint at(bw < box_width ? (box_width - bw) / 2 : 0,
                      bh < box_height ? (box_height - bh) / 2 : 0);
      const QRect target = view.to_device(QRect(at, background_picture.size()));
      painter.drawImage(target, background_picture.scaled(target.size(), Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation));
    }
  }
  if (show_grid) draw_device_grid(picture, host_.grid_style(), s);
  if (show_glyph && !glyph_picture.isNull()) {
    // The Kai glyph is a picture of the box's size in light greys: brought to the device
    // size with the Mitchell filter and laid over the grid where it is darker than paper.
    const QSize size(int(std::lround(glyph_picture.width() * s)),
                     int(std::lround(glyph_picture.height() * s)));
    QImage glyph(size, QImage::Format_RGB32);
    resample_picture(glyph_picture, glyph);
    const QSize box(int(std::lround(box_width * s)), int(std::lround(box_height * s)));
    const int left = size.width() < box.width() ? (box.width() - size.width()) / 2 : 0;
    const int top = size.height() < box.height() ? (box.height() - size.height()) / 2 : 0;
    const QRect area = QRect(QPoint(left, top), size) & picture.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const auto* from = reinterpret_cast<const QRgb*>(glyph.constScanLine(y - top));
      auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb g = from[x - left];
        if (qRed(g) < 250 || qGreen(g) < 250 || qBlue(g) < 250) to[x] = g;
      }
    }
  }
  return picture;
}

void TAnimationPlayer::draw_device_grid(QImage& picture, int style, double scale) const {
  if (style != 1 && style != 2) return;
  const int left = (box_width - grid_width) / 2;
  const int top = (box_height - grid_height) / 2;
  const int right = left + grid_width - 1, bottom = top + grid_height - 1;
  // A line of the box's pen through a pixel's centre, as whole device pixels: every line of
  // one pen is equally thick wherever it falls.
  const int thick = std::max(1, round_half_even(2 * scale));
  auto start = [scale](int pixel, int t) {
    return int(std::floor((pixel + 0.5) * scale - t / 2.0 + 0.5));
  };
  QPainter painter(&picture);
  const QColor colour = platform::to_qcolor(style == 1 ? kNineGridColour : kCrossGridColour);
  auto vertical = [&](int x, int t) {
    painter.fillRect(
        QRect(start(x, t), start(top, thick), t, start(bottom, thick) + thick - start(top, thick)),
        colour);
  };
  auto horizontal = [&](int y, int t) {
    painter.fillRect(
        QRect(start(left, thick), start(y, t), start(right, thick) + thick - start(left, thick), t),
        colour);
  };
  for (int x : {left, right}) vertical(x, thick);
  for (int y : {top, bottom}) horizontal(y, thick);
  if (style == 1) {
    for (int x : {left + grid_width / 3, left + (grid_width / 3) * 2}) vertical(x, thick);
    for (int y : {top + grid_height / 3, top + (grid_height / 3) * 2}) horizontal(y, thick);
    return;
  }
  // The cross grid's dotted lines: a pen of one box pixel, dots and gaps as long as it is.
  const int thin = std::max(1, round_half_even(scale));
  QPen pen(colour, thin, Qt::CustomDashLine, Qt::FlatCap);
  pen.setDashPattern({1, 1});
  painter.setPen(pen);
  auto at = [scale](int pixel) { return (pixel + 0.5) * scale; };
  const int cx = left + grid_width / 2, cy = top + grid_height / 2;
  painter.drawLine(QPointF(at(cx), at(top)), QPointF(at(cx), at(bottom)));
  painter.drawLine(QPointF(at(left), at(cy)), QPointF(at(right), at(cy)));
  painter.drawLine(QPointF(at(left), at(top)), QPointF(at(right), at(bottom)));
  painter.drawLine(QPointF(at(right), at(top)), QPointF(at(left), at(bottom)));
}

void TAnimationPlayer::draw_grid(QImage& picture, int style) {
  if (style == 2) {
    draw_cross_grid(picture);
    return;
  }
  if (playtimer && playtimer->isActive()) playtimer->stop();
  if (style != 1) return;

  const int left = (box_width - grid_width) / 2;
  const int top = (box_height - grid_height) / 2;
  Canvas canvas(picture);
  canvas.pen.width = 2;
  canvas.pen.colour = kNineGridColour;
  canvas.brush.style = BrushStyle::kClear;
  canvas.rectangle(left, top, left + grid_width, top + grid_height);
  for (int x : {left + grid_width / 3, left + (grid_width / 3) * 2}) {
    canvas.move_to(x, top);
    canvas.line_to(x, top + grid_height - 1);
  }
  for (int y : {top + grid_height / 3, top + (grid_height / 3) * 2}) {
    canvas.move_to(left, y);
    canvas.line_to(left + grid_width - 1, y);
  }
}

void TAnimationPlayer::draw_cross_grid(QImage& picture) {
  if (playtimer && playtimer->isActive()) playtimer->stop();

  const int left = (box_width - grid_width) / 2;
  const int top = (box_height - grid_height) / 2;
  const int right = left + grid_width;
  const int bottom = top + grid_height;
  Canvas canvas(picture);
  canvas.pen.width = 2;
  canvas.pen.colour = kCrossGridColour;
  // A clear brush also keeps the gaps between the dots as they were.
  canvas.brush.style = BrushStyle::kClear;
  canvas.rectangle(left, top, right, bottom);

  canvas.pen.width = 1;
  canvas.pen.style = PenStyle::kDot;
  const int centre_x = left + grid_width / 2;
  const int centre_y = top + grid_height / 2;
  canvas.move_to(centre_x, top);
  canvas.line_to(centre_x, top + grid_height - 1);
  canvas.move_to(left, centre_y);
  canvas.line_to(left + grid_width - 1, centre_y);
  canvas.move_to(left, top);
  canvas.line_to(right - 1, bottom - 1);
  canvas.move_to(right - 1, top);
  canvas.line_to(left, bottom - 1);
}

// --- The edit view ---

void TAnimationPlayer::refresh_view() {
  // During a play the control shows the play's frames; the edit view comes back when the
  // play stops.
  if (playing) return;
  forget_composition();
  // A control with pixels of its own takes the base into them; one that shares its pixels
  // shares the base's instead, and gets its own once the strokes are drawn.
  if (!control_picture.isDetached() && control_picture.size() == base_picture.size())
    control_picture = base_picture;
  else
    copy_picture(control_picture, base_picture);
  clear_noted_fills();
  control_pen_up_ = true;
  draw_strokes();
  show_control_picture();
}

void TAnimationPlayer::draw_strokes() {
  Canvas& canvas = control_canvas;
  const JoinedRuns selected_run_range = selected_runs();
  for (int i = 0; i < stroke_list.stroke_count(); ++i) {
    TObjList& stroke = stroke_list.strokes[std::size_t(i)];
    // An empty stroke ends the whole pass, markers and selection included.
    if (stroke.empty()) {
      show_control_picture();
      return;
    }
    const bool selected = selected_run_range.contains(i);
    std::size_t j = 0;
    bool next_stroke = false;
    while (j < stroke.size() && !next_stroke) {
      const TStrokePoint& p = stroke[j];
      if (p.is_stroke_end()) {
        ++j;
        continue;
      }
      switch (p.kind) {
        case kCurve:
          draw_curve_run(stroke, j);
          ++j;
          break;
        case kLine: {
          if (const int outline = outline_of(stroke); outline >= 0) {
            // A stroke with an outline is the outline, filled smoothly in its colour.
            platform::fill_outline(control_picture, outlines[std::size_t(outline)], p.pen_colour);
            note_outline_fill(outlines[std::size_t(outline)], p.pen_colour);
            if (selected && host().show_edit_marks()) draw_vertex_marks(control_canvas, stroke);
            next_stroke = true;
            break;
          }
          TObjList line = take_stroke(stroke, j);
          draw_points(line, false, false, 0, selected && host().show_edit_marks(), 0);
          ++j;
          break;
        }
        case kFill:
          canvas.pen.mode = PenMode::kCopy;
          canvas.brush = {p.fill_colour, BrushStyle::kSolid};
          if (!dragging && whole_run_pass) surface_fill_at(canvas, pixel_of(p));
          ++j;
          break;
        case kPlain:
          // Vertices made in the editor: the whole stroke at once.
          draw_points(stroke, false, false, 0, false, 0);
          next_stroke = true;
          break;
        default:  // flash markers (drawn by draw_marks), pen moves, anything else
          ++j;
          break;
      }
    }
  }

  draw_marks();
  if (!dragging && selected_stroke >= 0 && selected_stroke < stroke_list.stroke_count()) {
    draw_selection_frame();
    draw_control_polygon();
  }
  show_control_picture();
}

// --- Point lists ---

void TAnimationPlayer::draw_points(TObjList& list, bool use_fixed_colour, bool recolour,
                                   uint32_t colour, bool marks, uint32_t fixed_colour) {
  draw_points_with(control_canvas, list, use_fixed_colour, recolour, colour, marks, fixed_colour,
                   true);
  show_control_picture();
}

void TAnimationPlayer::draw_points_on(QImage& picture, TObjList& list, bool use_fixed_colour,
                                      bool recolour, uint32_t colour, bool marks,
                                      uint32_t fixed_colour) {
  Canvas canvas(picture);
  draw_points_with(canvas, list, use_fixed_colour, recolour, colour, marks, fixed_colour, false);
}

// The marks flag puts a small open square (7 x 7 pixels, 1-pixel pen, copy mode) round each
// vertex the pen visits, after the whole list is drawn so that the lines do not hide it.
// Being drawn in copy mode and clear of the vertex's own 3 x 3 pixels, it can neither
// cancel nor be cancelled by the not-xor dots that mark_points puts on the same vertices.
void TAnimationPlayer::draw_points_with(Canvas& canvas, TObjList& list, bool use_fixed_colour,
                                        bool recolour, uint32_t colour, bool marks,
                                        uint32_t fixed_colour, bool on_control) {
  if (list.empty()) return;
  bool local_pen_up = true;
  bool& pen_up = on_control ? control_pen_up_ : local_pen_up;
  pen_up = true;
  QPolygon vertices;

  for (std::size_t i = 0; i < list.size(); ++i) {
    TStrokePoint& p = list[i];
    if (recolour) p.pen_colour = colour;
    if (p.is_stroke_end()) {
      if (!dragging) pen_up = true;
      continue;
    }
    const QPoint at = pixel_of(p);
    if (marks && p.is_drawn_point() && p.kind != kCurve) vertices << at;

    if (pen_up) {
      if (p.kind == kFill) {
        if (!dragging && !use_fixed_colour) {
          canvas.pen.mode = PenMode::kCopy;
          canvas.brush = {p.fill_colour, BrushStyle::kSolid};
          if (whole_run_pass) surface_fill_at(canvas, at);
          fill_seed_triangle(canvas, at, p.fill_colour >= 0x888888 ? kBlack : kWhite);
        }
      } else if (p.kind == kCurve) {
        // The curve run up to the stroke end; a recoloured list has the whole run and its
        // stroke end recoloured before it is drawn, a fixed colour draws it in that colour.
        for (std::size_t k = i; recolour && k < list.size(); ++k) {
          list[k].pen_colour = colour;
          if (list[k].is_stroke_end()) break;
        }
        TBezier curve = take_curve_run(list, i);
        if (use_fixed_colour) curve.pen_colour = fixed_colour;
        if (i < list.size()) pen_up = true;
        stroke_curve(canvas, curve, curve_step(dragging, coarse_while_dragging, playing),
                     pen_scale);
      } else {
        canvas.move_to(at.x(), at.y());
        pen_up = false;
      }
    } else if (p.kind == kJoin) {
      canvas.move_to(at.x(), at.y());
    } else if (p.kind != kFill) {  // a fill seed is never a vertex
      // The records hold the pen at the 200-pixel box; a magnified pad draws it wider, as
      // the play does.
      canvas.pen.width = round_half_even(p.pen_width * pen_scale);
      canvas.pen.colour = use_fixed_colour ? fixed_colour : p.pen_colour;
      canvas.line_to(at.x(), at.y());
    }
  }

  mark_vertices(canvas, vertices);
  if (on_control) control_pen_up_ = false;
}

void TAnimationPlayer::draw_vertex_marks(Canvas& canvas, const TObjList& list) {
  QPolygon vertices;
  for (const TStrokePoint& p : list)
    if (p.is_drawn_point() && p.kind != kCurve) vertices << pixel_of(p);
  mark_vertices(canvas, vertices);
}

void TAnimationPlayer::render_points(QImage& picture, TObjList& list, uint32_t colour,
                                     bool recolour, uint32_t fixed_colour, bool use_fixed_colour) {
  if (list.empty()) return;
  Canvas canvas(picture);
  bool pen_up = true;
  for (TStrokePoint& p : list) {
    if (recolour) p.pen_colour = colour;
    if (p.is_stroke_end()) {
      pen_up = true;
      continue;
    }
    const QPoint at = pixel_of(p);
    if (pen_up) {
      if (p.kind == kFill) {
        if (!use_fixed_colour && whole_run_pass) {
          canvas.brush = {p.fill_colour, BrushStyle::kSolid};
          surface_fill_at(canvas, at);
        }
      } else if (p.kind != kCurve) {
        canvas.move_to(at.x(), at.y());
        pen_up = false;
      }
    } else if (p.kind == kJoin) {
      canvas.move_to(at.x(), at.y());
    } else if (p.kind != kFill) {
      // A fill seed is never a vertex: a seed that follows a stroke without its stroke end
      // (as in the stroke before a flash or a recolour) draws no line to itself.
      canvas.pen.width = p.pen_width;
      canvas.pen.colour = use_fixed_colour ? fixed_colour : p.pen_colour;
      canvas.line_to(at.x(), at.y());
    }
  }
}

// --- Curves ---

void TAnimationPlayer::draw_curve_run(const TObjList& list, std::size_t& index) {
  TBezier curve = take_curve_run(list, index);
  if (index < list.size()) control_pen_up_ = true;
  draw_curve(curve);
  curve.clear_points();
}

void TAnimationPlayer::draw_curve(TBezier& curve) {
  stroke_curve(control_canvas, curve, curve_step(dragging, coarse_while_dragging, playing),
               pen_scale);
  show_control_picture();
}

TFPoints TAnimationPlayer::lead_control_point(const TFPoints& points) {
  if (points.empty()) return {};
  TFPoints led;
  led.reserve(points.size() + 1);
  led.push_back(points.front());
  led.insert(led.end(), points.begin(), points.end());
  return led;
}

// --- Markers ---

void TAnimationPlayer::draw_marks() {
  Canvas& canvas = control_canvas;
  for (const TObjList& stroke : stroke_list.strokes) {
    if (stroke.empty()) break;
    for (const TStrokePoint& p : stroke) {
      if (p.is_stroke_end()) continue;
      const QPoint at = pixel_of(p);
      if (p.kind == kFill) {
        canvas.pen.mode = PenMode::kCopy;
        canvas.brush = {p.fill_colour, BrushStyle::kSolid};
        const bool light_outline = p.fill_colour >= 0xFFFF && p.fill_colour < 0x666666;
        fill_seed_triangle(canvas, at, light_outline ? kWhite : kBlack);
      } else if (p.kind == kFlash) {
        canvas.pen.mode = PenMode::kCopy;
        const int saved_width = canvas.pen.width;
        if (p.fill_colour > 0xAAAAAA) {
          canvas.brush = {p.fill_colour, BrushStyle::kSolid};
          canvas.pen.colour = kWhite;
        } else {
          canvas.brush = {kWhite, BrushStyle::kSolid};
          canvas.pen.colour = kBlack;
        }
        canvas.pen.width = 1;
        if (show_flash_markers) {
          const QPoint corner(at.x() - flash_picture.width(), at.y());
          canvas.draw_image(corner.x(), corner.y(), flash_picture);
          if (device_view_)
            device_view_->add_stamp(corner, flash_picture,
                                    device_view_->device_picture(flash_picture, flash_picture_2x));
        }
        canvas.pen.width = saved_width;
        canvas.pen.mode = PenMode::kCopy;
      }
    }
  }
  show_control_picture();
}

void TAnimationPlayer::draw_control_polygon() {
  const JoinedRuns runs = selected_runs();
  for (int i = runs.first; i <= runs.last; ++i) {
    const TObjList& stroke = stroke_list.strokes[std::size_t(i)];
    Canvas& canvas = control_canvas;
    bool pen_up = true;
    for (const TStrokePoint& p : stroke) {
      if (p.is_stroke_end()) {
        pen_up = true;
        continue;
      }
      if (p.kind != kCurve) continue;
      const QPoint at = pixel_of(p);
      if (pen_up) {
        canvas.move_to(at.x(), at.y());
        pen_up = false;
      } else {
        const int saved_width = canvas.pen.width;
        const uint32_t saved_colour = canvas.pen.colour;
        canvas.pen.width = 1;
        canvas.pen.colour = kBlue;
        canvas.line_to(at.x(), at.y());
        canvas.pen.width = saved_width;
        canvas.pen.colour = saved_colour;
      }
    }
    mark_points(stroke);
  }
}

void TAnimationPlayer::mark_points(const TObjList& list) {
  Canvas& canvas = control_canvas;
  const int saved_width = canvas.pen.width;
  for (const TStrokePoint& p : list) {
    if (p.is_stroke_end()) continue;
    canvas.brush = {kWhite, BrushStyle::kSolid};
    canvas.pen.width = 2;
    canvas.pen.mode = PenMode::kNotXor;
    canvas.ellipse(round_half_even(p.x - 1), round_half_even(p.y - 1), round_half_even(p.x + 1),
                   round_half_even(p.y + 1));
  }
  canvas.pen.mode = PenMode::kCopy;
  canvas.pen.width = saved_width;
  show_control_picture();
}

// --- Selection decorations ---

void TAnimationPlayer::draw_selection_frame() {
  if (selected_stroke < 0 || selected_stroke >= stroke_list.stroke_count()) return;
  const TObjList& stroke = stroke_list.strokes[std::size_t(selected_stroke)];
  if (stroke.empty()) return;
  const TStrokePoint& first = stroke.front();
  Canvas& canvas = control_canvas;

  Box frame;
  if (first.kind == kFlash) {
    const QPoint at = pixel_of(first);
    frame = {at.x() - flash_picture.width(), at.y(), at.x(), at.y() + flash_picture.height()};
  } else {
    frame = selected_bounds();
  }
  canvas.brush = {kRed, BrushStyle::kSolid};
  frame_box(canvas, frame);

  if (first.kind != kFill && first.kind != kFlash) {
    // The corner handle on the top-left corner.
    canvas.pen.width = 5;
    canvas.pen.colour = kBlack;
    canvas.pen.style = PenStyle::kSolid;
    canvas.pen.mode = PenMode::kCopy;
    canvas.brush = {kBlack, BrushStyle::kSolid};
    canvas.rectangle(frame.left - 2, frame.top - 2, frame.left + 2, frame.top + 2);
  }
  show_control_picture();
}
