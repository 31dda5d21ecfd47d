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

// Nearest whole number, halves to the even neighbour.
int round_half_even(double v);

// One pass over the list; the input is left unchanged.
TObjList expand_for_playback(const TObjList& list, const ExpansionSettings& settings);

// Each consumes a run starting at i, appends to out and leaves i on the first record after it.
void expand_curve(const TObjList& list, std::size_t& i, TObjList& out);
void expand_line_run(const TObjList& list, std::size_t& i, TObjList& out);
void expand_flash(const TObjList& list, std::size_t& i, TObjList& out,
                  const ExpansionSettings& settings);

std::vector<PixelPoint> densify_polyline(const std::vector<PixelPoint>& vertices);
std::vector<PixelPoint> interpolate_points(PixelPoint a, PixelPoint b, double step);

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
