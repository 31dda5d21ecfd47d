// The printable practice sheet of 500 characters of the real stroke database: writing the
// PDF from strokes already loaded, and the whole command's work (each character looked up
// and loaded, then the PDF written). The goal is under 2 s for the whole.
//
//   build/bench/bench_practice_sheet --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true   (one command line)

#include "export/practice_pdf.h"
#include "platform/codepage.h"
#include "shell/sheet_characters.h"

#include <benchmark/benchmark.h>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

constexpr int kCharacters = 500;

CharacterSource database() {
  CharacterSource source;
  source.program_dir = QStringLiteral(VEMO_PROGRAM_DIR);
  source.database_name = QStringLiteral("strokes.cdf");
  source.encoding_mode = 5;
  source.autodetect = true;
  source.code_page = platform::system_code_page();
  return source;
}

// The first 500 characters of the CJK block that the database holds, as a text.
const QString& five_hundred() {
  static const QString text = [] {
    QString found;
    const CharacterSource source = database();
    for (char16_t u = 0x4E00; u < 0x9FA5 && found.size() < kCharacters; ++u)
      if (load_character_strokes(QString(QChar(u)), source).strokes) found += QChar(u);
    return found;
  }();
  return text;
}

std::vector<PracticeCharacter> load(const QString& text) {
  std::vector<PracticeCharacter> characters;
  const CharacterSource source = database();
  for (const QChar c : text) {
    CharacterStrokes loaded = load_character_strokes(QString(c), source);
    if (loaded.strokes)
      characters.push_back(
          {QString(c), std::move(*loaded.strokes), 1.0, std::move(loaded.outlines)});
  }
  return characters;
}

// The sheets here are always written: no error text is ever asked for.
QString no_texts(const QString&) {
  return QString();
}

void report(benchmark::State& state, const QString& path, int pages, std::size_t strokes) {
  state.counters["pages"] = pages;
  state.counters["file_kB"] = QFileInfo(path).size() / 1024.0;
  state.counters["strokes"] = static_cast<double>(strokes);
}

void BM_PracticeSheetWrite500(benchmark::State& state) {
  if (five_hundred().size() < kCharacters) return state.SkipWithError("stroke database missing");
  const std::vector<PracticeCharacter> characters = load(five_hundred());
  std::size_t strokes = 0;
  for (const PracticeCharacter& c : characters) strokes += c.strokes.strokes.size();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
  int pages = 0;
  for (auto _ : state)
    pages = write_practice_sheet(path, characters, PracticeSheetStyle{}, no_texts).pages;
  report(state, path, pages, strokes);
}
BENCHMARK(BM_PracticeSheetWrite500)->Unit(benchmark::kMillisecond);

void BM_PracticeSheetLoadAndWrite500(benchmark::State& state) {
  if (five_hundred().size() < kCharacters) return state.SkipWithError("stroke database missing");
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
  int pages = 0;
  std::size_t strokes = 0;
  for (auto _ : state) {
    const std::vector<PracticeCharacter> characters = load(five_hundred());
    pages = write_practice_sheet(path, characters, PracticeSheetStyle{}, no_texts).pages;
    strokes = 0;
    for (const PracticeCharacter& c : characters) strokes += c.strokes.strokes.size();
  }
  report(state, path, pages, strokes);
}
BENCHMARK(BM_PracticeSheetLoadAndWrite500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the footer and the stroke numbers
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
