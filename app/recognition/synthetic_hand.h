#pragma once
// Strokes written as a hand would write a character's medians, for the benchmark and the
// tests of the recogniser: a slow drift of up to a few pixels, uneven speed, ends cut short
// or overshot, the character scaled and placed anywhere in the box, and on request two
// neighbouring strokes written the other way round, two strokes in one movement, every
// stroke run into the next where the pen has not far to go (a fast hand: 口 or 氵 in one
// movement), or strokes drawn backwards.

#include "practice/stroke_match.h"

#include <random>
#include <vector>

namespace recognition {

struct HandStyle {
  enum class Order { kRight, kSwapNeighbours, kConnected, kChained };
  Order order = Order::kRight;
  // kChained: a stroke runs into the next when the pen would travel less than this share of
  // the box from its end to the next one's start.
  double chain_reach = 0.25;
  enum class Direction { kForward, kOneBackwards, kAllBackwards };
  Direction direction = Direction::kForward;
  double drift = 3;         // pixels
  double cut = 0.08;        // an end may be cut by this part of the stroke's length
  double overshoot = 0.06;  // or go on for this part
  double min_scale = 0.7;
  double max_scale = 1.0;
  double box = 200;
};

// medians: box coordinates. The result lies inside the box.
//
// Whether a drawing of the chained order has a run of three strokes or more: with fewer the
// case says nothing about chains.
bool has_chain_of_three(const std::vector<practice::Polyline>& medians, const HandStyle& style);

std::vector<practice::Polyline> write_by_hand(const std::vector<practice::Polyline>& medians,
                                              const HandStyle& style, std::mt19937& random);

}  // namespace recognition
