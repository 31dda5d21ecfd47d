#include "settings/lang_table.h"

#include <QFile>

namespace {

// Blanks at the ends of a line: the space and every control character (CR, tab, ...).
bool is_blank(QChar c) {
  return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

QString trim_blanks(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  return text.sliced(begin, end - begin).toString();
}

// Characters, not UTF-16 units: a character outside the BMP counts once.
qsizetype character_count(const QString& text) {
  qsizetype count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    ++count;
  }
  return count;
}

}  // namespace

void LangTable::load_text(const QByteArray& text) {
  QByteArrayView bytes(text);
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);

  // CR LF, LF or a lone CR all end a line; the blank lines they leave are ignored anyway.
  qsizetype start = 0;
  while (start <= bytes.size()) {
    qsizetype end = start;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    const QString line = trim_blanks(QString::fromUtf8(bytes.sliced(start, end - start)));
    start = end + 1;

    if (character_count(line) < 2 || line.startsWith(u'*')) continue;
    msg_rec entry;
    const qsizetype space = line.indexOf(u' ');
    if (space < 0) {
      entry.key = line;
    } else {
      entry.key = line.left(space);
      entry.value = trim_blanks(QStringView(line).sliced(space + 1));
    }
    if (!first_index_.contains(entry.key)) first_index_.insert(entry.key, int(entries_.size()));
    entries_.push_back(std::move(entry));
  }
}

bool LangTable::load_file(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  load_text(text);
  return true;
}

void LangTable::clear() {
  entries_.clear();
  first_index_.clear();
}

QString LangTable::get_lang_text(const QString& id) const {
  const auto found = first_index_.constFind(id);
  return found == first_index_.cend() ? QString() : entries_[*found].value;
}
