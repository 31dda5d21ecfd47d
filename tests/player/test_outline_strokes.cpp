// Strokes with outlines on the pad: drawn smoothly in the edit view and in a play, moved,
// scaled and recoloured with their outlines, saved and read back, and a damaged or missing
// outline file that leaves the pen to draw.

#include "chardata/stroke_outline.h"
#include "chardata/wrtfile.h"
#include "ci_skip.h"
#include "file_modes_apply.h"
#include "player/animationplayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "stroke_points.h"

#include <QtTest>
#include <memory>

namespace {

// A horizontal stroke along y = 100 from x = 40 to 160 whose outline is a bar 16 pixels
// high with a pointed right end; and a short pen-drawn stroke below it.
TObjList bar_stroke() {
  return {line_point(40, 100), line_point(160, 100), TStrokePoint::stroke_end()};
}
TObjList pen_stroke() {
  return {line_point(60, 150), line_point(90, 150), TStrokePoint::stroke_end()};
}
QPainterPath bar_outline() {
  QPainterPath path;
  path.moveTo(36, 92);
  path.lineTo(150, 92);
  path.lineTo(168, 100);
  path.lineTo(150, 108);
  path.lineTo(36, 108);
  path.closeSubpath();
  return path;
}

// A grey between black ink and white paper (marks and frames of the editor are coloured).
bool is_between(QRgb p) {
  const int g = qGray(p);
  return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && g > 20 && g < 235;
}

// Pixels of a row that are neither ink nor paper: the smooth edges.
int tones_between(const QImage& picture, QRect area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += is_between(picture.pixel(x, y));
  return n;
}

struct Rig {
  QTemporaryDir dir;
  SimplePlayerHost host;
  std::unique_ptr<TAnimationPlayer> player;

  Rig() {
    host.work_folder = host.tmp_folder = dir.path();
    host.grey_base = false;
    host.two_colour = false;
    player = std::make_unique<TAnimationPlayer>(nullptr, host);
    player->box_width = player->box_height = 200;
    player->init_player(VEMO_PROGRAM_DIR);
    player->work_folder = dir.path();
    player->character = "x";
    player->show_grid = false;
    player->show_glyph = false;
  }

  // The bar with its outline and the pen stroke, as a loaded character has them.
  void load_bar() {
    TObjList points = bar_stroke();
    const TObjList pen = pen_stroke();
    points.insert(points.end(), pen.begin(), pen.end());
    player->outlines.clear();
    QVERIFY(attach_outlines(points, {bar_outline(), QPainterPath()}, 1, player->outlines));
    player->raw_points = points;
    player->stroke_list = split_into_strokes(points);
    player->prepare_background();
    player->refresh_view();
  }

  void play_to_end() {
    player->refresh_playback();
    for (int t = 0; player->playing && t < 100000; ++t) player->play_tick();
  }
};

}  // namespace

class TestOutlineStrokes : public QObject {
  Q_OBJECT

 private slots:
  void outlineIsDrawnSmoothlyEverywhere();
  void brushRevealsTheStrokeInAPlay();
  void editsCarryTheOutlineThroughSaving();
  void pickedAndMovedByItsInk();
  void reshapedStrokeFallsBackToThePen();
  void outlineFilesBesideTheWritingFile_data();
  void outlineFilesBesideTheWritingFile();
};

void TestOutlineStrokes::outlineIsDrawnSmoothlyEverywhere() {
  Rig rig;
  rig.load_bar();
  const QImage& view = rig.player->control_picture;
  // The edit view: the outline filled, its pointed end reaching beyond the median's end and
  // its slanted edges in tones between ink and paper; the pen stroke in whole pixels.
  QCOMPARE(qGray(view.pixel(100, 100)), 0);
  QCOMPARE(qGray(view.pixel(164, 100)), 0);
  QCOMPARE(qGray(view.pixel(100, 88)), 255);
  QVERIFY(tones_between(view, QRect(150, 90, 20, 20)) >= 10);
  QCOMPARE(tones_between(view, QRect(50, 140, 50, 20)), 0);

  // The grey base of a play: the same outline, smooth, in grey.
  rig.host.grey_base = true;
  rig.player->refresh_playback();
  const QImage& base = rig.player->base_picture;
  QCOMPARE(base.pixel(100, 100), qRgb(0xBB, 0xBB, 0xBB));
  int grey_edges = 0;
  for (int x = 150; x < 170; ++x)
    for (int y = 90; y < 110; ++y) {
      const int g = qGray(base.pixel(x, y));
      grey_edges += g > 0xBB && g < 250;
    }
  QVERIFY(grey_edges >= 10);
}

void TestOutlineStrokes::brushRevealsTheStrokeInAPlay() {
  Rig rig;
  rig.load_bar();
  TAnimationPlayer& p = *rig.player;
  rig.host.pen_speed = 4;
  p.show_pen = true;
  p.refresh_playback();
  // Halfway through the bar: ink behind the brush, none far ahead, the pen at the tip.
  int x_reached = 0;
  for (int t = 0; p.playing && t < 1000; ++t) {
    p.play_tick();
    if (p.ink.size() == 1 && p.ink.stroke(0).reached() >= 55) {
      x_reached = int(p.ink.stroke(0).point_at(p.ink.stroke(0).reached()).x());
      break;
    }
  }
  QVERIFY(x_reached >= 95);
  QCOMPARE(p.pen_x, x_reached);
  QCOMPARE(p.pen_y, 100);
  QCOMPARE(qGray(p.display.pixel(60, 100)), 0);
  QCOMPARE(qGray(p.display.pixel(x_reached + int(p.ink.stroke(0).brush_radius()) + 3, 96)), 255);

  // At the end the display holds the whole outline, smooth, and the pen stroke as the pen
  // draws it; nothing of the bar came from the pen.
  rig.play_to_end();
  QCOMPARE(qGray(p.display.pixel(164, 100)), 0);
  QVERIFY(tones_between(p.display, QRect(150, 90, 20, 20)) >= 10);
  QCOMPARE(qGray(p.display.pixel(75, 150)), 0);
  QCOMPARE(qGray(p.trace_picture.pixel(100, 100)), 255);

  // In two colours the finished bar turns the base colour.
  rig.host.two_colour = true;
  p.base_colour = 0x00FF00;
  rig.play_to_end();
  QCOMPARE(p.display.pixel(100, 100), qRgb(0, 255, 0));
}

void TestOutlineStrokes::editsCarryTheOutlineThroughSaving() {
  Rig rig;
  rig.load_bar();
  TAnimationPlayer& p = *rig.player;
  // Select the bar, move it down 20 and left 10, shrink it from its corner handle and
  // recolour it: the outline goes with it.
  QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(40, 100));  // on its first vertex
  QCOMPARE(p.selected_stroke, 0);
  QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(&p, QPoint(95, 110));
  QTest::mouseMove(&p, QPoint(90, 120));
  QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(90, 120));
  QCOMPARE(p.stroke_list.strokes[0][0].x, 30.0);
  QCOMPARE(p.stroke_list.strokes[0][0].y, 120.0);
  const int outline = p.outline_of(p.stroke_list.strokes[0]);
  QVERIFY(outline >= 0);
  QCOMPARE(p.outlines[std::size_t(outline)].boundingRect(), QRectF(26, 112, 132, 16));

  const TAnimationPlayer::Box before = p.selected_bounds();
  QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(before.left, before.top));
  QVERIFY(p.resizing);
  QTest::mouseMove(&p, QPoint(before.left + 30, before.top));
  QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(before.left + 30, before.top));
  const double sx = (p.stroke_list.strokes[0][1].x - p.stroke_list.strokes[0][0].x) / 120;
  QVERIFY(sx < 0.85);
  const QRectF scaled = p.outlines[std::size_t(outline)].boundingRect();
  QVERIFY2(std::abs(scaled.width() - 132 * sx) < 0.01, qPrintable(QString::number(scaled.width())));
  // The pointed end stays beyond the median's end by the same, scaled, distance.
  QVERIFY(std::abs(scaled.right() - p.stroke_list.strokes[0][1].x - 8 * sx) < 0.01);
  p.set_selection_colour(0x0000FF);

  // Saved as the user's character at zoom 2 and read back: the outline follows, in the
  // file's own coordinates, and the stroke draws as the outline in the new colour.
  p.zoom = 2;
  const QString folder = rig.dir.filePath(QStringLiteral("udefined"));
  QCOMPARE(p.save_custom_character(QStringLiteral("6C38"), folder), QString());
  QVERIFY(QFile::exists(folder + QStringLiteral("/6C38.otl")));

  Rig reader;
  const LoadResult loaded =
      reader.player->load_writing_file(folder + QStringLiteral("/6C38.wrt"), VEMO_PROGRAM_DIR);
  QCOMPARE(loaded.outline_error, QString());
  reader.player->rebuild_strokes();
  TAnimationPlayer& q = *reader.player;
  QCOMPARE(q.stroke_list.stroke_count(), 2);
  const int read_outline = q.outline_of(q.stroke_list.strokes[0]);
  QVERIFY(read_outline >= 0);
  QCOMPARE(q.outline_of(q.stroke_list.strokes[1]), -1);
  const QRectF read_box = q.outlines[std::size_t(read_outline)].boundingRect();
  QVERIFY(std::abs(read_box.left() - scaled.left() / 2) < 0.01);
  QVERIFY(std::abs(read_box.width() - scaled.width() / 2) < 0.01);
  q.prepare_background();
  q.refresh_view();
  const QPointF inside = read_box.center();
  QCOMPARE(q.control_picture.pixel(int(inside.x()), int(inside.y())), qRgb(255, 0, 0));

  // Deleting the user's character takes its outlines too.
  QVERIFY(delete_from_custom_db(QStringLiteral("6C38"), folder));
  QVERIFY(!QFile::exists(folder + QStringLiteral("/6C38.otl")));
}

void TestOutlineStrokes::pickedAndMovedByItsInk() {
  Rig rig;
  rig.load_bar();
  TAnimationPlayer& p = *rig.player;
  // Inside the outline, 6 pixels off the median and far from its points: the bar is taken,
  // and the drag moves it whole, outline and all.
  QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(100, 95));
  QCOMPARE(p.selected_stroke, 0);
  QTest::mouseMove(&p, QPoint(100, 115));
  QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(100, 115));
  QCOMPARE(p.stroke_list.strokes[0][0].y, 120.0);
  QCOMPARE(p.stroke_list.strokes[0][1].y, 120.0);
  QVERIFY(p.outline_of(p.stroke_list.strokes[0]) >= 0);
}

void TestOutlineStrokes::reshapedStrokeFallsBackToThePen() {
  Rig rig;
  rig.load_bar();
  TAnimationPlayer& p = *rig.player;
  QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(40, 100));  // on its first vertex
  QCOMPARE(p.selected_stroke, 0);
  // Dragging the end vertex with Ctrl held reshapes the stroke: the pen draws it from now on.
  QTest::mousePress(&p, Qt::LeftButton, Qt::ControlModifier, QPoint(160, 100));
  QTest::mouseMove(&p, QPoint(160, 130));
  QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(160, 130));
  QCOMPARE(p.stroke_list.strokes[0][1].y, 130.0);
  QCOMPARE(p.outline_of(p.stroke_list.strokes[0]), -1);
  p.refresh_view();
  QCOMPARE(qGray(p.control_picture.pixel(164, 100)), 255);  // the old pointed end is gone
  QCOMPARE(tones_between(p.control_picture, QRect(30, 80, 150, 60)), 0);
  // Saved, it has no outline file.
  const QString folder = rig.dir.filePath(QStringLiteral("udefined"));
  QCOMPARE(p.save_custom_character(QStringLiteral("6C38"), folder), QString());
  QVERIFY(!QFile::exists(folder + QStringLiteral("/6C38.otl")));
}

void TestOutlineStrokes::outlineFilesBesideTheWritingFile_data() {
  // The outline file as bytes; "folder" puts a folder in its place, and "mode 000" the whole
  // file without read access.
  QTest::addColumn<QByteArray>("outline_file");  // empty: none beside the writing file
  QTest::addColumn<QString>("error_part");       // empty: no message
  QTest::addColumn<bool>("outlined");            // the first stroke has its outline

  const QByteArray whole = outline_file_text({bar_outline(), QPainterPath()});
  QTest::newRow("none: the pen draws") << QByteArray() << QString() << false;
  QTest::newRow("whole") << whole << QString() << true;
  QTest::newRow("damaged") << QByteArray("vemo-outlines 1 2\r\nM 36 92 L oops\r\n\r\n")
                           << "6C38.otl, line 2" << false;
  QTest::newRow("cut short") << whole.left(whole.size() / 2) << "6C38.otl, line" << false;
  QTest::newRow("unreadable") << QByteArray("mode 000") << "6C38.otl" << false;
  QTest::newRow("a folder in its place") << QByteArray("folder") << "6C38.otl" << false;
  QTest::newRow("for other strokes")
      << outline_file_text({bar_outline()}) << "1 outline for 2 strokes" << false;
  // The right count, but another character's shapes: refused like damage.
  QTest::newRow("another character's")
      << QByteArray(
             "vemo-outlines 1 2\r\nM 10 10 L 30 10 L 30 60 L 10 60 Z\r\n"
             "M 150 150 L 190 150 L 190 190 L 150 190 Z\r\n")
      << "does not lie along stroke 1" << false;
  QTest::newRow("a block round the stroke")
      << QByteArray("vemo-outlines 1 2\r\nM 0 0 L 200 0 L 200 200 L 0 200 Z\r\n\r\n")
      << "does not lie along stroke 1" << false;
  QTest::newRow("not an outline file")
      << QByteArray("\x89PNG\r\n") << "line 1: not an outline" << false;
}

void TestOutlineStrokes::outlineFilesBesideTheWritingFile() {
  QFETCH(QByteArray, outline_file);
  QFETCH(QString, error_part);
  QFETCH(bool, outlined);
  Rig rig;
  // The user's folder, not the work folder.
  const QString folder = rig.dir.filePath(QStringLiteral("udefined"));
  QVERIFY(QDir().mkpath(folder));
  TLines strokes{bar_stroke(), pen_stroke()};
  QCOMPARE(write_wrt_file(QStringLiteral("6C38"), folder, strokes), QString());
  const QString outline_path = folder + QStringLiteral("/6C38.otl");
  QByteArray bytes = outline_file;
  if (outline_file == "folder") {
    QVERIFY(QDir().mkpath(outline_path));
  } else if (!outline_file.isEmpty()) {
    if (outline_file == "mode 000") bytes = outline_file_text({bar_outline(), QPainterPath()});
    QFile file(outline_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (outline_file == "mode 000") QVERIFY(file.setPermissions({}));
  }
  std::optional<test_support::FileModesApply> modes;
  if (outline_file == "mode 000") {
    modes.emplace();
    if (QFile(outline_path).open(QIODevice::ReadOnly))
      VEMO_SKIP_UNLESS_CI("this user reads files of mode 000");
  }
  const LoadResult result =
      rig.player->load_writing_file(folder + QStringLiteral("/6C38.wrt"), VEMO_PROGRAM_DIR);
  rig.player->rebuild_strokes();
  QCOMPARE(result.error, QString());
  if (error_part.isEmpty()) {
    QCOMPARE(result.outline_error, QString());
    QVERIFY(rig.host.errors.isEmpty());
  } else {
    QVERIFY2(result.outline_error.contains(error_part), qPrintable(result.outline_error));
    QCOMPARE(rig.host.errors.size(), 1);  // shown once
  }
  // Whatever the outline file, the strokes are all there and the pad shows the bar.
  QCOMPARE(rig.player->stroke_list.stroke_count(), 2);
  QCOMPARE(rig.player->outline_of(rig.player->stroke_list.strokes[0]) >= 0, outlined);
  rig.player->prepare_background();
  rig.player->refresh_view();
  QCOMPARE(qGray(rig.player->control_picture.pixel(100, 100)), 0);
  // The outline's pointed end reaches beyond the pen's round end.
  QCOMPARE(qGray(rig.player->control_picture.pixel(166, 100)) < 128, outlined);

  // Saved again (moved a little): the strokes are written; an outline file that could not
  // be used stays exactly as it was, and the reason says so.
  rig.player->stroke_list.strokes[1][0].x += 4;
  QString outlines_not_saved;
  QCOMPARE(rig.player->save_custom_character(QStringLiteral("6C38"), folder, &outlines_not_saved),
           QString());
  const WrtReadResult saved = read_wrt_list(folder + QStringLiteral("/6C38.wrt"));
  QVERIFY(saved.ok());
  QCOMPARE(saved.points.at(3).x, 64.0);
  if (outline_file.isEmpty()) {
    QCOMPARE(outlines_not_saved, QString());
    QVERIFY(!QFileInfo::exists(outline_path));
  } else if (error_part.isEmpty()) {
    QCOMPARE(outlines_not_saved, QString());
    QFile file(outline_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), outline_file_text({bar_outline(), QPainterPath()}));
  } else {
    QVERIFY2(outlines_not_saved.contains(QStringLiteral("6C38.otl")),
             qPrintable(outlines_not_saved));
    if (outline_file == "folder") {
      QVERIFY(QFileInfo(outline_path).isDir());
    } else {
      QFile file(outline_path);
      if (outline_file == "mode 000") QVERIFY(file.setPermissions(QFile::ReadOwner));
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), bytes);
    }
  }
}

QTEST_MAIN(TestOutlineStrokes)
#include "test_outline_strokes.moc"
