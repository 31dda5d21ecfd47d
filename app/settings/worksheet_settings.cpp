/*
 * Turns the lines of a settings file into WorksheetSettings and back into text. Reading starts
 * from the defaults and passes each well-formed key to take, which changes a setting only once its
 * value has been accepted; the numbers of refused lines are gathered into one error. When a key is
 * repeated, the last usable line wins. Writing shares the name tables with reading, and the two
 * must agree on every key and value form, or a saved setting would be refused or ignored at the
 * next start.
 */
#include "settings/worksheet_settings.h"

#include "chardata/file_io.h"
#include "settings/settings_file.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// The position of a name is the numeric value of its WorksheetGrid enumerator, in both directions:
// "nine" is at 2, which is kNineSquare. A change of order here or in the enum must be made in
// both.
const char* const kGrids[] = {"tian", "mi", "nine", "none"};
// Ordered as WorksheetReading, by the same rule.
const char* const kReadings[] = {"pinyin", "zhuyin", "jyutping", "none"};

// N is deduced from the array, so a name added to a table is searched without a change here. The
// comparison is case-sensitive, and -1 means no match.
template <std::size_t N>
int index_of(const char* const (&names)[N], const QString& value) {
  for (std::size_t i = 0; i < N; ++i)
    if (value == QLatin1String(names[i])) return static_cast<int>(i);
  return -1;
}

// Any text but "1" and "0" is refused, and out then keeps its value.
bool read_switch(const QString& value, bool& out) {
  if (value == QLatin1String("1") || value == QLatin1String("0")) {
    out = value == QLatin1String("1");
    return true;
  }
  return false;
}

// Both bounds are allowed. Empty text, "2.5" or a number too large for int clears ok, and out is
// written only after every test has passed.
bool read_int(const QString& value, int lowest, int highest, int& out) {
  bool ok = false;
  const int n = value.toInt(&ok);
  if (!ok || n < lowest || n > highest) return false;
  out = n;
  return true;
}

// Takes one "key=value" line; false when the key is ours but the value cannot be used.
// Keys that are not ours are ignored, so that a later version's file still reads.
bool take(WorksheetSettings& s, const QString& key, const QString& value) {
  if (key == QLatin1String("grid")) {
    const int i = index_of(kGrids, value);
    if (i < 0) return false;
    s.grid = static_cast<WorksheetGrid>(i);
  } else if (key == QLatin1String("cell_mm")) {
    bool ok = false;
    const double mm = value.toDouble(&ok);
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // as well.
    if (!ok || !(mm >= WorksheetSettings::kSmallestCell && mm <= WorksheetSettings::kLargestCell))
      return false;
    // 12.34 becomes 123.4, rounds to 123 and is stored as 12.3. Both bounds are whole numbers, so
    // rounding cannot leave the range.
    s.cell_mm = std::round(mm * 10) / 10;  // tenths of a millimetre, as written
  } else if (key == QLatin1String("rows")) {
    return read_int(value, 1, WorksheetSettings::kMostRows, s.rows);
  } else if (key == QLatin1String("traced")) {
    return read_int(value, 0, WorksheetSettings::kMostTraced, s.traced);
  } else if (key == QLatin1String("model")) {
    return read_switch(value, s.model);
  } else if (key == QLatin1String("header")) {
    return read_switch(value, s.header);
  } else if (key == QLatin1String("title")) {
    // The length counts UTF-16 units, before control characters are dropped.
    if (value.size() > 200) return false;
    // A title is one line of text: control characters have no place in it.
    QString title;
    for (const QChar c : value)
      if (c.category() != QChar::Other_Control) title += c;
    // Dropping a control character at either end can bare a blank behind it, so the title is
    // trimmed again.
    s.title = title.trimmed();
  } else if (key == QLatin1String("reading")) {
    const int i = index_of(kReadings, value);
    if (i < 0) return false;
    s.reading = static_cast<WorksheetReading>(i);
  } else if (key == QLatin1String("meaning")) {
    return read_switch(value, s.meaning);
  } else if (key == QLatin1String("stroke_count")) {
    return read_switch(value, s.stroke_count);
  } else if (key == QLatin1String("new_stroke_colour")) {
    bool ok = false;
    const uint colour = value.toUInt(&ok, 16);
    // The size test asks for the full width: "ff" parses as 255 but is refused for having two
    // characters.
    if (!ok || colour > 0xFFFFFF || value.size() != 6) return false;
    s.new_stroke_colour = colour;
  } else if (key == QLatin1String("compact")) {
    return read_switch(value, s.compact);
  } else if (key == QLatin1String("fill_pages")) {
    return read_switch(value, s.fill_pages);
  } else if (key == QLatin1String("paper")) {
    // "locale" empties the optional, which undoes a paper size taken from an earlier line.
    if (value == QLatin1String("a4"))
      s.paper = PaperSize::kA4;
    else if (value == QLatin1String("letter"))
      s.paper = PaperSize::kLetter;
    else if (value == QLatin1String("locale"))
      s.paper.reset();
    else
      return false;
  }
  return true;
}

}  // namespace

WorksheetSettingsRead read_worksheet_settings(const QString& path) {
  WorksheetSettingsRead read;
  // The file is a few short lines; anything much longer is not ours.
  const SettingsFile file = read_settings_file(path, 16384, LongSettingsFile::kRefuse);
  // No line was used here, so lines_taken stays false and the settings are the defaults.
  if (!file.error.isEmpty()) {
    read.error = file.error;
    return read;
  }
  QStringList damaged;
  for (const SettingsLine& line : file.lines) {
    // The file reader strips ASCII blanks only; this also takes off others, such as a no-break
    // space.
    const QString key = line.key.trimmed();
    if (!line.has_equals && key.isEmpty()) continue;  // white space of another kind only
    // A key of another version is skipped; one that is no key at all means damage.
    static const QRegularExpression kKey(QStringLiteral("^[a-z0-9_]+$"));
    // The order matters: take runs only for a line with an equals sign and a well-formed key. A
    // line such as "=5" has an empty key, fails the pattern and counts as damaged.
    if (!line.has_equals || !kKey.match(key).hasMatch() ||
        !take(read.settings, key, line.value.trimmed()))
      damaged << QString::number(line.number);
  }
  if (!damaged.isEmpty()) {
    read.error = QStringLiteral("%1: lines that cannot be used (%2)")
                     .arg(path, damaged.join(QStringLiteral(", ")));
    // Tells the caller that the settings hold the usable lines despite the error.
    read.lines_taken = true;
  }
  return read;
}

QString write_worksheet_settings(const QString& path, const WorksheetSettings& s) {
  const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  QStringList lines;
  // The colour is masked to 24 bits and padded with zeros to six hex digits, the width take
  // insists on: 0xFF is written as "0000ff". The cell size is written without trailing zeros, 15
  // as "15" and 12.5 as "12.5".
  lines
      << QStringLiteral("grid=") + QLatin1String(kGrids[static_cast<int>(s.grid)])
      << QStringLiteral("cell_mm=") + QString::number(s.cell_mm, 'g', 6)
      << QStringLiteral("rows=") + QString::number(s.rows)
      << QStringLiteral("traced=") + QString::number(s.traced)
      << QStringLiteral("model=") + flag(s.model)
      << QStringLiteral("header=") + flag(s.header)
      // A title is one line: line breaks would start lines of their own.
      << QStringLiteral("title=") +
             QString(s.title).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'))
      << QStringLiteral("reading=") + QLatin1String(kReadings[static_cast<int>(s.reading)])
      << QStringLiteral("meaning=") + flag(s.meaning)
      << QStringLiteral("stroke_count=") + flag(s.stroke_count)
      << QStringLiteral("new_stroke_colour=") +
             QStringLiteral("%1").arg(s.new_stroke_colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
      << QStringLiteral("compact=") + flag(s.compact)
      << QStringLiteral("fill_pages=") + flag(s.fill_pages)
      << QStringLiteral("paper=") + (!s.paper                     ? QStringLiteral("locale")
                                     : *s.paper == PaperSize::kA4 ? QStringLiteral("a4")
                                                                  : QStringLiteral("letter"));
  // join puts line ends only between the lines, so the last one gets its own. On reading, the CR
  // left by the split at LF is stripped as a blank.
  return write_file_when_complete(path, (lines.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
}
