// build_stroke_db DATA_DIR OUTPUT_DIR
//
// Makes the program's stroke databases from the stroke data (one "<character>.json" file
// per character, the npm package hanzi-writer-data):
//   strokes.cdf,  strokes-idx.dat   every character, keyed by its Big5 and its GB form;
//   tstrokes.cdf, tstrokes-idx.dat  the characters that have a Big5 form;
// and beside each the outlines of its strokes under the same keys (strokes-outlines.cdf,
// strokes-outlines-idx.dat, tstrokes-outlines.cdf, tstrokes-outlines-idx.dat). Both stroke
// databases end with the numbered entries 001.wrt to 003.wrt, whose strokes have the outlines
// of the characters they show. The files appear under their final names only once all eight are
// complete.

#include "database_writer.h"
#include "medians.h"
#include "numbered_entries.h"
#include "outline.h"

#include "platform/codepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

constexpr char32_t kZhe = U'\u7740';   // 着: entry 001
constexpr char32_t kYong = U'\u6C38';  // 永: the base of entry 002
constexpr char32_t kZhong = U'\u4E2D';  // 中: inside the circle of entry 003

// Limits in bytes, ".wrt" included: a two-byte Big5 character makes a key of 6. run() stops the
// build at a longer key.
constexpr int kTradKeyCapacity = 10;
constexpr int kSimpKeyCapacity = 24;

struct DataFile {
  char32_t code_point = 0;
  QString path;
};

// Returns the exit code, so that callers can report and leave in one statement.
int fail(const QString& message) {
  std::fprintf(stderr, "build_stroke_db: %s\n", qPrintable(message));
  return 1;
}

// The character's bytes in the code page followed by ".wrt"; empty when it has no form
// there.
QByteArray key_for(int code_page, const QString& character) {
  const std::optional<QByteArray> bytes = platform::to_code_page_exact(code_page, character);
  // An empty conversion must not turn into a bare ".wrt": run() takes an empty key to mean that
  // the character has no form in that code page.
  if (!bytes || bytes->isEmpty()) return {};
  return *bytes + ".wrt";
}

std::vector<DataFile> character_files(const QDir& data_dir) {
  std::vector<DataFile> files;
  const QStringList names = data_dir.entryList({QStringLiteral("*.json")}, QDir::Files);
  for (const QString& name : names) {
    if (const std::optional<char32_t> code_point = character_of_file_name(name))
      files.push_back({*code_point, data_dir.filePath(name)});
  }
  // Entries are written in this order, so the databases do not depend on how the folder is listed.
  std::sort(files.begin(), files.end(),
            [](const DataFile& a, const DataFile& b) { return a.code_point < b.code_point; });
  return files;
}

// Whole KiB for the summary line: 2000 bytes is 1.95 and prints as "2 KiB".
QString format_size(qint64 bytes) {
  return QStringLiteral("%1 KiB").arg(static_cast<double>(bytes) / 1024, 0, 'f', 0);
}

// Works in phases: list the character files, open four writers, add each character to the stroke
// and outline databases, add the numbered entries, finish all writers, then commit them. Every
// failure returns through fail(), and the destructors of the writers then remove their temporary
// files. The result is the exit code of the program.
int run(const QString& data_path, const QString& output_path) {
  QElapsedTimer timer;
  timer.start();

  const QDir data_dir(data_path);
  if (data_path.isEmpty() || !data_dir.exists())
    return fail(QStringLiteral("data folder not found: %1").arg(data_path));
  const std::vector<DataFile> files = character_files(data_dir);
  if (files.empty())
    return fail(QStringLiteral("no character file (\"<character>.json\") in %1").arg(data_path));
  if (!QDir().mkpath(output_path))
    return fail(QStringLiteral("cannot create the output folder %1").arg(output_path));

  const QDir output_dir(output_path);
  DatabaseWriter all(output_dir.filePath(QStringLiteral("strokes.cdf")),
                     output_dir.filePath(QStringLiteral("strokes-idx.dat")));
  DatabaseWriter trad(output_dir.filePath(QStringLiteral("tstrokes.cdf")),
                      output_dir.filePath(QStringLiteral("tstrokes-idx.dat")));
  DatabaseWriter all_outlines(output_dir.filePath(QStringLiteral("strokes-outlines.cdf")),
                              output_dir.filePath(QStringLiteral("strokes-outlines-idx.dat")));
  DatabaseWriter trad_outlines(output_dir.filePath(QStringLiteral("tstrokes-outlines.cdf")),
                               output_dir.filePath(QStringLiteral("tstrokes-outlines-idx.dat")));
  // The order in which the writers are opened, finished and committed.
  const std::array<DatabaseWriter*, 4> databases{&all, &trad, &all_outlines, &trad_outlines};
  for (DatabaseWriter* db : databases) {
    if (QString error = db->open(); !error.isEmpty()) return fail(error);
  }

  // Every entry goes into the first database, and into the second only when it has a Big5 key. An
  // entry with only a GB key therefore appears in the first alone.
  auto add_to = [](DatabaseWriter& every, DatabaseWriter& traditional,
                   const DatabaseEntry& entry) -> QString {
    if (QString error = every.add(entry); !error.isEmpty()) return error;
    if (!entry.key_trad.isEmpty()) return traditional.add(entry);
    return {};
  };
  auto add = [&](const DatabaseEntry& entry) { return add_to(all, trad, entry); };

  std::optional<std::vector<DataStroke>> zhe, yong, zhong;
  int without_big5 = 0, without_gb = 0, without_either = 0;
  for (const DataFile& file : files) {
    QFile in(file.path);
    if (!in.open(QIODevice::ReadOnly))
      return fail(QStringLiteral("cannot read %1: %2").arg(file.path, in.errorString()));
    QString error;
    // One unreadable character file ends the whole build; nothing is skipped silently.
    std::optional<std::vector<DataStroke>> strokes = parse_character(in.readAll(), &error);
    if (!strokes) return fail(QStringLiteral("%1: %2").arg(file.path, error));

    const QString character = QString::fromUcs4(&file.code_point, 1);
    const QByteArray key_trad = key_for(platform::kBig5, character);
    const QByteArray key_simp = key_for(platform::kGbk, character);
    if (key_trad.size() > kTradKeyCapacity || key_simp.size() > kSimpKeyCapacity)
      return fail(QStringLiteral("%1: key too long for the index").arg(file.path));
    // Each test adds 0 or 1. A character with neither form raises all three counts, and it still
    // gets an entry in strokes.cdf, with both keys empty.
    without_big5 += key_trad.isEmpty();
    without_gb += key_simp.isEmpty();
    without_either += key_trad.isEmpty() && key_simp.isEmpty();

    // Strokes become point records, then the text of a writing file, then a zlib stream. The one
    // entry serves both stroke databases, so it is compressed once.
    const std::optional<DatabaseEntry> entry =
        make_entry(key_trad, key_simp, writing_file_text(strokes_to_points(*strokes)));
    if (!entry) return fail(QStringLiteral("%1: zlib ran out of memory").arg(file.path));
    if (QString add_error = add(*entry); !add_error.isEmpty()) return fail(add_error);

    // The data's own paths, in its em box: the smallest and exact.
    std::vector<QByteArray> outlines;
    for (const DataStroke& stroke : *strokes) outlines.push_back(stroke.outline_text);
    // Added under the same keys right after the stroke entry, so the nth record of an outline
    // database belongs to the same character as the nth of its stroke database.
    const std::optional<DatabaseEntry> outline_entry =
        make_entry(key_trad, key_simp, em_outline_file_text(outlines));
    if (!outline_entry) return fail(QStringLiteral("%1: zlib ran out of memory").arg(file.path));
    if (QString add_error = add_to(all_outlines, trad_outlines, *outline_entry);
        !add_error.isEmpty())
      return fail(add_error);

    // The move comes last because the strokes are needed for both entries above. The three code
    // points differ, so at most one of these lines takes them.
    if (file.code_point == kZhe) zhe = std::move(strokes);
    if (file.code_point == kYong) yong = std::move(strokes);
    if (file.code_point == kZhong) zhong = std::move(strokes);
  }
  // Checked after the loop, since these characters turn up wherever their code points sort.
  if (!zhe || !yong || !zhong)
    return fail(QStringLiteral("the data lacks 着, 永 or 中, which the numbered entries need"));

  // These come after all characters, which places them at the end of each database.
  for (const NumberedEntry& numbered : numbered_entries(*zhe, *yong, *zhong)) {
    // The key is passed for both forms: as a Big5 key that is not empty, it makes add_to() put the
    // entry into both databases.
    const std::optional<DatabaseEntry> entry =
        make_entry(numbered.key, numbered.key, writing_file_text(numbered.points));
    if (!entry) return fail(QStringLiteral("%1: zlib ran out of memory").arg(numbered.key));
    if (QString error = add(*entry); !error.isEmpty()) return fail(error);
    // Outlines have to match the runs of the points one to one. A mismatch ends the build, and the
    // stroke entry just added goes away with the temporary files.
    if (static_cast<int>(numbered.outlines.size()) != count_runs(numbered.points))
      return fail(QStringLiteral("%1: one outline per run is needed").arg(numbered.key));
    const std::optional<DatabaseEntry> outline_entry =
        make_entry(numbered.key, numbered.key, em_outline_file_text(numbered.outlines));
    if (!outline_entry)
      return fail(QStringLiteral("%1: zlib ran out of memory").arg(numbered.key));
    if (QString error = add_to(all_outlines, trad_outlines, *outline_entry); !error.isEmpty())
      return fail(error);
  }

  // All four are finished before the first commit, so a write error shows up while no final name
  // has been touched.
  for (DatabaseWriter* db : databases) {
    if (QString error = db->finish(); !error.isEmpty()) return fail(error);
  }
  for (DatabaseWriter* db : databases) {
    if (QString error = db->commit(); !error.isEmpty()) {
      // withdraw() is called on all four, as it does nothing for a writer that has renamed no
      // file. If the third commit fails, the third has already withdrawn itself, the first two now
      // lose their final files, and the fourth has none to lose.
      for (DatabaseWriter* committed : databases) committed->withdraw();
      return fail(error);
    }
  }

  // The first count is of data files; the entry counts of the databases also include the numbered
  // entries.
  std::printf(
      "build_stroke_db: %zu characters (%d without Big5, %d without GB, %d without either); "
      "strokes.cdf %d entries %s + index %s, tstrokes.cdf %d entries %s + index %s; "
      "outlines %s and %s; %.2f s\n",
      files.size(), without_big5, without_gb, without_either, all.entry_count(),
      qPrintable(format_size(all.archive_size())), qPrintable(format_size(all.index_size())),
      trad.entry_count(), qPrintable(format_size(trad.archive_size())),
      qPrintable(format_size(trad.index_size())),
      qPrintable(format_size(all_outlines.archive_size())),
      qPrintable(format_size(trad_outlines.archive_size())),
      static_cast<double>(timer.elapsed()) / 1000);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // The list includes the program name, so two arguments make three.
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: build_stroke_db DATA_DIR OUTPUT_DIR\n");
    return 1;
  }
  return run(args[1], args[2]);
}
