#pragma once
// The palette file c.cfg: one colour a line, a decimal number or hexadecimal after "$" or
// "0x"; the colours fill the palette column by column.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A line's colour, or nothing when the line is not a colour number.
std::optional<uint32_t> parse_palette_colour(const QString& line);

struct PaletteRead {
  std::vector<uint32_t> colours;  // every colour before the first bad line
  int bad_line = 0;               // 1-based number of the first bad line; 0 when none
  QString bad_text;               // that line, trimmed
};

// Reads the palette's lines (CR LF or LF); a last line without a line end counts. Reading
// stops at the first line that is not a colour number.
PaletteRead parse_palette(const QByteArray& text);
