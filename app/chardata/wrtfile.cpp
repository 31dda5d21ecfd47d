#include "chardata/wrtfile.h"

#include "chardata/kaiglyph.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <limits>

namespace {

// Widths of the eight columns; longer fields keep their first characters.
constexpr int kFieldWidths[8] = {31, 31, 3, 11, 11, 1, 2, 11};

QString format_coordinate(double v) {
  // Shortest general form with at most 15 significant digits: 120, 87.5. Always written
  // with "."; readers accept "." and ",".
  return QString::number(v, 'g', 15);
}

std::optional<int64_t> parse_integer(const QString& text) {
  bool ok = false;
  const qlonglong v = text.toLongLong(&ok);
  // Colours are written signed; accept the unsigned spelling of the same 32 bits too.
  if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<uint32_t>::max())
    return std::nullopt;
  return v;
}

QString not_a_number(const QString& name, int line_no, const QString& field) {
  return QStringLiteral("%1, line %2: \"%3\" is not a number").arg(name).arg(line_no).arg(field);
}

// One line to a record, or an error text.
std::optional<TStrokePoint> parse_wrt_fields(const std::array<QString, 8>& f, const QString& name,
                                             int line_no, QString* error) {
  if (f[0] == QLatin1String("-")) {
    TStrokePoint end = TStrokePoint::stroke_end(f[6] == QLatin1String("99") ? kJoin : kPlain);
    end.drawn_whole = f[5] == QLatin1String("1");
    return end;
  }
  TStrokePoint p;
  const auto x = parse_coordinate(f[0]);
  const auto y = parse_coordinate(f[1]);
  const auto width = parse_integer(f[2]);
  const auto colour = parse_integer(f[3]);
  const auto flash = f[4] == QLatin1String("-") ? std::optional<int64_t>(0) : parse_integer(f[4]);
  const auto kind = parse_integer(f[6]);
  const auto fill = parse_integer(f[7]);
  const std::pair<const std::optional<int64_t>*, int> ints[] = {
      {&width, 2}, {&colour, 3}, {&flash, 4}, {&kind, 6}, {&fill, 7}};
  if (!x) return *error = not_a_number(name, line_no, f[0]), std::nullopt;
  if (!y) return *error = not_a_number(name, line_no, f[1]), std::nullopt;
  for (const auto& [value, column] : ints)
    if (!*value) return *error = not_a_number(name, line_no, f[column]), std::nullopt;
  p.x = *x;
  p.y = *y;
  p.pen_width = static_cast<int32_t>(*width);
  p.pen_colour = static_cast<uint32_t>(*colour);
  p.flash_count = static_cast<int32_t>(*flash);
  p.drawn_whole = f[5] == QLatin1String("1");
  p.kind = *kind == 0 ? kLine : static_cast<int32_t>(*kind);  // "0" in a file is a line vertex
  p.fill_colour = static_cast<uint32_t>(*fill);
  return p;
}

QString join_path(const QString& folder, const QString& file) {
  return folder.isEmpty() ? file : QDir(folder).filePath(file);
}

bool ensure_folder(const QString& folder) { return folder.isEmpty() || QDir().mkpath(folder); }

}  // namespace

std::optional<std::array<QString, 8>> split_wrt_line(const QString& line) {
  std::array<QString, 8> fields;
  qsizetype start = 0;
  for (int i = 0; i < 8; ++i) {
    qsizetype end = line.indexOf(QLatin1Char('\t'), start);
    if (end < 0) {
      if (i < 7) return std::nullopt;  // fewer than seven tabs
      end = line.size();
    }
    fields[i] = line.mid(start, end - start).left(kFieldWidths[i]).trimmed();
    start = end + 1;
  }
  return fields;
}

std::optional<double> parse_coordinate(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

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

WrtReadResult parse_wrt_text(const QByteArray& text, const QString& name) {
  WrtReadResult result;
  const char* data = text.constData();
  const qsizetype size = text.size();
  int line_no = 0;
  for (qsizetype pos = 0; pos < size;) {
    qsizetype eol = text.indexOf('\n', pos);
    if (eol < 0) eol = size;
    qsizetype len = eol - pos;
    if (len > 0 && data[pos + len - 1] == '\r') --len;
    const QString line = QString::fromUtf8(data + pos, len);
    pos = eol + 1;
    ++line_no;
    if (line.trimmed().isEmpty()) continue;  // a blank line carries no record
    const auto fields = split_wrt_line(line);
    if (!fields) {
      result.error = QStringLiteral("%1, line %2: fewer than eight tab-separated fields")
                         .arg(name)
                         .arg(line_no);
      return result;
    }
    QString error;
    const auto point = parse_wrt_fields(*fields, name, line_no, &error);
    if (!point) {
      result.error = error;
      return result;
    }
    result.points.push_back(*point);
  }
  return result;
}

WrtReadResult read_wrt_list(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    WrtReadResult result;
    result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return result;
  }
  return parse_wrt_text(file.readAll(), path);
}

QString write_wrt_file(const QString& name, const QString& folder, const TLines& strokes) {
  if (name.isEmpty()) return QStringLiteral("assignfile failed");
  const QString path = join_path(folder, name + QStringLiteral(".wrt"));
  QByteArray text;
  for (const TObjList& stroke : strokes)
    for (const TStrokePoint& p : stroke) {
      text += format_wrt_line(p).toLatin1();
      text += "\r\n";
    }
  // The old file is replaced only when the new one is complete.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return QStringLiteral("rewrite failed: %1: %2").arg(path, file.errorString());
  if (file.write(text) != text.size() || !file.commit())
    return QStringLiteral("rewrite failed: %1: %2").arg(path, file.errorString());
  return {};
}

QString save_strokes(PlayerCharacter& player, const QString& name) {
  player.save_folder = player.work_folder;
  if (!ensure_folder(player.work_folder))
    return QStringLiteral("rewrite failed: cannot create the folder %1").arg(player.work_folder);
  if (player.stroke_list.strokes.empty()) return {};
  return write_wrt_file(name, player.work_folder, player.stroke_list.strokes);
}

QString save_custom_character(PlayerCharacter& player, const QString& name,
                              const QString& folder) {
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
  return write_wrt_file(name, folder, TLines{unscaled});
}

std::optional<DefSettings> parse_def_record(const QByteArray& bytes, QString* error) {
  if (bytes.size() < kDefRecordSize) {
    if (error) *error = QStringLiteral("the settings record is cut short (%1 of %2 bytes)")
                            .arg(bytes.size())
                            .arg(kDefRecordSize);
    return std::nullopt;
  }
  const char* d = bytes.constData();
  auto short_string = [d](int offset, int capacity) {
    const int n = std::min<int>(static_cast<unsigned char>(d[offset]), capacity);
    return QByteArray(d + offset + 1, n).trimmed();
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
    const int n = std::min<int>(value.size(), capacity);
    d[offset] = static_cast<char>(n);
    std::memcpy(d + offset + 1, value.constData(), n);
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

  player.background_picture = player.blank_picture;
  if (player.background_file.isEmpty()) return;
  const QString picture_path = QDir(program_dir).filePath(player.background_file);
  QImage picture;
  if (QFileInfo::exists(picture_path) && picture.load(picture_path)) {
    player.background_picture = picture.convertToFormat(QImage::Format_RGB32);
  } else {
    result.missing_background = player.background_file;
    player.background_picture = QImage(player.box_width, player.box_height, QImage::Format_RGB32);
    player.background_picture.fill(Qt::white);
  }
}

}  // namespace

LoadResult load_writing_file(PlayerCharacter& player, const QString& path,
                             const QString& program_dir) {
  LoadResult result;
  if (QFileInfo::exists(path)) {
    result.file_found = true;
    WrtReadResult read = read_wrt_list(path);
    player.raw_points = std::move(read.points);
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
      add_stroke(player.stroke_list, scaled);
      const QString saved = save_strokes(player, QStringLiteral("tmp"));
      if (result.error.isEmpty()) result.error = saved;
    }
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
  return QFileInfo::exists(path) && QFile::remove(path);
}

QString custom_character_name(const QString& character) {
  if (character.isEmpty()) return {};
  return QStringLiteral("%1").arg(character.at(0).unicode(), 4, 16, QLatin1Char('0')).toUpper();
}
