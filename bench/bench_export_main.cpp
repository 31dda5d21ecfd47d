// bench_export: stroke-order sheets (bench_export_sheet.cpp) and animated GIFs
// (bench_export_gif.cpp) of a real 20-stroke character.
//
//   build/bench/bench_export --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
