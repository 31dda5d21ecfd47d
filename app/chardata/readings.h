#pragma once
// Readings and meanings of characters: Mandarin in pinyin with tone marks (and in zhuyin),
// Cantonese in jyutping, the English definition, the total stroke count, and the
// simplified and traditional forms. They come from "readings.dat" in the program folder,
// made at build time from the Unicode Character Database's Unihan files.

#include <QString>
#include <QStringList>
#include <memory>

struct CharacterReadings {
  QStringList pinyin;      // "hǎo", "hào": the most common reading first
  QStringList zhuyin;      // the same readings in zhuyin: "ㄏㄠˇ", "ㄏㄠˋ"
  QStringList jyutping;    // "hou2", "hou3"
  QString definition;      // "good, excellent, fine; well"
  int total_strokes = 0;   // 0 when unknown
  QString simplified;      // the simplified form(s) when this one is traditional, else empty
  QString traditional;     // the traditional form(s) when this one is simplified, else empty

  bool empty() const {
    return pinyin.isEmpty() && jyutping.isEmpty() && definition.isEmpty() && total_strokes == 0;
  }
};

// Which reading the window shows under the pad.
enum class ReadingKind { kNone, kPinyin, kZhuyin, kJyutping };

class ReadingsTable {
 public:
  // Opens program_dir's readings file. A missing or damaged file gives an empty table and
  // sets error (a missing file is not an error).
  static std::shared_ptr<const ReadingsTable> open(const QString& program_dir,
                                                   QString* error = nullptr);

  virtual ~ReadingsTable() = default;
  // The readings of the first character of text; empty when there are none.
  virtual CharacterReadings lookup(const QString& text) const = 0;
};
