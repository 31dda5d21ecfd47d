#pragma once
// The study list and every review, kept in an SQLite database in the user's data folder.
// Reviews are appended and never rewritten; each character's memory state is kept beside
// them so that opening the study needs no replay. A damaged database is kept aside under a
// new name and study starts afresh; a second program on the same file waits its turn.

#include "study/fsrs.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace study {

struct Review {
  QString character;
  int64_t time_ms = 0;  // when it was graded, milliseconds since 1970 (UTC)
  Grade grade = Grade::kGood;
  int duration_ms = 0;  // from the prompt to the grade
};

struct StudyCounts {
  int due = 0;         // reviewed before and due today or earlier
  int fresh = 0;       // new characters still to learn today
  int done_today = 0;  // reviews graded today
};

class StudyStore {
 public:
  // Opens the database at `path`, made with its folder when missing. Null with `error` set
  // when it cannot be kept there (a folder without write access).
  static std::unique_ptr<StudyStore> open(const QString& path, QString* error);
  ~StudyStore();
  StudyStore(const StudyStore&) = delete;
  StudyStore& operator=(const StudyStore&) = delete;

  // Checks the whole file, which takes a while for years of reviews: the window asks once
  // the first prompt is shown. A damaged file is kept aside and study starts afresh:
  // false, with damage_note() set (and `error` too when even that fails).
  bool check_whole(QString* error);
  // Set when the database was found damaged and kept aside: what to tell the user.
  const QString& damage_note() const { return damage_note_; }

  // Adds characters to the study list, in order, on `day`; those already there stay as
  // they are. The number added, or -1 with `error`.
  int add(const std::vector<QString>& characters, int64_t day, QString* error);
  std::optional<Card> card(const QString& character) const;
  // A review appended and the character's new state kept, both or neither.
  bool record(const Review& review, const Card& after, int64_t day, QString* error);

  // Due on `day`: the most overdue first.
  std::vector<QString> due(int64_t day, int limit) const;
  // Never reviewed, in the order added.
  std::vector<QString> fresh(int limit) const;
  // `new_per_day` new characters a day, less those begun on `day`.
  StudyCounts counts(int64_t day, int new_per_day) const;
  std::vector<Review> reviews() const;

  // The study's own settings, kept with the records: a value by name, empty when unset.
  QString setting(const QString& name) const;
  bool set_settings(const std::vector<std::pair<QString, QString>>& values, QString* error);

  // The review log as CSV (character, time, grade, duration), the old file replaced only
  // once the new one is complete.
  bool export_csv(const QString& path, QString* error) const;
  // Reviews from such a file appended, those already kept skipped, and the states of the
  // characters concerned worked out again from their whole log; nothing is taken from a
  // file with a bad line. The number of reviews added, or -1 with `error`.
  int import_csv(const QString& path, const Fsrs& fsrs, QString* error);

 private:
  explicit StudyStore(QString connection);
  bool prepare(QString* error);
  bool start_afresh(QString* error);
  QString connection_;
  QString path_;
  QString damage_note_;
};

struct ReviewCsvRead {
  std::vector<Review> reviews;
  QString error;  // where the first bad line is; no reviews then
};
// The review log's CSV: a header line "character,time,grade,duration_ms" (optional), then
// one review a line, its time in ISO 8601.
ReviewCsvRead parse_review_csv(const QByteArray& text, const QString& name_for_errors);

// The day of a moment in the learner's own calendar (a Julian day number).
int64_t local_day(int64_t time_ms);

}  // namespace study
