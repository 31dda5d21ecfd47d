#pragma once
// A main window for tests: the real program folder, fresh documents and desktop folders and
// scripted dialogs.

#include "platform/dialogs.h"
#include "shell/mainwindow.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

class WindowHome {
 public:
  explicit WindowHome(bool use_clipboard) : use_clipboard_(use_clipboard) {}

  std::unique_ptr<TForm1> start() {
    ShellEnvironment env;
    env.program_dir = QStringLiteral(VEMO_PROGRAM_DIR);
    env.documents_dir = root_.filePath(QStringLiteral("Documents"));
    env.desktop_dir = root_.filePath(QStringLiteral("Desktop"));
    QDir().mkpath(env.documents_dir);
    QDir().mkpath(env.desktop_dir);
    env.dialogs = &dialogs;
    env.use_clipboard = use_clipboard_;
    return std::make_unique<TForm1>(env);
  }
  QString path(const QString& name) const { return root_.filePath(name); }

  platform::ScriptedDialogs dialogs;

 private:
  QTemporaryDir root_;
  bool use_clipboard_;
};
