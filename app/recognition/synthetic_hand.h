#pragma once
// Strokes written as a hand would write a character's medians, for the benchmark and the
// tests of the recogniser: a slow drift of up to a few pixels, uneven speed, ends cut short
// or overshot, the character scaled and placed anywhere in the box, and on request two
// neighbouring strokes written the other way round or two strokes in one movement.

#include "practice/stroke_match.h"

#include <random>
#include <vector>

namespace recognition {

struct HandStyle {
  enum class Order { kRight, kSwapNeighbours, kConnected };
  Order order = Order::kRight;
  double drift = 3;         // pixels
  double cut = 0.08;        // an end may be cut by this part of the stroke's length
  double overshoot = 0.06;  // or go on for this part
  double min_scale = 0.7;
  double max_scale = 1.0;
  double box = 200;
};

// medians: box coordinates. The result lies inside the box.
std::vector<practice::Polyline> write_by_hand(const std::vector<practice::Polyline>& medians,
                                              const HandStyle& style, std::mt19937& random);

}  // namespace recognition
