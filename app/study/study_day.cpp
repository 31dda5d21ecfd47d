/*
 * Turns the stored records into a day's work and an attempt into a grade. Settings are kept as
 * text and checked on reading; `todays_queue` fits the due and new characters to them.
 * `grade_of_attempt` stands apart and uses nothing but the outcome it is given.
 */
#include "study/study_day.h"

#include <algorithm>

namespace study {

namespace {

constexpr int kQuickMsPerStroke = 1500;

}  // namespace

StudySettings read_study_settings(const StudyStore& store) {
  StudySettings s;
  bool ok = false;
  // An unset or unreadable value leaves `ok` false, so the default already in `s` stays.
  if (const int v = store.setting(QStringLiteral("new_per_day")).toInt(&ok); ok && v >= 0)
    s.new_per_day = v;
  if (const int v = store.setting(QStringLiteral("review_limit")).toInt(&ok); ok && v >= 0)
    s.review_limit = v;
  if (const double v = store.setting(QStringLiteral("retention")).toDouble(&ok);
      ok && v >= 0.7 && v <= 0.99)
    s.retention = v;
  s.add_looked_up = store.setting(QStringLiteral("add_looked_up")) == QLatin1String("1");
  return s;
}

bool write_study_settings(StudyStore& store, const StudySettings& s, QString* error) {
  return store.set_settings({{QStringLiteral("new_per_day"), QString::number(s.new_per_day)},
                             {QStringLiteral("review_limit"), QString::number(s.review_limit)},
                             {QStringLiteral("retention"), QString::number(s.retention)},
                             {QStringLiteral("add_looked_up"),
                              s.add_looked_up ? QStringLiteral("1") : QStringLiteral("0")}},
                            error);
}

std::vector<StudyItem> todays_queue(const StudyStore& store, int64_t day,
                                    const StudySettings& settings) {
  const StudyCounts counts = store.counts(day, settings.new_per_day);
  std::vector<StudyItem> queue;
  // Held at zero because SQLite takes a negative LIMIT as no limit at all. With a limit of 200 and
  // 30 done, 170 remain.
  const int reviews_left = std::max(0, settings.review_limit - counts.done_today);
  for (const QString& c : store.due(day, reviews_left)) queue.push_back({c, false});
  for (const QString& c : store.fresh(counts.fresh)) queue.push_back({c, true});
  return queue;
}

Grade grade_of_attempt(const AttemptOutcome& o) {
  // More misses than missed strokes means again: two strokes missed once each go on to hard, one
  // stroke missed twice does not.
  if (o.revealed || o.strokes_missed > 2 || o.total_misses > o.strokes_missed) return Grade::kAgain;
  if (o.strokes_missed > 0) return Grade::kHard;
  // Eight strokes are easy up to 12000 ms.
  if (o.duration_ms <= kQuickMsPerStroke * o.strokes) return Grade::kEasy;
  return Grade::kGood;
}

}  // namespace study
