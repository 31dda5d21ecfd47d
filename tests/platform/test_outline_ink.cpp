// Outline ink: smooth edges, a brush that reveals the outline along the median and never
// takes ink back, and strokes laid over one another in their colours.

#include "platform/outline_ink.h"

#include <QtTest>

using platform::InkLayer;
using platform::RevealedStroke;

namespace {

const QRect kPicture(0, 0, 100, 100);

// A bar 60 x 12 from (20, 44) with a pointed end to the right: the median runs through it.
QPainterPath pointed_bar() {
  QPainterPath path;
  path.moveTo(20, 44);
  path.lineTo(70, 44);
  path.lineTo(85, 50);
  path.lineTo(70, 56);
  path.lineTo(20, 56);
  path.closeSubpath();
  return path;
}

std::vector<QPointF> bar_median() {
  return {{24, 50}, {50, 50}, {78, 50}};
}

QImage white() {
  QImage picture(kPicture.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  return picture;
}

}  // namespace

class TestOutlineInk : public QObject {
  Q_OBJECT

 private slots:
  void filledOutlineHasSmoothEdges();
  void brushRevealsAlongTheMedian_data();
  void brushRevealsAlongTheMedian();
  void laterStrokesLieOverEarlierOnes();
};

void TestOutlineInk::filledOutlineHasSmoothEdges() {
  QImage picture = white();
  platform::fill_outline(picture, pointed_bar(), 0x000000);
  // Inside black, outside white, and tones between on the slanted edges of the point.
  QCOMPARE(picture.pixel(40, 50), qRgb(0, 0, 0));
  QCOMPARE(picture.pixel(10, 10), qRgb(255, 255, 255));
  int between = 0;
  for (int x = 70; x < 86; ++x)
    for (int y = 43; y < 58; ++y) {
      const int grey = qGray(picture.pixel(x, y));
      between += grey > 30 && grey < 225;
    }
  QVERIFY2(between >= 10, qPrintable(QString::number(between)));
}

void TestOutlineInk::brushRevealsAlongTheMedian_data() {
  QTest::addColumn<double>("step");  // how far the brush moves at a time
  QTest::newRow("a pixel at a time") << 1.0;
  QTest::newRow("in long jumps") << 13.0;
  QTest::newRow("all at once") << 1000.0;
}

void TestOutlineInk::brushRevealsAlongTheMedian() {
  QFETCH(double, step);
  RevealedStroke stroke(pointed_bar(), bar_median(), kPicture);
  QCOMPARE(stroke.length(), 54.0);
  // The brush reaches every pixel of the outline from some point of the median: the ends of
  // the bar lie a few pixels beyond the median's.
  QVERIFY(stroke.brush_radius() >= 6 && stroke.brush_radius() < 10);

  std::vector<uint8_t> before(std::size_t(kPicture.width() * kPicture.height()), 0);
  for (double s = 0;; s = std::min(s + step, stroke.length())) {
    const QRect changed = stroke.reveal_to(s);
    // Ink only grows, only inside the outline's box, and only where the call says.
    for (int y = 0; y < kPicture.height(); ++y)
      for (int x = 0; x < kPicture.width(); ++x) {
        const uint8_t now = stroke.ink(x, y);
        uint8_t& was = before[std::size_t(y * kPicture.width() + x)];
        QVERIFY(now >= was);
        if (now != was) QVERIFY(changed.contains(x, y));
        was = now;
      }
    // Ahead of the brush nothing shows yet.
    const double reach = stroke.point_at(s).x() + stroke.brush_radius() + 1;
    if (reach < 84) QCOMPARE(stroke.ink(int(reach) + 1, 50), uint8_t(0));
    if (s >= stroke.length()) break;
  }
  // At the end of the median the whole outline shows: revealing all changes nothing.
  QVERIFY(stroke.reveal_all().isEmpty());
  QImage ink = white();
  InkLayer layer;
  layer.add(std::move(stroke), 0x000000);
  layer.compose_onto(ink, kPicture);
  QImage filled = white();
  platform::fill_outline(filled, pointed_bar(), 0x000000);
  QCOMPARE(ink, filled);
}

void TestOutlineInk::laterStrokesLieOverEarlierOnes() {
  // Two crossing bars: the later one's colour shows where they cross, each keeps its own
  // elsewhere, and recolouring the first changes only its own pixels.
  QPainterPath across;
  across.addRect(10, 40, 80, 20);
  QPainterPath down;
  down.addRect(40, 10, 20, 80);
  InkLayer layer;
  const int first = layer.add(RevealedStroke(across, {{15, 50}, {85, 50}}, kPicture), 0x000000);
  const int second = layer.add(RevealedStroke(down, {{50, 15}, {50, 85}}, kPicture), 0xFF0000);
  layer.stroke(first).reveal_all();
  layer.stroke(second).reveal_all();
  QImage picture = white();
  layer.compose_onto(picture, kPicture);
  QCOMPARE(picture.pixel(50, 50), qRgb(0, 0, 255));  // blue, 0x00BBGGRR 0xFF0000
  QCOMPARE(picture.pixel(20, 50), qRgb(0, 0, 0));
  QCOMPARE(layer.set_colour(first, 0x0000FF), layer.stroke(first).box());
  picture = white();
  layer.compose_onto(picture, QRect(0, 0, 30, 100));  // only the area asked for
  QCOMPARE(picture.pixel(20, 50), qRgb(255, 0, 0));
  QCOMPARE(picture.pixel(50, 50), qRgb(255, 255, 255));
}

QTEST_GUILESS_MAIN(TestOutlineInk)
#include "test_outline_ink.moc"
