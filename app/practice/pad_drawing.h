#pragma once
// Drawing a character's strokes on the pad outside a play: for stepping through the strokes
// and for practice. Everything goes into the player's control picture, as the player's own
// drawing does.

#include "chardata/linelist.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

class TAnimationPlayer;

namespace practice {

// The strokes on the pad as a play draws them: lines and curves expanded, joins folded, no
// flash frames. Edited strokes count as they are now.
TLineList played_strokes(TAnimationPlayer& player);

// The pen-drawn strokes of [from, to) drawn on a white picture of the pad's size, with the
// player's pen scale; a colour given replaces the strokes' own. Fills are filled.
QImage strokes_picture(TAnimationPlayer& player, const TLineList& strokes, int from, int to,
                       std::optional<uint32_t> colour);

// The outlines of the strokes [from, to) that have one, filled smoothly straight onto the
// picture (strokes_picture leaves them out: a smooth edge needs what lies under it); a
// colour given replaces the strokes' own.
void fill_stroke_outlines(const TAnimationPlayer& player, QImage& picture, const TLineList& strokes,
                          int from, int to, std::optional<uint32_t> colour);

// The pad's base picture with the grey character over it when the grey base is on. From
// memory nothing of the character shows: no grey copy, Kai glyph or background picture,
// only the grid.
QImage practice_base(TAnimationPlayer& player, const TLineList& strokes, bool from_memory);

// Notes the grey outlines of practice_base for the screen (see
// TAnimationPlayer::note_outline_fill), after show_on_pad has put that base on the pad.
void note_grey_base(TAnimationPlayer& player, const TLineList& strokes, bool from_memory);

// Puts base and ink (white is empty) into the control picture and shows it. Outlines noted
// before are forgotten.
void show_on_pad(TAnimationPlayer& player, const QImage& base, const QImage& ink);

// A few lines of text in a framed box at the top left of the control picture.
void draw_caption(TAnimationPlayer& player, const QString& text);

// Stepping: the character with its first k strokes, the k-th in the highlight colour, and
// "k / n" in the corner.
void show_first_strokes(TAnimationPlayer& player, const TLineList& strokes, int k);

}  // namespace practice
