#pragma once
// One frame recorded during a play for an animated GIF.

#include <QImage>

struct FrameRecord {
  QImage picture;  // a copy of the presented frame, RGB32, the control's size
  int delay = 0;   // the time it stood on the pad, in hundredths of a second
};
