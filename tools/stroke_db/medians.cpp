/*
 * Reads the JSON of a character into strokes and turns these into point records in pixels.
 * parse_character() checks the data and stops at the first fault with a reason, so the later steps
 * can count on at least one vertex per median. strokes_to_points() then runs median_stroke() on
 * each stroke, which walks the median by arc length, samples outline_width_at() along it and gives
 * the whole stroke one pen width.
 */
#include "medians.h"

#include "outline.h"
#include "platform/outline_ink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Widths are measured every this many pixels along the median.
constexpr double kSampleStep = 1.0;

std::optional<Median> median_of(const QJsonArray& vertices, qsizetype s, QString* error) {
  // QJsonValue::toArray() gives an empty array for anything that is not an array, so a median of
  // the wrong type is reported here too.
  if (vertices.isEmpty()) {
    *error = QStringLiteral("median %1 holds no vertex").arg(s);
    return std::nullopt;
  }
  Median median;
  median.reserve(vertices.size());
  for (qsizetype v = 0; v < vertices.size(); ++v) {
    const QJsonArray pair = vertices[v].toArray();
    if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble()) {
      *error = QStringLiteral("vertex %1 of median %2 is not an [x, y] pair").arg(v).arg(s);
      return std::nullopt;
    }
    median.push_back({pair[0].toDouble(), pair[1].toDouble()});
  }
  return median;
}

// A polyline walked by arc length.
struct Walk {
  std::vector<QPointF> vertices;
  std::vector<double> lengths;  // arc length up to each vertex

  // Vertices (0,0), (3,4), (3,10) give the lengths 0, 5, 11. There must be at least one vertex,
  // since at() falls back on the first.
  explicit Walk(std::vector<QPointF> v) : vertices(std::move(v)) {
    lengths.push_back(0);
    for (std::size_t i = 1; i < vertices.size(); ++i)
      lengths.push_back(lengths.back() + std::hypot(vertices[i].x() - vertices[i - 1].x(),
                                                    vertices[i].y() - vertices[i - 1].y()));
  }
  double total() const { return lengths.back(); }
  // Finds the segment that holds s and interpolates in it. With the lengths 0, 5, 11 above, at(8)
  // stops at i = 2, where t = (8 - 5) / 6 = 0.5, and returns (3,7).
  QPointF at(double s) const {
    std::size_t i = 1;
    while (i + 1 < vertices.size() && lengths[i] < s) ++i;
    // Has to come before lengths[i] is read: with a single vertex, index 1 does not exist.
    if (vertices.size() < 2) return vertices.front();
    const double span = lengths[i] - lengths[i - 1];
    // Two equal vertices in a row have span 0, which must not be divided by. The clamp keeps an s
    // beyond either end on the line.
    const double t = span > 0 ? std::clamp((s - lengths[i - 1]) / span, 0.0, 1.0) : 0;
    return vertices[i - 1] + (vertices[i] - vertices[i - 1]) * t;
  }
};

TStrokePoint line_vertex(QPointF at, int32_t pen_width) {
  TStrokePoint p;
  // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
  p.x = std::nearbyint(at.x());
  p.y = std::nearbyint(at.y());
  p.pen_width = pen_width;
  p.pen_colour = kDataPenColour;
  p.kind = kLine;
  return p;
}

}  // namespace

std::optional<char32_t> character_of_file_name(const QString& file_name) {
  if (!file_name.endsWith(QLatin1String(".json"))) return std::nullopt;
  // Counting code points rather than UTF-16 units accepts a character beyond the BMP; "package"
  // has seven and is refused.
  const QList<uint> code_points = file_name.chopped(5).toUcs4();
  if (code_points.size() != 1) return std::nullopt;
  return static_cast<char32_t>(code_points[0]);
}

std::optional<std::vector<DataStroke>> parse_character(const QByteArray& json, QString* error) {
  QJsonParseError parse_error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parse_error);
  if (parse_error.error != QJsonParseError::NoError) {
    *error = QStringLiteral("not valid JSON (%1 at byte %2)")
                 .arg(parse_error.errorString())
                 .arg(parse_error.offset);
    return std::nullopt;
  }
  // For valid JSON that is not an object, object() is empty, and the error is then the missing
  // "medians" array.
  const QJsonValue medians_value = document.object().value(QLatin1String("medians"));
  const QJsonValue outlines_value = document.object().value(QLatin1String("strokes"));
  if (!medians_value.isArray()) {
    *error = QStringLiteral("no \"medians\" array");
    return std::nullopt;
  }
  if (!outlines_value.isArray()) {
    *error = QStringLiteral("no \"strokes\" array");
    return std::nullopt;
  }
  const QJsonArray medians = medians_value.toArray();
  const QJsonArray outlines = outlines_value.toArray();
  if (medians.isEmpty()) {
    *error = QStringLiteral("\"medians\" holds no stroke");
    return std::nullopt;
  }
  if (outlines.size() != medians.size()) {
    *error = QStringLiteral("%1 outlines for %2 medians").arg(outlines.size()).arg(medians.size());
    return std::nullopt;
  }
  std::vector<DataStroke> strokes;
  strokes.reserve(medians.size());
  for (qsizetype s = 0; s < medians.size(); ++s) {
    std::optional<Median> median = median_of(medians[s].toArray(), s, error);
    if (!median) return std::nullopt;
    if (!outlines[s].isString()) {
      *error = QStringLiteral("outline %1 is not a path").arg(s);
      return std::nullopt;
    }
    QString path_error;
    std::optional<QPainterPath> outline = parse_outline_path(outlines[s].toString(), &path_error);
    if (!outline) {
      *error = QStringLiteral("outline %1: %2").arg(s).arg(path_error);
      return std::nullopt;
    }
    // The path is kept as text beside its parsed form, because the outline databases store the
    // text. simplified() folds runs of white space into single spaces.
    strokes.push_back(
        {std::move(*median), std::move(*outline), outlines[s].toString().simplified().toLatin1()});
  }
  return strokes;
}

TStrokePoint median_vertex_point(const MedianVertex& vertex) {
  return line_vertex(data_to_pixel(vertex.x, vertex.y), kDataPenWidth);
}

// Takes twice the distance to the nearest edge when the winding number shows the point to be
// inside. In a square from 0 to 10, the point (2,5) is 2 from the left edge, which gives 4; (15,5)
// is outside and gives 0, as does an outline without rings.
double outline_width_at(const QList<QPolygonF>& outline, QPointF at) {
  double nearest = std::numeric_limits<double>::max();
  int winding = 0;
  for (const QPolygonF& ring : outline) {
    const qsizetype n = ring.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QPointF a = ring[i];
      // The index wraps, so the last vertex is joined to the first. In a ring that already repeats
      // its first vertex this edge has no length and crosses nothing.
      const QPointF b = ring[(i + 1) % n];
      nearest = std::min(nearest, platform::distance_to_segment(at, a, b));
      // Non-zero winding: edges crossing the horizontal line through the point to its right.
      if (a.y() <= at.y()) {
        if (b.y() > at.y() &&
            (b.x() - a.x()) * (at.y() - a.y()) - (at.x() - a.x()) * (b.y() - a.y()) > 0)
          ++winding;
      } else if (b.y() <= at.y() &&
                 (b.x() - a.x()) * (at.y() - a.y()) - (at.x() - a.x()) * (b.y() - a.y()) < 0) {
        --winding;
      }
    }
  }
  return winding != 0 ? 2 * nearest : 0;
}

TObjList median_stroke(const DataStroke& stroke) {
  std::vector<QPointF> vertices;
  for (const MedianVertex& v : stroke.median) vertices.push_back(data_to_pixel(v.x, v.y));
  const Walk walk(vertices);
  // Mapped to pixels first, so that the widths come out in the unit of the pen.
  const QList<QPolygonF> outline =
      data_to_pixel_transform().map(stroke.outline).toSubpathPolygons();

  // The outline's width at evenly spaced places along the median; the pen takes their
  // median, the stroke's typical width.
  const double total = walk.total();
  // At least one step, since k / steps would divide by zero for a median of no length. A total of
  // 12.4 gives 13 steps and 14 samples, both ends included.
  const int steps = std::max(1, static_cast<int>(std::ceil(total / kSampleStep)));
  std::vector<double> widths;
  for (int k = 0; k <= steps; ++k)
    widths.push_back(outline_width_at(outline, walk.at(total * k / steps)));
  // Only the middle element needs its sorted place. With 14 samples that is index 7, the upper of
  // the two middle ones.
  std::nth_element(widths.begin(), widths.begin() + std::ptrdiff_t(widths.size() / 2),
                   widths.end());
  // Samples outside the outline count as 0, so a median that runs mostly outside would get no
  // width; kThinnestPen is the floor.
  const int32_t width =
      std::max(kThinnestPen, static_cast<int32_t>(std::nearbyint(widths[widths.size() / 2])));

  TObjList points;
  for (const QPointF& v : vertices) points.push_back(line_vertex(v, width));
  // Closes the run, so that strokes_to_points() can append the next stroke without joining the
  // two.
  points.push_back(TStrokePoint::stroke_end(kPlain));
  return points;
}

TObjList strokes_to_points(const std::vector<DataStroke>& strokes) {
  TObjList points;
  for (const DataStroke& stroke : strokes) {
    const TObjList one = median_stroke(stroke);
    points.insert(points.end(), one.begin(), one.end());
  }
  return points;
}
