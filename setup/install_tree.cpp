/*
 * Creates folders and files below one install folder through directory descriptors. The
 * constructor opens the root; write_file has open_folder walk down from it, then creates the file
 * in the folder reached. Both note what they handled in files_ and folders_, which take_back later
 * works through and empties. If the root could not be opened, write_file reports a failure and
 * touches nothing.
 */
#include "setup/install_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace installer {

namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kPlainFileMode = 0644;
constexpr mode_t kProgramFileMode = 0755;

QString reason_of(int error) {
  return qt_error_string(error);
}

// A name that does not exist, or cannot be examined, counts as no link.
bool is_link(int folder_fd, const QByteArray& name) {
  struct stat info {};
  return fstatat(folder_fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(info.st_mode);
}

// Writes all of contents to fd; 0 or the error number of the failed write.
int write_all(int fd, const QByteArray& contents) {
  // A write may take only part: if 4096 of 10000 bytes go out, data moves on by 4096 and 5904 are
  // left for the next round.
  const char* data = contents.constData();
  qsizetype left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Without this, a write that takes nothing would keep the loop running forever.
    if (written == 0) return EIO;
    data += written;
    left -= written;
  }
  return 0;
}

}  // namespace

InstallTree::InstallTree(const QString& install_folder) : root_(install_folder) {
  if (!root_.endsWith(u'/')) root_ += u'/';
  // The folders that the install folder still lacks, outermost first, are ours to take back.
  QStringList missing;
  // With only /opt present, "/opt/a/b/" gives "/opt/a/" and "/opt/a/b/". The link test is needed
  // because exists() follows links and would call a dangling one missing.
  for (QString folder = QDir::cleanPath(root_);
       !folder.isEmpty() && folder != u"/" && !QFileInfo(folder).isSymLink() &&
       !QFileInfo::exists(folder);
       folder = QFileInfo(folder).path())
    missing.prepend(folder + u'/');
  if (!QDir().mkpath(root_)) return;
  folders_ = missing;
  root_fd_ = ::open(QFile::encodeName(root_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

InstallTree::~InstallTree() {
  if (root_fd_ >= 0) ::close(root_fd_);
}

int InstallTree::open_folder(const QStringList& rel_parts, TreeResult& result) {
  // A duplicate, so that the loop can close each parent in turn while root_fd_ stays open.
  int folder_fd = ::dup(root_fd_);
  QString path = root_;
  for (const QString& part : rel_parts) {
    path += part + u'/';
    const QByteArray name = QFile::encodeName(part);
    // Making the folder is tried without looking first; EEXIST is the ordinary case, and only
    // folders made here are listed for take_back.
    const bool made = ::mkdirat(folder_fd, name.constData(), kFolderMode) == 0;
    const int make_error = made ? 0 : errno;
    if (made) folders_ << path;
    const int next =
        ::openat(folder_fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved at once, as is_link and close may overwrite errno.
    const int open_error = errno;
    // The failed open may give the same error for a link as for a plain file, so the name is
    // examined while its parent is still open.
    const bool linked = next < 0 && is_link(folder_fd, name);
    ::close(folder_fd);
    if (next < 0) {
      result.path = path;
      if (linked) {
        result.status = TreeStatus::link;
      } else {
        // In a parent without write permission, mkdirat gives EACCES and openat ENOENT: EACCES is
        // reported. Where a plain file has the name, mkdirat gives EEXIST, so the open's error is
        // used.
        result.status = TreeStatus::failed;
        // The reason the folder could not be made tells more than the failed open after it.
        result.reason =
            reason_of(make_error != 0 && make_error != EEXIST ? make_error : open_error);
      }
      return -1;
    }
    folder_fd = next;
  }
  return folder_fd;
}

TreeResult InstallTree::write_file(const QStringList& rel_parts, const QString& name,
                                   const QByteArray& contents, bool executable) {
  TreeResult result;
  if (root_fd_ < 0) {
    result.status = TreeStatus::failed;
    result.path = root_;
    result.reason = reason_of(ENOENT);
    return result;
  }
  const int folder_fd = open_folder(rel_parts, result);
  if (folder_fd < 0) return result;

  result.path = root_ + (rel_parts.isEmpty() ? QString() : rel_parts.join(u'/') + u'/') + name;
  const QByteArray file_name = QFile::encodeName(name);
  // A link where the file goes is replaced by the file, never written through.
  if (is_link(folder_fd, file_name)) ::unlinkat(folder_fd, file_name.constData(), 0);
  const mode_t mode = executable ? kProgramFileMode : kPlainFileMode;
  const int fd = ::openat(folder_fd, file_name.constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  int error = fd < 0 ? errno : 0;
  ::close(folder_fd);
  if (fd < 0) {
    // ELOOP comes from O_NOFOLLOW: a link still stood there after the unlink above.
    result.status = error == ELOOP ? TreeStatus::link : TreeStatus::failed;
    result.reason = reason_of(error);
    return result;
  }
  // Listed before the bytes are written, so that take_back also removes a file cut short by a full
  // disk.
  files_ << result.path;
  error = write_all(fd, contents);
  // A file that was there before keeps its old mode through O_CREAT; set it as installed.
  if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
  // close can be the first to report a failed write; an earlier error is kept over it.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    result.status = TreeStatus::failed;
    result.reason = reason_of(error);
  }
  return result;
}

QStringList InstallTree::take_back() {
  QStringList left;
  for (const QString& file : files_) {
    // A path already gone counts as removed, which also covers a file listed twice.
    if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT) left << file;
  }
  files_.clear();
  // Backwards, since a parent is listed before its children and rmdir needs an empty folder.
  for (qsizetype i = folders_.size() - 1; i >= 0; --i) {
    const QString folder = folders_[i];
    if (::rmdir(QFile::encodeName(folder).constData()) != 0 && errno != ENOENT) left << folder;
  }
  folders_.clear();
  return left;
}

}  // namespace installer
