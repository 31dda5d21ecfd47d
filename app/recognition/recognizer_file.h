#pragma once
// The recogniser's data file "recognizer.dat": every character's strokes, each reduced to
// a fixed number of points. The build writes it from the stroke databases; the program
// reads it when the drawing window first opens.
//
// Layout (little-endian): "VEMOHWR1", u32 points per stroke, u32 character count, then per
// character u8 length of its UTF-8 text, the text, u8 stroke count and for each stroke its
// points as (u8 x, u8 y) with 0..255 spanning the 200-pixel box; last the CRC-32 of
// everything before it.

#include "recognition/database_characters.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace recognition {

inline constexpr int kStoredPoints = 16;      // points kept of each stroke
inline constexpr int kMaxStoredStrokes = 64;  // a character with more is refused
inline constexpr int kMaxStoredCharacters = 200'000;

struct RecognizerFile {
  enum class Problem { kNone, kMissing, kDamaged };
  // As stored: character i has stroke_counts[i] strokes of kStoredPoints (x, y) bytes each,
  // one after the other in `points`.
  std::vector<QString> texts;
  std::vector<uint8_t> stroke_counts;
  QByteArray points;
  Problem problem = Problem::kNone;
  QString detail;  // what is wrong, for the message
  bool ok() const { return problem == Problem::kNone; }

  // The characters with their strokes in box coordinates.
  std::vector<DatabaseCharacter> characters() const;
  // Hands each character to `take` in turn, without keeping them all.
  template <typename Take>
  void for_each_character(Take take) const {
    std::size_t at = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      DatabaseCharacter c{texts[i], {}};
      c.medians.resize(stroke_counts[i]);
      for (practice::Polyline& stroke : c.medians) {
        stroke.resize(kStoredPoints);
        for (practice::MatchPoint& p : stroke) {
          p.x = uint8_t(points[qsizetype(at++)]) * (200.0 / 255.0);
          p.y = uint8_t(points[qsizetype(at++)]) * (200.0 / 255.0);
        }
      }
      take(c);
    }
  }
};

// The file's bytes. Characters without strokes or with more than kMaxStoredStrokes are
// left out, so whatever this writes reads back.
QByteArray encode_recognizer_file(const std::vector<DatabaseCharacter>& characters);
RecognizerFile decode_recognizer_file(const QByteArray& bytes);

RecognizerFile read_recognizer_file(const QString& path);
// Written whole to a temporary file and then renamed: empty on success, else the reason.
QString write_recognizer_file(const QString& path,
                              const std::vector<DatabaseCharacter>& characters);

}  // namespace recognition
