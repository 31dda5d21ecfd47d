#include "numbered_entries.h"

#include "chardata/stroke_outline.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Windows colour values, 0x00BBGGRR.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kBlue = 0xFF0000;

constexpr int32_t kFlashCount = 3;

TStrokePoint make_point(double x, double y, int32_t kind, int32_t pen_width = kDataPenWidth,
                        uint32_t pen_colour = kDataPenColour) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.kind = kind;
  p.pen_width = pen_width;
  p.pen_colour = pen_colour;
  return p;
}

void append(TObjList& list, std::initializer_list<TStrokePoint> points) {
  list.insert(list.end(), points.begin(), points.end());
}

double distance(ControlPoint a, ControlPoint b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// The point at arc length s along the polyline (lengths[i] = length up to vertex i).
ControlPoint point_along(const std::vector<ControlPoint>& polyline,
                         const std::vector<double>& lengths, double s) {
  std::size_t i = 1;
  while (i + 1 < polyline.size() && lengths[i] < s) ++i;
  const double span = lengths[i] - lengths[i - 1];
  const double t = span > 0 ? (s - lengths[i - 1]) / span : 0;
  return {polyline[i - 1].x + (polyline[i].x - polyline[i - 1].x) * t,
          polyline[i - 1].y + (polyline[i].y - polyline[i - 1].y) * t};
}

}  // namespace

std::vector<ControlPoint> fit_cubic_bezier(const std::vector<ControlPoint>& polyline) {
  if (polyline.empty()) return {};
  const ControlPoint p0 = polyline.front();
  const ControlPoint p3 = polyline.back();
  std::vector<double> lengths{0};
  for (std::size_t i = 1; i < polyline.size(); ++i)
    lengths.push_back(lengths.back() + distance(polyline[i - 1], polyline[i]));
  const double total = lengths.back();
  if (total <= 0) return {p0, p0, p3, p3};

  // B(t) = b0 p0 + b1 p1 + b2 p2 + b3 p3 with p0 and p3 fixed; the normal equations of the
  // least-squares problem in p1 and p2 share one 2x2 matrix for x and for y.
  constexpr int kSamples = 64;
  double a11 = 0, a12 = 0, a22 = 0;
  ControlPoint r1, r2;
  for (int k = 0; k <= kSamples; ++k) {
    const double t = static_cast<double>(k) / kSamples;
    const ControlPoint q = point_along(polyline, lengths, t * total);
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    const ControlPoint rest{q.x - b0 * p0.x - b3 * p3.x, q.y - b0 * p0.y - b3 * p3.y};
    a11 += b1 * b1;
    a12 += b1 * b2;
    a22 += b2 * b2;
    r1.x += b1 * rest.x;
    r1.y += b1 * rest.y;
    r2.x += b2 * rest.x;
    r2.y += b2 * rest.y;
  }
  const double det = a11 * a22 - a12 * a12;  // positive for any spread of samples
  const ControlPoint p1{(r1.x * a22 - r2.x * a12) / det, (r1.y * a22 - r2.y * a12) / det};
  const ControlPoint p2{(a11 * r2.x - a12 * r1.x) / det, (a11 * r2.y - a12 * r1.y) / det};
  return {p0, p1, p2, p3};
}

std::pair<DataStroke, DataStroke> split_at_corner(const DataStroke& stroke, std::size_t at) {
  DataStroke first, second;
  const std::size_t corner = std::min(at, stroke.median.size() - 1);
  first.median.assign(stroke.median.begin(), stroke.median.begin() + std::ptrdiff_t(corner) + 1);
  second.median.assign(stroke.median.begin() + std::ptrdiff_t(corner), stroke.median.end());
  // The em box has y up: the first half keeps what lies above and left of the line that
  // rises to the right through the vertex. The triangle reaches far beyond the em box.
  const MedianVertex c = stroke.median[corner];
  constexpr double kFar = 4096;
  QPainterPath upper_left;
  upper_left.addPolygon(QPolygonF({QPointF(c.x - kFar, c.y - kFar), QPointF(c.x + kFar, c.y + kFar),
                                   QPointF(c.x - kFar, c.y + kFar), QPointF(c.x - kFar, c.y - kFar)}));
  first.outline = stroke.outline.intersected(upper_left);
  second.outline = stroke.outline.subtracted(upper_left);
  first.outline_text = format_outline_path(first.outline);
  second.outline_text = format_outline_path(second.outline);
  return {first, second};
}

NumberedEntry flash_and_curve_demo(const std::vector<DataStroke>& yong) {
  NumberedEntry entry;
  entry.key = QByteArrayLiteral("002.wrt");
  TObjList& list = entry.points;
  const std::size_t last = yong.size() - 1;
  for (std::size_t s = 0; s < yong.size(); ++s) {
    if (s == last && yong[s].median.size() >= 2) {
      // The sweeping last stroke (捺) as one cubic curve through its median.
      std::vector<ControlPoint> polyline;
      for (const MedianVertex& v : yong[s].median) {
        const TStrokePoint p = median_vertex_point(v);
        polyline.push_back({p.x, p.y});
      }
      for (const ControlPoint& c : fit_cubic_bezier(polyline))
        list.push_back(make_point(std::nearbyint(c.x), std::nearbyint(c.y), kCurve));
      list.push_back(TStrokePoint::stroke_end(kPlain));
    } else {
      const TObjList stroke = median_stroke(yong[s]);
      list.insert(list.end(), stroke.begin(), stroke.end());
    }
    entry.outlines.push_back(yong[s].outline_text);

    if (s == 0) {
      // Flash the first stroke (the dot) three times in blue: the marker directly follows
      // the stroke it flashes and sits on its first vertex.
      TStrokePoint marker = median_vertex_point(yong[0].median.front());
      marker.kind = kFlash;
      marker.flash_count = kFlashCount;
      marker.fill_colour = kBlue;
      list.push_back(marker);
      list.push_back(TStrokePoint::stroke_end(kFlash));
      entry.outlines.emplace_back();
    }
  }
  return entry;
}

NumberedEntry circle_and_join_demo(const std::vector<DataStroke>& zhong) {
  NumberedEntry entry;
  entry.key = QByteArrayLiteral("003.wrt");
  TObjList& list = entry.points;

  // A red circle around the box, drawn in one frame: a closed polyline of 48 sides.
  constexpr double kCentre = 100, kRadius = 92;
  constexpr int kSides = 48;
  constexpr int32_t kCirclePen = 3;
  for (int k = 0; k <= kSides; ++k) {
    const double angle = 2 * std::numbers::pi * (k % kSides) / kSides;
    TStrokePoint p =
        make_point(std::nearbyint(kCentre + kRadius * std::cos(angle)),
                   std::nearbyint(kCentre - kRadius * std::sin(angle)), kLine, kCirclePen, kRed);
    p.drawn_whole = true;
    list.push_back(p);
  }
  list.push_back(TStrokePoint::stroke_end(kPlain));
  entry.outlines.emplace_back();

  // Filled yellow from a seed inside the circle, left of where 中 will stand, also at once.
  TStrokePoint seed = make_point(30, 100, kFill, 1, kDataPenColour);
  seed.fill_colour = kYellow;
  seed.drawn_whole = true;
  list.push_back(seed);
  list.push_back(TStrokePoint::stroke_end(kPlain));
  entry.outlines.emplace_back();

  // 中, written stroke by stroke on top, from the data.
  auto add_stroke = [&](const DataStroke& stroke, int32_t end_kind, bool move_first) {
    TObjList points = median_stroke(stroke);
    points.back() = TStrokePoint::stroke_end(end_kind);
    if (move_first) {
      // The pen first moves, without drawing, to the stroke's top.
      TStrokePoint move = points.front();
      move.kind = kMove;
      points.insert(points.begin(), move);
    }
    list.insert(list.end(), points.begin(), points.end());
    entry.outlines.push_back(stroke.outline_text);
  };
  if (zhong.size() != 4 || zhong[1].median.size() < 3) return entry;
  // 1: left side of 口.
  add_stroke(zhong[0], kPlain, false);
  // 2: the top and the right side of 口 as two pieces joined into one stroke at the corner:
  // the top ends with a join, so the right side follows without a pause.
  std::size_t corner = 1;
  double corner_reach = -1e9;
  for (std::size_t v = 1; v + 1 < zhong[1].median.size(); ++v) {
    // The turn is the vertex furthest up and right.
    const double reach = zhong[1].median[v].x + zhong[1].median[v].y;
    if (reach > corner_reach) corner_reach = reach, corner = v;
  }
  const auto [top, right] = split_at_corner(zhong[1], corner);
  add_stroke(top, kJoin, false);
  add_stroke(right, kPlain, false);
  // 3: bottom of 口.
  add_stroke(zhong[2], kPlain, false);
  // 4: the long middle stroke, reached by a move.
  add_stroke(zhong[3], kPlain, true);
  return entry;
}

std::vector<NumberedEntry> numbered_entries(const std::vector<DataStroke>& zhe,
                                            const std::vector<DataStroke>& yong,
                                            const std::vector<DataStroke>& zhong) {
  NumberedEntry one{QByteArrayLiteral("001.wrt"), strokes_to_points(zhe), {}};
  for (const DataStroke& stroke : zhe) one.outlines.push_back(stroke.outline_text);
  return {one, flash_and_curve_demo(yong), circle_and_join_demo(zhong)};
}
