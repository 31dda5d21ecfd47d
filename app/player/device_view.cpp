/*
 * Builds the device-resolution picture of the pad from its box-resolution one. Two references hold
 * the same scene at both resolutions; where the shown box picture equals the box reference, merge
 * takes the finely drawn device pixel, and elsewhere it smooths the box pixels up. In a play the
 * caller composes the references before present; otherwise they are rebuilt from the base, the
 * noted fills and the stamps, once one of these has changed. The cover tables made in the
 * constructor tie device pixels to box pixels.
 */
#include "player/device_view.h"

#include "imaging/pixel_ops.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

// For each device pixel along one side: the first box pixel it covers and that pixel's
// share of it (out of 256). A device pixel is at most one box pixel wide, so the rest of it
// lies on the next box pixel.
void cover_table(int device, int box, double scale, std::vector<int>& first,
                 std::vector<int>& weight) {
  // At scale 1.5 device pixel 0 lies wholly on box pixel 0 (256), pixel 1 spans 0.67 to 1.33 and
  // is shared half and half (first 0, weight 128), and pixel 2 lies wholly on box pixel 1.
  first.resize(std::size_t(device));
  weight.resize(std::size_t(device));
  for (int d = 0; d < device; ++d) {
    const double from = d / scale, to = (d + 1) / scale;
    const int b = std::min(int(std::floor(from)), box - 1);
    const double share = (std::min(double(b + 1), to) - from) * scale;
    first[std::size_t(d)] = b;
    // The last box pixel has no neighbour to share with, so it takes the full weight even where
    // the rounded-up device side reaches past the box.
    weight[std::size_t(d)] = b + 1 >= box ? 256 : std::clamp(int(std::lround(share * 256)), 0, 256);
  }
}

QImage white_rgb32(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  return picture;
}

}  // namespace

// A part-covered device pixel at the edge counts as a whole one, hence the rounding up. The 1e-9
// absorbs floating-point noise: 100 * 1.1 comes out slightly above 110 and would otherwise give
// 111.
DeviceView::DeviceView(double scale, QSize box)
    : scale_(scale),
      box_(box),
      device_(int(std::ceil(box.width() * scale - 1e-9)),
              int(std::ceil(box.height() * scale - 1e-9))) {
  cover_table(device_.width(), box_.width(), scale_, first_x_, weight_x_);
  cover_table(device_.height(), box_.height(), scale_, first_y_, weight_y_);
  box_base_ = white_rgb32(box_);
  device_base_ = white_rgb32(device_);
  ref_box_ = white_rgb32(box_);
  ref_dev_ = white_rgb32(device_);
  screen_ = white_rgb32(device_);
  screen_.setDevicePixelRatio(scale_);
}

// Rounds outward, so that each device pixel touched is included: at scale 1.5 box column 1 covers
// 1.5 to 3 and gives device columns 1 and 2. QRect's right and bottom are inclusive, hence the + 1
// and - 1.
QRect DeviceView::to_device(const QRect& box_area) const {
  if (box_area.isEmpty()) return {};
  const int left = int(std::floor(box_area.left() * scale_));
  const int top = int(std::floor(box_area.top() * scale_));
  const int right = int(std::ceil((box_area.right() + 1) * scale_));
  const int bottom = int(std::ceil((box_area.bottom() + 1) * scale_));
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & QRect(QPoint(), device_);
}

QRect DeviceView::to_box(const QRect& device_area) const {
  const QRect area = device_area & QRect(QPoint(), device_);
  if (area.isEmpty()) return {};
  // One box pixel further than the last one covered first, because a device pixel may reach onto
  // the next; capped at the box edge.
  const int right = std::min(first_x_[std::size_t(area.right())] + 1, box_.width() - 1);
  const int bottom = std::min(first_y_[std::size_t(area.bottom())] + 1, box_.height() - 1);
  return QRect(QPoint(first_x_[std::size_t(area.left())], first_y_[std::size_t(area.top())]),
               QPoint(right, bottom));
}

QPainterPath DeviceView::to_device(const QPainterPath& path) const {
  return QTransform::fromScale(scale_, scale_).map(path);
}

// Fills and stamps were noted over the old base, so they go with it.
void DeviceView::set_base(const QImage& box_base, const QImage& device_base) {
  box_base_ = box_base;
  device_base_ = device_base;
  clear_fills();
}

// Makes a new base that already contains the fills. Where new_box_base matches the old base with
// the fills drawn on it, the fine device pixels are kept; the rest is enlarged from new_box_base.
// That picture must be RGB32 at box size, or merge writes nothing and the device base comes out
// white.
void DeviceView::fill_base(const QImage& new_box_base, const std::vector<Fill>& fills) {
  QImage box = box_base_.copy();
  QImage device = device_base_.copy();
  for (const Fill& fill : fills) {
    platform::fill_outline(box, fill.path, fill.colour);
    platform::fill_outline(device, to_device(fill.path), fill.colour);
  }
  QImage merged = white_rgb32(device_);
  merge(new_box_base, box, device, merged, merged.rect());
  set_base(new_box_base, merged);
}

void DeviceView::clear_fills() {
  fills_.clear();
  stamps_.clear();
  references_current_ = false;
  play_scene_ = false;
}

void DeviceView::add_fill(const QPainterPath& path, uint32_t colour) {
  fills_.push_back({path, colour});
  // Nothing is drawn yet: several fills noted before a paint cost one rebuild.
  references_current_ = false;
}

void DeviceView::add_stamp(QPoint at, const QImage& box_picture, const QImage& device_picture) {
  if (box_picture.isNull()) return;
  stamps_.push_back({at, box_picture, device_picture});
  references_current_ = false;
}

QImage DeviceView::device_picture(const QImage& picture_1x, const QImage& picture_2x) const {
  if (picture_1x.isNull()) return {};
  // The size follows the 1x picture whichever source is used: 15 pixels at scale 1.5 give 22.5,
  // rounded to 23, and a 2x picture of 30 is scaled down to that.
  const QSize size(int(std::lround(picture_1x.width() * scale_)),
                   int(std::lround(picture_1x.height() * scale_)));
  const QImage& source = picture_2x.isNull() ? picture_1x : picture_2x;
  QImage picture = source.size() == size
                       ? source.convertToFormat(QImage::Format_RGB32)
                       : source.convertToFormat(QImage::Format_RGB32)
                             .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // A picture read from an "@2x" file says it is twice as dense; here every pixel is one
  // device pixel, or the painter would draw it at half its size.
  picture.setDevicePixelRatio(1);
  return picture;
}

void DeviceView::set_pen(const QImage& pen_1x, const QImage& pen_2x) {
  pen_ = QImage();
  const QImage& source = pen_2x.isNull() ? pen_1x : pen_2x;
  if (source.isNull() || pen_1x.isNull()) return;
  // White is empty: it becomes transparent before the pen is brought to its device size,
  // so that its edge fades into what lies under it and not into white.
  QImage pen = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < pen.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(pen.scanLine(y));
    for (int x = 0; x < pen.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
  }
  const QSize size(int(std::lround(pen_1x.width() * scale_)),
                   int(std::lround(pen_1x.height() * scale_)));
  // Premultiplied, a transparent pixel adds no colour to the smoothing, so the edge does not
  // darken.
  pen_ = pen.size() == size ? pen
                            : pen.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                  .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  pen_.setDevicePixelRatio(1);  // one pixel, one device pixel, whatever file it came from
}

void DeviceView::make_still_references() {
  if (references_current_) return;
  // Copies, because the bases must stay free of fills and stamps for the next rebuild.
  ref_box_ = box_base_.copy();
  ref_dev_ = device_base_.copy();
  for (const Fill& fill : fills_) {
    platform::fill_outline(ref_box_, fill.path, fill.colour);
    platform::fill_outline(ref_dev_, to_device(fill.path), fill.colour);
  }
  // Stamps go on after all fills, whatever order they were added in.
  for (const Stamp& stamp : stamps_) {
    // Copied whole, as the canvas copies them.
    QPainter box(&ref_box_);
    box.setCompositionMode(QPainter::CompositionMode_Source);
    box.drawImage(stamp.at, stamp.box.convertToFormat(QImage::Format_RGB32));
    if (stamp.device.isNull()) continue;
    QPainter device(&ref_dev_);
    device.setCompositionMode(QPainter::CompositionMode_Source);
    device.drawImage(
        QPoint(int(std::lround(stamp.at.x() * scale_)), int(std::lround(stamp.at.y() * scale_))),
        stamp.device);
  }
  references_current_ = true;
}

// Rewrites only device_area of the screen picture; the rest keeps what earlier calls put there.
void DeviceView::present(const QImage& shown, const QRect& device_area) {
  if (!play_scene_) make_still_references();
  merge(shown, ref_box_, ref_dev_, screen_, device_area);
}

void DeviceView::merge(const QImage& shown, const QImage& box_reference,
                       const QImage& device_reference, QImage& out,
                       const QRect& device_area) const {
  const QRect area = device_area & out.rect() & device_reference.rect() & QRect(QPoint(), device_);
  // The tables index by box size, so a picture of another size would be read out of bounds; out is
  // then left untouched.
  if (area.isEmpty() || shown.format() != QImage::Format_RGB32 ||
      box_reference.format() != QImage::Format_RGB32 || shown.size() != box_ ||
      box_reference.size() != box_)
    return;
  const int last_x = box_.width() - 1, last_y = box_.height() - 1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const int by = first_y_[std::size_t(y)];
    const int wy = weight_y_[std::size_t(y)];
    const int by2 = std::min(by + 1, last_y);
    const auto* s0 = reinterpret_cast<const QRgb*>(shown.constScanLine(by));
    const auto* s1 = reinterpret_cast<const QRgb*>(shown.constScanLine(by2));
    const auto* r0 = reinterpret_cast<const QRgb*>(box_reference.constScanLine(by));
    const auto* r1 = reinterpret_cast<const QRgb*>(box_reference.constScanLine(by2));
    const auto* dev = reinterpret_cast<const QRgb*>(device_reference.constScanLine(y));
    auto* target = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      const int bx = first_x_[std::size_t(x)];
      const int wx = weight_x_[std::size_t(x)];
      const int bx2 = std::min(bx + 1, last_x);
      // A weight of 256 means the next box pixel is not covered, and a difference there must not
      // cost this pixel its fine version.
      const bool two_x = wx < 256, two_y = wy < 256;
      bool same = s0[bx] == r0[bx];
      if (two_x) same = same && s0[bx2] == r0[bx2];
      if (two_y) same = same && s1[bx] == r1[bx] && (!two_x || s1[bx2] == r1[bx2]);
      if (same) {
        target[x] = dev[x];
        continue;
      }
      // The box pixels under the device pixel, each by the share of it that it covers: the
      // same as enlarging the box picture by the next whole factor and smoothing it down.
      if (!two_x && !two_y) {
        target[x] = s0[bx] | 0xFF000000;
        continue;
      }
      // The four weights add up to 65536, and 32768 rounds to nearest. With wx 128 and wy 256, a
      // white pixel beside a black one gives 255 * 32768, which comes out as 128.
      const int w00 = wx * wy, w01 = (256 - wx) * wy, w10 = wx * (256 - wy),
                w11 = (256 - wx) * (256 - wy);
      auto channel = [&](int shift) {
        const int sum = w00 * int((s0[bx] >> shift) & 0xFF) + w01 * int((s0[bx2] >> shift) & 0xFF) +
                        w10 * int((s1[bx] >> shift) & 0xFF) + w11 * int((s1[bx2] >> shift) & 0xFF);
        return uint32_t((sum + 32768) >> 16);
      };
      target[x] = 0xFF000000 | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  }
}
