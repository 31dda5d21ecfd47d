// build_readings UNIHAN_DIR OUTPUT_FILE: reads Unihan_Readings, Unihan_IRGSources and
// Unihan_Variants (.txt.bz2, as Debian's unicode-data ships them, or plain .txt) and writes
// the readings file.

#include "chardata/file_io.h"
#include "unihan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

// Collects the lines of all three sources in one UnihanReadings, then encodes its entries and
// writes them in a single step. Exits with 2 on a wrong argument count, 1 when a read or the write
// fails, and 0 on success.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: build_readings UNIHAN_DIR OUTPUT_FILE\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  UnihanReadings unihan;
  for (const char* name : {"Unihan_Readings", "Unihan_IRGSources", "Unihan_Variants"}) {
    QString error;
    const QByteArray text = read_unihan_file(dir, QLatin1String(name), &error);
    // An empty error, not an empty text, marks success; a failure on even the third source returns
    // before the output path is used.
    if (!error.isEmpty()) {
      std::fprintf(stderr, "build_readings: %s (install unicode-data)\n", qPrintable(error));
      return 1;
    }
    unihan.add_lines(text);
  }
  const std::vector<ReadingsEntry> entries = unihan.entries();
  const QByteArray bytes = encode_readings_file(entries);
  const QString path = QString::fromLocal8Bit(argv[2]);
  const QString error = write_file_when_complete(path, bytes);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "build_readings: %s\n", qPrintable(error));
    return 1;
  }
  // The size's integer type differs between Qt versions, so the cast makes it match %lld.
  std::printf("build_readings: %zu characters, %lld bytes in %s\n", entries.size(),
              static_cast<long long>(bytes.size()), qPrintable(path));
  return 0;
}
