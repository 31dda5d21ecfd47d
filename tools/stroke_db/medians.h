#pragma once
// The stroke data's character files and the conversion of their strokes into the point
// records of a writing file.

#include "chardata/stroke_point.h"

#include <QByteArray>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <optional>
#include <vector>

// One vertex of a median in the data's 1024-unit box (y up, baseline at 900).
struct MedianVertex {
  double x = 0;
  double y = 0;
};
using Median = std::vector<MedianVertex>;

// One stroke of the data: the line a hand follows and the outline of the ink, both in the
// data's box.
struct DataStroke {
  Median median;
  QPainterPath outline;
  QByteArray outline_text;  // the path as the data gives it
};

// The character a data file describes: its file name is the character followed by
// ".json". Nothing for any other file name (package.json, for one).
std::optional<char32_t> character_of_file_name(const QString& file_name);

// The strokes of a character file: "medians" (arrays of [x, y] number pairs) and "strokes"
// (outline paths), one each per stroke in writing order. Nothing, with a reason in *error,
// when the text is not JSON, either array is missing, they differ in length, a stroke has
// no vertex or an outline cannot be read.
std::optional<std::vector<DataStroke>> parse_character(const QByteArray& json, QString* error);

// Pen colour of the strokes made from the data; the width follows the outline.
inline constexpr uint32_t kDataPenColour = 0x000000;
// Pen of strokes drawn without an outline (the demonstration entries' curve).
inline constexpr int32_t kDataPenWidth = 10;
// The thinnest pen a stroke gets.
inline constexpr int32_t kThinnestPen = 2;

// A median vertex as a line vertex of the 200-pixel box (y down), with the default pen.
TStrokePoint median_vertex_point(const MedianVertex& vertex);

// The ink width of an outline (polygons in pixels) at a point: the diameter of the largest
// circle round the point that stays inside the outline; 0 outside it.
double outline_width_at(const QList<QPolygonF>& outline, QPointF at);

// A stroke as the pen draws it: its median in the pixel box as one line run, with the pen
// of the stroke's typical width (the median of the outline's widths along it), closed by
// an ordinary stroke end. The pen draws it only where the outline cannot be.
TObjList median_stroke(const DataStroke& stroke);

// Every stroke of a character, in writing order.
TObjList strokes_to_points(const std::vector<DataStroke>& strokes);
