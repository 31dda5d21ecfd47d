/*
 * Turns palette text into 32-bit colour numbers, one a line. The reader cuts the text at line
 * feeds and parses each piece until one fails.
 */
#include "shell/palette_file.h"

std::optional<uint32_t> parse_palette_colour(const QString& line) {
  const QString text = line.trimmed();
  bool ok = false;
  if (text.startsWith(QLatin1Char('$')) ||
      text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    const QString digits = text.mid(text.startsWith(QLatin1Char('$')) ? 1 : 2);
    // Eight hexadecimal digits fill 32 bits; a bare "$" or "0x" has no number.
    if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return uint32_t(value);
  }
  const int value = text.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  // A negative decimal wraps: -1 becomes 0xFFFFFFFF.
  return uint32_t(value);
}

PaletteRead parse_palette(const QByteArray& text) {
  PaletteRead read;
  const QByteArrayView all(text);
  int line_no = 0;
  for (qsizetype pos = 0; pos < all.size();) {
    qsizetype end = all.indexOf('\n', pos);
    if (end < 0) end = all.size();
    QByteArrayView line = all.sliced(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (line.endsWith('\r')) line.chop(1);
    const QString line_text = QString::fromUtf8(line);
    const std::optional<uint32_t> colour = parse_palette_colour(line_text);
    // An empty line is no number either, so a blank line ends the reading.
    if (!colour) {
      read.bad_line = line_no;
      read.bad_text = line_text.trimmed();
      break;
    }
    read.colours.push_back(*colour);
  }
  return read;
}
