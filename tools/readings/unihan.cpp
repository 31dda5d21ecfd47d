/*
 * Parses the tab-separated text of Unihan files into fields per character and merges these into
 * the entries of the readings file. read_unihan_file() fetches the text, plain or through bzip2.
 * add_lines() fills fields_, a map keyed by code point, so that several files can add to the same
 * character; entries() then builds its list from that map without changing it. The small parsers
 * at the top handle the values that need more than a split at spaces.
 */
#include "unihan.h"

#include <bzlib.h>
#include <QFile>
#include <QList>
#include <algorithm>
#include <cstdio>

namespace {

// "U+597D" → 0x597D, or 0.
char32_t code_point_of(const QByteArray& field) {
  // Four to six hex digits after "U+" make 6 to 8 bytes. "U+110000" passes this length test and is
  // turned away by the range test below.
  if (!field.startsWith("U+") || field.size() < 6 || field.size() > 8) return 0;
  bool ok = false;
  const uint value = QByteArray(field.mid(2)).toUInt(&ok, 16);
  return ok && value <= 0x10FFFF ? value : 0;
}

QString text_of(char32_t code_point) {
  return QString::fromUcs4(&code_point, 1);
}

// "U+8BA9 U+8B93" → the characters other than self.
QString variants(const QByteArray& value, char32_t self) {
  QString out;
  for (const QByteArray& word : value.split(' ')) {
    // A variant may carry its sources after '<', which code_point_of() would reject, so the word
    // is cut there first.
    const char32_t cp =
        code_point_of(word.left(word.indexOf('<') < 0 ? word.size() : word.indexOf('<')));
    if (cp && cp != self && !out.contains(text_of(cp))) out += text_of(cp);
  }
  return out;
}

// Readings of "page.position:a,b c.d:e" lists (kHanyuPinyin, kXHC1983, kTGHZ2013).
QStringList located_readings(const QString& value) {
  QStringList out;
  for (const QString& group : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const qsizetype colon = group.indexOf(QLatin1Char(':'));
    // Without a colon indexOf() gives -1, so mid(0) takes the whole group as readings. Repeats
    // stay in; entries() drops them.
    for (const QString& r : group.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
      out.append(r);
  }
  return out;
}

// kHanyuPinlu "le(30101) liǎo(654)": the readings, most frequent first.
QStringList frequency_readings(const QString& value) {
  std::vector<std::pair<long, QString>> counted;
  for (const QString& word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const qsizetype open = word.indexOf(QLatin1Char('('));
    // For "le(30101)" open is 2, mid(3) is "30101)" and chopped(1) leaves 30101. A word without a
    // parenthesis counts 0 and so sorts behind those with a count.
    const long count = open < 0 ? 0 : word.mid(open + 1).chopped(1).toLong();
    counted.emplace_back(count, open < 0 ? word : word.left(open));
  }
  // Stable, so readings of equal count keep the order of the file.
  std::stable_sort(counted.begin(), counted.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  QStringList out;
  for (const auto& c : counted) out.append(c.second);
  return out;
}

}  // namespace

void UnihanReadings::add_lines(const QByteArray& text) {
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = text.indexOf('\n', start);
    // The last line may lack its newline; it then runs to the end of the text.
    if (end < 0) end = text.size();
    QByteArray line = text.mid(start, end - start);
    start = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QList<QByteArray> parts = line.split('\t');
    if (parts.size() != 3) continue;
    const char32_t cp = code_point_of(parts[0]);
    if (!cp) continue;
    const QByteArray& key = parts[1];
    // Composed form gives a reading one spelling whichever field it comes from, which the
    // contains() test in entries() needs to find repeats. The variant fields parse the raw bytes
    // instead.
    const QString value = QString::fromUtf8(parts[2]).normalized(QString::NormalizationForm_C);
    const auto words = [&] { return value.split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    // fields_[cp] is touched only inside the branches, so a key not listed here creates no
    // character. A key seen again for the same character replaces the earlier value.
    if (key == "kMandarin")
      fields_[cp].mandarin = words();
    else if (key == "kHanyuPinlu")
      fields_[cp].pinlu = frequency_readings(value);
    else if (key == "kHanyuPinyin")
      fields_[cp].hanyu_pinyin = located_readings(value);
    else if (key == "kXHC1983")
      fields_[cp].xhc = located_readings(value);
    else if (key == "kTGHZ2013")
      fields_[cp].tghz = located_readings(value);
    else if (key == "kCantonese")
      fields_[cp].cantonese = words();
    else if (key == "kDefinition")
      fields_[cp].definition = value.trimmed();
    else if (key == "kTotalStrokes")
      fields_[cp].total_strokes = words().value(0).toInt();
    else if (key == "kSimplifiedVariant")
      fields_[cp].simplified = variants(parts[2], cp);
    else if (key == "kTraditionalVariant")
      fields_[cp].traditional = variants(parts[2], cp);
  }
}

std::vector<ReadingsEntry> UnihanReadings::entries() const {
  std::vector<ReadingsEntry> out;
  for (const auto& [cp, f] : fields_) {
    // Characters beyond the BMP are left out: rare, and a user's own characters are named by
    // one UTF-16 unit; they would add a third to the file.
    if (cp > 0xFFFF) continue;
    // Stroke counts and variants alone make no entry.
    if (f.mandarin.isEmpty() && f.pinlu.isEmpty() && f.hanyu_pinyin.isEmpty() &&
        f.cantonese.isEmpty() && f.definition.isEmpty())
      continue;
    ReadingsEntry e;
    e.code_point = cp;
    // The order of this list decides which reading comes first. With mandarin "hǎo" and pinlu
    // "hǎo", "hào" the result is "hǎo", "hào".
    for (const QStringList* list : {&f.mandarin, &f.pinlu, &f.hanyu_pinyin, &f.xhc, &f.tghz})
      for (const QString& r : *list)
        if (!e.pinyin.contains(r)) e.pinyin.append(r);
    e.jyutping = f.cantonese;
    e.definition = f.definition;
    e.total_strokes = f.total_strokes;
    e.simplified = f.simplified;
    e.traditional = f.traditional;
    out.push_back(std::move(e));
  }
  return out;
}

namespace {

// The text of a bzip2 file, or an error.
QByteArray read_bz2(const QString& path, QString* error) {
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (!file) {
    *error = QStringLiteral("cannot open %1").arg(path);
    return {};
  }
  int status = BZ_OK;
  BZFILE* bz = BZ2_bzReadOpen(&status, file, 0, 0, nullptr, 0);
  QByteArray out;
  char buffer[1 << 16];
  while (status == BZ_OK) {
    const int n = BZ2_bzRead(&status, bz, buffer, sizeof buffer);
    // BZ_STREAM_END comes together with the last bytes, so they are appended too; on an error
    // status n is not used.
    if (status == BZ_OK || status == BZ_STREAM_END) out.append(buffer, n);
  }
  // The status must be judged before BZ2_bzReadClose() overwrites it. A failed BZ2_bzReadOpen()
  // also ends here, as the loop is then skipped.
  if (status != BZ_STREAM_END)
    *error = QStringLiteral("%1 is damaged (bzip2 %2)").arg(path).arg(status);
  BZ2_bzReadClose(&status, bz);
  std::fclose(file);
  return out;
}

}  // namespace

QByteArray read_unihan_file(const QDir& dir, const QString& name, QString* error) {
  const QString plain = dir.filePath(name + QLatin1String(".txt"));
  // The .bz2 is tried only when no .txt exists; a .txt that exists but cannot be opened is an
  // error.
  if (!QFile::exists(plain)) return read_bz2(dir.filePath(name + QLatin1String(".txt.bz2")), error);
  QFile f(plain);
  if (f.open(QIODevice::ReadOnly)) return f.readAll();
  *error = QStringLiteral("cannot open %1").arg(plain);
  return {};
}
