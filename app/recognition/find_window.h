#pragma once
// The "Find by Drawing" window: a writing box with the pad's grid where the user writes a
// character with the mouse, a touchpad or a tablet, Undo Last Stroke and Clear, and the ten
// closest characters, closest first, updated after every stroke. Choosing one emits
// chosen(); the main window shows and plays it.

#include "recognition/recognizer.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace recognition {

// The box itself. Strokes are kept in box coordinates (200 x 200) whatever its size on the
// screen; a drag that leaves the box stays on its edge.
class WritingBox : public QWidget {
  Q_OBJECT
 public:
  explicit WritingBox(QWidget* parent = nullptr);
  void set_grid_style(int style) {
    grid_style_ = style;
    update();
  }  // 1 nine squares, 2 cross
  const std::vector<practice::Polyline>& strokes() const { return strokes_; }
  void undo_last_stroke();
  void clear();
  QSize sizeHint() const override { return {240, 240}; }

 signals:
  void strokes_changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  practice::MatchPoint to_box(QPointF position) const;
  QPointF to_widget(const practice::MatchPoint& p) const;
  double side() const;

  std::vector<practice::Polyline> strokes_;
  bool drawing_ = false;
  int grid_style_ = 2;
};

class FindWindow : public QDialog {
  Q_OBJECT
 public:
  using LangText = std::function<QString(const QString&)>;
  FindWindow(LangText lang_text, QWidget* parent = nullptr);
  ~FindWindow() override;

  // Reads the handwriting data once; later calls keep what was read. On a missing or
  // damaged file: the message to show (in the language in use), and the window stays empty.
  QString load(const QString& path);
  bool loaded() const { return recognizer_ != nullptr; }
  void apply_texts();  // after a change of language

  WritingBox* writing_box() const { return box_; }
  const std::vector<Candidate>& candidates() const { return candidates_; }
  QPushButton* candidate_button(int i) const { return buttons_[std::size_t(i)]; }
  QPushButton* undo_button() const { return undo_; }
  QPushButton* clear_button() const { return clear_; }
  QString status_text() const;

  static constexpr int kCandidates = 10;

 signals:
  void chosen(const QString& character);

 private:
  void recognize();

  LangText lang_text_;
  std::unique_ptr<Recognizer> recognizer_;
  WritingBox* box_ = nullptr;
  QPushButton* undo_ = nullptr;
  QPushButton* clear_ = nullptr;
  QLabel* status_ = nullptr;
  std::vector<QPushButton*> buttons_;
  std::vector<Candidate> candidates_;
};

}  // namespace recognition
