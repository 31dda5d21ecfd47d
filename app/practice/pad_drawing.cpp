#include "practice/pad_drawing.h"

#include "chardata/playback_expansion.h"
#include "player/animationplayer.h"
#include "player/pixel_ops.h"

#include <QStringList>
#include <algorithm>

namespace practice {

namespace {
constexpr uint32_t kGreyBaseColour = 0xBBBBBB;
constexpr uint32_t kCaptionFrame = 0x808080;
constexpr int kCaptionMargin = 3;
}  // namespace

TLineList played_strokes(TAnimationPlayer& player) {
  return build_export_strokes(flatten_strokes(player.stroke_list), player.expansion_settings());
}

QImage strokes_picture(TAnimationPlayer& player, const TLineList& strokes, int from, int to,
                       std::optional<uint32_t> colour) {
  QImage picture = white_picture(player.control_picture.size());
  from = std::max(from, 0);
  to = std::min(to, strokes.stroke_count());
  // Fills are filled only in a pass that draws whole runs.
  const bool saved_pass = player.whole_run_pass;
  player.whole_run_pass = true;
  for (int s = from; s < to; ++s) {
    TObjList stroke = TAnimationPlayer::pen_drawn(strokes.strokes[std::size_t(s)]);
    for (TStrokePoint& p : stroke) p.pen_width = round_half_even(p.pen_width * player.pen_scale);
    player.render_points(picture, stroke, colour.value_or(0), colour.has_value(), 0, false);
  }
  player.whole_run_pass = saved_pass;
  return picture;
}

void fill_stroke_outlines(const TAnimationPlayer& player, QImage& picture, const TLineList& strokes,
                          int from, int to, std::optional<uint32_t> colour) {
  from = std::max(from, 0);
  to = std::min(to, strokes.stroke_count());
  for (int s = from; s < to; ++s)
    player.fill_outlines(picture, strokes.strokes[std::size_t(s)], colour.has_value(),
                         colour.value_or(0));
}

QImage practice_base(TAnimationPlayer& player, const TLineList& strokes) {
  player.prepare_background();
  QImage base = player.base_picture.copy();
  if (player.host().grey_base_on()) {
    const QImage grey =
        strokes_picture(player, strokes, 0, strokes.stroke_count(), kGreyBaseColour);
    overlay_bitmap(base, grey, {0, 0}, base.size());
    fill_stroke_outlines(player, base, strokes, 0, strokes.stroke_count(), kGreyBaseColour);
  }
  return base;
}

void show_on_pad(TAnimationPlayer& player, const QImage& base, const QImage& ink) {
  copy_picture(player.control_picture, base);
  overlay_bitmap(player.control_picture, ink, {0, 0}, player.control_picture.size());
  player.show_control_picture();
}

void draw_caption(TAnimationPlayer& player, const QString& text) {
  platform::Canvas& canvas = player.control_canvas;
  const QStringList lines = text.split(QLatin1Char('\n'));
  QFont font = canvas.font;
  font.setPointSize(std::max(8, player.box_width / 25));
  canvas.font = font;
  int width = 0, height = 0;
  for (const QString& line : lines) {
    width = std::max(width, canvas.text_width(line));
    height += canvas.text_height(line);
  }
  const int left = 2, top = 2;
  canvas.pen = {1, kCaptionFrame};
  canvas.brush = {0xFFFFFF, platform::BrushStyle::kSolid};
  canvas.rectangle(left, top, left + width + 2 * kCaptionMargin, top + height + 2 * kCaptionMargin);
  canvas.font_colour = 0x000000;
  int y = top + kCaptionMargin;
  for (const QString& line : lines) {
    canvas.text_out(left + kCaptionMargin, y, line);
    y += canvas.text_height(line);
  }
  player.show_control_picture();
}

void show_first_strokes(TAnimationPlayer& player, const TLineList& strokes, int k) {
  const int n = strokes.stroke_count();
  k = std::clamp(k, 0, n);
  player.stop_playback();
  player.prepare_background();
  QImage ink = strokes_picture(player, strokes, 0, k - 1, std::nullopt);
  if (k > 0) {
    const QImage newest = strokes_picture(player, strokes, k - 1, k, player.highlight_colour);
    overlay_bitmap(ink, newest, {0, 0}, ink.size());
  }
  show_on_pad(player, player.base_picture, ink);
  fill_stroke_outlines(player, player.control_picture, strokes, 0, k - 1, std::nullopt);
  fill_stroke_outlines(player, player.control_picture, strokes, k - 1, k, player.highlight_colour);
  draw_caption(player, QStringLiteral("%1 / %2").arg(k).arg(n));
}

}  // namespace practice
