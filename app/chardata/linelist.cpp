/*
 * Strokes take two shapes here: one flat point list in which end records close the strokes, and
 * one list per stroke. Splitting walks the flat list and cuts it at each end record, flattening
 * joins the pieces again, and rebuilding does one after the other. The run grouping and the corner
 * searches only read what they are given.
 */
#include "chardata/linelist.h"

#include <algorithm>

void free_points(TObjList& list) {
  list.clear();
  list.shrink_to_fit();
}

TObjList copy_points(const TObjList& list) {
  return list;
}

// The copy is made before push_back can move the strokes, so a stroke that already belongs to
// line_list may be passed.
void add_stroke(TLineList& line_list, const TObjList& stroke) {
  line_list.strokes.push_back(copy_points(stroke));
}

TObjList take_stroke(const TObjList& list, std::size_t& i) {
  const std::size_t start = i;
  while (i < list.size() && !list[i].is_stroke_end()) ++i;
  TObjList stroke;
  stroke.reserve(i - start + 1);
  stroke.assign(list.begin() + std::ptrdiff_t(start), list.begin() + std::ptrdiff_t(i));
  if (i < list.size()) {
    TStrokePoint end = list[i];
    end.x = kStrokeEndMark;
    end.y = kStrokeEndMark;
    stroke.push_back(end);
  }
  return stroke;
}

TLineList split_into_strokes(const TObjList& list) {
  TLineList result;
  // For p0, p1, end, p2 the first take_stroke leaves i at 2 and ++i steps over the end; the second
  // takes p2 alone and leaves i at 4, the list's size, which ends the loop.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].is_stroke_end()) continue;
    TObjList stroke = take_stroke(list, i);
    // A hand-made file may stop without closing its last stroke; close it here so that
    // every stroke ends with a stroke end.
    if (stroke.empty() || !stroke.back().is_stroke_end())
      stroke.push_back(TStrokePoint::stroke_end());
    result.strokes.push_back(std::move(stroke));
  }
  return result;
}

TObjList flatten_strokes(const TLineList& line_list) {
  TObjList flat;
  for (const TObjList& stroke : line_list.strokes)
    flat.insert(flat.end(), stroke.begin(), stroke.end());
  return flat;
}

namespace {
bool ends_with_join(const TObjList& run) {
  return !run.empty() && run.back().is_stroke_end() && run.back().kind == kJoin;
}
}  // namespace

// With runs 0 and 1 closed by joins and run 2 by an ordinary end, i = 1 widens to {0, 2}. An index
// out of range gives the empty {0, -1}.
JoinedRuns joined_runs(const TLineList& line_list, int i) {
  if (i < 0 || i >= line_list.stroke_count()) return {};
  JoinedRuns runs{i, i};
  while (runs.first > 0 && ends_with_join(line_list.strokes[std::size_t(runs.first - 1)]))
    --runs.first;
  while (runs.last + 1 < line_list.stroke_count() &&
         ends_with_join(line_list.strokes[std::size_t(runs.last)]))
    ++runs.last;
  return runs;
}

void rebuild_strokes(TLineList& line_list) {
  if (line_list.strokes.empty()) return;
  line_list = split_into_strokes(flatten_strokes(line_list));
}

namespace {
template <typename Better>
CornerPoint extreme_corner(const TObjList& list, Better better) {
  // Start from the first point: a leading stroke end would otherwise report 99999.
  auto first = std::find_if(list.begin(), list.end(),
                            [](const TStrokePoint& p) { return !p.is_stroke_end(); });
  if (first == list.end()) return {};
  CornerPoint c{first->x, first->y};
  // x and y may come from different points: (10, 80) and (50, 20) have the maximum (50, 80).
  for (const TStrokePoint& p : list) {
    if (p.x != kStrokeEndMark && better(p.x, c.x)) c.x = p.x;
    if (p.y != kStrokeEndMark && better(p.y, c.y)) c.y = p.y;
  }
  return c;
}
}  // namespace

CornerPoint max_corner(const TObjList& list) {
  return extreme_corner(list, [](double a, double b) { return a > b; });
}

CornerPoint min_corner(const TObjList& list) {
  return extreme_corner(list, [](double a, double b) { return a < b; });
}
