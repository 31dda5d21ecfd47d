#pragma once
// The pad as a screen of more than one device pixel per pixel shows it (a desktop at 150 %
// or 200 %). The player draws in character-box pixels, and its pictures stay so: the frames
// a play records, the pen-drawn strokes with their pixel rules and the editor's marks. The
// smooth parts (the base with its grid and Kai glyph, outline ink, the pen) are drawn a
// second time at device resolution, as the scene. A device pixel shows the scene where the
// box pixels under it show what the scene shows at box resolution, and the box pixels,
// smoothed, elsewhere: whatever the pen or the editor drew over the scene.

#include "platform/outline_ink.h"

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

class DeviceView {
 public:
  // scale: device pixels per box pixel, above 1.
  DeviceView(double scale, QSize box);

  double scale() const { return scale_; }
  QSize box_size() const { return box_; }
  QSize device_size() const { return device_; }
  // The device pixels that show the box area, and the box pixels under a device area.
  QRect to_device(const QRect& box_area) const;
  QRect to_box(const QRect& device_area) const;
  QPainterPath to_device(const QPainterPath& path) const;
  QPointF to_device(QPointF p) const { return p * scale_; }

  // The base: the box picture and its twin at device resolution. The scene becomes the base.
  void set_base(const QImage& box_base, const QImage& device_base);
  const QImage& box_base() const { return box_base_; }
  const QImage& device_base() const { return device_base_; }
  // Outlines filled over the base: the new box base has them, and the pen-drawn strokes it
  // may have been given before them; the device base gets them at device resolution.
  struct Fill {
    QPainterPath path;  // in box pixels
    uint32_t colour;
  };
  void fill_base(const QImage& new_box_base, const std::vector<Fill>& fills);

  // The still scene: the base with outlines filled over it, in order, and small pictures
  // copied over them (the flash markers): at the box pixel `at` the box picture, at device
  // resolution the device picture (a 2x drawing brought to the device size).
  void clear_fills();
  void add_fill(const QPainterPath& path, uint32_t colour);
  void add_stamp(QPoint at, const QImage& box_picture, const QImage& device_picture);
  // A small picture at device size: its 2x drawing, smoothed to the scale, or the 1x one
  // enlarged when there is no 2x drawing.
  QImage device_picture(const QImage& picture_1x, const QImage& picture_2x) const;

  // The scene of a play: the base, the ink of the play and the pen. The player fills both
  // references of a region (box_reference, device_reference) and presents it.
  void set_play_scene(bool on) {
    if (on != play_scene_) references_current_ = false;
    play_scene_ = on;
  }
  bool play_scene() const { return play_scene_; }
  platform::InkLayer& ink() { return ink_; }
  QImage& box_reference() { return ref_box_; }
  QImage& device_reference() { return ref_dev_; }
  // The pen at device resolution (white is empty), from its 2x picture when there is one.
  void set_pen(const QImage& pen_1x, const QImage& pen_2x);
  const QImage& device_pen() const { return pen_; }

  // Makes the screen's device pixels of device_area from the box picture shown.
  void present(const QImage& shown, const QRect& device_area);
  const QImage& screen() const { return screen_; }

  // Device pixels from box pixels where shown and box_reference differ, from the device
  // reference where they agree: into out, inside device_area.
  void merge(const QImage& shown, const QImage& box_reference, const QImage& device_reference,
             QImage& out, const QRect& device_area) const;

 private:
  void make_still_references();

  double scale_;
  QSize box_, device_;
  // For each device column (row): the first box column (row) it covers, how much of the
  // device pixel that box pixel covers (out of 256), the rest going to the next one.
  std::vector<int> first_x_, first_y_;
  std::vector<int> weight_x_, weight_y_;
  QImage box_base_, device_base_;
  std::vector<Fill> fills_;
  struct Stamp {
    QPoint at;
    QImage box, device;
  };
  std::vector<Stamp> stamps_;
  bool references_current_ = false;
  bool play_scene_ = false;
  platform::InkLayer ink_;
  QImage pen_;
  QImage ref_box_, ref_dev_, screen_;
};
