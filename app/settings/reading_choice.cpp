/*
 * Keeps the chosen reading as one line of text, turning the kind into its name on writing and back
 * on reading, and offers a default drawn from the language file's name.
 */
#include "settings/reading_choice.h"

#include "chardata/file_io.h"
#include "settings/settings_file.h"

#include <QFileInfo>
#include <array>
#include <utility>

namespace {

const QByteArray kKey = "reading";

// Reading and writing both search this table, so a new kind needs an entry here. The names must be
// lower case, because the value read is lowered before it is compared.
constexpr std::array<std::pair<ReadingKind, const char*>, 4> kNames{{
    {ReadingKind::kPinyin, "pinyin"},
    {ReadingKind::kZhuyin, "zhuyin"},
    {ReadingKind::kJyutping, "jyutping"},
    {ReadingKind::kNone, "none"},
}};

}  // namespace

ReadingChoiceRead read_reading_choice(const QString& path) {
  ReadingChoiceRead read;
  // A line or two; anything much longer is not a settings file of ours.
  const SettingsFile file = read_settings_file(path, 4096, LongSettingsFile::kReadStart);
  if (!file.exists) return read;
  if (!file.error.isEmpty()) {
    read.error = file.error;
    return read;
  }
  if (const QString* found = file.value_of(QLatin1String(kKey))) {
    const QByteArray value = found->toUtf8().toLower();
    for (const auto& [kind, name] : kNames)
      if (value == name) {
        read.kind = kind;
        return read;
      }
  }
  read.error =
      QStringLiteral("%1: no \"reading=\" line with pinyin, zhuyin, jyutping or none").arg(path);
  return read;
}

QString write_reading_choice(const QString& path, ReadingKind kind) {
  for (const auto& [k, name] : kNames)
    if (k == kind) return write_file_when_complete(path, kKey + '=' + name + "\r\n");
  return {};
}

// Folders and letter case do not count: "texts/LANG.TXT" gives zhuyin, and an empty name gives
// pinyin.
ReadingKind default_reading_for_language(const QString& lang_file) {
  return QFileInfo(lang_file).fileName().compare(QLatin1String("lang.txt"), Qt::CaseInsensitive) ==
                 0
             ? ReadingKind::kZhuyin
             : ReadingKind::kPinyin;
}
