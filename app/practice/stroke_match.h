#pragma once
// Checking a stroke the learner drew against the model strokes of a character. Plain C++:
// points are in the pad's pixels, tolerances are fractions of the character box, so the
// same check works at every pad size.

#include <cstddef>
#include <vector>

namespace practice {

struct MatchPoint {
  double x = 0;
  double y = 0;
};
using Polyline = std::vector<MatchPoint>;

// How far a stroke may stray, as fractions of the box side, before the leniency factor.
struct MatchTolerances {
  double ends = 0.14;       // start and end points
  double shape = 0.16;      // discrete Fréchet distance of the resampled strokes
  double click = 0.02;      // a drawn path shorter than this is a click, not a stroke
  double direction = 0.05;  // the direction is checked on model strokes at least this long
};

struct MatchSettings {
  double box = 200;       // side of the character box in pixels
  double leniency = 1.0;  // multiplies every tolerance but the click length
  MatchTolerances tolerances;
  int samples = 40;  // points both strokes are resampled to
};

enum class Verdict {
  kAccepted,
  kClick,     // no real movement: not a stroke at all
  kStartFar,  // starts away from the model's start
  kEndFar,    // ends away from the model's end
  kReversed,  // runs the other way
  kShapeFar,  // strays from the model's course
};

struct StrokeMatch {
  Verdict verdict = Verdict::kShapeFar;
  // Fréchet distance in pixels (the closer, the better the match); for a stroke refused by
  // its start or end, only the larger distance of the ends, which is no more than it.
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

// The drawn stroke against one model stroke.
StrokeMatch match_stroke(const Polyline& drawn, const Polyline& model,
                         const MatchSettings& settings);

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
// that one more closely: strokes lying side by side are told apart by which fits better.
StrokeCheck check_stroke(const Polyline& drawn, const std::vector<Polyline>& models,
                         std::size_t expected, const MatchSettings& settings);

}  // namespace practice
