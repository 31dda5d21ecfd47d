#pragma once
// The shortcuts of an installation: freedesktop desktop entries (.desktop files) that start
// the installed program in the install folder, one in the applications folder (the program
// menu) below the profile's menu subfolder and one on the desktop, where the user has a
// desktop folder. The desktop folder is never made: a home without one (a server, a
// desktop without icons, XDG_DESKTOP_DIR set to the home folder) gets the menu entry only.

#include "setup/profile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace installer {

struct ShortcutPlaces {
  QString desktop_dir;       // the user's desktop folder (XDG "Desktop"), if there is one
  QString applications_dir;  // the applications folder that menus read
};

// The shortcut's file name for its shown name (language text "0"): folder separators and
// control characters become "_"; an empty name falls back to the program file.
QString shortcut_file_name(const QString& name, const ProductProfile& profile);

// The two places create_shortcuts writes to, in that order: desktop, program menu.
QStringList shortcut_paths(const ShortcutPlaces& places, const ProductProfile& profile,
                           const QString& name);

// The text of a desktop entry named name that starts program with working_folder as its
// working folder.
QByteArray desktop_entry(const QString& name, const QString& program, const QString& working_folder,
                         const QString& icon);

// True when places.desktop_dir is an existing folder other than the home folder, where a
// desktop shows the entries it holds.
bool has_desktop_folder(const ShortcutPlaces& places);

// Writes the shortcut into the program menu, creating the menu subfolder, and onto the
// desktop when has_desktop_folder. Returns one error text per shortcut that could not be
// written, made from error_text: %1 the shortcut's path, %2 the reason.
QStringList create_shortcuts(const ShortcutPlaces& places, const ProductProfile& profile,
                             const QString& name, const QString& install_folder,
                             const QString& error_text);

// Deletes the shortcut files and the menu subfolder when it is left empty.
void delete_shortcuts(const ShortcutPlaces& places, const ProductProfile& profile,
                      const QString& name);

}  // namespace installer
