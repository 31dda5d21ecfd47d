#pragma once
// Writing below the install folder without ever going through a symbolic link. Every
// folder below the install folder is made and opened one name at a time, relative to its
// opened parent and without following links, and files are created in the opened folder;
// so a link already inside the install folder (to a folder anywhere, or back into the
// install folder) can lead no folder and no file out of it.
//
// What the tree made is remembered, so that a failed installation can take it away again
// and a retry starts clean.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace installer {

enum class TreeStatus {
  ok,
  link,    // a symbolic link stands where a folder or the file would go: refused
  failed,  // the system refused to make the folder or to write the file
};

struct TreeResult {
  TreeStatus status = TreeStatus::ok;
  QString path;    // the folder or file concerned, absolute
  QString reason;  // the system's reason when failed
};

class InstallTree {
 public:
  // install_folder: absolute, existing, ending in "/". Links above it are the user's
  // choice and are followed.
  explicit InstallTree(const QString& install_folder);
  ~InstallTree();
  InstallTree(const InstallTree&) = delete;
  InstallTree& operator=(const InstallTree&) = delete;

  // Whether the install folder could be opened.
  bool is_open() const { return root_fd_ >= 0; }

  // Makes the folders of rel_parts below the install folder (those missing) and writes
  // name in the last of them with contents, replacing a file (or a link, never written
  // through) of that name; programs (`executable`) get the execute bits.
  TreeResult write_file(const QStringList& rel_parts, const QString& name,
                        const QByteArray& contents, bool executable);

  // Files written and folders made so far, in order, absolute.
  const QStringList& written_files() const { return files_; }
  const QStringList& made_folders() const { return folders_; }

  // Removes every file written and then every folder made (latest first, and only while
  // empty). The paths that could not be removed.
  QStringList take_back();

 private:
  // Opens the folder of rel_parts, making what is missing; -1 with the result set when it
  // cannot.
  int open_folder(const QStringList& rel_parts, TreeResult& result);

  QString root_;
  int root_fd_ = -1;
  QStringList files_;
  QStringList folders_;
};

}  // namespace installer
