#include "export/practice_pdf.h"

#include "chardata/file_io.h"
#include "chardata/playback_expansion.h"
#include "chardata/stroke_outline.h"
#include "platform/canvas.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Everything in millimetres.
constexpr double kSideMargin = 10.0;    // at least this much beside the columns
constexpr double kTopMargin = 10.0;     // above the header; the same below the footer
constexpr double kHeaderHeight = 13.0;  // the title, then the name, class and date line
constexpr double kHeaderGap = 2.0;
constexpr double kFooterHeight = 4.5;
constexpr double kFooterGap = 1.5;      // between the last block and the footer band
constexpr double kInfoHeight = 6.0;     // the line with the reading, meaning and strokes
constexpr double kSmallestStep = 11.0;  // side of a stroke-order cell, at least
constexpr double kLargestStep = 16.0;   // and at most
constexpr double kStepSpace = 1.0;      // between stroke-order cells
constexpr double kStepLabel = 3.0;      // the stroke number under a stroke-order cell
constexpr double kStepsToPractice = 1.0;
constexpr double kBlockGap = 4.0;
constexpr double kCompactStrip = 5.0;  // compact: the text and stroke-order line of a row
constexpr double kCompactGap = 1.0;    // compact: between one character's row and the next
constexpr double kCompactText = 0.4;   // compact: the share of the width the text may take

constexpr double kBox = 200.0;              // the character box of the stroke data
constexpr double kSimplifyTolerance = 0.3;  // box units: far below a printed dot
// Outlines are thinned further: 0.6 box units are 0.05 mm in a 16 mm cell, a dot of a
// 500 dpi printer, and the sheet's file (and the time spent compressing it) shrinks by a
// third.
constexpr double kOutlineTolerance = 0.6;

constexpr int kResolution = 600;  // dots per inch of the PDF's drawing units

double units(double mm) {
  return mm * kResolution / 25.4;
}

QRectF units(const QRectF& mm) {
  return QRectF(units(mm.x()), units(mm.y()), units(mm.width()), units(mm.height()));
}

QColor colour_of(uint32_t colour) {
  return platform::to_qcolor(colour);
}

// The distance of p from the line through a and b (from a when a and b coincide).
double distance_to_line(const QPointF& p, const QPointF& a, const QPointF& b) {
  const QPointF d = b - a;
  const double length = std::hypot(d.x(), d.y());
  if (length == 0) return std::hypot(p.x() - a.x(), p.y() - a.y());
  return std::abs(d.x() * (a.y() - p.y()) - d.y() * (a.x() - p.x())) / length;
}

// Douglas-Peucker: keeps the points that the polyline needs to stay within the tolerance.
void simplify(const QPolygonF& in, int first, int last, std::vector<bool>& keep, double tolerance) {
  if (last <= first + 1) return;
  double farthest = -1;
  int at = first;
  for (int i = first + 1; i < last; ++i) {
    const double d = distance_to_line(in[i], in[first], in[last]);
    if (d > farthest) {
      farthest = d;
      at = i;
    }
  }
  if (farthest <= tolerance) return;
  keep[static_cast<std::size_t>(at)] = true;
  simplify(in, first, at, keep, tolerance);
  simplify(in, at, last, keep, tolerance);
}

QPolygonF simplified(const QPolygonF& in, double tolerance = kSimplifyTolerance) {
  if (in.size() < 3) return in;
  std::vector<bool> keep(static_cast<std::size_t>(in.size()), false);
  keep.front() = keep.back() = true;
  simplify(in, 0, static_cast<int>(in.size()) - 1, keep, tolerance);
  QPolygonF out;
  for (qsizetype i = 0; i < in.size(); ++i)
    if (keep[static_cast<std::size_t>(i)]) out << in[i];
  return out;
}

// Territories whose paper is Letter (the glibc locales with a Letter LC_PAPER).
bool uses_letter(QLocale::Territory territory) {
  switch (territory) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
    case QLocale::PuertoRico:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::CostaRica:
    case QLocale::ElSalvador:
    case QLocale::Guatemala:
    case QLocale::Nicaragua:
    case QLocale::Panama:
    case QLocale::Venezuela:
    case QLocale::DominicanRepublic:
    case QLocale::Belize:
      return true;
    default:
      return false;
  }
}

// A cell's square and the lines inside it: 田 the centre lines, 米 those and the diagonals,
// the nine-square grid the thirds, none only the square. The lines inside follow the output
// settings' line style; a model cell's square is bold.
void draw_grid(QPainter& painter, const QRectF& cell, const PracticeSheetStyle& style,
               bool bold = false) {
  const double x0 = cell.left(), y0 = cell.top(), w = cell.width(), h = cell.height();
  const QColor colour = colour_of(style.grid_colour);
  painter.setPen(QPen(colour, units(bold ? 0.6 : 0.25)));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(cell);
  if (style.grid == WorksheetGrid::kNone) return;
  QPen inner(colour, units(0.18));
  inner.setCapStyle(Qt::FlatCap);
  if (style.grid_line_style == 1) inner.setDashPattern({6.0, 4.0});
  if (style.grid_line_style == 2) inner.setDashPattern({1.0, 3.0});
  painter.setPen(inner);
  if (style.grid == WorksheetGrid::kNineSquare) {
    for (int i = 1; i <= 2; ++i) {
      painter.drawLine(QPointF(x0 + w * i / 3, y0), QPointF(x0 + w * i / 3, y0 + h));
      painter.drawLine(QPointF(x0, y0 + h * i / 3), QPointF(x0 + w, y0 + h * i / 3));
    }
    return;
  }
  painter.drawLine(QPointF(x0 + w / 2, y0), QPointF(x0 + w / 2, y0 + h));
  painter.drawLine(QPointF(x0, y0 + h / 2), QPointF(x0 + w, y0 + h / 2));
  if (style.grid == WorksheetGrid::kMi) {
    painter.drawLine(cell.topLeft(), cell.bottomRight());
    painter.drawLine(cell.topRight(), cell.bottomLeft());
  }
}

// A path in box units placed on a cell, its points rounded to whole drawing units (1/600
// inch, 0.04 mm): the PDF writes a whole number in a few digits and a fraction in nine, so
// the page is half the size and quicker to compress.
QPainterPath placed(const QPainterPath& box_path, const QRectF& cell) {
  const double kx = cell.width() / kBox, ky = cell.height() / kBox;
  QPainterPath path = box_path;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    path.setElementPositionAt(i, std::round(cell.left() + e.x * kx),
                              std::round(cell.top() + e.y * ky));
  }
  return path;
}

QPolygonF placed(const QPolygonF& box_points, const QRectF& cell) {
  const double kx = cell.width() / kBox, ky = cell.height() / kBox;
  QPolygonF points;
  points.reserve(box_points.size());
  for (const QPointF& p : box_points)
    points << QPointF(std::round(cell.left() + p.x() * kx), std::round(cell.top() + p.y() * ky));
  return points;
}

// Draws strokes [0, count) of a character in a cell: those with an outline are the filled
// path outlined (their outlines together, made beforehand), the others their pen runs; the
// stroke at highlight (if any, and not in outlined) in the highlight colour. One fill for
// all the outlines of a cell keeps the file small: a fill costs an operator and a colour.
void draw_strokes(QPainter& painter, const QRectF& cell, const std::vector<StrokeRuns>& strokes,
                  const std::vector<QPainterPath>& outlines, const QPainterPath& outlined,
                  std::size_t count, const QColor& colour, std::size_t highlight,
                  const QColor& highlight_colour) {
  if (!outlined.isEmpty()) painter.fillPath(placed(outlined, cell), colour);
  for (std::size_t s = 0; s < count && s < strokes.size(); ++s) {
    const bool has_outline = s < outlines.size() && !outlines[s].isEmpty();
    const QColor& ink = s == highlight ? highlight_colour : colour;
    if (has_outline) {
      if (s == highlight) painter.fillPath(placed(outlines[s], cell), ink);
      continue;
    }
    for (const PenRun& run : strokes[s]) {
      painter.setPen(
          QPen(ink, run.width * cell.width() / kBox, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      const QPolygonF points = placed(run.points, cell);
      if (points.size() == 1)
        painter.drawPoint(points.front());
      else
        painter.drawPolyline(points);
    }
  }
}

// The sheet's font at a height in millimetres: a sans serif for Latin letters (tone marks
// too), the Kai font for Chinese characters; kai puts the Kai font first, for the
// characters themselves.
QFont sheet_font(double mm, bool kai = false) {
  QFont font;
  const QStringList kai_fonts{QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UKai CN")};
  QStringList families{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  families = kai ? kai_fonts + families : families + kai_fonts;
  families << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("AR PL UMing TW");
  font.setFamilies(families);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(units(mm)))));
  return font;
}

int ceil_div(int a, int b) {
  return (a + b - 1) / b;
}

// Stroke-order cells of side s that fit in a row of the given width.
int steps_per_row(double width, double side) {
  return std::max(1, static_cast<int>((width - side + 1e-9) / (side + kStepSpace)) + 1);
}

// The side of a block's stroke-order cells: as large as the practice cells and the width
// allow without taking more rows than the smallest side would.
double step_side(int count, double width, double cell) {
  const double largest = std::clamp(cell, kSmallestStep, kLargestStep);
  const int rows = ceil_div(std::max(1, count), steps_per_row(width, kSmallestStep));
  for (double side = largest; side > kSmallestStep; side -= 0.5)
    if (ceil_div(std::max(1, count), steps_per_row(width, side)) <= rows) return side;
  return kSmallestStep;
}

}  // namespace

PaperSize paper_for_locale(const QString& locale_name) {
  QString name = locale_name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
  // Only a name with a territory ("en_US", not "en", "C" or "POSIX") can ask for Letter.
  if (!name.contains(QLatin1Char('_'))) return PaperSize::kA4;
  const QLocale locale(name);
  // An unknown name gives the "C" locale, whose territory is AnyTerritory: A4.
  return uses_letter(locale.territory()) ? PaperSize::kLetter : PaperSize::kA4;
}

QString paper_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return value;
  }
  return {};
}

QSizeF paper_size_mm(PaperSize paper) {
  return paper == PaperSize::kLetter ? QSizeF(215.9, 279.4) : QSizeF(210.0, 297.0);
}

PracticeSheetStyle PracticeSheetStyle::from_settings(const ConfigRec& config,
                                                     const WorksheetSettings& settings,
                                                     PaperSize paper, const LangLookup& lang_text) {
  PracticeSheetStyle style;
  style.paper = paper;
  style.grid = settings.grid;
  style.grid_line_style = config.grid_line_style;
  style.grid_colour = config.grid_colour;
  style.highlight_colour = settings.new_stroke_colour;
  style.cell_mm = settings.cell_mm;
  style.practice_rows = settings.rows;
  style.trace_cells = settings.traced;
  style.model = settings.model;
  style.compact = settings.compact;
  style.fill_pages = settings.fill_pages;
  style.header = settings.header;
  style.show_reading = settings.reading != WorksheetReading::kNone;
  style.show_meaning = settings.meaning;
  style.show_stroke_count = settings.stroke_count;
  // A language file without these texts (a user's own, older one) keeps the English ones.
  const auto text = [&](const char* id, QString& into) {
    const QString found = lang_text ? lang_text(QString::fromLatin1(id)) : QString();
    if (!found.isEmpty()) into = found;
  };
  text("0832", style.title);
  text("0833", style.name_label);
  text("0834", style.class_label);
  text("0835", style.date_label);
  text("0843", style.strokes_text);
  text("0854", style.one_stroke_text);
  if (!settings.title.trimmed().isEmpty()) style.title = settings.title.trimmed();
  return style;
}

PracticeSheetLayout layout_practice_sheet(const std::vector<int>& stroke_counts,
                                          const PracticeSheetStyle& style) {
  PracticeSheetLayout layout;
  layout.page_mm = paper_size_mm(style.paper);
  const QSizeF paper = layout.page_mm;
  const double cell =
      std::clamp(style.cell_mm, WorksheetSettings::kSmallestCell, WorksheetSettings::kLargestCell);
  // Whole cells across, centred on the paper.
  const int columns =
      std::max(1, static_cast<int>((paper.width() - 2 * kSideMargin) / cell + 1e-9));
  const double width = columns * cell;
  const double left = (paper.width() - width) / 2;
  layout.content_mm = QRectF(left, kTopMargin, width, paper.height() - 2 * kTopMargin);
  if (style.header) layout.header_mm = QRectF(left, kTopMargin, width, kHeaderHeight);
  layout.footer_mm =
      QRectF(left, paper.height() - kTopMargin - kFooterHeight, width, kFooterHeight);
  const double band_top = kTopMargin + (style.header ? kHeaderHeight + kHeaderGap : 0);
  const double band = layout.footer_mm.top() - kFooterGap - band_top;
  const double gap = style.compact ? kCompactGap : kBlockGap;
  const double info = style.shows_info() ? kInfoHeight : 0;

  // First each block's height and page, then the room left on each page.
  struct Plan {
    int page = 0;
    int count = 0;
    double fixed = 0;  // everything above the practice rows
    double step = 0;   // stroke-order cell side
    int rows = 1;
    int character = 0;
    bool continued = false;
  };
  std::vector<Plan> plans;
  std::vector<double> used{0.0};
  for (std::size_t k = 0; k < stroke_counts.size(); ++k) {
    Plan plan;
    plan.character = static_cast<int>(k);
    plan.count = std::max(0, stroke_counts[k]);
    if (style.compact) {
      plan.fixed = kCompactStrip;
    } else {
      plan.step = step_side(plan.count, width, cell);
      const int step_rows = std::max(1, ceil_div(plan.count, steps_per_row(width, plan.step)));
      plan.fixed = info + step_rows * (plan.step + kStepLabel) + kStepsToPractice;
      plan.rows = std::max(1, style.practice_rows);
    }
    for (;;) {
      const double start = used.back() > 0 ? used.back() + gap : 0;
      const double height = plan.fixed + plan.rows * cell;
      if (start + height <= band + 1e-9) {
        used.back() = start + height;
        plan.page = static_cast<int>(used.size()) - 1;
        plans.push_back(plan);
        break;
      }
      // A block that does not fit goes to the next page; a page holds at least one block.
      if (used.back() > 0) {
        used.push_back(0);
        continue;
      }
      // Taller than a whole page: the rows that fit here, the rest on the next page.
      Plan here = plan;
      here.rows = std::clamp(static_cast<int>((band - plan.fixed) / cell + 1e-9), 1, plan.rows);
      if (here.rows == plan.rows) {  // only a first row that cannot fit: it stays whole
        used.back() = height;
        plan.page = static_cast<int>(used.size()) - 1;
        plans.push_back(plan);
        break;
      }
      used.back() = plan.fixed + here.rows * cell;
      here.page = static_cast<int>(used.size()) - 1;
      plans.push_back(here);
      used.push_back(0);
      plan.rows -= here.rows;
      plan.fixed = 0;
      plan.continued = true;
    }
  }
  layout.pages = plans.empty() ? 0 : static_cast<int>(used.size());

  // The room left on a page becomes further practice rows, one block after another; what
  // is left then is shared above and below, so a full page sits in the middle of its band.
  std::vector<double> offset(used.size(), 0.0);
  std::size_t first = 0;
  for (int p = 0; p < layout.pages; ++p) {
    std::size_t end = first;
    while (end < plans.size() && plans[end].page == p) ++end;
    double room = band - used[std::size_t(p)];
    if (style.fill_pages && !style.compact && end > first) {
      for (std::size_t b = first; room >= cell - 1e-9; b = b + 1 < end ? b + 1 : first) {
        ++plans[b].rows;
        room -= cell;
      }
    }
    const bool last = p == layout.pages - 1;
    if (room > 0 && (!last || (style.fill_pages && !style.compact)))
      offset[std::size_t(p)] = room / 2;
    first = end;
  }

  const int model = style.model ? 1 : 0;
  const int traced = std::clamp(style.trace_cells, 0, columns - model);
  const auto trace_grey = [&](int k) {
    if (traced <= 1) return (style.darkest_trace + style.lightest_trace) / 2;
    return style.darkest_trace + (style.lightest_trace - style.darkest_trace) * k / (traced - 1);
  };
  int page = -1;
  double y = 0;
  for (const Plan& plan : plans) {
    if (plan.page != page) {
      page = plan.page;
      y = band_top + offset[std::size_t(page)];
    }
    PracticeBlockLayout block;
    block.page = page;
    block.character = plan.character;
    block.continued = plan.continued;
    block.rows = plan.rows;
    if (plan.continued) {
      // Practice rows only: the text and the stroke order stand on the page before.
    } else if (style.compact) {
      // The text at the left of the strip, the stroke-order cells after it.
      const double text_width = style.shows_info() ? width * kCompactText : 0;
      if (style.shows_info()) block.info_mm = QRectF(left, y, text_width, kCompactStrip);
      block.step_numbers = false;
      const double room = width - text_width;
      const double pitch = std::min(kCompactStrip, room / std::max(1, plan.count));
      const double side = pitch * 0.9;
      for (int i = 0; i < plan.count; ++i)
        block.step_cells.emplace_back(left + text_width + i * pitch, y + (kCompactStrip - side) / 2,
                                      side, side);
    } else {
      if (info > 0) block.info_mm = QRectF(left, y, width, info);
      const int per_row = steps_per_row(width, plan.step);
      for (int i = 0; i < plan.count; ++i) {
        const int row = i / per_row, column = i % per_row;
        block.step_cells.emplace_back(left + column * (plan.step + kStepSpace),
                                      y + info + row * (plan.step + kStepLabel), plan.step,
                                      plan.step);
      }
    }
    const double practice_top = y + plan.fixed;
    for (int row = 0; row < plan.rows; ++row)
      for (int column = 0; column < columns; ++column) {
        PracticeCell c;
        c.mm = QRectF(left + column * cell, practice_top + row * cell, cell, cell);
        if (column < model) {
          c.content = PracticeCell::kModel;
        } else if (column - model < traced) {
          c.content = PracticeCell::kTraced;
          c.grey = trace_grey(column - model);
        }
        block.practice_cells.push_back(c);
      }
    layout.blocks.push_back(std::move(block));
    y += plan.fixed + plan.rows * cell + gap;
  }
  return layout;
}

std::vector<StrokeRuns> stroke_runs(const PracticeCharacter& character) {
  const double zoom = character.zoom > 0 ? character.zoom : 1.0;
  std::vector<StrokeRuns> result;
  result.reserve(character.strokes.strokes.size());
  for (const TObjList& stroke : character.strokes.strokes) {
    StrokeRuns runs;
    PenRun run;
    bool first = true;
    QPointF pen_at;
    const auto close_run = [&] {
      if (run.points.size() >= 2) {
        run.points = simplified(run.points);
        runs.push_back(std::move(run));
      }
      run = PenRun();
    };
    // The point rule of the stroke-order pictures: the first point moves the pen, plain and
    // line points draw to themselves with their own pen width, joins move the pen.
    for (const TStrokePoint& p : stroke) {
      if (p.is_stroke_end()) continue;
      const QPointF at(p.x / zoom, p.y / zoom);
      if (first) {
        first = false;
        pen_at = at;
        continue;
      }
      if (p.kind == kJoin) {
        close_run();
        pen_at = at;
        continue;
      }
      if (p.kind != kPlain && p.kind != kLine) continue;
      const double width = std::max(1, p.pen_width);
      if (run.points.isEmpty() || run.width != width) {
        close_run();
        run.width = width;
        run.points << pen_at;
      }
      run.points << at;
      pen_at = at;
    }
    close_run();
    // A stroke of one point (a dot) is drawn as a dot.
    if (runs.empty() && !first) {
      PenRun dot;
      dot.width = stroke.empty() ? 1 : std::max(1, stroke.front().pen_width);
      dot.points << pen_at;
      runs.push_back(std::move(dot));
    }
    result.push_back(std::move(runs));
  }
  return result;
}

namespace {

// An outline as polygons: its curves flattened finely, then thinned like the pen runs. A
// printed cell shows no difference, and the file holds a few points per curve instead of
// three for every curve segment.
QPainterPath thinned_outline(const QPainterPath& box_outline) {
  constexpr double kFine = 8;  // curves flattened at an eighth of Qt's tolerance
  const QTransform up = QTransform::fromScale(kFine, kFine);
  QPainterPath thinned;
  thinned.setFillRule(Qt::WindingFill);
  for (QPolygonF polygon : up.map(box_outline).toSubpathPolygons()) {
    for (QPointF& p : polygon) p /= kFine;
    QPolygonF kept = simplified(polygon, kOutlineTolerance);
    if (kept.size() < 3) continue;
    // Every polygon turns the same way, so that the outlines of several strokes filled as
    // one path (winding rule) cover their union, overlaps included.
    double area = 0;
    for (qsizetype i = 0; i < kept.size(); ++i) {
      const QPointF& p = kept[i];
      const QPointF& q = kept[(i + 1) % kept.size()];
      area += p.x() * q.y() - q.x() * p.y();
    }
    if (area < 0) std::reverse(kept.begin(), kept.end());
    thinned.addPolygon(kept);
  }
  return thinned;
}

}  // namespace

std::vector<QPainterPath> stroke_outlines(const PracticeCharacter& character) {
  const double zoom = character.zoom > 0 ? character.zoom : 1.0;
  const QTransform to_box = QTransform::fromScale(1 / zoom, 1 / zoom);
  std::vector<QPainterPath> result;
  result.reserve(character.strokes.strokes.size());
  for (const TObjList& stroke : character.strokes.strokes) {
    const int id = outline_of_run(stroke);
    QPainterPath outline;
    if (id >= 0 && std::size_t(id) < character.outlines.size()) {
      outline = thinned_outline(to_box.map(character.outlines[std::size_t(id)]));
    }
    result.push_back(std::move(outline));
  }
  return result;
}

QString worksheet_file_name(const QStringList& characters) {
  constexpr int kMostInName = 10;
  QString name;
  int taken = 0;
  bool more = false;
  for (const QString& c : characters) {
    QString safe;
    for (const QChar ch : c) {
      // Separators, what other systems forbid, control and format characters; a leading
      // dot would hide the file.
      if (QStringLiteral("/\\:*?\"<>|").contains(ch) || ch.category() == QChar::Other_Control ||
          ch.category() == QChar::Other_Format || ch.isSpace())
        continue;
      safe += ch;
    }
    if (name.isEmpty())
      while (safe.startsWith(QLatin1Char('.'))) safe.remove(0, 1);
    if (safe.isEmpty()) continue;
    if (taken == kMostInName) {
      more = true;
      break;
    }
    name += safe;
    ++taken;
  }
  if (name.isEmpty()) return QStringLiteral("worksheet.pdf");
  return name + (more ? QStringLiteral("…") : QString()) + QStringLiteral(".pdf");
}

QString practice_footer(const QString& characters, int page, int pages) {
  return QStringLiteral("%1    %2 / %3").arg(characters).arg(page).arg(pages);
}

namespace {

// Text in a rectangle of units, elided at the right when it is too long; returns the width
// it took.
double draw_text(QPainter& painter, const QRectF& box, const QString& text, const QColor& colour,
                 Qt::Alignment align = Qt::AlignLeft) {
  if (text.isEmpty() || box.width() <= 0) return 0;
  const QFontMetricsF metrics = painter.fontMetrics();
  const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
  painter.setPen(colour);
  painter.drawText(box, align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  return metrics.horizontalAdvance(shown);
}

// The title, then the name, class and date lines.
void paint_header(QPainter& painter, const QRectF& mm, const PracticeSheetStyle& style) {
  const QRectF box = units(mm);
  const QColor ink = colour_of(style.ink_colour);
  painter.setFont(sheet_font(5.0));
  draw_text(painter, QRectF(box.left(), box.top(), box.width(), units(6.5)), style.title, ink,
            Qt::AlignHCenter);
  painter.setFont(sheet_font(3.6));
  const double line_top = box.top() + units(7.0);
  const double line_height = box.bottom() - line_top;
  const QString labels[] = {style.name_label, style.class_label, style.date_label};
  const double shares[] = {0.44, 0.28, 0.28};
  double x = box.left();
  for (int i = 0; i < 3; ++i) {
    const double span = box.width() * shares[i];
    const QRectF label(x, line_top, span, line_height);
    const double taken = draw_text(painter, label, labels[i], ink);
    // The line to write on, from the label to the end of its share.
    const double from = x + taken + units(1.5), to = x + span - units(4);
    if (to > from) {
      painter.setPen(QPen(ink, units(0.2)));
      painter.drawLine(QPointF(from, label.bottom() - units(1)),
                       QPointF(to, label.bottom() - units(1)));
    }
    x += span;
  }
}

// The character, its reading, its stroke count and its meaning on one line; the meaning
// takes what room is left.
void paint_info(QPainter& painter, const QRectF& mm, const PracticeCharacter& character,
                int strokes, const PracticeSheetStyle& style) {
  QRectF box = units(mm);
  const QColor ink = colour_of(style.ink_colour), grey(90, 90, 90);
  const double size = std::min(4.2, mm.height() * 0.75);
  const double space = units(size * 0.6);
  painter.setFont(sheet_font(size, true));
  box.setLeft(box.left() + draw_text(painter, box, character.character, ink) + space);
  painter.setFont(sheet_font(size * 0.85));
  if (style.show_reading && !character.reading.isEmpty())
    box.setLeft(box.left() + draw_text(painter, box, character.reading, ink) + space);
  painter.setFont(sheet_font(size * 0.75));
  if (style.show_stroke_count) {
    const QString count =
        QString(strokes == 1 ? style.one_stroke_text : style.strokes_text)
            .replace(QStringLiteral("%1"), QString::number(strokes));
    box.setLeft(box.left() + draw_text(painter, box, count, grey) + space);
  }
  if (style.show_meaning) draw_text(painter, box, character.meaning, grey);
}

}  // namespace

std::vector<PracticeCharacter> characters_with_strokes(
    const std::vector<PracticeCharacter>& characters) {
  std::vector<PracticeCharacter> shown;
  for (const PracticeCharacter& c : characters)
    if (!c.strokes.strokes.empty()) shown.push_back(c);
  return shown;
}

namespace {

// The characters with strokes: all of them as they are (no copy), or those kept.
const std::vector<PracticeCharacter>& with_strokes(const std::vector<PracticeCharacter>& characters,
                                                   std::vector<PracticeCharacter>& kept) {
  if (std::all_of(characters.begin(), characters.end(),
                  [](const PracticeCharacter& c) { return !c.strokes.strokes.empty(); }))
    return characters;
  kept = characters_with_strokes(characters);
  return kept;
}

}  // namespace

void paint_practice_page(QPainter& painter, const PracticeSheetLayout& layout, int page,
                         const std::vector<PracticeCharacter>& characters,
                         const PracticeSheetStyle& style) {
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = colour_of(style.ink_colour);
  const QColor highlight = colour_of(style.highlight_colour);
  if (!layout.header_mm.isEmpty()) paint_header(painter, layout.header_mm, style);

  QString page_characters;
  const QFont number_font = sheet_font(2.4, false);
  for (const PracticeBlockLayout& block : layout.blocks) {
    if (block.page != page) continue;
    if (block.character < 0 || std::size_t(block.character) >= characters.size()) continue;
    const PracticeCharacter& character = characters[std::size_t(block.character)];
    page_characters += character.character;
    const std::vector<StrokeRuns> runs = stroke_runs(character);
    const std::vector<QPainterPath> outlines = stroke_outlines(character);

    if (!block.info_mm.isEmpty())
      paint_info(painter, block.info_mm, character, int(runs.size()), style);
    painter.setFont(number_font);
    // The outlines of the strokes before a step, grown step by step.
    QPainterPath before;
    before.setFillRule(Qt::WindingFill);
    for (std::size_t i = 0; i < block.step_cells.size(); ++i) {
      const QRectF cell = units(block.step_cells[i]);
      draw_grid(painter, cell, style);
      draw_strokes(painter, cell, runs, outlines, before, i + 1, ink, i, highlight);
      if (i < outlines.size()) before.addPath(outlines[i]);
      if (!block.step_numbers) continue;
      painter.setPen(QColor(90, 90, 90));
      const QRectF label(cell.left(), cell.bottom(), cell.width(), units(kStepLabel));
      painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, QString::number(i + 1));
    }
    QPainterPath whole;
    whole.setFillRule(Qt::WindingFill);
    for (const QPainterPath& outline : outlines) whole.addPath(outline);
    for (const PracticeCell& c : block.practice_cells) {
      const QRectF cell = units(c.mm);
      draw_grid(painter, cell, style, c.content == PracticeCell::kModel);
      if (c.content == PracticeCell::kBlank) continue;
      const QColor colour =
          c.content == PracticeCell::kModel ? ink : QColor(c.grey, c.grey, c.grey);
      draw_strokes(painter, cell, runs, outlines, whole, runs.size(), colour, SIZE_MAX, colour);
    }
  }
  painter.setFont(sheet_font(3.0, true));
  painter.setPen(QColor(80, 80, 80));
  painter.drawText(units(layout.footer_mm), Qt::AlignCenter,
                   practice_footer(page_characters, page + 1, layout.pages));
}

QImage render_practice_page(const std::vector<PracticeCharacter>& characters,
                            const PracticeSheetStyle& style, int page, int width_px) {
  std::vector<PracticeCharacter> kept;
  const std::vector<PracticeCharacter>& shown = with_strokes(characters, kept);
  std::vector<int> counts;
  for (const PracticeCharacter& c : shown) counts.push_back(c.strokes.stroke_count());
  const PracticeSheetLayout layout = layout_practice_sheet(counts, style);
  const double scale = width_px / units(layout.page_mm.width());
  QImage image(width_px, std::max(1, int(std::lround(units(layout.page_mm.height()) * scale))),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  paint_practice_page(painter, layout, page, shown, style);
  return image;
}

PracticeSheetResult write_practice_sheet(const QString& path,
                                         const std::vector<PracticeCharacter>& characters,
                                         const PracticeSheetStyle& style,
                                         const LangLookup& lang_text,
                                         const SheetProgress& progress) {
  PracticeSheetResult result;
  // The text of id, the file and, when there is one, the system's reason.
  const auto failure = [&](const char* id, const QString& reason = QString()) {
    QString text = lang_text(QString::fromLatin1(id)) + QLatin1Char(' ') + path;
    if (!reason.isEmpty()) text += QLatin1Char('\n') + reason;
    return text;
  };
  std::vector<PracticeCharacter> kept;
  const std::vector<PracticeCharacter>& shown = with_strokes(characters, kept);
  if (shown.empty()) {
    result.error = lang_text(QStringLiteral("0616"));
    return result;
  }
  std::vector<int> counts;
  for (const PracticeCharacter& c : shown) counts.push_back(c.strokes.stroke_count());
  const PracticeSheetLayout layout = layout_practice_sheet(counts, style);

  // The sheet is made in memory and written whole: a full disk is then seen by the one
  // writer that checks every write, and the old file stays until the new one is complete.
  QByteArray pdf;
  QBuffer file(&pdf);
  file.open(QIODevice::WriteOnly);
  QPdfWriter writer(&file);
  writer.setResolution(kResolution);
  writer.setPageSize(
      QPageSize(style.paper == PaperSize::kLetter ? QPageSize::Letter : QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setCreator(QStringLiteral("vemo_proj"));
  QString all_characters;
  for (const PracticeCharacter& c : shown) all_characters += c.character;
  writer.setTitle(style.header ? style.title : all_characters.left(40));

  QPainter painter;
  if (!painter.begin(&writer)) {
    result.error = failure("0618");
    return result;
  }
  for (int page = 0; page < layout.pages; ++page) {
    if (progress && !progress(page, layout.pages)) {
      painter.end();
      result.cancelled = true;
      return result;
    }
    if (page > 0) writer.newPage();
    paint_practice_page(painter, layout, page, shown, style);
  }
  if (!painter.end()) {
    result.error = failure("0618");
    return result;
  }
  file.close();
  if (const QString error = write_file_when_complete(path, pdf); !error.isEmpty()) {
    // A folder where the file belongs, or a path that cannot be created, is "0617"; a write
    // that failed on the way (a full disk) is "0619".
    result.error = failure(
        QFileInfo(path).dir().exists() && !QFileInfo(path).isDir() ? "0619" : "0617", error);
    return result;
  }
  result.pages = layout.pages;
  return result;
}
