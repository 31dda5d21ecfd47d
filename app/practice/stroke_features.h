#pragma once
// What a teacher looks at in a stroke besides where it lies: where it turns and by how much,
// its hook, its length. Plain C++ on the pad's pixels. A model stroke is described once;
// a drawn stroke is then read at the same places on its own path, with sparse samples
// joined by straight pieces and directions read over a stretch, not between two samples.

#include "practice/stroke_match.h"

#include <optional>
#include <vector>

namespace practice {

// A bend of the model: its course turns by `degrees` (signed, clockwise on the screen
// positive) between the leg that ends at `begin` and the leg that starts at `end`.
struct Bend {
  double begin = 0, end = 0;         // arc positions on the model
  MatchPoint in, out;                // the model's points there
  MatchPoint in_heading;             // unit direction of the leg before
  MatchPoint out_heading;            // unit direction of the leg after
  double in_span = 0, out_span = 0;  // how far along each leg the direction is read
  MatchPoint in_middle, out_middle;  // the middles of those stretches
  double degrees = 0;
};

struct StrokeFeatures {
  double length = 0;
  std::vector<Bend> turns;   // turns between two legs of their own (横折, 竖折折钩, 阝)
  std::optional<Bend> hook;  // the last bend, when what follows it is short (竖钩, 弯钩)
  double hook_length = 0;    // arc length from the hook's bend to the stroke's end
  MatchPoint tip;            // the stroke's end
};

// The bends of a model stroke at a box of `box` pixels. A bend is where the course turns
// by 45° or more within a short stretch, however many points the data spreads it over; a
// curve that turns slowly (the foot of a 撇) is none, nor a tick at the start.
StrokeFeatures stroke_features(const Polyline& model, double box);

// A drawn path read against the model's features.
class DrawnPath {
 public:
  DrawnPath(const Polyline& drawn, double box);
  double length() const { return along_.empty() ? 0 : along_.back(); }
  // Index of the point of the path nearest p, at or after `from`.
  std::size_t nearest(MatchPoint p, std::size_t from = 0) const;
  double along(std::size_t i) const { return along_[i]; }
  MatchPoint point(std::size_t i) const { return points_[i]; }
  std::size_t size() const { return points_.size(); }
  // The direction of the path over `span` pixels ending (before) or starting (after) at
  // arc position s, as a unit vector; zero where the path has no length there.
  MatchPoint heading_before(double s, double span) const;
  MatchPoint heading_after(double s, double span) const;
  MatchPoint at(double s) const;
  // The most the path turns one way (sign +1 clockwise on the screen, -1 the other) between
  // two places within [from, to], in degrees; directions read over a few pixels, so that
  // whole-pixel zigzags do not count, and sparse samples joined by straight pieces.
  double most_turn(double from, double to, int sign, double box) const;
  // The direction over `span` pixels centred on s (kept inside the path).
  MatchPoint heading_around(double s, double span) const;

 private:
  Polyline points_;  // the path with its samples joined, every box/100 or closer
  std::vector<double> along_;
};

// A fast hand leaves few samples, and the straight piece between two of them cuts every
// corner the hand went round. Between two samples at least `gap` apart that both lie within
// `near` of the model's course, in its order and no more than `most_hidden` of it apart,
// the hand is taken to have followed the course (moved as the two samples are moved from
// it); elsewhere the path is kept as drawn. A path with fewer than three samples is kept:
// two points are a line, not a fast stroke.
Polyline fill_sparse_gaps(const Polyline& drawn, const Polyline& model, double gap, double near,
                          double most_hidden);

// Signed angle from u to v in degrees, clockwise on the screen positive.
double turn_degrees(MatchPoint u, MatchPoint v);

}  // namespace practice
