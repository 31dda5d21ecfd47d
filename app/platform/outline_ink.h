#pragma once
// Anti-aliased ink of stroke outlines: the one drawing of the pad that is not made of whole
// pixels. A stroke's ink is its outline, filled, limited to the area that a round brush has
// swept while travelling along the stroke's median; once the brush has passed, the ink is
// the whole outline. Pictures are RGB32 with colours as 0x00BBGGRR, as everywhere else.

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <vector>

namespace platform {

// How much of each pixel a filled path covers (0..255), over the pixels it touches inside
// a clip rectangle. The path fills by the non-zero rule.
struct CoverageMask {
  QRect box;  // the pixels held, inside the clip
  std::vector<uint8_t> alpha;
  uint8_t at(int x, int y) const {
    return box.contains(x, y) ? alpha[std::size_t(y - box.top()) * std::size_t(box.width()) +
                                      std::size_t(x - box.left())]
                              : 0;
  }
};
CoverageMask cover_path(const QPainterPath& path, const QRect& clip);

// Lays `colour` over the picture where the mask covers it, each pixel in proportion to its
// coverage, inside `area` only.
void blend_coverage(QImage& picture, const CoverageMask& mask, uint32_t colour, const QRect& area);

// A filled outline, anti-aliased, over the picture.
void fill_outline(QImage& picture, const QPainterPath& outline, uint32_t colour);

// From p to the nearest point of the segment a-b.
double distance_to_segment(QPointF p, QPointF a, QPointF b);

// A polyline walked by arc length.
class MedianWalk {
 public:
  explicit MedianWalk(std::vector<QPointF> vertices);
  double length() const { return lengths_.empty() ? 0 : lengths_.back(); }
  QPointF at(double s) const;  // clamped to the ends; (0, 0) for an empty polyline
  bool empty() const { return vertices_.empty(); }
  double distance_to(QPointF p) const;  // from the nearest point of the polyline

 private:
  std::vector<QPointF> vertices_;
  std::vector<double> lengths_;  // arc length up to each vertex
};

// One stroke's ink as a brush reveals it along the median. The brush is round and wide
// enough to reach every pixel of the outline from some point of the median, so the whole
// outline shows once it has travelled to the end.
class RevealedStroke {
 public:
  RevealedStroke(const QPainterPath& outline, std::vector<QPointF> median, const QRect& clip);

  double length() const { return median_.length(); }
  QPointF point_at(double s) const { return median_.at(s); }
  double brush_radius() const { return radius_; }
  const QRect& box() const { return mask_.box; }

  // Moves the brush on along the median to arc length s (it never moves back) and returns
  // the pixels whose ink changed.
  QRect reveal_to(double s);
  // The whole outline.
  QRect reveal_all();
  double reached() const { return reached_; }

  uint8_t ink(int x, int y) const { return mask_.box.contains(x, y) ? ink_[index(x, y)] : 0; }

 private:
  std::size_t index(int x, int y) const {
    return std::size_t(y - mask_.box.top()) * std::size_t(mask_.box.width()) +
           std::size_t(x - mask_.box.left());
  }
  QRect stamp(QPointF centre);

  CoverageMask mask_;
  MedianWalk median_;
  double radius_ = 0;
  double reached_ = -1;         // arc length of the last stamp, -1 before the first
  std::vector<float> nearest_;  // distance from each pixel's centre to the nearest stamp
  std::vector<uint8_t> ink_;
};

// The revealed strokes of a play, each in its colour, in the order they were begun; a
// later stroke lies over an earlier one.
class InkLayer {
 public:
  void clear() { strokes_.clear(); }
  bool empty() const { return strokes_.empty(); }
  int size() const { return int(strokes_.size()); }
  int add(RevealedStroke stroke, uint32_t colour);
  RevealedStroke& stroke(int i) { return strokes_[std::size_t(i)].stroke; }
  uint32_t colour(int i) const { return strokes_[std::size_t(i)].colour; }
  // Gives stroke i another colour; the pixels it covers.
  QRect set_colour(int i, uint32_t colour);
  // Lays every stroke's ink over the picture inside `area`.
  void compose_onto(QImage& picture, const QRect& area) const;

 private:
  struct Entry {
    RevealedStroke stroke;
    uint32_t colour;
  };
  std::vector<Entry> strokes_;
};

}  // namespace platform
