// build_recognizer PROGRAM_DIR: writes PROGRAM_DIR/recognizer.dat, the handwriting data of
// every character of both stroke databases (strokes.cdf and tstrokes.cdf), each once.

#include "recognition/database_characters.h"
#include "recognition/recognizer_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <cstdio>

// Exits with 2 for wrong arguments and 1 when reading or writing fails. Both databases must be
// read without error before anything is written.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: build_recognizer PROGRAM_DIR\n");
    return 2;
  }
  const QString program_dir = QString::fromLocal8Bit(argv[1]);
  std::vector<recognition::DatabaseCharacter> all;
  QSet<QString> seen;
  // The order matters: a character in both databases keeps its data from strokes.cdf, and the
  // later one from tstrokes.cdf is dropped.
  for (const QString& name : {QStringLiteral("strokes.cdf"), QStringLiteral("tstrokes.cdf")}) {
    recognition::DatabaseCharacters read = recognition::read_database_characters(program_dir, name);
    if (!read.error.isEmpty()) {
      std::fprintf(stderr, "build_recognizer: %s\n", qPrintable(read.error));
      return 1;
    }
    for (recognition::DatabaseCharacter& c : read.characters)
      if (!seen.contains(c.text)) {
        // The text has to be noted before the move below, which may leave c.text empty.
        seen.insert(c.text);
        all.push_back(std::move(c));
      }
  }
  const QString path = QDir(program_dir).filePath(QStringLiteral("recognizer.dat"));
  const QString error = recognition::write_recognizer_file(path, all);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "build_recognizer: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("build_recognizer: %zu characters in %s\n", all.size(), qPrintable(path));
  return 0;
}
