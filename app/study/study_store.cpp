/*
 * Keeps the review log, the state of each character and the settings in one SQLite database.
 * Members find their Qt connection by the name in `connection_`, which `open` registers and the
 * destructor removes. The log is the source and a row in `cards` is derived from it: `record`
 * writes both in one transaction, and `import_csv` replays the log of the characters it touched.
 * `check_whole` may swap the database for an empty one, so cards and queues read before it can be
 * out of date afterwards.
 */
#include "study/study_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <map>

namespace study {

namespace {

// Run at each opening, hence IF NOT EXISTS; for the same reason a column added here does not reach
// a table that already exists. A `first_review_day` of 0 means not begun. `cards_due` indexes an
// expression under a condition, so SQLite can use it only for queries that repeat both, as `due`
// and `counts` do.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS cards("
    " character TEXT PRIMARY KEY, added_day INTEGER NOT NULL,"
    " stability REAL NOT NULL DEFAULT 0, difficulty REAL NOT NULL DEFAULT 0,"
    " last_review_day INTEGER NOT NULL DEFAULT 0, scheduled_days INTEGER NOT NULL DEFAULT 0,"
    " reviews INTEGER NOT NULL DEFAULT 0, lapses INTEGER NOT NULL DEFAULT 0,"
    " first_review_day INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS cards_due ON cards(last_review_day + scheduled_days)"
    " WHERE reviews > 0",
    "CREATE INDEX IF NOT EXISTS cards_begun ON cards(first_review_day)",
    "CREATE TABLE IF NOT EXISTS reviews("
    " id INTEGER PRIMARY KEY, character TEXT NOT NULL, time INTEGER NOT NULL,"
    " grade INTEGER NOT NULL, duration INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS reviews_time ON reviews(time)",
    "CREATE INDEX IF NOT EXISTS reviews_character ON reviews(character, time)",
    "CREATE TABLE IF NOT EXISTS settings(name TEXT PRIMARY KEY, value TEXT NOT NULL)",
};

// Shared by export and import. If the two differed, the first line would be parsed as a review and
// the whole file refused.
const char kCsvHeader[] = "character,time,grade,duration_ms";

QString sql_error(const QSqlQuery& q) {
  return q.lastError().text();
}

// A statement that returns nothing; false with `error` set when it fails.
bool run(QSqlDatabase& db, const QString& sql, QString* error) {
  QSqlQuery q(db);
  if (q.exec(sql)) return true;
  if (error) *error = sql_error(q);
  return false;
}

// The database answers and finds itself whole.
bool is_whole(QSqlDatabase& db) {
  QSqlQuery q(db);
  // `quick_check` gives the single row "ok" for a sound file and rows describing the problems
  // otherwise, so the first row decides.
  return q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
         q.value(0).toString() == QLatin1String("ok");
}

QString new_connection_name() {
  // Qt keeps connections in one table for the whole process, and adding a name twice replaces the
  // earlier connection. The counter gives each store its own name, also when stores are opened
  // from several threads.
  static std::atomic<int> next{0};
  return QStringLiteral("study-%1").arg(next++);
}

// The damaged file and its journal moved aside, under a name with the moment.
QString keep_aside(const QString& path) {
  const QString aside = path + QStringLiteral(".damaged-") +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QFile::rename(path, aside);
  // The journal files go along under matching names, so the old database keeps its unmerged
  // commits and the new one at `path` does not meet a log that belongs to another file.
  for (const char* journal : {"-wal", "-shm"}) {
    const QString part = path + QLatin1String(journal);
    if (QFile::exists(part)) QFile::rename(part, aside + QLatin1String(journal));
  }
  return aside;
}

// Reads six columns from `first` on, by position: a SELECT that feeds it must list them in this
// order, as the one in `card` does.
Card card_from(const QSqlQuery& q, int first) {
  Card c;
  c.memory.stability = q.value(first).toDouble();
  c.memory.difficulty = q.value(first + 1).toDouble();
  c.last_review_day = q.value(first + 2).toLongLong();
  c.scheduled_days = q.value(first + 3).toInt();
  c.reviews = q.value(first + 4).toInt();
  c.lapses = q.value(first + 5).toInt();
  return c;
}

QString iso_time(int64_t time_ms) {
  // Keeps the milliseconds and the UTC mark, so 0 becomes 1970-01-01T00:00:00.000Z. Import
  // recognises a review by its character and exact time; a coarser text would make exported
  // reviews come back as new ones.
  return QDateTime::fromMSecsSinceEpoch(time_ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

}  // namespace

int64_t local_day(int64_t time_ms) {
  // Julian day numbers run on without gaps, so a due day is plain addition. The local time zone
  // decides: 23:30 UTC is already the next day for a learner at UTC+1.
  return QDateTime::fromMSecsSinceEpoch(time_ms).date().toJulianDay();
}

StudyStore::StudyStore(QString connection) : connection_(std::move(connection)) {}

StudyStore::~StudyStore() {
  {
    // The inner block ends the life of `db` before the connection is removed; Qt expects no handle
    // to be in use at that point. The `false` keeps the lookup from opening a closed database.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

// `error` is written without a test here and in the other members that report failure, so callers
// must pass a real pointer.
std::unique_ptr<StudyStore> StudyStore::open(const QString& path, QString* error) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    *error = QStringLiteral("The study records cannot be kept in %1: the folder cannot be made")
                 .arg(folder);
    return nullptr;
  }
  // The constructor is private, so `make_unique` cannot be used. `store` is declared before `db`
  // and `schema`: on an early return those handles go first, and only then does the store's
  // destructor remove the connection.
  std::unique_ptr<StudyStore> store(new StudyStore(new_connection_name()));
  store->path_ = path;
  // Asked before opening, since SQLite creates a missing file.
  const bool existed = QFile::exists(path);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store->connection_);
  db.setDatabaseName(path);
  // Another program's lock is waited for up to 5000 ms before a statement fails.
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  if (!db.open()) {
    *error = QStringLiteral("The study records cannot be opened (%1): %2")
                 .arg(path, db.lastError().text());
    return nullptr;
  }
  // Only what opening reads is checked here (a file that is no database at all); the
  // whole file is checked by check_whole(), once the first prompt is shown.
  QSqlQuery schema(db);
  // SQLite reads the file only when it first needs it, so `db.open()` can succeed on a file of
  // another kind. This query makes it read the header and the schema.
  if (existed && !schema.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
    return store->start_afresh(error) ? std::move(store) : nullptr;
  return store->prepare(error) ? std::move(store) : nullptr;
}

// Brings an open connection to a usable state, whether the file is new, already filled or just
// replaced by `start_afresh`.
bool StudyStore::prepare(QString* error) {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QString why;
  // Captures `why` by reference, so the message carries the text set just before the call.
  auto fail = [&] {
    *error = QStringLiteral("The study records cannot be kept in %1: %2").arg(path_, why);
    return false;
  };
  // Write-ahead logging lets a second program read while this one writes. A commit
  // survives the program's end at once and reaches the disk at the log's next sync (a
  // sync per review would cost a few milliseconds each); the file is never left damaged.
  if (!run(db, QStringLiteral("PRAGMA journal_mode=WAL"), &why) ||
      !run(db, QStringLiteral("PRAGMA synchronous=NORMAL"), &why))
    return fail();
  // One transaction for the schema: a failing statement leaves no half-made set of tables.
  if (!db.transaction()) {
    why = db.lastError().text();
    return fail();
  }
  for (const char* statement : kSchema) {
    if (!run(db, QString::fromLatin1(statement), &why)) {
      db.rollback();
      return fail();
    }
  }
  if (!db.commit()) {
    why = db.lastError().text();
    db.rollback();
    return fail();
  }
  return true;
}

bool StudyStore::start_afresh(QString* error) {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  // Closed before the files are renamed, so SQLite no longer holds them. The connection keeps its
  // name, path and options, and opening it again below creates an empty database at the old path.
  db.close();
  const QString aside = keep_aside(path_);
  // Set before the reopening, so the user can be told where the old records went even if that
  // fails.
  damage_note_ = QStringLiteral(
                     "The study records in %1 were damaged. They are kept as %2, and study "
                     "starts afresh.")
                     .arg(path_, aside);
  if (!db.open()) {
    *error = QStringLiteral("The study records cannot be opened (%1): %2")
                 .arg(path_, db.lastError().text());
    return false;
  }
  return prepare(error);
}

bool StudyStore::check_whole(QString* error) {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (is_whole(db)) return true;
  if (!start_afresh(error)) return false;
  // Lets the caller tell the two false results apart: an empty `error` means study goes on with a
  // new database, a filled one that even this failed.
  error->clear();
  return false;
}

int StudyStore::add(const std::vector<QString>& characters, int64_t day, QString* error) {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.transaction()) {
    *error = db.lastError().text();
    return -1;
  }
  QSqlQuery q(db);
  // A character already listed is ignored instead of replaced, which keeps its state and its
  // rowid, the order in which `fresh` hands characters out.
  q.prepare(QStringLiteral("INSERT OR IGNORE INTO cards(character, added_day) VALUES(?, ?)"));
  int added = 0;
  for (const QString& c : characters) {
    q.addBindValue(c);
    q.addBindValue(qint64(day));
    if (!q.exec()) {
      *error = sql_error(q);
      db.rollback();
      return -1;
    }
    // An ignored row affects nothing: three characters of which one is already listed give 2.
    added += q.numRowsAffected() > 0;
  }
  if (!db.commit()) {
    *error = db.lastError().text();
    db.rollback();
    return -1;
  }
  return added;
}

std::optional<Card> StudyStore::card(const QString& character) const {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.prepare(
      QStringLiteral("SELECT stability, difficulty, last_review_day, scheduled_days,"
                     " reviews, lapses FROM cards WHERE character = ?"));
  q.addBindValue(character);
  // A failed query and a character not in the list look the same to the caller.
  if (!q.exec() || !q.next()) return std::nullopt;
  return card_from(q, 0);
}

// Stores `after` as given; working it out from the card and the grade is the caller's part. Three
// steps share the transaction: log the review, make sure the card exists, update it.
bool StudyStore::record(const Review& review, const Card& after, int64_t day, QString* error) {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.transaction()) {
    *error = db.lastError().text();
    return false;
  }
  QSqlQuery log(db);
  log.prepare(
      QStringLiteral("INSERT INTO reviews(character, time, grade, duration) VALUES(?, ?, ?, ?)"));
  log.addBindValue(review.character);
  log.addBindValue(qint64(review.time_ms));
  log.addBindValue(int(review.grade));
  log.addBindValue(review.duration_ms);
  bool ok = log.exec();
  if (ok) {
    QSqlQuery insert(db);
    // A character may be reviewed without having been added; without this row the update below
    // would match nothing and still succeed.
    insert.prepare(
        QStringLiteral("INSERT OR IGNORE INTO cards(character, added_day) VALUES(?, ?)"));
    insert.addBindValue(review.character);
    insert.addBindValue(qint64(day));
    ok = insert.exec();
    if (!ok) *error = sql_error(insert);
  } else {
    *error = sql_error(log);
  }
  if (ok) {
    QSqlQuery update(db);
    update.prepare(QStringLiteral(
        "UPDATE cards SET stability = ?, difficulty = ?, last_review_day = ?,"
        " scheduled_days = ?, reviews = ?, lapses = ?,"
        " first_review_day = CASE WHEN first_review_day = 0 THEN ? ELSE first_review_day END"
        " WHERE character = ?"));
    update.addBindValue(after.memory.stability);
    update.addBindValue(after.memory.difficulty);
    update.addBindValue(qint64(after.last_review_day));
    update.addBindValue(after.scheduled_days);
    update.addBindValue(after.reviews);
    update.addBindValue(after.lapses);
    // Fills the CASE: `day` is taken at the first review and later ones leave it alone, so
    // `counts` charges a character to the daily allowance once.
    update.addBindValue(qint64(day));
    update.addBindValue(review.character);
    ok = update.exec();
    if (!ok) *error = sql_error(update);
  }
  if (ok && db.commit()) return true;
  // With `ok` still true it was the commit that failed; otherwise the failing statement has
  // already set its own message.
  if (ok) *error = db.lastError().text();
  db.rollback();
  return false;
}

// The earliest due day comes first and ties follow the order added. A negative `limit` would mean
// no limit to SQLite, so callers keep it at zero or above.
std::vector<QString> StudyStore::due(int64_t day, int limit) const {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.prepare(
      QStringLiteral("SELECT character FROM cards WHERE reviews > 0"
                     " AND last_review_day + scheduled_days <= ?"
                     " ORDER BY last_review_day + scheduled_days, rowid LIMIT ?"));
  q.addBindValue(qint64(day));
  q.addBindValue(limit);
  std::vector<QString> out;
  if (q.exec())
    while (q.next()) out.push_back(q.value(0).toString());
  return out;
}

std::vector<QString> StudyStore::fresh(int limit) const {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.prepare(QStringLiteral("SELECT character FROM cards WHERE reviews = 0 ORDER BY rowid LIMIT ?"));
  q.addBindValue(limit);
  std::vector<QString> out;
  if (q.exec())
    while (q.next()) out.push_back(q.value(0).toString());
  return out;
}

StudyCounts StudyStore::counts(int64_t day, int new_per_day) const {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  // Runs a query for one number; a failure counts as 0.
  auto number = [&](const QString& sql, std::initializer_list<QVariant> values) {
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values) q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
  };
  StudyCounts c;
  c.due = number(QStringLiteral("SELECT COUNT(*) FROM cards WHERE reviews > 0"
                                " AND last_review_day + scheduled_days <= ?"),
                 {qint64(day)});
  const int begun = number(QStringLiteral("SELECT COUNT(*) FROM cards WHERE first_review_day = ?"),
                           {qint64(day)});
  const int waiting = number(QStringLiteral("SELECT COUNT(*) FROM cards WHERE reviews = 0"), {});
  // With 10 a day, 4 begun and 3 waiting, min(6, 3) gives 3. If the allowance was lowered after 12
  // were begun, -2 becomes 0.
  c.fresh = std::max(0, std::min(new_per_day - begun, waiting));
  // Both ends are local midnights, matching `local_day`. The next day's start is asked for instead
  // of adding 24 hours, because a day with a clock change has 23 or 25. The end is excluded, so a
  // review at midnight belongs to one day.
  const qint64 start = QDate::fromJulianDay(day).startOfDay().toMSecsSinceEpoch();
  const qint64 end = QDate::fromJulianDay(day + 1).startOfDay().toMSecsSinceEpoch();
  c.done_today = number(QStringLiteral("SELECT COUNT(*) FROM reviews WHERE time >= ? AND time < ?"),
                        {start, end});
  return c;
}

std::vector<Review> StudyStore::reviews() const {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  std::vector<Review> out;
  // In the order appended, which after an import need not be the order of the times.
  if (!q.exec(QStringLiteral("SELECT character, time, grade, duration FROM reviews ORDER BY id")))
    return out;
  while (q.next())
    out.push_back({q.value(0).toString(), q.value(1).toLongLong(), Grade(q.value(2).toInt()),
                   q.value(3).toInt()});
  return out;
}

QString StudyStore::setting(const QString& name) const {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.prepare(QStringLiteral("SELECT value FROM settings WHERE name = ?"));
  q.addBindValue(name);
  return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// Stores the values together or not at all. A name already present is replaced, since it is the
// primary key.
bool StudyStore::set_settings(const std::vector<std::pair<QString, QString>>& values,
                              QString* error) {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.transaction()) {
    *error = db.lastError().text();
    return false;
  }
  QSqlQuery q(db);
  q.prepare(QStringLiteral("INSERT OR REPLACE INTO settings(name, value) VALUES(?, ?)"));
  for (const auto& [name, value] : values) {
    q.addBindValue(name);
    q.addBindValue(value);
    if (!q.exec()) {
      *error = sql_error(q);
      db.rollback();
      return false;
    }
  }
  if (db.commit()) return true;
  *error = db.lastError().text();
  db.rollback();
  return false;
}

bool StudyStore::export_csv(const QString& path, QString* error) const {
  QByteArray text = QByteArray(kCsvHeader) + "\n";
  for (const Review& r : reviews())
    text += r.character.toUtf8() + ',' + iso_time(r.time_ms).toLatin1() + ',' +
            QByteArray::number(int(r.grade)) + ',' + QByteArray::number(r.duration_ms) + '\n';
  QSaveFile file(path);
  // The conditions stop at the first failure, so a short write never reaches `commit`, and
  // QSaveFile then drops its temporary file and leaves the old one in place.
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

ReviewCsvRead parse_review_csv(const QByteArray& text, const QString& name_for_errors) {
  ReviewCsvRead result;
  const QString& path = name_for_errors;
  const QList<QByteArray> lines = text.split('\n');
  std::vector<Review>& read = result.reviews;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    // The header is accepted on the first line alone; blank lines are passed over anywhere,
    // including the one after the final newline.
    if (line.isEmpty() || (i == 0 && line == kCsvHeader)) continue;
    const QList<QByteArray> f = line.split(',');
    bool grade_ok = false, duration_ok = false;
    Review r;
    if (f.size() == 4) {
      r.character = QString::fromUtf8(f[0]).trimmed();
      const QDateTime time = QDateTime::fromString(QString::fromLatin1(f[1]), Qt::ISODateWithMs);
      r.time_ms = time.isValid() ? time.toMSecsSinceEpoch() : 0;
      const int grade = f[2].toInt(&grade_ok);
      // The cast below accepts any number, so the range is tested here; a review with `grade_ok`
      // false is not kept.
      grade_ok = grade_ok && grade >= 1 && grade <= 4;
      r.grade = Grade(grade);
      r.duration_ms = f[3].toInt(&duration_ok);
      duration_ok = duration_ok && r.duration_ms >= 0;
      // Counted in code points, because a rare ideograph takes two UTF-16 units in a QString.
      const bool one_character = r.character.toUcs4().size() == 1;
      if (one_character && time.isValid() && grade_ok && duration_ok) {
        read.push_back(r);
        continue;
      }
    }
    // Reached by a wrong number of fields as well as by a failed check, as a good line has already
    // gone on to the next.
    result.reviews.clear();
    result.error = QStringLiteral("%1, line %2: not a review (character,time,grade,duration_ms)")
                       .arg(path)
                       .arg(i + 1);
    return result;
  }
  return result;
}

int StudyStore::import_csv(const QString& path, const Fsrs& fsrs, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return -1;
  }
  // The file is parsed in full before the transaction begins, so a bad line leaves the database
  // untouched.
  const ReviewCsvRead parsed = parse_review_csv(file.readAll(), path);
  if (!parsed.error.isEmpty()) {
    *error = parsed.error;
    return -1;
  }
  const std::vector<Review>& read = parsed.reviews;

  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.transaction()) {
    *error = db.lastError().text();
    return -1;
  }
  auto fail = [&](const QSqlQuery& q) {
    *error = sql_error(q);
    db.rollback();
    return -1;
  };
  QSqlQuery known(db), insert(db);
  known.prepare(QStringLiteral("SELECT 1 FROM reviews WHERE character = ? AND time = ?"));
  insert.prepare(
      QStringLiteral("INSERT INTO reviews(character, time, grade, duration) VALUES(?, ?, ?, ?)"));
  std::map<QString, bool> touched;
  int added = 0;
  for (const Review& r : read) {
    known.addBindValue(r.character);
    known.addBindValue(qint64(r.time_ms));
    if (!known.exec()) return fail(known);
    // The query also sees rows inserted earlier in this transaction, so a line repeated in the
    // file is added once, and importing the same file again adds 0.
    if (known.next()) continue;
    insert.addBindValue(r.character);
    insert.addBindValue(qint64(r.time_ms));
    insert.addBindValue(int(r.grade));
    insert.addBindValue(r.duration_ms);
    if (!insert.exec()) return fail(insert);
    touched[r.character] = true;
    ++added;
  }
  // Each character's state from its whole log, in the order of the reviews' times.
  QSqlQuery history(db), card(db), update(db);
  // Sorted by time, not by id: an imported review may be older than those already kept, and the
  // memory model depends on the order.
  history.prepare(
      QStringLiteral("SELECT time, grade FROM reviews WHERE character = ? ORDER BY time"));
  card.prepare(QStringLiteral("INSERT OR IGNORE INTO cards(character, added_day) VALUES(?, ?)"));
  update.prepare(QStringLiteral(
      "UPDATE cards SET stability = ?, difficulty = ?, last_review_day = ?, scheduled_days = ?,"
      " reviews = ?, lapses = ?, first_review_day = ? WHERE character = ?"));
  for (const auto& [character, _] : touched) {
    history.addBindValue(character);
    if (!history.exec()) return fail(history);
    // The replay starts from an empty card, not the stored one, whose state lacks the imported
    // reviews. Intervals follow the `fsrs` passed in.
    Card c;
    int64_t first_day = 0;
    while (history.next()) {
      const int64_t day = local_day(history.value(0).toLongLong());
      // Tested before `review` raises the count, so it holds for the earliest review alone.
      if (c.is_new()) first_day = day;
      c = fsrs.review(c, day, Grade(history.value(1).toInt()));
    }
    card.addBindValue(character);
    // Used only when the character is new to the list; an existing row keeps its `added_day` and
    // its place.
    card.addBindValue(qint64(first_day));
    if (!card.exec()) return fail(card);
    // Bound by position, so the order here must match the placeholders in `update`.
    for (const QVariant& v :
         {QVariant(c.memory.stability), QVariant(c.memory.difficulty),
          QVariant(qint64(c.last_review_day)), QVariant(c.scheduled_days), QVariant(c.reviews),
          QVariant(c.lapses), QVariant(qint64(first_day)), QVariant(character)})
      update.addBindValue(v);
    if (!update.exec()) return fail(update);
  }
  // New log rows and rebuilt states become visible together; a failure before this point undoes
  // both.
  if (!db.commit()) {
    *error = db.lastError().text();
    db.rollback();
    return -1;
  }
  return added;
}

}  // namespace study
