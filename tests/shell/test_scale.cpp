// The pad on screens of 1, 1.5 and 2 device pixels per pixel, as Qt scales a window on a
// high-density desktop (QT_SCALE_FACTOR). The factor is fixed before the application
// exists, so each row of the table runs this program again as a child with the factor set;
// the child checks the main window's pad on the real database: grid lines of one
// thickness, ink with smooth edges at device resolution and not in 2 x 2 blocks, a click
// that selects the stroke under it, a rubber band that selects every stroke, 十 written in
// the find-by-drawing box found first, and a practice stroke drawn at device resolution that
// is accepted.

#include "chardata/playback_expansion.h"
#include "platform/canvas.h"
#include "practice/practice_pad.h"
#include "recognition/find_window.h"
#include "shell/mainwindow.h"
#include "window_home.h"

#include <QAction>
#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

constexpr char kChildVariable[] = "VEMO_SCALE_CHILD";

// The pad as the screen shows it, in device pixels.
QImage on_screen(QWidget* pad) {
  return pad->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor nine_grid_colour() {
  return platform::to_qcolor(0xFFAA00);
}

// Lengths of the runs of `colour` along row y (or column x when vertical) of the picture.
std::vector<int> runs_of(const QImage& picture, QRgb colour, int at, bool vertical) {
  std::vector<int> runs;
  const int n = vertical ? picture.height() : picture.width();
  int run = 0;
  for (int i = 0; i <= n; ++i) {
    const bool on =
        i < n && (vertical ? picture.pixel(at, i) : picture.pixel(i, at)) == (colour | 0xFF000000);
    if (on) {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  return runs;
}

// Neither ink nor paper: a grey of a smooth edge.
bool is_edge_tone(QRgb p) {
  const int g = qGray(p);
  return std::abs(qRed(p) - qBlue(p)) < 8 && std::abs(qRed(p) - qGreen(p)) < 8 && g > 30 && g < 225;
}

struct EdgeCount {
  int tones = 0;
  int changes_at_even = 0, changes_at_odd = 0;  // columns where the colour changes
};

EdgeCount edges_of(const QImage& picture) {
  EdgeCount count;
  for (int y = 0; y < picture.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 1; x < picture.width(); ++x) {
      count.tones += is_edge_tone(line[x]);
      if (line[x] != line[x - 1]) ++(x % 2 == 0 ? count.changes_at_even : count.changes_at_odd);
    }
  }
  return count;
}

class Home : public LinkedProgramHome {
 public:
  Home() : LinkedProgramHome(false) {}
  std::unique_ptr<TForm1> start(platform::ScriptedDialogs& dialogs) const {
    auto w = std::make_unique<TForm1>(environment(dialogs));
    w->show();
    return w;
  }
};

// The pad without the Kai glyph and the grid, so that only the character's ink is on it.
void ink_alone(TAnimationPlayer* player) {
  player->show_glyph = false;
  player->show_grid = false;
  player->prepare_background();
  player->refresh_view();
}

void send_mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
                Qt::MouseButtons held) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

// The checks, at the factor the child was started with.
class TestPadAtScale : public QObject {
  Q_OBJECT

  Home home_;
  platform::ScriptedDialogs dialogs_;
  std::unique_ptr<TForm1> window_;
  TAnimationPlayer* pad() const { return window_->pad_player; }
  double scale() const { return pad()->devicePixelRatioF(); }

 private slots:
  void initTestCase() {
    window_ = home_.start(dialogs_);
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    const double wanted = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    QCOMPARE(scale(), wanted);
    QVERIFY(!pad()->stroke_list.strokes.empty());
  }

  void grid_lines_have_one_thickness() {
    TAnimationPlayer* player = pad();
    const TLineList strokes = player->stroke_list;
    player->show_glyph = false;
    player->show_grid = true;
    player->stroke_list.strokes.clear();
    player->prepare_background();
    player->refresh_view();
    const QImage shown = on_screen(player);
    QCOMPARE(shown.size(), player->size() * scale());
    const int thick = int(std::nearbyint(2 * scale()));
    // Rows through the cells cross the four vertical lines; columns the four horizontal.
    for (const bool vertical : {false, true}) {
      for (const double at : {30.0, 60.0, 100.0, 141.0, 170.0}) {
        const std::vector<int> runs =
            runs_of(shown, nine_grid_colour().rgb() & 0xFFFFFF, int(at * scale()), vertical);
        QCOMPARE(runs, std::vector<int>(4, thick));
        // The pad's one-pixel frame is as thick on every side.
        const std::vector<int> frame = runs_of(shown, 0x000000, int(at * scale()), vertical);
        QCOMPARE(frame, std::vector<int>(2, int(std::nearbyint(scale()))));
        // Whole device pixels: nothing but paper, grid and the frame, no smoothed edge.
        const int n = vertical ? shown.height() : shown.width();
        for (int i = 0; i < n; ++i) {
          const QRgb p =
              vertical ? shown.pixel(int(at * scale()), i) : shown.pixel(i, int(at * scale()));
          QVERIFY2(p == nine_grid_colour().rgb() || p == qRgb(255, 255, 255) || p == qRgb(0, 0, 0),
                   qPrintable(QStringLiteral("#%1 at %2").arg(p & 0xFFFFFF, 6, 16).arg(i)));
        }
      }
    }
    player->stroke_list = strokes;
  }

  void ink_is_smooth_at_device_resolution_data() {
    QTest::addColumn<bool>("after_a_play");
    QTest::newRow("edit view") << false;
    QTest::newRow("a play's last frame") << true;
  }
  void ink_is_smooth_at_device_resolution() {
    QFETCH(bool, after_a_play);
    TAnimationPlayer* player = pad();
    player->host().set_grey_base_on(false);
    ink_alone(player);
    if (after_a_play) {
      player->show_pen = false;  // it rests on the last stroke's end
      player->start_playback();
      for (int i = 0; i < 100000 && player->playing; ++i) player->play_tick();
      QVERIFY(!player->playing);
    }
    const QImage shown = on_screen(player);
    const EdgeCount edges = edges_of(shown);
    // Every ink edge of the box picture has smooth tones; at device resolution there are
    // about as many more as the edges are longer.
    const EdgeCount box_edges = edges_of(player->control_picture);
    QVERIFY2(edges.tones >= box_edges.tones * scale() * 0.8,
             qPrintable(QStringLiteral("%1 edge tones on the screen, %2 in the box picture")
                            .arg(edges.tones)
                            .arg(box_edges.tones)));
    // The outlines filled at device resolution by QPainter: the screen shows them so, edge
    // tones and all. Box pixels enlarged by 1.5 or 2 put edges up to a third or half of a
    // box pixel off and make many pixels differ clearly.
    QImage outlines(shown.size(), QImage::Format_RGB32);
    outlines.fill(Qt::white);
    {
      QPainter painter(&outlines);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.scale(scale(), scale());
      for (const QPainterPath& outline : player->outlines) painter.fillPath(outline, Qt::black);
    }
    const int inset = int(std::ceil(3 * scale()));
    int ink = 0, off = 0;
    for (int y = inset; y < shown.height() - inset; ++y)
      for (int x = inset; x < shown.width() - inset; ++x) {
        const int expected = qGray(outlines.pixel(x, y));
        ink += expected < 128;
        off += std::abs(qGray(shown.pixel(x, y)) - expected) > 96;
      }
    QVERIFY(ink > 1000);
    QVERIFY2(off * 200 < ink,
             qPrintable(QStringLiteral("%1 of %2 ink pixels off the outlines").arg(off).arg(ink)));
    // Enlarged box pixels would change colour only between device columns 2k - 1 and 2k.
    const double even = edges.changes_at_even, odd = edges.changes_at_odd;
    QVERIFY2(
        odd > 0.5 * even && even > 0.5 * odd,
        qPrintable(
            QStringLiteral("colour changes at even columns %1, at odd %2").arg(even).arg(odd)));
  }

  // The pen resting on the last stroke's end after a play: on the screen where the box
  // picture has it, and as large, in device pixels.
  void pen_sits_where_the_box_picture_has_it() {
    TAnimationPlayer* player = pad();
    player->host().set_grey_base_on(false);
    ink_alone(player);
    player->show_pen = true;
    player->start_playback();
    for (int i = 0; i < 100000 && player->playing; ++i) player->play_tick();
    QVERIFY(!player->playing);
    // The pen is the only thing of its colours: wood and brass, not ink or paper.
    const auto pen_bounds = [](const QImage& picture) {
      QRect bounds;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
          const QRgb p = picture.pixel(x, y);
          if (qRed(p) - qBlue(p) > 60) bounds |= QRect(x, y, 1, 1);
        }
      return bounds;
    };
    const QRect in_box = pen_bounds(player->control_picture);
    QVERIFY(!in_box.isEmpty());
    const QRect on_screen_bounds = pen_bounds(on_screen(player));
    const QRectF expected(in_box.x() * scale(), in_box.y() * scale(), in_box.width() * scale(),
                          in_box.height() * scale());
    const double slack = 2 * scale();
    QVERIFY2(std::abs(on_screen_bounds.left() - expected.left()) <= slack &&
                 std::abs(on_screen_bounds.top() - expected.top()) <= slack &&
                 std::abs(on_screen_bounds.right() + 1 - expected.right()) <= slack &&
                 std::abs(on_screen_bounds.bottom() + 1 - expected.bottom()) <= slack,
             qPrintable(QStringLiteral("the pen at %1,%2 %3x%4 on the screen, %5,%6 %7x%8 expected")
                            .arg(on_screen_bounds.x())
                            .arg(on_screen_bounds.y())
                            .arg(on_screen_bounds.width())
                            .arg(on_screen_bounds.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
  }

  void a_click_selects_the_stroke_under_it() {
    TAnimationPlayer* player = pad();
    player->show_glyph = true;
    player->prepare_background();
    player->refresh_view();
    const TLineList strokes = player->stroke_list;
    for (const int k : {0, 2, 5}) {
      // The middle vertex of the stroke, at the device pixel nearest to it.
      const TObjList& stroke = strokes.strokes[std::size_t(k)];
      const TStrokePoint& p = stroke[(stroke.size() - 1) / 2];
      const QPointF at(std::round(p.x * scale()) / scale(), std::round(p.y * scale()) / scale());
      player->clear_selection();
      player->refresh_view();
      send_mouse(player, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
      send_mouse(player, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
      QCOMPARE(player->selected_stroke, k);
    }
    // The selection frame is the editor's, in box pixels, and shows.
    const QImage shown = on_screen(player);
    const QRgb red = platform::to_qcolor(0x0000FF).rgb();
    int red_pixels = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) red_pixels += shown.pixel(x, y) == red;
    QVERIFY(red_pixels > 0);
    player->clear_selection();
    player->refresh_view();
  }

  void a_rubber_band_round_the_pad_selects_every_stroke() {
    TAnimationPlayer* player = pad();
    const QPointF from(2 + 1 / scale(), 2 + 1 / scale());
    const QPointF to(player->width() - 2 - 1 / scale(), player->height() - 2 - 1 / scale());
    send_mouse(player, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 20; ++i)
      send_mouse(player, QEvent::MouseMove, from + (to - from) * (i / 20.0), Qt::NoButton,
                 Qt::LeftButton);
    send_mouse(player, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(int(player->selection.size()), player->stroke_list.stroke_count());
    player->clear_selection();
    player->refresh_view();
  }

  // 十 written in the find-by-drawing box, a device pixel at a time, is found first.
  void find_by_drawing_takes_device_pixels() {
    window_->find_entry->trigger();
    recognition::FindWindow* find = window_->find_window;
    QVERIFY(find);
    QVERIFY(QTest::qWaitForWindowExposed(find));
    recognition::WritingBox* box = find->writing_box();
    const double side = std::min(box->width(), box->height());
    auto write = [&](QPointF from, QPointF to) {
      const int steps = int(std::ceil(QLineF(from, to).length() * side * scale()));
      auto at = [&](double t) {
        const QPointF p = (from + (to - from) * t) * side;
        return QPointF(std::round(p.x() * scale()) / scale(),
                       std::round(p.y() * scale()) / scale());
      };
      send_mouse(box, QEvent::MouseButtonPress, at(0), Qt::LeftButton, Qt::LeftButton);
      for (int i = 1; i < steps; ++i)
        send_mouse(box, QEvent::MouseMove, at(double(i) / steps), Qt::NoButton, Qt::LeftButton);
      send_mouse(box, QEvent::MouseButtonRelease, at(1), Qt::LeftButton, Qt::NoButton);
    };
    write({0.2, 0.45}, {0.8, 0.43});
    write({0.5, 0.15}, {0.51, 0.85});
    QVERIFY(!find->candidates().empty());
    QCOMPARE(find->candidates().front().text, QStringLiteral("十"));
    find->close();
  }

  void practice_accepts_a_stroke_drawn_at_device_resolution() {
    window_->practice_entry->trigger();
    practice::PracticePad* practice = window_->practice_pad;
    QVERIFY(practice);
    QCOMPARE(practice->session().strokes_shown(), 0);
    const practice::Polyline model = practice->session().character().medians.front();
    // The mouse moves one device pixel at a time along the model stroke.
    const practice::Polyline path = practice::resample(model, 60);
    TAnimationPlayer* player = pad();
    auto at = [&](const practice::MatchPoint& p) {
      return QPointF(std::round(p.x * scale()) / scale(), std::round(p.y * scale()) / scale());
    };
    send_mouse(player, QEvent::MouseButtonPress, at(path.front()), Qt::LeftButton, Qt::LeftButton);
    for (std::size_t i = 1; i + 1 < path.size(); ++i)
      send_mouse(player, QEvent::MouseMove, at(path[i]), Qt::NoButton, Qt::LeftButton);
    send_mouse(player, QEvent::MouseButtonRelease, at(path.back()), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(practice->session().strokes_shown(), 1);
    window_->practice_entry->trigger();
  }
};

// The table: the checks above run in a child at each factor.
class TestScaleTable : public QObject {
  Q_OBJECT

 private slots:
  void pad_at_scale_data() {
    QTest::addColumn<QString>("factor");
    QTest::newRow("1") << QStringLiteral("1");
    QTest::newRow("1.5") << QStringLiteral("1.5");
    QTest::newRow("2") << QStringLiteral("2");
  }
  void pad_at_scale() {
    QFETCH(QString, factor);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
      qWarning("%s", output.constData());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet(kChildVariable)) {
    QApplication app(argc, argv);
    TestPadAtScale checks;
    return QTest::qExec(&checks, argc, argv);
  }
  QCoreApplication app(argc, argv);
  TestScaleTable table;
  return QTest::qExec(&table, argc, argv);
}

#include "test_scale.moc"
