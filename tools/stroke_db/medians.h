#pragma once
// The stroke data's character files and the conversion of their medians into the point
// records of a writing file.

#include "chardata/stroke_point.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// One vertex of a median in the data's 1024-unit box (y up, baseline at 900).
struct MedianVertex {
  double x = 0;
  double y = 0;
};
using Median = std::vector<MedianVertex>;

struct CharacterData {
  char32_t code_point = 0;
  QString character;
  std::vector<Median> medians;  // one per stroke, in writing order
};

// The character a data file describes: its file name is the character followed by
// ".json". Nothing for any other file name (package.json, for one).
std::optional<char32_t> character_of_file_name(const QString& file_name);

// The medians of a character file. Nothing, with a reason in *error, when the text is not
// JSON or the medians are missing or not arrays of [x, y] number pairs, or when a stroke
// has no vertex.
std::optional<std::vector<Median>> parse_medians(const QByteArray& json, QString* error);

// Pen of the strokes made from the data: a round black pen ten pixels wide.
inline constexpr int32_t kDataPenWidth = 10;
inline constexpr uint32_t kDataPenColour = 0x000000;

// A median vertex as a line vertex of the 200-pixel box (y down).
TStrokePoint median_vertex_point(const MedianVertex& vertex);

// Every median as a run of line vertices, each closed by an ordinary stroke end.
TObjList medians_to_points(const std::vector<Median>& medians);
