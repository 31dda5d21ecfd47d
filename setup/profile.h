#pragma once
// The product that this installer build installs: where it goes, what its program file is
// called and where its installation is recorded.

#include <QString>

struct ProductProfile {
  // Below the destination folder; ends in "/".
  QString install_subfolder;
  // The main program in the install folder.
  QString program_file;
  // The program that removes the installation (a copy of the installer), in the install folder.
  QString uninstall_program;
  // The program's icon in the install folder.
  QString icon_file;
  // The settings file that stands for the registry: organisation and application name
  // (QSettings places it by scope).
  QString settings_organisation;
  QString settings_application;
  // Group of the settings file that holds "installation path".
  QString settings_key;
  // Group of the settings file that holds the uninstall entry.
  QString uninstall_key;
  // Below the applications folder, for the program-menu shortcut; ends in "/".
  QString menu_subfolder;
};

inline const ProductProfile& scrivano_profile() {
  static const ProductProfile profile{
      QStringLiteral("mvtech/scrivano/"),    QStringLiteral("scrivano"),
      QStringLiteral("uninstall"),           QStringLiteral("zi.ico"),
      QStringLiteral("Morvalen Technology"), QStringLiteral("penmarshal"),
      QStringLiteral("pmarsh1.0"),           QStringLiteral("Uninstall/scrivano"),
      QStringLiteral("mvtech/scrivano/"),
  };
  return profile;
}
