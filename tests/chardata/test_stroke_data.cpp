// How the database build turns the stroke data into strokes: outline paths, the pen width
// of the median, and - on the databases the build made - a fixed sample of characters
// played on a real player, whose ink is compared with the data's outlines filled at the
// same place, and the pace of the brush that reveals them.

#include "ci_skip.h"
#include "chardata/playback_expansion.h"
#include "chardata/strokedb.h"
#include "chardata/wrtfile.h"
#include "platform/codepage.h"
#include "player/animationplayer.h"

#include "medians.h"
#include "outline.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <random>

namespace {

// At least this many characters, drawn once from the data with a fixed seed.
constexpr int kSampleSize = 400;
constexpr unsigned kSampleSeed = 20261215;
constexpr double kMeanTarget = 0.97;
constexpr double kWorstTarget = 0.93;
// The largest piece of the outline the ink may leave out, across, in pixels.
constexpr int kLargestMissingPiece = 4;
constexpr int kBox = 200;

// At least half covered: ink for these measures.
bool inked(QRgb p) {
  return qGray(p) < 128;
}

// The outlines filled smoothly in black on white, with the database's mapping.
QImage filled_outlines(const QJsonArray& outlines) {
  QImage picture(kBox, kBox, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.setTransform(data_to_pixel_transform());
  for (const QJsonValue& outline : outlines) {
    QString error;
    std::optional<QPainterPath> path = parse_outline_path(outline.toString(), &error);
    if (!path) return QImage();
    path->setFillRule(Qt::WindingFill);
    painter.drawPath(*path);
  }
  return picture;
}

struct Overlap {
  double iou = 0;
  QRect ink;                // bounds of the played ink
  int largest_missing = 0;  // the widest piece of the outline left without ink, in pixels
};

Overlap compare_ink(const QImage& played, const QImage& reference) {
  int both = 0, either = 0;
  int left = kBox, top = kBox, right = -1, bottom = -1;
  std::vector<char> missing(kBox * kBox, 0);
  for (int y = 0; y < kBox; ++y) {
    for (int x = 0; x < kBox; ++x) {
      const bool a = inked(played.pixel(x, y));
      const bool b = inked(reference.pixel(x, y));
      both += a && b;
      either += a || b;
      // Outline the ink leaves out: a quarter of a pixel's coverage or more (two smooth
      // fills of the same edge differ by far less).
      missing[y * kBox + x] = qGray(played.pixel(x, y)) - qGray(reference.pixel(x, y)) > 64;
      if (a) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // Pieces of missing pixels (8-connected), measured by the larger side of their bounds.
  int largest = 0;
  std::vector<int> queue;
  for (int start = 0; start < kBox * kBox; ++start) {
    if (!missing[start]) continue;
    missing[start] = 0;
    queue.assign(1, start);
    int x0 = kBox, y0 = kBox, x1 = -1, y1 = -1;
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int x = queue[q] % kBox, y = queue[q] / kBox;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= kBox || ny >= kBox || !missing[ny * kBox + nx]) continue;
          missing[ny * kBox + nx] = 0;
          queue.push_back(ny * kBox + nx);
        }
    }
    largest = std::max(largest, std::max(x1 - x0, y1 - y0) + 1);
  }
  return {either > 0 ? double(both) / either : 1.0, QRect(QPoint(left, top), QPoint(right, bottom)),
          largest};
}

// A player on a 200-pixel box that shows nothing but the character's ink, loading from the
// databases the build made.
struct Stage {
  QTemporaryDir dir;
  SimplePlayerHost host;
  std::unique_ptr<TAnimationPlayer> player;

  Stage() {
    host.work_folder = host.tmp_folder = dir.path();
    host.grey_base = false;
    host.two_colour = false;
    host.pen_speed = 100;
  }

  // A new player for every character, as the window makes one.
  void new_player() {
    player.reset();
    player = std::make_unique<TAnimationPlayer>(nullptr, host);
    player->box_width = player->box_height = kBox;
    player->init_player(VEMO_PROGRAM_DIR);
    player->work_folder = dir.path();
    player->character = "x";
    player->show_pen = false;
    player->show_grid = false;
    player->show_glyph = false;
  }

  // Loads the character by its key, as the pad does.
  bool load(const QByteArray& key, int encoding_mode) {
    new_player();
    const LoadResult result = player->load_from_database(
        key, QDir(VEMO_PROGRAM_DIR).filePath(QStringLiteral("strokes.cdf")),
        QStringLiteral("strokes-idx.dat"), encoding_mode, VEMO_PROGRAM_DIR);
    player->rebuild_strokes();
    return result.error.isEmpty() && result.outline_error.isEmpty() && !player->raw_points.empty();
  }

  // Plays the character to the end; the ink on white, pen strokes and outlines.
  QImage play() {
    player->refresh_playback();
    for (int ticks = 0; player->playing && ticks < 1000000; ++ticks) player->play_tick();
    QImage ink = player->trace_picture.copy();
    player->ink.compose_onto(ink, ink.rect());
    return ink;
  }
};

// The database key of a character and the encoding mode that looks it up; nothing when the
// character has neither form.
std::optional<std::pair<QByteArray, int>> key_of(const QString& character) {
  const std::optional<QByteArray> gb = platform::to_code_page_exact(platform::kGbk, character);
  if (gb && !gb->isEmpty()) return std::make_pair(*gb, 2);
  const std::optional<QByteArray> big5 = platform::to_code_page_exact(platform::kBig5, character);
  if (big5 && !big5->isEmpty()) return std::make_pair(*big5, 1);
  return std::nullopt;
}

}  // namespace

class TestStrokeData : public QObject {
  Q_OBJECT

 private slots:
  void outlinePaths_data();
  void outlinePaths();
  void penFollowsTheOutline_data();
  void penFollowsTheOutline();
  void playedInkMatchesTheOutlines();
  void brushKeepsAnEvenPace_data();
  void brushKeepsAnEvenPace();
};

void TestStrokeData::outlinePaths_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("elements");  // type letter and point of each element; empty: refused

  // A quadratic segment is kept as the cubic one it equals (control points 2/3 of the way
  // to the quadratic's control point).
  QTest::newRow("the data's form") << "M 0 0 Q 3 3 6 0 L 10 -13 Z"
                                   << "M0,0 C2,2 c4,2 c6,0 L10,-13 L0,0";
  QTest::newRow("cubic curve") << "M 0 0 C 1 2 3 4 5 6 Z"
                               << "M0,0 C1,2 c3,4 c5,6 L0,0";
  QTest::newRow("pairs after M are lines, commas separate") << "M1,2 3,4 5 6"
                                                            << "M1,2 L3,4 L5,6";
  QTest::newRow("two outlines in one path") << "M 0 0 L 1 0 Z M 5 5 L 6 5 Z"
                                            << "M0,0 L1,0 L0,0 M5,5 L6,5 L5,5";
  QTest::newRow("decimals and no blank after a letter") << "M0.5 -1.25L2e1 3"
                                                        << "M0.5,-1.25 L20,3";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("starts with L") << "L 1 2"
                                 << "";
  QTest::newRow("relative command") << "M 0 0 l 1 2"
                                    << "";
  QTest::newRow("arc") << "M 0 0 A 1 1 0 0 0 2 2"
                       << "";
  QTest::newRow("a number short") << "M 0 0 Q 1 2 3"
                                  << "";
  QTest::newRow("not a number") << "M 0 0 L x 2"
                                << "";
  QTest::newRow("number after Z") << "M 0 0 L 1 1 Z 4 4"
                                  << "";
}

void TestStrokeData::outlinePaths() {
  QFETCH(QString, path);
  QFETCH(QString, elements);

  QString error;
  const std::optional<QPainterPath> parsed = parse_outline_path(path, &error);
  if (elements.isEmpty()) {
    QVERIFY(!parsed);
    QVERIFY(!error.isEmpty());
    return;
  }
  QVERIFY2(parsed, qPrintable(error));
  QStringList got;
  for (int i = 0; i < parsed->elementCount(); ++i) {
    const QPainterPath::Element e = parsed->elementAt(i);
    const char* type = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : e.isCurveTo() ? "C" : "c";
    got << QStringLiteral("%1%2,%3").arg(QLatin1String(type)).arg(e.x).arg(e.y);
  }
  QCOMPARE(got.join(' '), elements);
}

// A straight median through outlines of known shape (data units: y up, baseline 900).
void TestStrokeData::penFollowsTheOutline_data() {
  QTest::addColumn<QString>("outline");
  QTest::addColumn<double>("from");  // the median runs along y = 500 from x = from to x = to
  QTest::addColumn<double>("to");
  QTest::addColumn<int>("narrowest");  // the stroke's one pen, at least
  QTest::addColumn<int>("widest");     // and at most

  // A band 100 units (17.1 pixels) high: the pen is as wide as the band.
  QTest::newRow("band") << "M 100 450 L 900 450 L 900 550 L 100 550 Z" << 200.0 << 800.0 << 16
                        << 18;
  // The same band with the median reaching its ends, where the width falls to nothing: the
  // typical width along the median stays the band's.
  QTest::newRow("band, median to its ends")
      << "M 100 450 L 900 450 L 900 550 L 100 550 Z" << 100.0 << 900.0 << 16 << 18;
  // A wedge from a point to 200 units (34 pixels): the width halfway.
  QTest::newRow("wedge") << "M 100 500 L 900 400 L 900 600 Z" << 100.0 << 900.0 << 15 << 19;
}

void TestStrokeData::penFollowsTheOutline() {
  QFETCH(QString, outline);
  QFETCH(double, from);
  QFETCH(double, to);
  QFETCH(int, narrowest);
  QFETCH(int, widest);

  QString error;
  const std::optional<QPainterPath> path = parse_outline_path(outline, &error);
  QVERIFY2(path, qPrintable(error));
  const DataStroke stroke{{{from, 500}, {(from + to) / 2, 500}, {to, 500}}, *path};
  const TObjList points = median_stroke(stroke);

  // One run of line vertices with one pen, closed by an ordinary stroke end: no joins.
  QCOMPARE(points.size(), std::size_t(4));
  QVERIFY(points.back().is_stroke_end());
  QCOMPARE(points.back().kind, int(kPlain));
  for (std::size_t v = 0; v + 1 < points.size(); ++v) {
    QCOMPARE(points[v].kind, int(kLine));
    QCOMPARE(points[v].pen_width, points.front().pen_width);
    QCOMPARE(points[v].y, std::nearbyint(12.5 + 400 * 175.0 / 1024));
  }
  // The ends of the median, mapped into the grid square.
  QCOMPARE(points.front().x, std::nearbyint(12.5 + from * 175.0 / 1024));
  QCOMPARE(points[points.size() - 2].x, std::nearbyint(12.5 + to * 175.0 / 1024));
  QVERIFY2(points.front().pen_width >= narrowest && points.front().pen_width <= widest,
           qPrintable(QString::number(points.front().pen_width)));
}

void TestStrokeData::playedInkMatchesTheOutlines() {
  const QDir data_dir(QStringLiteral(HANZI_WRITER_DATA_DIR));
  if (!data_dir.exists())
    VEMO_SKIP_UNLESS_CI("the stroke data (hanzi-writer-data) is not unpacked; scripts/deps.sh fetches it");
  QStringList names;
  for (const QString& name : data_dir.entryList({QStringLiteral("*.json")}, QDir::Files))
    if (name.chopped(5).toUcs4().size() == 1) names << name;
  std::sort(names.begin(), names.end());
  std::mt19937 random(kSampleSeed);
  std::shuffle(names.begin(), names.end(), random);

  Stage stage;
  double sum = 0, worst = 1;
  int largest_missing = 0;
  QString worst_character, most_missing_character;
  QStringList outside;  // characters with ink beyond the grid square
  int measured = 0;
  for (const QString& name : names) {
    if (measured == kSampleSize) break;
    const QString character = name.chopped(5);
    const auto key = key_of(character);
    if (!key) continue;  // not reachable by a key
    QVERIFY2(stage.load(key->first, key->second),
             qPrintable(character + QStringLiteral(": not loaded whole with its outlines: ") +
                        stage.host.errors.join(QStringLiteral("; "))));

    QFile file(data_dir.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray outlines =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("strokes")).toArray();
    const QImage reference = filled_outlines(outlines);
    QVERIFY2(!reference.isNull(), qPrintable(character + QStringLiteral(": outline unreadable")));

    const Overlap overlap = compare_ink(stage.play(), reference);
    sum += overlap.iou;
    if (overlap.iou < worst) {
      worst = overlap.iou;
      worst_character = character;
    }
    if (overlap.largest_missing > largest_missing) {
      largest_missing = overlap.largest_missing;
      most_missing_character = character;
    }
    ++measured;
    if (!QRect(12, 12, 176, 176).contains(overlap.ink)) {
      outside << QStringLiteral("%1 (%2, %3)-(%4, %5)")
                     .arg(character)
                     .arg(overlap.ink.left())
                     .arg(overlap.ink.top())
                     .arg(overlap.ink.right())
                     .arg(overlap.ink.bottom());
    }
  }
  QCOMPARE(measured, kSampleSize);
  const double mean = sum / measured;
  qInfo("ink IoU over %d characters: mean %.4f, worst %.4f (%s); largest missing piece %d px (%s)",
        measured, mean, worst, qPrintable(worst_character), largest_missing,
        qPrintable(most_missing_character));
  QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("%1 characters with ink outside the grid "
                                                        "square: ")
                                             .arg(outside.size()) +
                                         outside.mid(0, 10).join(QStringLiteral(", "))));
  QVERIFY2(mean >= kMeanTarget, qPrintable(QString::number(mean)));
  QVERIFY2(worst >= kWorstTarget, qPrintable(QString::number(worst)));
  QVERIFY2(largest_missing <= kLargestMissingPiece, qPrintable(QString::number(largest_missing)));
}

// The brush's advance per tick inside each stroke, at the slowest, a middle and the fastest
// pen speed: it never stands still and hardly varies.
void TestStrokeData::brushKeepsAnEvenPace_data() {
  QTest::addColumn<QString>("characters");
  QTest::addColumn<int>("speed");
  const QString characters = QStringLiteral("籃永之乙鬱");
  for (int speed : {0, 2, 10, 100})
    QTest::newRow(qPrintable(QStringLiteral("speed %1").arg(speed))) << characters << speed;
}

void TestStrokeData::brushKeepsAnEvenPace() {
  QFETCH(QString, characters);
  QFETCH(int, speed);
  Stage stage;
  stage.host.pen_speed = speed;
  int ticks_inside = 0, standing = 0;
  double sum = 0, sum2 = 0;
  for (const QChar c : characters) {
    const auto key = key_of(QString(c));
    QVERIFY(key);
    QVERIFY(stage.load(key->first, key->second));
    TAnimationPlayer& player = *stage.player;
    player.refresh_playback();
    // Per stroke, the arc length the brush reached after each tick while it was the newest.
    std::vector<std::vector<double>> reached;
    for (int ticks = 0; player.playing && ticks < 1000000; ++ticks) {
      player.play_tick();
      const int k = player.ink.size() - 1;
      if (k < 0) continue;
      if (reached.size() <= std::size_t(k)) reached.resize(std::size_t(k) + 1);
      reached[std::size_t(k)].push_back(player.ink.stroke(k).reached());
    }
    QCOMPARE(player.ink.size(), player.stroke_list.stroke_count());
    for (int k = 0; k < player.ink.size(); ++k) {
      // The ticks that had somewhere to move the brush, but the first and the last.
      const std::vector<double>& stroke = reached[std::size_t(k)];
      const double length = player.ink.stroke(k).length();
      std::vector<double> advances;
      for (std::size_t t = 1; t < stroke.size(); ++t)
        if (stroke[t - 1] < length) advances.push_back(stroke[t] - stroke[t - 1]);
      for (std::size_t t = 1; t + 1 < advances.size(); ++t) {
        ++ticks_inside;
        standing += advances[t] <= 0;
        sum += advances[t];
        sum2 += advances[t] * advances[t];
      }
    }
  }
  QVERIFY(ticks_inside > 0 || speed == 100);
  if (ticks_inside == 0) return;
  const double mean = sum / ticks_inside;
  const double variation = std::sqrt(std::max(0.0, sum2 / ticks_inside - mean * mean)) / mean;
  qInfo("speed %d: %d ticks inside strokes, %d standing, advance %.2f px, variation %.3f", speed,
        ticks_inside, standing, mean, variation);
  QCOMPARE(standing, 0);
  QVERIFY2(variation <= 0.15, qPrintable(QString::number(variation)));
}

QTEST_MAIN(TestStrokeData)
#include "test_stroke_data.moc"
