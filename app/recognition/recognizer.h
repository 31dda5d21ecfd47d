#pragma once
// Finding a character from strokes drawn by hand. Every character's strokes are compared
// with the drawn ones, each reduced to a few points spaced evenly along it, in a frame
// set by the whole drawing's bounding box, so size and place in the box do not matter and
// speed does not either. The drawn strokes are aligned with a character's strokes in
// order, allowing two neighbouring strokes to be written the other way round, a stroke
// drawn backwards, two strokes written in one movement or a run of more where the pen has
// not far to travel from one to the next (口 or 氵 in one movement), and a stroke left out
// or added, each at a price. Characters are visited nearest first stroke first; a
// character is given up as soon as it cannot reach the best ones found so far.
//
// While the character is still being written the drawing is also compared with the first
// strokes of longer characters, in the frame of those strokes alone.

#include "recognition/database_characters.h"
#include "recognition/recognizer_file.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace recognition {

struct Candidate {
  QString text;
  double score = 0;  // the lower the closer
};

// Drawings with more strokes than this find nothing.
inline constexpr int kMaxDrawnStrokes = 64;

class Recognizer {
 public:
  Recognizer() = default;
  // characters: their strokes in box coordinates, any number of points each.
  explicit Recognizer(const std::vector<DatabaseCharacter>& characters);
  explicit Recognizer(const RecognizerFile& file);

  // One more character; one without strokes or with more than kMaxDrawnStrokes is left out.
  void add(const QString& text, const std::vector<practice::Polyline>& strokes);

  // The `count` closest characters, closest first. Strokes without points are ignored.
  std::vector<Candidate> recognize(const std::vector<practice::Polyline>& drawn,
                                   int count = 10) const;

  int character_count() const { return int(texts_.size()); }
  std::size_t memory_bytes() const;  // what the models take

  static constexpr int kPoints = 8;  // points a stroke is compared by
  // The most strokes one movement is compared with: runs of them written in one go.
  static constexpr int kLongestRun = 12;

 private:
  struct Entry {
    int first_stroke = 0;  // into strokes_, frames_ and runs_ (per stroke)
    int strokes = 0;
    int saved = 0;  // strokes a fast hand can save by running short hops together
  };
  // From stroke k: the joined strokes k..k+1, k..k+2, ... up to k..k+count, one movement
  // each, at joins_[first]...; and to stroke k: from k-1..k up to k-ending..k.
  struct Run {
    int first = 0;
    int count = 0;
    int ending = 0;
  };
  struct Frame {
    float cx = 0, cy = 0, side = 1;
  };
  struct Search;

  std::vector<QString> texts_;
  std::vector<Entry> entries_;
  std::vector<float> strokes_;  // kPoints (x, y) a stroke, in the character's frame
  std::vector<float> joins_;    // strokes in one movement, kPoints (x, y) each
  // The mean point (x, y) of each of strokes_, and of joins_ with its length: a cheap
  // lower bound of their distance to a drawn stroke.
  std::vector<float> centres_;
  std::vector<float> join_centres_;  // x, y, length
  std::vector<Run> runs_;       // per stroke: the movements that start with it
  std::vector<Frame> frames_;   // per stroke k: the frame of strokes 0..k
  std::vector<std::vector<int>> by_stroke_count_;
};

}  // namespace recognition
