#include "outline.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

QTransform data_to_pixel_transform() {
  const double s = kGridSquare / kDataEm;
  // x' = s x + m, y' = -s y + (m + s * baseline)
  return QTransform(s, 0, 0, -s, kGridMargin, kGridMargin + s * kDataBaseline);
}

namespace {

int coordinates_of(char command) {
  switch (command) {
    case 'M':
    case 'L':
      return 2;
    case 'Q':
      return 4;
    case 'C':
      return 6;
    case 'Z':
      return 0;
    default:
      return -1;
  }
}

}  // namespace

std::optional<QPainterPath> parse_outline_path(const QString& path, QString* error) {
  const std::string text = path.toStdString();
  const char* p = text.c_str();
  const char* const end = p + text.size();
  auto skip_separators = [&] {
    while (p < end && (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')) ++p;
  };
  auto fail = [&](const QString& reason) -> std::optional<QPainterPath> {
    *error = QStringLiteral("%1 at character %2").arg(reason).arg(p - text.c_str());
    return std::nullopt;
  };

  QPainterPath result;
  char command = 0;
  bool started = false;
  for (skip_separators(); p < end; skip_separators()) {
    if (std::isalpha(static_cast<unsigned char>(*p))) {
      command = *p++;
      if (coordinates_of(command) < 0)
        return fail(QStringLiteral("unknown path command \"%1\"").arg(QLatin1Char(command)));
      if (!started && command != 'M') return fail(QStringLiteral("the path does not start with M"));
      started = true;
      if (command == 'Z') {
        result.closeSubpath();
        continue;
      }
    } else if (command == 0) {
      return fail(QStringLiteral("the path does not start with M"));
    } else if (command == 'Z') {
      return fail(QStringLiteral("a number after Z"));
    }
    // One group of coordinates for the current command.
    std::array<double, 6> v{};
    const int count = coordinates_of(command);
    for (int k = 0; k < count; ++k) {
      skip_separators();
      char* after = nullptr;
      v[k] = std::strtod(p, &after);
      if (after == p || p >= end)
        return fail(QStringLiteral("a number missing after \"%1\"").arg(QLatin1Char(command)));
      p = after;
    }
    switch (command) {
      case 'M':
        result.moveTo(v[0], v[1]);
        command = 'L';  // further pairs after a move are lines
        break;
      case 'L':
        result.lineTo(v[0], v[1]);
        break;
      case 'Q':
        result.quadTo(v[0], v[1], v[2], v[3]);
        break;
      case 'C':
        result.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    }
  }
  if (!started) return fail(QStringLiteral("an empty path"));
  return result;
}
