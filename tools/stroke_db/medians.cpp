#include "medians.h"

#include "outline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Widths are measured every this many pixels along the median.
constexpr double kSampleStep = 1.0;
// The price of one more run of the pen, in squared pixels of width difference (see
// cut_into_runs), and the shortest run but for a stroke that is shorter still.
constexpr double kRunCost = 2.0;
constexpr double kShortestRun = 2.0;

std::optional<Median> median_of(const QJsonArray& vertices, qsizetype s, QString* error) {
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

double distance_to_segment(QPointF p, QPointF a, QPointF b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

// A polyline walked by arc length.
struct Walk {
  std::vector<QPointF> vertices;
  std::vector<double> lengths;  // arc length up to each vertex

  explicit Walk(std::vector<QPointF> v) : vertices(std::move(v)) {
    lengths.push_back(0);
    for (std::size_t i = 1; i < vertices.size(); ++i)
      lengths.push_back(lengths.back() + std::hypot(vertices[i].x() - vertices[i - 1].x(),
                                                    vertices[i].y() - vertices[i - 1].y()));
  }
  double total() const { return lengths.back(); }
  QPointF at(double s) const {
    std::size_t i = 1;
    while (i + 1 < vertices.size() && lengths[i] < s) ++i;
    if (vertices.size() < 2) return vertices.front();
    const double span = lengths[i] - lengths[i - 1];
    const double t = span > 0 ? std::clamp((s - lengths[i - 1]) / span, 0.0, 1.0) : 0;
    return vertices[i - 1] + (vertices[i] - vertices[i - 1]) * t;
  }
};

// Where a stroke sampled at `places` (arc lengths) with the outline's `widths` there is cut
// into runs of one width: the first and last sample and the samples between runs, in
// order. Runs meet at a shared sample and are at least kShortestRun long unless the whole
// stroke is shorter. Minimises, over all cuttings, the sum of each run's squared width
// differences from its mean plus kRunCost a run.
std::vector<std::size_t> cut_into_runs(const std::vector<double>& places,
                                       const std::vector<double>& widths) {
  const std::size_t n = places.size();
  std::vector<double> sum(n + 1, 0), sum2(n + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    sum[k + 1] = sum[k] + widths[k];
    sum2[k + 1] = sum2[k] + widths[k] * widths[k];
  }
  auto spread = [&](std::size_t a, std::size_t b) {  // samples a..b inclusive
    const double count = double(b - a + 1);
    const double s = sum[b + 1] - sum[a];
    return (sum2[b + 1] - sum2[a]) - s * s / count;
  };
  const double total = places.back();
  std::vector<double> best(n, std::numeric_limits<double>::infinity());
  std::vector<std::size_t> from(n, 0);
  best[0] = 0;
  for (std::size_t b = 1; b < n; ++b) {
    for (std::size_t a = 0; a < b; ++a) {
      const bool long_enough =
          places[b] - places[a] >= kShortestRun || (a == 0 && b == n - 1) || total < kShortestRun;
      if (!long_enough || best[a] == std::numeric_limits<double>::infinity()) continue;
      const double cost = best[a] + spread(a, b) + kRunCost;
      if (cost < best[b]) {
        best[b] = cost;
        from[b] = a;
      }
    }
  }
  std::vector<std::size_t> cuts{n - 1};
  while (cuts.back() != 0) cuts.push_back(from[cuts.back()]);
  std::reverse(cuts.begin(), cuts.end());
  return cuts;
}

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
    strokes.push_back({std::move(*median), std::move(*outline)});
  }
  return strokes;
}

TStrokePoint median_vertex_point(const MedianVertex& vertex) {
  return line_vertex(data_to_pixel(vertex.x, vertex.y), kDataPenWidth);
}

double outline_width_at(const QList<QPolygonF>& outline, QPointF at) {
  double nearest = std::numeric_limits<double>::max();
  int winding = 0;
  for (const QPolygonF& ring : outline) {
    const qsizetype n = ring.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QPointF a = ring[i];
      const QPointF b = ring[(i + 1) % n];
      nearest = std::min(nearest, distance_to_segment(at, a, b));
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

TObjList tapered_stroke(const DataStroke& stroke) {
  std::vector<QPointF> vertices;
  for (const MedianVertex& v : stroke.median) vertices.push_back(data_to_pixel(v.x, v.y));
  const Walk walk(vertices);
  const QList<QPolygonF> outline =
      data_to_pixel_transform().map(stroke.outline).toSubpathPolygons();

  // The outline's width at evenly spaced places along the median, the end included.
  const double total = walk.total();
  const int steps = std::max(1, static_cast<int>(std::ceil(total / kSampleStep)));
  std::vector<double> places, widths;
  for (int k = 0; k <= steps; ++k) {
    const double s = total * k / steps;
    places.push_back(s);
    widths.push_back(outline_width_at(outline, walk.at(s)));
  }

  // Runs of one width each. Every run costs the play a few steps of its own, so the cuts
  // are chosen to balance the two: the fewest runs for the squared difference between each
  // run's width and the outline's widths along it (least squares over all cuttings).
  const std::vector<std::size_t> cuts = cut_into_runs(places, widths);
  TObjList points;
  for (std::size_t r = 0; r + 1 < cuts.size(); ++r) {
    const std::size_t first = cuts[r], last = cuts[r + 1];
    double sum = 0;
    for (std::size_t k = first; k <= last; ++k) sum += widths[k];
    const int32_t width = std::max(
        kThinnestPen, static_cast<int32_t>(std::nearbyint(sum / double(last - first + 1))));
    if (r > 0) points.push_back(TStrokePoint::stroke_end(kJoin));
    points.push_back(line_vertex(walk.at(places[first]), width));
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
      if (walk.lengths[i] > places[first] && walk.lengths[i] < places[last])
        points.push_back(line_vertex(vertices[i], width));
    }
    points.push_back(line_vertex(walk.at(places[last]), width));
  }
  points.push_back(TStrokePoint::stroke_end(kPlain));
  return points;
}

TObjList strokes_to_points(const std::vector<DataStroke>& strokes) {
  TObjList points;
  for (const DataStroke& stroke : strokes) {
    const TObjList one = tapered_stroke(stroke);
    points.insert(points.end(), one.begin(), one.end());
  }
  return points;
}
