#include "chardata/wrtfile.h"
#include "chardata/entry_names.h"

#include "chardata/file_io.h"
#include "chardata/kaiglyph.h"
#include "chardata/short_string.h"
#include "chardata/stroke_outline.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Widths of the eight columns; longer fields keep their first characters.
constexpr int kFieldWidths[8] = {31, 31, 3, 11, 11, 1, 2, 11};

using Fields = std::array<std::string_view, 8>;

bool is_space(char c) {
  return c == ' ';
}

std::string_view trim_spaces(std::string_view f) {
  while (!f.empty() && is_space(f.front())) f.remove_prefix(1);
  while (!f.empty() && is_space(f.back())) f.remove_suffix(1);
  return f;
}

// Splits one line (without its line end) into the eight fields, each cut to its width and
// trimmed. False when the line has fewer than seven tabs.
bool split_fields(std::string_view line, Fields& fields) {
  std::size_t start = 0;
  for (int i = 0; i < 8; ++i) {
    std::size_t end = line.find('\t', start);
    if (end == std::string_view::npos) {
      if (i < 7) return false;
      end = line.size();
    }
    std::string_view f = line.substr(start, end - start);
    fields[i] = trim_spaces(f.substr(0, std::min<std::size_t>(f.size(), kFieldWidths[i])));
    start = end + 1;
  }
  return true;
}

std::optional<double> parse_double(std::string_view text) {
  char buffer[32];
  if (text.empty() || text.size() >= sizeof buffer) return std::nullopt;
  // Either decimal separator is accepted.
  std::replace_copy(text.begin(), text.end(), buffer, ',', '.');
  const char* first = buffer;
  const char* last = buffer + text.size();
  if (*first == '+') ++first;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int64_t> parse_integer(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Colours are written signed; accept the unsigned spelling of the same 32 bits too.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() ||
      v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<uint32_t>::max())
    return std::nullopt;
  return v;
}

QString not_a_number(const QString& name, int line_no, std::string_view field) {
  return QStringLiteral("%1, line %2: \"%3\" is not a number")
      .arg(name)
      .arg(line_no)
      .arg(QString::fromUtf8(field.data(), field.size()));
}

QString out_of_range(const QString& name, int line_no, const char* what, std::string_view field,
                     int64_t low, int64_t high) {
  return QStringLiteral("%1, line %2: %3 \"%4\" lies outside %5 to %6")
      .arg(name)
      .arg(line_no)
      .arg(QLatin1String(what), QString::fromUtf8(field.data(), field.size()))
      .arg(low)
      .arg(high);
}

bool coordinate_in_range(double v) {
  return std::fabs(v) <= kMaxCoordinate;
}

// One line's fields to a record, or an error text.
std::optional<TStrokePoint> parse_wrt_fields(const Fields& f, const QString& name, int line_no,
                                             QString* error) {
  if (f[0] == "-") {
    TStrokePoint end = TStrokePoint::stroke_end(f[6] == "99" ? kJoin : kPlain);
    end.drawn_whole = f[5] == "1";
    return end;
  }
  const auto x = parse_double(f[0]);
  if (!x) return *error = not_a_number(name, line_no, f[0]), std::nullopt;
  const auto y = parse_double(f[1]);
  if (!y) return *error = not_a_number(name, line_no, f[1]), std::nullopt;
  // Replay traces every pixel between two points: a hand-made coordinate far outside any
  // pad would ask for billions of them. The stroke-end mark 99999 in the x column is a
  // stroke end, as when it is written "-".
  const bool end_mark = *x == kStrokeEndMark;
  if (!end_mark && !coordinate_in_range(*x))
    return *error = out_of_range(name, line_no, "x", f[0], -kMaxCoordinate, kMaxCoordinate),
           std::nullopt;
  if (!coordinate_in_range(*y) && !(end_mark && *y == kStrokeEndMark))
    return *error = out_of_range(name, line_no, "y", f[1], -kMaxCoordinate, kMaxCoordinate),
           std::nullopt;
  int64_t ints[8] = {};
  for (int column : {2, 3, 4, 6, 7}) {
    if (column == 4 && f[4] == "-") continue;  // no flash count
    const auto v = parse_integer(f[column]);
    if (!v) return *error = not_a_number(name, line_no, f[column]), std::nullopt;
    ints[column] = *v;
  }
  if (ints[4] > kMaxFlashCount)
    return *error = out_of_range(name, line_no, "flash count", f[4], 0, kMaxFlashCount),
           std::nullopt;
  TStrokePoint p;
  p.x = *x;
  p.y = *y;
  p.pen_width = static_cast<int32_t>(ints[2]);
  p.pen_colour = static_cast<uint32_t>(ints[3]);
  p.flash_count = static_cast<int32_t>(ints[4]);
  p.drawn_whole = f[5] == "1";
  p.kind = ints[6] == 0 ? kLine : static_cast<int32_t>(ints[6]);  // "0" in a file: a line vertex
  p.fill_colour = static_cast<uint32_t>(ints[7]);
  return p;
}

void append_integer(std::string& out, int64_t v) {
  char buffer[24];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, std::size_t(ptr - buffer));
}

// Shortest general form with at most 15 significant digits: 120, 87.5. Always written
// with "."; readers accept "." and ",".
void append_coordinate(std::string& out, double v) {
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return append_integer(out, int64_t(v));
  char buffer[32];
  const auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
  out.append(buffer, std::size_t(ptr - buffer));
}

// Into a std::string: a writing file is thousands of short appends, and QByteArray's
// append goes through its general insert each time.
void append_wrt_line(std::string& out, const TStrokePoint& p) {
  if (p.is_stroke_end()) {
    out += "-\t-\t-\t-\t-\t-\t";
    append_integer(out, p.kind);
    out += "\t-";
    return;
  }
  append_coordinate(out, p.x);
  out += '\t';
  append_coordinate(out, p.y);
  for (int64_t v :
       {int64_t(p.pen_width), int64_t(int32_t(p.pen_colour)), int64_t(p.flash_count),
        int64_t(p.drawn_whole ? 1 : 0), int64_t(p.kind), int64_t(int32_t(p.fill_colour))}) {
    out += '\t';
    append_integer(out, v);
  }
}

QString join_path(const QString& folder, const QString& file) {
  return folder.isEmpty() ? file : QDir(folder).filePath(file);
}

bool ensure_folder(const QString& folder) {
  return folder.isEmpty() || QDir().mkpath(folder);
}

}  // namespace

std::optional<std::array<QString, 8>> split_wrt_line(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  Fields fields;
  if (!split_fields(std::string_view(bytes.constData(), bytes.size()), fields)) return std::nullopt;
  std::array<QString, 8> texts;
  for (int i = 0; i < 8; ++i) texts[i] = QString::fromUtf8(fields[i].data(), fields[i].size());
  return texts;
}

std::optional<double> parse_coordinate(const QString& text) {
  return parse_double(text.trimmed().toStdString());
}

QString format_wrt_line(const TStrokePoint& p) {
  std::string line;
  append_wrt_line(line, p);
  return QString::fromLatin1(line.data(), qsizetype(line.size()));
}

namespace {

// Takes a writing file's lines one after the other and keeps the records, or the first
// error with its line number.
class WrtLineReader {
 public:
  explicit WrtLineReader(const QString& name) : name_(name) {}

  // One line without its line end; false once the reading has stopped at an error.
  bool take(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++line_no_;
    if (line.size() > kMaxWrtLineBytes) return fail(too_long());
    if (trim_spaces(line).empty()) return true;  // a blank line carries no record
    if (!split_fields(line, fields_))
      return fail(QStringLiteral("%1, line %2: fewer than eight tab-separated fields")
                      .arg(name_)
                      .arg(line_no_));
    if (result_.points.size() >= kMaxWrtRecords)
      return fail(QStringLiteral("%1, line %2: more than %3 records; a character has far fewer")
                      .arg(name_)
                      .arg(line_no_)
                      .arg(kMaxWrtRecords));
    QString error;
    const auto point = parse_wrt_fields(fields_, name_, line_no_, &error);
    if (!point) return fail(error);
    result_.points.push_back(*point);
    return true;
  }

  // The part of a line seen so far is already too long to be one: the next line's error.
  bool refuse_long_line() {
    ++line_no_;
    return fail(too_long());
  }

  WrtReadResult take_result() { return std::move(result_); }

 private:
  bool fail(const QString& error) {
    result_.error = error;
    return false;
  }
  QString too_long() const {
    return QStringLiteral("%1, line %2: longer than %3 bytes")
        .arg(name_)
        .arg(line_no_)
        .arg(kMaxWrtLineBytes);
  }

  QString name_;
  int line_no_ = 0;
  Fields fields_;
  WrtReadResult result_;
};

// Reads the file a piece at a time: a file far beyond any character is refused at the
// line where it passes the bounds, without being read to its end.
WrtReadResult read_wrt_device(QFile& file, const QString& name) {
  WrtLineReader reader(name);
  QByteArray pending;
  QByteArray piece(64 * 1024, Qt::Uninitialized);
  for (;;) {
    const qint64 got = file.read(piece.data(), piece.size());
    if (got < 0) {
      WrtReadResult result = reader.take_result();
      result.error = QStringLiteral("%1: %2").arg(name, file.errorString());
      return result;
    }
    if (got == 0) break;
    pending.append(piece.constData(), got);
    const std::string_view all(pending.constData(), pending.size());
    std::size_t start = 0;
    for (std::size_t eol; (eol = all.find('\n', start)) != std::string_view::npos;
         start = eol + 1) {
      if (!reader.take(all.substr(start, eol - start))) return reader.take_result();
    }
    pending.remove(0, static_cast<qsizetype>(start));
    // One more byte is allowed for the CR of a CR LF.
    if (pending.size() > static_cast<qsizetype>(kMaxWrtLineBytes) + 1) {
      reader.refuse_long_line();
      return reader.take_result();
    }
  }
  if (!pending.isEmpty()) reader.take(std::string_view(pending.constData(), pending.size()));
  return reader.take_result();
}

}  // namespace

WrtReadResult parse_wrt_text(const QByteArray& text, const QString& name) {
  WrtLineReader reader(name);
  const std::string_view all(text.constData(), text.size());
  for (std::size_t pos = 0; pos < all.size();) {
    std::size_t eol = all.find('\n', pos);
    if (eol == std::string_view::npos) eol = all.size();
    if (!reader.take(all.substr(pos, eol - pos))) break;
    pos = eol + 1;
  }
  return reader.take_result();
}

WrtReadResult read_wrt_list(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    WrtReadResult result;
    result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return result;
  }
  return read_wrt_device(file, path);
}

QString write_wrt_file(const QString& name, const QString& folder, const TLines& strokes,
                       WrtWrite how) {
  if (name.isEmpty()) return QStringLiteral("assignfile failed");
  const QString path = join_path(folder, name + QStringLiteral(".wrt"));
  std::string lines;
  for (const TObjList& stroke : strokes)
    for (const TStrokePoint& p : stroke) {
      append_wrt_line(lines, p);
      lines += "\r\n";
    }
  const QByteArray text = QByteArray::fromRawData(lines.data(), qsizetype(lines.size()));
  const QString error = how == WrtWrite::kWorkFile ? write_work_file(path, text)
                                                   : write_file_when_complete(path, text);
  return error.isEmpty() ? error : QStringLiteral("rewrite failed: ") + error;
}

QString save_strokes(PlayerCharacter& player, const QString& name) {
  player.save_folder = player.work_folder;
  if (!ensure_folder(player.work_folder))
    return QStringLiteral("rewrite failed: cannot create the folder %1").arg(player.work_folder);
  if (player.stroke_list.strokes.empty()) return {};
  return write_wrt_file(name, player.work_folder, player.stroke_list.strokes, WrtWrite::kWorkFile);
}

namespace {

// Why the outline file beside a writing file cannot be used with it (unreadable, cut short,
// a folder in its place, another character's outlines, or a writing file that cannot be
// read whole to check it against); empty when there is none or it fits.
QString unusable_outline_file(const QString& wrt_path, const QString& outline_path) {
  const QFileInfo outline(outline_path);
  if (!outline.exists() && !outline.isSymLink()) return {};
  QString error;
  const std::optional<QByteArray> text = read_outline_file(outline_path, &error);
  if (!text) return error.isEmpty() ? outline_path : error;
  const WrtReadResult strokes = read_wrt_list(wrt_path);
  if (!strokes.ok() || strokes.points.empty())
    return QStringLiteral("%1: its writing file %2 cannot be read whole to check it")
        .arg(outline_path, wrt_path);
  TObjList points = strokes.points;
  std::vector<QPainterPath> store;
  return attach_outline_text(*text, outline_path, points, 1.0, store);
}

}  // namespace

QString save_custom_character(PlayerCharacter& player, const QString& name, const QString& folder,
                              QString* outlines_not_saved) {
  player.save_folder = folder;
  if (!ensure_folder(folder))
    return QStringLiteral("rewrite failed: cannot create the folder %1").arg(folder);
  if (player.stroke_list.strokes.empty()) return {};
  TObjList unscaled = flatten_strokes(player.stroke_list);
  for (TStrokePoint& p : unscaled) {
    if (p.is_stroke_end()) continue;
    p.x /= player.zoom;
    p.y /= player.zoom;
  }
  const QString wrt_path = join_path(folder, name + QStringLiteral(".wrt"));
  const QString outline_path = join_path(folder, name + QStringLiteral(".otl"));
  // A user's outline file that did not go with the strokes it was saved with could not be
  // loaded either: it is the user's to mend, never removed or overwritten here. It is judged
  // before the writing file changes. The work folder's files are the program's own.
  const QString keep_reason = QDir(folder) == QDir(player.work_folder)
                                  ? QString()
                                  : unusable_outline_file(wrt_path, outline_path);
  const QString error = write_wrt_file(name, folder, TLines{unscaled});
  if (!error.isEmpty()) return error;
  auto outlines_failed = [&](const QString& reason) {
    if (outlines_not_saved) *outlines_not_saved = reason;
    return QString();
  };
  if (!keep_reason.isEmpty()) return outlines_failed(keep_reason);
  // The outlines follow the writing file: an old outline file must never describe the new
  // strokes, so it goes when there is nothing to replace it.
  const RunOutlines runs =
      outlines_of_runs(unscaled, player.outlines, player.zoom > 0 ? 1 / player.zoom : 1);
  if (runs.empty()) {
    if (QFileInfo::exists(outline_path) && !QFile::remove(outline_path))
      return outlines_failed(QStringLiteral("%1: cannot be removed").arg(outline_path));
    return {};
  }
  const QString outline_error = write_file_when_complete(outline_path, outline_file_text(runs));
  return outline_error.isEmpty() ? QString() : outlines_failed(outline_error);
}

std::optional<DefSettings> parse_def_record(const QByteArray& bytes, QString* error) {
  if (bytes.size() < kDefRecordSize) {
    if (error)
      *error = QStringLiteral("the settings record is cut short (%1 of %2 bytes)")
                   .arg(bytes.size())
                   .arg(kDefRecordSize);
    return std::nullopt;
  }
  const char* d = bytes.constData();
  auto short_string = [d](int offset, int capacity) {
    return get_short_string(d + offset, capacity).trimmed();
  };
  DefSettings s;
  s.show_grid = d[1] != 0;
  s.grey_base = d[2] != 0;
  s.show_glyph = d[3] != 0;
  s.character = short_string(4, 10);
  s.font_name = short_string(15, 32);
  s.font_size = qFromLittleEndian<qint32>(d + 48);
  s.font_style = static_cast<uint8_t>(d[52]);
  s.background_file = short_string(53, 200);
  s.pen_speed = qFromLittleEndian<qint32>(d + 256);
  s.stroke_interval = qFromLittleEndian<qint32>(d + 260);
  return s;
}

QByteArray encode_def_record(const DefSettings& s) {
  QByteArray bytes(kDefRecordSize, '\0');
  char* d = bytes.data();
  auto put = [d](int offset, int capacity, const QByteArray& value) {
    put_short_string(d + offset, capacity, value);
  };
  d[1] = s.show_grid;
  d[2] = s.grey_base;
  d[3] = s.show_glyph;
  put(4, 10, s.character);
  put(15, 32, s.font_name);
  qToLittleEndian<qint32>(s.font_size, d + 48);
  d[52] = static_cast<char>(s.font_style);
  put(53, 200, s.background_file);
  qToLittleEndian<qint32>(s.pen_speed, d + 256);
  qToLittleEndian<qint32>(s.stroke_interval, d + 260);
  return bytes;
}

namespace {

void apply_settings_file(PlayerCharacter& player, const QString& def_path,
                         const QString& program_dir, LoadResult& result) {
  QFile file(def_path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = QStringLiteral("%1: %2").arg(def_path, file.errorString());
    return;
  }
  QString error;
  const auto settings = parse_def_record(file.read(kDefRecordSize), &error);
  if (!settings) {
    result.error = QStringLiteral("%1: %2").arg(def_path, error);
    return;
  }
  const int code_page = platform::system_code_page();
  player.show_grid = settings->show_grid;
  player.grey_base = settings->grey_base;
  player.show_glyph = settings->show_glyph;
  player.character = platform::from_code_page(code_page, settings->character).trimmed();
  result.pen_speed = settings->pen_speed;
  result.stroke_interval = settings->stroke_interval;
  result.settings_applied = true;
  player.background_file = platform::from_code_page(code_page, settings->background_file);

  QString glyph_error;
  draw_kai_background(program_dir, player.show_glyph ? player.character : QString(),
                      player.box_width, player.box_height, player.glyph_picture, &glyph_error);
  if (!glyph_error.isEmpty()) result.error = glyph_error;

  if (player.background_file.isEmpty()) {
    player.background_picture = player.blank_picture;
    return;
  }
  const QString picture_path = QDir(program_dir).filePath(player.background_file);
  QImage picture;
  // A name with a NUL byte names no file (the file system is not asked: Qt warns on it).
  if (!picture_path.contains(QChar(0)) && QFileInfo::exists(picture_path) &&
      picture.load(picture_path)) {
    player.background_picture = picture.convertToFormat(QImage::Format_RGB32);
  } else {
    result.missing_background = player.background_file;
    reuse_or_make_white(player.background_picture, player.box_width, player.box_height);
  }
}

}  // namespace

namespace {

// Reads the outline file at path, where there is one, and gives the points' runs its
// outlines. The reason when it is damaged or does not fit; the points keep none then.
QString attach_outline_file(const QString& path, TObjList& points, double scale,
                            std::vector<QPainterPath>& store) {
  QString error;
  const std::optional<QByteArray> text = read_outline_file(path, &error);
  if (!text) return error;
  return attach_outline_text(*text, path, points, scale, store);
}

}  // namespace

LoadResult load_writing_file(PlayerCharacter& player, const QString& path,
                             const QString& program_dir) {
  LoadResult result;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    result.file_found = true;
    WrtReadResult read = read_wrt_device(file, path);
    file.close();
    // A file read in part (cut at the records' bound, or a damaged line) ends mid-stroke:
    // the stroke is closed here, within the bound, so that the work files written from these
    // records are read back whole (the error is told once, now).
    if (!read.ok() && !read.points.empty() && !read.points.back().is_stroke_end()) {
      if (read.points.size() >= kMaxWrtRecords) read.points.resize(kMaxWrtRecords - 1);
      read.points.push_back(TStrokePoint::stroke_end());
    }
    player.raw_points = std::move(read.points);
    player.outlines.clear();
    result.error = read.error;
    if (player.raw_points.empty()) {
      result.empty_file = true;
    } else {
      TObjList scaled = player.raw_points;
      for (TStrokePoint& p : scaled) {
        if (p.is_stroke_end()) continue;
        p.x *= player.zoom;
        p.y *= player.zoom;
      }
      // Only a writing file read whole gets outlines: a partial one no longer fits them.
      if (read.ok()) {
        result.outline_error =
            attach_outline_file(outline_path_beside(path), scaled, player.zoom, player.outlines);
        copy_outline_ids(scaled, player.raw_points);
      }
      add_stroke(player.stroke_list, scaled);
      const QString saved = save_strokes(player, QStringLiteral("tmp"));
      if (result.error.isEmpty()) result.error = saved;
    }
  } else if (file.exists()) {
    result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
  }
  const QFileInfo info(path);
  const QString def_path = info.dir().filePath(info.completeBaseName() + QStringLiteral(".def"));
  if (QFileInfo::exists(def_path)) {
    LoadResult settings_result;
    apply_settings_file(player, def_path, program_dir, settings_result);
    result.settings_applied = settings_result.settings_applied;
    result.pen_speed = settings_result.pen_speed;
    result.stroke_interval = settings_result.stroke_interval;
    result.missing_background = settings_result.missing_background;
    if (result.error.isEmpty()) result.error = settings_result.error;
  }
  return result;
}

QString base_name(const QString& file_name) {
  return file_name.section(QLatin1Char('.'), 0, 0).left(104);
}

bool delete_from_custom_db(const QString& name, const QString& folder) {
  const QString path = join_path(folder, name + QStringLiteral(".wrt"));
  if (!QFileInfo::exists(path) || !QFile::remove(path)) return false;
  QFile::remove(join_path(folder, name + QStringLiteral(".otl")));
  return true;
}

namespace {
QString hex_name(char32_t code_point) {
  return QStringLiteral("%1").arg(uint(code_point), 4, 16, QLatin1Char('0')).toUpper();
}
}  // namespace

QString custom_character_name(const QString& character) {
  if (character.isEmpty()) return {};
  // The special entries are texts of three digits, not characters: named by their first
  // code unit they would all be "0030". 着 is the entry 001 and keeps its own code unit;
  // "002" and "003" are named as the entries, which no four-digit name can be.
  if (character == QLatin1String("001")) return hex_name(kZhe);
  if (is_numbered_entry(character)) return character;
  // A character beyond the BMP is named by its code point (five or six digits), never by
  // a lone surrogate that other characters share.
  return hex_name(character.toUcs4().value(0));
}

bool adopt_old_custom_file(const QString& folder, const QString& character) {
  if (character != QLatin1String("001")) return false;
  const QString own = join_path(folder, custom_character_name(character) + QStringLiteral(".wrt"));
  const QString old = join_path(folder, hex_name(u'0') + QStringLiteral(".wrt"));
  if (QFileInfo::exists(own) || !QFileInfo(old).isFile()) return false;
  if (!QFile::rename(old, own)) return false;
  // A settings file beside it goes with it.
  const QString old_def = join_path(folder, hex_name(u'0') + QStringLiteral(".def"));
  const QString own_def =
      join_path(folder, custom_character_name(character) + QStringLiteral(".def"));
  if (QFileInfo(old_def).isFile() && !QFileInfo::exists(own_def)) QFile::rename(old_def, own_def);
  const QString old_outlines = join_path(folder, hex_name(u'0') + QStringLiteral(".otl"));
  const QString own_outlines =
      join_path(folder, custom_character_name(character) + QStringLiteral(".otl"));
  if (QFileInfo(old_outlines).isFile() && !QFileInfo::exists(own_outlines))
    QFile::rename(old_outlines, own_outlines);
  return true;
}
