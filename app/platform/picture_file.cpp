/*
 * Decodes one picture file with the single decoder the caller names, returning the result
 * unchanged.
 */
#include "platform/picture_file.h"

#include <QImageReader>

namespace platform {

QImage read_picture(const QString& path, const char* format) {
  QImageReader reader(path, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace platform
