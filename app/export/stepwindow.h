#pragma once
// The step-by-step stroke order window: shows a whole stroke-order sheet and, in the white
// band at its bottom left, plays the sheet's cells one after another. Clicking the playing
// cell changes the speed. The window is made once at program start and only hidden when the
// user closes it; the sheet renderer fills it and shows it again for every sheet:
//
//   step_window->set_step_frames(cells);
//   step_window->Image2->move(0, sheet.height() - cells.back().height());
//   step_window->show_step_window(sheet);

#include <QImage>
#include <QSize>
#include <QWidget>
#include <vector>

class QTimer;

// A picture control: paints its picture at its top-left corner and reports mouse presses.
class StepPicture : public QWidget {
  Q_OBJECT

 public:
  explicit StepPicture(QWidget* parent = nullptr);
  void set_picture(const QImage& picture);
  const QImage& picture() const { return picture_; }

 signals:
  // `buttons` holds every button down at the press, the pressed one included.
  void mouse_down(Qt::MouseButtons buttons);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};

class TForm9 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kStartInterval = 900;  // ms between two cells at start
  static constexpr int kIntervalStep = 100;   // ms a click takes off or adds
  // A faster speed is not offered: a shorter interval would not let the eye follow the
  // strokes, and an interval of 0 would leave the timer firing without pause.
  static constexpr int kShortestInterval = 100;

  // Runs FormCreate: no cells, the timer cycling at kStartInterval.
  explicit TForm9(QWidget* parent = nullptr);

  void FormCreate();
  // Replaces the cells by copies of `cells`, each with a one-pixel black outline.
  void set_step_frames(const std::vector<QImage>& cells);
  // Drops every picture of `list`.
  static void clear_step_frames(std::vector<QImage>& list);
  // Puts `sheet` into the window, sizes the window to it, centres it on the screen, shows
  // it and plays the cells from the first; the speed stays as the user chose it.
  void show_step_window(const QImage& sheet);
  // Shows the next cell and moves on, back to the first after the last.
  void Timer1Timer();
  // Left button among `buttons`: faster; otherwise slower. The hint tells the new speed.
  void Image2MouseDown(Qt::MouseButtons buttons);

  // The screen the window is centred on; empty (the default) takes the window's own screen.
  void set_screen_size(const QSize& size) { screen_size_ = size; }

  static QString speed_hint(int interval);

  static constexpr char kTitle[] = "Step-by-step Stroke Order";
  // The title names the character and its reading before the window's own name:
  // "讓 ràng · allow, permit, yield, concede — Step-by-step Stroke Order".
  void set_heading(const QString& heading);

  // Components, with their names in the form.
  StepPicture* Image1 = nullptr;  // the whole sheet
  StepPicture* Image2 = nullptr;  // the current cell, over Image1
  QTimer* Timer1 = nullptr;

  std::vector<QImage> step_frames;  // the window's own copies, outlined
  int frame_index = 0;              // the cell the next tick shows

 private:
  QSize screen_size_;
};
