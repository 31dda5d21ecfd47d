#pragma once
// The practice log: one line per finished attempt in a UTF-8 text file in the user's data
// folder, and the review list made from it.
//
// A line holds six fields separated by tabs: the time (UTC, ISO 8601), the character, its
// strokes, the misses, the order errors and the misses by kind ("hook:2 turn:1", the kinds'
// counts adding up to the misses, the wrong orders among them as "order"). A line without
// misses has only the first five, as have the lines written before the kinds were kept:
// they are read with no kinds. Lines are only ever appended, each written and
// flushed whole, so an interrupted write can at worst leave its own line unfinished; such a
// line is skipped, and reported, when the log is read.

#include "practice/practice_session.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace practice {

struct LogEntry {
  QDateTime when;
  QString character;
  int strokes = 0;
  int misses = 0;
  int order_errors = 0;
  MissCounts kinds{};  // all zero on a line of five fields
};

// The entry as one line, without the line end.
QString log_line(const LogEntry& entry);

// Appends the entry's line; an empty result, or the error.
QString append_log_entry(const QString& path, const LogEntry& entry);

struct LogRead {
  std::vector<LogEntry> entries;
  std::vector<int> damaged_lines;  // numbers (from 1) of the lines skipped
  QString error;                   // the file exists but cannot be read
};

// A missing log is an empty one.
LogRead read_log(const QString& path);

// The characters missed in the `days` days before `now`, most misses first; equal counts
// go by the latest miss, the most recent first.
std::vector<QString> review_list(const std::vector<LogEntry>& entries, const QDateTime& now,
                                 int days = 30);

// The kind of miss the character had most often in the same days (on equal counts the
// first in MissKind's order), or none when its lines in those days name no kinds.
std::optional<MissKind> most_often_missed(const std::vector<LogEntry>& entries,
                                          const QString& character, const QDateTime& now,
                                          int days = 30);

}  // namespace practice
