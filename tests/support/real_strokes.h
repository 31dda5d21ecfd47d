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

// Entries first, first + step, ... of the index, up to `count` characters; `where` gives
// {first, step} for the number of records.
template <typename Where>
std::vector<RealCharacter> real_characters_at(const QString& program_dir, int count, QString* error,
                                              Where where) {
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
  const auto [first, step] = where(records);
  const QString archive = program_dir + QStringLiteral("/strokes.cdf");
  for (int r = first; r < records && int(characters.size()) < count; r += step) {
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

// Up to `count` characters spread evenly over the index, every step-th entry from the first;
// `shift` moves that start by a share of the step. `error` is set when the database cannot
// be read.
inline std::vector<RealCharacter> real_characters(const QString& program_dir, int count,
                                                  QString* error, double shift = 0) {
  return real_characters_at(program_dir, count, error, [&](int records) {
    const int step = std::max(1, records / std::max(count, 1));
    return std::pair{int(step * shift), step};
  });
}

// Up to `count` characters that real_characters(program_dir, tests_count) never gives: the
// entries halfway between those it takes, every few, spread over the whole index.
inline std::vector<RealCharacter> held_out_characters(const QString& program_dir, int count,
                                                      int tests_count, QString* error) {
  return real_characters_at(program_dir, count, error, [&](int records) {
    const int test_step = std::max(1, records / std::max(tests_count, 1));
    const int every = std::max(1, records / std::max(count, 1) / test_step);
    return std::pair{test_step / 2 + (test_step < 2), test_step * every};
  });
}

// One character of the real database by its GB key (the character's GBK bytes).
inline std::optional<practice::PracticeCharacter> real_character(const QString& program_dir,
                                                                 const QByteArray& key,
                                                                 QString* error) {
  const IndexSearch search = search_index(program_dir + QStringLiteral("/strokes-idx.dat"),
                                          key + QByteArray(".wrt"), KeyField::Simp);
  if (!search.match) {
    *error = search.error.isEmpty() ? QStringLiteral("not in the database") : search.error;
    return std::nullopt;
  }
  const std::optional<QByteArray> text =
      read_entry(program_dir + QStringLiteral("/strokes.cdf"), *search.match, error);
  if (!text) return std::nullopt;
  const WrtReadResult read = parse_wrt_text(*text, QStringLiteral("entry"));
  if (!read.ok()) {
    *error = read.error;
    return std::nullopt;
  }
  return practice::practice_character(build_export_strokes(read.points, {}));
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
