// build_readings UNIHAN_DIR OUTPUT_FILE: reads Unihan_Readings, Unihan_IRGSources and
// Unihan_Variants (.txt.bz2, as Debian's unicode-data ships them, or plain .txt) and writes
// the readings file.

#include "chardata/file_io.h"
#include "unihan.h"

#include <bzlib.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// The text of a bzip2 file, or an error.
QByteArray read_bz2(const QString& path, QString* error) {
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (!file) {
    *error = QStringLiteral("cannot open %1").arg(path);
    return {};
  }
  int status = BZ_OK;
  BZFILE* bz = BZ2_bzReadOpen(&status, file, 0, 0, nullptr, 0);
  QByteArray out;
  char buffer[1 << 16];
  while (status == BZ_OK) {
    const int n = BZ2_bzRead(&status, bz, buffer, sizeof buffer);
    if (status == BZ_OK || status == BZ_STREAM_END) out.append(buffer, n);
  }
  if (status != BZ_STREAM_END)
    *error = QStringLiteral("%1 is damaged (bzip2 %2)").arg(path).arg(status);
  BZ2_bzReadClose(&status, bz);
  std::fclose(file);
  return out;
}

}  // namespace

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
    QByteArray text;
    const QString plain = dir.filePath(QLatin1String(name) + QLatin1String(".txt"));
    if (QFile::exists(plain)) {
      QFile f(plain);
      if (f.open(QIODevice::ReadOnly))
        text = f.readAll();
      else
        error = QStringLiteral("cannot open %1").arg(plain);
    } else {
      text = read_bz2(dir.filePath(QLatin1String(name) + QLatin1String(".txt.bz2")), &error);
    }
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
  std::printf("build_readings: %zu characters, %lld bytes in %s\n", entries.size(),
              static_cast<long long>(bytes.size()), qPrintable(path));
  return 0;
}
