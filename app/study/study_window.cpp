/*
 * Shows one stage of a review at a time by choosing which buttons are visible. show_prompt,
 * offer_writing, offer_grades and show_done each set their texts and then call show_buttons, which
 * hides what the stage does not use and refits the height. Clicks leave only as signals, and no
 * click changes the stage here, so whoever receives the signal makes the next call. The last
 * counts are kept, so apply_texts can write them again in another language.
 */
#include "study/study_window.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace study {

namespace {

// The floor for short button texts: a row that needs 280 pixels still gets a window of 320.
constexpr int kMinimumWidth = 320;

// The grade buttons' texts and the grades, in the order they stand.
constexpr std::array<std::pair<const char*, Grade>, 4> kGrades = {{{"0868", Grade::kAgain},
                                                                   {"0869", Grade::kHard},
                                                                   {"0870", Grade::kGood},
                                                                   {"0871", Grade::kEasy}}};

}  // namespace

StudyWindow::StudyWindow(LangText lang_text, QWidget* parent)
    : QWidget(parent, Qt::Tool), lang_text_(std::move(lang_text)) {
  setObjectName("studywindow");
  auto* layout = new QVBoxLayout(this);
  counts_label = new QLabel(this);
  prompt_label = new QLabel(this);
  QFont big = prompt_label->font();
  // Relative to the label's own font, so a 10-point font gives a 14-point prompt.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  prompt_label->setFont(big);
  prompt_label->setWordWrap(true);
  // QLabel guesses the format by default, and a prompt that resembles markup would be drawn as
  // rich text.
  prompt_label->setTextFormat(Qt::PlainText);
  doing_label = new QLabel(this);
  doing_label->setWordWrap(true);
  layout->addWidget(counts_label);
  layout->addWidget(prompt_label);
  layout->addWidget(doing_label);
  auto* row = new QHBoxLayout;
  show_me_button = new QPushButton(this);
  write_button = new QPushButton(this);
  row->addWidget(show_me_button);
  row->addWidget(write_button);
  for (std::size_t i = 0; i < kGrades.size(); ++i) {
    grade_buttons[i] = new QPushButton(this);
    row->addWidget(grade_buttons[i]);
    const Grade grade = kGrades[i].second;
    connect(grade_buttons[i], &QPushButton::clicked, this, [this, grade] { emit graded(grade); });
  }
  layout->addLayout(row);
  connect(show_me_button, &QPushButton::clicked, this, &StudyWindow::show_me);
  connect(write_button, &QPushButton::clicked, this, &StudyWindow::write_it);
  // Needs the layout and every label and button to exist, since it fills them and measures the
  // row.
  apply_texts();
  show_buttons(false, false, false);
}

void StudyWindow::apply_texts() {
  setWindowTitle(lang_text_("0860"));
  show_me_button->setText(lang_text_("0867"));
  write_button->setText(lang_text_("0872"));
  for (std::size_t i = 0; i < kGrades.size(); ++i)
    grade_buttons[i]->setText(lang_text_(QLatin1String(kGrades[i].first)));
  show_counts(counts_);
  // As wide as the row of grades from the start: the window keeps its width through a
  // review and never grows over the pad beside it.
  int row = 0;
  for (QPushButton* b : grade_buttons) row += b->sizeHint().width();
  const QMargins margins = layout()->contentsMargins();
  // Four buttons have three gaps between them: with buttons of 80, spacing 6 and side margins of
  // 9, the width is 320 + 18 + 18 = 356.
  setFixedWidth(
      std::max(kMinimumWidth, row + 3 * layout()->spacing() + margins.left() + margins.right()));
}

void StudyWindow::show_counts(const StudyCounts& counts) {
  counts_ = counts;
  // Each arg fills the lowest-numbered marker left, so a translation may move %1 (due), %2 (fresh)
  // and %3 (done today) about.
  counts_label->setText(
      lang_text_("0863").arg(counts.due).arg(counts.fresh).arg(counts.done_today));
}

void StudyWindow::show_prompt(const QString& prompt, const QString& doing) {
  prompt_label->setText(prompt);
  doing_label->setText(doing);
  show_buttons(true, false, false);
}

void StudyWindow::offer_writing() {
  doing_label->setText(lang_text_("0866"));
  show_buttons(false, true, false);
  write_button->setFocus();
}

void StudyWindow::offer_grades(Grade suggested) {
  doing_label->setText(lang_text_("0878"));
  show_buttons(false, false, true);
  for (std::size_t i = 0; i < kGrades.size(); ++i) {
    const bool marked = kGrades[i].second == suggested;
    // Set on all four, because the mark of the previous character would otherwise stay on its
    // button.
    grade_buttons[i]->setDefault(marked);
    if (marked) grade_buttons[i]->setFocus();
  }
}

void StudyWindow::show_done(const QString& note) {
  prompt_label->setText(lang_text_("0864"));
  doing_label->setText(note);
  show_buttons(false, false, false);
}

void StudyWindow::show_buttons(bool show_me, bool write, bool grades) {
  show_me_button->setVisible(show_me);
  write_button->setVisible(write);
  for (QPushButton* b : grade_buttons) b->setVisible(grades);
  // The window takes the height its texts need now.
  adjustSize();
}

}  // namespace study
