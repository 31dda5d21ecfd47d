// The study records at the size of years of use: 10,000 characters and 200,000 reviews.
// Opening them to the first prompt (the day's counts and the first due character), the
// check of the whole file after it, and one review graded, scheduled and written.
//
//   build/bench/bench_study --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "study/study_store.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <random>

namespace {

constexpr int kCharacters = 10000;
constexpr int kReviews = 200000;
constexpr int64_t kToday = 2461393;

// The records, made once per run: every character added and reviewed about twenty times
// over the last three years.
const QString& records() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.filePath("study.sqlite");
    QString error;
    auto store = study::StudyStore::open(p, &error);
    std::vector<QString> characters;
    for (int i = 0; i < kCharacters; ++i) characters.push_back(QString(QChar(0x4E00 + i)));
    store->add(characters, kToday - 1100, &error);
    store.reset();
    // The reviews in one transaction of the benchmark's own, as an import would.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
    db.setDatabaseName(p);
    db.open();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("INSERT INTO reviews(character, time, grade, duration) VALUES(?, ?, ?, ?)");
    std::mt19937 random(30);
    const study::Fsrs fsrs;
    std::vector<study::Card> cards(kCharacters);
    const int64_t start_ms = QDate::fromJulianDay(kToday - 1100).startOfDay().toMSecsSinceEpoch();
    for (int r = 0; r < kReviews; ++r) {
      const int c = int(random() % kCharacters);
      const int64_t day = kToday - 1100 + int64_t(r) * 1100 / kReviews;
      const auto grade = study::Grade(1 + int(random() % 4));
      cards[std::size_t(c)] = fsrs.review(cards[std::size_t(c)], day, grade);
      q.addBindValue(characters[std::size_t(c)]);
      q.addBindValue(qint64(start_ms + (day - (kToday - 1100)) * 86400000 + r % 86400000));
      q.addBindValue(int(grade));
      q.addBindValue(3000);
      q.exec();
    }
    QSqlQuery u(db);
    u.prepare(
        "UPDATE cards SET stability = ?, difficulty = ?, last_review_day = ?,"
        " scheduled_days = ?, reviews = ?, lapses = ?, first_review_day = ?"
        " WHERE character = ?");
    for (int c = 0; c < kCharacters; ++c) {
      const study::Card& k = cards[std::size_t(c)];
      for (const QVariant& v :
           {QVariant(k.memory.stability), QVariant(k.memory.difficulty),
            QVariant(qint64(k.last_review_day)), QVariant(k.scheduled_days), QVariant(k.reviews),
            QVariant(k.lapses), QVariant(qint64(kToday - 1100)), QVariant(characters[c])})
        u.addBindValue(v);
      u.exec();
    }
    db.commit();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("fill");
    return p;
  }();
  return path;
}

void BM_OpenToFirstPrompt(benchmark::State& state) {
  const QString& path = records();
  for (auto _ : state) {
    QString error;
    auto store = study::StudyStore::open(path, &error);
    if (!store) return state.SkipWithError(qPrintable(error));
    const study::StudyCounts counts = store->counts(kToday, 10);
    const std::vector<QString> due = store->due(kToday, 1);
    benchmark::DoNotOptimize(counts);
    if (due.empty()) return state.SkipWithError("nothing due");
  }
}
BENCHMARK(BM_OpenToFirstPrompt)->Unit(benchmark::kMillisecond);

// The check of the whole file that follows the first prompt.
void BM_CheckWhole(benchmark::State& state) {
  QString error;
  auto store = study::StudyStore::open(records(), &error);
  if (!store) return state.SkipWithError(qPrintable(error));
  for (auto _ : state)
    if (!store->check_whole(&error)) return state.SkipWithError("damaged");
}
BENCHMARK(BM_CheckWhole)->Unit(benchmark::kMillisecond);

void BM_GradeScheduleWrite(benchmark::State& state) {
  QString error;
  auto store = study::StudyStore::open(records(), &error);
  if (!store) return state.SkipWithError(qPrintable(error));
  const study::Fsrs fsrs;
  int i = 0;
  for (auto _ : state) {
    const QString character(QChar(0x4E00 + i++ % kCharacters));
    const study::Card after =
        fsrs.review(store->card(character).value_or(study::Card{}), kToday, study::Grade::kGood);
    if (!store->record({character, QDateTime::currentMSecsSinceEpoch(), study::Grade::kGood, 2500},
                       after, kToday, &error))
      return state.SkipWithError(qPrintable(error));
  }
}
BENCHMARK(BM_GradeScheduleWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
