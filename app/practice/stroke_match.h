#pragma once
// Checking a stroke the learner drew against the model strokes of a character. Plain C++:
// points are in the pad's pixels, tolerances are fractions of the character box and of the
// model stroke's own length, so the same check works at every pad size and a short stroke
// is held to its own size.

#include <cstddef>
#include <vector>

namespace practice {

struct MatchPoint {
  double x = 0;
  double y = 0;
};
using Polyline = std::vector<MatchPoint>;

// How far a stroke may stray, before the leniency factor. The ends and the course may stray
// by a share of the model stroke's length, no more than a share of the box (what a long
// stroke gets) and no less than the floor (what a steady hand's drift needs).
struct MatchTolerances {
  double ends = 0.14;             // start and end points: at most this share of the box,
  double ends_of_stroke = 0.3;    // and at most this share of the stroke's length
  double shape = 0.16;            // discrete Fréchet distance of the resampled strokes,
  double shape_of_stroke = 0.35;  // likewise
  double floor = 0.065;           // share of the box below which neither goes
  double click = 0.02;            // a drawn path shorter than this is a click, not a stroke
  double direction = 0.05;        // the direction is checked on model strokes at least this long
  // The line from start to end may point this many degrees away from the model's, plus the
  // angle a drift of `heading_drift` of the box makes over the model's line; checked where
  // that line is at least `heading_line` of the box and half the stroke's length.
  double heading_degrees = 40;
  double heading_drift = 0.03;
  double heading_line = 0.04;
  // A stroke may be shorter than the model by this share of the model's length (a hand
  // that starts a little late and stops a little early is still the stroke), and never by
  // less than `length_floor` of the box: a dot cannot be judged to a fifth of its size. A
  // stroke stopped at 70 % of its length is refused, one stopped at 85 % accepted.
  double length = 0.245;
  double length_floor = 0.04;
  // And longer by this share, no less than `longer_floor` of the box: an unsteady hand's path
  // grows with its wobble, and running on a little is the lesser fault.
  double longer = 0.3;
  double longer_floor = 0.05;
  // A turn of the model (see stroke_features.h) must turn the drawn path by at least the
  // model's angle less this share of it.
  double turn_loss = 0.5;
  // A hook must be there: its line from where it leaves the stroke to its tip at least the
  // model's less this share, and pointing within `hook_degrees` of the model's.
  // Both ends of a short hook move with a hand's drift: the hook may be this share of the box
  // shorter, and point further away by the angle such a drift makes over its line.
  double hook_loss = 0.6;
  double hook_degrees = 50;
  double hook_drift = 0.01;
  // A hook at least this share of the box long is also a turn, for a stroke drawn to the
  // hook's tip without it (a 横折钩 as its diagonal).
  double hook_as_turn = 0.06;
  // Samples this share of the box (or a fifth of a short stroke) apart or more are a fast
  // hand's: between two that lie on the course, within the floor of it, the hand followed
  // the course, over no more than `most_hidden` of the model's length.
  double sparse_gap = 0.05;
  double most_hidden = 0.67;
  // A stroke that fits the expected one is taken for a later one only when it lies closer
  // to that one by this share of the box.
  double order_margin = 0.03;
};

struct MatchSettings {
  double box = 200;       // side of the character box in pixels
  double leniency = 1.0;  // multiplies every tolerance but the click length
  MatchTolerances tolerances;
  int samples = 40;  // points both strokes are resampled to
};

enum class Verdict {
  kAccepted,
  kClick,       // no real movement: not a stroke at all
  kStartFar,    // starts away from the model's start
  kEndFar,      // ends away from the model's end
  kReversed,    // runs the other way
  kShapeFar,    // strays from the model's course, or points another way
  kTurnMissed,  // goes straight on where the model turns
  kTooShort,    // stops well before the model's end (or starts well after its start)
  kTooLong,     // runs well past the model's ends
  kHook,        // the model's hook left off, or drawn another way
  kMerged,      // the expected stroke and the next one drawn in one movement
};

struct StrokeMatch {
  Verdict verdict = Verdict::kShapeFar;
  // Fréchet distance in pixels (the closer, the better the match); for a stroke refused by
  // its start or end, only the larger distance of the ends, which is no more than it; for a
  // stroke drawn backwards, the distance to the reversed model.
  double distance = 0;
  bool accepted() const { return verdict == Verdict::kAccepted; }
};

// Length of the path.
double path_length(const Polyline& line);

// n points spaced evenly along the path, its first and last point included. A path without
// length gives n copies of its first point; an empty one gives an empty result.
Polyline resample(const Polyline& line, int n);

// Discrete Fréchet distance: the shortest leash with which two walkers can each go along
// their own points in order, never stepping back.
double discrete_frechet(const Polyline& a, const Polyline& b);

// The drawn stroke against one model stroke. With `course_only` only the course is judged
// (direction, ends, distance, heading), not the turns, the hook or the length.
StrokeMatch match_stroke(const Polyline& drawn, const Polyline& model,
                         const MatchSettings& settings, bool course_only = false);

// What a drawn stroke is, given the character's model strokes and the one expected next.
struct StrokeCheck {
  enum Outcome {
    kAccepted,    // the expected stroke
    kIgnored,     // a click
    kMissed,      // not the expected stroke, nor a later one
    kWrongOrder,  // a later stroke, drawn too early
  };
  Outcome outcome = kMissed;
  Verdict verdict = Verdict::kShapeFar;  // against the expected stroke
  int matched_stroke = -1;               // the expected or the later stroke it matches
};

// A stroke that fits the expected one is still taken for a later stroke when it follows
// that one clearly more closely: strokes lying side by side are told apart by which fits
// better. The direction comes before the order: the expected stroke drawn backwards is a miss even
// where it also fits a later stroke, unless it follows that one more closely.
StrokeCheck check_stroke(const Polyline& drawn, const std::vector<Polyline>& models,
                         std::size_t expected, const MatchSettings& settings);

}  // namespace practice
