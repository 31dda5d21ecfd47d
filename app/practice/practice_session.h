#pragma once
// One attempt at a character: the learner draws its strokes one by one and each is checked
// against the stroke expected next. Plain C++, so that an attempt can be played through
// without a pad.

#include "chardata/linelist.h"
#include "practice/stroke_match.h"

#include <QString>
#include <functional>
#include <vector>

namespace practice {

// The strokes a learner draws, taken from the character's strokes as they are played
// (lines and curves expanded, joins folded, no flash frames). Fill seeds and flash markers
// draw no line and are no strokes to practise.
struct PracticeCharacter {
  std::vector<Polyline> medians;  // one per stroke to draw, in order
  // For each stroke to draw, how many of the character's strokes are shown once it and
  // every stroke before it are drawn: the fills that follow a stroke come with it.
  std::vector<int> shown_after;
  int stroke_count = 0;  // strokes of the character, fills included
};

PracticeCharacter practice_character(const TLineList& played_strokes);

struct AttemptSummary {
  int strokes = 0;
  int right_first_time = 0;
  std::vector<int> misses;  // per stroke to draw
  int order_errors = 0;
  int total_misses() const;
};

// The summary in a few lines, in the language texts the lookup gives.
QString summary_text(const AttemptSummary& summary,
                     const std::function<QString(const QString&)>& lang_text);

// How far an attempt has come: what carries over when the pad is made anew at another size.
struct AttemptProgress {
  std::size_t expected = 0;
  std::vector<int> misses;
  int order_errors = 0;
};

class PracticeSession {
 public:
  PracticeSession(PracticeCharacter character, MatchSettings settings);

  struct Step {
    StrokeCheck check;
    bool hint = false;      // the expected stroke has been missed three times or more
    bool finished = false;  // the last stroke was drawn
  };
  // Checks the drawn stroke against the expected one. Nothing happens once finished.
  Step submit(const Polyline& drawn);

  std::size_t expected() const { return expected_; }
  bool finished() const { return expected_ >= character_.medians.size(); }
  // How many of the character's strokes are shown for the strokes drawn so far.
  int strokes_shown() const;
  const PracticeCharacter& character() const { return character_; }
  AttemptSummary summary() const;
  AttemptProgress progress() const { return {expected_, misses_, order_errors_}; }
  // Takes up an attempt made on the same strokes (at another scale); false, and nothing
  // changed, when the stroke count differs.
  bool resume(const AttemptProgress& progress);

  static constexpr int kMissesBeforeHint = 3;

 private:
  PracticeCharacter character_;
  MatchSettings settings_;
  std::size_t expected_ = 0;
  std::vector<int> misses_;
  int order_errors_ = 0;
};

}  // namespace practice
