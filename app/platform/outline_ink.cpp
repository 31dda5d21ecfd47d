/*
 * Paints filled outlines onto RGB32 pictures and reveals strokes gradually along their medians.
 * cover_path turns an outline into a mask of 8-bit coverage, which fill_outline blends in one go.
 * RevealedStroke keeps such a mask and stamps a round brush along its MedianWalk, raising each
 * pixel's ink towards the mask's coverage. InkLayer holds these strokes with their colours and
 * blends the ink they show so far. Colours carry red in the lowest byte, unlike QRgb, so they are
 * taken apart before blending.
 */
#include "platform/outline_ink.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// The brush is stamped every this many pixels along the median; between two stamps of a
// brush a few pixels wide the swept edge strays by a hundredth of a pixel.
constexpr double kStampStep = 1.0;

// Adding 127 before the division rounds to the nearest value: 200 over 100 at alpha 128 gives
// 38427 / 255 = 150. Alpha 0 keeps the lower value and 255 replaces it.
inline uint8_t blend_channel(uint32_t over, uint32_t under, uint32_t alpha) {
  return uint8_t((over * alpha + under * (255 - alpha) + 127) / 255);
}


}  // namespace

// Projects p onto the line and clamps the foot to the segment. For a = (0, 0), b = (10, 0) and p =
// (13, 4), t is 1.3, clamped to 1, and the distance to b is 5. A segment of no length counts as
// the point a.
double distance_to_segment(QPointF p, QPointF a, QPointF b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

CoverageMask cover_path(const QPainterPath& path, const QRect& clip) {
  CoverageMask mask;
  if (path.isEmpty()) return mask;
  // The extra pixel on each side leaves room for antialiased edges; the clip then bounds the size
  // of the mask.
  mask.box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & clip;
  if (mask.box.isEmpty()) {
    // In a null rectangle the bottom lies above the top, so loops over the box do not run.
    mask.box = QRect();
    return mask;
  }
  QImage coverage(mask.box.size(), QImage::Format_Alpha8);
  coverage.fill(0);
  {
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    // Path coordinates are those of the picture; the image starts at the box's corner.
    painter.translate(-mask.box.topLeft());
    QPainterPath filled = path;
    // Winding fill keeps parts of an outline that overlap in the same direction solid, where the
    // odd-even rule would cut a hole.
    filled.setFillRule(Qt::WindingFill);
    painter.fillPath(filled, Qt::black);
  }
  mask.alpha.resize(std::size_t(mask.box.width()) * std::size_t(mask.box.height()));
  // Copied row by row because QImage pads its rows to four bytes, while the mask's rows follow
  // each other without gaps.
  for (int y = 0; y < mask.box.height(); ++y)
    std::copy_n(coverage.constScanLine(y), mask.box.width(),
                mask.alpha.begin() + std::ptrdiff_t(y) * mask.box.width());
  return mask;
}

void blend_coverage(QImage& picture, const CoverageMask& mask, uint32_t colour, const QRect& area) {
  const QRect rect = mask.box & area & picture.rect();
  // The loop writes whole QRgb pixels, so any other format is left untouched.
  if (rect.isEmpty() || picture.format() != QImage::Format_RGB32) return;
  const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const uint32_t a = mask.at(x, y);
      if (a == 0) continue;
      const QRgb under = line[x];
      line[x] = qRgb(blend_channel(r, qRed(under), a), blend_channel(g, qGreen(under), a),
                     blend_channel(b, qBlue(under), a));
    }
  }
}

void fill_outline(QImage& picture, const QPainterPath& outline, uint32_t colour) {
  blend_coverage(picture, cover_path(outline, picture.rect()), colour, picture.rect());
}

// --- MedianWalk ---

MedianWalk::MedianWalk(std::vector<QPointF> vertices) : vertices_(std::move(vertices)) {
  // lengths_[i] is the distance along the median from the first vertex to vertex i: (0, 0), (3,
  // 4), (3, 10) give 0, 5, 11.
  lengths_.reserve(vertices_.size());
  for (std::size_t i = 0; i < vertices_.size(); ++i)
    lengths_.push_back(i == 0
                           ? 0
                           : lengths_.back() + std::hypot(vertices_[i].x() - vertices_[i - 1].x(),
                                                          vertices_[i].y() - vertices_[i - 1].y()));
}

QPointF MedianWalk::at(double s) const {
  if (vertices_.empty()) return {};
  if (vertices_.size() == 1 || s <= 0) return vertices_.front();
  if (s >= lengths_.back()) return vertices_.back();
  // Here s lies strictly between 0 and the full length, so i is at least 1 and within the list.
  // With lengths 0, 5, 11 and s = 8, i is 2 and t is 0.5, halfway along the second segment.
  const auto after = std::upper_bound(lengths_.begin(), lengths_.end(), s);
  const std::size_t i = std::size_t(after - lengths_.begin());
  const double span = lengths_[i] - lengths_[i - 1];
  const double t = span > 0 ? (s - lengths_[i - 1]) / span : 0;
  return vertices_[i - 1] + (vertices_[i] - vertices_[i - 1]) * t;
}

double MedianWalk::distance_to(QPointF p) const {
  if (vertices_.empty()) return std::numeric_limits<double>::infinity();
  if (vertices_.size() == 1) return std::hypot(p.x() - vertices_[0].x(), p.y() - vertices_[0].y());
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < vertices_.size(); ++i)
    nearest = std::min(nearest, distance_to_segment(p, vertices_[i - 1], vertices_[i]));
  return nearest;
}

// --- RevealedStroke ---

RevealedStroke::RevealedStroke(const QPainterPath& outline, std::vector<QPointF> median,
                               const QRect& clip)
    : mask_(cover_path(outline, clip)), median_(std::move(median)) {
  const std::size_t n = mask_.alpha.size();
  // Infinity lets the first stamp that reaches a pixel count as the nearest.
  nearest_.assign(n, std::numeric_limits<float>::infinity());
  ink_.assign(n, 0);
  // The brush reaches the outline pixel farthest from the median, and half a pixel more
  // for the soft edge of its front.
  double farthest = 0;
  if (!median_.empty()) {
    for (int y = mask_.box.top(); y <= mask_.box.bottom() && n > 0; ++y)
      for (int x = mask_.box.left(); x <= mask_.box.right(); ++x)
        if (mask_.at(x, y) != 0)
          farthest = std::max(farthest, median_.distance_to(QPointF(x + 0.5, y + 0.5)));
  }
  radius_ = farthest + 0.5;
}

// Presses the brush down once and returns the rectangle around the pixels whose ink grew, empty
// when none did.
QRect RevealedStroke::stamp(QPointF centre) {
  const double reach = radius_ + 0.5;
  const QRect around =
      QRect(QPoint(int(std::floor(centre.x() - reach)), int(std::floor(centre.y() - reach))),
            QPoint(int(std::ceil(centre.x() + reach)), int(std::ceil(centre.y() + reach)))) &
      mask_.box;
  QRect changed;
  for (int y = around.top(); y <= around.bottom(); ++y) {
    const double dy = y + 0.5 - centre.y();
    for (int x = around.left(); x <= around.right(); ++x) {
      const std::size_t i = index(x, y);
      const uint8_t cover = mask_.alpha[i];
      // Nothing to add where the outline is empty or already shows whole: most of a stamp
      // lies on what the stamp before it revealed.
      if (cover == 0 || ink_[i] == cover) continue;
      const double dx = x + 0.5 - centre.x();
      const double d2 = dx * dx + dy * dy;
      // Ink depends only on the nearest brush centre so far, so a stamp that is no closer cannot
      // add any. Comparing squares saves the root for these pixels.
      if (d2 >= double(nearest_[i]) * nearest_[i]) continue;
      const float d = float(std::sqrt(d2));
      nearest_[i] = d;
      // The brush's edge is half a pixel soft.
      const double inside = std::clamp(radius_ + 0.5 - d, 0.0, 1.0);
      const uint8_t ink = uint8_t(std::lround(cover * inside));
      if (ink > ink_[i]) {
        ink_[i] = ink;
        changed |= QRect(x, y, 1, 1);
      }
    }
  }
  return changed;
}

// Moves the front of the ink forward to s, measured along the median, and returns what changed.
// Ink is never taken back: an s at or before the point reached changes nothing. Without a median
// there is no path to follow, so the whole stroke shows at once.
QRect RevealedStroke::reveal_to(double s) {
  if (median_.empty()) return reveal_all();
  s = std::clamp(s, 0.0, length());
  if (s <= reached_) return {};
  QRect changed;
  // The first call starts with a stamp at 0, later ones a step beyond the last. From 2.5 to 5 the
  // stamps fall at 3.5, 4.5 and finally 5, so the front stands exactly at s.
  double next = reached_ < 0 ? 0 : reached_ + kStampStep;
  for (; next < s; next += kStampStep) changed |= stamp(median_.at(next));
  changed |= stamp(median_.at(s));
  reached_ = s;
  return changed;
}

// Copies the full coverage, including pixels whose ink the stamps left short of it.
QRect RevealedStroke::reveal_all() {
  QRect changed;
  for (int y = mask_.box.top(); y <= mask_.box.bottom(); ++y)
    for (int x = mask_.box.left(); x <= mask_.box.right(); ++x) {
      const std::size_t i = index(x, y);
      if (ink_[i] != mask_.alpha[i]) {
        ink_[i] = mask_.alpha[i];
        changed |= QRect(x, y, 1, 1);
      }
    }
  // A later reveal_to then finds nothing left to stamp.
  reached_ = std::max(reached_, length());
  return changed;
}

// --- InkLayer ---

int InkLayer::add(RevealedStroke stroke, uint32_t colour) {
  // The index returned is the one set_colour expects.
  strokes_.push_back({std::move(stroke), colour});
  return int(strokes_.size()) - 1;
}

QRect InkLayer::set_colour(int i, uint32_t colour) {
  Entry& entry = strokes_[std::size_t(i)];
  entry.colour = colour;
  // The picture is not touched here; the box tells the caller which area to compose again.
  return entry.stroke.box();
}

// Blends the strokes in the order they were added, later ones on top. The area must hold the
// background beforehand: composing twice over the same pixels would blend the soft edges twice and
// make them heavier.
void InkLayer::compose_onto(QImage& picture, const QRect& area) const {
  if (picture.format() != QImage::Format_RGB32) return;
  for (const Entry& entry : strokes_) {
    const QRect rect = entry.stroke.box() & area & picture.rect();
    if (rect.isEmpty()) continue;
    const uint32_t r = entry.colour & 0xFF, g = (entry.colour >> 8) & 0xFF,
                   b = (entry.colour >> 16) & 0xFF;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = rect.left(); x <= rect.right(); ++x) {
        const uint32_t a = entry.stroke.ink(x, y);
        if (a == 0) continue;
        const QRgb under = line[x];
        line[x] = qRgb(blend_channel(r, qRed(under), a), blend_channel(g, qGreen(under), a),
                       blend_channel(b, qBlue(under), a));
      }
    }
  }
}

}  // namespace platform
