#include "medians.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// The data's box is 1024 units wide with y growing upwards from the baseline at 900; the
// writing file's box is 200 pixels with y growing downwards.
constexpr double kDataBox = 1024;
constexpr double kDataBaseline = 900;
constexpr double kPixelBox = 200;

}  // namespace

std::optional<char32_t> character_of_file_name(const QString& file_name) {
  if (!file_name.endsWith(QLatin1String(".json"))) return std::nullopt;
  const QList<uint> code_points = file_name.chopped(5).toUcs4();
  if (code_points.size() != 1) return std::nullopt;
  return static_cast<char32_t>(code_points[0]);
}

std::optional<std::vector<Median>> parse_medians(const QByteArray& json, QString* error) {
  QJsonParseError parse_error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parse_error);
  if (parse_error.error != QJsonParseError::NoError) {
    *error = QStringLiteral("not valid JSON (%1 at byte %2)")
                 .arg(parse_error.errorString())
                 .arg(parse_error.offset);
    return std::nullopt;
  }
  const QJsonValue medians_value = document.object().value(QLatin1String("medians"));
  if (!medians_value.isArray()) {
    *error = QStringLiteral("no \"medians\" array");
    return std::nullopt;
  }
  const QJsonArray medians_array = medians_value.toArray();
  if (medians_array.isEmpty()) {
    *error = QStringLiteral("\"medians\" holds no stroke");
    return std::nullopt;
  }
  std::vector<Median> medians;
  medians.reserve(medians_array.size());
  for (qsizetype s = 0; s < medians_array.size(); ++s) {
    const QJsonArray vertices = medians_array[s].toArray();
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
    medians.push_back(std::move(median));
  }
  return medians;
}

TStrokePoint median_vertex_point(const MedianVertex& vertex) {
  TStrokePoint p;
  // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
  p.x = std::nearbyint(vertex.x * kPixelBox / kDataBox);
  p.y = std::nearbyint((kDataBaseline - vertex.y) * kPixelBox / kDataBox);
  p.pen_width = kDataPenWidth;
  p.pen_colour = kDataPenColour;
  p.kind = kLine;
  return p;
}

TObjList medians_to_points(const std::vector<Median>& medians) {
  TObjList points;
  for (const Median& median : medians) {
    // Every vertex is kept, also those that round onto their neighbour, so that a stroke
    // has as many points as its median has vertices.
    for (const MedianVertex& vertex : median) points.push_back(median_vertex_point(vertex));
    points.push_back(TStrokePoint::stroke_end(kPlain));
  }
  return points;
}
