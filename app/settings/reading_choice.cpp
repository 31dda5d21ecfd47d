#include "settings/reading_choice.h"

#include "chardata/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <utility>

namespace {

const QByteArray kKey = "reading";

constexpr std::array<std::pair<ReadingKind, const char*>, 4> kNames{{
    {ReadingKind::kPinyin, "pinyin"},
    {ReadingKind::kZhuyin, "zhuyin"},
    {ReadingKind::kJyutping, "jyutping"},
    {ReadingKind::kNone, "none"},
}};

}  // namespace

ReadingChoiceRead read_reading_choice(const QString& path) {
  ReadingChoiceRead read;
  if (!QFileInfo::exists(path)) return read;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    read.error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return read;
  }
  // A line or two; anything much longer is not ours.
  const QByteArray bytes = file.read(4096);
  for (const QByteArray& line : bytes.split('\n')) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0 || line.left(equals).trimmed() != kKey) continue;
    const QByteArray value = line.mid(equals + 1).trimmed().toLower();
    for (const auto& [kind, name] : kNames)
      if (value == name) {
        read.kind = kind;
        return read;
      }
    break;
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

ReadingKind default_reading_for_language(const QString& lang_file) {
  return QFileInfo(lang_file).fileName().compare(QLatin1String("lang.txt"), Qt::CaseInsensitive) ==
                 0
             ? ReadingKind::kZhuyin
             : ReadingKind::kPinyin;
}
