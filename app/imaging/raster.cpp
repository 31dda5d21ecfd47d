#include "imaging/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace imaging::raster {

PixelMask::PixelMask(const QRect& box)
    : box_(box.isValid() ? box : QRect()),
      bits_(static_cast<size_t>(box_.width()) * box_.height(), 0) {}

bool PixelMask::contains(int x, int y) const {
  if (!box_.contains(x, y)) return false;
  return bits_[static_cast<size_t>(y - box_.top()) * box_.width() + (x - box_.left())] != 0;
}

void PixelMask::add(int x, int y) {
  if (!box_.contains(x, y)) return;
  any_ = true;
  bits_[static_cast<size_t>(y - box_.top()) * box_.width() + (x - box_.left())] = 1;
}

void PixelMask::add_span(int y, int x0, int x1) {
  if (y < box_.top() || y > box_.bottom()) return;
  x0 = std::max(x0, box_.left());
  x1 = std::min(x1, box_.right());
  if (x0 > x1) return;
  any_ = true;
  uint8_t* row = bits_.data() + static_cast<size_t>(y - box_.top()) * box_.width();
  std::memset(row + (x0 - box_.left()), 1, static_cast<size_t>(x1 - x0 + 1));
}

void PixelMask::remove(const PixelMask& other) {
  if (!any_ || !other.any_) return;
  const QRect common = box_ & other.box_;
  if (common.isEmpty()) return;
  for (int y = common.top(); y <= common.bottom(); ++y) {
    uint8_t* mine = bits_.data() + static_cast<size_t>(y - box_.top()) * box_.width() +
                    (common.left() - box_.left());
    const uint8_t* theirs = other.row(y) + (common.left() - other.box_.left());
    for (int i = 0; i < common.width(); ++i)
      if (theirs[i]) mine[i] = 0;
  }
}

namespace {

bool dash_on(Dashes dashes, int64_t step) {
  switch (dashes) {
    case Dashes::kDash:
      return step % 24 < 18;  // 18 pixels drawn, 6 left out
    case Dashes::kDot:
      return step % 6 < 3;  // 3 drawn, 3 left out
    case Dashes::kSolid:
      break;
  }
  return true;
}

// The x range [lo, hi] where lo <= slope * x + offset <= hi; the whole line when slope is 0
// and offset is in range, an empty range (lo > hi) when it is not.
void solve_between(double slope, double offset, double lo, double hi, double& x_lo, double& x_hi) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  if (slope == 0) {
    const bool inside = offset >= lo && offset <= hi;
    x_lo = inside ? -kInf : kInf;
    x_hi = inside ? kInf : -kInf;
    return;
  }
  x_lo = (lo - offset) / slope;
  x_hi = (hi - offset) / slope;
  if (x_lo > x_hi) std::swap(x_lo, x_hi);
}

}  // namespace

void thin_line(QPoint a, QPoint b, Dashes dashes, int64_t& step, Stroke& stroke) {
  const int64_t dx = int64_t{b.x()} - a.x();
  const int64_t dy = int64_t{b.y()} - a.y();
  const bool x_major = std::abs(dx) >= std::abs(dy);
  const int64_t major = x_major ? std::abs(dx) : std::abs(dy);
  const int64_t minor = x_major ? std::abs(dy) : std::abs(dx);
  const int major_dir = (x_major ? dx : dy) < 0 ? -1 : 1;
  const int minor_dir = (x_major ? dy : dx) < 0 ? -1 : 1;
  const int64_t major_start = x_major ? a.x() : a.y();
  const int64_t minor_start = x_major ? a.y() : a.x();

  // Only the steps whose major coordinate lies in the mask's box are worth visiting.
  const QRect& box = stroke.drawn.box();
  const int64_t box_lo = x_major ? box.left() : box.top();
  const int64_t box_hi = x_major ? box.right() : box.bottom();
  int64_t first = major_dir > 0 ? box_lo - major_start : major_start - box_hi;
  int64_t last = major_dir > 0 ? box_hi - major_start : major_start - box_lo;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, major - 1);

  for (int64_t i = first; i <= last; ++i) {
    PixelMask& mask = dash_on(dashes, step + i) ? stroke.drawn : stroke.gaps;
    // Bresenham's choice in closed form: i * minor / major rounded, halves rounded down.
    const int64_t offset = (2 * i * minor + major - 1) / (2 * major);
    const int64_t m = major_start + major_dir * i;
    const int64_t n = minor_start + minor_dir * offset;
    if (x_major)
      mask.add(static_cast<int>(m), static_cast<int>(n));
    else
      mask.add(static_cast<int>(n), static_cast<int>(m));
  }
  step += major;
}

void thin_polyline(const QPolygon& points, bool closed, Dashes dashes, Stroke& stroke) {
  int64_t step = 0;
  for (qsizetype i = 0; i + 1 < points.size(); ++i)
    thin_line(points[i], points[i + 1], dashes, step, stroke);
  if (closed && points.size() > 1) thin_line(points.back(), points.front(), dashes, step, stroke);
}

void wide_line(QPointF a, QPointF b, int width, PixelMask& mask) {
  if (width % 2 == 0) {
    a -= QPointF(0.5, 0.5);
    b -= QPointF(0.5, 0.5);
  }
  const double r = width / 2.0;
  const QPointF d = b - a;
  const double length_sq = QPointF::dotProduct(d, d);
  const double length = std::sqrt(length_sq);
  const QRect& box = mask.box();
  const int y_first = std::max(box.top(), static_cast<int>(std::ceil(std::min(a.y(), b.y()) - r)));
  const int y_last =
      std::min(box.bottom(), static_cast<int>(std::floor(std::max(a.y(), b.y()) + r)));
  for (int y = y_first; y <= y_last; ++y) {
    // The covered part of the row is one interval: the union of the two end discs and
    // the band along the segment.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const QPointF& end : {a, b}) {
      const double h_sq = r * r - (y - end.y()) * (y - end.y());
      if (h_sq < 0) continue;
      const double h = std::sqrt(h_sq);
      lo = std::min(lo, end.x() - h);
      hi = std::max(hi, end.x() + h);
    }
    if (length_sq > 0) {
      // 0 <= (q - a).d <= |d|^2 and |(q - a) x d| <= r |d| for q = (x, y).
      double along_lo, along_hi, across_lo, across_hi;
      solve_between(d.x(), -a.x() * d.x() + (y - a.y()) * d.y(), 0, length_sq, along_lo, along_hi);
      solve_between(d.y(), -a.x() * d.y() - (y - a.y()) * d.x(), -r * length, r * length, across_lo,
                    across_hi);
      const double band_lo = std::max(along_lo, across_lo);
      const double band_hi = std::min(along_hi, across_hi);
      if (band_lo <= band_hi) {
        lo = std::min(lo, band_lo);
        hi = std::max(hi, band_hi);
      }
    }
    if (lo > hi) continue;
    const double x0 = std::max(std::ceil(lo), static_cast<double>(box.left()));
    const double x1 = std::min(std::floor(hi), static_cast<double>(box.right()));
    if (x0 <= x1) mask.add_span(y, static_cast<int>(x0), static_cast<int>(x1));
  }
}

void wide_polyline(const QPolygonF& points, bool closed, int width, PixelMask& mask) {
  if (points.size() == 1) wide_line(points[0], points[0], width, mask);
  for (qsizetype i = 0; i + 1 < points.size(); ++i)
    wide_line(points[i], points[i + 1], width, mask);
  if (closed && points.size() > 2) wide_line(points.back(), points.front(), width, mask);
}

void fill_polygon(const QPolygon& points, PixelMask& mask) {
  if (points.size() < 3) return;
  const QRect rows = points.boundingRect() & mask.box();
  std::vector<double> crossings;
  for (int y = rows.top(); y <= rows.bottom(); ++y) {
    crossings.clear();
    for (qsizetype i = 0; i < points.size(); ++i) {
      const QPoint p = points[i];
      const QPoint q = points[(i + 1) % points.size()];
      // An edge holds the rows from its upper end to just above its lower end: a row
      // through a vertex where the outline turns back crosses it twice or not at all, a
      // row through any other vertex once.
      if ((p.y() <= y) == (q.y() <= y)) continue;
      crossings.push_back(p.x() + double(y - p.y()) * (q.x() - p.x()) / (q.y() - p.y()));
    }
    std::sort(crossings.begin(), crossings.end());
    // A run holds the pixels from its start up to, but without, its end.
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const double first = std::ceil(crossings[i]);
      const double last = std::ceil(crossings[i + 1]) - 1;
      if (first <= last)
        mask.add_span(y, static_cast<int>(std::max(first, static_cast<double>(rows.left()))),
                      static_cast<int>(std::min(last, static_cast<double>(rows.right()))));
    }
  }
}

void fill_ellipse(int left, int top, int right, int bottom, PixelMask& mask) {
  if (left >= right || top >= bottom) return;
  const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & mask.box();
  // With u and v the doubled distances of a pixel centre from the centre and w and h the
  // box's size, the centre is inside when (u / w)^2 + (v / h)^2 <= 1.
  const __int128 w = int64_t{right} - left;
  const __int128 h = int64_t{bottom} - top;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const __int128 v = 2 * int64_t{y} + 1 - top - int64_t{bottom};
    for (int x = area.left(); x <= area.right(); ++x) {
      const __int128 u = 2 * int64_t{x} + 1 - left - int64_t{right};
      if (u * u * h * h + v * v * w * w <= w * w * h * h) mask.add(x, y);
    }
  }
}

void ellipse_outline(const PixelMask& area, QPointF centre, Dashes dashes, Stroke& stroke) {
  std::vector<std::pair<double, QPoint>> border;
  const QRect& box = area.box();
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (area.contains(x, y) && (!area.contains(x - 1, y) || !area.contains(x + 1, y) ||
                                  !area.contains(x, y - 1) || !area.contains(x, y + 1)))
        border.push_back({std::atan2(y - centre.y(), x - centre.x()), QPoint(x, y)});
  if (dashes != Dashes::kSolid)
    std::sort(border.begin(), border.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < border.size(); ++i) {
    PixelMask& mask = dash_on(dashes, static_cast<int64_t>(i)) ? stroke.drawn : stroke.gaps;
    mask.add(border[i].second.x(), border[i].second.y());
  }
}

}  // namespace imaging::raster
