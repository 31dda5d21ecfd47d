/*
 * Builds a freedesktop desktop entry as bytes and writes it to, or deletes it from, the desktop
 * and the program menu. The file name is derived from the shown name alike for writing and
 * deleting, so delete_shortcuts finds the files only when given the name and places that
 * create_shortcuts had. No state is kept between calls; failures to write come back as texts,
 * while deletion reports nothing.
 */
#include "setup/shortcuts.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace installer {

namespace {

// The escapes of a desktop entry's string values.
QString escaped_value(const QString& text) {
  QString out;
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      default:
        out += c;
    }
  }
  // Readers drop blanks after "=", so a leading one must be spelled out. This runs after the loop,
  // which would otherwise double its backslash.
  if (out.startsWith(u' ')) out.replace(0, 1, QStringLiteral("\\s"));
  return out;
}

// One argument of the Exec key: quoted, with the characters that quoting reserves escaped
// and "%" doubled (field codes); the value escapes come on top.
QString exec_argument(const QString& argument) {
  QString quoted;
  for (const QChar c : argument) {
    // Two layers of escapes add up: a$b is quoted as "a\$b" and leaves escaped_value as "a\\$b",
    // and one backslash in a path ends as four.
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    if (c == u'%') quoted += u'%';
    quoted += c;
  }
  return escaped_value(u'"' + quoted + u'"');
}

QString menu_folder(const ShortcutPlaces& places, const ProductProfile& profile) {
  return platform::with_slash(places.applications_dir) + profile.menu_subfolder;
}

}  // namespace

QString shortcut_file_name(const QString& name, const ProductProfile& profile) {
  QString base = name.trimmed();
  for (QChar& c : base)
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) c = u'_';
  // Tested after trimming and replacing, so a name of blanks alone also takes the program file's
  // name.
  if (base.isEmpty() || base == QStringLiteral(".") || base == QStringLiteral(".."))
    base = profile.program_file;
  return base + QStringLiteral(".desktop");
}

QStringList shortcut_paths(const ShortcutPlaces& places, const ProductProfile& profile,
                           const QString& name) {
  const QString file = shortcut_file_name(name, profile);
  // The file name is appended directly, so a menu subfolder that is not empty has to end in a
  // slash.
  return {platform::with_slash(places.desktop_dir) + file, menu_folder(places, profile) + file};
}

QByteArray desktop_entry(const QString& name, const QString& program, const QString& working_folder,
                         const QString& icon) {
  QString text = QStringLiteral("[Desktop Entry]\n");
  text += QStringLiteral("Type=Application\n");
  text += QStringLiteral("Version=1.0\n");
  text += QStringLiteral("Name=") + escaped_value(name) + u'\n';
  text += QStringLiteral("Exec=") + exec_argument(program) + u'\n';
  text += QStringLiteral("Path=") + escaped_value(working_folder) + u'\n';
  if (!icon.isEmpty()) text += QStringLiteral("Icon=") + escaped_value(icon) + u'\n';
  text += QStringLiteral("Terminal=false\n");
  text += QStringLiteral("Categories=Education;Languages;\n");
  return text.toUtf8();
}

bool has_desktop_folder(const ShortcutPlaces& places) {
  if (places.desktop_dir.isEmpty()) return false;
  const QFileInfo desktop(places.desktop_dir);
  // Canonical paths resolve links and "..", so a desktop folder that is a link to the home folder
  // counts as the home folder.
  return desktop.isDir() &&
         desktop.canonicalFilePath() != QFileInfo(QDir::homePath()).canonicalFilePath();
}

QStringList create_shortcuts(const ShortcutPlaces& places, const ProductProfile& profile,
                             const QString& name, const QString& install_folder,
                             const QString& error_text) {
  const QString shown = name.trimmed().isEmpty() ? profile.program_file : name.trimmed();
  const QByteArray entry = desktop_entry(shown, install_folder + profile.program_file,
                                         install_folder, install_folder + profile.icon_file);
  // QSaveFile makes no folders, so this comes first. If it fails, the menu entry's open fails
  // below and is reported there.
  QDir().mkpath(menu_folder(places, profile));
  QStringList paths = shortcut_paths(places, profile, name);
  // Relies on shortcut_paths listing the desktop first.
  if (!has_desktop_folder(places)) paths.removeFirst();

  QStringList errors;
  for (const QString& path : paths) {
    // The entry replaces an existing shortcut only at commit, so a failed write leaves the old one
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry) != entry.size() || !file.commit()) {
      // Both values go in with one arg call, so a "%2" inside the path is not taken for a
      // placeholder.
      errors << QString(error_text).arg(QDir::toNativeSeparators(path), file.errorString());
      continue;
    }
    // Desktops start only entries marked executable from the desktop folder.
    QFile::setPermissions(path,
                          QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  }
  return errors;
}

void delete_shortcuts(const ShortcutPlaces& places, const ProductProfile& profile,
                      const QString& name) {
  for (const QString& path : shortcut_paths(places, profile, name)) QFile::remove(path);
  // The menu subfolder goes only when empty, and its parents below the applications folder
  // with it when they are left empty too.
  QDir applications(places.applications_dir);
  QString sub = profile.menu_subfolder;
  while (sub.endsWith(u'/')) sub.chop(1);
  while (!sub.isEmpty()) {
    // rmdir refuses a folder that still holds something, and then its parents cannot be empty
    // either. "a/b/" tries a/b, then a, and stops before the applications folder itself.
    if (!applications.rmdir(sub)) break;
    const qsizetype slash = sub.lastIndexOf(u'/');
    sub = slash < 0 ? QString() : sub.left(slash);
  }
}

}  // namespace installer
