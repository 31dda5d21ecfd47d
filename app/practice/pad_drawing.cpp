/*
 * Draws character strokes, grey practice bases and captions into the player's control picture
 * while no play is running. Strokes pass through two stages: strokes_picture renders the pen-drawn
 * ones on white, to be overlaid on a base, and fill_stroke_outlines then paints the outlined ones
 * straight onto the result. The base comes from the player's prepare_background, so that call
 * precedes the use of base_picture. show_on_pad drops the fills noted so far, which is why
 * outlines and captions are noted after it.
 */
#include "practice/pad_drawing.h"

#include "chardata/playback_expansion.h"
#include "imaging/pixel_ops.h"
#include "player/animationplayer.h"

#include "platform/outline_ink.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

namespace practice {

namespace {
constexpr uint32_t kGreyBaseColour = 0xBBBBBB;
constexpr uint32_t kCaptionFrame = 0x808080;
constexpr int kCaptionMargin = 3;
}  // namespace

// The list is built anew from the player's strokes at each call, so one kept by a caller does not
// follow later edits.
TLineList played_strokes(TAnimationPlayer& player) {
  return build_export_strokes(flatten_strokes(player.stroke_list), player.expansion_settings());
}

QImage strokes_picture(TAnimationPlayer& player, const TLineList& strokes, int from, int to,
                       std::optional<uint32_t> colour) {
  // With from and to clamped, an empty or reversed range gives a plain white picture.
  // show_first_strokes relies on this when it passes 0 to -1.
  QImage picture = white_picture(player.control_picture.size());
  from = std::max(from, 0);
  to = std::min(to, strokes.stroke_count());
  // Fills are filled only in a pass that draws whole runs.
  const bool saved_pass = player.whole_run_pass;
  player.whole_run_pass = true;
  for (int s = from; s < to; ++s) {
    TObjList stroke = TAnimationPlayer::pen_drawn(strokes.strokes[std::size_t(s)]);
    for (TStrokePoint& p : stroke) p.pen_width = round_half_even(p.pen_width * player.pen_scale);
    // Without a colour the 0 is a mere filler: the flag beside it says whether the colour counts.
    player.render_points(picture, stroke, colour.value_or(0), colour.has_value(), 0, false);
  }
  // The flag belongs to the player, so the value it had before goes back for whatever is drawn
  // next.
  player.whole_run_pass = saved_pass;
  return picture;
}

void fill_stroke_outlines(const TAnimationPlayer& player, QImage& picture, const TLineList& strokes,
                          int from, int to, std::optional<uint32_t> colour) {
  // The same clamping as in strokes_picture, so both can be called with the same range and cover
  // the same strokes.
  from = std::max(from, 0);
  to = std::min(to, strokes.stroke_count());
  for (int s = from; s < to; ++s)
    player.fill_outlines(picture, strokes.strokes[std::size_t(s)], colour.has_value(),
                         colour.value_or(0));
}

QImage practice_base(TAnimationPlayer& player, const TLineList& strokes, bool from_memory) {
  if (from_memory) {
    // The glyph and the picture come back with the pad's next background.
    const bool glyph = std::exchange(player.show_glyph, false);
    const QString picture = std::exchange(player.background_file, QString());
    // Run while the glyph is off and the file name empty, so base_picture is made without them.
    // Both settings are restored right after, but base_picture stays as made here until it is
    // prepared again.
    player.prepare_background();
    player.show_glyph = glyph;
    player.background_file = picture;
    return player.base_picture.copy();
  }
  player.prepare_background();
  // The grey goes onto a copy. base_picture stays free of it, and draw_caption can therefore count
  // the grey as ink to keep clear of.
  QImage base = player.base_picture.copy();
  if (player.host().grey_base_on()) {
    const QImage grey =
        strokes_picture(player, strokes, 0, strokes.stroke_count(), kGreyBaseColour);
    overlay_bitmap(base, grey, {0, 0}, base.size());
    fill_stroke_outlines(player, base, strokes, 0, strokes.stroke_count(), kGreyBaseColour);
  }
  return base;
}

void note_grey_base(TAnimationPlayer& player, const TLineList& strokes, bool from_memory) {
  // The same two conditions as in practice_base, so grey outlines are noted just when the base has
  // them. Noted before show_on_pad, they would be lost to its clear_noted_fills.
  if (from_memory || !player.host().grey_base_on()) return;
  for (const TObjList& stroke : strokes.strokes)
    player.note_outline_fills(stroke, true, kGreyBaseColour);
}

void show_on_pad(TAnimationPlayer& player, const QImage& base, const QImage& ink) {
  copy_picture(player.control_picture, base);
  player.clear_noted_fills();
  overlay_bitmap(player.control_picture, ink, {0, 0}, player.control_picture.size());
  player.show_control_picture();
}

namespace {

// The lines of the text, each broken at spaces (or, in a word too long for a line, between
// characters) so that none is wider than `width`.
QStringList wrapped(const platform::Canvas& canvas, const QString& text, int width) {
  QStringList out;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    // Adds a piece to the current line, or closes that line and starts the next with the piece. On
    // an empty line the piece is taken unmeasured, so its width has to be checked beforehand.
    auto put = [&](const QString& piece) {
      const QString joined = line.isEmpty() ? piece : line + QLatin1Char(' ') + piece;
      if (line.isEmpty() || canvas.text_width(joined) <= width) {
        line = joined;
        return;
      }
      out << line;
      line = piece;
    };
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (canvas.text_width(word) <= width) {
        put(word);
        continue;
      }
      // Too long for any line: as many characters as fit, line by line.
      QString part;
      for (QChar c : word) {
        // An empty part takes its first character even if that alone is too wide, so the loop
        // moves on. With room for four letters, "abcdefghij" gives "abcd" and "efgh", and "ij"
        // stays open for the next word to join.
        if (!part.isEmpty() && canvas.text_width(part + c) > width) {
          put(part);
          out << line;
          line.clear();
          part.clear();
        }
        part += c;
      }
      put(part);
    }
    // Also reached for a paragraph without words, so a blank line in the text stays a blank line.
    out << line;
  }
  return out;
}

// Pixels of the rectangle where the control picture shows something over the base: the
// character's ink, the grey base, strokes being drawn.
int ink_under(const QImage& shown, const QImage& base, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    // Reading rows as QRgb needs 32-bit pictures of equal size and format and an area inside them;
    // draw_caption checks the first and bounds its boxes for the second.
    const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(base.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) count += a[x] != b[x];
  }
  return count;
}

}  // namespace

void draw_caption(TAnimationPlayer& player, const QString& text) {
  platform::Canvas& canvas = player.control_canvas;
  const QImage& shown = player.control_picture;
  const int inset = 2;
  const int room_x = shown.width() - 2 * inset - 2 * kCaptionMargin;
  const int room_y = shown.height() - 2 * inset - 2 * kCaptionMargin;
  if (room_x <= 0 || room_y <= 0) return;
  // Wrapped to the pad's width; on a pad too small for it at the usual size, smaller.
  QFont font = canvas.font;
  QStringList lines;
  int width = 0, height = 0;
  // Starts at a 25th of the box width but at least 8, so 500 gives 20, and goes down by one until
  // the lines fit or size 6 is reached.
  for (int size = std::max(8, player.box_width / 25);; --size) {
    font.setPointSize(size);
    // The canvas measures with its own font, so this comes before wrapping. The last size tried
    // stays set and is the one drawn with below.
    canvas.font = font;
    lines = wrapped(canvas, text, room_x);
    width = height = 0;
    for (const QString& line : lines) {
      width = std::max(width, canvas.text_width(line));
      height += canvas.text_height(line);
    }
    if (height <= room_y || size <= 6) break;
  }
  // Keeps the box, and so the pixels ink_under reads, inside the picture. On a pad 200 wide room_x
  // is 190, so the box is at most 196 wide and spans 2 to 197.
  width = std::min(width, room_x);
  height = std::min(height, room_y);
  // In the corner where it hides the least of the character; the top left when none is
  // better.
  const int box_w = width + 2 * kCaptionMargin, box_h = height + 2 * kCaptionMargin;
  const bool comparable = shown.size() == player.base_picture.size() &&
                          shown.format() == player.base_picture.format() && shown.depth() == 32;
  QRect box(inset, inset, box_w, box_h);
  int least = comparable ? ink_under(shown, player.base_picture, box) : 0;
  for (const QPoint corner :
       {QPoint(shown.width() - inset - box_w, inset), QPoint(inset, shown.height() - inset - box_h),
        QPoint(shown.width() - inset - box_w, shown.height() - inset - box_h)}) {
    // Nothing can beat a corner with no ink. Pictures that cannot be compared keep the top left.
    if (!comparable || least == 0) break;
    const QRect there(corner, box.size());
    const int covered = ink_under(shown, player.base_picture, there);
    // Strictly less, so on a tie the corner tried earlier stays.
    if (covered < least) {
      least = covered;
      box = there;
    }
  }
  // Drawn as outlines and noted for the screen, so that a dense screen shows the caption at
  // its own resolution.
  const auto fill = [&player](const QPainterPath& path, uint32_t colour) {
    platform::fill_outline(player.control_picture, path, colour);
    player.note_outline_fill(path, colour);
  };
  const QRectF outer(box.left(), box.top(), box_w, box_h);
  QPainterPath inside;
  inside.addRect(outer.adjusted(1, 1, -1, -1));
  // The frame as its four sides: a filled outline is filled by the winding rule.
  QPainterPath frame;
  // The sides overlap at the corners, which the winding rule still fills. Two nested rectangles
  // running the same way would have the middle filled too.
  frame.addRect(QRectF(outer.left(), outer.top(), outer.width(), 1));
  frame.addRect(QRectF(outer.left(), outer.bottom() - 1, outer.width(), 1));
  frame.addRect(QRectF(outer.left(), outer.top(), 1, outer.height()));
  frame.addRect(QRectF(outer.right() - 1, outer.top(), 1, outer.height()));
  fill(inside, 0xFFFFFF);
  fill(frame, kCaptionFrame);
  QFont face = canvas.font;
  // Points to pixels at 96 per inch: 12 points become 16 pixels, 10 become 13.
  face.setPixelSize(std::max(1, int(std::nearbyint(face.pointSizeF() * 96 / 72))));
  const QFontMetricsF metrics(face);
  QPainterPath glyphs;
  int y = box.top() + kCaptionMargin;
  for (const QString& line : lines) {
    // If the text is too tall even at size 6, the height was cut to room_y, and the lines that
    // would pass the lower margin are left out.
    if (y + canvas.text_height(line) > box.bottom() + 1 - kCaptionMargin) break;
    // addText places the baseline, hence the ascent added to the top of the line.
    glyphs.addText(QPointF(box.left() + kCaptionMargin, y + metrics.ascent()), face, line);
    y += canvas.text_height(line);
  }
  fill(glyphs, 0x000000);
  player.show_control_picture();
}

void show_first_strokes(TAnimationPlayer& player, const TLineList& strokes, int k) {
  const int n = strokes.stroke_count();
  k = std::clamp(k, 0, n);
  player.stop_playback();
  player.prepare_background();
  QImage ink = strokes_picture(player, strokes, 0, k - 1, std::nullopt);
  // The newest stroke needs a picture of its own because strokes_picture takes one colour for its
  // whole range. For k = 3, strokes 0 and 1 keep their colours and stroke 2 is highlighted on top.
  if (k > 0) {
    const QImage newest = strokes_picture(player, strokes, k - 1, k, player.highlight_colour);
    overlay_bitmap(ink, newest, {0, 0}, ink.size());
  }
  show_on_pad(player, player.base_picture, ink);
  // Outlines follow the overlay so that their smooth edges blend with what is on the pad, and
  // precede the caption so that it counts them when choosing a corner. For k = 0 both ranges are
  // empty.
  fill_stroke_outlines(player, player.control_picture, strokes, 0, k - 1, std::nullopt);
  fill_stroke_outlines(player, player.control_picture, strokes, k - 1, k, player.highlight_colour);
  draw_caption(player, QStringLiteral("%1 / %2").arg(k).arg(n));
}

}  // namespace practice
