#pragma once
// Which reading the main window shows under the pad, kept in "reading.cfg" in the
// configuration folder: one line "reading=pinyin" (zhuyin, jyutping, none). Without the
// file the reading follows the interface language.

#include "chardata/readings.h"

#include <QString>
#include <optional>

struct ReadingChoiceRead {
  std::optional<ReadingKind> kind;  // empty: no choice made (or the file is damaged)
  QString error;                    // the file exists but is damaged or unreadable
};

// A missing file gives no choice and no error.
ReadingChoiceRead read_reading_choice(const QString& path);

// Writes the file whole (the old one is replaced only once the new one is complete); an
// empty result, or the error.
QString write_reading_choice(const QString& path, ReadingKind kind);

// The reading a language file's users expect: zhuyin with the traditional Chinese texts
// (lang.txt), pinyin with the simplified ones (lang-gb.txt), English and any other.
ReadingKind default_reading_for_language(const QString& lang_file);
