#pragma once
// A character's strokes and the operations that copy, split and regroup point lists.

#include "chardata/stroke_point.h"

#include <cstddef>
#include <vector>

using TLines = std::vector<TObjList>;

struct TLineList {
  TLines strokes;  // stroke i: its points followed by its own stroke end
  int stroke_count() const { return static_cast<int>(strokes.size()); }
};

// Releases every record and gives the list's memory back.
void free_points(TObjList& list);

TObjList copy_points(const TObjList& list);

// Appends a copy of the list as the last stroke.
void add_stroke(TLineList& line_list, const TObjList& stroke);

// Copies the stroke that starts at i. On return i indexes the stroke end that closed it
// (or the list's size when the list ends first). The copy ends with a fresh stroke end
// that carries every field of the closing one but its position.
TObjList take_stroke(const TObjList& list, std::size_t& i);

// One stroke per stroke end; consecutive stroke ends yield no empty strokes. Points after
// the last stroke end form a last stroke closed by an ordinary stroke end.
TLineList split_into_strokes(const TObjList& list);

// Every record of every stroke, in order, as one point list.
TObjList flatten_strokes(const TLineList& line_list);

// Flattens the strokes and splits them again: a loaded file (one big stroke) gets one
// stroke per stroke end. The player adds its guards and the redraw.
void rebuild_strokes(TLineList& line_list);

// A stroke may be written as several runs, each but the last closed by a join mark (a
// stroke end of kind 99), for instance where its pen width changes along the way. The
// editor splits it at every stroke end; the runs [first, last] that join marks tie to the
// run at index i make up the stroke a user sees and selects.
struct JoinedRuns {
  int first = 0;
  int last = -1;  // last < first: no run
  bool contains(int i) const { return first <= i && i <= last; }
};
JoinedRuns joined_runs(const TLineList& line_list, int i);

struct CornerPoint {
  double x = 0;
  double y = 0;
  bool operator==(const CornerPoint&) const = default;
};

// Largest (smallest) x and largest (smallest) y over the records that are not stroke ends,
// found independently. An empty list gives (0, 0).
CornerPoint max_corner(const TObjList& list);
CornerPoint min_corner(const TObjList& list);
