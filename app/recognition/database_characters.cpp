#include "recognition/database_characters.h"

#include "chardata/playback_expansion.h"
#include "chardata/strokedb.h"
#include "chardata/wrtfile.h"
#include "platform/codepage.h"
#include "practice/practice_session.h"

#include <QDir>
#include <QFile>

namespace recognition {

namespace {

QByteArray key_stem(const QByteArray& key) {
  QByteArray stem = trim_key(key);
  if (!stem.endsWith(".wrt")) return {};
  stem.chop(4);
  return stem;
}

bool all_digits(const QByteArray& bytes) {
  for (char c : bytes)
    if (c < '0' || c > '9') return false;
  return !bytes.isEmpty();
}

}  // namespace

QString character_of_key(const QByteArray& key_simp, const QByteArray& key_trad) {
  for (const auto& [key, code_page] :
       {std::pair{key_simp, int(platform::kGbk)}, std::pair{key_trad, int(platform::kBig5)}}) {
    const QByteArray stem = key_stem(key);
    if (stem.isEmpty()) continue;
    if (all_digits(stem)) return stem == "001" ? QStringLiteral("着") : QString();
    const QString text = platform::from_code_page(code_page, stem);
    if (text.isEmpty() || text.contains(QChar(0xFFFD))) continue;
    return text;
  }
  return {};
}

DatabaseCharacters read_database_characters(const QString& program_dir,
                                            const QString& database_name) {
  DatabaseCharacters result;
  const QDir folder(program_dir);
  QFile index(folder.filePath(base_name(database_name) + QStringLiteral("-idx.dat")));
  if (!index.open(QIODevice::ReadOnly)) {
    result.error = index.fileName() + QStringLiteral(": ") + index.errorString();
    return result;
  }
  const QByteArray bytes = index.readAll();
  if (bytes.size() % kIndexRecordSize != 0) {
    result.error = index.fileName() + QStringLiteral(" is cut short");
    return result;
  }
  const QString archive = folder.filePath(database_name);
  int64_t offset = 0;
  for (qsizetype r = 0; r < bytes.size() / kIndexRecordSize; ++r) {
    IndexMatch match;
    match.record = decode_index_record(bytes.constData() + r * kIndexRecordSize);
    match.offset = offset;
    if (match.record.packed_size < 0) {
      result.error = index.fileName() + QStringLiteral(" is damaged");
      return result;
    }
    offset += match.record.packed_size;
    const QString text = character_of_key(match.record.key_simp, match.record.key_trad);
    if (text.isEmpty()) continue;
    QString error;
    const std::optional<QByteArray> entry = read_entry(archive, match, &error);
    if (!entry) {
      result.error = error;
      return result;
    }
    const WrtReadResult read = parse_wrt_text(*entry, text);
    if (!read.ok()) {
      result.error = read.error;
      return result;
    }
    practice::PracticeCharacter model =
        practice::practice_character(build_export_strokes(read.points, ExpansionSettings{}));
    if (model.medians.empty()) continue;
    result.characters.push_back({text, std::move(model.medians)});
  }
  return result;
}

}  // namespace recognition
