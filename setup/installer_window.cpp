/*
 * Runs the installer's window: it installs the package on a worker thread, records the result and
 * creates shortcuts, or removes an earlier installation. Button4Click hands the worker a request;
 * the worker's reports return to the window's thread as signals, and onterminate_handler finishes
 * according to the outcome. Message boxes raised by the worker and the completion steps share the
 * queue in in_turn, so a box left open delays completion instead of being overtaken by it. Closing
 * the window sets stopping_, which suppresses any completion still waiting.
 */
#include "setup/installer_window.h"
#include "platform/folders.h"

#include "setup/install_records.h"
#include "setup/package_index.h"
#include "setup/removal.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <climits>

#include <unistd.h>

namespace installer {

namespace {

constexpr int kStripHeight = 30;
constexpr int kProgressUnit = 128;  // the progress bar counts the package in 128-byte units

}  // namespace

InstallerEnvironment system_environment(platform::Dialogs* dialogs) {
  // The profile is already filled by its member initialiser, so default_file can use it below.
  InstallerEnvironment env;
  const bool root = geteuid() == 0;
  // File names are appended to this folder without a separator, as in installer_dir +
  // "english.txt", so the slash has to be there.
  env.installer_dir = platform::with_slash(QCoreApplication::applicationDirPath());
  env.settings_file = InstallRecords::default_file(env.profile, root);
  // The XDG desktop folder (user-dirs.dirs), used only when it exists.
  env.shortcuts.desktop_dir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  env.shortcuts.applications_dir =
      root ? QStringLiteral("/usr/local/share/applications")
           : QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  env.default_destination = root ? QStringLiteral("/opt/")
                                 : platform::with_slash(QStandardPaths::writableLocation(
                                       QStandardPaths::GenericDataLocation));
  // Nothing here deletes the dialogs; they must outlive the window that uses them.
  env.dialogs = dialogs;
  return env;
}

void TMyThread::run() {
  // The thread object is reused for a second attempt, so the earlier outcome is cleared before
  // unpacking starts.
  result_ = UnpackResult{};
  result_ = start_install(request_, *this);
}

QColor window_colour() {
  constexpr unsigned kColour = 12171635;  // 0x00BBGGRR
  // Red is the lowest byte: 12171635 is 0xB9B973, which gives red 115, green 185 and blue 185.
  // QColor takes red first, hence the order of the shifts.
  return QColor(kColour & 0xFF, (kColour >> 8) & 0xFF, (kColour >> 16) & 0xFF);
}

QImage progress_strip(const QString& text, int width, const QFont& font) {
  QImage strip(width, kStripHeight, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, so without the fill the area around the text would show
  // garbage.
  strip.fill(window_colour());
  QPainter painter(&strip);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 0, width, kStripHeight), Qt::AlignLeft | Qt::AlignTop, text);
  return strip;
}

TForm1::TForm1(const InstallerEnvironment& environment, QWidget* parent)
    : QWidget(parent), env(environment) {
  // The controls must exist first: FormCreate sets their texts and positions.
  build_controls();
  FormCreate();
}

TForm1::~TForm1() {
  // The worker is a child of the window and is deleted with it; destroying a QThread that still
  // runs aborts the program, so it has to end here.
  stop_worker();
}

void TForm1::build_controls() {
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, window_colour());
  setPalette(colours);
  QFont form_font(QStringLiteral("新細明體"));
  form_font.setPixelSize(16);
  setFont(form_font);
  resize(459, 423);

  Label1 = new QLabel(this);
  Label1->setGeometry(24, 56, 95, 19);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(24, 90, 333, 28);
  Button5 = new QPushButton(this);
  Button5->setGeometry(368, 92, 73, 25);
  Button4 = new QPushButton(this);
  Button4->setGeometry(24, 144, 193, 33);
  Button6 = new QPushButton(this);
  Button6->setGeometry(248, 144, 193, 33);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(8, 192, 433, 17);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  Image1 = new QLabel(this);
  Image1->setGeometry(8, 224, 441, 25);
  // The strip is 30 pixels high but this label only 25. Aligned to the top left, the start of the
  // text stays visible and the surplus is cut off at the bottom.
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image2 = new QLabel(this);
  Image2->setGeometry(8, 256, 440, 150);

  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);

  // One worker serves every attempt. Its signals are emitted on its own thread while the window
  // lives on another, so Qt queues them and the slots run on the window's thread.
  worker = new TMyThread(this);
  connect(worker, &TMyThread::package_size_known, this, &TForm1::set_package_size);
  connect(worker, &TMyThread::picture_shown, this, &TForm1::show_picture);
  connect(worker, &TMyThread::progressed, this, &TForm1::show_progress);
  // Passing the window as context makes the lambda run on the window's thread; without it, the box
  // would be opened from the worker's thread.
  connect(worker, &TMyThread::message_shown, this, [this](const QString& text) {
    in_turn([this, text] { env.dialogs->message(text, windowTitle()); });
  });
  connect(worker, &QThread::finished, this, &TForm1::onterminate_handler);
}

void TForm1::FormCreate() {
  // The language file lies beside the installer.
  const QString language_file = env.installer_dir + QStringLiteral("english.txt");
  // On failure the window stays without texts or destination, and main() returns 1 on
  // startup_failed without showing it.
  if (!QFileInfo::exists(language_file) || !lang_table.load_file(language_file)) {
    env.dialogs->error(kMissingLanguageFile);
    startup_failed = true;
    return;
  }
  setWindowTitle(get_lang_text(QStringLiteral("000")));
  Label1->setText(get_lang_text(QStringLiteral("001")));
  Button4->setText(get_lang_text(QStringLiteral("002")));
  Button6->setText(get_lang_text(QStringLiteral("003")));
  Button5->setText(get_lang_text(QStringLiteral("004")));
  setWindowTitle(get_lang_text(QStringLiteral("02")));

  layout_controls();
  // A copy of the installer left in the install folder removes; it has no package to install.
  Button4->setEnabled(QFileInfo::exists(env.installer_dir + kIndexFile));
  Button4->setFocus();

  // Set before the field: setText triggers Edit1Change, which would put the old destination back
  // if the two differed.
  destination = env.default_destination;
  Edit1->setText(destination);
}

void TForm1::layout_controls() {
  // right() is x + width - 1, hence the + 1. Button5 ends at 441 and the left margin of 24 is
  // repeated, giving 465, wider than the initial 459. Downwards, 406 + 15 = 421 is less than 423,
  // so the height stays.
  const int right = Button5->geometry().right() + 1 + Label1->x();
  const int bottom = Image2->geometry().bottom() + 1 + 15;
  resize(std::max(width(), right), std::max(height(), bottom));
  // Centred after the resize, because the new width counts: (465 - 441) / 2 puts Image1 at 12.
  Image1->move((width() - Image1->width()) / 2, Image1->y());
  Image2->move((width() - Image2->width()) / 2, Image2->y());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void TForm1::set_buttons_enabled(bool enabled) {
  Button4->setEnabled(enabled);
  Button5->setEnabled(enabled);
  Button6->setEnabled(enabled);
}

void TForm1::Edit1Change() {
  // The field only shows the destination; the folder is chosen with Button5.
  if (Edit1->text() != destination) Edit1->setText(destination);
}

void TForm1::Button5Click() {
  // Cancelling, or choosing a blank name, goes back to the default destination, not to the one
  // chosen before.
  const std::optional<QString> chosen =
      env.dialogs->folder(get_lang_text(QStringLiteral("001")), destination);
  if (chosen && !chosen->trimmed().isEmpty())
    destination = *chosen;
  else
    destination = env.default_destination;
  Edit1->setText(destination);
}

void TForm1::Button4Click() {
  // The request must not be replaced while the worker is reading it.
  if (worker->isRunning()) return;
  // The buttons stay disabled until onterminate_handler meets an outcome that allows another
  // attempt.
  set_buttons_enabled(false);
  total_copied = 0;
  UnpackRequest request;
  request.installer_dir = env.installer_dir;
  request.destination = destination;
  request.install_subfolder = env.profile.install_subfolder;
  // The texts are looked up here and travel in the request, so the worker need not reach into the
  // window's language table.
  request.texts.folder_not_created = get_lang_text(QStringLiteral("011"));
  request.texts.subfolder_before = get_lang_text(QStringLiteral("012"));
  request.texts.subfolder_after = get_lang_text(QStringLiteral("013"));
  request.texts.progress_prefix = get_lang_text(QStringLiteral("017"));
  worker->set_request(request);
  worker->start(QThread::NormalPriority);
}

void TForm1::set_package_size(qint64 bytes) {
  package_size = bytes;
  // Rounded up so that a partial unit counts: 300 bytes give (300 + 127) / 128 = 3 units.
  const qint64 units = (bytes + kProgressUnit - 1) / kProgressUnit;
  // At least 1, because a range of 0 to 0 turns QProgressBar into a busy indicator; at most
  // INT_MAX, because setRange takes int.
  ProgressBar1->setRange(0, int(std::clamp<qint64>(units, 1, INT_MAX)));
  ProgressBar1->setValue(0);
}

void TForm1::show_progress(const QString& line, qint64 copied) {
  total_copied = copied;
  // Division rounds down, so the end is handled separately: of 300 bytes, 256 copied show 2 of 3
  // units, and 300 copied would also show 2 without jumping to the maximum.
  const qint64 units = copied >= package_size ? ProgressBar1->maximum() : copied / kProgressUnit;
  ProgressBar1->setValue(int(std::min<qint64>(units, ProgressBar1->maximum())));
  progress_picture = progress_strip(line, Image1->width(), font());
  Image1->setPixmap(QPixmap::fromImage(progress_picture));
}

void TForm1::show_picture(const QString& path) {
  const QImage picture(path);
  // A picture that is missing or cannot be read leaves the previous one in place.
  if (picture.isNull()) return;
  Image2->setPixmap(QPixmap::fromImage(picture));
  Image2->resize(picture.size());
  Image2->move((width() - picture.width()) / 2, Image2->y());
}

void TForm1::onterminate_handler() {
  in_turn([this] {
    // Tested when the step runs, not when it is queued: the window may have been closed while an
    // earlier box was open. In that case unpacking_handled is not emitted.
    if (stopping_) return;
    const UnpackResult& result = worker->result();
    total_copied = result.total_copied;
    switch (result.outcome) {
      case UnpackOutcome::complete:
        // Set before create_shortcuts, which reads this member.
        install_folder = result.install_folder;
        addkey(env.profile.settings_key, install_folder, kInstallationPathValue);
        reg_uninstall_info(install_folder);
        create_shortcuts();
        // Without a desktop folder the program is started from the menu only.
        env.dialogs->message(get_lang_text(QString::fromLatin1(
                                 installer::has_desktop_folder(env.shortcuts) ? "007" : "018")),
                             windowTitle());
        end_installer();
        break;
      case UnpackOutcome::no_install_folder:
        // Another folder can be chosen and the installation started again.
        destination = env.default_destination;
        Edit1->setText(destination);
        set_buttons_enabled(true);
        break;
      case UnpackOutcome::write_failed:
        // What was written has been taken back: once there is room again, or with another
        // folder, the installation can simply be started again.
        ProgressBar1->setValue(0);
        set_buttons_enabled(true);
        break;
      case UnpackOutcome::package_failed:
        end_installer();
        break;
      case UnpackOutcome::stopped:
        break;
    }
    emit unpacking_handled();
  });
}

void TForm1::addkey(const QString& key_path, const QString& value, const QString& value_name) {
  // An empty string means success. A failure is shown, and the completion steps after it still
  // run.
  const QString error = InstallRecords(env.settings_file).addkey(key_path, value, value_name);
  if (!error.isEmpty()) env.dialogs->error(error, windowTitle());
}

void TForm1::reg_uninstall_info(const QString& folder) {
  const QString error =
      InstallRecords(env.settings_file)
          .reg_uninstall_info(env.profile, folder, get_lang_text(QStringLiteral("9000")));
  if (!error.isEmpty()) env.dialogs->error(error, windowTitle());
}

void TForm1::create_shortcuts() {
  const QStringList errors =
      installer::create_shortcuts(env.shortcuts, env.profile, get_lang_text(QStringLiteral("0")),
                                  install_folder, get_lang_text(QStringLiteral("019")));
  for (const QString& error : errors) env.dialogs->error(error, windowTitle());
}

void TForm1::delete_shortcuts() {
  installer::delete_shortcuts(env.shortcuts, env.profile, get_lang_text(QStringLiteral("0")));
}

QString TForm1::extract_keyvalue(const QString& key_path, const QString& value_name) const {
  return InstallRecords(env.settings_file).extract_keyvalue(key_path, value_name);
}

void TForm1::Button6Click() {
  if (!env.dialogs->question(get_lang_text(QStringLiteral("014")), windowTitle())) return;

  // Only a folder that this profile installs into is taken from the records.
  const QString folder = platform::with_slash(
      extract_keyvalue(env.profile.settings_key, kInstallationPathValue).trimmed());
  // The folder must end in the profile's subfolder: "/opt/mvtech/scrivano/" passes, "/opt/" does
  // not.
  const bool ours = QDir::isAbsolutePath(folder) && folder.endsWith(env.profile.install_subfolder);
  if (ours && QFileInfo::exists(folder + kUninstallList)) {
    const RemovalResult removal = remove_listed_files(folder, env.profile.install_subfolder);
    // This error means the list could not be opened, so no file has been deleted; shortcuts and
    // records are left as they were.
    if (!removal.error.isEmpty()) {
      env.dialogs->error(removal.error, windowTitle());
      end_installer();
      return;
    }
    if (!removal.refused.isEmpty())
      env.dialogs->error(
          QStringLiteral("錯誤: %1 lists files outside %2; they were left alone:\n%3")
              .arg(kUninstallList, folder, removal.refused.join(u'\n')),
          windowTitle());
    if (!removal.failed.isEmpty())
      env.dialogs->error(
          QStringLiteral("錯誤: these files could not be deleted:\n") + removal.failed.join(u'\n'),
          windowTitle());
    delete_shortcuts();
    // With the files gone, so are the records: a second removal finds nothing installed.
    if (removal.list_removed)
      if (const QString error = InstallRecords(env.settings_file).remove_records(env.profile);
          !error.isEmpty())
        env.dialogs->error(error, windowTitle());
    env.dialogs->message(get_lang_text(QStringLiteral("016")), windowTitle());
  } else {
    env.dialogs->message(get_lang_text(QStringLiteral("015")), windowTitle());
  }
  end_installer();
}

void TForm1::in_turn(std::function<void()> step) {
  steps_.push_back(std::move(step));
  // A call made while a step is running, for instance from a message box's event loop, just leaves
  // its step in the queue; the loop of the outer call runs it once the current step returns.
  if (running_steps_) return;
  running_steps_ = true;
  while (!steps_.empty()) {
    // Taken off the queue before it runs, since the step may itself lead to more steps being
    // appended.
    const std::function<void()> next = std::move(steps_.front());
    steps_.pop_front();
    next();
  }
  running_steps_ = false;
}

void TForm1::stop_worker() {
  // Whatever the worker has unpacked stays; no completion step follows a closed window.
  stopping_ = true;
  if (!worker || !worker->isRunning()) return;
  worker->requestInterruption();
  // This blocks the window's thread until the worker ends. The worker's queued signals do not wait
  // for the window, so the two cannot hold each other up.
  worker->wait();
}

void TForm1::end_installer() {
  // Set before the signal so that its receivers already see the final state.
  ended = true;
  emit installer_ended();
  close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing in the middle of unpacking waits for the worker before the window goes.
  stop_worker();
  QWidget::closeEvent(event);
}

}  // namespace installer
