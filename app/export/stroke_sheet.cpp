#include "export/stroke_sheet.h"

#include "chardata/playback_expansion.h"
#include "chardata/stroke_outline.h"
#include "export/numerals.h"
#include "export/picture_ops.h"
#include "imaging/pixel_ops.h"
#include "imaging/resample.h"
#include "platform/canvas.h"
#include "platform/outline_ink.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>

using platform::BrushStyle;
using platform::Canvas;
using Outlines = std::vector<QPainterPath>;

namespace {

constexpr int kStrokePenWidth = 5;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kSilver = 0xC0C0C0;
constexpr uint32_t kFontColour = 0x000000;  // the default window-text colour
constexpr int kLabelGap = 5;                // between the grid square and the number
constexpr int kRowGap = 15;                 // what each row break adds at the bottom
constexpr int kStripGap = 30;               // between two parts of the component strip
constexpr int kSavedFooter = 30;
constexpr int kSmallestPerRow = 1;
constexpr int kLargestPerRow = 15;

QImage white_picture(int width, int height) {
  return ::white_picture(QSize(std::max(width, 0), std::max(height, 0)));
}

int scaled(double scale, int length) {
  return round_half_even(scale * length);
}

// The strokes are drawn from a fresh expansion of each, as playback would trace them.
// They come without flash markers, so the expansion makes no flash frames of its own.
std::vector<TObjList> expand_strokes(const TLineList& strokes) {
  ExpansionSettings settings;
  settings.flash_enabled = false;
  std::vector<TObjList> expanded;
  expanded.reserve(strokes.strokes.size());
  for (const TObjList& stroke : strokes.strokes)
    expanded.push_back(expand_for_playback(stroke, settings));
  return expanded;
}

QPoint pixel_of(const TStrokePoint& p, double zoom) {
  const double x = p.x == kStrokeEndMark ? p.x : p.x * zoom;
  const double y = p.y == kStrokeEndMark ? p.y : p.y * zoom;
  return QPoint(round_half_even(x), round_half_even(y));
}

// How one point acts on the canvas.
enum class Step { kNone, kMove, kLine, kFlashFrame };

// The point rule: the first point of a stroke moves the pen there; later points draw a line
// (plain, line), move the pen (join) or mark a flash frame; stroke ends and the other kinds
// do nothing.
Step step_of(const TStrokePoint& p, bool first) {
  if (first) return Step::kMove;
  if (p.is_stroke_end()) return Step::kNone;
  switch (p.kind) {
    case kPlain:
    case kLine:
      return Step::kLine;
    case kJoin:
      return Step::kMove;
    case kFlashFrame:
      return Step::kFlashFrame;
    default:
      return Step::kNone;
  }
}

// Draws one expanded stroke. set_pen(p) runs before each point acts. Returns false at a
// flash-frame point when those empty the picture (the drawing stops there).
template <typename SetPen>
bool draw_stroke(Canvas& canvas, const TObjList& stroke, double zoom, bool flash_frame_empties,
                 SetPen set_pen) {
  bool first = true;
  for (const TStrokePoint& p : stroke) {
    set_pen(p);
    // A stroke that were to start with a stroke end starts at its first real point.
    if (first && p.is_stroke_end()) continue;
    const Step step = step_of(p, first);
    first = false;
    const QPoint at = pixel_of(p, zoom);
    switch (step) {
      case Step::kMove:
        canvas.move_to(at.x(), at.y());
        break;
      case Step::kLine:
        canvas.line_to(at.x(), at.y());
        break;
      case Step::kFlashFrame:
        if (flash_frame_empties) return false;
        break;
      case Step::kNone:
        break;
    }
  }
  return true;
}

// The outline a stroke is drawn as: the one all its records carry; null for a stroke the
// pen draws.
const QPainterPath* outline_of(const TObjList& stroke, const Outlines& outlines) {
  const int id = outline_of_run(stroke);
  if (id < 0 || std::size_t(id) >= outlines.size()) return nullptr;
  const QPainterPath& outline = outlines[std::size_t(id)];
  return outline.isEmpty() ? nullptr : &outline;
}

// A pen stroke's colour for an outline: that of its first point.
uint32_t first_colour(const TObjList& stroke) {
  for (const TStrokePoint& p : stroke)
    if (!p.is_stroke_end()) return p.pen_colour;
  return 0;
}

bool has_flash_frame(const TObjList& stroke) {
  return std::any_of(stroke.begin(), stroke.end(), [](const TStrokePoint& p) {
    return !p.is_stroke_end() && p.kind == kFlashFrame;
  });
}

SheetLayer white_layer(int width, int height) {
  return SheetLayer{white_picture(width, height), QImage()};
}

// The cover of a layer drawn with the pen alone: whole where merge_bmp lays it over.
QImage pen_cover(const QImage& picture) {
  QImage cover(picture.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < picture.height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    uchar* to = cover.scanLine(y);
    for (int x = 0; x < picture.width(); ++x) to[x] = is_near_white(from[x]) ? 0 : 255;
  }
  return cover;
}

// Fills the outline into the layer, anti-aliased, over what the layer already holds.
void add_outline(SheetLayer& layer, const QPainterPath& outline, uint32_t colour) {
  const platform::CoverageMask mask = platform::cover_path(outline, layer.picture.rect());
  if (mask.box.isEmpty()) return;
  if (layer.cover.isNull()) layer.cover = pen_cover(layer.picture);
  platform::blend_coverage(layer.picture, mask, colour, mask.box);
  for (int y = mask.box.top(); y <= mask.box.bottom(); ++y) {
    uchar* cover = layer.cover.scanLine(y);
    for (int x = mask.box.left(); x <= mask.box.right(); ++x) {
      const int a = mask.at(x, y);
      cover[x] = uchar(cover[x] + (a * (255 - cover[x]) + 127) / 255);
    }
  }
}

// Runs draw(canvas) on the layer's picture. On a layer with a cover, the pixels the pen
// changed become whole.
template <typename Draw>
auto draw_with_pen(SheetLayer& layer, Draw draw) {
  const QImage before = layer.picture;  // shared until the pen writes
  Canvas canvas(layer.picture);
  const auto result = draw(canvas);
  if (!layer.cover.isNull()) {
    for (int y = 0; y < before.height(); ++y) {
      const QRgb* old_row = reinterpret_cast<const QRgb*>(before.constScanLine(y));
      const QRgb* new_row = reinterpret_cast<const QRgb*>(layer.picture.constScanLine(y));
      if (old_row == new_row) break;  // the pen wrote nothing
      uchar* cover = layer.cover.scanLine(y);
      for (int x = 0; x < before.width(); ++x)
        if (old_row[x] != new_row[x]) cover[x] = 255;
    }
  }
  return result;
}

SheetLayer base_glyph_of(const std::vector<TObjList>& strokes, uint32_t colour, int pen_width,
                         int width, int height, double zoom, const Outlines& outlines) {
  SheetLayer layer = white_layer(width, height);
  for (const TObjList& stroke : strokes) {
    if (const QPainterPath* outline = outline_of(stroke, outlines)) {
      add_outline(layer, *outline, colour);
      continue;
    }
    draw_with_pen(layer, [&](Canvas& canvas) {
      canvas.pen.width = pen_width;
      canvas.pen.colour = colour;
      return draw_stroke(canvas, stroke, zoom, false, [](const TStrokePoint&) {});
    });
  }
  return layer;
}

// The colour of a point of the strokes-so-far pictures by stroke_colour_mode: its own
// colour, the new stroke in the second colour and the others in the main colour, or black.
uint32_t accumulating_colour(const ConfigRec& config, uint32_t own, bool current) {
  switch (config.stroke_colour_mode) {
    case 0:
      return own;
    case 1:
      return current ? config.second_colour : config.main_colour;
    default:
      return kBlack;
  }
}

// The pen of the strokes-so-far pictures: the width is the point's, scaled by the zoom;
// the colour is accumulating_colour.
struct AccumulatingPen {
  Canvas& canvas;
  const ConfigRec& config;
  double zoom;
  bool current;  // the stroke drawn is the one the cell is for

  void operator()(const TStrokePoint& p) const {
    canvas.pen.width =
        p.is_stroke_end() ? p.pen_width : round_half_even(static_cast<double>(p.pen_width) * zoom);
    canvas.pen.colour = accumulating_colour(config, p.pen_colour, current);
  }
};

void set_stroke_picture_pen(Canvas& canvas, const ConfigRec& config) {
  canvas.pen.width = kStrokePenWidth;
  canvas.pen.colour = config.main_colour;
}

// Mode 1: the stroke alone, in its own colour or black, pen width 5.
SheetLayer stroke_alone(const SheetInput& input, const TObjList& stroke) {
  SheetLayer layer = white_layer(input.pad_width, input.pad_height);
  const bool own_colours = input.config.stroke_colour_mode == 0;
  if (const QPainterPath* outline = outline_of(stroke, input.outlines)) {
    if (has_flash_frame(stroke)) return {};
    add_outline(layer, *outline, own_colours ? first_colour(stroke) : kBlack);
    return layer;
  }
  const bool whole = draw_with_pen(layer, [&](Canvas& canvas) {
    set_stroke_picture_pen(canvas, input.config);
    return draw_stroke(canvas, stroke, input.zoom, true, [&](const TStrokePoint& p) {
      canvas.pen.colour = own_colours ? p.pen_colour : kBlack;
    });
  });
  return whole ? layer : SheetLayer();
}

// Mode 2 on a picture that already holds the earlier strokes: adds a stroke, the one the
// cell is for when `current`. False when a flash frame of the current stroke empties the
// picture.
bool add_stroke(const SheetInput& input, SheetLayer& layer, const TObjList& stroke, bool current) {
  if (const QPainterPath* outline = outline_of(stroke, input.outlines)) {
    if (current && has_flash_frame(stroke)) return false;
    add_outline(layer, *outline, accumulating_colour(input.config, first_colour(stroke), current));
    return true;
  }
  return draw_with_pen(layer, [&](Canvas& canvas) {
    set_stroke_picture_pen(canvas, input.config);
    return draw_stroke(canvas, stroke, input.zoom, current,
                       AccumulatingPen{canvas, input.config, input.zoom, current});
  });
}

// Walks the colour parts of the strip: on_point(p, stroke_index, starts_part) for every
// point in order. A part begins at a point of a later stroke with a real x whose colour
// differs from that of the last point with a real position.
template <typename OnPoint>
int walk_colour_parts(const std::vector<TObjList>& strokes, OnPoint on_point) {
  int parts = 1;
  std::optional<uint32_t> last_colour;
  for (std::size_t s = 0; s < strokes.size(); ++s) {
    for (const TStrokePoint& p : strokes[s]) {
      const bool starts =
          s > 0 && p.x != kStrokeEndMark && last_colour && p.pen_colour != *last_colour;
      if (starts) ++parts;
      if (p.x != kStrokeEndMark || p.y != kStrokeEndMark) last_colour = p.pen_colour;
      on_point(p, s, starts);
    }
  }
  return parts;
}

ComponentStrip component_strip_of(const std::vector<TObjList>& strokes, uint32_t colour,
                                  int pen_width, int width, int height, double zoom,
                                  const Outlines& outlines) {
  std::deque<QImage> parts;  // references to its pictures stay valid as it grows
  std::unique_ptr<Canvas> canvas;
  const auto begin_part = [&](QPoint pen_at) {
    parts.push_back(white_picture(width, height));
    canvas = std::make_unique<Canvas>(parts.back());
    canvas->pen.width = pen_width;
    canvas->pen.colour = colour;
    // A part that begins inside a stroke goes on from where the pen is.
    canvas->move_to(pen_at.x(), pen_at.y());
  };
  begin_part(QPoint());

  std::size_t stroke_of_last = SIZE_MAX;
  bool first = true;
  const QPainterPath* outline = nullptr;  // the outline of the stroke walked, if it has one
  ComponentStrip strip;
  strip.parts = walk_colour_parts(strokes, [&](const TStrokePoint& p, std::size_t s, bool starts) {
    const bool new_stroke = s != stroke_of_last;
    if (new_stroke) {
      stroke_of_last = s;
      first = true;
      outline = outline_of(strokes[s], outlines);
    }
    if (starts) begin_part(canvas->pen_pos());
    if (outline) {
      // The whole outline goes into the part of the stroke's first point.
      if (new_stroke) platform::fill_outline(parts.back(), *outline, colour);
      return;
    }
    if (first && p.is_stroke_end()) return;
    const Step step = step_of(p, first);
    first = false;
    const QPoint at = pixel_of(p, zoom);
    if (step == Step::kMove) canvas->move_to(at.x(), at.y());
    if (step == Step::kLine) canvas->line_to(at.x(), at.y());
  });
  canvas.reset();

  std::vector<CroppedPicture> shown;
  for (const QImage& part : parts)
    if (std::optional<CroppedPicture> cropped = crop_to_content(part))
      shown.push_back(std::move(*cropped));
  if (shown.empty()) return strip;

  int strip_width = 0;
  for (const CroppedPicture& part : shown) strip_width += part.picture.width() + kStripGap;
  QImage picture = white_picture(strip_width, height);
  Canvas strip_canvas(picture);
  strip_canvas.pen.width = 1;
  strip_canvas.pen.colour = kSilver;
  const int line_length = round_half_even(0.6 * height);
  const int line_top = (height - line_length) / 2;
  int x = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const CroppedPicture& part = shown[i];
    const int next_x = x + part.picture.width() + kStripGap;
    if (i + 1 < shown.size()) {
      strip_canvas.move_to(next_x - kStripGap / 2, line_top);
      strip_canvas.line_to(next_x - kStripGap / 2, line_top + line_length);
    }
    copy_picture(picture, part.picture, QPoint(x, part.rect.top()));
    x = next_x;
  }
  if (std::optional<CroppedPicture> cropped = crop_to_content(picture))
    strip.picture = std::move(cropped->picture);
  return strip;
}

int pics_per_row_of(const ConfigRec& config) {
  return std::clamp(config.pics_per_row, kSmallestPerRow, kLargestPerRow);
}

}  // namespace

QString no_strokes_message() {
  return QStringLiteral(
      "這個字沒有筆劃，無法製作筆順圖。 (The character has no strokes to make a stroke-order "
      "sheet of.)");
}

void lay_over(QImage& picture, const SheetLayer& layer) {
  if (layer.cover.isNull() || layer.cover.size() != layer.picture.size() ||
      layer.picture.format() != QImage::Format_RGB32) {
    merge_bmp(picture, layer.picture, QPoint(0, 0));
    return;
  }
  if (picture.isNull()) return;
  if (picture.format() != QImage::Format_RGB32) picture.convertTo(QImage::Format_RGB32);
  const int width = std::min(picture.width(), layer.picture.width());
  const int height = std::min(picture.height(), layer.picture.height());
  // The layer holds its ink over white: over another picture, what showed the white
  // through shows that picture instead.
  const auto over = [](int ink, int under, int a) {
    return ink - ((255 - a) * (255 - under) + 127) / 255;
  };
  for (int y = 0; y < height; ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(layer.picture.constScanLine(y));
    const uchar* cover = layer.cover.constScanLine(y);
    QRgb* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int a = cover[x];
      if (a == 0) continue;
      if (a == 255) {
        to[x] = from[x] | 0xFF000000u;
        continue;
      }
      to[x] = qRgb(std::max(0, over(qRed(from[x]), qRed(to[x]), a)),
                   std::max(0, over(qGreen(from[x]), qGreen(to[x]), a)),
                   std::max(0, over(qBlue(from[x]), qBlue(to[x]), a)));
    }
  }
}

SheetLayer draw_base_glyph(const TLineList& strokes, uint32_t colour, int pen_width, int width,
                           int height, double zoom, const Outlines& outlines) {
  return base_glyph_of(expand_strokes(strokes), colour, pen_width, width, height, zoom, outlines);
}

SheetLayer draw_stroke_picture(const SheetInput& input, int index, int mode) {
  SheetLayer layer = white_layer(input.pad_width, input.pad_height);
  if (index < 0 || index >= input.strokes.stroke_count()) return layer;
  ExpansionSettings settings;
  settings.flash_enabled = false;
  if (mode == 1)
    return stroke_alone(input, expand_for_playback(input.strokes.strokes[index], settings));
  for (int i = 0; i < index; ++i)
    add_stroke(input, layer, expand_for_playback(input.strokes.strokes[i], settings), false);
  if (!add_stroke(input, layer, expand_for_playback(input.strokes.strokes[index], settings), true))
    return {};
  return layer;
}

int grid_square_side(int pad_width) {
  return round_half_even(0.875 * pad_width);
}

QImage draw_grid_picture(const SheetInput& input) {
  const int side = grid_square_side(input.pad_width);
  if (input.grid_style == 2)
    return draw_xgrids(input.pad_width, input.pad_height, side, side, input.config.grid_line_style);
  const int style = input.config.show_grid_lines ? input.config.grid_line_style : kGridClear;
  return draw_ninegrids(input.pad_width, input.pad_height, side, side, style,
                        input.config.grid_colour);
}

QString stroke_number_text(int n, const ConfigRec& config, const QString& text_before,
                           const QString& text_after) {
  const QString number = config.numeral_style == 1 ? QStringLiteral(" %1 ").arg(n)
                                                   : number_to_chinese(static_cast<double>(n));
  if (config.number_format == 0) return text_before + number + text_after;
  return number;
}

QFont number_font(const ConfigRec& config) {
  QFont font(config.number_font);
  font.setPointSize(config.number_font_size > 0 ? config.number_font_size
                                                : ConfigRec{}.number_font_size);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

int number_text_height(const ConfigRec& config) {
  QImage probe = white_picture(1, 1);
  Canvas canvas(probe);
  canvas.font = number_font(config);
  return canvas.text_height(QStringLiteral("0"));
}

QPoint label_position(const SheetInput& input, int text_width) {
  const int w = input.pad_width, h = input.pad_height;
  const int side = grid_square_side(w);
  const int y = (h - side) / 2 + side + kLabelGap;
  switch (input.config.number_align) {
    case 0:
      return QPoint((w - side) / 2, y);
    case 1:
      return QPoint((w - text_width) / 2, y);
    default:
      return QPoint((w - side) / 2 + side - text_width, y);
  }
}

QImage compose_cell(const SheetInput& input, const QImage& grid, const SheetLayer* base_glyph,
                    const SheetLayer* stroke_picture, int n) {
  const ConfigRec& config = input.config;
  QImage label_probe = white_picture(1, 1);
  Canvas probe(label_probe);
  probe.font = number_font(config);
  const QString text = stroke_number_text(n, config, input.text_before, input.text_after);
  const int text_width = probe.text_width(text);
  const int text_height = probe.text_height(text);

  // The cell is made th rows taller at once; nothing drawn before the label reaches them.
  QImage cell = white_picture(input.pad_width, input.pad_height + text_height);
  copy_picture(cell, grid);
  if (base_glyph) lay_over(cell, *base_glyph);
  if (stroke_picture) lay_over(cell, *stroke_picture);

  // A hidden number is a white label: it leaves the cell as it is.
  if (config.show_numbers && text_width > 0 && text_height > 0) {
    QImage label = white_picture(text_width, text_height);
    Canvas canvas(label);
    canvas.font = probe.font;
    canvas.font_colour = kFontColour;
    canvas.brush = {kWhite, BrushStyle::kSolid};
    canvas.text_out(0, 0, text);
    merge_bmp(cell, label, label_position(input, text_width));
  }
  return cell;
}

int count_colour_parts(const TLineList& strokes) {
  return walk_colour_parts(expand_strokes(strokes), [](const TStrokePoint&, std::size_t, bool) {});
}

ComponentStrip draw_component_strip(const TLineList& strokes, uint32_t colour, int pen_width,
                                    int width, int height, double zoom, const Outlines& outlines) {
  return component_strip_of(expand_strokes(strokes), colour, pen_width, width, height, zoom,
                            outlines);
}

SheetLayout sheet_layout(int cells, int per_row, QSize cell_size, int band_height) {
  SheetLayout layout;
  if (cells <= 0) return layout;
  per_row = std::clamp(per_row, kSmallestPerRow, kLargestPerRow);
  const int cw = cell_size.width(), ch = cell_size.height();
  int width = cw, height = ch;
  int col = 1, row = 1;
  layout.positions.reserve(static_cast<std::size_t>(cells));
  for (int i = 0; i < cells; ++i) {
    const bool last = i + 1 == cells;
    layout.positions.emplace_back(cw * (col - 1), ch * (row - 1));
    ++col;
    if (!last && (col - 1) % per_row == 0) {
      col = 1;
      ++row;
      height += ch + kRowGap;
    }
    if (row == 1 && col - 1 < per_row && width < cw * per_row) width += cw;
    if (last && band_height > 0) height += band_height;
  }
  layout.size = QSize(width, height);
  return layout;
}

QString sheet_footer_text() {
  return QStringLiteral("vemo_proj 筆順");
}

void draw_sheet_footer(QImage& sheet, const QString& text, int extra_height) {
  QImage grown = white_picture(sheet.width(), sheet.height() + std::max(extra_height, 0));
  copy_picture(grown, sheet);
  sheet = std::move(grown);
  if (sheet.isNull()) return;

  Canvas canvas(sheet);
  canvas.font = QFont(QStringLiteral("times new roman"));
  canvas.font.setPointSize(11);
  canvas.font_colour = kFontColour;
  canvas.brush = {kWhite, BrushStyle::kSolid};
  const QString sign(QChar(0xA9));
  const int cx = canvas.text_width(text + sign);
  const int cy = canvas.text_height(text + sign);
  const int left = sheet.width() - cx - 10;
  const int top = sheet.height() - cy;
  canvas.text_out(left, top, text);
  canvas.text_out(left + cx - 6, top, sign);
}

StrokeSheet draw_stroke_sheet(const SheetInput& input) {
  StrokeSheet result;
  const int w = input.pad_width, h = input.pad_height;
  if (input.strokes.strokes.empty() || w <= 0 || h <= 0) {
    result.error = no_strokes_message();
    return result;
  }
  const ConfigRec& config = input.config;
  const std::vector<TObjList> strokes = expand_strokes(input.strokes);
  const int k = static_cast<int>(strokes.size());

  const QImage grid = draw_grid_picture(input);
  const SheetLayer base = base_glyph_of(strokes, config.base_glyph_colour, kStrokePenWidth, w, h,
                                        input.zoom, input.outlines);
  const int th = number_text_height(config);
  result.cell_size = QSize(scaled(input.scale, w), scaled(input.scale, h + th));
  if (result.cell_size.isEmpty()) {
    result.error = no_strokes_message();
    return result;
  }

  // Only the strip's height matters, and only when the character has two colour parts.
  result.colour_parts = walk_colour_parts(strokes, [](const TStrokePoint&, std::size_t, bool) {});
  int band = 0;
  if (result.colour_parts > 1) {
    const ComponentStrip strip =
        component_strip_of(strokes, kBlack, round_half_even(kStrokePenWidth * input.pad_zoom), w, h,
                           input.zoom, input.outlines);
    band = scaled(input.scale, strip.picture.height()) + kRowGap;
  }

  const auto add_cell = [&](const SheetLayer* base_glyph, const SheetLayer* stroke_picture, int n) {
    const QImage canvas = compose_cell(input, grid, base_glyph, stroke_picture, n);
    QImage cell = white_picture(result.cell_size.width(), result.cell_size.height());
    resize_picture(canvas, cell);
    result.cells.push_back(std::move(cell));
  };
  const SheetLayer* base_if_shown = config.show_base_glyph ? &base : nullptr;
  int n = 0;
  if (config.strokes_per_picture == 0) {
    for (int i = 0; i < k; ++i) add_cell(&base, nullptr, ++n);
  } else if (config.strokes_per_picture == 1) {
    for (int i = 0; i < k; ++i) {
      const SheetLayer picture = stroke_alone(input, strokes[i]);
      if (picture.isNull()) continue;
      add_cell(base_if_shown, &picture, ++n);
    }
  } else {
    // The strokes so far: the earlier strokes are kept on one picture, drawn as the
    // earlier strokes of every later cell are.
    SheetLayer earlier = white_layer(w, h);
    for (int i = 0; i < k; ++i) {
      SheetLayer picture = earlier;
      if (add_stroke(input, picture, strokes[i], true)) add_cell(base_if_shown, &picture, ++n);
      add_stroke(input, earlier, strokes[i], false);
    }
  }
  if (result.cells.empty()) {
    result.error = no_strokes_message();
    return result;
  }

  const SheetLayout layout = sheet_layout(static_cast<int>(result.cells.size()),
                                          pics_per_row_of(config), result.cell_size, band);
  result.sheet = white_picture(layout.size.width(), layout.size.height());
  for (std::size_t i = 0; i < result.cells.size(); ++i)
    copy_picture(result.sheet, result.cells[i], layout.positions[i]);

  const int extra =
      input.purpose == SheetPurpose::kSave ? kSavedFooter : result.cell_size.height() + kRowGap;
  draw_sheet_footer(result.sheet, sheet_footer_text(), extra);
  result.animation_pos = QPoint(0, result.sheet.height() - result.cell_size.height());
  return result;
}

JpegSaveResult save_sheet_as_jpeg(const QImage& sheet, platform::Dialogs& dialogs,
                                  const QString& output_dir) {
  return save_picture_as_jpeg(sheet, dialogs, output_dir);
}
