/*
 * Reads a bounded part of a file, decodes it as UTF-8 and cuts it at line feeds into numbered
 * entries, each split at its first equals sign. A file that cannot be opened or is refused for its
 * length comes back with error set and no lines, so callers test error first. value_of then
 * searches the entries in file order.
 */
#include "settings/settings_file.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The blanks of QByteArray::trimmed: the ASCII white space.
bool is_ascii_blank(QChar c) {
  const char16_t u = c.unicode();
  return u == ' ' || (u >= '\t' && u <= '\r');
}

QString trim_ascii_blanks(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && is_ascii_blank(text[begin])) ++begin;
  while (end > begin && is_ascii_blank(text[end - 1])) --end;
  return text.sliced(begin, end - begin).toString();
}

}  // namespace

const QString* SettingsFile::value_of(QLatin1String key) const {
  // The pointer returned leads into lines and holds only while that vector is left unchanged.
  for (const SettingsLine& line : lines)
    if (line.has_equals && line.key == key) return &line.value;
  return nullptr;
}

SettingsFile read_settings_file(const QString& path, qsizetype most_bytes,
                                LongSettingsFile long_file) {
  SettingsFile read;
  if (!QFileInfo::exists(path)) return read;
  read.exists = true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    read.error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return read;
  }
  const QByteArray bytes = file.read(most_bytes);
  // With a bound of 16384, a file of 16384 bytes is at its end here and passes; one of 16385 is
  // refused.
  if (long_file == LongSettingsFile::kRefuse && !file.atEnd()) {
    read.error = QStringLiteral("%1: longer than a settings file").arg(path);
    return read;
  }
  const QString text = QString::fromUtf8(bytes);
  int number = 0;
  for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    ++number;
    SettingsLine entry;
    entry.number = number;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    entry.has_equals = equals >= 0;
    // The line " a = b=c\r" gives the key "a" and the value "b=c".
    entry.key = trim_ascii_blanks(entry.has_equals ? line.left(equals) : line);
    if (entry.has_equals)
      entry.value = trim_ascii_blanks(line.mid(equals + 1));
    else if (entry.key.isEmpty())
      continue;
    read.lines.push_back(std::move(entry));
  }
  return read;
}
