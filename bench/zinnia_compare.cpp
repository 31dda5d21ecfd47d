// Debian's Zinnia with its simplified-Chinese model over the same synthetic handwriting as
// bench_recognition (the same seeds and sample), for the choice of the recogniser's engine
// in docs/PERFORMANCE.md. Not part of the build (it needs libzinnia-dev and
// tegaki-zinnia-simplified-chinese); bench/zinnia_compare.sh builds and runs it.

#include "recognition/database_characters.h"
#include "recognition/synthetic_hand.h"

#include <zinnia.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>

using recognition::DatabaseCharacter;
using recognition::HandStyle;

// Takes the folder holding the stroke files and the path of the model, and prints one table row
// per stroke order. Exits with 2 on a wrong argument count and 1 when the model does not open.
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const QString program_dir = QString::fromLocal8Bit(argv[1]);
  zinnia::Recognizer* recognizer = zinnia::Recognizer::create();
  if (!recognizer->open(argv[2])) {
    std::fprintf(stderr, "%s\n", recognizer->what());
    return 1;
  }
  std::vector<DatabaseCharacter> sample;
  // One generator shuffles both lists in turn, so the second file's picks also depend on the
  // length of the first.
  std::mt19937 pick(23);
  for (const QString& name : {QStringLiteral("strokes.cdf"), QStringLiteral("tstrokes.cdf")}) {
    auto db = recognition::read_database_characters(program_dir, name).characters;
    std::shuffle(db.begin(), db.end(), pick);
    // The min keeps resize from padding a list shorter than 600 with empty characters.
    db.resize(std::min<std::size_t>(db.size(), 600));
    sample.insert(sample.end(), db.begin(), db.end());
  }
  const char* names[] = {"right order", "two neighbours swapped", "two strokes connected"};
  for (int order = 0; order < 3; ++order) {
    // Seeded afresh for each order (2300, 2301, 2302), so a row's handwriting does not depend on
    // the rows before it.
    std::mt19937 random(2300 + order);
    HandStyle style;
    style.order = HandStyle::Order(order);
    int n = 0, top1 = 0, top10 = 0;
    double ms = 0;
    for (const DatabaseCharacter& c : sample) {
      const auto drawn = recognition::write_by_hand(c.medians, style, random);
      zinnia::Character* character = zinnia::Character::create();
      character->set_width(200);
      character->set_height(200);
      for (std::size_t s = 0; s < drawn.size(); ++s)
        for (const auto& p : drawn[s]) character->add(s, int(p.x), int(p.y));
      QElapsedTimer timer;
      timer.start();
      // Only the classification is timed; building the strokes and comparing the answers stay
      // outside.
      zinnia::Result* result = recognizer->classify(*character, 10);
      ms += timer.nsecsElapsed() / 1e6;
      ++n;
      int rank = 0;
      // A null result leaves rank at 0, a miss in both counts; a match at k = 2 gives rank 3,
      // which adds to top10 but not to top1.
      for (std::size_t k = 0; result && k < result->size(); ++k)
        if (QString::fromUtf8(result->value(k)) == c.text) {
          rank = int(k) + 1;
          break;
        }
      top1 += rank == 1;
      top10 += rank >= 1;
      delete result;
      delete character;
    }

    // A character the model lacks can never be matched, so this count is the ceiling for top10.
    int covered = 0;
    for (const DatabaseCharacter& c : sample) {
      for (std::size_t i = 0; i < recognizer->size(); ++i)
        if (QString::fromUtf8(recognizer->value(i)) == c.text) {
          ++covered;
          break;
        }
    }
    std::printf(
        "| Zinnia, zh_CN model | %s | %d | %.1f %% | %.1f %% | %d in the model | %.2f ms |\n",
        names[order], n, 100.0 * top1 / n, 100.0 * top10 / n, covered, ms / n);
  }
  delete recognizer;
  return 0;
}
