#include "setup/depackaging.h"

#include "setup/package_index.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace installer {

namespace {

constexpr QFileDevice::Permissions kPlainFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kProgramFile = kPlainFile | QFileDevice::ExeOwner |
                                                  QFileDevice::ExeUser | QFileDevice::ExeGroup |
                                                  QFileDevice::ExeOther;

// A symbolic link where a file is to be written is replaced, never written through.
void remove_link(const QString& path) {
  if (QFileInfo(path).isSymLink()) QFile::remove(path);
}

QString with_space(const QString& text) {
  return text.isEmpty() ? text : text + u' ';
}

// Opens the install folder's list of installed files, created or emptied.
bool open_uninstall_list(QFile& list) {
  remove_link(list.fileName());
  return list.open(QIODevice::WriteOnly | QIODevice::Truncate);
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
  QFile list(result.install_folder + kUninstallList);
  if (result.install_folder.isEmpty() || !QDir().mkpath(result.install_folder) ||
      !open_uninstall_list(list)) {
    QString text = request.texts.folder_not_created;
    if (!result.install_folder.isEmpty()) text += u'\n' + result.install_folder;
    observer.message(text);
    result.outcome = UnpackOutcome::no_install_folder;
    return result;
  }

  result.outcome = UnpackOutcome::complete;
  bool list_written = true;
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
      observer.message(QStringLiteral("錯誤: %1 cannot be read at %2: %3")
                           .arg(package.fileName(), record.shown_name(), package.errorString()));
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
    if (!QFileInfo::exists(target.folder) && !QDir().mkpath(target.folder)) {
      observer.message(request.texts.subfolder_before + u' ' + target.folder + u' ' +
                       request.texts.subfolder_after);
      result.outcome = UnpackOutcome::subfolder_failed;
      break;
    }
    if (!lies_inside_on_disk(result.install_folder, target.path)) {
      observer.message(QStringLiteral("錯誤: %1 is not installed: a symbolic link leads it out of "
                                      "the install folder.")
                           .arg(record.shown_name()));
      ++result.skipped;
      continue;
    }

    remove_link(target.path);
    QFile file(target.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      observer.message(QStringLiteral("錯誤: ") + target.path);
      ++result.skipped;
      continue;
    }
    const bool written = file.write(contents) == contents.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
      observer.message(QStringLiteral("錯誤: ") + target.path + QStringLiteral(": ") +
                       file.errorString());
      ++result.skipped;
    }
    file.setPermissions(looks_executable(contents) ? kProgramFile : kPlainFile);

    // The file exists now, whole or not: it is listed so that removal finds it.
    const QByteArray line = (target.path + QStringLiteral("\r\n")).toUtf8();
    list_written = list.write(line) == line.size() && list.flush() && list_written;
    result.installed << target.path;
    observer.progress(with_space(request.texts.progress_prefix) + record.shown_name(),
                      result.total_copied);
  }

  if (result.outcome == UnpackOutcome::complete) {
    const QString installed_picture = request.installer_dir + kInstalledPicture;
    if (QFileInfo::exists(installed_picture)) observer.picture(installed_picture);
  }
  list.close();
  if (!list_written || list.error() != QFileDevice::NoError)
    observer.message(QStringLiteral("錯誤: ") + list.fileName() + QStringLiteral(": ") +
                     list.errorString());
  return result;
}

UnpackResult start_install(const UnpackRequest& request, UnpackObserver& observer) {
  const QString installing_picture = request.installer_dir + kInstallingPicture;
  if (QFileInfo::exists(installing_picture)) observer.picture(installing_picture);
  return depackaging(request, observer);
}

}  // namespace installer
