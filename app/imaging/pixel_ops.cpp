#include "imaging/pixel_ops.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Every routine here runs on each frame of a play, on pictures up to 650 x 650: they walk
// whole scan lines with pointers and never go through QImage::pixel / setPixel.

namespace {

constexpr QRgb kWhitePixel = 0xFFFFFFFF;
constexpr QRgb kColourBits = 0x00FFFFFF;

inline bool is_white(QRgb p) {
  return (p & kColourBits) == kColourBits;
}

inline const QRgb* row_of(const QImage& image, int y) {
  return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// Row pointers of a picture being written; bits() detaches a shared picture once, here,
// rather than on every scanLine call.
class RowWriter {
 public:
  explicit RowWriter(QImage& image) : bits_(image.bits()), stride_(image.bytesPerLine()) {}
  QRgb* row(int y) const { return reinterpret_cast<QRgb*>(bits_ + stride_ * y); }

 private:
  uchar* bits_;
  qsizetype stride_;
};

void ensure_rgb32(QImage& image) {
  if (!image.isNull() && image.format() != QImage::Format_RGB32)
    image.convertTo(QImage::Format_RGB32);
}

// Grows the picture to at least `size`, keeping its pixels where they are and making the
// new ones white.
void grow_to(QImage& image, QSize size) {
  ensure_rgb32(image);
  const QSize target = image.size().expandedTo(size);
  if (target == image.size()) return;
  QImage grown = white_picture(target);
  if (!image.isNull()) copy_picture(grown, image);
  image = std::move(grown);
}

// The part of a source of `source_size` placed at `offset` that falls inside a picture of
// `target_size`, in source coordinates; empty when nothing does.
QRect visible_part(QSize source_size, QPoint offset, QSize target_size) {
  const qint64 ox = offset.x(), oy = offset.y();
  const qint64 x0 = std::max<qint64>(0, -ox);
  const qint64 y0 = std::max<qint64>(0, -oy);
  const qint64 x1 = std::min<qint64>(source_size.width(), target_size.width() - ox);
  const qint64 y1 = std::min<qint64>(source_size.height(), target_size.height() - oy);
  if (x1 <= x0 || y1 <= y0) return {};
  return QRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

// True when the row holds a pixel that is not white.
inline bool row_has_content(const QRgb* row, int width) {
  QRgb all = kWhitePixel;
  for (int x = 0; x < width; ++x) all &= row[x];
  return (all & kColourBits) != kColourBits;
}

// Copies the part (in source coordinates) of source to destination + offset; the part lies
// inside both. copy_part copies every pixel, overlay_part only the non-white ones.
void copy_part(QImage& destination, const QImage& source, QRect part, QPoint offset) {
  if (part.isEmpty()) return;
  const RowWriter out(destination);
  const std::size_t bytes = std::size_t(part.width()) * sizeof(QRgb);
  for (int y = part.top(); y <= part.bottom(); ++y)
    std::memcpy(out.row(y + offset.y()) + part.left() + offset.x(), row_of(source, y) + part.left(),
                bytes);
}

void overlay_part(QImage& destination, const QImage& source, QRect part, QPoint offset) {
  if (part.isEmpty()) return;
  const RowWriter out(destination);
  for (int y = part.top(); y <= part.bottom(); ++y) {
    const QRgb* from = row_of(source, y);
    QRgb* to = out.row(y + offset.y()) + offset.x();
    for (int x = part.left(); x <= part.right(); ++x)
      if (!is_white(from[x])) to[x] = from[x] | 0xFF000000;
  }
}

}  // namespace

QImage white_picture(QSize size) {
  if (size.isEmpty()) return {};
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(kWhitePixel);
  return picture;
}

QImage shared_white_picture(QSize size) {
  static QImage white;  // never drawn on: every holder detaches before drawing
  if (white.size() != size) white = white_picture(size);
  return white;
}

void copy_picture(QImage& destination, const QImage& source, QPoint offset) {
  if (source.isNull() || destination.isNull()) return;
  ensure_rgb32(destination);
  const QImage converted = source.format() == QImage::Format_RGB32
                               ? source
                               : source.convertToFormat(QImage::Format_RGB32);
  copy_part(destination, converted, visible_part(converted.size(), offset, destination.size()),
            offset);
}

void overlay_bitmap(QImage& destination, const QImage& source, QPoint offset, QSize min_size) {
  if (source.format() != QImage::Format_RGB32) return;
  grow_to(destination, source.size().expandedTo(min_size));
  overlay_part(destination, source, visible_part(source.size(), offset, destination.size()),
               offset);
}

void copy_region(QImage& destination, const QImage& source, QRect region) {
  if (source.format() != QImage::Format_RGB32 || destination.format() != QImage::Format_RGB32)
    return;
  copy_part(destination, source, region & source.rect() & destination.rect(), {0, 0});
}

QRect copy_changed_region(QImage& destination, const QImage& source, QRect region) {
  if (source.format() != QImage::Format_RGB32 || destination.format() != QImage::Format_RGB32)
    return {};
  const QRect part = region & source.rect() & destination.rect();
  if (part.isEmpty()) return {};
  const std::size_t bytes = std::size_t(part.width()) * sizeof(QRgb);
  // Reading first keeps a picture that shares its pixels from being detached for nothing.
  int first = -1, last = -1;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    const QRgb* now = reinterpret_cast<const QRgb*>(destination.constScanLine(y)) + part.left();
    if (std::memcmp(now, row_of(source, y) + part.left(), bytes) == 0) continue;
    if (first < 0) first = y;
    last = y;
  }
  if (first < 0) return {};
  const QRect changed(QPoint(part.left(), first), QPoint(part.right(), last));
  copy_part(destination, source, changed, {0, 0});
  return changed;
}

void overlay_region(QImage& destination, const QImage& source, QRect region) {
  if (source.format() != QImage::Format_RGB32 || destination.format() != QImage::Format_RGB32)
    return;
  overlay_part(destination, source, region & source.rect() & destination.rect(), {0, 0});
}

void overlay_centred(QImage& destination, const QImage& source, QSize box_size) {
  if (source.format() != QImage::Format_RGB32) return;
  grow_to(destination, source.size().expandedTo(box_size));
  const int sw = source.width(), sh = source.height();
  const QPoint offset(sw < box_size.width() ? (box_size.width() - sw) / 2 : 0,
                      sh < box_size.height() ? (box_size.height() - sh) / 2 : 0);
  const QRect part = visible_part(source.size(), offset, destination.size());
  if (part.isEmpty()) return;
  const RowWriter out(destination);
  for (int y = part.top(); y <= part.bottom(); ++y) {
    const QRgb* from = row_of(source, y);
    QRgb* to = out.row(y + offset.y()) + offset.x();
    for (int x = part.left(); x <= part.right(); ++x) {
      const QRgb s = from[x];
      if (is_white(s)) continue;
      // A channel of 255 keeps the destination's channel; any other value replaces it.
      QRgb keep = 0;
      if ((s & 0x0000FF) == 0x0000FF) keep |= 0x0000FF;
      if ((s & 0x00FF00) == 0x00FF00) keep |= 0x00FF00;
      if ((s & 0xFF0000) == 0xFF0000) keep |= 0xFF0000;
      to[x] = 0xFF000000 | (s & ~keep & kColourBits) | (to[x] & keep);
    }
  }
}

void clear_to_white(QImage& picture, QSize size) {
  if (picture.isNull()) return;
  ensure_rgb32(picture);
  const QRect area = QRect(QPoint(0, 0), size) & picture.rect();
  if (area.isEmpty()) return;
  const RowWriter out(picture);
  for (int y = area.top(); y <= area.bottom(); ++y)
    std::fill_n(out.row(y), area.width(), kWhitePixel);
}

std::optional<CroppedPicture> crop_to_content(const QImage& picture) {
  if (picture.format() != QImage::Format_RGB32) return std::nullopt;
  const int width = picture.width(), height = picture.height();

  int top = 0;
  while (top < height && !row_has_content(row_of(picture, top), width)) ++top;
  if (top == height) return std::nullopt;
  int bottom = height - 1;
  while (!row_has_content(row_of(picture, bottom), width)) --bottom;

  // Each row only needs looking at outside the columns already known to hold content.
  int left = width, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const QRgb* row = row_of(picture, y);
    for (int x = 0; x < left; ++x)
      if (!is_white(row[x])) {
        left = x;
        break;
      }
    for (int x = width - 1; x > right; --x)
      if (!is_white(row[x])) {
        right = x;
        break;
      }
  }
  if (right <= left || bottom <= top) return std::nullopt;

  const QRect rect(QPoint(left, top), QPoint(right, bottom));
  return CroppedPicture{picture.copy(rect), rect};
}

void merge_bmp(QImage& destination, const QImage& source, QPoint at) {
  if (source.format() != QImage::Format_RGB32 || destination.isNull()) return;
  if (destination.format() != QImage::Format_RGB32) destination.convertTo(QImage::Format_RGB32);
  const qint64 x = at.x(), y = at.y();
  const qint64 dw = destination.width(), dh = destination.height();
  const qint64 sw = source.width(), sh = source.height();
  if (y >= dh || y + sh <= 0 || x >= dw || x + sw <= 0) return;

  const int first_row = int(std::max<qint64>(0, -y));
  const int last_row = int(std::min<qint64>(sh, dh - y));  // one past
  const int first_col = int(std::max<qint64>(0, -x));
  const int last_col = int(std::min<qint64>(sw, dw - x));  // one past
  uchar* bits = destination.bits();                        // detaches once
  const qsizetype stride = destination.bytesPerLine();
  for (int r = first_row; r < last_row; ++r) {
    const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(r));
    QRgb* to = reinterpret_cast<QRgb*>(bits + stride * (y + r)) + x;
    for (int c = first_col; c < last_col; ++c) {
      const QRgb p = from[c];
      if (!is_near_white(p)) to[c] = p | 0xFF000000u;
    }
  }
}
