#pragma once
// The Unihan database's readings, stroke counts and variants turned into the entries of the
// readings file.

#include "chardata/readings.h"

#include <QByteArray>
#include <QDir>
#include <map>
#include <vector>

class UnihanReadings {
 public:
  // Takes the lines of one Unihan file ("U+597D<TAB>kMandarin<TAB>hǎo"); comments, blank
  // lines and fields that are not used here are skipped. Files may come in any order.
  void add_lines(const QByteArray& text);

  // Every character of the BMP with a Mandarin or Cantonese reading or a definition, ascending. The
  // pinyin begins with kMandarin, then kHanyuPinlu by frequency, kHanyuPinyin, kXHC1983
  // and kTGHZ2013, each reading once. Variants that are the character itself are left out.
  std::vector<ReadingsEntry> entries() const;

 private:
  struct Fields {
    QStringList mandarin, pinlu, hanyu_pinyin, xhc, tghz;
    QStringList cantonese;
    QString definition;
    int total_strokes = 0;
    QString simplified, traditional;
  };
  std::map<char32_t, Fields> fields_;
};

// The text of one Unihan file of `dir` ("Unihan_Readings"): its .txt as it stands, or its
// .txt.bz2 as Debian's unicode-data ships it; empty with `error` set when neither reads.
QByteArray read_unihan_file(const QDir& dir, const QString& name, QString* error);
