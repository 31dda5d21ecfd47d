#pragma once
// A learner's strokes on the pad in tests: drawn with the left button through the widget's
// own mouse events, and the pixels of one colour counted on a picture.

#include "platform/canvas.h"
#include "practice/stroke_match.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cmath>

inline QPoint pixel(practice::MatchPoint p) {
  return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
}

inline void move_mouse(QWidget* widget, QPoint at) {
  QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

// Draws the stroke on the widget with the left button: down, along, up.
inline void draw(QWidget* widget, const practice::Polyline& stroke) {
  QTest::mousePress(widget, Qt::LeftButton, {}, pixel(stroke.front()));
  for (std::size_t i = 1; i + 1 < stroke.size(); i += 3) move_mouse(widget, pixel(stroke[i]));
  QTest::mouseRelease(widget, Qt::LeftButton, {}, pixel(stroke.back()));
}

inline int pixels_of(const QImage& picture, uint32_t colour) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (platform::from_qrgb(picture.pixel(x, y)) == colour) ++count;
  return count;
}
