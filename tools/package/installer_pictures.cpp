// make_installer_pictures draws the two pictures that the installer shows below its progress
// line, 440 x 150, 24-bit:
//   installing.bmp  a parcel pouring its files into a folder
//   installed.bmp   the folder closed with a check mark, beside a writing pad
//
// Usage: make_installer_pictures <output folder>

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <cstdio>
#include <functional>

namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 150;

const QColor kInk(0x2A, 0x2A, 0x2A);
const QColor kBackground(0xF4, 0xF1, 0xE8);  // paper

QImage drawn(const std::function<void(QPainter&)>& draw) {
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  picture.fill(kBackground);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  return picture;
}

QPen outline(const QColor& colour, double width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A folder whose front leans open by `open` (0 closed .. 1 wide), bottom-left at origin.
void draw_folder(QPainter& p, QPointF origin, double open) {
  p.save();
  p.translate(origin);
  p.setPen(outline(QColor(0x8A, 0x62, 0x10), 2.0));
  p.setBrush(QColor(0xE8, 0xB0, 0x3A));
  QPainterPath back;
  back.moveTo(0, 0);
  back.lineTo(0, -80);
  back.lineTo(34, -80);
  back.lineTo(42, -70);
  back.lineTo(110, -70);
  back.lineTo(110, 0);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(QColor(0xF6, 0xCB, 0x5E));
  const double lean = 26 * open;
  p.drawPolygon(
      QPolygonF{{0, 0}, {lean, -60 + 10 * open}, {110 + lean, -60 + 10 * open}, {110, 0}});
  p.restore();
}

// A sheet of paper with a few text lines.
void draw_sheet(QPainter& p, QPointF centre, double angle) {
  p.save();
  p.translate(centre);
  p.rotate(angle);
  p.setPen(outline(QColor(0x70, 0x70, 0x70), 1.4));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(-13, -17, 26, 34));
  p.setPen(outline(QColor(0x9A, 0xB4, 0xD0), 1.6));
  for (int line = 0; line < 4; ++line)
    p.drawLine(QPointF(-8, -10 + 7 * line), QPointF(8, -10 + 7 * line));
  p.restore();
}

// A cardboard parcel, open at the top, bottom-left at origin.
void draw_parcel(QPainter& p, QPointF origin) {
  p.save();
  p.translate(origin);
  p.setPen(outline(QColor(0x6B, 0x45, 0x1E), 2.0));
  p.setBrush(QColor(0xC8, 0x92, 0x55));
  p.drawRect(QRectF(0, -70, 100, 70));
  p.setBrush(QColor(0xB0, 0x7A, 0x40));
  p.drawPolygon(QPolygonF{{0, -70}, {-18, -92}, {40, -92}, {50, -70}});
  p.drawPolygon(QPolygonF{{100, -70}, {118, -92}, {60, -92}, {50, -70}});
  p.setPen(outline(QColor(0xE9, 0xD8, 0xA6), 6.0));
  p.drawLine(QPointF(50, -66), QPointF(50, -4));
  p.restore();
}

// A writing pad with the nine-square grid and the character 十 written on it.
void draw_pad(QPainter& p, QRectF box) {
  p.setPen(outline(QColor(0x55, 0x55, 0x55), 2.0));
  p.setBrush(Qt::white);
  p.drawRect(box);
  p.setPen(QPen(QColor(0xE0, 0x90, 0x90), 1.0, Qt::DashLine));
  for (int i = 1; i < 3; ++i) {
    p.drawLine(QPointF(box.left() + box.width() * i / 3, box.top()),
               QPointF(box.left() + box.width() * i / 3, box.bottom()));
    p.drawLine(QPointF(box.left(), box.top() + box.height() * i / 3),
               QPointF(box.right(), box.top() + box.height() * i / 3));
  }
  p.setPen(outline(kInk, 9.0));
  const QPointF c = box.center();
  p.drawLine(QPointF(box.left() + 16, c.y() - 4), QPointF(box.right() - 14, c.y() - 7));
  p.drawLine(QPointF(c.x() + 1, box.top() + 14), QPointF(c.x(), box.bottom() - 12));
}

QImage installing_picture() {
  return drawn([](QPainter& p) {
    draw_parcel(p, {50, 128});
    draw_folder(p, {300, 132}, 1.0);
    // The files fly from the parcel to the folder along an arc.
    QPainterPath arc;
    arc.moveTo(122, 52);
    arc.cubicTo(170, 20, 280, 12, 338, 46);
    p.setPen(QPen(QColor(0x9A, 0x9A, 0x9A), 2.0, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    // The arrow head where the arc meets the folder.
    p.save();
    p.translate(arc.pointAtPercent(1.0));
    p.rotate(-arc.angleAtPercent(1.0));
    p.setPen(outline(QColor(0x40, 0x80, 0x40), 3.0));
    p.drawPolyline(QPolygonF{{-10, -7}, {0, 0}, {-10, 7}});
    p.restore();
    const double positions[] = {0.22, 0.5, 0.78};
    const double angles[] = {-20, 5, 25};
    for (int i = 0; i < 3; ++i) draw_sheet(p, arc.pointAtPercent(positions[i]), angles[i]);
  });
}

QImage installed_picture() {
  return drawn([](QPainter& p) {
    draw_folder(p, {70, 132}, 0.0);
    // The check mark on the folder.
    p.setPen(outline(QColor(0x1E, 0x8C, 0x3A), 10.0));
    p.drawPolyline(QPolygonF{{100, 92}, {120, 112}, {158, 62}});
    draw_pad(p, QRectF(250, 22, 110, 110));
  });
}

bool write_bmp(const QString& path, const QImage& picture) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&file, "bmp");
  return writer.write(picture.convertToFormat(QImage::Format_RGB888)) && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_installer_pictures <output folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const std::pair<const char*, QImage> pictures[] = {
      {"installing.bmp", installing_picture()},
      {"installed.bmp", installed_picture()},
  };
  for (const auto& [name, picture] : pictures) {
    if (!write_bmp(folder.filePath(QString::fromLatin1(name)), picture)) {
      std::fprintf(stderr, "make_installer_pictures: %s cannot be written\n", name);
      return 1;
    }
  }
  return 0;
}
