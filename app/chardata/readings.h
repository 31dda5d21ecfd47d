#pragma once
// Readings and meanings of characters: Mandarin in pinyin with tone marks (and in zhuyin),
// Cantonese in jyutping, the English definition, the total stroke count, and the
// simplified and traditional forms. They come from "readings.dat" in the program folder,
// made at build time from the Unicode Character Database's Unihan files.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct CharacterReadings {
  QStringList pinyin;     // "hǎo", "hào": the most common reading first
  QStringList zhuyin;     // the same readings in zhuyin: "ㄏㄠˇ", "ㄏㄠˋ"
  QStringList jyutping;   // "hou2", "hou3"
  QString definition;     // "good, excellent, fine; well"
  int total_strokes = 0;  // 0 when unknown
  QString simplified;     // the simplified form(s) when this one is traditional, else empty
  QString traditional;    // the traditional form(s) when this one is simplified, else empty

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
  // How many characters the table holds.
  virtual qsizetype count() const { return 0; }

  // A table from the bytes of a readings file; damaged bytes give an empty table and set
  // error.
  static std::shared_ptr<const ReadingsTable> from_bytes(const QByteArray& bytes,
                                                         QString* error = nullptr);
};

// The readings file's name in the program folder.
inline constexpr char kReadingsFileName[] = "readings.dat";

// One character as the build writes it into the readings file.
struct ReadingsEntry {
  char32_t code_point = 0;
  QStringList pinyin;
  QStringList jyutping;
  QString definition;
  int total_strokes = 0;
  QString simplified;
  QString traditional;
};

// The bytes of a readings file holding entries (sorted here; a code point given twice keeps
// its first entry).
QByteArray encode_readings_file(std::vector<ReadingsEntry> entries);

// The readings of one kind, joined: "hǎo hāo hào", "ㄏㄠˇ ㄏㄠ ㄏㄠˋ", "hou2"; empty for kNone.
QString readings_of_kind(const CharacterReadings& readings, ReadingKind kind);

// The line under the pad: the readings of the kind and the definition, "hǎo · good, ...".
// Either part alone when the other is empty; empty for kNone.
QString reading_line(const CharacterReadings& readings, ReadingKind kind);
