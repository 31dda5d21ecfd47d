// build_study_lists UNIHAN_DIR OUTPUT_FILE: the lists a learner adds to the study in one
// step, from Debian's Unihan files:
//   tgh1      level 1 of the General Standard Chinese Characters table (kTGH 2013:1-3500),
//             in the table's order
//   hk1..hk6  Hong Kong primary-school grades (kGradeLevel), commonest first
//   frequent  the characters Unihan ranks by frequency (kFrequency 1-5), commonest first
//   big5      Big5's common characters (kBigFive A440-C67E), in Big5's order
// "Commonest first" orders by kFrequency, then by the kHanyuPinlu counts, then by code.
// One line per list: its id, a tab, the characters.

#include "chardata/file_io.h"
#include "unihan.h"

#include <QCoreApplication>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Known {
  int tgh = 0;        // place in the 2013 table
  int grade = 0;      // Hong Kong school grade
  int frequency = 0;  // 1 commonest .. 5
  long long pinlu = 0;
  int big5 = 0;
};

// "U+4E00<TAB>kField<TAB>value" lines of the fields used here.
void take(const QByteArray& text, std::map<char32_t, Known>& known) {
  for (const QByteArray& line : text.split('\n')) {
    if (!line.startsWith("U+")) continue;
    const QList<QByteArray> f = line.split('\t');
    if (f.size() < 3) continue;
    bool ok = false;
    const char32_t code = char32_t(f[0].mid(2).toUInt(&ok, 16));
    if (!ok) continue;
    const QByteArray& field = f[1];
    const QByteArray value = f[2].trimmed();
    Known& k = known[code];
    if (field == "kTGH") {
      for (const QByteArray& entry : value.split(' '))
        if (entry.startsWith("2013:")) k.tgh = entry.mid(5).toInt();
    } else if (field == "kGradeLevel") {
      k.grade = value.toInt();
    } else if (field == "kFrequency") {
      k.frequency = value.toInt();
    } else if (field == "kHanyuPinlu") {
      // yī(32747) yí(12) ...: the counts of every reading together
      for (const QByteArray& reading : value.split(' ')) {
        const int open = reading.indexOf('('), close = reading.indexOf(')');
        if (open > 0 && close > open)
          k.pinlu += reading.mid(open + 1, close - open - 1).toLongLong();
      }
    } else if (field == "kBigFive") {
      k.big5 = value.toInt(&ok, 16);
    }
  }
}

QByteArray utf8_of(const std::vector<char32_t>& codes) {
  QString text;
  for (char32_t c : codes) text += QString::fromUcs4(&c, 1);
  return text.toUtf8();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: build_study_lists UNIHAN_DIR OUTPUT_FILE\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  std::map<char32_t, Known> known;
  for (const char* name :
       {"Unihan_OtherMappings", "Unihan_DictionaryLikeData", "Unihan_Readings"}) {
    QString error;
    const QByteArray text = read_unihan_file(dir, QLatin1String(name), &error);
    if (!error.isEmpty()) {
      std::fprintf(stderr, "build_study_lists: %s (install unicode-data)\n", qPrintable(error));
      return 1;
    }
    take(text, known);
  }
  auto commonest_first = [&](char32_t a, char32_t b) {
    const Known &x = known[a], &y = known[b];
    const int fx = x.frequency ? x.frequency : 6, fy = y.frequency ? y.frequency : 6;
    if (fx != fy) return fx < fy;
    if (x.pinlu != y.pinlu) return x.pinlu > y.pinlu;
    return a < b;
  };
  std::vector<std::pair<QByteArray, std::vector<char32_t>>> lists;
  std::vector<char32_t> tgh, frequent, big5;
  std::map<int, std::vector<char32_t>> grades;
  for (const auto& [code, k] : known) {
    if (k.tgh >= 1 && k.tgh <= 3500) tgh.push_back(code);
    if (k.grade >= 1 && k.grade <= 6) grades[k.grade].push_back(code);
    if (k.frequency >= 1) frequent.push_back(code);
    if (k.big5 >= 0xA440 && k.big5 <= 0xC67E) big5.push_back(code);
  }
  std::sort(tgh.begin(), tgh.end(),
            [&](char32_t a, char32_t b) { return known[a].tgh < known[b].tgh; });
  std::sort(big5.begin(), big5.end(),
            [&](char32_t a, char32_t b) { return known[a].big5 < known[b].big5; });
  std::sort(frequent.begin(), frequent.end(), commonest_first);
  lists.push_back({"tgh1", tgh});
  for (auto& [grade, codes] : grades) {
    std::sort(codes.begin(), codes.end(), commonest_first);
    lists.push_back({"hk" + QByteArray::number(grade), codes});
  }
  lists.push_back({"frequent", frequent});
  lists.push_back({"big5", big5});

  QByteArray out = "# Study lists made from Unihan at build time: an id, a tab, the characters.\n";
  for (const auto& [id, codes] : lists) {
    if (codes.empty()) {
      std::fprintf(stderr, "build_study_lists: Unihan gives no characters for %s\n",
                   id.constData());
      return 1;
    }
    out += id + '\t' + utf8_of(codes) + '\n';
    std::printf("build_study_lists: %s %zu characters\n", id.constData(), codes.size());
  }
  const QString error = write_file_when_complete(QString::fromLocal8Bit(argv[2]), out);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "build_study_lists: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
