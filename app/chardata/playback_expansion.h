#pragma once
// Turning a character's point list into the dense list that playback traces: lines and
// curves become runs of whole-pixel points one pixel apart, flash markers become flash
// frames, and join marks move onto the stroke that follows them.

#include "chardata/linelist.h"
#include "chardata/player_character.h"

#include <cstddef>
#include <vector>

struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// Bounds of the expansion, whatever list it is handed (a writing file's reader keeps its
// values far inside them): no pass produces more records than kMaxPlaybackRecords (about
// 10 MB) and drops what would come after; a flash marker flashes at most kMaxFlashCount
// times; a curve uses at most kMaxCurveControlPoints control points of its run.
inline constexpr std::size_t kMaxPlaybackRecords = 250'000;
inline constexpr std::size_t kMaxCurveControlPoints = 100;

// Nearest whole number, halves to the even neighbour.
int round_half_even(double v);

// One pass over the list; the input is left unchanged.
TObjList expand_for_playback(const TObjList& list, const ExpansionSettings& settings);

// Each consumes a run starting at i, appends to out and leaves i on the first record after it.
void expand_curve(const TObjList& list, std::size_t& i, TObjList& out);
void expand_line_run(const TObjList& list, std::size_t& i, TObjList& out);
void expand_flash(const TObjList& list, std::size_t& i, TObjList& out,
                  const ExpansionSettings& settings);

// Both stop at kMaxPlaybackRecords positions (interpolate_points at `limit`).
std::vector<PixelPoint> densify_polyline(const std::vector<PixelPoint>& vertices);
std::vector<PixelPoint> interpolate_points(PixelPoint a, PixelPoint b, double step,
                                           std::size_t limit = kMaxPlaybackRecords);

// Moves every join mark from a stroke end onto the first record of the next stroke and
// removes that stroke end.
void fold_joins(TObjList& list);

// The records of the stroke being drawn, up to position n - 1 of the playback list.
TObjList stroke_before(const TObjList& play_list, int n);

// The playback list: expansion, join folding, expansion again.
TObjList build_playback_list(const TObjList& raw_points, const ExpansionSettings& settings);

// The strokes for stroke-order pictures: one expansion without flash frames, join folding,
// and a split into strokes.
TLineList build_export_strokes(const TObjList& raw_points, ExpansionSettings settings);
