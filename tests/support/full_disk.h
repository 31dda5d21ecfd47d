#pragma once
// Full disks for tests: a small tmpfs mounted on a folder (needs the right to mount; a
// test skips its case when it has none), and a limit on the size of files the process may
// write, which needs no rights at all.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>

// A tmpfs of `options` (for example "size=64k" or "nr_inodes=8") on folder, made when
// missing; unmounted when the object goes.
class SmallTmpfs {
 public:
  SmallTmpfs(const QString& folder, const QByteArray& options)
      : folder_(QFile::encodeName(folder)) {
    QDir().mkpath(folder);
    mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }

 private:
  QByteArray folder_;
  bool mounted_ = false;
};

// While it lives, no file of the process can grow beyond `bytes`: a write past it fails
// with EFBIG ("File too large") instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_limit_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_limit_{};
  void (*old_handler_)(int) = SIG_DFL;
};

// A temporary folder whose disk can be made full: a tiny tmpfs of its own when the test may
// mount one (as root); otherwise the process's file size limit stands in for the full disk:
// a write beyond a few bytes then fails with EFBIG instead of ENOSPC, by the same path.
class FullDisk {
 public:
  explicit FullDisk(const char* tmpfs_options = "size=1m") {
    if (!root_.isValid()) return;
    if (geteuid() == 0 &&
        ::mount("tmpfs", root_.path().toLocal8Bit().constData(), "tmpfs", 0, tmpfs_options) == 0)
      mounted_ = true;
  }
  ~FullDisk() {
    make_room();
    if (mounted_) ::umount2(root_.path().toLocal8Bit().constData(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool valid() const { return root_.isValid(); }
  bool is_tmpfs() const { return mounted_; }
  QString path() const { return root_.path(); }
  QString file_path(const QString& name) const { return root_.filePath(name); }

  // From here on every write beyond `room` more bytes fails.
  void fill(qint64 room = 0) {
    if (mounted_) {
      // Take up the space that is left (tmpfs counts whole pages), then free `room`.
      QFile filler(root_.filePath(QStringLiteral(".filler")));
      if (!filler.open(QIODevice::WriteOnly)) return;
      const QByteArray block(4096, 'f');
      while (filler.write(block) == block.size() && filler.flush()) {
      }
      filler.close();
      if (room > 0) filler.resize(filler.size() - room);
      return;
    }
    ::getrlimit(RLIMIT_FSIZE, &saved_limit_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_limit_;
    limit.rlim_cur = static_cast<rlim_t>(room > 0 ? room : 1);
    limit_set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }

  // Writes succeed again (the file size limit is lifted; the tmpfs filler goes).
  void make_room() {
    if (limit_set_) {
      ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
      std::signal(SIGXFSZ, old_handler_);
      limit_set_ = false;
    }
    if (mounted_) QFile::remove(root_.filePath(QStringLiteral(".filler")));
  }

  // The files the code under test left, the filler aside.
  QStringList files() const {
    QStringList names = QDir(root_.path()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral(".filler"));
    return names;
  }

 private:
  QTemporaryDir root_;
  bool mounted_ = false;
  bool limit_set_ = false;
  rlimit saved_limit_{};
  void (*old_handler_)(int) = SIG_DFL;
};
