#pragma once
// The records of an installation that Windows keeps in the registry, kept here in an INI
// file through QSettings: the value "installation path" and the uninstall entry
// ("DisplayName", "UninstallString"). A key path is a settings group.

#include "setup/profile.h"

#include <QString>

namespace installer {

class InstallRecords {
 public:
  explicit InstallRecords(QString settings_file) : file_(std::move(settings_file)) {}

  // The settings file for a profile: system-wide (/etc/xdg/...) when system_scope, else
  // the user's (~/.config/...).
  static QString default_file(const ProductProfile& profile, bool system_scope);

  const QString& file() const { return file_; }

  // Writes the string value value_name = value into the group key_path. Returns an error
  // text naming the file when it cannot be written, empty on success.
  QString addkey(const QString& key_path, const QString& value, const QString& value_name) const;
  // The uninstall entry: "DisplayName" and "UninstallString" (the install folder's
  // uninstall program).
  QString reg_uninstall_info(const ProductProfile& profile, const QString& install_folder,
                             const QString& display_name) const;
  // Removes what addkey and reg_uninstall_info wrote for the profile (the file goes when
  // nothing else is left in it). An error text naming the file, or empty.
  QString remove_records(const ProductProfile& profile) const;
  // The value of key_path whose name, trimmed, equals value_name; empty when there is none.
  QString extract_keyvalue(const QString& key_path, const QString& value_name) const;

 private:
  QString file_;
};

inline const QString kInstallationPathValue = QStringLiteral("installation path");

}  // namespace installer
