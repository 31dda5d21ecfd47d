#pragma once
// Characters of the real stroke database in the program folder, as the practice mode sees
// them: every n-th entry of the index, inflated, read and expanded as a play draws it.

#include "chardata/playback_expansion.h"
#include "chardata/strokedb.h"
#include "chardata/wrtfile.h"
#include "practice/practice_session.h"

#include <QFile>
#include <QString>
#include <cmath>
#include <random>
#include <vector>

struct RealCharacter {
  QByteArray key;  // the GB key
  practice::PracticeCharacter practice;
};

// Up to `count` characters spread evenly over the index, every step-th entry from the first;
// `shift` moves that start by a share of the step (0.5 takes the entries halfway between
// those of shift 0, so two sets never share a character). `error` is set when the database
// cannot be read.
inline std::vector<RealCharacter> real_characters(const QString& program_dir, int count,
                                                  QString* error, double shift = 0) {
  std::vector<RealCharacter> characters;
  QFile index(program_dir + QStringLiteral("/strokes-idx.dat"));
  if (!index.open(QIODevice::ReadOnly)) {
    *error = index.fileName() + QStringLiteral(": ") + index.errorString();
    return characters;
  }
  const QByteArray bytes = index.readAll();
  const int records = int(bytes.size() / kIndexRecordSize);
  std::vector<IndexMatch> matches;
  int64_t offset = 0;
  for (int r = 0; r < records; ++r) {
    IndexMatch match;
    match.record = decode_index_record(bytes.constData() + r * kIndexRecordSize);
    match.offset = offset;
    offset += match.record.packed_size;
    matches.push_back(match);
  }
  const int step = std::max(1, records / std::max(count, 1));
  const QString archive = program_dir + QStringLiteral("/strokes.cdf");
  for (int r = int(step * shift); r < records && int(characters.size()) < count; r += step) {
    const std::optional<QByteArray> text = read_entry(archive, matches[std::size_t(r)], error);
    if (!text) return {};
    const WrtReadResult read = parse_wrt_text(*text, QStringLiteral("entry"));
    if (!read.ok()) {
      *error = read.error;
      return {};
    }
    RealCharacter c;
    c.key = matches[std::size_t(r)].record.key_simp;
    c.practice = practice::practice_character(build_export_strokes(read.points, {}));
    if (!c.practice.medians.empty()) characters.push_back(std::move(c));
  }
  return characters;
}

// The stroke with every point moved by up to `reach` pixels in a random direction.
inline practice::Polyline wobbled(const practice::Polyline& line, double reach,
                                  std::mt19937& random) {
  std::uniform_real_distribution<double> angle(0, 2 * M_PI), radius(0, 1);
  practice::Polyline out;
  for (const practice::MatchPoint& p : line) {
    const double a = angle(random), r = reach * std::sqrt(radius(random));
    out.push_back({p.x + r * std::cos(a), p.y + r * std::sin(a)});
  }
  return out;
}
