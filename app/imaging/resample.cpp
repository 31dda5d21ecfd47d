#include "imaging/resample.h"

// The resizer is compiled here, private to this file, so it cannot clash with the copy in
// the system's libstb.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VEMO_X86 1
#endif

namespace {

// Qt's AVX2 pixel routines (QImage::fill among them) return with the upper halves of the
// vector registers still in use. The resizer is plain SSE code, and on such a state every
// one of its vector instructions pays for the mix: a cell takes about 2.4 ms to shrink
// instead of 0.6 ms. Clearing the upper halves first costs one instruction.
#ifdef VEMO_X86
__attribute__((target("avx"))) void clear_upper_vector_halves() {
  _mm256_zeroupper();
}

bool cpu_has_avx() {
  static const bool has_avx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return has_avx;
}
#endif

QImage white_rgb32(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  return picture;
}

}  // namespace

void resample_picture(const QImage& source, QImage& target) {
  const QSize size = target.size();
  if (size.isEmpty()) return;
#ifdef VEMO_X86
  if (cpu_has_avx()) clear_upper_vector_halves();
#endif
  if (source.isNull()) {
    target = white_rgb32(size);
    return;
  }
  // Converted first, so that source and target may be the same picture.
  const QImage input = source.convertToFormat(QImage::Format_RGB888);
  QImage output(size, QImage::Format_RGB888);
  const int ok = stbir_resize_uint8_generic(
      input.constBits(), input.width(), input.height(), static_cast<int>(input.bytesPerLine()),
      output.bits(), output.width(), output.height(), static_cast<int>(output.bytesPerLine()), 3,
      STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_LINEAR,
      nullptr);
  target = ok ? output.convertToFormat(QImage::Format_RGB32) : white_rgb32(size);
}

void resize_picture(const QImage& source, QImage& destination) {
  resample_picture(source, destination);
}
