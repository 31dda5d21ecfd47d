/*
 * Reads study lists from a file and picks the ideographs out of free text. Both walk the text by
 * code point and share `is_ideograph`, but any other character makes a list invalid, while pasted
 * text merely loses it.
 */
#include "study/study_lists.h"

#include <QFile>
#include <QSet>
#include <QStringView>

namespace study {

namespace {

bool is_ideograph(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F);
}

}  // namespace

StudyListsRead read_study_lists(const QString& path) {
  StudyListsRead read;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    read.error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return read;
  }
  const QList<QByteArray> lines = file.readAll().split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    if (line.trimmed().isEmpty() || line.startsWith('#')) continue;
    const qsizetype tab = line.indexOf('\t');
    StudyList list;
    list.id = QString::fromUtf8(line.left(tab)).trimmed();
    const QString text = QString::fromUtf8(line.mid(tab + 1)).trimmed();
    // Without a tab, `tab` is -1 and both halves hold the whole line, so this test has to reject
    // it.
    bool valid = tab > 0 && !list.id.isEmpty();
    for (char32_t c : QStringView(text).toUcs4()) {
      if (!is_ideograph(c)) {
        valid = false;
        break;
      }
      list.characters.push_back(QString::fromUcs4(&c, 1));
    }
    if (!valid || list.characters.empty()) {
      // One bad line discards the lists already read.
      read.lists.clear();
      read.error = QStringLiteral("%1, line %2: not a study list").arg(path).arg(i + 1);
      return read;
    }
    read.lists.push_back(std::move(list));
  }
  return read;
}

std::vector<QString> characters_of_text(const QString& text) {
  std::vector<QString> out;
  // The set answers whether a character came before; `out` keeps the order, so 学生学 gives 学, 生.
  QSet<char32_t> seen;
  for (char32_t c : QStringView(text).toUcs4()) {
    if (!is_ideograph(c) || seen.contains(c)) continue;
    seen.insert(c);
    out.push_back(QString::fromUcs4(&c, 1));
  }
  return out;
}

}  // namespace study
