#pragma once
// Pictures written as text, a character a pixel, in the colours of a palette that each test
// file chooses for itself.

#include <QImage>
#include <QString>
#include <QStringList>

struct PixelArt {
  QRgb (*colour_of)(QChar);  // the colour of a character
  QString codes;             // the characters rows() writes; any other colour reads '?'

  // The picture drawn by rows of equal length.
  QImage picture(const QStringList& rows, QImage::Format format = QImage::Format_RGB32) const {
    QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, colour_of(rows[y][x]));
    return image.convertToFormat(format);
  }

  // The picture as rows of characters; alpha is not compared.
  QStringList rows(const QImage& image) const {
    QStringList result;
    for (int y = 0; y < image.height(); ++y) {
      QString row;
      for (int x = 0; x < image.width(); ++x) {
        QChar c = '?';
        for (QChar code : codes)
          if (colour_of(code) == (image.pixel(x, y) | 0xFF000000)) c = code;
        row += c;
      }
      result << row;
    }
    return result;
  }
};

// A picture all of one colour.
inline QImage filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}
