#include "chardata/wrtfile.h"

namespace {

QString format_coordinate(double v) {
  // Shortest general form with at most 15 significant digits: 120, 87.5.
  return QString::number(v, 'g', 15);
}

}  // namespace

QString format_wrt_line(const TStrokePoint& p) {
  if (p.is_stroke_end()) return QStringLiteral("-\t-\t-\t-\t-\t-\t%1\t-").arg(p.kind);
  return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8")
      .arg(format_coordinate(p.x), format_coordinate(p.y))
      .arg(p.pen_width)
      .arg(static_cast<int32_t>(p.pen_colour))
      .arg(p.flash_count)
      .arg(p.drawn_whole ? 1 : 0)
      .arg(p.kind)
      .arg(static_cast<int32_t>(p.fill_colour));
}
