// The printable practice sheet (worksheet) of 500 characters of the real stroke database:
// writing the PDF from strokes already loaded, and the whole command's work (each
// character looked up and loaded, then the PDF written), in the full layout of the default
// worksheet settings and in the compact one. The goal is under 2 s of CPU for the whole.
// Each run also reports the targets of the layout: characters on the first compact A4 page
// (at least 12), pictures in the file (none: every page is vector) and how far the columns
// are from the middle of A4 and Letter paper (at most 0.5 mm).
//
//   build/bench/bench_practice_sheet --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true   (one command line)

#include "chardata/readings.h"
#include "export/practice_pdf.h"
#include "platform/codepage.h"
#include "shell/sheet_characters.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kCharacters = 500;

CharacterSource database() {
  CharacterSource source;
  source.program_dir = QStringLiteral(VEMO_PROGRAM_DIR);
  source.database_name = QStringLiteral("strokes.cdf");
  source.encoding_mode = 5;
  source.autodetect = true;
  source.code_page = platform::system_code_page();
  // One store for the whole run, as the window keeps one.
  static CharacterStore store(source.program_dir, source.database_name);
  source.store = &store;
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

// Each character's strokes, outlines, reading and meaning, as the command loads them.
std::vector<PracticeCharacter> load(const QString& text) {
  std::vector<PracticeCharacter> characters;
  const CharacterSource source = database();
  const std::shared_ptr<const ReadingsTable> readings =
      ReadingsTable::open(QStringLiteral(VEMO_PROGRAM_DIR));
  for (const QChar c : text) {
    CharacterStrokes loaded = load_character_strokes(QString(c), source);
    if (!loaded.strokes) continue;
    const CharacterReadings found = readings ? readings->lookup(QString(c)) : CharacterReadings{};
    characters.push_back({QString(c), std::move(*loaded.strokes), 1.0, std::move(loaded.outlines),
                          found.pinyin.value(0), found.definition});
  }
  return characters;
}

// The sheets here are always written: no error text is ever asked for.
QString no_texts(const QString&) {
  return QString();
}

// The worksheet as the default settings make it, full or compact.
PracticeSheetStyle style(bool compact, PaperSize paper = PaperSize::kA4) {
  WorksheetSettings settings;
  settings.compact = compact;
  return PracticeSheetStyle::from_settings(ConfigRec{}, settings, paper, no_texts);
}

// Image XObjects in a PDF file: every picture a page draws is one.
int pictures_in(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = file.readAll();
  return static_cast<int>(bytes.count("/Subtype /Image") + bytes.count("/Subtype/Image"));
}

// Characters on the first page of the compact A4 sheet.
int compact_per_page(int characters) {
  const PracticeSheetLayout layout =
      layout_practice_sheet(std::vector<int>(std::size_t(characters), 12), style(true));
  return static_cast<int>(std::count_if(layout.blocks.begin(), layout.blocks.end(),
                                        [](const PracticeBlockLayout& b) { return b.page == 0; }));
}

// The largest difference between the left and right margins of the cells, over both
// papers and both layouts, in millimetres.
double off_centre_mm() {
  double worst = 0;
  for (const PaperSize paper : {PaperSize::kA4, PaperSize::kLetter})
    for (const bool compact : {false, true}) {
      const PracticeSheetLayout layout = layout_practice_sheet({5, 12, 20}, style(compact, paper));
      double left = 1e9, right = 0;
      for (const PracticeBlockLayout& block : layout.blocks)
        for (const PracticeCell& cell : block.practice_cells) {
          left = std::min(left, cell.mm.left());
          right = std::max(right, cell.mm.right());
        }
      worst = std::max(worst, std::abs(left - (layout.page_mm.width() - right)));
    }
  return worst;
}

void report(benchmark::State& state, const QString& path, int pages, std::size_t strokes) {
  state.counters["pages"] = pages;
  state.counters["file_kB"] = QFileInfo(path).size() / 1024.0;
  state.counters["strokes"] = static_cast<double>(strokes);
  state.counters["pictures"] = pictures_in(path);
  state.counters["compact_per_A4"] = compact_per_page(40);
  state.counters["off_centre_mm"] = off_centre_mm();
}

void BM_PracticeSheetWrite500(benchmark::State& state) {
  const bool compact = state.range(0) != 0;
  if (five_hundred().size() < kCharacters) return state.SkipWithError("stroke database missing");
  const std::vector<PracticeCharacter> characters = load(five_hundred());
  std::size_t strokes = 0;
  for (const PracticeCharacter& c : characters) strokes += c.strokes.strokes.size();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
  int pages = 0;
  for (auto _ : state)
    pages = write_practice_sheet(path, characters, style(compact), no_texts).pages;
  report(state, path, pages, strokes);
}
BENCHMARK(BM_PracticeSheetWrite500)
    ->ArgName("compact")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_PracticeSheetLoadAndWrite500(benchmark::State& state) {
  const bool compact = state.range(0) != 0;
  if (five_hundred().size() < kCharacters) return state.SkipWithError("stroke database missing");
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
  int pages = 0;
  std::size_t strokes = 0;
  for (auto _ : state) {
    const std::vector<PracticeCharacter> characters = load(five_hundred());
    pages = write_practice_sheet(path, characters, style(compact), no_texts).pages;
    strokes = 0;
    for (const PracticeCharacter& c : characters) strokes += c.strokes.strokes.size();
  }
  report(state, path, pages, strokes);
}
BENCHMARK(BM_PracticeSheetLoadAndWrite500)
    ->ArgName("compact")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the footer and the stroke numbers
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
