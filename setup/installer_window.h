#pragma once
// The installer's window: the destination folder, a button that installs and one that
// removes. Installing unpacks the package on the worker thread TMyThread; the completion
// steps (the records, the shortcuts, the closing message) run on the window's thread once
// the worker has ended.

#include "platform/dialogs.h"
#include "settings/lang_table.h"
#include "setup/depackaging.h"
#include "setup/profile.h"
#include "setup/shortcuts.h"

#include <QImage>
#include <QThread>
#include <QWidget>
#include <deque>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace installer {

// Where the installer finds its files and puts the installation's records; main() fills it
// from the system (system_environment), tests from temporary folders.
struct InstallerEnvironment {
  QString installer_dir;        // english.txt, index.dat, filepack.dat, the pictures; ends in "/"
  QString settings_file;        // the INI file that stands for the registry
  ShortcutPlaces shortcuts;     // desktop and applications folders
  QString default_destination;  // the destination offered first
  platform::Dialogs* dialogs = nullptr;
  ProductProfile profile = scrivano_profile();
};

// The places on this system: as root the settings under /etc/xdg, the menu entry in
// /usr/local/share/applications and "/opt/" as destination; otherwise the user's
// ~/.config, ~/.local/share/applications and ~/.local/share/.
InstallerEnvironment system_environment(platform::Dialogs* dialogs);

// The worker: runs start_install once per start and passes what it reports to the window
// as queued signals.
class TMyThread : public QThread, public UnpackObserver {
  Q_OBJECT

 public:
  explicit TMyThread(QObject* parent = nullptr) : QThread(parent) {}
  // Set before start().
  void set_request(const UnpackRequest& request) { request_ = request; }
  // Valid once the thread has finished.
  const UnpackResult& result() const { return result_; }

 signals:
  void package_size_known(qint64 bytes);
  void picture_shown(const QString& path);
  void progressed(const QString& line, qint64 total_copied);
  void message_shown(const QString& text);

 protected:
  void run() override;

 private:
  void package_size(qint64 bytes) override { emit package_size_known(bytes); }
  void picture(const QString& path) override { emit picture_shown(path); }
  void progress(const QString& line, qint64 total_copied) override {
    emit progressed(line, total_copied);
  }
  void message(const QString& text) override { emit message_shown(text); }
  bool stop_requested() override { return isInterruptionRequested(); }

  UnpackRequest request_;
  UnpackResult result_;
};

// The progress line: text on a strip 30 pixels high and width wide, filled with the
// window colour first.
QImage progress_strip(const QString& text, int width, const QFont& font);

// The window colour, 12171635 (0x00BBGGRR).
QColor window_colour();

inline const QString kMissingLanguageFile = QStringLiteral(
    "找不到語言檔案, 安裝/解裝不能繼續! Language file not found! Install/Uninstall cannot "
    "continue!");

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Runs FormCreate.
  explicit TForm1(const InstallerEnvironment& environment, QWidget* parent = nullptr);
  // FormDestroy: a worker still unpacking is told to stop and waited for.
  ~TForm1() override;

  void FormCreate();
  void Button4Click();  // install
  void Button5Click();  // choose the destination
  void Button6Click();  // remove
  void Edit1Change();

  // Completion, on the window's thread after the worker has ended.
  void onterminate_handler();
  void addkey(const QString& key_path, const QString& value, const QString& value_name);
  void reg_uninstall_info(const QString& folder);
  void create_shortcuts();
  void delete_shortcuts();
  QString extract_keyvalue(const QString& key_path, const QString& value_name) const;

  QString get_lang_text(const QString& id) const { return lang_table.get_lang_text(id); }

  // State
  InstallerEnvironment env;
  LangTable lang_table;
  QString destination;
  QString install_folder;  // ends in "/"
  qint64 total_copied = 0;
  qint64 package_size = 0;
  QImage progress_picture;      // what Image1 shows
  bool startup_failed = false;  // the language file is missing
  bool ended = false;           // the installer has finished its work and closed

  // Controls, by their form names
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button5 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button6 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  TMyThread* worker = nullptr;

 signals:
  // The worker's end has been handled (completion steps, or the failure shown).
  void unpacking_handled();
  void installer_ended();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_controls();
  void layout_controls();
  void set_buttons_enabled(bool enabled);
  void show_picture(const QString& path);
  void show_progress(const QString& line, qint64 copied);
  void set_package_size(qint64 bytes);
  void stop_worker();
  void end_installer();
  // Message boxes and the completion steps run one after the other, never inside each
  // other: a box's own event loop may deliver the worker's next report.
  void in_turn(std::function<void()> step);

  std::deque<std::function<void()>> steps_;
  bool running_steps_ = false;
  bool stopping_ = false;
};

}  // namespace installer
