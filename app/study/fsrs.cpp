#include "study/fsrs.h"

#include <algorithm>
#include <cmath>

namespace study {

const Weights kDefaultWeights = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                 0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

namespace {

constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;

// Every intermediate value is rounded to eight decimals, half up, as the reference
// scheduler rounds it: without it the states drift apart in the last digits over a long
// history and an interval can round the other way.
double round8(double v) {
  return std::floor(v * 1e8 + 0.5) / 1e8;
}

double clamp(double v, double lo, double hi) {
  return std::min(std::max(v, lo), hi);
}

int grade_value(Grade g) {
  return static_cast<int>(g);
}

}  // namespace

Fsrs::Fsrs(double desired_retention, const Weights& weights, int maximum_interval)
    : w_(weights), maximum_interval_(maximum_interval) {
  decay_ = -w_[20];
  factor_ = round8(std::exp(std::log(0.9) / decay_) - 1);
  interval_modifier_ = round8((std::pow(desired_retention, 1 / decay_) - 1) / factor_);
}

double Fsrs::retrievability(double elapsed_days, double stability) const {
  return round8(std::pow(1 + factor_ * elapsed_days / stability, decay_));
}

double Fsrs::init_stability(Grade g) const {
  return std::max(w_[std::size_t(grade_value(g) - 1)], 0.1);
}

double Fsrs::init_difficulty(Grade g) const {
  return round8(w_[4] - std::exp((grade_value(g) - 1) * w_[5]) + 1);
}

double Fsrs::next_difficulty(double d, Grade g) const {
  const double delta = -w_[6] * (grade_value(g) - 3);
  // The change shrinks as the difficulty nears 10, and it reverts a little to the
  // difficulty of an easy first review.
  const double damped = d + round8(delta * (10 - d) / 9);
  return clamp(round8(w_[7] * init_difficulty(Grade::kEasy) + (1 - w_[7]) * damped), 1, 10);
}

double Fsrs::recall_stability(double d, double s, double r, Grade g) const {
  const double hard_penalty = g == Grade::kHard ? w_[15] : 1;
  const double easy_bonus = g == Grade::kEasy ? w_[16] : 1;
  return round8(clamp(s * (1 + std::exp(w_[8]) * (11 - d) * std::pow(s, -w_[9]) *
                                   (std::exp((1 - r) * w_[10]) - 1) * hard_penalty * easy_bonus),
                      kMinStability, kMaxStability));
}

double Fsrs::forget_stability(double d, double s, double r) const {
  return round8(clamp(
      w_[11] * std::pow(d, -w_[12]) * (std::pow(s + 1, w_[13]) - 1) * std::exp((1 - r) * w_[14]),
      kMinStability, kMaxStability));
}

MemoryState Fsrs::next_memory(const MemoryState& memory, int elapsed_days, Grade grade) const {
  if (memory.difficulty == 0 && memory.stability == 0)
    return {init_stability(grade), clamp(init_difficulty(grade), 1, 10)};
  const double d = memory.difficulty, s = memory.stability;
  const double r = retrievability(elapsed_days, s);
  MemoryState next;
  // Forgotten: the stability falls, never above what it was.
  next.stability = grade == Grade::kAgain
                       ? clamp(round8(s), kMinStability, forget_stability(d, s, r))
                       : recall_stability(d, s, r, grade);
  next.difficulty = next_difficulty(d, grade);
  return next;
}

int Fsrs::interval_days(double stability) const {
  const double days = std::max(1.0, std::floor(stability * interval_modifier_ + 0.5));
  return int(std::min(days, double(maximum_interval_)));
}

Card Fsrs::review(const Card& card, int64_t day, Grade grade) const {
  const int elapsed = card.is_new() ? 0 : int(std::max<int64_t>(0, day - card.last_review_day));
  // Every grade's next state, so that the intervals keep their order whatever the
  // stabilities give.
  std::array<MemoryState, 4> next;
  std::array<int, 4> days;
  for (int g = 1; g <= 4; ++g) {
    next[std::size_t(g - 1)] = next_memory(card.memory, elapsed, Grade(g));
    days[std::size_t(g - 1)] = interval_days(next[std::size_t(g - 1)].stability);
  }
  days[0] = std::min(days[0], days[1]);
  days[1] = std::max(days[1], days[0] + 1);
  days[2] = std::max(days[2], days[1] + 1);
  days[3] = std::max(days[3], days[2] + 1);
  Card after = card;
  const std::size_t i = std::size_t(grade_value(grade) - 1);
  after.memory = next[i];
  after.scheduled_days = days[i];
  after.last_review_day = day;
  if (grade == Grade::kAgain && !card.is_new()) ++after.lapses;
  ++after.reviews;
  return after;
}

}  // namespace study
