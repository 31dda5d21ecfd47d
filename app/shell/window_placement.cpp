#include "shell/window_placement.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kGap = 8;  // between the two frames

// The frame moved the least that lies inside the screen (top left first when it cannot).
QRect inside(QRect frame, const QRect& screen) {
  if (frame.right() > screen.right()) frame.moveRight(screen.right());
  if (frame.bottom() > screen.bottom()) frame.moveBottom(screen.bottom());
  if (frame.left() < screen.left()) frame.moveLeft(screen.left());
  if (frame.top() < screen.top()) frame.moveTop(screen.top());
  return frame;
}

}  // namespace

QRect place_beside(const QRect& anchor, QSize size, const QRect& screen) {
  // Centred on the anchor across the side it stands on.
  const int middle_top = anchor.center().y() - size.height() / 2;
  const int middle_left = anchor.center().x() - size.width() / 2;
  struct Side {
    QRect frame;
    int room;  // how much of the window's extent the screen holds on that side
  };
  const std::array<Side, 4> sides{{
      {QRect(QPoint(anchor.left() - kGap - size.width(), middle_top), size),
       anchor.left() - kGap - screen.left()},
      {QRect(QPoint(anchor.right() + 1 + kGap, middle_top), size),
       screen.right() - anchor.right() - kGap},
      {QRect(QPoint(middle_left, anchor.top() - kGap - size.height()), size),
       anchor.top() - kGap - screen.top()},
      {QRect(QPoint(middle_left, anchor.bottom() + 1 + kGap), size),
       screen.bottom() - anchor.bottom() - kGap},
  }};
  const auto needed = [&](std::size_t k) { return k < 2 ? size.width() : size.height(); };
  for (std::size_t k = 0; k < sides.size(); ++k) {
    const QRect frame = inside(sides[k].frame, screen);
    if (sides[k].room >= needed(k) && !frame.intersects(anchor)) return frame;
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < sides.size(); ++k)
    if (sides[k].room - needed(k) > sides[best].room - needed(best)) best = k;
  return inside(sides[best].frame, screen);
}
