// The stroke databases the build made (program folder) against the stroke data they were
// made from: every character, its keys, strokes and points, the traditional subset, key
// lookups through the player's own reading code, and the numbered entries.

#include "ci_skip.h"
#include "chardata/linelist.h"
#include "chardata/player_character.h"
#include "chardata/stroke_outline.h"
#include "chardata/strokedb.h"
#include "chardata/wrtfile.h"
#include "platform/codepage.h"

#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

// Loads three sets into memory once, in initTestCase: the medians of the source data sorted by
// code point, and the inflated entries of the strokes and tstrokes databases. The later tests
// compare these sets with each other, with the outline databases and with what the search and load
// functions return. Position carries meaning throughout: entry k of strokes belongs to character
// k, and the numbered entries are the last three of either database. The sets are only read after
// loading, so the tests do not depend on each other's order, but all of them need initTestCase to
// have passed.
Q_DECLARE_METATYPE(KeyField)

namespace {

// A median vertex in the units of the data, with y growing upwards. It becomes pixels only in
// everyCharacterMatchesItsData.
struct Vertex {
  double x = 0;
  double y = 0;
};

// One data file: text is the file name without its extension, code_point gives the sort order that
// matches the database, and medians holds one polyline per stroke in writing order.
struct DataCharacter {
  char32_t code_point = 0;
  QString text;
  std::vector<std::vector<Vertex>> medians;
};

struct StoredEntry {
  IndexRecord record;
  QByteArray text;  // the inflated writing file
};

// Reads an index and its archive in step: every record's entry must start where the one
// before ended, inflate to exactly plain_size bytes and use up exactly packed_size bytes.
std::vector<StoredEntry> read_whole_database(const QString& archive_path, const QString& index_path,
                                             QString* error) {
  QFile index_file(index_path), archive_file(archive_path);
  // Failure is told through the error text alone, which is left untouched on success. The caller
  // must therefore pass an empty string, and an empty result is no sign of failure by itself: an
  // empty index with an empty archive passes.
  if (!index_file.open(QIODevice::ReadOnly) || !archive_file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot open %1 and %2 (build the target stroke_databases)")
                 .arg(index_path, archive_path);
    return {};
  }
  const QByteArray index = index_file.readAll();
  const QByteArray archive = archive_file.readAll();
  if (index.size() % kIndexRecordSize != 0) {
    *error = QStringLiteral("index size %1 is not a whole number of records").arg(index.size());
    return {};
  }
  std::vector<StoredEntry> entries;
  // The walk takes no position from the index; each entry's place is the sum of the packed sizes
  // before it. With packed sizes of 100 and 80 the second entry starts at 100 and the archive must
  // be exactly 180 bytes long. One wrong size shifts everything after it.
  qsizetype offset = 0;
  for (qsizetype r = 0; r < index.size(); r += kIndexRecordSize) {
    StoredEntry entry;
    entry.record = decode_index_record(index.constData() + r);
    const IndexRecord& rec = entry.record;
    const QString where = QStringLiteral("record %1").arg(r / kIndexRecordSize);
    // Checked before the buffer is made and zlib is pointed at the archive, since a negative size
    // or an entry running past the end would otherwise be used for allocation and reading.
    if (rec.packed_size <= 0 || rec.plain_size <= 0 || offset + rec.packed_size > archive.size()) {
      *error = where + QStringLiteral(": sizes %1/%2 do not fit the archive")
                           .arg(rec.plain_size)
                           .arg(rec.packed_size);
      return {};
    }
    // One spare byte, so that an entry longer than plain_size shows.
    QByteArray plain(rec.plain_size + 1, Qt::Uninitialized);
    // Both lengths go in and come out: uncompress2 takes the room in the buffer and the bytes on
    // offer, and leaves the bytes written and the bytes used up. That is why they are variables
    // and not the record's own fields.
    uLongf plain_length = static_cast<uLongf>(plain.size());
    uLong packed_length = static_cast<uLong>(rec.packed_size);
    const int status =
        uncompress2(reinterpret_cast<Bytef*>(plain.data()), &plain_length,
                    reinterpret_cast<const Bytef*>(archive.constData() + offset), &packed_length);
    // Z_OK alone is not enough. An entry one byte longer than plain_size fits the spare byte and
    // gives Z_OK, but shows in plain_length; a still longer one fails with a buffer error. A
    // packed_size that is too large shows as a smaller packed_length.
    if (status != Z_OK || plain_length != static_cast<uLongf>(rec.plain_size) ||
        packed_length != static_cast<uLong>(rec.packed_size)) {
      *error = where + QStringLiteral(": zlib status %1, %2 bytes from %3 (index: %4 from %5)")
                           .arg(status)
                           .arg(plain_length)
                           .arg(packed_length)
                           .arg(rec.plain_size)
                           .arg(rec.packed_size);
      return {};
    }
    // Drops the spare byte, which was never written, so that texts can be compared byte for byte.
    plain.truncate(rec.plain_size);
    entry.text = plain;
    entries.push_back(std::move(entry));
    offset += rec.packed_size;
  }
  if (offset != archive.size()) {
    *error = QStringLiteral("the archive holds %1 bytes after its last entry")
                 .arg(archive.size() - offset);
    return {};
  }
  return entries;
}

// Gives nothing only when the file cannot be opened. Unreadable JSON or a missing "medians" array
// comes out as an empty list, so the caller has to test for both. A coordinate that is not a
// number reads as 0.
std::optional<std::vector<std::vector<Vertex>>> read_medians(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonArray medians =
      QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("medians")).toArray();
  std::vector<std::vector<Vertex>> result;
  for (const QJsonValue& median : medians) {
    std::vector<Vertex> vertices;
    for (const QJsonValue& pair : median.toArray())
      vertices.push_back({pair.toArray().at(0).toDouble(), pair.toArray().at(1).toDouble()});
    result.push_back(std::move(vertices));
  }
  return result;
}

// An empty result means that the character has no exact form in the code page. The records hold an
// empty key in that case too, so the two can be compared without a special case.
QByteArray expected_key(int code_page, const QString& character) {
  const std::optional<QByteArray> bytes = platform::to_code_page_exact(code_page, character);
  return bytes ? *bytes + ".wrt" : QByteArray();
}

// Even-odd test: counts the edges that a ray from the point towards larger x crosses, an odd count
// meaning inside. In the square (0,0), (10,0), (10,10), (0,10) the point (5,5) has one crossing,
// at x = 10. The index j trails i and starts at the last point, so the ring is closed even if its
// first point is not repeated. An empty ring gives false.
bool point_in_polygon(const TObjList& ring, double x, double y) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const TStrokePoint& a = ring[i];
    const TStrokePoint& b = ring[j];
    // The first comparison takes only edges with one end above y and the other at or below it.
    // This counts a vertex lying on the ray consistently and leaves out level edges, for which the
    // division would be by zero.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// The drawn points of a stroke, without its stroke end.
TObjList drawn_points(const TObjList& stroke) {
  TObjList points;
  for (const TStrokePoint& p : stroke)
    if (p.is_drawn_point()) points.push_back(p);
  return points;
}

// The strokes of a character as the play and the sheets see them: line runs joined by join
// marks make one stroke. Each holds its drawn points, stroke ends left out.
std::vector<TObjList> joined_strokes(const TObjList& list) {
  // One stroke is open from the start, and every end that is not a join opens the next. Two
  // points, a join, one point and a plain end thus give one stroke of three points, followed by an
  // empty one that is dropped at the end. Points after the last such end would be dropped with it,
  // so the list must be closed by an end that is not a join.
  std::vector<TObjList> strokes(1);
  for (const TStrokePoint& p : list) {
    if (!p.is_stroke_end()) {
      strokes.back().push_back(p);
    } else if (p.kind != kJoin) {
      strokes.emplace_back();
    }
  }
  strokes.pop_back();  // after the last stroke end
  return strokes;
}

// Distance from (x, y) to the polyline.
double distance_to_polyline(const std::vector<QPointF>& line, double x, double y) {
  // The line needs at least one vertex. Starting from its first vertex also gives the right answer
  // for a line of a single point, where the loop does not run.
  double nearest = std::hypot(line.front().x() - x, line.front().y() - y);
  for (std::size_t i = 1; i < line.size(); ++i) {
    const QPointF a = line[i - 1], b = line[i];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length2 = dx * dx + dy * dy;
    // The position of the nearest point along the segment, held between its two ends. For the
    // segment (0,0) to (10,0) and the point (13,4), 1.3 is cut to 1 and the distance is 5. Two
    // equal vertices have no length, so their segment counts as a point.
    const double t =
        length2 > 0 ? std::clamp(((x - a.x()) * dx + (y - a.y()) * dy) / length2, 0.0, 1.0) : 0;
    nearest = std::min(nearest, std::hypot(a.x() + t * dx - x, a.y() + t * dy - y));
  }
  return nearest;
}

// features_of names these by their index, so the order is fixed: a new feature goes at the end, or
// the indexes there have to be changed with it. The texts also serve as the names of the test
// rows.
const QString kDemonstrationFeatures[] = {
    QStringLiteral("fill seed inside an outline drawn before it"),
    QStringLiteral("Bezier run of three or more control points"),
    QStringLiteral("move point"),
    QStringLiteral("join continued by a further stroke"),
    QStringLiteral("flash marker right after a stroke, closed by a kind-5 stroke end"),
    QStringLiteral("stroke drawn whole"),
    QStringLiteral("fill seed drawn whole"),
};

// Which of kDemonstrationFeatures a writing file shows. Stroke-end kinds are taken from the
// file's own lines, since the reader keeps only the join among them.
QSet<QString> features_of(const QByteArray& text) {
  QSet<QString> found;
  const TObjList list = parse_wrt_text(text, QStringLiteral("demo")).points;
  QStringList end_kinds;
  for (const QByteArray& line : text.split('\n')) {
    if (line.trimmed().isEmpty()) continue;
    // Every line that is not blank adds exactly one item, an empty one if it cannot be split, so
    // that end_kinds[i] stays the kind field of list[i].
    const auto fields = split_wrt_line(QString::fromLatin1(line));
    end_kinds.append(fields ? (*fields)[6] : QString());
  }
  // If the reader's points and the lines do not pair up one to one, the kinds cannot be looked up
  // by position. No feature is reported then, and the test that asked for one fails.
  if (end_kinds.size() != static_cast<qsizetype>(list.size())) return found;

  const TLineList strokes = split_into_strokes(list);
  for (const TObjList& stroke : strokes.strokes) {
    const TObjList drawn = drawn_points(stroke);
    // Two points are asked for so that a lone fill seed drawn whole does not pass for a stroke
    // drawn whole; the seed has a feature of its own.
    if (drawn.size() >= 2 && std::all_of(drawn.begin(), drawn.end(),
                                         [](const TStrokePoint& p) { return p.drawn_whole; }))
      found.insert(kDemonstrationFeatures[5]);
  }

  int curve_run = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TStrokePoint& p = list[i];
    const bool next_is_end = i + 1 < list.size() && list[i + 1].is_stroke_end();
    // Counts curve points in a row; any other point and any stroke end, a join included, sets it
    // back to 0. The feature is found at the third in a row, so two curve points on either side of
    // a join do not add up.
    curve_run = (!p.is_stroke_end() && p.kind == kCurve) ? curve_run + 1 : 0;
    if (curve_run >= 3) found.insert(kDemonstrationFeatures[1]);
    if (p.is_stroke_end()) {
      // A join with nothing drawn after it joins nothing, so it does not count as the feature.
      const bool more_follows =
          std::any_of(list.begin() + i + 1, list.end(),
                      [](const TStrokePoint& q) { return q.is_drawn_point(); });
      if (p.kind == kJoin && more_follows) found.insert(kDemonstrationFeatures[3]);
      continue;
    }
    if (p.kind == kMove) found.insert(kDemonstrationFeatures[2]);
    // The marker must stand alone between two ends: the one before it closes a stroke and is not a
    // join, and the one after it has kind 5 in the text. The bound on i comes before list[i - 1]
    // is read, and next_is_end has already shown that i + 1 exists.
    if (p.kind == kFlash && p.flash_count > 0 && p.fill_colour != 0 && next_is_end &&
        end_kinds[i + 1] == QLatin1String("5") && i > 0 && list[i - 1].is_stroke_end() &&
        list[i - 1].kind != kJoin)
      found.insert(kDemonstrationFeatures[4]);
    // The seed has to be the last point of its run, have a fill colour and lie inside an outline
    // that is already complete when the seed is reached. An outline drawn later does not count,
    // which is why only the points before i are split.
    if (p.kind == kFill && p.fill_colour != 0 && next_is_end) {
      // Closed outlines among the strokes before the seed.
      const TLineList before =
          split_into_strokes(TObjList(list.begin(), list.begin() + static_cast<qsizetype>(i)));
      for (const TObjList& stroke : before.strokes) {
        const TObjList ring = drawn_points(stroke);
        // Four points are the least for a closed shape with an area: a triangle with its first
        // point repeated. The ends must meet exactly, since a gap would not make a closed outline.
        if (ring.size() >= 4 && ring.front().x == ring.back().x &&
            ring.front().y == ring.back().y && point_in_polygon(ring, p.x, p.y)) {
          found.insert(kDemonstrationFeatures[0]);
          if (p.drawn_whole) found.insert(kDemonstrationFeatures[6]);
        }
      }
    }
  }
  return found;
}

}  // namespace

class TestRealDatabase : public QObject {
  Q_OBJECT

 private:
  QString archive_path(const QString& name) const {
    return QDir(VEMO_PROGRAM_DIR).filePath(name + QStringLiteral(".cdf"));
  }
  QString index_path(const QString& name) const {
    return QDir(VEMO_PROGRAM_DIR).filePath(name + QStringLiteral("-idx.dat"));
  }
  // Returns an empty record for a character that is not in the data; callers tell this by its
  // empty medians. The record is static so that the returned reference stays valid.
  const DataCharacter& data_character(const QString& text) const {
    static const DataCharacter none;
    for (const DataCharacter& c : characters_)
      if (c.text == text) return c;
    return none;
  }

  std::vector<DataCharacter> characters_;  // by code point
  std::vector<StoredEntry> all_;           // strokes.cdf, in order
  std::vector<StoredEntry> trad_;          // tstrokes.cdf, in order
  // The entries 001, 002 and 003, which follow the characters in both databases. Entry n stands
  // kNumberedCount - n + 1 places from the end, so 001 is third from last.
  static constexpr int kNumberedCount = 3;

 private slots:
  void initTestCase() {
    const QDir data_dir(QStringLiteral(HANZI_WRITER_DATA_DIR));
    if (!data_dir.exists())
      VEMO_SKIP_UNLESS_CI("the stroke data (hanzi-writer-data) is not unpacked; scripts/deps.sh fetches it");

    for (const QString& name : data_dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
      // Cuts off ".json" and counts code points rather than QChars, so that a character stored as
      // a surrogate pair still counts as one.
      const QList<uint> code_points = name.chopped(5).toUcs4();
      if (code_points.size() != 1) continue;  // package.json
      DataCharacter c;
      c.code_point = code_points[0];
      c.text = name.chopped(5);
      const auto medians = read_medians(data_dir.filePath(name));
      QVERIFY2(medians && !medians->empty(), qPrintable(name + QStringLiteral(": no medians")));
      c.medians = *medians;
      characters_.push_back(std::move(c));
    }
    // The tests pair character k with entry k by position alone, so the order must be that of the
    // code points and not whatever order the folder listing has.
    std::sort(
        characters_.begin(), characters_.end(),
        [](const DataCharacter& a, const DataCharacter& b) { return a.code_point < b.code_point; });
    QVERIFY(!characters_.empty());

    QString error;
    all_ = read_whole_database(archive_path("strokes"), index_path("strokes"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("strokes: ") + error));
    trad_ = read_whole_database(archive_path("tstrokes"), index_path("tstrokes"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("tstrokes: ") + error));
  }

  // Entry k of strokes.cdf is the k-th character of the data: its keys, one stroke per
  // median - line runs joined into one - traced along the median inside the grid square.
  void everyCharacterMatchesItsData() {
    // Comes first because the loop below indexes all_ by the position of the character, and
    // because the numbered entries have no data file to be compared with.
    QCOMPARE(all_.size(), characters_.size() + kNumberedCount);
    QSet<QByteArray> trad_keys, simp_keys;
    for (std::size_t k = 0; k < characters_.size(); ++k) {
      const DataCharacter& c = characters_[k];
      const StoredEntry& entry = all_[k];
      const QByteArray where =
          c.text.toUtf8() + " (entry " + QByteArray::number(qulonglong(k)) + ")";

      QVERIFY2(entry.record.key_trad == expected_key(platform::kBig5, c.text), where.constData());
      QVERIFY2(entry.record.key_simp == expected_key(platform::kGbk, c.text), where.constData());
      // A key shared by two entries would make the second unreachable.
      if (!entry.record.key_trad.isEmpty()) {
        QVERIFY2(!trad_keys.contains(entry.record.key_trad), where.constData());
        trad_keys.insert(entry.record.key_trad);
      }
      if (!entry.record.key_simp.isEmpty()) {
        QVERIFY2(!simp_keys.contains(entry.record.key_simp), where.constData());
        simp_keys.insert(entry.record.key_simp);
      }

      // Every line feed must belong to a CR LF pair: a bare one would make the first count larger
      // than the second.
      QVERIFY2(entry.text.endsWith("\r\n") && !entry.text.contains("\n\n") &&
                   entry.text.count('\n') == entry.text.count("\r\n"),
               where.constData());
      const WrtReadResult read = parse_wrt_text(entry.text, c.text);
      QVERIFY2(read.ok(), qPrintable(read.error));
      // The closing plain end is also what joined_strokes relies on, as it discards whatever
      // follows the last end that is not a join.
      QVERIFY2(read.points.back().is_stroke_end() && read.points.back().kind == kPlain,
               where.constData());
      const std::vector<TObjList> strokes = joined_strokes(read.points);
      QVERIFY2(strokes.size() == c.medians.size(), where.constData());
      for (std::size_t s = 0; s < c.medians.size(); ++s) {
        const QByteArray at = where + " stroke " + QByteArray::number(qulonglong(s));
        // Maps the data onto the pixel grid: 1024 units become 175 pixels after a margin of 12.5,
        // and y is turned over around 900. The data point (512, 388) lands on (100, 100).
        std::vector<QPointF> median;
        for (const Vertex& v : c.medians[s])
          median.push_back({12.5 + v.x * 175 / 1024, 12.5 + (900 - v.y) * 175 / 1024});
        const TObjList& stroke = strokes[s];
        QVERIFY2(!stroke.empty(), at.constData());
        // From the median's first vertex to its last, every vertex on the median, whole
        // pixels, inside the grid square (pixels 12 to 188), a pen of 2 pixels or more.
        QVERIFY2(std::abs(stroke.front().x - median.front().x()) <= 0.5 &&
                     std::abs(stroke.front().y - median.front().y()) <= 0.5 &&
                     std::abs(stroke.back().x - median.back().x()) <= 0.5 &&
                     std::abs(stroke.back().y - median.back().y()) <= 0.5,
                 at.constData());
        for (const TStrokePoint& p : stroke) {
          // Rounding to whole pixels moves a point by at most half a pixel each way, about 0.71
          // along the diagonal, so 0.75 lets rounding through and little else.
          QVERIFY2(p.kind == kLine && p.x == std::round(p.x) && p.y == std::round(p.y) &&
                       distance_to_polyline(median, p.x, p.y) <= 0.75 && p.x >= 12 && p.x <= 188 &&
                       p.y >= 12 && p.y <= 188 && p.pen_width >= 2 && p.pen_width <= 60 &&
                       p.pen_colour == 0,
                   at.constData());
        }
      }
    }
  }

  // Every outline of both databases lies along its own stroke's points: the check that
  // refuses another character's outlines never refuses a character's own.
  void everyOutlineFitsItsStrokes() {
    for (const QString name : {QStringLiteral("strokes"), QStringLiteral("tstrokes")}) {
      QString error;
      const std::vector<StoredEntry> outlines =
          read_whole_database(archive_path(name + QStringLiteral("-outlines")),
                              index_path(name + QStringLiteral("-outlines")), &error);
      QVERIFY2(error.isEmpty(), qPrintable(name + QStringLiteral(" outlines: ") + error));
      const std::vector<StoredEntry>& strokes = name == QLatin1String("strokes") ? all_ : trad_;
      // The outlines are kept in the order of the entries, the numbered ones included.
      QCOMPARE(outlines.size(), strokes.size());
      int checked = 0;
      for (std::size_t k = 0; k < outlines.size(); ++k) {
        const StoredEntry& entry = strokes[k];
        QCOMPARE(outlines[k].record.key_simp, entry.record.key_simp);
        QCOMPARE(outlines[k].record.key_trad, entry.record.key_trad);
        const WrtReadResult read = parse_wrt_text(entry.text, name);
        QVERIFY(read.ok());
        // Each zoom starts from a fresh copy of the parsed points, so the factors do not build up:
        // x = 100 is tried as 100 and then as 250. The same factor is handed to
        // attach_outline_text, which has to bring the outline to the size of the points.
        for (const double zoom : {1.0, 2.5}) {
          TObjList points = read.points;
          for (TStrokePoint& p : points) {
            if (p.is_stroke_end()) continue;
            p.x *= zoom;
            p.y *= zoom;
          }
          std::vector<QPainterPath> store;
          const QString why = attach_outline_text(
              outlines[k].text, name + QStringLiteral(" entry ") + QString::number(k), points, zoom,
              store);
          QVERIFY2(why.isEmpty(), qPrintable(why));
        }
        ++checked;
      }
      QCOMPARE(checked, int(strokes.size()));
    }
  }

  // tstrokes.cdf: the entries of strokes.cdf that have a Big5 key, in the same order and
  // with the same contents, then the numbered entries.
  void traditionalDatabaseHoldsTheBig5Characters() {
    // Pointers into all_, which stays unchanged after loading. The numbered entries come along by
    // themselves, since they carry a key in the Big5 field as well.
    std::vector<const StoredEntry*> expected;
    for (const StoredEntry& entry : all_)
      if (!entry.record.key_trad.isEmpty()) expected.push_back(&entry);
    QCOMPARE(trad_.size(), expected.size());
    QVERIFY(trad_.size() > static_cast<std::size_t>(kNumberedCount));
    for (std::size_t k = 0; k < trad_.size(); ++k) {
      QCOMPARE(trad_[k].record.key_trad, expected[k]->record.key_trad);
      QCOMPARE(trad_[k].record.key_simp, expected[k]->record.key_simp);
      QCOMPARE(trad_[k].text, expected[k]->text);
    }
    // A character without a Big5 form is left out, also under its GB key.
    const IndexSearch zhe = search_index(
        index_path("tstrokes"), expected_key(platform::kGbk, QStringLiteral("着")), KeyField::Simp);
    // A key that is not there gives no match and no error, so the error is checked first;
    // otherwise a failed search would pass for a missing character.
    QVERIFY2(zhe.error.isEmpty(), qPrintable(zhe.error));
    QVERIFY(!zhe.match.has_value());
  }

  // Looked up the way the player looks characters up.
  void lookUpByKey_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("character");
    QTest::addColumn<KeyField>("field");
    QTest::addColumn<int>("strokes");

    QTest::newRow("好 by Big5 in strokes") << "strokes"
                                           << "好" << KeyField::Trad << 6;
    QTest::newRow("好 by GB in strokes") << "strokes"
                                         << "好" << KeyField::Simp << 6;
    QTest::newRow("好 by Big5 in tstrokes") << "tstrokes"
                                            << "好" << KeyField::Trad << 6;
    QTest::newRow("着 by GB in strokes") << "strokes"
                                         << "着" << KeyField::Simp << 11;
    QTest::newRow("们 (no Big5) by GB in strokes") << "strokes"
                                                   << "们" << KeyField::Simp << 5;
    QTest::newRow("一, the first Big5 key") << "tstrokes"
                                            << "一" << KeyField::Trad << 1;
    QTest::newRow("龜, near the end") << "tstrokes"
                                      << "龜" << KeyField::Trad << 18;
  }
  void lookUpByKey() {
    QFETCH(QString, database);
    QFETCH(QString, character);
    QFETCH(KeyField, field);
    QFETCH(int, strokes);

    const DataCharacter& c = data_character(character);
    QVERIFY2(!c.medians.empty(), "the character is in the data");
    // Holds the row's stroke count against the data before the database is asked, so a wrong
    // number in the table is not taken for a wrong entry.
    QCOMPARE(static_cast<int>(c.medians.size()), strokes);

    const QByteArray key =
        expected_key(field == KeyField::Trad ? platform::kBig5 : platform::kGbk, character);
    // An empty key here would mean that the row pairs a character with a field in which it has no
    // form.
    QVERIFY(!key.isEmpty());
    const IndexSearch search = search_index(index_path(database), key, field);
    QVERIFY2(search.error.isEmpty(), qPrintable(search.error));
    QVERIFY(search.match.has_value());
    QString error;
    const std::optional<QByteArray> text =
        read_entry(archive_path(database), *search.match, &error);
    QVERIFY2(text, qPrintable(error));
    const WrtReadResult read = parse_wrt_text(*text, character);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(static_cast<int>(joined_strokes(read.points).size()), strokes);
  }

  // Each numbered entry is found under both key fields in both databases, and is the same
  // entry either way: one of the last three, in order.
  void numberedEntriesUnderBothKeys_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<KeyField>("field");
    QTest::addColumn<int>("from_end");
    for (const char* database : {"strokes", "tstrokes"}) {
      for (int n = 1; n <= kNumberedCount; ++n) {
        const QByteArray key = "00" + QByteArray::number(n) + ".wrt";
        for (KeyField field : {KeyField::Trad, KeyField::Simp}) {
          QTest::addRow("%s %s %s", database, key.constData(),
                        field == KeyField::Trad ? "Big5 field" : "GB field")
              << QString::fromLatin1(database) << key << field << kNumberedCount - n + 1;
        }
      }
    }
  }
  void numberedEntriesUnderBothKeys() {
    QFETCH(QString, database);
    QFETCH(QByteArray, key);
    QFETCH(KeyField, field);
    QFETCH(int, from_end);

    const std::vector<StoredEntry>& entries = database == QLatin1String("strokes") ? all_ : trad_;
    // Takes the entry by position, which makes this independent of the search below; the search
    // must then lead to the same text.
    const StoredEntry& stored = entries[entries.size() - from_end];
    QCOMPARE(stored.record.key_trad, key);
    QCOMPARE(stored.record.key_simp, key);

    const IndexSearch search = search_index(index_path(database), key, field);
    QVERIFY2(search.error.isEmpty(), qPrintable(search.error));
    QVERIFY(search.match.has_value());
    QString error;
    const std::optional<QByteArray> text =
        read_entry(archive_path(database), *search.match, &error);
    QVERIFY2(text, qPrintable(error));
    QCOMPARE(*text, stored.text);
    // Both databases carry the same numbered entries.
    QCOMPARE(stored.text, all_[all_.size() - from_end].text);
  }

  void entryOneIsZhe() {
    // The search stops before the numbered entries, so a match is the character's own entry, and
    // that same position stands for "not found".
    const auto zhe =
        std::find_if(all_.begin(), all_.end() - kNumberedCount, [](const StoredEntry& e) {
          return e.record.key_simp == expected_key(platform::kGbk, QStringLiteral("着"));
        });
    QVERIFY(zhe != all_.end() - kNumberedCount);
    QCOMPARE(all_[all_.size() - kNumberedCount].text, zhe->text);
  }

  // Loaded as the pad loads them, the numbered entries and a simplified-only character are
  // drawn from outlines: every run the pen would trace carries one (only a shape drawn
  // whole, the circle of 003, and the flash run stay the pen's), and 001 carries exactly
  // the outlines of 着 itself.
  void charactersAreDrawnFromOutlines_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QByteArray>("character");
    QTest::addColumn<int>("mode");  // the encoding mode: 2 compares GB keys, 1 Big5 keys
    QTest::addColumn<int>("outlined");
    const QByteArray men = *platform::to_code_page_exact(platform::kGbk, QStringLiteral("们"));
    QTest::newRow("着 (001), simplified database") << "strokes" << QByteArray("001") << 2 << 11;
    QTest::newRow("着 (001), traditional database") << "tstrokes" << QByteArray("001") << 1 << 11;
    QTest::newRow("们, simplified only") << "strokes" << men << 2 << 5;
    QTest::newRow("永 with a flash and a curve (002)") << "strokes" << QByteArray("002") << 2 << 5;
    QTest::newRow("002, traditional database") << "tstrokes" << QByteArray("002") << 1 << 5;
    // 中 in four strokes, the second written as two runs joined at its corner.
    QTest::newRow("中 in a circle (003)") << "strokes" << QByteArray("003") << 2 << 5;
    QTest::newRow("003, traditional database") << "tstrokes" << QByteArray("003") << 1 << 5;
  }
  void charactersAreDrawnFromOutlines() {
    QFETCH(QString, database);
    QFETCH(QByteArray, character);
    QFETCH(int, mode);
    QFETCH(int, outlined);
    // A failed check in here leaves only this lambda, not the test. The test function goes on,
    // which is why it checks for itself that points were loaded.
    auto load = [&](const QByteArray& c, PlayerCharacter& player, QTemporaryDir& work) {
      player.work_folder = work.path();
      const LoadResult loaded =
          load_from_database(player, c, archive_path(database), database + "-idx.dat", mode,
                             QStringLiteral(VEMO_PROGRAM_DIR));
      QVERIFY2(loaded.error.isEmpty() && loaded.outline_error.isEmpty(),
               qPrintable(loaded.error + loaded.outline_error));
    };
    QTemporaryDir work;
    PlayerCharacter player;
    load(character, player, work);
    QVERIFY(!player.raw_points.empty());

    int runs_with_outline = 0;
    TObjList run;
    // Every stroke end closes a run here, joins included, unlike in joined_strokes. A stroke
    // written as two joined runs therefore counts twice, which is how the four strokes of 003 come
    // to five.
    for (const TStrokePoint& p : player.raw_points) {
      if (!p.is_stroke_end()) {
        run.push_back(p);
        continue;
      }
      const bool traced = std::any_of(run.begin(), run.end(), [](const TStrokePoint& q) {
        return (q.kind == kLine || q.kind == kCurve) && !q.drawn_whole;
      });
      // A run counts as outlined only if all its points name the same outline. An index below 0
      // means none, and an empty run is treated the same way, so front() is not called on it.
      const int outline = run.empty() ? -1 : run.front().outline;
      const bool one_outline = outline >= 0 && std::all_of(run.begin(), run.end(),
                                                            [&](const TStrokePoint& q) {
                                                              return q.outline == outline;
                                                            });
      QVERIFY2(!traced || one_outline,
               qPrintable(QStringLiteral("a run of %1 points is drawn with the pen").arg(run.size())));
      runs_with_outline += one_outline;
      run.clear();
    }
    QCOMPARE(runs_with_outline, outlined);

    // 着 has no Big5 form: in tstrokes 001 is its only entry.
    if (character == "001" && mode == 2) {
      QTemporaryDir own_work;
      PlayerCharacter zhe;
      load(*platform::to_code_page_exact(platform::kGbk, QStringLiteral("着")), zhe, own_work);
      QCOMPARE(int(player.outlines.size()), int(zhe.outlines.size()));
      for (std::size_t k = 0; k < zhe.outlines.size(); ++k)
        QVERIFY2(player.outlines[k] == zhe.outlines[k], qPrintable(QString::number(k)));
    }
  }

  // The demonstration entries 002 and 003 between them show every kind of point.
  void demonstrationsShowEveryPointKind_data() {
    QTest::addColumn<QString>("feature");
    for (const QString& feature : kDemonstrationFeatures)
      QTest::newRow(qPrintable(feature)) << feature;
  }
  void demonstrationsShowEveryPointKind() {
    QFETCH(QString, feature);
    QSet<QString> found;
    for (int n = 2; n <= 3; ++n) {
      const StoredEntry& entry = all_[all_.size() - kNumberedCount + n - 1];
      QCOMPARE(entry.record.key_trad, "00" + QByteArray::number(n) + ".wrt");
      // features_of reports no feature for a text it cannot pair up, so readability is checked
      // here to give an unreadable entry a failure of its own.
      QVERIFY2(parse_wrt_text(entry.text, QStringLiteral("demo")).ok(), "readable");
      found.unite(features_of(entry.text));
    }
    QVERIFY2(found.contains(feature), qPrintable(feature));
  }
};

// Runs under a QCoreApplication, so no display is needed. The moc output is included below because
// the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRealDatabase)
#include "test_real_database.moc"
