#pragma once
// A day of study: which characters come up today (due ones first, then new ones) and the
// grade an attempt earns. Plain C++; the study window shows it.

#include "study/fsrs.h"
#include "study/study_store.h"

#include <QString>
#include <vector>

namespace study {

struct StudySettings {
  int new_per_day = 10;        // new characters begun a day
  int review_limit = 200;      // reviews of known characters a day
  double retention = 0.9;      // the chance of recall the intervals aim at
  bool add_looked_up = false;  // every character looked up joins the study list
};

// The settings kept with the records; defaults where none are kept yet.
StudySettings read_study_settings(const StudyStore& store);
bool write_study_settings(StudyStore& store, const StudySettings& settings, QString* error);

struct StudyItem {
  QString character;
  bool is_new = false;  // never reviewed: played and traced once before it is written
};

// Today's queue: the characters due (most overdue first, up to the review limit less the
// reviews done today), then the new ones still allowed today.
std::vector<StudyItem> todays_queue(const StudyStore& store, int64_t day,
                                    const StudySettings& settings);

// How an attempt at writing a character from memory went.
struct AttemptOutcome {
  bool revealed = false;  // the learner gave up and was shown the character
  int strokes = 0;
  int strokes_missed = 0;  // strokes that took more than one try
  int total_misses = 0;    // every miss, order errors included
  int duration_ms = 0;     // from the prompt to the last stroke
};

// All strokes right first time: good; so and quick (about a second and a half a stroke or
// less): easy; one or two strokes retried once each: hard; given up or more mistakes: again.
Grade grade_of_attempt(const AttemptOutcome& outcome);

}  // namespace study
