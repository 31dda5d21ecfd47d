/*
 * Stores and reads back an installation's values in an INI file. Each method opens its own
 * QSettings on the same path, so no settings object is held between calls. The writing methods
 * sync first and then turn the status into an error text, where empty means success.
 */
#include "setup/install_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace installer {

namespace {

// Call it after sync(): QSettings holds writes back, so an earlier status would miss a failure to
// write the file.
QString write_error(const QSettings& settings) {
  if (settings.status() == QSettings::NoError) return {};
  return QStringLiteral("錯誤: the installation cannot be recorded in %1.")
      .arg(settings.fileName());
}

}  // namespace

QString InstallRecords::default_file(const ProductProfile& profile, bool system_scope) {
  // Nothing is stored here; the object is built only to learn which path QSettings picks for the
  // scope.
  const QSettings settings(QSettings::IniFormat,
                           system_scope ? QSettings::SystemScope : QSettings::UserScope,
                           profile.settings_organisation, profile.settings_application);
  return settings.fileName();
}

QString InstallRecords::addkey(const QString& key_path, const QString& value,
                               const QString& value_name) const {
  QSettings settings(file_, QSettings::IniFormat);
  settings.beginGroup(key_path);
  settings.setValue(value_name, value);
  settings.endGroup();
  settings.sync();
  return write_error(settings);
}

QString InstallRecords::reg_uninstall_info(const ProductProfile& profile,
                                           const QString& install_folder,
                                           const QString& display_name) const {
  QSettings settings(file_, QSettings::IniFormat);
  settings.beginGroup(profile.uninstall_key);
  settings.setValue(QStringLiteral("DisplayName"), display_name);
  // Joined without a separator, so install_folder must end in "/".
  settings.setValue(QStringLiteral("UninstallString"), install_folder + profile.uninstall_program);
  settings.endGroup();
  settings.sync();
  return write_error(settings);
}

QString InstallRecords::remove_records(const ProductProfile& profile) const {
  {
    QSettings settings(file_, QSettings::IniFormat);
    settings.beginGroup(profile.settings_key);
    // childKeys() returns a list of its own, so removing keys inside the loop does not disturb it.
    for (const QString& name : settings.childKeys())
      if (name.trimmed() == kInstallationPathValue) settings.remove(name);
    settings.endGroup();
    // Done after endGroup(), since the uninstall key is a path from the root; remove() takes the
    // whole group below it.
    settings.remove(profile.uninstall_key);
    settings.sync();
    if (const QString error = write_error(settings); !error.isEmpty()) return error;
    if (!settings.allKeys().isEmpty()) return {};
  }
  // Nothing else was kept there: the file goes as well, and its folder when that is empty.
  if (QFile::exists(file_) && !QFile::remove(file_))
    return QStringLiteral("錯誤: %1 cannot be removed.").arg(file_);
  // rmdir refuses a folder that still holds something, so its result is ignored.
  QDir().rmdir(QFileInfo(file_).path());
  return {};
}

QString InstallRecords::extract_keyvalue(const QString& key_path, const QString& value_name) const {
  QSettings settings(file_, QSettings::IniFormat);
  settings.beginGroup(key_path);
  // The lookup uses the stored, untrimmed name, because value() needs the exact key.
  for (const QString& name : settings.childKeys())
    if (name.trimmed() == value_name) return settings.value(name).toString();
  return {};
}

}  // namespace installer
