#pragma once
// The settings files of the configuration folder that hold "key=value" lines: reading.cfg,
// practice.cfg and worksheet.cfg. One reader splits any of them into its lines; what a
// key means and which values it takes is the business of the file's own reader.

#include <QString>
#include <vector>

// One line of a settings file that holds more than blanks.
struct SettingsLine {
  int number = 0;  // counted from 1, blank lines included
  bool has_equals = false;
  // The text before the first "=" (the whole line when there is none) and after it, as
  // UTF-8, with the blanks at their ends taken off (space, tab, CR, LF, VT, FF). Other
  // white space (a no-break space, an ideographic space) is left for the caller.
  QString key;
  QString value;
};

struct SettingsFile {
  bool exists = false;
  QString error;  // the file exists but cannot be read, or is longer than it may be
  std::vector<SettingsLine> lines;

  // The value of the first line with this key; none when no line names it.
  const QString* value_of(QLatin1String key) const;
};

// What happens to a file longer than the bound.
enum class LongSettingsFile {
  kReadStart,  // its first bytes are read, the rest ignored
  kRefuse,     // nothing is read; an error says so
};

// Reads the file at path, at most most_bytes of it. A missing file is not an error: it
// gives no lines and exists false.
SettingsFile read_settings_file(const QString& path, qsizetype most_bytes,
                                LongSettingsFile long_file);
