// The main window's costs: from a clipboard change to the new character's edit view drawn,
// over 200 real characters; and the start-up of a whole vemo_proj window up to its first
// character, beside the start-up of a bare Qt window, both as fresh processes.
//
//   build/bench/bench_shell --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "chardata/strokedb.h"
#include "platform/codepage.h"
#include "platform/fonts.h"
#include "platform/style.h"
#include "shell/mainwindow.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kProgramDir = QStringLiteral(VEMO_PROGRAM_DIR);
QString g_self;
QTemporaryDir* g_documents = nullptr;  // the returning user's documents, shared by children

// 200 characters with a Big5 form, spread evenly over the database.
QStringList sample_characters() {
  QStringList all;
  QFile index(kProgramDir + "/strokes-idx.dat");
  if (!index.open(QIODevice::ReadOnly)) return all;
  const QByteArray bytes = index.readAll();
  for (qsizetype at = 0; at + kIndexRecordSize <= bytes.size(); at += kIndexRecordSize) {
    const IndexRecord r = decode_index_record(bytes.constData() + at);
    if (r.key_trad.size() == 6 && (r.key_trad[0] & 0x80))
      all << platform::from_code_page(platform::kBig5, r.key_trad.left(2));
  }
  QStringList sample;
  for (int i = 0; i < 200 && !all.isEmpty(); ++i) sample << all[i * all.size() / 200];
  return sample;
}

struct Window {
  std::optional<QTemporaryDir> fresh_documents;
  platform::ScriptedDialogs dialogs;
  std::unique_ptr<TForm1> form;
  // In a fresh documents folder, or in the given one (as a returning user's). With the
  // clipboard the window follows it as the program does; without, the caller hands it
  // each change.
  explicit Window(const QString& documents = {}, bool use_clipboard = false) {
    if (documents.isEmpty()) fresh_documents.emplace();
    const QString folder = documents.isEmpty() ? fresh_documents->path() : documents;
    ShellEnvironment env;
    env.program_dir = kProgramDir;
    env.documents_dir = folder;
    env.desktop_dir = folder;
    env.dialogs = &dialogs;
    env.use_clipboard = use_clipboard;
    form = std::make_unique<TForm1>(env);
  }
};

void BM_ClipboardToEditView(benchmark::State& state) {
  // The window follows the clipboard as the program does: the change reaches it through
  // the clipboard's own notice and the reader.
  Window window({}, true);
  const QStringList sample = sample_characters();
  if (sample.size() < 200) return state.SkipWithError("strokes-idx.dat not built");
  QClipboard* clipboard = QGuiApplication::clipboard();
  std::size_t i = 0;
  for (auto _ : state) {
    const QString c = sample[i++ % sample.size()];
    clipboard->setText(c);
    if (window.form->current_zi_unicode != c) return state.SkipWithError("character not shown");
  }
  state.counters["characters"] = sample.size();
}
BENCHMARK(BM_ClipboardToEditView)->Unit(benchmark::kMillisecond);

// Runs this program again as a child that builds one kind of window, shows it and quits;
// returns the milliseconds from the child's start to its report that the window is shown,
// or a negative number when the child failed. The vemo window starts as a returning
// user's: its folders and files exist.
double run_child(const char* kind) {
  QElapsedTimer timer;
  timer.start();
  QProcess child;
  child.start(g_self, {QStringLiteral("--child=") + kind, g_documents->path()});
  if (!child.waitForReadyRead(30000)) return -1;
  const double shown_ms = timer.nsecsElapsed() / 1e6;
  if (!child.waitForFinished(30000) || child.exitCode() != 0) return -1;
  return shown_ms;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Start-up is counted up to the window shown with its first character; the exit is not.
// The two start-ups alternate, so that a machine that speeds up or slows down during the
// run weighs on both alike. Each iteration's time is the vemo start-up; the counters give
// both medians and their ratio.
void BM_StartUp_VemoBesideBareQtWindow(benchmark::State& state) {
  std::vector<double> vemo, bare;
  for (auto _ : state) {
    const bool vemo_first = vemo.size() % 2 == 0;
    const double first = run_child(vemo_first ? "vemo" : "bare");
    const double second = run_child(vemo_first ? "bare" : "vemo");
    if (first < 0 || second < 0) return state.SkipWithError("child failed");
    vemo.push_back(vemo_first ? first : second);
    bare.push_back(vemo_first ? second : first);
    state.SetIterationTime(vemo.back() / 1e3);
  }
  state.counters["vemo_ms"] = median(vemo);
  state.counters["bare_ms"] = median(bare);
  state.counters["ratio"] = median(vemo) / median(bare);
}
BENCHMARK(BM_StartUp_VemoBesideBareQtWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// Tells the parent that the window is shown (drawn once).
void report_shown() {
  std::fputs("shown\n", stdout);
  std::fflush(stdout);
}

int child_main(const QString& kind, const QString& documents) {
  if (kind == "bare") {
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("好")));
    window.show();
    QCoreApplication::processEvents();
    report_shown();
    return 0;
  }
  Window window(documents, true);
  window.form->show();
  QCoreApplication::processEvents();
  if (window.form->current_zi_unicode != QStringLiteral("好")) return 1;
  report_shown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // As the program itself starts.
  platform::install_font_substitutions();
  platform::install_application_style();
  g_self = QCoreApplication::applicationFilePath();
  for (int i = 1; i < argc; ++i)
    if (QString(argv[i]).startsWith("--child=") && i + 1 < argc)
      return child_main(QString(argv[i]).mid(8), QString::fromLocal8Bit(argv[i + 1]));
  QTemporaryDir documents;
  g_documents = &documents;
  {
    Window first_run(documents.path());  // creates the user's folders and files once
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
