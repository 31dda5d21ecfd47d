/*
 * Takes strokes from the mouse and shows the characters they resemble. The box collects points
 * while the button is down and signals only once a stroke is finished, undone or cleared. That
 * signal makes the window match the whole drawing afresh and refill the candidate buttons and the
 * status line. Until load() has succeeded there is nothing to match against, so drawing works but
 * the buttons stay disabled.
 */
#include "recognition/find_window.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace recognition {

namespace {

constexpr double kBox = 200;
constexpr double kGrid = 0.875;  // the grid square's part of the box, as on the pad
const QColor kNineGridColour(0, 170, 255);
const QColor kCrossGridColour(255, 85, 85);

}  // namespace

// --- The writing box ---

WritingBox::WritingBox(QWidget* parent) : QWidget(parent) {
  setMinimumSize(160, 160);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setCursor(Qt::CrossCursor);
  // Qt no longer clears the background with this set, so paintEvent has to fill the whole widget,
  // also the strip beside or below the square.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The square sits in the top left corner of the widget. The minimum of 1 keeps to_box from
// dividing by zero.
double WritingBox::side() const {
  return std::max(1, std::min(width(), height()));
}

// With a side of 300 pixels, x = 150 becomes 100, while x = -20 is held at 0 and x = 320 at 200.
practice::MatchPoint WritingBox::to_box(QPointF position) const {
  const double s = side();
  return {std::clamp(position.x() * kBox / s, 0.0, kBox),
          std::clamp(position.y() * kBox / s, 0.0, kBox)};
}

QPointF WritingBox::to_widget(const practice::MatchPoint& p) const {
  return {p.x * side() / kBox, p.y * side() / kBox};
}

// May come in the middle of a drag. Ending the drag here keeps its remaining moves from being
// added to the stroke before the removed one.
void WritingBox::undo_last_stroke() {
  if (strokes_.empty()) return;
  strokes_.pop_back();
  drawing_ = false;
  update();
  emit strokes_changed();
}

void WritingBox::clear() {
  if (strokes_.empty()) return;
  strokes_.clear();
  drawing_ = false;
  update();
  emit strokes_changed();
}

void WritingBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const double s = side();
  painter.fillRect(QRectF(0, 0, s, s), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  // A side of 240 gives a grid of 210 with a margin of 15 all round.
  const double grid = s * kGrid, left = (s - grid) / 2;
  const QRectF square(left, left, grid, grid);
  // Any style other than 1 or 2 leaves the square without a grid.
  if (grid_style_ == 1) {
    painter.setPen(QPen(kNineGridColour, 2));
    painter.drawRect(square);
    for (int k = 1; k <= 2; ++k) {
      painter.drawLine(QPointF(left + grid * k / 3, left),
                       QPointF(left + grid * k / 3, left + grid));
      painter.drawLine(QPointF(left, left + grid * k / 3),
                       QPointF(left + grid, left + grid * k / 3));
    }
  } else if (grid_style_ == 2) {
    painter.setPen(QPen(kCrossGridColour, 2));
    painter.drawRect(square);
    painter.setPen(QPen(kCrossGridColour, 1, Qt::DotLine));
    const QPointF c = square.center();
    painter.drawLine(QPointF(c.x(), left), QPointF(c.x(), left + grid));
    painter.drawLine(QPointF(left, c.y()), QPointF(left + grid, c.y()));
    painter.drawLine(square.topLeft(), square.bottomRight());
    painter.drawLine(square.topRight(), square.bottomLeft());
  }
  // The pen grows with the box: 6 pixels at a side of 240, and never under 3, which a side below
  // 120 would give.
  painter.setPen(
      QPen(Qt::black, std::max(3.0, s / 40), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (const practice::Polyline& stroke : strokes_) {
    // A press without movement leaves one point, which makes no line; the round cap shows it as a
    // dot.
    if (stroke.size() == 1) {
      painter.drawPoint(to_widget(stroke.front()));
      continue;
    }
    QPainterPath path(to_widget(stroke.front()));
    for (std::size_t k = 1; k < stroke.size(); ++k) path.lineTo(to_widget(stroke[k]));
    painter.drawPath(path);
  }
}

void WritingBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  drawing_ = true;
  // A stroke starts with the pressed point and so is never empty, which paintEvent and
  // mouseMoveEvent rely on when they take its first or last point. No signal yet: the candidates
  // stay those of the last change until the button is released.
  strokes_.push_back({to_box(event->position())});
  update();
}

void WritingBox::mouseMoveEvent(QMouseEvent* event) {
  if (!drawing_ || strokes_.empty()) return;
  const practice::MatchPoint p = to_box(event->position());
  const practice::MatchPoint& last = strokes_.back().back();
  // Skips repeated points, such as those of a drag outside the box that are clamped to the same
  // spot on its edge.
  if (p.x == last.x && p.y == last.y) return;
  strokes_.back().push_back(p);
  update();
}

void WritingBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !drawing_) return;
  // Adds the release position if it differs from the last point. It has to run before drawing_ is
  // cleared, because mouseMoveEvent ignores everything afterwards.
  mouseMoveEvent(event);
  drawing_ = false;
  emit strokes_changed();
}

// --- The window ---

FindWindow::FindWindow(LangText lang_text, QWidget* parent)
    : QDialog(parent), lang_text_(std::move(lang_text)) {
  setObjectName("findbydrawing");
  box_ = new WritingBox(this);
  undo_ = new QPushButton(this);
  clear_ = new QPushButton(this);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  // Room for the longest message, so that the box does not move when the text changes.
  status_->setMinimumHeight(status_->fontMetrics().lineSpacing() * 3);
  status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* row = new QGridLayout;
  QFont big = font();
  big.setPointSizeF(big.pointSizeF() * 1.8);
  for (int i = 0; i < kCandidates; ++i) {
    auto* button = new QPushButton(this);
    button->setFont(big);
    button->setMinimumSize(44, 44);
    button->setEnabled(false);
    // Rows of five: button 7 goes to row 1, column 2.
    row->addWidget(button, i / 5, i % 5);
    // The button keeps only its index and looks up the text when clicked, so it follows every
    // refill of candidates_. The check covers lists shorter than the row of buttons.
    connect(button, &QPushButton::clicked, this, [this, i] {
      if (std::size_t(i) < candidates_.size()) emit chosen(candidates_[std::size_t(i)].text);
    });
    buttons_.push_back(button);
  }

  auto* actions = new QHBoxLayout;
  actions->addWidget(undo_);
  actions->addWidget(clear_);
  actions->addStretch();
  auto* layout = new QVBoxLayout(this);
  // The stretch factor gives the spare height to the writing box.
  layout->addWidget(box_, 1);
  layout->addLayout(actions);
  layout->addLayout(row);
  layout->addWidget(status_);

  connect(undo_, &QPushButton::clicked, box_, &WritingBox::undo_last_stroke);
  connect(clear_, &QPushButton::clicked, box_, &WritingBox::clear);
  connect(box_, &WritingBox::strokes_changed, this, &FindWindow::recognize);
  // Comes last because it also runs recognize(), which uses the box, the status label and all
  // kCandidates buttons.
  apply_texts();
}

FindWindow::~FindWindow() = default;

// A failed read leaves recognizer_ null, so a later call tries the file again; after a success the
// path is no longer looked at.
QString FindWindow::load(const QString& path) {
  if (recognizer_) return {};
  const RecognizerFile file = read_recognizer_file(path);
  switch (file.problem) {
    case RecognizerFile::Problem::kMissing:
      return lang_text_("0795").arg(file.detail);
    case RecognizerFile::Problem::kDamaged:
      return lang_text_("0796").arg(file.detail);
    case RecognizerFile::Problem::kNone:
      break;
  }
  recognizer_ = std::make_unique<Recognizer>(file);
  // Strokes may have been drawn before the data was there; this gives them their candidates at
  // once.
  recognize();
  return {};
}

void FindWindow::apply_texts() {
  setWindowTitle(lang_text_("0790"));
  undo_->setText(lang_text_("0791"));
  clear_->setText(lang_text_("0792"));
  // The status line is worded in recognize(), so it changes language only by running that again.
  recognize();
}

QString FindWindow::status_text() const {
  return status_->text();
}

// Starts from all strokes each time and keeps nothing from the previous run. With three
// candidates, buttons 0 to 2 get a text and buttons 3 to 9 are blanked and disabled, so none
// offers an outdated character.
void FindWindow::recognize() {
  const auto& strokes = box_->strokes();
  candidates_.clear();
  if (recognizer_) candidates_ = recognizer_->recognize(strokes, kCandidates);
  for (int i = 0; i < kCandidates; ++i) {
    const bool used = std::size_t(i) < candidates_.size();
    buttons_[std::size_t(i)]->setText(used ? candidates_[std::size_t(i)].text : QString());
    buttons_[std::size_t(i)]->setEnabled(used);
  }
  undo_->setEnabled(!strokes.empty());
  clear_->setEnabled(!strokes.empty());
  // The "0794" message needs a loaded recognizer that found nothing. Strokes drawn before loading
  // leave the line blank instead, as do strokes with candidates.
  if (recognizer_ && !strokes.empty() && candidates_.empty())
    status_->setText(lang_text_("0794").arg(strokes.size()));
  else if (strokes.empty())
    status_->setText(lang_text_("0793"));
  else
    status_->clear();
}

}  // namespace recognition
