#pragma once
// The memory model that schedules study: FSRS 6 with its published default parameters,
// scheduling in whole days (a character is asked for at most once a day). For a memory
// state and the days since the last review it gives the chance of recall, the state after
// a review with a grade, and the days until the next review at the desired retention.
// Plain C++: the study window and the study database keep what it computes.

#include <array>
#include <cstdint>

namespace study {

// The grade of one review, as the learner's attempt earned it.
enum class Grade { kAgain = 1, kHard = 2, kGood = 3, kEasy = 4 };

struct MemoryState {
  double stability = 0;   // days until the chance of recall falls to 90 %
  double difficulty = 0;  // 1 (easy) to 10 (hard)
};

// One character as the scheduler sees it. A new character has had no review.
struct Card {
  MemoryState memory;
  int64_t last_review_day = 0;  // a day number (QDate::toJulianDay), valid once reviewed
  int scheduled_days = 0;       // from the last review to the next
  int reviews = 0;
  int lapses = 0;  // reviews graded "again" after the first
  bool is_new() const { return reviews == 0; }
  int64_t due_day() const { return last_review_day + scheduled_days; }
};

using Weights = std::array<double, 21>;

// The published default parameters of FSRS 6.
extern const Weights kDefaultWeights;

class Fsrs {
 public:
  explicit Fsrs(double desired_retention = 0.9, const Weights& weights = kDefaultWeights,
                int maximum_interval = 36500);

  // The chance of recall `elapsed_days` after a review that left `stability`.
  double retrievability(double elapsed_days, double stability) const;
  // The memory after a review with `grade`, `elapsed_days` after the last one; a state of
  // zeros is a character never reviewed.
  MemoryState next_memory(const MemoryState& memory, int elapsed_days, Grade grade) const;
  // Days until the next review for a memory of `stability`: 1 to the maximum interval.
  int interval_days(double stability) const;
  // The card after a review on `day` with `grade`: its memory, and its next review kept in
  // order with the other grades' (again ≤ hard < good < easy).
  Card review(const Card& card, int64_t day, Grade grade) const;

 private:
  double init_stability(Grade g) const;
  double init_difficulty(Grade g) const;
  double next_difficulty(double d, Grade g) const;
  double recall_stability(double d, double s, double r, Grade g) const;
  double forget_stability(double d, double s, double r) const;

  Weights w_;
  double decay_;
  double factor_;
  double interval_modifier_;
  int maximum_interval_;
};

}  // namespace study
