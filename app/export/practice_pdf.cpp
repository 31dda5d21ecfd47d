#include "export/practice_pdf.h"

#include "chardata/file_io.h"
#include "chardata/playback_expansion.h"
#include "chardata/stroke_outline.h"
#include "platform/canvas.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {

// Everything in millimetres.
constexpr double kMargin = 15.0;
constexpr double kFooterHeight = 5.0;
constexpr double kFooterGap = 3.0;   // between the last block and the footer band
constexpr double kStepCell = 11.0;   // side of a stroke-order cell
constexpr double kStepPitch = 12.0;  // from one stroke-order cell to the next
constexpr double kStepLabel = 3.5;   // the stroke number under a stroke-order cell
constexpr double kStepsToPractice = 2.0;
constexpr double kPracticeCell = 18.0;  // side of a practice cell; practice cells touch
constexpr double kBlockGap = 6.0;

constexpr double kBox = 200.0;              // the character box of the stroke data
constexpr double kSimplifyTolerance = 0.3;  // box units: far below a printed dot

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
void simplify(const QPolygonF& in, int first, int last, std::vector<bool>& keep) {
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
  if (farthest <= kSimplifyTolerance) return;
  keep[static_cast<std::size_t>(at)] = true;
  simplify(in, first, at, keep);
  simplify(in, at, last, keep);
}

QPolygonF simplified(const QPolygonF& in) {
  if (in.size() < 3) return in;
  std::vector<bool> keep(static_cast<std::size_t>(in.size()), false);
  keep.front() = keep.back() = true;
  simplify(in, 0, static_cast<int>(in.size()) - 1, keep);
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

void draw_grid(QPainter& painter, const QRectF& cell, const PracticeSheetStyle& style) {
  const double x0 = cell.left(), y0 = cell.top(), w = cell.width(), h = cell.height();
  if (style.grid_style == 2) {
    // The cross grid: a red square with dotted red centre lines and diagonals.
    const QColor red(255, 0, 0);
    painter.setPen(QPen(red, units(0.35)));
    painter.drawRect(cell);
    QPen dotted(red, units(0.2));
    dotted.setDashPattern({1.0, 3.0});
    painter.setPen(dotted);
    painter.drawLine(QPointF(x0 + w / 2, y0), QPointF(x0 + w / 2, y0 + h));
    painter.drawLine(QPointF(x0, y0 + h / 2), QPointF(x0 + w, y0 + h / 2));
    painter.drawLine(cell.topLeft(), cell.bottomRight());
    painter.drawLine(cell.topRight(), cell.bottomLeft());
    return;
  }
  const QColor colour = colour_of(style.grid_colour);
  painter.setPen(QPen(colour, units(0.25)));
  painter.drawRect(cell);
  if (!style.show_grid_lines) return;
  QPen inner(colour, units(0.2));
  inner.setCapStyle(Qt::FlatCap);
  if (style.grid_line_style == 1) inner.setDashPattern({6.0, 4.0});
  if (style.grid_line_style == 2) inner.setDashPattern({1.0, 3.0});
  painter.setPen(inner);
  for (int i = 1; i <= 2; ++i) {
    painter.drawLine(QPointF(x0 + w * i / 3, y0), QPointF(x0 + w * i / 3, y0 + h));
    painter.drawLine(QPointF(x0, y0 + h * i / 3), QPointF(x0 + w, y0 + h * i / 3));
  }
}

// Draws strokes [0, count) of a character in a cell, each as its outline when it has one
// (outlines[s] not empty) and as its pen runs otherwise; the stroke at highlight (if any)
// in the highlight colour.
void draw_strokes(QPainter& painter, const QRectF& cell, const std::vector<StrokeRuns>& strokes,
                  const std::vector<QPainterPath>& outlines, std::size_t count,
                  const QColor& colour, std::size_t highlight, const QColor& highlight_colour) {
  painter.save();
  painter.translate(cell.topLeft());
  painter.scale(cell.width() / kBox, cell.height() / kBox);
  for (std::size_t s = 0; s < count && s < strokes.size(); ++s) {
    const QColor& ink = s == highlight ? highlight_colour : colour;
    if (s < outlines.size() && !outlines[s].isEmpty()) {
      painter.fillPath(outlines[s], ink);
      continue;
    }
    for (const PenRun& run : strokes[s]) {
      painter.setPen(QPen(ink, run.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      if (run.points.size() == 1)
        painter.drawPoint(run.points.front());
      else
        painter.drawPolyline(run.points);
    }
  }
  painter.restore();
}

QFont sheet_font(double point_size) {
  QFont font;
  font.setFamilies({QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UKai CN"),
                    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Liberation Sans")});
  font.setPointSizeF(point_size);
  return font;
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

PracticeSheetStyle PracticeSheetStyle::from_settings(const ConfigRec& config, int grid_style,
                                                     PaperSize paper) {
  PracticeSheetStyle style;
  style.paper = paper;
  style.grid_style = grid_style;
  style.show_grid_lines = config.show_grid_lines;
  style.grid_line_style = config.grid_line_style;
  style.grid_colour = config.grid_colour;
  style.highlight_colour = config.second_colour;
  return style;
}

PracticeSheetLayout layout_practice_sheet(const std::vector<int>& stroke_counts,
                                          const PracticeSheetStyle& style) {
  PracticeSheetLayout layout;
  layout.page_mm = paper_size_mm(style.paper);
  const double content_width = layout.page_mm.width() - 2 * kMargin;
  const double bottom = layout.page_mm.height() - kMargin - kFooterHeight - kFooterGap;
  layout.footer_mm = QRectF(kMargin, layout.page_mm.height() - kMargin - kFooterHeight,
                            content_width, kFooterHeight);
  const int steps_per_row =
      std::max(1, static_cast<int>((content_width - kStepCell) / kStepPitch) + 1);
  const int cells_per_row = std::max(1, static_cast<int>(content_width / kPracticeCell));
  const int rows = std::max(1, style.practice_rows);
  const int traced = std::clamp(style.trace_cells, 0, cells_per_row);

  int page = 0;
  double y = kMargin;
  for (const int strokes : stroke_counts) {
    const int count = std::max(0, strokes);
    const int step_rows = std::max(1, (count + steps_per_row - 1) / steps_per_row);
    const double height =
        step_rows * (kStepCell + kStepLabel) + kStepsToPractice + rows * kPracticeCell;
    // A block that does not fit goes to the next page; a page holds at least one block.
    if (y > kMargin && y + height > bottom) {
      ++page;
      y = kMargin;
    }
    PracticeBlockLayout block;
    block.page = page;
    for (int i = 0; i < count; ++i) {
      const int row = i / steps_per_row, col = i % steps_per_row;
      block.step_cells.emplace_back(kMargin + col * kStepPitch, y + row * (kStepCell + kStepLabel),
                                    kStepCell, kStepCell);
    }
    const double practice_top = y + step_rows * (kStepCell + kStepLabel) + kStepsToPractice;
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col < cells_per_row; ++col) {
        block.practice_cells.emplace_back(kMargin + col * kPracticeCell,
                                          practice_top + row * kPracticeCell, kPracticeCell,
                                          kPracticeCell);
        block.traced.push_back(col < traced);
      }
    layout.blocks.push_back(std::move(block));
    y += height + kBlockGap;
  }
  layout.pages = layout.blocks.empty() ? 0 : page + 1;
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
    const QPolygonF kept = simplified(polygon);
    if (kept.size() >= 3) thinned.addPolygon(kept);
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

QString practice_footer(const QString& characters, int page, int pages) {
  return QStringLiteral("%1    %2 / %3").arg(characters).arg(page).arg(pages);
}

PracticeSheetResult write_practice_sheet(const QString& path,
                                         const std::vector<PracticeCharacter>& characters,
                                         const PracticeSheetStyle& style,
                                         const LangLookup& lang_text) {
  PracticeSheetResult result;
  // The text of id, the file and, when there is one, the system's reason.
  const auto failure = [&](const char* id, const QString& reason = QString()) {
    QString text = lang_text(QString::fromLatin1(id)) + QLatin1Char(' ') + path;
    if (!reason.isEmpty()) text += QLatin1Char('\n') + reason;
    return text;
  };
  std::vector<const PracticeCharacter*> shown;
  for (const PracticeCharacter& c : characters)
    if (!c.strokes.strokes.empty()) shown.push_back(&c);
  if (shown.empty()) {
    result.error = lang_text(QStringLiteral("0616"));
    return result;
  }
  std::vector<int> counts;
  for (const PracticeCharacter* c : shown) counts.push_back(c->strokes.stroke_count());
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
  for (const PracticeCharacter* c : shown) all_characters += c->character;
  writer.setTitle(all_characters.left(40));

  QPainter painter;
  if (!painter.begin(&writer)) {
    result.error = failure("0618");
    return result;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = colour_of(style.ink_colour);
  const QColor highlight = colour_of(style.highlight_colour);
  const QColor trace = colour_of(style.trace_colour);
  const QFont number_font = sheet_font(7);
  const QFont footer_font = sheet_font(9);

  const auto draw_footer = [&](int page, const QString& page_characters) {
    painter.setFont(footer_font);
    painter.setPen(QColor(80, 80, 80));
    painter.drawText(units(layout.footer_mm), Qt::AlignCenter,
                     practice_footer(page_characters, page + 1, layout.pages));
  };

  int page = 0;
  QString page_characters;
  for (std::size_t b = 0; b < shown.size(); ++b) {
    const PracticeBlockLayout& block = layout.blocks[b];
    if (block.page != page) {
      draw_footer(page, page_characters);
      writer.newPage();
      page = block.page;
      page_characters.clear();
    }
    page_characters += shown[b]->character;
    const std::vector<StrokeRuns> runs = stroke_runs(*shown[b]);
    const std::vector<QPainterPath> outlines = stroke_outlines(*shown[b]);

    painter.setFont(number_font);
    for (std::size_t i = 0; i < block.step_cells.size(); ++i) {
      const QRectF cell = units(block.step_cells[i]);
      draw_grid(painter, cell, style);
      draw_strokes(painter, cell, runs, outlines, i + 1, ink, i, highlight);
      painter.setPen(QColor(90, 90, 90));
      const QRectF label(cell.left(), cell.bottom(), cell.width(), units(kStepLabel));
      painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, QString::number(i + 1));
    }
    for (std::size_t i = 0; i < block.practice_cells.size(); ++i) {
      const QRectF cell = units(block.practice_cells[i]);
      draw_grid(painter, cell, style);
      if (block.traced[i])
        draw_strokes(painter, cell, runs, outlines, runs.size(), trace, SIZE_MAX, trace);
    }
  }
  draw_footer(page, page_characters);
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
