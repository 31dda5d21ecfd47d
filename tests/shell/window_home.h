#pragma once
// Homes for a main window in tests: the real program folder or one of links to it, fresh
// documents and desktop folders and scripted dialogs.

#include "platform/dialogs.h"
#include "shell/mainwindow.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// A program folder of links to the real one, so that single files can be taken away or
// replaced, an empty documents folder and, if asked for, a desktop folder; without one the
// desktop is the documents folder.
class LinkedProgramHome {
 public:
  explicit LinkedProgramHome(bool with_desktop) {
    program = root_.filePath(QStringLiteral("program"));
    documents = root_.filePath(QStringLiteral("Documents"));
    desktop = with_desktop ? root_.filePath(QStringLiteral("Desktop")) : documents;
    QDir().mkpath(program);
    QDir().mkpath(documents);
    if (with_desktop) QDir().mkpath(desktop);
    const QDir real(QStringLiteral(VEMO_PROGRAM_DIR));
    for (const QFileInfo& file : real.entryInfoList(QDir::Files))
      QFile::link(file.absoluteFilePath(), program + QLatin1Char('/') + file.fileName());
  }

  bool valid() const { return root_.isValid(); }
  // A file of the user's data folder, where a window started here keeps its records.
  QString user_data(const QString& name) const {
    return documents + QStringLiteral("/scv user data/") + name;
  }
  bool has_program_file(const QString& name) const {
    return QFileInfo::exists(program + QLatin1Char('/') + name);
  }
  void remove_program_file(const QString& name) const {
    QFile::remove(program + QLatin1Char('/') + name);
  }
  bool replace_program_file(const QString& name, const QByteArray& bytes) const {
    remove_program_file(name);
    return write_file(program + QLatin1Char('/') + name, bytes);
  }

  // A window on these folders with a 1280 x 1024 screen, without the shared clipboard.
  ShellEnvironment environment(platform::ScriptedDialogs& dialogs) const {
    ShellEnvironment env;
    env.program_dir = program;
    env.documents_dir = documents;
    env.desktop_dir = desktop;
    env.screen_size = QSize(1280, 1024);
    env.dialogs = &dialogs;
    env.use_clipboard = false;
    return env;
  }

  QString program, documents, desktop;

 private:
  QTemporaryDir root_;
};
