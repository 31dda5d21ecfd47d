#pragma once
// The practice log: one line per finished attempt in a UTF-8 text file in the user's data
// folder, and the review list made from it.
//
// A line holds five fields separated by tabs: the time (UTC, ISO 8601), the character, its
// strokes, the misses and the order errors. Lines are only ever appended, each written and
// flushed whole, so an interrupted write can at worst leave its own line unfinished; such a
// line is skipped, and reported, when the log is read.

#include <QDateTime>
#include <QString>
#include <vector>

namespace practice {

struct LogEntry {
  QDateTime when;
  QString character;
  int strokes = 0;
  int misses = 0;
  int order_errors = 0;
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

}  // namespace practice
