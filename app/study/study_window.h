#pragma once
// The study window: today's counts, the prompt (the character's reading and meaning, never
// the character), what to do now, and the buttons of a review: "Show Me" to give up, "Write
// It" once a new character has been traced, and the four grades, the one the attempt
// earned marked. The writing itself happens on the pad of the main window.

#include "study/fsrs.h"
#include "study/study_store.h"

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace study {

class StudyWindow : public QWidget {
  Q_OBJECT

 public:
  using LangText = std::function<QString(const QString&)>;
  StudyWindow(LangText lang_text, QWidget* parent);

  void apply_texts();
  void show_counts(const StudyCounts& counts);
  // A character to write: its prompt, and what the learner does now.
  void show_prompt(const QString& prompt, const QString& doing);
  // A new character has been traced: it is written from memory next.
  void offer_writing();
  // The attempt is over: the grades, `suggested` marked and focused.
  void offer_grades(Grade suggested);
  // Nothing more today, and `note` below: how the session went, or how to fill an empty
  // list.
  void show_done(const QString& note);

  QLabel* counts_label = nullptr;
  QLabel* prompt_label = nullptr;
  QLabel* doing_label = nullptr;
  QPushButton* show_me_button = nullptr;
  QPushButton* write_button = nullptr;
  std::array<QPushButton*, 4> grade_buttons{};  // again, hard, good, easy

 signals:
  void show_me();
  void write_it();
  void graded(study::Grade grade);

 private:
  void show_buttons(bool show_me, bool write, bool grades);
  LangText lang_text_;
  StudyCounts counts_;
};

}  // namespace study
