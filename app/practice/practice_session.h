#pragma once
// One attempt at a character: the learner draws its strokes one by one and each is checked
// against the stroke expected next. Plain C++, so that an attempt can be played through
// without a pad.

#include "chardata/linelist.h"
#include "practice/stroke_match.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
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

// What a miss was, as the learner is told and the log keeps it.
enum class MissKind {
  kDirection,  // drawn the other way round
  kShort,      // stopped too early
  kLong,       // ran on too far
  kHook,       // hook left off or drawn another way
  kTurn,       // went straight on where the stroke turns
  kOrder,      // a later stroke, drawn too early
  kMerged,     // two strokes in one movement
  kPlace,      // elsewhere, or another shape
};
inline constexpr int kMissKinds = 8;
using MissCounts = std::array<int, kMissKinds>;

// The kind of a check that is a miss (kAccepted and kIgnored give nothing).
std::optional<MissKind> miss_kind(const StrokeCheck& check);
// The kind's name in the log ("direction", "short", ...) and back.
const char* miss_kind_name(MissKind kind);
std::optional<MissKind> miss_kind_named(const QString& name);
// The language text that tells the learner about a miss of this kind.
QString miss_kind_text_id(MissKind kind);

struct AttemptSummary {
  int strokes = 0;
  int right_first_time = 0;
  std::vector<int> misses;  // per stroke to draw
  int order_errors = 0;
  MissCounts kinds{};  // the misses by kind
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
  MissCounts kinds{};
};

class PracticeSession {
 public:
  PracticeSession(PracticeCharacter character, MatchSettings settings);

  struct Step {
    StrokeCheck check;
    bool hint = false;      // the expected stroke has been missed twice or more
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
  AttemptProgress progress() const { return {expected_, misses_, order_errors_, kinds_}; }
  // Takes up an attempt made on the same strokes (at another scale); false, and nothing
  // changed, when the stroke count differs.
  bool resume(const AttemptProgress& progress);

  static constexpr int kMissesBeforeHint = 2;

 private:
  PracticeCharacter character_;
  MatchSettings settings_;
  std::size_t expected_ = 0;
  std::vector<int> misses_;
  int order_errors_ = 0;
  MissCounts kinds_{};
};

}  // namespace practice
