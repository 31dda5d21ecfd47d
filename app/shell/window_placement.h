#pragma once
// Where a window that works with the pad opens: beside the main window, wholly on the
// screen, never over the pad when the screen has room for both.

#include <QRect>
#include <QSize>

// The frame (decorations included) for a window of frame size `size` beside `anchor`, the
// main window's frame, inside `screen` (the screen's available area). The sides are tried
// in turn - left, right, above, below - and the first where the window fits whole is taken;
// when none has room, the side with the most room, moved inside the screen so that it covers
// as little of the anchor as it can. A window larger than the screen keeps its top left
// corner on the screen.
QRect place_beside(const QRect& anchor, QSize size, const QRect& screen);
