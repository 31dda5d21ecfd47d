#pragma once
// The message boxes and file, colour, font and folder dialogs the windows use. The real
// one shows Qt dialogs; tests install ScriptedDialogs, which records every text and gives
// prepared answers.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

class QWidget;

namespace platform {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // An information box with an OK button.
  virtual void message(const QString& text, const QString& caption = {}) = 0;
  // An error box with an OK button.
  virtual void error(const QString& text, const QString& caption = {}) = 0;
  // A Yes/No question; true for Yes.
  virtual bool question(const QString& text, const QString& caption = {}) = 0;
  // A file name to save to, or nothing when cancelled.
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
  std::optional<QString> save_file_name(const QString& title, const QString& folder,
                                        const QString& filter) override;
  std::optional<QColor> colour(const QColor& initial) override;
  std::optional<QFont> font(const QFont& initial) override;
  std::optional<QString> folder(const QString& title, const QString& initial) override;

 private:
  QWidget* parent_;
};

// Records what was shown and answers from queues (Yes, cancel when a queue is empty).
class ScriptedDialogs : public Dialogs {
 public:
  QStringList shown;  // every text shown or asked, in order
  std::deque<bool> answers;
  std::deque<std::optional<QString>> file_names;
  std::deque<std::optional<QColor>> colours;
  std::deque<std::optional<QFont>> fonts;
  std::deque<std::optional<QString>> folders;

  void message(const QString& text, const QString&) override { shown << text; }
  void error(const QString& text, const QString&) override { shown << text; }
  bool question(const QString& text, const QString&) override {
    shown << text;
    return take(answers).value_or(true);
  }
  std::optional<QString> save_file_name(const QString& title, const QString&,
                                        const QString&) override {
    shown << title;
    return take(file_names).value_or(std::nullopt);
  }
  std::optional<QColor> colour(const QColor&) override {
    return take(colours).value_or(std::nullopt);
  }
  std::optional<QFont> font(const QFont&) override { return take(fonts).value_or(std::nullopt); }
  std::optional<QString> folder(const QString& title, const QString&) override {
    shown << title;
    return take(folders).value_or(std::nullopt);
  }

 private:
  template <typename T>
  static std::optional<T> take(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    T v = queue.front();
    queue.pop_front();
    return v;
  }
};

}  // namespace platform
