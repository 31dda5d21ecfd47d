/*
 * Stores practice results as text, one tab-separated line per entry, and works out from them which
 * characters and kinds of miss need practice. append_log_entry writes what log_line formats, and
 * read_log hands each non-blank line to parse_line, collecting the numbers of damaged lines
 * instead of stopping at them. review_list and most_often_missed touch no file: they work on
 * entries already read, within a span of days ending at a given time.
 */
#include "practice/practice_log.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>

namespace practice {

namespace {

// Five fields is a line without the kinds of miss. Such lines are still written when the kinds do
// not account for the misses, so both lengths must stay readable.
constexpr int kOldFieldCount = 5;
constexpr int kFieldCount = 6;

// A count field: decimal digits only.
bool parse_count(const QString& text, int& value) {
  // Six digits at most, so toInt cannot overflow.
  if (text.isEmpty() || text.size() > 6) return false;
  // isDigit also accepts the digits of other scripts, hence the second test.
  for (QChar c : text)
    if (!c.isDigit() || c.unicode() > 127) return false;
  value = text.toInt();
  return true;
}

// One character: a single code point (a pair of surrogates counts as one).
bool is_one_character(const QString& text) {
  // A letter followed by a combining mark is two code points and is refused.
  const auto points = text.toUcs4();
  return points.size() == 1 && !QChar::isSpace(points.front()) && QChar::isPrint(points.front());
}

// "hook:2 turn:1": known kinds, each once, with counts above zero.
bool parse_kinds(const QString& text, MissCounts& kinds) {
  kinds.fill(0);
  if (text.isEmpty()) return true;
  for (const QString& item : text.split(QLatin1Char(' '))) {
    // Refuses a missing colon (-1) and an empty name (0). A doubled space yields an empty item,
    // which fails here too.
    const qsizetype colon = item.indexOf(QLatin1Char(':'));
    if (colon <= 0) return false;
    const std::optional<MissKind> kind = miss_kind_named(item.left(colon));
    int count = 0;
    // Since zero counts are refused, a count already set means a repeated kind: "hook:2 hook:1"
    // fails at its second item.
    if (!kind || !parse_count(item.mid(colon + 1), count) || count == 0 ||
        kinds[std::size_t(*kind)] != 0)
      return false;
    kinds[std::size_t(*kind)] = count;
  }
  return true;
}

// Kinds with a zero count are left out, as parse_kinds would refuse them.
QString kinds_field(const MissCounts& kinds) {
  QStringList items;
  for (int k = 0; k < kMissKinds; ++k)
    if (kinds[std::size_t(k)] > 0)
      items << QStringLiteral("%1:%2")
                   .arg(QLatin1String(miss_kind_name(MissKind(k))))
                   .arg(kinds[std::size_t(k)]);
  return items.join(QLatin1Char(' '));
}

// Fills the entry as it goes, so after false it may be half filled; read_log uses a fresh one for
// each line and drops it on failure.
bool parse_line(const QString& line, LogEntry& entry) {
  const QStringList fields = line.split(QLatin1Char('\t'));
  if (fields.size() != kFieldCount && fields.size() != kOldFieldCount) return false;
  entry.when = QDateTime::fromString(fields[0], Qt::ISODate);
  if (!entry.when.isValid()) return false;
  entry.character = fields[1];
  if (!is_one_character(entry.character)) return false;
  if (!parse_count(fields[2], entry.strokes) || !parse_count(fields[3], entry.misses) ||
      !parse_count(fields[4], entry.order_errors) || entry.strokes == 0)
    return false;
  if (fields.size() == kOldFieldCount) return true;
  // The kinds tell what the misses were: as many as there were misses, the wrong orders
  // among them.
  if (!parse_kinds(fields[5], entry.kinds)) return false;
  int sum = 0;
  for (int k : entry.kinds) sum += k;
  // Wrong orders count among the misses: 3 misses with 1 order error need kinds adding up to 3,
  // exactly 1 of them kOrder.
  return sum == entry.misses && entry.kinds[std::size_t(MissKind::kOrder)] == entry.order_errors;
}

}  // namespace

QString log_line(const LogEntry& entry) {
  QStringList fields{entry.when.toUTC().toString(Qt::ISODate), entry.character,
                     QString::number(entry.strokes), QString::number(entry.misses),
                     QString::number(entry.order_errors)};
  // Without misses, or without their kinds, the line is as it always was.
  int kinds = 0;
  for (int k : entry.kinds) kinds += k;
  // The same sums parse_line checks, so a sixth field written here passes them when read back.
  if (entry.misses > 0 && kinds == entry.misses &&
      entry.kinds[std::size_t(MissKind::kOrder)] == entry.order_errors)
    fields << kinds_field(entry.kinds);
  return fields.join(QLatin1Char('\t'));
}

// Returns an empty string on success, otherwise the path and the error text.
QString append_log_entry(const QString& path, const LogEntry& entry) {
  // Asked before opening, because opening for append creates a missing file.
  const bool existed = QFileInfo::exists(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
    return QStringLiteral("%1: %2").arg(path, file.errorString());
  const qint64 old_size = file.size();
  QByteArray bytes;
  // A last line left unfinished by an interrupted write stays a line of its own.
  if (file.size() > 0) {
    // The seek serves the read alone: in append mode writes go to the end of the file wherever the
    // position is.
    if (!file.seek(file.size() - 1)) return QStringLiteral("%1: %2").arg(path, file.errorString());
    char last = 0;
    if (file.read(&last, 1) != 1) return QStringLiteral("%1: %2").arg(path, file.errorString());
    if (last != '\n') bytes += "\r\n";
  }
  bytes += log_line(entry).toUtf8() + "\r\n";
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    // A full disk may take part of the line: the log goes back to what it was, and a log
    // that this write began goes again.
    const QString error = QStringLiteral("%1: %2").arg(path, file.errorString());
    // The message is built before this because closing resets the error string.
    file.close();
    if (existed)
      QFile::resize(path, old_size);
    else
      QFile::remove(path);
    return error;
  }
  return {};
}

LogRead read_log(const QString& path) {
  LogRead read;
  // No log yet is an empty result, not an error.
  if (!QFileInfo::exists(path)) return read;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    read.error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return read;
  }
  const QList<QByteArray> lines = file.readAll().split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    QByteArray bytes = lines[i];
    if (bytes.endsWith('\r')) bytes.chop(1);
    // Skips blank lines and the empty piece after the final line break. They still count in i, so
    // damaged line numbers match those of the file.
    if (bytes.isEmpty()) continue;
    const QString line = QString::fromUtf8(bytes);
    LogEntry entry;
    // Bytes that are no UTF-8 come back as replacement characters.
    if (line.contains(QChar::ReplacementCharacter) || !parse_line(line, entry)) {
      read.damaged_lines.push_back(i + 1);
      continue;
    }
    read.entries.push_back(entry);
  }
  return read;
}

// Adds up each character's misses in the span, both ends included, and puts the highest sum first:
// misses of 2 and 1 make 3 and go ahead of a single 2. Equal sums go by the latest miss, then by
// first appearance.
std::vector<QString> review_list(const std::vector<LogEntry>& entries, const QDateTime& now,
                                 int days) {
  struct Trouble {
    QString character;
    int misses = 0;
    QDateTime latest;
  };
  const QDateTime since = now.addDays(-days);
  QHash<QString, int> index;
  std::vector<Trouble> troubles;
  for (const LogEntry& e : entries) {
    if (e.misses <= 0 || e.when < since || e.when > now) continue;
    auto found = index.find(e.character);
    if (found == index.end()) {
      found = index.insert(e.character, int(troubles.size()));
      troubles.push_back({e.character, 0, e.when});
    }
    // Taken after the push_back, which may move the elements; for the same reason the index holds
    // positions.
    Trouble& t = troubles[std::size_t(*found)];
    t.misses += e.misses;
    t.latest = std::max(t.latest, e.when);
  }
  std::stable_sort(troubles.begin(), troubles.end(), [](const Trouble& a, const Trouble& b) {
    if (a.misses != b.misses) return a.misses > b.misses;
    return a.latest > b.latest;
  });
  std::vector<QString> list;
  for (const Trouble& t : troubles) list.push_back(t.character);
  return list;
}

}  // namespace practice

namespace practice {

std::optional<MissKind> most_often_missed(const std::vector<LogEntry>& entries,
                                          const QString& character, const QDateTime& now,
                                          int days) {
  const QDateTime since = now.addDays(-days);
  MissCounts total{};
  for (const LogEntry& e : entries) {
    if (e.character != character || e.when < since || e.when > now) continue;
    for (int k = 0; k < kMissKinds; ++k) total[std::size_t(k)] += e.kinds[std::size_t(k)];
  }
  // On a tie max_element gives the first, so the kind with the lower MissKind value wins. A
  // highest sum of zero means no entry matched or none told its kinds.
  const auto most = std::max_element(total.begin(), total.end());
  if (*most == 0) return std::nullopt;
  return MissKind(most - total.begin());
}

}  // namespace practice
