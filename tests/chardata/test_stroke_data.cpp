// How the database build turns the stroke data into strokes: outline paths, pen widths that
// follow the outline along the median, and - on the databases the build made - a fixed
// sample of characters played on a real player, whose ink is compared with the data's
// outlines filled at the same place.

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
constexpr double kMeanTarget = 0.88;
constexpr double kWorstTarget = 0.75;
constexpr int kBox = 200;

bool inked(QRgb p) {
  return (p & 0xFFFFFF) != 0xFFFFFF;
}

// The outlines filled in black on white, with the database's mapping, without smoothing.
QImage filled_outlines(const QJsonArray& outlines) {
  QImage picture(kBox, kBox, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  // The player's pixel (x, y) is the one centred on (x, y); QPainter's pixel (x, y) has its
  // centre at (x + 0.5, y + 0.5).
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
  QRect ink;  // bounds of the played ink
};

Overlap compare_ink(const QImage& played, const QImage& reference) {
  int both = 0, either = 0;
  int left = kBox, top = kBox, right = -1, bottom = -1;
  for (int y = 0; y < kBox; ++y) {
    for (int x = 0; x < kBox; ++x) {
      const bool a = inked(played.pixel(x, y));
      const bool b = inked(reference.pixel(x, y));
      both += a && b;
      either += a || b;
      if (a) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  return {either > 0 ? double(both) / either : 1.0,
          QRect(QPoint(left, top), QPoint(right, bottom))};
}

// A player on a 200-pixel box that shows nothing but the traced strokes.
struct Stage {
  QTemporaryDir dir;
  SimplePlayerHost host;
  std::unique_ptr<TAnimationPlayer> player;

  Stage() {
    host.work_folder = host.tmp_folder = dir.path();
    host.grey_base = false;
    host.two_colour = false;
    host.pen_speed = 100;
    player = std::make_unique<TAnimationPlayer>(nullptr, host);
    player->box_width = player->box_height = kBox;
    player->init_player(VEMO_PROGRAM_DIR);
    player->work_folder = dir.path();
    player->character = "x";
    player->show_pen = false;
    player->show_grid = false;
    player->show_glyph = false;
  }

  // Plays the strokes to the end and returns what was traced.
  QImage play(const TObjList& raw) {
    player->raw_points = raw;
    player->stroke_list = split_into_strokes(raw);
    player->start_playback();
    for (int ticks = 0; player->playing && ticks < 1000000; ++ticks) player->play_tick();
    return player->trace_picture;
  }
};

int widest_pen(const TObjList& points) {
  int widest = 0;
  for (const TStrokePoint& p : points)
    if (!p.is_stroke_end()) widest = std::max(widest, p.pen_width);
  return widest;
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
  QTest::addColumn<int>("runs_at_least");
  QTest::addColumn<int>("runs_at_most");
  QTest::addColumn<int>("thin_end");   // pen at the median's start, at most
  QTest::addColumn<int>("thick_end");  // widest pen, at least
  QTest::addColumn<int>("widest");     // widest pen, at most

  // A band 100 units (17.1 pixels) high, the median well inside its ends: one run of one
  // width.
  QTest::newRow("band") << "M 100 450 L 900 450 L 900 550 L 100 550 Z" << 200.0 << 800.0 << 1 << 1
                        << 18 << 16 << 18;
  // The same band with the median reaching its ends: thin where the median meets the
  // outline, in runs that widen and narrow again.
  QTest::newRow("band, median to its ends")
      << "M 100 450 L 900 450 L 900 550 L 100 550 Z" << 100.0 << 900.0 << 5 << 15 << 3 << 16 << 18;
  // A wedge from a point to 200 units (34 pixels) at its end: a stroke that widens in many
  // runs, the widest about 30 pixels where the wedge's end stops the pen.
  QTest::newRow("wedge") << "M 100 500 L 900 400 L 900 600 Z" << 100.0 << 900.0 << 8 << 40 << 3
                         << 27 << 32;
}

void TestStrokeData::penFollowsTheOutline() {
  QFETCH(QString, outline);
  QFETCH(double, from);
  QFETCH(double, to);
  QFETCH(int, runs_at_least);
  QFETCH(int, runs_at_most);
  QFETCH(int, thin_end);
  QFETCH(int, thick_end);
  QFETCH(int, widest);

  QString error;
  const std::optional<QPainterPath> path = parse_outline_path(outline, &error);
  QVERIFY2(path, qPrintable(error));
  const DataStroke stroke{{{from, 500}, {(from + to) / 2, 500}, {to, 500}}, *path};
  const TObjList points = tapered_stroke(stroke);

  // Runs of line vertices: every run but the last ends with a join; each starts where the
  // one before ended.
  QVERIFY(points.size() >= 3);
  QVERIFY(points.back().is_stroke_end());
  QCOMPARE(points.back().kind, int(kPlain));
  const TLineList runs = split_into_strokes(points);
  QVERIFY(runs.stroke_count() >= runs_at_least);
  QVERIFY(runs.stroke_count() <= runs_at_most);
  int widest_seen = 0;
  for (int r = 0; r < runs.stroke_count(); ++r) {
    const TObjList& run = runs.strokes[r];
    QVERIFY(run.size() >= 3);
    QCOMPARE(run.back().kind, r + 1 < runs.stroke_count() ? int(kJoin) : int(kPlain));
    for (std::size_t v = 0; v + 1 < run.size(); ++v) {
      QCOMPARE(run[v].kind, int(kLine));
      QCOMPARE(run[v].pen_width, run.front().pen_width);
      QCOMPARE(run[v].y, std::nearbyint(12.5 + 400 * 175.0 / 1024));
    }
    if (r > 0) QCOMPARE(run.front().x, runs.strokes[r - 1][runs.strokes[r - 1].size() - 2].x);
    widest_seen = std::max(widest_seen, run.front().pen_width);
  }
  // The ends of the median, mapped into the grid square.
  QCOMPARE(points.front().x, std::nearbyint(12.5 + from * 175.0 / 1024));
  QCOMPARE(points[points.size() - 2].x, std::nearbyint(12.5 + to * 175.0 / 1024));
  QVERIFY2(points.front().pen_width <= thin_end,
           qPrintable(QString::number(points.front().pen_width)));
  QVERIFY2(widest_seen >= thick_end && widest_seen <= widest,
           qPrintable(QString::number(widest_seen)));

  // Played, the joins fold away: the sheet and the play see one stroke.
  const TLineList folded = build_export_strokes(points, ExpansionSettings{});
  QCOMPARE(folded.stroke_count(), 1);
}

void TestStrokeData::playedInkMatchesTheOutlines() {
  const QDir data_dir(QStringLiteral(HANZI_WRITER_DATA_DIR));
  if (!data_dir.exists())
    QSKIP("the stroke data (hanzi-writer-data) is not unpacked; scripts/deps.sh fetches it");
  QStringList names;
  for (const QString& name : data_dir.entryList({QStringLiteral("*.json")}, QDir::Files))
    if (name.chopped(5).toUcs4().size() == 1) names << name;
  std::sort(names.begin(), names.end());
  std::mt19937 random(kSampleSeed);
  std::shuffle(names.begin(), names.end(), random);

  const QString archive = QDir(VEMO_PROGRAM_DIR).filePath(QStringLiteral("strokes.cdf"));
  const QString index = QDir(VEMO_PROGRAM_DIR).filePath(QStringLiteral("strokes-idx.dat"));
  Stage stage;
  double sum = 0, worst = 1;
  QString worst_character;
  QStringList outside;  // characters with ink beyond the grid square and the pen's reach
  int measured = 0;
  for (const QString& name : names) {
    if (measured == kSampleSize) break;
    const QString character = name.chopped(5);
    const std::optional<QByteArray> gb = platform::to_code_page_exact(platform::kGbk, character);
    const std::optional<QByteArray> big5 = platform::to_code_page_exact(platform::kBig5, character);
    const bool by_gb = gb && !gb->isEmpty();
    if (!by_gb && !(big5 && !big5->isEmpty())) continue;  // not reachable by a key
    const IndexSearch search = search_index(index, (by_gb ? *gb : *big5) + ".wrt",
                                            by_gb ? KeyField::Simp : KeyField::Trad);
    QVERIFY2(search.match, qPrintable(character + QStringLiteral(": not in the database")));
    QString error;
    const std::optional<QByteArray> text = read_entry(archive, *search.match, &error);
    QVERIFY2(text, qPrintable(error));
    const WrtReadResult read = parse_wrt_text(*text, character);
    QVERIFY2(read.ok(), qPrintable(read.error));

    QFile file(data_dir.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray outlines =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("strokes")).toArray();
    const QImage reference = filled_outlines(outlines);
    QVERIFY2(!reference.isNull(), qPrintable(character + QStringLiteral(": outline unreadable")));

    const QImage played_ink = stage.play(read.points);
    const Overlap overlap = compare_ink(played_ink, reference);
    sum += overlap.iou;
    if (overlap.iou < worst) {
      worst = overlap.iou;
      worst_character = character;
    }
    ++measured;

    // The ink stays inside the grid square but for the pen's reach at its edges.
    const int reach = (widest_pen(read.points) + 1) / 2;
    const QRect allowed = QRect(12, 12, 176, 176).adjusted(-reach, -reach, reach, reach);
    if (!allowed.contains(overlap.ink)) {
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
  qInfo("ink IoU over %d characters: mean %.3f, worst %.3f (%s)", measured, mean, worst,
        qPrintable(worst_character));
  QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("%1 characters with ink outside the grid "
                                                        "square: ")
                                             .arg(outside.size()) +
                                         outside.mid(0, 10).join(QStringLiteral(", "))));
  QVERIFY2(mean >= kMeanTarget, qPrintable(QString::number(mean)));
  QVERIFY2(worst >= kWorstTarget, qPrintable(QString::number(worst)));
}

QTEST_MAIN(TestStrokeData)
#include "test_stroke_data.moc"
