/*
 * Plays the cells of a stroke-order sheet over the sheet's own picture. Each timer tick takes one
 * image from step_frames, puts it in Image2 on top of Image1 and advances frame_index, which wraps
 * at the end. The caller fills the cells and places Image2 before calling show_step_window, which
 * resizes Image2 but never moves it. The speed lives only in Timer1's interval, so a choice made
 * by clicking carries over to the next sheet.
 */
#include "export/stepwindow.h"

#include "platform/canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <limits>

// With WA_OpaquePaintEvent Qt does not clear the background, so paintEvent has to fill the whole
// rectangle itself.
StepPicture::StepPicture(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void StepPicture::set_picture(const QImage& picture) {
  picture_ = picture;
  update();
}

void StepPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.drawImage(0, 0, picture_);
}

void StepPicture::mousePressEvent(QMouseEvent* event) {
  emit mouse_down(event->buttons() | event->button());
}

TForm9::TForm9(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QLatin1String(kTitle));
  Image1 = new StepPicture(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image2 = new StepPicture(this);  // made after Image1, so it lies over it
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->resize(0, 0);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(kStartInterval);
  Image2->setToolTip(speed_hint(Timer1->interval()));
  connect(Timer1, &QTimer::timeout, this, &TForm9::Timer1Timer);
  connect(Image2, &StepPicture::mouse_down, this, &TForm9::Image2MouseDown);
  FormCreate();
  Timer1->start();
}

void TForm9::FormCreate() {
  step_frames.clear();
  frame_index = 0;
}

void TForm9::clear_step_frames(std::vector<QImage>& list) {
  while (!list.empty()) list.pop_back();
}

// Leaves frame_index alone: if it lies past the end of a shorter list, ticks do nothing until
// show_step_window resets it.
void TForm9::set_step_frames(const std::vector<QImage>& cells) {
  clear_step_frames(step_frames);
  step_frames.reserve(cells.size());
  for (const QImage& cell : cells) {
    QImage framed = cell.convertToFormat(QImage::Format_RGB32);
    if (!framed.isNull()) {
      platform::Canvas canvas(framed);
      // Without a clear brush the rectangle would paint over the strokes inside the outline.
      canvas.brush.style = platform::BrushStyle::kClear;
      canvas.rectangle(0, 0, framed.width(), framed.height());
    }
    step_frames.push_back(framed);
  }
}

void TForm9::show_step_window(const QImage& sheet) {
  Timer1->stop();
  frame_index = 0;

  // Changing a window flag hides a visible window; the show() below brings it back.
  if (windowFlags() & Qt::WindowStaysOnTopHint) {
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
  }
  resize(sheet.width() + 2, sheet.height() + 3);
  Image1->setGeometry(0, 0, sheet.width(), sheet.height());
  Image1->set_picture(sheet.copy());
  // The cell of the previous sheet would otherwise stay in view until the first tick.
  Image2->set_picture(QImage());
  Image2->resize(0, 0);
  Image2->raise();

  QSize screen_size = screen_size_;
  if (screen_size.isEmpty() && screen()) screen_size = screen()->geometry().size();
  // The frame's margins are known once the window has its platform window.
  if (!testAttribute(Qt::WA_WState_Created)) create();
  const QSize window_size = frameGeometry().size();
  move((screen_size.width() - window_size.width()) / 2,
       (screen_size.height() - window_size.height()) / 2);

  show();
  raise();
  activateWindow();
  // The first cell appears one full interval from here, not at once.
  Timer1->start();
}

void TForm9::Timer1Timer() {
  if (frame_index < 0 || frame_index >= static_cast<int>(step_frames.size())) return;
  const QImage& cell = step_frames[frame_index];
  Image2->resize(cell.size());
  Image2->set_picture(cell);
  ++frame_index;
  if (frame_index >= static_cast<int>(step_frames.size())) frame_index = 0;
  // Every tick restores the width to the sheet's plus 2, while a height set by the user stays.
  resize(Image1->width() + 2, height());
}

void TForm9::Image2MouseDown(Qt::MouseButtons buttons) {
  int interval = Timer1->interval();
  // Left wins when both buttons are down: 900 becomes 800, and 100 stays 100.
  if (buttons & Qt::LeftButton) {
    interval = std::max(interval - kIntervalStep, kShortestInterval);
  } else if (interval <= std::numeric_limits<int>::max() - kIntervalStep) {
    interval += kIntervalStep;
  }
  // Setting the interval of a running timer restarts it, so the next cell comes a full new
  // interval after the click.
  Timer1->setInterval(interval);
  Image2->setToolTip(speed_hint(interval));
}

QString TForm9::speed_hint(int interval) {
  return QStringLiteral("Display speed:%1ms. Left mouse button: faster; Right button:slower")
      .arg(interval);
}

void TForm9::set_heading(const QString& heading) {
  setWindowTitle(heading.isEmpty() ? QLatin1String(kTitle)
                                   : heading + QStringLiteral(" — ") + QLatin1String(kTitle));
}
