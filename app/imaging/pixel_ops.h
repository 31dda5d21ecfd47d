#pragma once
// Pixel operations on RGB32 pictures: the player composes its frames with them, the
// exports their cells and sheets. A white pixel (0xFFFFFF) is empty.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// Copies every non-white pixel of source to destination + offset. The destination first
// grows, keeping its pixels and filling new ones white, to at least the source's size and
// at least min_size. A source that is not RGB32 changes nothing.
void overlay_bitmap(QImage& destination, const QImage& source, QPoint offset, QSize min_size);

// Places source centred in a box of box_size (at 0 in a direction where it is not smaller)
// and copies each channel of each source pixel that is not 255, channel by channel. The
// destination grows to at least the source's size and the box size.
void overlay_centred(QImage& destination, const QImage& source, QSize box_size);

// Paints the area (0, 0, size) of picture white.
void clear_to_white(QImage& picture, QSize size);

struct CroppedPicture {
  QImage picture;
  QRect rect;  // where it was cut from
};

// The smallest area holding every non-white pixel; nothing for a white picture, for an
// area one pixel wide or high, or for a picture that is not RGB32.
std::optional<CroppedPicture> crop_to_content(const QImage& picture);

// Copies the pixels of region from source to the same place in destination (both RGB32,
// clipped to both).
void copy_region(QImage& destination, const QImage& source, QRect region);

// Copies the rows of region in which source and destination differ; returns the rows copied
// (as wide as the region), an empty rectangle when every pixel was already the same.
QRect copy_changed_region(QImage& destination, const QImage& source, QRect region);

// Copies the non-white pixels of region from source to the same place in destination.
void overlay_region(QImage& destination, const QImage& source, QRect region);

// A white RGB32 picture of the given size.
QImage white_picture(QSize size);
// The same, with pixels shared by every copy asked for at that size until the copy is drawn
// on. For the GUI thread only.
QImage shared_white_picture(QSize size);

// Copies source onto destination at offset, every pixel (a plain copy, clipped).
void copy_picture(QImage& destination, const QImage& source, QPoint offset = {0, 0});

// A pixel is near white when each of its red, green and blue is 250 or more.
inline bool is_near_white(QRgb pixel) {
  return qRed(pixel) >= 250 && qGreen(pixel) >= 250 && qBlue(pixel) >= 250;
}

// Copies every pixel of source that is not near white to destination, source's top-left
// corner at `at`; whatever falls outside the destination is cut off. A source that is not
// RGB32 changes nothing.
void merge_bmp(QImage& destination, const QImage& source, QPoint at);
