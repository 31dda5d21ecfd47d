#include "setup/depackaging.h"

#include "setup/install_tree.h"
#include "setup/package_index.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace installer {

namespace {

QString with_space(const QString& text) {
  return text.isEmpty() ? text : text + u' ';
}

// Opens the install folder's list of installed files. It replaces the old list only once
// complete, so a failed installation leaves the list of an earlier one as it was; a link
// in its place is replaced, never written through.
bool open_uninstall_list(QSaveFile& list) {
  if (QFileInfo(list.fileName()).isSymLink()) QFile::remove(list.fileName());
  return list.open(QIODevice::WriteOnly);
}

// The closing words of a failed installation: what was taken back and what could not be.
QString taken_back_note(const QStringList& left) {
  QString note = QStringLiteral(
      "\nThe installation is not complete: the files it had written were removed, so that it "
      "can be tried again.");
  if (!left.isEmpty()) note += QStringLiteral("\nThese could not be removed:\n") + left.join(u'\n');
  return note;
}

}  // namespace

bool looks_executable(const QByteArray& contents) {
  return contents.startsWith(
             "\x7F"
             "ELF") ||
         contents.startsWith("#!");
}

QString install_folder_for(const QString& destination, const QString& install_subfolder) {
  if (destination.size() <= 2 || !QDir::isAbsolutePath(destination)) return {};
  QString folder = QDir::cleanPath(destination);
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder + install_subfolder;
}

UnpackResult depackaging(const UnpackRequest& request, UnpackObserver& observer) {
  UnpackResult result;

  const IndexReadResult index = read_index_file(request.installer_dir + kIndexFile);
  if (!index.error.isEmpty()) {
    observer.message(index.error);
    return result;
  }
  QFile package(request.installer_dir + kPackageFile);
  if (!package.open(QIODevice::ReadOnly)) {
    observer.message(QStringLiteral("錯誤: %1 cannot be opened: %2")
                         .arg(package.fileName(), package.errorString()));
    return result;
  }
  if (const auto damage = check_record_sizes(index.records, package.size())) {
    observer.message(*damage);
    return result;
  }
  observer.package_size(package.size());

  result.install_folder = install_folder_for(request.destination, request.install_subfolder);
  std::optional<InstallTree> tree;
  if (!result.install_folder.isEmpty()) tree.emplace(result.install_folder);
  QSaveFile list(result.install_folder + kUninstallList);
  if (!tree || !tree->is_open() || !open_uninstall_list(list)) {
    if (tree) tree->take_back();
    QString text = request.texts.folder_not_created;
    if (!result.install_folder.isEmpty()) text += u'\n' + result.install_folder;
    observer.message(text);
    result.outcome = UnpackOutcome::no_install_folder;
    return result;
  }

  // The first failure, as the user is told it; empty while all goes well.
  QString failure;
  result.outcome = UnpackOutcome::complete;
  for (std::size_t i = 0; i < index.records.size(); ++i) {
    if (observer.stop_requested()) {
      result.outcome = UnpackOutcome::stopped;
      break;
    }
    const IndexRecord& record = index.records[i];
    // The bytes are taken before anything else, so that a refused entry keeps the package
    // in step with the index.
    const QByteArray contents = package.read(record.file_size);
    if (contents.size() != record.file_size) {
      failure = QStringLiteral("錯誤: %1 cannot be read at %2: %3")
                    .arg(package.fileName(), record.shown_name(), package.errorString());
      result.outcome = UnpackOutcome::package_failed;
      break;
    }
    result.total_copied += record.file_size;

    const TargetPath target = target_path(result.install_folder, record);
    if (target.path.isEmpty()) {
      observer.message(target.error);
      ++result.skipped;
      continue;
    }
    const TreeResult written =
        tree->write_file(target.rel_parts, target.name, contents, looks_executable(contents));
    if (written.status == TreeStatus::link) {
      observer.message(QStringLiteral("錯誤: %1 is not installed: a symbolic link stands in its "
                                      "way (%2).")
                           .arg(record.shown_name(), written.path));
      ++result.skipped;
      continue;
    }
    if (written.status == TreeStatus::failed) {
      failure =
          written.path.endsWith(u'/')
              ? request.texts.subfolder_before + u' ' + written.path + u' ' +
                    request.texts.subfolder_after + u'\n' + written.reason
              : QStringLiteral("錯誤: ") + written.path + QStringLiteral(": ") + written.reason;
      result.outcome = UnpackOutcome::write_failed;
      break;
    }

    const QByteArray line = (target.path + QStringLiteral("\r\n")).toUtf8();
    if (list.write(line) != line.size()) {
      failure =
          QStringLiteral("錯誤: ") + list.fileName() + QStringLiteral(": ") + list.errorString();
      result.outcome = UnpackOutcome::write_failed;
      break;
    }
    result.installed << target.path;
    observer.progress(with_space(request.texts.progress_prefix) + record.shown_name(),
                      result.total_copied);
  }

  const bool whole =
      result.outcome == UnpackOutcome::complete || result.outcome == UnpackOutcome::stopped;
  if (whole && !list.commit()) {
    failure =
        QStringLiteral("錯誤: ") + list.fileName() + QStringLiteral(": ") + list.errorString();
    result.outcome = UnpackOutcome::write_failed;
  }
  if (!failure.isEmpty()) {
    // Nothing of a failed installation stays: no file, no folder it made, no new list.
    list.cancelWriting();
    list.commit();  // after cancelWriting this only removes the temporary list
    const QStringList left = tree->take_back();
    result.installed.clear();
    observer.message(failure + taken_back_note(left));
    return result;
  }
  if (result.outcome == UnpackOutcome::complete) {
    const QString installed_picture = request.installer_dir + kInstalledPicture;
    if (QFileInfo::exists(installed_picture)) observer.picture(installed_picture);
  }
  return result;
}

UnpackResult start_install(const UnpackRequest& request, UnpackObserver& observer) {
  const QString installing_picture = request.installer_dir + kInstallingPicture;
  if (QFileInfo::exists(installing_picture)) observer.picture(installing_picture);
  return depackaging(request, observer);
}

}  // namespace installer
