/*
 * Derives companion file names from a database or writing file, and converts between characters
 * and their numbered entries.
 */
#include "chardata/entry_names.h"

#include "chardata/wrtfile.h"

#include <QDir>
#include <QFileInfo>

QString index_name_of(const QString& database_name) {
  return base_name(database_name) + QStringLiteral("-idx.dat");
}

QString outline_path_beside(const QString& wrt_path) {
  const QFileInfo info(wrt_path);
  // completeBaseName drops the last suffix only, so "a.b.wrt" gives "a.b.otl".
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".otl"));
}

bool is_numbered_entry(const QString& text) {
  return text == QLatin1String("001") || text == QLatin1String("002") ||
         text == QLatin1String("003");
}

QString database_form_of(char32_t character) {
  if (character == kZhe) return QStringLiteral("001");
  return QString::fromUcs4(&character, 1);
}

QString character_of_form(const QString& form) {
  if (form == QLatin1String("001")) return QString(QChar(kZhe));
  // "001" has already returned, so this catches "002" and "003".
  if (is_numbered_entry(form)) return {};
  return form;
}
