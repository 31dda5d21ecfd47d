#pragma once
// The message boxes and file, colour, font and folder dialogs the windows use. The real
// one shows Qt dialogs; tests install ScriptedDialogs, which records every text and gives
// prepared answers. Both count as an open modal dialog (platform/modal.h) while they ask.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include "platform/modal.h"

class QWidget;

namespace platform {

// The answer to a question that offers Cancel besides Yes and No.
enum class Choice { yes, no, cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // An information box with an OK button.
  virtual void message(const QString& text, const QString& caption = {}) = 0;
  // An error box with an OK button.
  virtual void error(const QString& text, const QString& caption = {}) = 0;
  // A Yes/No question; true for Yes.
  virtual bool question(const QString& text, const QString& caption = {}) = 0;
  // A Yes/No/Cancel question, for where No loses something: Escape and the box's close
  // button answer Cancel.
  virtual Choice question_with_cancel(const QString& text, const QString& caption = {}) = 0;
  // A file name to save to, or nothing when cancelled. folder may end in a proposed file
  // name, which the dialog offers.
  virtual std::optional<QString> save_file_name(const QString& title, const QString& folder,
                                                const QString& filter) = 0;
  virtual std::optional<QColor> colour(const QColor& initial) = 0;
  virtual std::optional<QFont> font(const QFont& initial) = 0;
  virtual std::optional<QString> folder(const QString& title, const QString& initial) = 0;
};

// The Qt dialogs, parented to a window.
class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void set_parent(QWidget* parent) { parent_ = parent; }
  void message(const QString& text, const QString& caption) override;
  void error(const QString& text, const QString& caption) override;
  bool question(const QString& text, const QString& caption) override;
  Choice question_with_cancel(const QString& text, const QString& caption) override;
  std::optional<QString> save_file_name(const QString& title, const QString& folder,
                                        const QString& filter) override;
  std::optional<QColor> colour(const QColor& initial) override;
  std::optional<QFont> font(const QFont& initial) override;
  std::optional<QString> folder(const QString& title, const QString& initial) override;

 private:
  QWidget* parent_;
};

// Passes everything on to another Dialogs and gives a box without a caption the caption
// of its window (its title as it is when the box is shown), so that no box falls back on
// the application's name.
class CaptionedDialogs : public Dialogs {
 public:
  CaptionedDialogs(Dialogs* target, std::function<QString()> window_caption)
      : target_(target), window_caption_(std::move(window_caption)) {}
  void message(const QString& text, const QString& caption = {}) override {
    target_->message(text, captioned(caption));
  }
  void error(const QString& text, const QString& caption = {}) override {
    target_->error(text, captioned(caption));
  }
  bool question(const QString& text, const QString& caption = {}) override {
    return target_->question(text, captioned(caption));
  }
  Choice question_with_cancel(const QString& text, const QString& caption = {}) override {
    return target_->question_with_cancel(text, captioned(caption));
  }
  std::optional<QString> save_file_name(const QString& title, const QString& folder,
                                        const QString& filter) override {
    return target_->save_file_name(title, folder, filter);
  }
  std::optional<QColor> colour(const QColor& initial) override { return target_->colour(initial); }
  std::optional<QFont> font(const QFont& initial) override { return target_->font(initial); }
  std::optional<QString> folder(const QString& title, const QString& initial) override {
    return target_->folder(title, initial);
  }

 private:
  QString captioned(const QString& caption) const {
    return caption.isEmpty() && window_caption_ ? window_caption_() : caption;
  }
  Dialogs* target_;
  std::function<QString()> window_caption_;
};

// Records what was shown and answers from queues (Yes, cancel when a queue is empty).
class ScriptedDialogs : public Dialogs {
 public:
  // An answer to either kind of question: true is Yes, false No; Choice::cancel answers a
  // Yes/No question No.
  struct Answer {
    Answer(bool yes) : choice(yes ? Choice::yes : Choice::no) {}  // NOLINT: true and false
    Answer(Choice c) : choice(c) {}                               // NOLINT
    Choice choice;
  };
  QStringList shown;     // every text shown or asked, in order
  QStringList captions;  // the caption of each box of `shown` (folder and file titles too)
  std::deque<Answer> answers;
  std::deque<QString> file_names;  // an empty name cancels
  QStringList save_places;         // the folder (or proposed file) each save dialog offered
  std::deque<std::optional<QColor>> colours;
  std::deque<std::optional<QFont>> fonts;
  std::deque<QString> folders;  // an empty name cancels
  // What happens while a dialog is open (a copy in another program, a key, a timer): each
  // dialog in turn runs the next action, if any, before it gives its answer.
  std::deque<std::function<void()>> while_open;

  void message(const QString& text, const QString& caption) override {
    const ModalScope open;
    note(text, caption);
    run_while_open();
  }
  void error(const QString& text, const QString& caption) override {
    const ModalScope open;
    note(text, caption);
    run_while_open();
  }
  bool question(const QString& text, const QString& caption) override {
    const ModalScope open;
    note(text, caption);
    run_while_open();
    return take(answers, Answer(true)).choice == Choice::yes;
  }
  Choice question_with_cancel(const QString& text, const QString& caption) override {
    const ModalScope open;
    note(text, caption);
    run_while_open();
    return take(answers, Answer(true)).choice;
  }
  std::optional<QString> save_file_name(const QString& title, const QString& folder,
                                        const QString&) override {
    const ModalScope open;
    note(title, title);
    save_places << folder;
    run_while_open();
    return non_empty(take(file_names, QString()));
  }
  std::optional<QColor> colour(const QColor&) override {
    const ModalScope open;
    run_while_open();
    return take(colours, std::optional<QColor>());
  }
  std::optional<QFont> font(const QFont&) override {
    const ModalScope open;
    run_while_open();
    return take(fonts, std::optional<QFont>());
  }
  std::optional<QString> folder(const QString& title, const QString&) override {
    const ModalScope open;
    note(title, title);
    run_while_open();
    return non_empty(take(folders, QString()));
  }

 private:
  void run_while_open() {
    if (while_open.empty()) return;
    const std::function<void()> action = std::move(while_open.front());
    while_open.pop_front();
    if (action) action();
  }
  void note(const QString& text, const QString& caption) {
    shown << text;
    captions << caption;
  }
  static std::optional<QString> non_empty(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    return name;
  }
  // The next prepared answer, or the fallback when none is left.
  template <typename T>
  static T take(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
  }
};

}  // namespace platform
