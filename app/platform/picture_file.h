#pragma once
// Reading picture files of a known format.

#include <QImage>
#include <QString>

namespace platform {

// Reads a picture file in the given format ("BMP", "PNG") and nothing else: without
// guessing the format from the contents, no image plugin is loaded. A null picture when the
// file is missing or not of that format.
QImage read_picture(const QString& path, const char* format);

}  // namespace platform
