/*
 * Reduces the played strokes to the lines a learner has to draw and leads an attempt through them.
 * Each submitted line is checked against the expected stroke: an accepted one moves expected_ on,
 * a miss is counted for that stroke and by kind. medians, shown_after and misses_ share one index,
 * and expected_ is a position in it, with the size of medians meaning finished. The kinds found
 * here also supply the names for the log and the text numbers for the captions.
 */
#include "practice/practice_session.h"

#include <QStringList>
#include <algorithm>
#include <numeric>

namespace practice {

// A line, a fill and another line give two medians and shown_after {2, 3}. A fill at the very
// start is counted with the first line after it, so a fill and a line give {2}.
PracticeCharacter practice_character(const TLineList& played_strokes) {
  PracticeCharacter character;
  character.stroke_count = played_strokes.stroke_count();
  for (int s = 0; s < played_strokes.stroke_count(); ++s) {
    Polyline line;
    for (const TStrokePoint& p : played_strokes.strokes[std::size_t(s)]) {
      if (p.is_stroke_end() || p.kind == kFill || p.kind == kFlash || p.kind == kFlashFrame)
        continue;
      const MatchPoint at{p.x, p.y};
      if (!line.empty() && line.back().x == at.x && line.back().y == at.y) continue;
      line.push_back(at);
    }
    if (line.empty()) {
      // A fill shows with the stroke before it (or with the first stroke).
      if (!character.shown_after.empty()) character.shown_after.back() = s + 1;
      continue;
    }
    character.medians.push_back(std::move(line));
    character.shown_after.push_back(s + 1);
  }
  return character;
}

// The outcome decides first: a stroke in the wrong order is kOrder whatever its verdict says. The
// verdict is looked at for plain misses.
std::optional<MissKind> miss_kind(const StrokeCheck& check) {
  switch (check.outcome) {
    case StrokeCheck::kAccepted:
    case StrokeCheck::kIgnored:
      return std::nullopt;
    case StrokeCheck::kWrongOrder:
      return MissKind::kOrder;
    case StrokeCheck::kMissed:
      break;
  }
  switch (check.verdict) {
    case Verdict::kReversed:
      return MissKind::kDirection;
    case Verdict::kTooShort:
      return MissKind::kShort;
    case Verdict::kTooLong:
      return MissKind::kLong;
    case Verdict::kHook:
      return MissKind::kHook;
    case Verdict::kTurnMissed:
      return MissKind::kTurn;
    case Verdict::kMerged:
      return MissKind::kMerged;
    // Verdicts without a case of their own end here, so every miss has a kind; submit relies on
    // that when it dereferences the result.
    default:
      return MissKind::kPlace;
  }
}

namespace {
// Both tables are indexed by MissKind's value, so they must follow its order. A changed name is no
// longer recognised by miss_kind_named in lines already logged.
const char* const kKindNames[kMissKinds] = {"direction", "short", "long",   "hook",
                                            "turn",      "order", "merged", "place"};
// The numbers are not in sequence: "0787" stands third because kLong does.
const char* const kKindTexts[kMissKinds] = {"0781", "0782", "0787", "0783",
                                            "0784", "0785", "0786", "0788"};
}  // namespace

const char* miss_kind_name(MissKind kind) {
  return kKindNames[int(kind)];
}

std::optional<MissKind> miss_kind_named(const QString& name) {
  for (int k = 0; k < kMissKinds; ++k)
    if (name == QLatin1String(kKindNames[k])) return MissKind(k);
  return std::nullopt;
}

QString miss_kind_text_id(MissKind kind) {
  return QString::fromLatin1(kKindTexts[int(kind)]);
}

int AttemptSummary::total_misses() const {
  return std::accumulate(misses.begin(), misses.end(), 0);
}

QString summary_text(const AttemptSummary& summary,
                     const std::function<QString(const QString&)>& lang_text) {
  QStringList lines;
  lines << lang_text(QStringLiteral("0775")).arg(summary.right_first_time).arg(summary.strokes);
  QStringList missed;
  // Strokes are numbered from 1 and those without misses left out: misses {0, 2, 1} become "2×2
  // 3×1".
  for (std::size_t i = 0; i < summary.misses.size(); ++i)
    if (summary.misses[i] > 0) missed << QStringLiteral("%1×%2").arg(i + 1).arg(summary.misses[i]);
  lines << lang_text(QStringLiteral("0776"))
               .arg(missed.isEmpty() ? QStringLiteral("0") : missed.join(QLatin1Char(' ')));
  lines << lang_text(QStringLiteral("0777")).arg(summary.order_errors);
  return lines.join(QLatin1Char('\n'));
}

// misses_ is sized from the member, not from the parameter, which has been moved from by then.
// This needs character_ to be declared before misses_.
PracticeSession::PracticeSession(PracticeCharacter character, MatchSettings settings)
    : character_(std::move(character)),
      settings_(settings),
      misses_(character_.medians.size(), 0) {}

PracticeSession::Step PracticeSession::submit(const Polyline& drawn) {
  Step step;
  // Past the last stroke expected_ is no valid index for misses_ or medians.
  if (finished()) {
    step.finished = true;
    step.check.outcome = StrokeCheck::kIgnored;
    return step;
  }
  step.check = check_stroke(drawn, character_.medians, expected_, settings_);
  switch (step.check.outcome) {
    case StrokeCheck::kAccepted:
      ++expected_;
      break;
    case StrokeCheck::kWrongOrder:
      ++order_errors_;
      // A wrong order is also a miss of the expected stroke, so it raises both counts.
      [[fallthrough]];
    case StrokeCheck::kMissed:
      ++misses_[expected_];
      ++kinds_[std::size_t(*miss_kind(step.check))];
      // False on the first miss of a stroke, true from the second until it is accepted.
      step.hint = misses_[expected_] >= kMissesBeforeHint;
      break;
    case StrokeCheck::kIgnored:
      break;
  }
  step.finished = finished();
  return step;
}

bool PracticeSession::resume(const AttemptProgress& progress) {
  // An expected equal to the size is allowed: it is a finished attempt.
  if (progress.misses.size() != misses_.size() || progress.expected > misses_.size()) return false;
  expected_ = progress.expected;
  misses_ = progress.misses;
  order_errors_ = progress.order_errors;
  kinds_ = progress.kinds;
  return true;
}

int PracticeSession::strokes_shown() const {
  if (expected_ == 0) return 0;
  return character_.shown_after[expected_ - 1];
}

AttemptSummary PracticeSession::summary() const {
  AttemptSummary summary;
  summary.strokes = int(character_.medians.size());
  summary.misses = misses_;
  summary.order_errors = order_errors_;
  summary.kinds = kinds_;
  // Strokes not yet reached have a zero as well, so the number tells something about the learner
  // once the attempt is finished.
  summary.right_first_time = int(std::count(misses_.begin(), misses_.end(), 0));
  return summary;
}

}  // namespace practice
