#include "export/gif_export.h"

#include "chardata/file_io.h"
#include "chardata/playback_expansion.h"
#include "export/picture_ops.h"
#include "imaging/pixel_ops.h"
#include "imaging/resample.h"
#include "platform/canvas.h"

#include <gif_lib.h>

#include <QFont>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr int kMaxColours = 256;
// The shared palette grows until the mean squared error per pixel (over the three
// channels) is at most this: about two levels a channel. Frames of anti-aliased strokes
// then need some thirty colours, and their images compress to little more than those of
// whole-pixel strokes; a photograph takes all 256.
constexpr double kPaletteError = 16;

uint32_t rgb_of(QRgb pixel) {
  return pixel & kRgbMask;
}

// ---------------------------------------------------------------------------------------
// Colour tables

// The colours met in a picture area and their indices, in the order they were met, up to
// 256 of them. Open addressing on the 24 colour bits.
class ColourIndex {
 public:
  ColourIndex() { keys_.fill(kEmpty); }

  // The colour's index, added when new; -1 when 256 colours are already taken.
  int index_of(uint32_t colour) {
    std::size_t slot = hash(colour);
    while (keys_[slot] != kEmpty) {
      if (keys_[slot] == colour) return values_[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    if (colours.size() >= kMaxColours) return -1;
    keys_[slot] = colour;
    values_[slot] = static_cast<uint16_t>(colours.size());
    colours.push_back(colour);
    return values_[slot];
  }
  // The colour's index, -1 when it is not in the table.
  int find(uint32_t colour) const {
    std::size_t slot = hash(colour);
    while (keys_[slot] != kEmpty) {
      if (keys_[slot] == colour) return values_[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    return -1;
  }

  std::vector<uint32_t> colours;  // 0x00RRGGBB, by index

 private:
  static constexpr std::size_t kSlots = 1024;  // a quarter full at most
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  static std::size_t hash(uint32_t colour) {
    return (colour * 2654435761u) >> 22;  // the top 10 bits
  }
  std::array<uint32_t, kSlots> keys_;
  std::array<uint16_t, kSlots> values_{};
};

// True when the picture has at most 256 colours.
bool has_few_colours(const QImage& picture) {
  ColourIndex table;
  uint32_t last = 0xFFFFFFFF;
  for (int y = 0; y < picture.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const uint32_t colour = rgb_of(row[x]);
      if (colour == last) continue;
      if (table.index_of(colour) < 0) return false;
      last = colour;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Median cut, for frames of more than 256 colours

struct WeightedColour {
  uint32_t colour;
  uint32_t count;
  int channel(int c) const { return int((colour >> (16 - 8 * c)) & 0xFF); }
};

struct ColourBox {
  std::size_t begin = 0, end = 0;  // a range of the colour list
  double error = 0;                // sum of squared distances to the box's mean
  int widest = 0;                  // the channel of largest variance
};

ColourBox measure_box(const std::vector<WeightedColour>& colours, std::size_t begin,
                      std::size_t end) {
  ColourBox box{begin, end, 0, 0};
  double n = 0, sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0};
  for (std::size_t i = begin; i < end; ++i) {
    const double w = colours[i].count;
    n += w;
    for (int c = 0; c < 3; ++c) {
      const double v = colours[i].channel(c);
      sum[c] += w * v;
      squares[c] += w * v * v;
    }
  }
  double widest = -1;
  for (int c = 0; c < 3; ++c) {
    const double variance = squares[c] - sum[c] * sum[c] / n;
    box.error += variance;
    if (variance > widest) {
      widest = variance;
      box.widest = c;
    }
  }
  if (end - begin < 2) box.error = 0;
  return box;
}

uint32_t box_mean(const std::vector<WeightedColour>& colours, const ColourBox& box) {
  double n = 0, sum[3] = {0, 0, 0};
  for (std::size_t i = box.begin; i < box.end; ++i) {
    n += colours[i].count;
    for (int c = 0; c < 3; ++c) sum[c] += double(colours[i].count) * colours[i].channel(c);
  }
  uint32_t mean = 0;
  for (int c = 0; c < 3; ++c)
    mean |= uint32_t(std::clamp(round_half_even(sum[c] / n), 0, 255)) << (16 - 8 * c);
  return mean;
}

// The palette for the weighted colours by median cut: the box of largest squared error is
// split at the weighted median of its widest channel until the mean squared error per
// pixel is at most kPaletteError or there are 256 boxes; each box gives its mean.
std::vector<uint32_t> median_cut(std::vector<WeightedColour> colours) {
  std::vector<ColourBox> boxes{measure_box(colours, 0, colours.size())};
  double weight = 0;
  for (const WeightedColour& c : colours) weight += c.count;
  double error = boxes.front().error;
  while (boxes.size() < kMaxColours && error > kPaletteError * weight) {
    auto worst = std::max_element(boxes.begin(), boxes.end(),
                                  [](const auto& a, const auto& b) { return a.error < b.error; });
    if (worst->error <= 0) break;
    error -= worst->error;
    const ColourBox box = *worst;
    const int c = box.widest;
    std::sort(colours.begin() + box.begin, colours.begin() + box.end,
              [c](const WeightedColour& a, const WeightedColour& b) {
                return a.channel(c) < b.channel(c);
              });
    double total = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) total += colours[i].count;
    double running = 0;
    std::size_t split = box.begin + 1;
    for (std::size_t i = box.begin; i < box.end - 1; ++i) {
      running += colours[i].count;
      split = i + 1;
      if (running >= total / 2) break;
    }
    *worst = measure_box(colours, box.begin, split);
    error += worst->error;
    boxes.push_back(measure_box(colours, split, box.end));  // worst is invalid from here
    error += boxes.back().error;
  }
  std::vector<uint32_t> palette;
  for (const ColourBox& box : boxes) palette.push_back(box_mean(colours, box));
  return palette;
}

uint32_t nearest_colour(uint32_t colour, const std::vector<uint32_t>& palette) {
  uint32_t best = palette.front();
  int best_distance = std::numeric_limits<int>::max();
  for (uint32_t entry : palette) {
    int distance = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int d = int((colour >> shift) & 0xFF) - int((entry >> shift) & 0xFF);
      distance += d * d;
    }
    if (distance < best_distance) {
      best_distance = distance;
      best = entry;
    }
  }
  return best;
}

// The frames marked share one palette made from all of them, so that what did not change
// from one frame to the next keeps its colour and stays out of the images. Each of their
// pixels becomes its nearest palette colour.
void reduce_colours(std::vector<QImage>& pictures, const std::vector<bool>& many) {
  std::unordered_map<uint32_t, uint32_t> counts;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (!many[i]) continue;
    const QImage& picture = pictures[i];
    for (int y = 0; y < picture.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      int x = 0;
      while (x < picture.width()) {
        const uint32_t colour = rgb_of(row[x]);
        int run = 1;
        while (x + run < picture.width() && rgb_of(row[x + run]) == colour) ++run;
        counts[colour] += run;
        x += run;
      }
    }
  }
  if (counts.empty()) return;
  std::vector<WeightedColour> colours;
  colours.reserve(counts.size());
  for (const auto& [colour, count] : counts) colours.push_back({colour, count});
  std::sort(colours.begin(), colours.end(),
            [](const WeightedColour& a, const WeightedColour& b) { return a.colour < b.colour; });
  const std::vector<uint32_t> palette = median_cut(std::move(colours));

  std::unordered_map<uint32_t, uint32_t> nearest;
  nearest.reserve(counts.size());
  for (const auto& entry : counts)
    nearest.emplace(entry.first, nearest_colour(entry.first, palette));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (!many[i]) continue;
    QImage& picture = pictures[i];
    uint32_t last = 0xFFFFFFFF, last_mapped = 0;
    for (int y = 0; y < picture.height(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        const uint32_t colour = rgb_of(row[x]);
        if (colour != last) {
          last = colour;
          last_mapped = nearest[colour];
        }
        row[x] = 0xFF000000 | last_mapped;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// Planning the images

struct PlannedImage {
  QRect rect;
  std::vector<uint32_t> palette;  // the colours the image uses, by index
  std::vector<uint8_t> indices;   // one per pixel of rect, row by row
  int delay = 0;
};

// Indexes the area's pixels by a table of their own colours; false when there are more
// than 256.
bool index_exactly(const QImage& picture, const QRect& area, std::vector<uint32_t>& palette,
                   std::vector<uint8_t>& indices) {
  ColourIndex table;
  indices.resize(std::size_t(area.width()) * area.height());
  std::size_t i = 0;
  uint32_t last = 0xFFFFFFFF;
  int last_index = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      const uint32_t colour = rgb_of(row[x]);
      if (colour != last) {
        last_index = table.index_of(colour);
        if (last_index < 0) return false;
        last = colour;
      }
      indices[i++] = uint8_t(last_index);
    }
  }
  palette = std::move(table.colours);
  return true;
}

// The smallest rectangle holding every pixel where the two pictures (same size, RGB32)
// differ; empty when they are the same.
QRect changed_rect(const QImage& a, const QImage& b) {
  int left = a.width(), right = -1, top = -1, bottom = -1;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    int first = 0;
    while (first < a.width() && rgb_of(ra[first]) == rgb_of(rb[first])) ++first;
    if (first == a.width()) continue;
    int last = a.width() - 1;
    while (rgb_of(ra[last]) == rgb_of(rb[last])) --last;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// An RGB32 picture of the screen's size holding the frame's picture (cut or padded white
// when a frame has another size).
QImage screen_picture(const QImage& picture, QSize size) {
  QImage converted = picture.format() == QImage::Format_RGB32
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB32);
  if (converted.size() == size) return converted;
  QImage fitted(size, QImage::Format_RGB32);
  fitted.fill(Qt::white);
  const int w = std::min(size.width(), converted.width());
  for (int y = 0; y < std::min(size.height(), converted.height()); ++y)
    std::memcpy(fitted.scanLine(y), converted.constScanLine(y), std::size_t(w) * 4);
  return fitted;
}

// What each image covers and with which colours. `screen` follows what a viewer shows
// after each image, so that a change is measured against what is really on the screen.
std::vector<PlannedImage> plan_images(const std::vector<FrameRecord>& frames, QSize size,
                                      bool optimise, int& reduced_frames) {
  std::vector<QImage> pictures;
  std::vector<bool> many;
  pictures.reserve(frames.size());
  for (const FrameRecord& frame : frames) {
    pictures.push_back(screen_picture(frame.picture, size));
    many.push_back(!has_few_colours(pictures.back()));
  }
  // One frame of many colours gives every frame the shared palette: a frame left exact
  // among them would differ from its neighbours wherever the palette approximates.
  if (std::find(many.begin(), many.end(), true) != many.end()) {
    many.assign(many.size(), true);
  }
  reduced_frames = int(std::count(many.begin(), many.end(), true));
  if (reduced_frames > 0) reduce_colours(pictures, many);

  std::vector<PlannedImage> images;
  images.reserve(frames.size());
  QImage screen(size, QImage::Format_RGB32);
  screen.fill(Qt::white);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const QImage& picture = pictures[i];
    PlannedImage image;
    image.delay = std::clamp(frames[i].delay, 0, 0xFFFF);
    bool unchanged = false;
    if (!optimise || i == 0) {
      image.rect = QRect(QPoint(0, 0), size);
    } else {
      image.rect = changed_rect(picture, screen);
      // Nothing changed: the smallest image there is, repeating a pixel of the screen.
      unchanged = image.rect.isEmpty();
      if (unchanged) image.rect = QRect(0, 0, 1, 1);
    }
    // Every picture has 256 colours or fewer by now.
    index_exactly(picture, image.rect, image.palette, image.indices);
    if (!unchanged) copy_region(screen, picture, image.rect);
    images.push_back(std::move(image));
  }
  return images;
}

// The file's global colour table: every colour the images use when they are 256 or fewer,
// otherwise the 256 colours used by most images.
std::vector<uint32_t> choose_global_colours(const std::vector<PlannedImage>& images) {
  std::unordered_map<uint32_t, int> users;
  std::vector<uint32_t> order;  // first use
  for (const PlannedImage& image : images)
    for (uint32_t colour : image.palette)
      if (users[colour]++ == 0) order.push_back(colour);
  if (order.size() > kMaxColours) {
    std::stable_sort(order.begin(), order.end(),
                     [&users](uint32_t a, uint32_t b) { return users[a] > users[b]; });
    order.resize(kMaxColours);
  }
  return order;
}

// ---------------------------------------------------------------------------------------
// Writing with giflib

int write_to_bytes(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// A colour map of the colours, padded to a power of two of at least 2 entries.
ColourMap make_colour_map(const std::vector<uint32_t>& colours) {
  int size = 2;
  while (size < int(colours.size())) size *= 2;
  std::vector<GifColorType> entries(size, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colours.size(); ++i)
    entries[i] = GifColorType{GifByteType(colours[i] >> 16), GifByteType(colours[i] >> 8),
                              GifByteType(colours[i])};
  return ColourMap(GifMakeMapObject(size, entries.data()));
}

int map_bytes(const std::vector<uint32_t>& colours) {
  int size = 2;
  while (size < int(colours.size())) size *= 2;
  return 3 * size;
}

// A GIF stream being written into memory; closing it frees giflib's state.
class GifWriter {
 public:
  GifWriter() {
    int error = 0;
    gif_ = EGifOpen(&bytes, write_to_bytes, &error);
    if (!gif_) error_ = error ? error : E_GIF_ERR_NOT_ENOUGH_MEM;
  }
  ~GifWriter() { close(); }
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  bool ok() const { return gif_ && error_ == 0; }
  QString error_text() const {
    const char* text = GifErrorString(error_);
    return QStringLiteral("GIF error: %1").arg(text ? text : "unknown");
  }

  // Each step does nothing once one has failed.
  void screen(QSize size, const ColorMapObject* global) {
    if (!ok()) return;
    EGifSetGifVersion(gif_, true);
    check(EGifPutScreenDesc(gif_, size.width(), size.height(), 8, 0, global));
  }
  void loop_forever() {
    if (!ok()) return;
    static const char kApplication[] = "NETSCAPE2.0";
    static const GifByteType kLoop[3] = {1, 0, 0};  // sub-block 1: loop count 0
    check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
    if (ok()) check(EGifPutExtensionBlock(gif_, 11, kApplication));
    if (ok()) check(EGifPutExtensionBlock(gif_, 3, kLoop));
    if (ok()) check(EGifPutExtensionTrailer(gif_));
  }
  void control(int delay) {
    if (!ok()) return;
    GraphicsControlBlock block{};
    block.DisposalMode = DISPOSE_DO_NOT;
    block.UserInputFlag = false;
    block.DelayTime = delay;
    block.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&block, extension);
    check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(length), extension));
  }
  // The image's pixels as indices into the given table; a null local map uses the global.
  void image(const QRect& rect, std::vector<uint8_t>& indices, const ColorMapObject* local) {
    if (!ok()) return;
    check(
        EGifPutImageDesc(gif_, rect.left(), rect.top(), rect.width(), rect.height(), false, local));
    for (int y = 0; y < rect.height() && ok(); ++y)
      check(EGifPutLine(gif_, indices.data() + std::size_t(y) * rect.width(), rect.width()));
  }
  // Ends the stream; true when everything was written.
  bool close() {
    if (gif_) {
      int error = 0;
      if (EGifCloseFile(gif_, &error) == GIF_ERROR && error_ == 0)
        error_ = error ? error : E_GIF_ERR_CLOSE_FAILED;
      gif_ = nullptr;
      closed_ = true;
    }
    return closed_ && error_ == 0;
  }

  QByteArray bytes;

 private:
  void check(int result) {
    if (result == GIF_ERROR) error_ = gif_->Error ? gif_->Error : E_GIF_ERR_WRITE_FAILED;
  }
  GifFileType* gif_ = nullptr;
  int error_ = 0;
  bool closed_ = false;
};

// The bytes an image's compressed pixels take with the given table (as a lone image).
qsizetype compressed_size(const PlannedImage& image, std::vector<uint8_t>& indices,
                          const ColorMapObject* map) {
  GifWriter writer;
  writer.screen(image.rect.size(), nullptr);
  writer.image(QRect(QPoint(0, 0), image.rect.size()), indices, map);
  writer.close();
  return writer.bytes.size();
}

}  // namespace

void draw_gif_notice(QImage& picture, const QString& brand_text) {
  const int w = picture.width();
  const int h = picture.height();
  QImage notice(w, h, QImage::Format_RGB32);
  notice.fill(Qt::white);
  platform::Canvas canvas(notice);
  canvas.pen = platform::Pen{1, 0x000000};
  canvas.brush = platform::Brush{0xFFFFFF, platform::BrushStyle::kSolid};
  canvas.rectangle(0, 0, w, h);
  canvas.brush.style = platform::BrushStyle::kClear;

  const QString notice_line = QString::fromUtf8(gif_notice_text);
  QFont face(QStringLiteral("times new roman"));
  face.setBold(true);
  face.setPointSize(10);
  canvas.font = face;
  canvas.font_colour = 0x999999;
  canvas.text_out((w - canvas.text_width(notice_line)) / 2, h - 20, notice_line);

  face.setItalic(true);
  face.setPointSize(22);
  canvas.font = face;
  canvas.font_colour = 0xDDAAAA;
  canvas.text_out((w - canvas.text_width(brand_text)) / 2, h - 50, brand_text);

  // The frame over the notice, its near-white pixels letting the notice through.
  merge_bmp(notice, picture.convertToFormat(QImage::Format_RGB32), QPoint(0, 0));
  picture = notice;
}

std::vector<FrameRecord> prepare_gif_frames(const std::vector<FrameRecord>& frames, double scale) {
  std::vector<FrameRecord> prepared;
  prepared.reserve(frames.size());
  const std::size_t n = frames.size();
  for (std::size_t i = 0; i < n; ++i) {
    FrameRecord frame;
    const QImage& recorded = frames[i].picture;
    if (scale != 1.0) {
      const QSize size(std::max(1, round_half_even(scale * recorded.width())),
                       std::max(1, round_half_even(scale * recorded.height())));
      frame.picture = QImage(size, QImage::Format_RGB32);
      resample_picture(recorded, frame.picture);
      if (i > n / 2 || n < 2) draw_gif_notice(frame.picture, QString::fromUtf8(gif_brand_text));
    } else {
      frame.picture = recorded.format() == QImage::Format_RGB32
                          ? recorded
                          : recorded.convertToFormat(QImage::Format_RGB32);
    }
    frame.delay = i + 1 == n ? kGifLastFrameDelay : frames[i].delay;
    prepared.push_back(std::move(frame));
  }
  return prepared;
}

GifEncoding encode_gif(const std::vector<FrameRecord>& frames, bool optimise) {
  GifEncoding result;
  if (frames.empty() || frames.front().picture.isNull()) {
    result.error = QStringLiteral("GIF error: no picture to write");
    return result;
  }
  const QSize size = frames.front().picture.size();
  std::vector<PlannedImage> images = plan_images(frames, size, optimise, result.reduced_frames);

  // The global table, and for each image whether it uses it.
  std::vector<uint32_t> global_colours;
  if (optimise) global_colours = choose_global_colours(images);
  const ColourMap global_map =
      global_colours.empty() ? ColourMap() : make_colour_map(global_colours);
  ColourIndex global_index;
  for (uint32_t colour : global_colours) global_index.index_of(colour);

  GifWriter writer;
  writer.screen(size, global_map.get());
  for (std::size_t i = 0; i < images.size() && writer.ok(); ++i) {
    PlannedImage& image = images[i];
    if (i == 0) writer.loop_forever();
    writer.control(image.delay);

    // The image's indices into the global table, when it holds all its colours.
    std::vector<uint8_t> global_indices;
    bool fits_global = global_map != nullptr;
    std::vector<uint8_t> translate(image.palette.size());
    for (std::size_t c = 0; c < image.palette.size() && fits_global; ++c) {
      const int index = global_index.find(image.palette[c]);
      fits_global = index >= 0;
      translate[c] = uint8_t(std::max(index, 0));
    }
    const ColourMap local_map = make_colour_map(image.palette);
    bool use_global = false;
    if (fits_global) {
      global_indices.resize(image.indices.size());
      for (std::size_t p = 0; p < image.indices.size(); ++p)
        global_indices[p] = translate[image.indices[p]];
      use_global = true;
      // A smaller table of its own may pay for itself with shorter codes.
      if (local_map->BitsPerPixel < global_map->BitsPerPixel) {
        const qsizetype with_global =
            compressed_size(image, global_indices, global_map.get()) - map_bytes(global_colours);
        const qsizetype with_local = compressed_size(image, image.indices, local_map.get());
        use_global = with_global <= with_local;
      }
    }
    if (use_global)
      writer.image(image.rect, global_indices, nullptr);
    else
      writer.image(image.rect, image.indices, local_map.get());
    result.image_rects.push_back(image.rect);
  }
  if (!writer.close()) {
    result.error = writer.error_text();
    result.image_rects.clear();
    return result;
  }
  result.bytes = std::move(writer.bytes);
  return result;
}

void save_frames_as_gif(const std::vector<FrameRecord>& frames, double scale,
                        platform::Dialogs& dialogs, const QString& output_folder,
                        const LangLookup& lang_text) {
  if (frames.empty()) return;
  // The animation is made before the name is asked: while the dialog is open the frames
  // may go (a new character frees its player), the finished file may not.
  const GifEncoding gif = encode_gif(prepare_gif_frames(frames, scale));
  if (!gif.error.isEmpty()) {
    dialogs.error(gif.error);
    return;
  }
  const std::optional<QString> chosen =
      dialogs.save_file_name(QString(), output_folder, QStringLiteral("gif (*.gif *.GIF)"));
  if (!chosen) return;
  QString path = *chosen;
  if (!path.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) path += QLatin1String(".gif");

  const QString error = write_file_when_complete(path, gif.bytes);
  if (!error.isEmpty()) {
    dialogs.error(error + QStringLiteral(". Please try again using another filename."));
    return;
  }
  dialogs.message(lang_text(QStringLiteral("1031")) + QStringLiteral("  ") + *chosen,
                  QStringLiteral("Save File"));
}
