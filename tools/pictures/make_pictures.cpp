// make_pictures draws the program's small pictures into the program folder:
//   pen.bmp       the pen laid over the frames of a play, its tip at the bottom-left corner
//   flashbar.bmp  the flash marker shown in the edit view
//   shand.bmp, salt.bmp, sreplay.bmp, spause.bmp, sstop.bmp, magnify.bmp, shrink.bmp
//                 the glyphs of the writing pad's six buttons, 26 x 26
//   zi.ico        the program icon, 32 x 32 and 16 x 16
// and each bitmap again as <name>@2x.bmp, the same drawing at twice the size, for screens
// with two device pixels per pixel (the pen's tip in the bottom-left corner there too).
//
// The bitmaps are 24-bit on white: the player copies only non-white pixels of the pen and
// the flash marker, and white is the background of the button glyphs (their bottom-left
// pixel, the usual key colour of button glyphs, is white too).
//
// Usage: make_pictures <output folder>

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kButtonSize = 26;

QImage white_picture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::white);
  return picture;
}

// Draws on a white picture with antialiasing; at a scale of 2 the same drawing on a picture
// twice as large, for screens with two device pixels per pixel.
QImage drawn(int scale, int width, int height, const std::function<void(QPainter&)>& draw) {
  QImage picture = white_picture(width * scale, height * scale);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
  draw(painter);
  return picture;
}

QPen outline(QColor colour, double width = 1.0) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A writing brush lying from the top-right to the bottom-left corner: wooden handle,
// dark ferrule, black bristles drawing to a point on the corner pixel. `paint` gives the
// colour of each part; the silhouette paints them all black.
void draw_pen(QPainter& p, const std::function<QColor(QColor)>& paint) {
  // Built along the x axis from the tip at the origin, then turned onto the diagonal.
  p.translate(0.3, 31.7);
  p.rotate(-45);

  QPainterPath bristles;
  bristles.moveTo(0, 0);
  bristles.cubicTo(4, -1.2, 9, -3.4, 14, -3.0);
  bristles.lineTo(14, 3.0);
  bristles.cubicTo(9, 3.4, 4, 1.2, 0, 0);
  p.setPen(outline(paint(QColor(0x10, 0x10, 0x10)), 0.8));
  p.setBrush(paint(QColor(0x20, 0x20, 0x20)));
  p.drawPath(bristles);

  p.setPen(outline(paint(QColor(0x3A, 0x20, 0x08)), 0.9));
  p.setBrush(paint(QColor(0x8A, 0x4B, 0x16)));
  p.drawRoundedRect(QRectF(13.5, -2.9, 4.5, 5.8), 0.8, 0.8);  // ferrule

  p.setBrush(paint(QColor(0xC8, 0x8A, 0x3C)));
  p.drawRoundedRect(QRectF(18, -2.2, 21, 4.4), 1.6, 1.6);   // handle
  p.setPen(outline(paint(QColor(0xEE, 0xC8, 0x86)), 0.9));  // its light edge
  p.drawLine(QPointF(19.5, -1.0), QPointF(37.0, -1.0));
  p.setPen(outline(paint(QColor(0x3A, 0x20, 0x08)), 1.2));  // hanging loop
  p.drawLine(QPointF(39.8, 0), QPointF(41.2, 0));
}

// The pen is laid over the frames with its white pixels left out, so its edge may not fade
// into white: a pale edge pixel would show as a halo round the pen over dark strokes. A
// pixel is the pen's when the pen covers at least part of it (kPenCoverage of its
// silhouette); it then gets the pen's own colour there, the white it was smoothed with
// taken out. Every other pixel is white.
constexpr double kPenCoverage = 0.35;

QImage pen_picture(int scale) {
  const QImage smooth =
      drawn(scale, 32, 32, [](QPainter& p) { draw_pen(p, [](QColor c) { return c; }); });
  const QImage silhouette = drawn(
      scale, 32, 32, [](QPainter& p) { draw_pen(p, [](QColor) { return QColor(Qt::black); }); });
  const int side = 32 * scale;
  QImage pen = white_picture(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double cover = 1.0 - qRed(silhouette.pixel(x, y)) / 255.0;
      if (cover < kPenCoverage) continue;
      const QRgb c = smooth.pixel(x, y);
      auto unmix = [cover](int channel) {
        return std::clamp(int(std::lround((channel - 255.0 * (1 - cover)) / cover)), 0, 254);
      };
      pen.setPixel(x, y, qRgb(unmix(qRed(c)), unmix(qGreen(c)), unmix(qBlue(c))));
    }
  }
  return pen;
}

// A lightning bolt.
QImage flash_marker_picture(int scale) {
  return drawn(scale, 16, 16, [](QPainter& p) {
    const QPolygonF bolt{{10.5, 0.7}, {2.8, 9.0}, {7.2, 9.0}, {4.6, 15.3},
                         {13.2, 6.4}, {8.7, 6.4}, {12.6, 0.7}};
    p.setPen(outline(QColor(0xA8, 0x58, 0x00), 1.0));
    p.setBrush(QColor(0xFF, 0xC8, 0x10));
    p.drawPolygon(bolt);
  });
}

// The hand button: the grey under-drawing on and off.
QImage hand_glyph(int scale) {
  return drawn(scale, kButtonSize, kButtonSize, [](QPainter& p) {
    QPainterPath hand;
    hand.setFillRule(Qt::WindingFill);
    // Fingers, left to right: index, middle, ring, little.
    const double tops[] = {5.5, 3.5, 4.5, 7.0};
    for (int i = 0; i < 4; ++i)
      hand.addRoundedRect(QRectF(8.0 + 3.0 * i, tops[i], 3.0, 12.0), 1.5, 1.5);
    hand.addRoundedRect(QRectF(8.0, 11.5, 12.0, 11.0), 3.5, 3.5);  // palm
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-1.6, -7.0, 3.2, 8.5), 1.6, 1.6);
    hand.addPath(QTransform().translate(8.8, 17.5).rotate(-40).map(thumb));
    hand = hand.simplified();

    p.setPen(outline(QColor(0x6B, 0x3E, 0x1A), 1.0));
    p.setBrush(QColor(0xF6, 0xC9, 0x98));
    p.drawPath(hand);
    // The lines between the fingers.
    for (int i = 1; i < 4; ++i) {
      const double x = 8.0 + 3.0 * i;
      p.drawLine(QPointF(x, tops[i - 1] > tops[i] ? tops[i - 1] + 1.5 : tops[i] + 1.5),
                 QPointF(x, 13.0));
    }
  });
}

// The alternate-colour button: a cross written in two colours, black under blue.
QImage two_colour_glyph(int scale) {
  return drawn(scale, kButtonSize, kButtonSize, [](QPainter& p) {
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 4.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.0, 11.0), QPointF(21.0, 11.0));
    p.setPen(QPen(QColor(0x10, 0x3C, 0xE0), 4.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13.0, 4.0), QPointF(13.0, 22.0));
  });
}

QImage replay_glyph(int scale) {
  return drawn(scale, kButtonSize, kButtonSize, [](QPainter& p) {
    p.setPen(outline(QColor(0x14, 0x5A, 0x14), 1.0));
    p.setBrush(QColor(0x2E, 0xA0, 0x34));
    p.drawPolygon(QPolygonF{{8.5, 5.5}, {8.5, 20.5}, {21.0, 13.0}});
  });
}

QImage pause_glyph(int scale) {
  return drawn(scale, kButtonSize, kButtonSize, [](QPainter& p) {
    p.setPen(outline(QColor(0x14, 0x28, 0x60), 1.0));
    p.setBrush(QColor(0x30, 0x58, 0xB0));
    p.drawRoundedRect(QRectF(7.5, 5.5, 4.0, 15.0), 0.8, 0.8);
    p.drawRoundedRect(QRectF(14.5, 5.5, 4.0, 15.0), 0.8, 0.8);
  });
}

QImage stop_glyph(int scale) {
  return drawn(scale, kButtonSize, kButtonSize, [](QPainter& p) {
    p.setPen(outline(QColor(0x78, 0x12, 0x16), 1.0));
    p.setBrush(QColor(0xD0, 0x2A, 0x30));
    p.drawRoundedRect(QRectF(6.5, 6.5, 13.0, 13.0), 1.2, 1.2);
  });
}

// A magnifying glass with + (enlarge) or - (reduce) in its lens.
QImage magnifier_glyph(bool plus, int scale) {
  return drawn(scale, kButtonSize, kButtonSize, [plus](QPainter& p) {
    p.setPen(QPen(QColor(0x4A, 0x30, 0x18), 3.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16.0, 16.0), QPointF(21.8, 21.8));  // handle
    p.setPen(QPen(QColor(0x38, 0x38, 0x38), 2.0));
    p.setBrush(QColor(0xDC, 0xEE, 0xFB));
    p.drawEllipse(QPointF(11.0, 11.0), 6.5, 6.5);
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(7.5, 11.0), QPointF(14.5, 11.0));
    if (plus) p.drawLine(QPointF(11.0, 7.5), QPointF(11.0, 14.5));
  });
}

// The program icon: the character 字 cut white into a red seal. Sizes above 16 are drawn
// with round strokes on a 32-unit grid; the 16-pixel one is set pixel by pixel, one-pixel
// strokes on whole pixels, as smoothed strokes that thin blur into the red.
QImage icon_picture(int size) {
  QImage picture(size, size, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xB8, 0x1C, 0x1C));
  p.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 6.0, size / 6.0);

  if (size > 16) {
    p.scale(size / 32.0, size / 32.0);
    // Three-unit strokes centred on half units fill whole pixels along their straight parts.
    p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // 宀: the dot, then the roof with its two legs.
    p.drawLine(QPointF(15.5, 4.0), QPointF(16.5, 6.0));
    p.drawPolyline(QPolygonF{{6.5, 12.5}, {6.5, 9.5}, {25.5, 9.5}, {24.5, 12.5}});
    // 子: the hooked top, the hooked upright and the long crossing line.
    p.drawPolyline(QPolygonF{{10.5, 14.5}, {21.5, 14.5}, {15.5, 18.5}});
    p.drawPolyline(QPolygonF{{15.5, 18.5}, {15.5, 26.5}, {12.5, 25.0}});
    p.drawLine(QPointF(4.5, 20.5), QPointF(27.5, 20.5));
  } else {
    p.setRenderHint(QPainter::Antialiasing, false);
    const double k = size / 16.0;
    auto white_run = [&](int x, int y, int w, int h) {
      p.fillRect(QRectF(x * k, y * k, w * k, h * k), Qt::white);
    };
    white_run(8, 1, 1, 2);    // dot
    white_run(3, 3, 10, 1);   // roof
    white_run(3, 4, 1, 2);    // its left leg
    white_run(12, 4, 1, 2);   // its right leg
    white_run(5, 6, 6, 1);    // top of 子
    white_run(9, 7, 1, 1);    // its hook
    white_run(8, 8, 1, 6);    // the upright
    white_run(6, 13, 2, 1);   // its hook
    white_run(2, 10, 12, 1);  // the crossing line
  }
  return picture;
}

// An icon file with one 32-bit BMP entry per picture (ARGB32 pictures, at most 255 wide):
// the directory, then for each entry a BITMAPINFOHEADER of twice the picture's height,
// its pixels bottom-up and the 1-bit mask of its transparent pixels.
QByteArray ico_file(const std::vector<QImage>& pictures) {
  auto put16 = [](QByteArray& out, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
  };
  auto put32 = [](QByteArray& out, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
  };

  std::vector<QByteArray> entries;
  for (const QImage& source : pictures) {
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    const int w = picture.width(), h = picture.height();
    const int mask_stride = (w + 31) / 32 * 4;
    QByteArray entry;
    put32(entry, 40);
    put32(entry, w);
    put32(entry, 2 * h);  // the colour pixels and the mask
    put16(entry, 1);
    put16(entry, 32);
    put32(entry, 0);  // uncompressed
    put32(entry, w * h * 4 + mask_stride * h);
    put32(entry, 0);
    put32(entry, 0);
    put32(entry, 0);
    put32(entry, 0);
    for (int y = h - 1; y >= 0; --y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      for (int x = 0; x < w; ++x) put32(entry, line[x]);  // B, G, R, A in the file
    }
    for (int y = h - 1; y >= 0; --y) {
      QByteArray mask_line(mask_stride, '\0');
      for (int x = 0; x < w; ++x)
        if (qAlpha(picture.pixel(x, y)) == 0)
          mask_line[x / 8] = char(mask_line[x / 8] | (0x80 >> (x % 8)));
      entry.append(mask_line);
    }
    entries.push_back(entry);
  }

  QByteArray out;
  put16(out, 0);
  put16(out, 1);  // an icon
  put16(out, static_cast<quint16>(pictures.size()));
  quint32 offset = 6 + 16 * static_cast<quint32>(pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    out.append(char(pictures[i].width()));
    out.append(char(pictures[i].height()));
    out.append('\0');  // no palette
    out.append('\0');
    put16(out, 1);
    put16(out, 32);
    put32(out, static_cast<quint32>(entries[i].size()));
    put32(out, offset);
    offset += static_cast<quint32>(entries[i].size());
  }
  for (const QByteArray& entry : entries) out.append(entry);
  return out;
}

// Writes through a temporary file that replaces `path` only once it is complete.
bool write_file(const QString& path, const std::function<bool(QSaveFile&)>& write, QString& error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  if (!write(file)) {
    if (error.isEmpty()) error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

bool write_bmp(const QString& path, const QImage& picture, QString& error) {
  return write_file(
      path,
      [&](QSaveFile& file) {
        QImageWriter writer(&file, "bmp");
        if (writer.write(picture.convertToFormat(QImage::Format_RGB888))) return true;
        error = writer.errorString();
        return false;
      },
      error);
}

bool write_bytes(const QString& path, const QByteArray& bytes, QString& error) {
  return write_file(
      path, [&](QSaveFile& file) { return file.write(bytes) == bytes.size(); }, error);
}

// The program icon as PNG files of the hicolor theme at the usual sizes:
// <theme folder>/hicolor/<n>x<n>/apps/<name>.png.
bool write_theme_icons(const QString& theme_folder, const QString& name, QString& error) {
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(theme_folder).arg(size);
    if (!QDir().mkpath(folder)) {
      error = QStringLiteral("cannot make %1").arg(folder);
      return false;
    }
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool written = write_file(
        path, [&](QSaveFile& file) { return icon_picture(size).save(&file, "PNG"); }, error);
    if (!written) {
      error = QStringLiteral("cannot write %1: %2").arg(path, error);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr,
                 "usage: make_pictures <output folder> [<icon theme folder> <icon name>]\n");
    return 1;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.exists()) {
    std::fprintf(stderr, "make_pictures: no such folder: %s\n", argv[1]);
    return 1;
  }

  // Each picture at its size and, named with "@2x", drawn again at twice the size.
  std::vector<std::pair<QString, QImage>> bitmaps;
  for (const int scale : {1, 2}) {
    const QString suffix = scale == 1 ? QStringLiteral(".bmp") : QStringLiteral("@2x.bmp");
    bitmaps.insert(bitmaps.end(), {
                                      {"pen" + suffix, pen_picture(scale)},
                                      {"flashbar" + suffix, flash_marker_picture(scale)},
                                      {"shand" + suffix, hand_glyph(scale)},
                                      {"salt" + suffix, two_colour_glyph(scale)},
                                      {"sreplay" + suffix, replay_glyph(scale)},
                                      {"spause" + suffix, pause_glyph(scale)},
                                      {"sstop" + suffix, stop_glyph(scale)},
                                      {"magnify" + suffix, magnifier_glyph(true, scale)},
                                      {"shrink" + suffix, magnifier_glyph(false, scale)},
                                  });
  }
  for (const auto& [name, picture] : bitmaps) {
    QString error;
    if (!write_bmp(folder.filePath(name), picture, error)) {
      std::fprintf(stderr, "make_pictures: cannot write %s: %s\n",
                   qPrintable(folder.filePath(name)), qPrintable(error));
      return 1;
    }
  }
  QString error;
  if (!write_bytes(folder.filePath("zi.ico"), ico_file({icon_picture(32), icon_picture(16)}),
                   error)) {
    std::fprintf(stderr, "make_pictures: cannot write %s: %s\n",
                 qPrintable(folder.filePath("zi.ico")), qPrintable(error));
    return 1;
  }
  if (argc == 4 &&
      !write_theme_icons(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), error)) {
    std::fprintf(stderr, "make_pictures: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
