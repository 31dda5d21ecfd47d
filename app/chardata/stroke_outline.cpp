/*
 * Turns outline text into QPainterPath objects and back, and ties the outlines to the runs of a
 * point list. Text goes through parse_outline_file, which hands each line to parse_path_bytes;
 * attach_outline_runs then checks the result against the points before attach_outlines changes
 * anything. The scaled paths are appended to a store owned by the caller, and each record keeps
 * only an index into it, so points and store must stay together. Functions that walk the points
 * split them into runs as count_runs does, at each stroke end, with leftover points forming a last
 * run.
 */
#include "chardata/stroke_outline.h"

#include <QFile>
#include <QList>
#include <QTransform>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The closing blank is part of the match: without it a first line starting "vemo-outlines 12"
// would pass as this format.
constexpr char kOutlineHeader[] = "vemo-outlines 1 ";

// How many numbers one group of the command takes. -1 marks an unknown command, which includes the
// lower-case letters, so relative paths are refused.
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

void append_number(QByteArray& out, double v) {
  // Two decimals are a hundredth of a pixel of the 200-pixel box.
  QByteArray text = QByteArray::number(std::nearbyint(v * 100) / 100, 'f', 2);
  while (text.endsWith('0')) text.chop(1);
  // The point stops the loop above, so zeros of the whole part survive; only then is the point
  // itself dropped.
  if (text.endsWith('.')) text.chop(1);
  // A tiny negative value such as -0.001 rounds to a negative zero.
  if (text == "-0") text = "0";
  out += text;
}

void append_point(QByteArray& out, QPointF p) {
  append_number(out, p.x());
  out += ' ';
  append_number(out, p.y());
}

// ASCII only, whatever the locale: the path's syntax is.
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_separator(char c) {
  return c == ' ' || c == ',' || (c >= '\t' && c <= '\r');
}

// A number as from_chars reads it; where it returns `from`, none was read. The data's
// coordinates are mostly whole numbers, read here without from_chars' general machinery.
const char* read_number(const char* from, const char* end, double& value) {
  // The quick way handles an optional minus and plain digits; anything else starts again at `from`
  // with from_chars.
  const char* q = from;
  const bool negative = q < end && *q == '-';
  if (negative) ++q;
  const char* const digits = q;
  // At most 15 digits are gathered, which a double holds exactly, so the quick way gives the same
  // value as from_chars.
  int64_t whole = 0;
  while (q < end && *q >= '0' && *q <= '9' && q - digits < 15) whole = whole * 10 + (*q++ - '0');
  // A point, an exponent or a sixteenth digit means the number goes on, and the digits gathered so
  // far must not be taken as all of it. A minus does not count: "10-5" reads as 10 and then -5.
  const bool more = q < end && (*q == '.' || *q == 'e' || *q == 'E' || (*q >= '0' && *q <= '9'));
  if (q > digits && !more) {
    value = negative ? -double(whole) : double(whole);
    return q;
  }
  const auto [after, status] = std::from_chars(from, end, value);
  return status == std::errc() ? after : from;
}

// The path's text as bytes: the file's lines are parsed where they lie.
// With `to`, every point is mapped by it as it is read.
std::optional<QPainterPath> parse_path_bytes(std::string_view text, QString* error,
                                             const QTransform* to = nullptr) {
  const char* p = text.data();
  const char* const end = p + text.size();
  auto skip_separators = [&] {
    while (p < end && is_separator(*p)) ++p;
  };
  // The reported position is where p stands, so p moves past a number only once that number has
  // been accepted.
  auto fail = [&](const QString& reason) -> std::optional<QPainterPath> {
    *error = QStringLiteral("%1 at character %2").arg(reason).arg(p - text.data());
    return std::nullopt;
  };

  // Room for every element at once (a curve is three): the path grows in one step.
  QPainterPath result;
  result.reserve(3 * int(std::count_if(text.begin(), text.end(), is_letter)));
  char command = 0;
  bool started = false;
  int segments = 0;
  // Each pass takes one command with its group of numbers. A group without a letter repeats the
  // command before it: "M 0 0 10 0 10 10" is a move and two lines.
  for (skip_separators(); p < end; skip_separators()) {
    if (is_letter(*p)) {
      command = *p++;
      if (coordinates_of(command) < 0)
        return fail(QStringLiteral("unknown path command \"%1\"").arg(QLatin1Char(command)));
      if (!started && command != 'M') return fail(QStringLiteral("the path does not start with M"));
      started = true;
      // Z takes no numbers and is not counted as a segment. The command stays 'Z', so a number
      // coming next is refused below.
      if (command == 'Z') {
        result.closeSubpath();
        continue;
      }
    } else if (command == 0) {
      return fail(QStringLiteral("the path does not start with M"));
    } else if (command == 'Z') {
      return fail(QStringLiteral("a number after Z"));
    }
    // Counts groups, not letters, so a long list of pairs after a single L is bounded too.
    if (++segments > kMaxOutlineSegments)
      return fail(QStringLiteral("more than %1 segments").arg(kMaxOutlineSegments));
    // One group of coordinates for the current command.
    std::array<double, 6> v{};
    const int count = coordinates_of(command);
    for (int k = 0; k < count; ++k) {
      skip_separators();
      // A plus sign is taken as strtod takes it; from_chars does not read one.
      const char* from = p < end && *p == '+' && p + 1 < end && p[1] != '-' ? p + 1 : p;
      const char* const after = read_number(from, end, v[k]);
      if (after == from || p >= end)
        return fail(QStringLiteral("a number missing after \"%1\"").arg(QLatin1Char(command)));
      // Written as a negated comparison so that NaN, which from_chars accepts as a word, fails as
      // well. The bound applies to the numbers as written, before any mapping.
      if (!(std::abs(v[k]) <= kMaxCoordinate))
        return fail(QStringLiteral("a coordinate beyond %1").arg(kMaxCoordinate));
      p = after;
    }
    // The numbers are x, y pairs, mapped in place; a curve's control points are mapped like its
    // end point.
    if (to)
      for (int k = 0; k + 1 < count; k += 2) to->map(v[k], v[k + 1], &v[k], &v[k + 1]);
    switch (command) {
      case 'M':
        result.moveTo(v[0], v[1]);
        command = 'L';  // further pairs after a move are lines
        break;
      case 'L':
        result.lineTo(v[0], v[1]);
        break;
      // QPainterPath stores a quadratic curve as a cubic one, so format_outline_path writes it
      // back as C.
      case 'Q':
        result.quadTo(v[0], v[1], v[2], v[3]);
        break;
      case 'C':
        result.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    }
  }
  // Reached with empty text or with separators alone.
  if (!started) return fail(QStringLiteral("an empty path"));
  return result;
}

}  // namespace

QString counted(qsizetype count, const char* one, const char* several) {
  return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : several));
}

// The position in an error counts bytes of the UTF-8 text, which differs from characters once the
// text holds anything beyond ASCII.
std::optional<QPainterPath> parse_outline_path(const QString& path, QString* error) {
  const std::string text = path.toStdString();
  return parse_path_bytes(text, error);
}

// Writes every subpath as closed, whether or not it was. QPainterPath keeps the closing edge as a
// line of its own, so "M 0 0 L 10 0 L 10 10 Z" comes back as "M 0 0 L 10 0 L 10 10 L 0 0 Z": the
// same shape with one segment more.
QByteArray format_outline_path(const QPainterPath& path) {
  QByteArray out;
  bool open = false;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (!out.isEmpty()) out += ' ';
    switch (e.type) {
      case QPainterPath::MoveToElement:
        // A new move ends the subpath before it; the last subpath gets its Z after the loop.
        if (open) out += "Z ";
        out += "M ";
        append_point(out, e);
        open = true;
        break;
      case QPainterPath::LineToElement:
        out += "L ";
        append_point(out, e);
        break;
      case QPainterPath::CurveToElement:
        out += "C ";
        append_point(out, e);
        // A cubic curve lies in the path as three elements, this one and two data elements.
        // Advancing i here keeps the outer loop from meeting those two again.
        for (int k = 1; k <= 2 && i + 1 < path.elementCount(); ++k) {
          out += ' ';
          append_point(out, path.elementAt(++i));
        }
        break;
      case QPainterPath::CurveToDataElement:  // consumed with its curve
        break;
    }
  }
  if (open) out += " Z";
  return out;
}

// Reads the whole file or nothing: the first bad line drops the runs already read, so a caller
// never sees outlines for only part of a character.
OutlineFileRead parse_outline_file(const QByteArray& text, const QString& name_for_errors) {
  OutlineFileRead result;
  auto fail = [&](int line, const QString& reason) {
    result.runs.clear();
    result.error = QStringLiteral("%1, line %2: %3").arg(name_for_errors).arg(line).arg(reason);
    return result;
  };
  QList<QByteArray> lines = text.split('\n');
  // Only one empty piece is dropped, since a further empty line stands for a last run without an
  // outline.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();  // the last line's end
  for (QByteArray& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  if (lines.isEmpty() || !lines[0].startsWith(kOutlineHeader))
    return fail(1, QStringLiteral("not an outline file"));
  // sizeof counts the terminating zero, hence the -1. "vemo-outlines 1 12 em" leaves "12 em" here,
  // and "12" once the unit is cut off.
  QByteArray count = lines[0].mid(int(sizeof kOutlineHeader) - 1).trimmed();
  const bool em_units = count.endsWith(" em");
  if (em_units) count.chop(3);
  bool number_ok = false;
  const int runs = count.trimmed().toInt(&number_ok);
  if (!number_ok || runs < 0 || runs > kMaxOutlineRuns)
    return fail(1,
                QStringLiteral("the number of runs is missing or beyond %1").arg(kMaxOutlineRuns));
  // The first line is not an outline, so 12 runs need 13 lines. Checking this before any path is
  // parsed catches a file that was cut short.
  if (lines.size() - 1 != runs)
    return fail(int(lines.size()), QStringLiteral("%1 for %2")
                                       .arg(counted(lines.size() - 1, "outline", "outlines"),
                                            counted(runs, "run", "runs")));
  result.runs.reserve(std::size_t(runs));
  const QTransform to_pixels = em_box_to_pixels();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    // The empty path holds the run's place; skipping it would shift every later outline to the
    // wrong run.
    if (line.isEmpty()) {
      result.runs.emplace_back();
      continue;
    }
    QString reason;
    std::optional<QPainterPath> path =
        parse_path_bytes(std::string_view(line.constData(), std::size_t(line.size())), &reason,
                         em_units ? &to_pixels : nullptr);
    // Index 0 is the first line of the file, so index i is line i + 1.
    if (!path) return fail(int(i + 1), reason);
    result.runs.push_back(std::move(*path));
  }
  return result;
}

QByteArray outline_file_text(const RunOutlines& runs) {
  QByteArray text = kOutlineHeader + QByteArray::number(qsizetype(runs.size())) + "\r\n";
  for (const QPainterPath& path : runs) {
    // isEmpty is also true for a path that is a lone move, which is therefore written as a run
    // without an outline.
    if (!path.isEmpty()) text += format_outline_path(path);
    text += "\r\n";
  }
  return text;
}

// The paths go in unparsed. An empty one marks a run without an outline; a line break inside one
// would give more lines than the first line states, and parse_outline_file would refuse the file.
QByteArray em_outline_file_text(const std::vector<QByteArray>& paths) {
  QByteArray text = kOutlineHeader + QByteArray::number(qsizetype(paths.size())) + " em\r\n";
  for (const QByteArray& path : paths) text += path + "\r\n";
  return text;
}

// With s = 175 / 1024 and a margin of 12.5, y = 900 lands at 12.5, the baseline y = 0 at about
// 166.3, and y = -124 at 187.5, the lower edge of the square. The negative s turns the y axis
// over.
QTransform em_box_to_pixels() {
  constexpr double kEm = 1024, kBaseline = 900, kBox = 200;
  constexpr double kSquare = kBox * 0.875, kMargin = (kBox - kSquare) / 2;
  const double s = kSquare / kEm;
  // x' = s x + m, y' = -s y + (m + s * baseline)
  return QTransform(s, 0, 0, -s, kMargin, kMargin + s * kBaseline);
}

// A stroke end directly after another still counts as a run, one without points; an empty list has
// none.
int count_runs(const TObjList& points) {
  int runs = 0;
  bool open = false;
  for (const TStrokePoint& p : points) {
    if (p.is_stroke_end()) {
      ++runs;
      open = false;
    } else {
      open = true;
    }
  }
  return runs + (open ? 1 : 0);
}

bool attach_outlines(TObjList& points, const RunOutlines& runs, double scale,
                     std::vector<QPainterPath>& store) {
  // Equal counts are what keep runs[run] within range below.
  if (count_runs(points) != int(runs.size())) return false;
  std::size_t run = 0;
  int id = -1;
  bool run_started = false;
  for (TStrokePoint& p : points) {
    // The next run is looked up at its first record, not at the stroke end before it; after the
    // last stroke end `run` equals runs.size() and must not be used as an index.
    if (!run_started) {
      run_started = true;
      id = -1;
      if (!runs[run].isEmpty()) {
        // The index is taken before the path is appended. The store is never cleared here, so
        // indexes given out earlier stay valid.
        id = int(store.size());
        store.push_back(QTransform::fromScale(scale, scale).map(runs[run]));
      }
    }
    // Stroke ends get the index too, and a run without an outline gets -1, which wipes any index
    // left from before.
    p.outline = id;
    if (p.is_stroke_end()) {
      ++run;
      run_started = false;
    }
  }
  return true;
}

// The stroke end's own index is ignored, so a run with no other record gives -1. So does a mixed
// run: 4, 4, -1 has no outline.
int outline_of_run(const TObjList& run) {
  int id = -1;
  for (const TStrokePoint& p : run) {
    if (p.is_stroke_end()) break;
    if (p.outline < 0 || (id >= 0 && p.outline != id)) return -1;
    id = p.outline;
  }
  return id;
}

// To undo the scaling of attach_outlines, pass the inverse: 0.5 after 2.
RunOutlines outlines_of_runs(const TObjList& points, const std::vector<QPainterPath>& store,
                             double scale) {
  RunOutlines runs;
  bool any = false;
  TObjList run;
  auto close_run = [&] {
    const int id = outline_of_run(run);
    // An index beyond the store counts as no outline.
    if (id >= 0 && std::size_t(id) < store.size()) {
      runs.push_back(QTransform::fromScale(scale, scale).map(store[std::size_t(id)]));
      any = true;
    } else {
      runs.emplace_back();
    }
    run.clear();
  };
  for (const TStrokePoint& p : points) {
    run.push_back(p);
    if (p.is_stroke_end()) close_run();
  }
  if (!run.empty()) close_run();
  if (!any) runs.clear();
  return runs;
}

// Runs are matched by position, and their numbers of points may differ. The indexes are copied as
// they are, so both lists must be used with the same store.
bool copy_outline_ids(const TObjList& from, TObjList& to) {
  if (count_runs(from) != count_runs(to)) return false;
  std::vector<int> ids;
  TObjList run;
  for (const TStrokePoint& p : from) {
    run.push_back(p);
    if (p.is_stroke_end()) {
      ids.push_back(outline_of_run(run));
      run.clear();
    }
  }
  if (!run.empty()) ids.push_back(outline_of_run(run));
  std::size_t k = 0;
  for (TStrokePoint& p : to) {
    p.outline = ids[k];
    if (p.is_stroke_end()) ++k;
  }
  return true;
}

std::optional<QByteArray> read_outline_file(const QString& path, QString* error) {
  QFile file(path);
  // *error is left alone here, so a caller can tell a missing file from an unreadable one only if
  // the text was empty before the call.
  if (!file.exists()) return std::nullopt;
  // A real character's outline file is a few kilobytes.
  constexpr qint64 kLargestOutlineFile = 4 << 20;
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return std::nullopt;
  }
  // Checked before readAll, so that an oversized file is not loaded into memory.
  if (file.size() > kLargestOutlineFile) {
    *error = QStringLiteral("%1: larger than %2 bytes").arg(path).arg(kLargestOutlineFile);
    return std::nullopt;
  }
  return file.readAll();
}

int outline_off_its_run(const TObjList& points, const RunOutlines& runs, double scale) {
  // How far a vertex may lie outside its outline, and the outline beyond its vertices, in
  // pixels of the 200-pixel box: a median runs inside its stroke's ink, and the ink reaches
  // past the median's ends by about a stroke's width.
  constexpr double kVertexOutside = 6;
  constexpr double kOutlineBeyond = 40;
  // Zero, negative and NaN scales all count as 1, which keeps the divisions below meaningful.
  if (!(scale > 0)) scale = 1;
  std::size_t run = 0;
  double left = 0, top = 0, right = 0, bottom = 0;  // the run's vertices
  int checked = 0, outside = 0;
  // Whether the run just ended has an outline that does not fit it.
  auto run_is_off = [&] {
    // A run without an outline, or without a line vertex to judge by, passes.
    if (run >= runs.size() || runs[run].isEmpty() || checked == 0) return false;
    // The outline's bounding box must lie within the vertices' box grown by 40 pixels on each
    // side. For the vertices themselves, 3 of 5 outside is too many, while 2 of 4 still passes.
    const QRectF reach(QPointF(left - kOutlineBeyond, top - kOutlineBeyond),
                       QPointF(right + kOutlineBeyond, bottom + kOutlineBeyond));
    // Most vertices on the ink, and no ink far from every vertex.
    return 2 * outside > checked || !reach.contains(runs[run].boundingRect());
  };
  for (const TStrokePoint& p : points) {
    if (p.is_stroke_end()) {
      if (run_is_off()) return int(run) + 1;
      ++run;
      checked = outside = 0;
      continue;
    }
    // Line vertices only: curve control points and fill seeds may lie off the ink.
    if ((p.kind != kLine && p.kind != kPlain) || run >= runs.size() || runs[run].isEmpty())
      continue;
    // Brings the point back to the outline's unscaled pixels.
    const QPointF at(p.x / scale, p.y / scale);
    // The first vertex sets the box; resetting `checked` at a stroke end is thus enough to start a
    // new one.
    if (checked++ == 0) {
      left = right = at.x();
      top = bottom = at.y();
    }
    left = std::min(left, at.x());
    right = std::max(right, at.x());
    top = std::min(top, at.y());
    bottom = std::max(bottom, at.y());
    const QPainterPath& outline = runs[run];
    const QRectF around(at.x() - kVertexOutside, at.y() - kVertexOutside, 2 * kVertexOutside,
                        2 * kVertexOutside);
    // A vertex outside the ink still counts as on it when the 12-pixel square around it touches
    // the outline.
    if (!outline.contains(at) && !outline.intersects(around)) ++outside;
  }
  // Judges points after the last stroke end. When there are none, `checked` is 0 and the answer is
  // 0.
  return run_is_off() ? int(run) + 1 : 0;
}

QString attach_outline_text(const QByteArray& text, const QString& name, TObjList& points,
                            double scale, std::vector<QPainterPath>& store) {
  return attach_outline_runs(parse_outline_file(text, name), name, points, scale, store,
                             OutlineOrigin::kUserFile);
}

// All checks come before attach_outlines, so a refused file leaves both the points and the store
// unchanged.
QString attach_outline_runs(const OutlineFileRead& read, const QString& name, TObjList& points,
                            double scale, std::vector<QPainterPath>& store, OutlineOrigin origin) {
  if (!read.ok()) return read.error;
  if (count_runs(points) != int(read.runs.size()))
    return QStringLiteral("%1: %2 for %3")
        .arg(name, counted(qsizetype(read.runs.size()), "outline", "outlines"),
             counted(count_runs(points), "stroke", "strokes"));
  // The right count is not enough: another character's outlines are damage too.
  if (const int run =
          origin == OutlineOrigin::kUserFile ? outline_off_its_run(points, read.runs, scale) : 0)
    return QStringLiteral(
               "%1, line %2: the outline does not lie along stroke %3 (the outlines "
               "of another character?)")
        .arg(name)
        .arg(run + 1)
        .arg(run);
  // The counts were compared above, so this cannot return false.
  attach_outlines(points, read.runs, scale, store);
  return {};
}
