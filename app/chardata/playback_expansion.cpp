#include "chardata/playback_expansion.h"

#include "chardata/beziers.h"

#include <algorithm>
#include <cmath>
#include <limits>

int round_half_even(double v) {
  // nearbyint rounds in the current mode; the program never leaves round-to-nearest-even.
  const double r = std::nearbyint(v);
  if (std::isnan(r)) return 0;
  if (r >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

namespace {

// Curves are sampled at this step of the curve parameter per control point.
constexpr double kCurveStep = 0.1;

// What is left of the output's budget.
std::size_t room_left(const TObjList& out) {
  return out.size() < kMaxPlaybackRecords ? kMaxPlaybackRecords - out.size() : 0;
}

// Room for `more` records: the capacity grows by doubling (up to the budget), so that a list
// of many runs is not copied once per run.
void reserve_more(TObjList& out, std::size_t more) {
  const std::size_t needed = out.size() + more;
  if (needed <= out.capacity()) return;
  out.reserve(std::min(std::max(needed, 2 * out.capacity()), kMaxPlaybackRecords));
}

// densify_polyline that stops once it holds `limit` positions.
std::vector<PixelPoint> densify_at_most(const std::vector<PixelPoint>& vertices,
                                        std::size_t limit) {
  std::vector<PixelPoint> out;
  if (vertices.empty() || limit == 0) return out;
  for (std::size_t j = 0; j + 1 < vertices.size() && out.size() < limit; ++j) {
    const std::vector<PixelPoint> segment =
        interpolate_points(vertices[j], vertices[j + 1], 1, limit - out.size());
    out.insert(out.end(), segment.begin(), segment.end());
  }
  if (out.size() < limit) out.push_back(vertices.back());
  return out;
}

bool is_point_of_kind(const TStrokePoint& p, int32_t kind) {
  return !p.is_stroke_end() && p.kind == kind;
}

PixelPoint rounded(double x, double y) {
  return {round_half_even(x), round_half_even(y)};
}
PixelPoint rounded(const TStrokePoint& p) {
  return rounded(p.x, p.y);
}

// A new record at pos that draws with the pen and fill of pen_from.
TStrokePoint record_at(PixelPoint pos, const TStrokePoint& pen_from, int32_t kind) {
  TStrokePoint r;
  r.x = pos.x;
  r.y = pos.y;
  r.pen_width = pen_from.pen_width;
  r.pen_colour = pen_from.pen_colour;
  r.flash_count = pen_from.flash_count;
  r.drawn_whole = pen_from.drawn_whole;
  r.fill_colour = pen_from.fill_colour;
  r.outline = pen_from.outline;
  r.kind = kind;
  return r;
}

}  // namespace

void expand_curve(const TObjList& list, std::size_t& i, TObjList& out) {
  const std::size_t start = i;
  TFPoints control;
  while (i < list.size() && is_point_of_kind(list[i], kCurve)) {
    // The run is consumed whole; a curve of more control points than any drawing has is
    // evaluated with its first ones (the work grows with the square of their number).
    if (control.size() < kMaxCurveControlPoints) control.push_back({list[i].x, list[i].y});
    ++i;
  }
  if (control.empty()) return;
  const TStrokePoint& first = list[start];
  // A lone control point is no curve; it stays as a vertex of its own.
  if (control.size() == 1) {
    if (room_left(out) > 0) out.push_back(record_at(rounded(first), first, kLine));
    return;
  }
  control.insert(control.begin(), control.front());  // placeholder slot of bezier_points
  const TFPoints samples = bezier_points(control, kCurveStep);
  const std::size_t count = std::min(samples.size(), room_left(out));
  reserve_more(out, count);
  for (std::size_t k = 0; k < count; ++k)
    out.push_back(record_at(rounded(samples[k].x, samples[k].y), first, kLine));
}

void expand_line_run(const TObjList& list, std::size_t& i, TObjList& out) {
  const std::size_t start = i;
  std::vector<PixelPoint> kept;
  PixelPoint previous;
  for (; i < list.size() && is_point_of_kind(list[i], kLine); ++i) {
    const PixelPoint pos = rounded(list[i]);
    if (i == start || pos != previous) kept.push_back(pos);
    previous = pos;
  }
  const std::size_t room = room_left(out);
  if (kept.empty() || room == 0) return;
  const TStrokePoint& first = list[start];
  // The copies of the first and last vertex around the path count against the budget too.
  const std::vector<PixelPoint> path = densify_at_most(kept, room > 2 ? room - 2 : 0);
  reserve_more(out, std::min(path.size() + 2, room));
  out.push_back(record_at(kept.front(), first, kPlain));
  for (const PixelPoint& pos : path) out.push_back(record_at(pos, first, kPlain));
  if (room_left(out) > 0) out.push_back(record_at(kept.back(), first, kPlain));
}

void expand_flash(const TObjList& list, std::size_t& i, TObjList& out,
                  const ExpansionSettings& settings) {
  if (i >= list.size()) return;
  const TStrokePoint& marker = list[i];

  // The stroke that flashes is the one drawn last before the marker. A hand-made file may
  // start with a marker; it then flashes at its own place.
  const TStrokePoint* anchor = &marker;
  for (std::size_t k = i; k-- > 0;) {
    if (list[k].is_drawn_point()) {
      anchor = &list[k];
      break;
    }
  }
  const PixelPoint at = rounded(*anchor);
  const uint32_t restore_colour =
      settings.two_colour_mode ? settings.base_colour : anchor->pen_colour;

  for (; i < list.size() && is_point_of_kind(list[i], kFlash); ++i) {
    const TStrokePoint& q = list[i];

    TStrokePoint frame;  // a dot at the stroke with the fill colour of one flash phase
    frame.x = at.x;
    frame.y = at.y;
    frame.drawn_whole = q.drawn_whole;
    frame.kind = kFlashFrame;

    TStrokePoint gap = TStrokePoint::stroke_end(kFlashFrame);
    gap.drawn_whole = q.drawn_whole;

    TStrokePoint pen_back = gap;  // puts the canvas pen back between two flashes
    pen_back.pen_width = settings.canvas_pen_width;
    pen_back.pen_colour = settings.canvas_pen_colour;

    // A flash marker flashes at most kMaxFlashCount times, whatever its count says.
    const int32_t flashes = std::min<int32_t>(q.flash_count, kMaxFlashCount);
    for (int32_t f = 1; f <= flashes && room_left(out) >= 4; ++f) {
      frame.fill_colour = settings.two_colour_mode ? settings.highlight_colour : q.fill_colour;
      out.push_back(frame);
      out.push_back(gap);
      frame.fill_colour = restore_colour;
      out.push_back(frame);
      if (f < flashes) out.push_back(pen_back);
    }
  }
}

std::vector<PixelPoint> interpolate_points(PixelPoint a, PixelPoint b, double step,
                                           std::size_t limit) {
  std::vector<PixelPoint> out;
  if (!(step > 0)) return out;
  const double dx = std::abs(static_cast<double>(a.x) - b.x);
  const double dy = std::abs(static_cast<double>(a.y) - b.y);
  const int n = round_half_even((dx > dy ? dx : dy) / step);
  if (n <= 0) return out;
  const double span_x = static_cast<double>(b.x) - a.x;
  const double span_y = static_cast<double>(b.y) - a.y;
  const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), limit));
  out.reserve(static_cast<std::size_t>(count));
  for (int t = 1; t <= count; ++t)
    out.push_back(rounded(a.x + span_x * t / n, a.y + span_y * t / n));
  return out;
}

std::vector<PixelPoint> densify_polyline(const std::vector<PixelPoint>& vertices) {
  return densify_at_most(vertices, kMaxPlaybackRecords);
}

TObjList expand_for_playback(const TObjList& list, const ExpansionSettings& settings) {
  TObjList out;
  out.reserve(std::min(list.size(), kMaxPlaybackRecords));
  std::size_t i = 0;
  // Whatever the list holds, the output stops at its budget; the rest is not played.
  while (i < list.size() && room_left(out) > 0) {
    const TStrokePoint& p = list[i];
    if (p.is_stroke_end()) {
      out.push_back(p);
      ++i;
      continue;
    }
    // Every branch moves i on by at least one record.
    switch (p.kind) {
      case kCurve:
        expand_curve(list, i, out);
        break;
      case kLine:
        expand_line_run(list, i, out);
        break;
      case kFlash:
        if (settings.flash_enabled)
          expand_flash(list, i, out, settings);
        else
          ++i;  // the marker goes; its stroke end stays
        break;
      case kPlain: {
        TStrokePoint vertex = p;
        vertex.kind = kLine;
        out.push_back(vertex);
        ++i;
        break;
      }
      default:
        out.push_back(p);
        ++i;
        break;
    }
  }
  return out;
}

void fold_joins(TObjList& list) {
  // Walking back from the second-to-last record, a join record hands its mark to the
  // record after it and goes. A run of join records therefore all go, and the first record
  // after the run takes the mark; the last record always stays. One forward pass gives the
  // same list without shifting the tail once per join.
  if (list.size() < 2) return;
  std::size_t write = 0;
  bool pending = false;
  for (std::size_t read = 0; read < list.size(); ++read) {
    if (read + 1 < list.size() && list[read].kind == kJoin) {
      pending = true;
      continue;
    }
    list[write] = list[read];
    if (pending) list[write].kind = kJoin;
    pending = false;
    ++write;
  }
  list.resize(write);
}

TObjList stroke_before(const TObjList& play_list, int n) {
  TObjList out;
  if (n <= 0 || static_cast<std::size_t>(n) > play_list.size()) return out;
  const std::size_t last = static_cast<std::size_t>(n) - 1;

  std::size_t start = last + 1;  // one past the nearest drawn point at or before last
  while (start > 0 && !play_list[start - 1].is_drawn_point()) --start;
  if (start == 0) return out;
  --start;
  while (start > 0 && !play_list[start - 1].is_stroke_end()) --start;

  out.reserve(last - start + 1);
  for (std::size_t j = start; j < last; ++j)
    if (!play_list[j].is_stroke_end()) out.push_back(play_list[j]);
  out.push_back(play_list[last]);
  return out;
}

TObjList build_playback_list(const TObjList& raw_points, const ExpansionSettings& settings) {
  TObjList list = expand_for_playback(raw_points, settings);
  fold_joins(list);
  return expand_for_playback(list, settings);
}

TLineList build_export_strokes(const TObjList& raw_points, ExpansionSettings settings) {
  settings.flash_enabled = false;
  TObjList list = expand_for_playback(raw_points, settings);
  fold_joins(list);
  return split_into_strokes(list);
}
