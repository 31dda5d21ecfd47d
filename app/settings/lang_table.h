#pragma once
// The language table: text ids and their texts, read from a language file.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

struct msg_rec {
  QString key;
  QString value;
};

class LangTable {
 public:
  // Appends one entry per accepted line of a language file's text (UTF-8, CR LF or LF).
  void load_text(const QByteArray& text);
  // Appends the entries of a file; false when it cannot be read.
  bool load_file(const QString& path);
  void clear();
  // The text of the first entry with this id; empty when there is none.
  QString get_lang_text(const QString& id) const;
  const std::vector<msg_rec>& entries() const { return entries_; }

 private:
  std::vector<msg_rec> entries_;
  QHash<QString, int> first_index_;  // id -> first entry with it
};
