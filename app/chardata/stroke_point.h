#pragma once
// One point of a stroke and the point list that holds one or more strokes.

#include <cstdint>
#include <vector>

// Point kinds. Stroke ends carry 0 (ordinary boundary), 99 (join the next stroke),
// 5 (end of a flash marker made in the editor) or 6 (generated between flash frames).
enum PointKind : int32_t {
  kPlain = 0,       // interpolated point of an expanded list; "0" in a file means a line vertex
  kFill = 1,        // flood-fill seed
  kLine = 2,        // polyline vertex
  kCurve = 3,       // Bezier control point
  kMove = 4,        // pen moves without drawing
  kFlash = 5,       // flash marker: the stroke before it flashes
  kFlashFrame = 6,  // generated for playback only
  kJoin = 99,       // next stroke continues this one without a pause
};

// x (and y) of a stroke end.
inline constexpr double kStrokeEndMark = 99999;

// The values a character's points keep: coordinates within +-kMaxCoordinate (a pad is at
// most a few thousand pixels wide) and at most kMaxFlashCount flashes for a flash marker.
inline constexpr double kMaxCoordinate = 32767;
inline constexpr int32_t kMaxFlashCount = 100;

struct TStrokePoint {
  double x = 0;
  double y = 0;
  int32_t pen_width = 0;
  uint32_t pen_colour = 0;  // Windows colour value 0x00BBGGRR
  int32_t flash_count = 0;
  bool drawn_whole = false;
  int32_t kind = kPlain;
  uint32_t fill_colour = 0;  // 0x00BBGGRR
  // The stroke's outline in the character's outline store, -1 for none. Not part of the
  // writing file: it comes from the outline file beside it.
  int32_t outline = -1;

  bool is_stroke_end() const { return x == kStrokeEndMark; }
  // True for the kinds whose position the pen visits: plain, line, curve, move.
  bool is_drawn_point() const {
    return !is_stroke_end() && (kind == kPlain || kind == kLine || kind == kCurve || kind == kMove);
  }

  static TStrokePoint stroke_end(int32_t end_kind = kPlain) {
    TStrokePoint p;
    p.x = kStrokeEndMark;
    p.y = kStrokeEndMark;
    p.kind = end_kind;
    return p;
  }

  bool operator==(const TStrokePoint&) const = default;
};

// A point list: records in order, each stroke closed by its stroke end. Lists are values;
// copying a list copies its records.
using TObjList = std::vector<TStrokePoint>;
