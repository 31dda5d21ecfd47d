#pragma once
// Unpacking the package into the install folder. It runs on the installer's worker thread
// and touches no widget: what the window should show goes through an UnpackObserver.

#include <QString>
#include <QStringList>

namespace installer {

// The language texts the unpacking shows.
struct UnpackTexts {
  QString folder_not_created;  // "011"
  QString subfolder_before;    // "012"
  QString subfolder_after;     // "013"
  QString progress_prefix;     // "017"
};

struct UnpackRequest {
  QString installer_dir;  // holds index.dat, filepack.dat and the pictures; ends in "/"
  QString destination;    // the folder the user chose
  QString install_subfolder;
  UnpackTexts texts;
};

// What the unpacking reports while it runs, called on the thread that unpacks.
class UnpackObserver {
 public:
  virtual ~UnpackObserver() = default;
  // The package's size, once it is known to match its index.
  virtual void package_size(qint64 /*bytes*/) {}
  // A picture beside the installer to show in the picture area.
  virtual void picture(const QString& /*path*/) {}
  // After every file: the progress line and the bytes of the package gone through so far.
  virtual void progress(const QString& /*line*/, qint64 /*total_copied*/) {}
  // A message box for the user.
  virtual void message(const QString& text) = 0;
  // Asked before every file: true ends the unpacking there.
  virtual bool stop_requested() { return false; }
};

enum class UnpackOutcome {
  complete,           // every file was written; refused records were reported
  no_install_folder,  // "011": the install folder cannot be created or written; choose again
  write_failed,       // a folder, a file or the list could not be written ("012"/"013" for a
                      // folder): what was written is taken back, and another try starts clean
  package_failed,     // the index or the package is missing, unreadable or damaged
  stopped,            // the window was closed while unpacking
};

struct UnpackResult {
  UnpackOutcome outcome = UnpackOutcome::package_failed;
  QString install_folder;  // absolute, ends in "/"
  qint64 total_copied = 0;
  QStringList installed;  // the lines written to uninstall.dat, in order
  int skipped = 0;        // records refused
};

// destination + "/" + the install subfolder, cleaned; empty when the destination is 2
// characters or shorter or not an absolute path.
QString install_folder_for(const QString& destination, const QString& install_subfolder);

// Unpacks every record of installer_dir's index into the install folder and lists the
// files in its "uninstall.dat". The whole index is checked against the package before
// anything is written; a record whose name would leave the install folder, or that meets a
// symbolic link, is refused and its bytes passed over, so the package stays aligned with
// the index. The unpacking is whole or nothing: at the first folder, file or list that
// cannot be written (a full disk), one message names it and the reason, every file written
// and folder made is removed again and "uninstall.dat" stays as it was. A stop asked for
// between files keeps what was written, listed.
UnpackResult depackaging(const UnpackRequest& request, UnpackObserver& observer);

// The worker's job: shows "installing.bmp" when the installer has it, then unpacks.
UnpackResult start_install(const UnpackRequest& request, UnpackObserver& observer);

// Whether installed bytes are a program to mark executable (an ELF file or a script).
bool looks_executable(const QByteArray& contents);

}  // namespace installer
