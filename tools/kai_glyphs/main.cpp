// build_kai_glyphs: draws the Kai background picture of every character of the stroke data
// (those of both stroke databases) that a Kai font has and writes them as "hk_kai.dat" (PNG
// files back to back) and "hk_dict.dat" (44-byte records from the character's UTF-8 bytes to
// size and offset).
//
//   build_kai_glyphs <UKai font file> <KaitiM GB font file> <stroke data folder> <output folder>
//
// The stroke data's outlines were traced from two Kai fonts: AR PL KaitiM GB for most
// characters of GB2312 and AR PL UKai for the others. Each character is drawn from both and
// the picture whose ink agrees better with the character's filled outlines is kept, so that
// the background lies under the strokes the pad plays. A character whose outlines agree with
// neither font (the data draws a few in a design of its own) gets no glyph: a background
// that differs from the model hand would mislead the learner who compares the two.

#include "chardata/kaiglyph.h"
#include "medians.h"
#include "outline.h"
#include "platform/codepage.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QRawFont>
#include <QSaveFile>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBoxSize = static_cast<int>(kPixelBox);  // the pad's character box
constexpr int kInk = 216;                              // grey of the glyph on white
constexpr int kGreyLevels = 8;

// Both fonts have a 1024-unit em whose top lies 900 units above the baseline, the same em
// as the stroke data (measured: the glyphs' ink centres fall on the outlines' to within a
// tenth of a pixel). So the em square goes onto the grid square exactly as the outlines
// do.
struct KaiFont {
  const char* family = nullptr;
  const char* package = nullptr;  // the Debian package that installs it
  QRawFont raw;
  int chosen = 0;
  QPointF offset_sum;  // of its glyphs' ink centres from the outlines', where chosen
};

struct Glyph {
  char32_t code_point = 0;
  QString text;
  QByteArray key;  // the dictionary's key: the character's UTF-8 bytes
  QString path;    // the character's stroke data file
};

// Below this agreement with its outlines (intersection over union) a glyph is left out.
constexpr double kNoGlyphBelow = 0.5;

int fail(const QString& message) {
  std::fprintf(stderr, "build_kai_glyphs: %s\n", qPrintable(message));
  return 1;
}

// The characters of the stroke data ("<char>.json" each), in code point order.
std::vector<Glyph> collect_characters(const QString& data_dir) {
  std::vector<Glyph> glyphs;
  const QDir dir(data_dir);
  const QStringList names = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
  for (const QString& name : names) {
    const std::optional<char32_t> code_point = character_of_file_name(name);
    if (!code_point) continue;  // package.json and the like
    const QString text = QString::fromUcs4(&*code_point, 1);
    glyphs.push_back({*code_point, text, glyph_key_of(text), dir.filePath(name)});
  }
  std::sort(glyphs.begin(), glyphs.end(),
            [](const Glyph& a, const Glyph& b) { return a.code_point < b.code_point; });
  return glyphs;
}

// The font's outline of a character in the pixel box, its em square on the grid square;
// empty when the font has no glyph for it.
QPainterPath glyph_outline(const QRawFont& font, char32_t code_point) {
  if (!font.supportsCharacter(code_point)) return {};
  const QList<quint32> indexes = font.glyphIndexesForString(QString::fromUcs4(&code_point, 1));
  if (indexes.size() != 1 || indexes.front() == 0) return {};
  QPainterPath path = font.pathForGlyph(indexes.front());
  path.setFillRule(Qt::WindingFill);
  return path.translated(data_to_pixel(0, 0));
}

// How much of each pixel of the box paths cover, 0 to 255, antialiased as the pictures are
// drawn.
QImage coverage(const std::vector<QPainterPath>& paths) {
  QImage image(kBoxSize, kBoxSize, QImage::Format_Alpha8);
  image.fill(0);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const QPainterPath& path : paths) painter.drawPath(path);
  return image;
}

bool inked(uchar covered) {
  return covered >= 128;
}

// Intersection over union of the pixels two coverages cover at least half; 0 when neither
// covers any.
double agreement(const QImage& a, const QImage& b) {
  int both = 0, either = 0;
  for (int y = 0; y < kBoxSize; ++y) {
    const uchar* line_a = a.constScanLine(y);
    const uchar* line_b = b.constScanLine(y);
    for (int x = 0; x < kBoxSize; ++x) {
      both += inked(line_a[x]) && inked(line_b[x]);
      either += inked(line_a[x]) || inked(line_b[x]);
    }
  }
  return either ? static_cast<double>(both) / either : 0;
}

// The centre of the pixels a coverage covers at least half.
QPointF ink_centre(const QImage& covered) {
  double sum_x = 0, sum_y = 0;
  int count = 0;
  for (int y = 0; y < kBoxSize; ++y) {
    const uchar* line = covered.constScanLine(y);
    for (int x = 0; x < kBoxSize; ++x) {
      if (!inked(line[x])) continue;
      sum_x += x;
      sum_y += y;
      ++count;
    }
  }
  return count ? QPointF(sum_x / count, sum_y / count) : QPointF();
}

// The coverage of the character's filled outlines.
std::optional<QImage> outline_coverage(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return std::nullopt;
  }
  QString parse_error;
  const std::optional<std::vector<DataStroke>> strokes =
      parse_character(file.readAll(), &parse_error);
  if (!strokes) {
    *error = QStringLiteral("%1: %2").arg(path, parse_error);
    return std::nullopt;
  }
  const QTransform to_pixels = data_to_pixel_transform();
  std::vector<QPainterPath> outlines;
  for (const DataStroke& stroke : *strokes) outlines.push_back(to_pixels.map(stroke.outline));
  return coverage(outlines);
}

// A few greys from the ink (index 0) to white: antialiased edges keep their look and the
// PNG stays small.
QList<QRgb> grey_palette() {
  QList<QRgb> palette;
  for (int i = 0; i < kGreyLevels; ++i) {
    const int v = kInk + (255 - kInk) * i / (kGreyLevels - 1);
    palette.append(qRgb(v, v, v));
  }
  return palette;
}

// The glyph's picture: its coverage as the nearest of the palette's greys.
QByteArray glyph_png(const QImage& covered, const QList<QRgb>& palette) {
  QImage picture(kBoxSize, kBoxSize, QImage::Format_Indexed8);
  picture.setColorTable(palette);
  for (int y = 0; y < kBoxSize; ++y) {
    const uchar* in = covered.constScanLine(y);
    uchar* out = picture.scanLine(y);
    for (int x = 0; x < kBoxSize; ++x)
      out[x] = static_cast<uchar>(((255 - in[x]) * (kGreyLevels - 1) + 127) / 255);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(picture)) return QByteArray();
  return png;
}

// Opens a font file and finds the face of the family in it.
std::optional<QRawFont> open_font(const QString& file, const KaiFont& font, QString* error) {
  if (!QFileInfo(file).isFile()) {
    *error = QStringLiteral("the font file %1 is missing (Debian package %2)")
                 .arg(file, QString::fromLatin1(font.package));
    return std::nullopt;
  }
  const int id = QFontDatabase::addApplicationFont(file);
  if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(font.family)) {
    *error = QStringLiteral("%1 does not hold the family \"%2\"").arg(file, font.family);
    return std::nullopt;
  }
  QFont qfont(QString::fromLatin1(font.family));
  qfont.setPixelSize(static_cast<int>(kGridSquare));
  qfont.setStyleStrategy(QFont::NoFontMerging);
  QRawFont raw = QRawFont::fromFont(qfont);
  if (!raw.isValid() || raw.familyName() != QLatin1String(font.family)) {
    *error = QStringLiteral("the family \"%1\" of %2 cannot be opened").arg(font.family, file);
    return std::nullopt;
  }
  return raw;
}

// Agreement of glyphs with their outlines, and the glyphs that agree poorly.
constexpr double kPoorAgreement = 0.95;

struct Agreement {
  double sum = 0;
  int count = 0;
  std::vector<std::pair<double, QString>> poor;
  void add(double iou, const QString& text) {
    sum += iou;
    ++count;
    if (iou < kPoorAgreement) poor.emplace_back(iou, text);
  }
  QString describe() {
    if (count == 0) return QStringLiteral("none");
    std::sort(poor.begin(), poor.end());
    QStringList worst;
    for (size_t i = 0; i < poor.size() && i < 40; ++i)
      worst << poor[i].second + QString::number(poor[i].first, 'f', 2);
    return QStringLiteral("mean %1, %2 below %3%4")
        .arg(sum / count, 0, 'f', 4)
        .arg(poor.size())
        .arg(kPoorAgreement)
        .arg(worst.isEmpty() ? QString() : QStringLiteral(": ") + worst.join(u' '));
  }
};

int build(const QStringList& args) {
  const QString data_dir = args[3];
  const QDir out_dir(args[4]);
  QElapsedTimer timer;
  timer.start();

  // UKai first: a tie keeps the font that covers every character.
  std::array<KaiFont, 2> fonts;
  fonts[0].family = "AR PL UKai HK";
  fonts[0].package = "fonts-arphic-ukai";
  fonts[1].family = "AR PL KaitiM GB";
  fonts[1].package = "fonts-arphic-gkai00mp";
  for (size_t f = 0; f < fonts.size(); ++f) {
    QString error;
    std::optional<QRawFont> raw = open_font(args[1 + f], fonts[f], &error);
    if (!raw) return fail(error);
    fonts[f].raw = *raw;
  }
  if (!QFileInfo(data_dir).isDir()) {
    return fail(QStringLiteral("the stroke data folder %1 is missing (scripts/deps.sh fetches "
                               "it)")
                    .arg(data_dir));
  }
  const std::vector<Glyph> glyphs = collect_characters(data_dir);
  if (glyphs.empty()) {
    return fail(QStringLiteral("%1 holds no character file").arg(data_dir));
  }
  if (!out_dir.exists() && !QDir().mkpath(out_dir.path())) {
    return fail(QStringLiteral("the output folder %1 cannot be made").arg(out_dir.path()));
  }

  // Both files go to temporary names and replace the old ones only when complete.
  QSaveFile archive(out_dir.filePath(QStringLiteral("hk_kai.dat")));
  QSaveFile dictionary(out_dir.filePath(QStringLiteral("hk_dict.dat")));
  for (QSaveFile* file : {&archive, &dictionary}) {
    if (!file->open(QIODevice::WriteOnly)) {
      return fail(
          QStringLiteral("%1 cannot be written: %2").arg(file->fileName(), file->errorString()));
    }
  }

  const QList<QRgb> palette = grey_palette();
  qint64 offset = 0;
  int written = 0, not_in_fonts = 0;
  QStringList disagreeing;
  Agreement first_font, chosen;  // UKai alone, and the better of the two
  for (const Glyph& glyph : glyphs) {
    QString error;
    const std::optional<QImage> outline = outline_coverage(glyph.path, &error);
    if (!outline) return fail(error);
    int best = -1;
    double best_iou = -1;
    QImage best_glyph;
    for (size_t f = 0; f < fonts.size(); ++f) {
      const QPainterPath path = glyph_outline(fonts[f].raw, glyph.code_point);
      if (path.isEmpty()) continue;
      QImage covered = coverage({path});
      const double iou = agreement(covered, *outline);
      if (f == 0) first_font.add(iou, glyph.text);
      if (iou > best_iou) {
        best = static_cast<int>(f);
        best_iou = iou;
        best_glyph = std::move(covered);
      }
    }
    if (best < 0) {
      ++not_in_fonts;
      continue;
    }
    if (best_iou < kNoGlyphBelow) {
      disagreeing << QStringLiteral("%1 %2").arg(glyph.text).arg(best_iou, 0, 'f', 2);
      continue;
    }
    ++fonts[best].chosen;
    fonts[best].offset_sum += ink_centre(best_glyph) - ink_centre(*outline);
    chosen.add(best_iou, glyph.text);

    const QByteArray png = glyph_png(best_glyph, palette);
    if (png.isEmpty()) return fail(QStringLiteral("cannot make the PNG of %1").arg(glyph.text));
    const GlyphRecord record{glyph.key, QByteArray::number(png.size()),
                             QByteArray::number(offset)};
    if (archive.write(png) != png.size() ||
        dictionary.write(encode_glyph_record(record)) != kGlyphRecordSize) {
      break;  // the commit below reports it
    }
    offset += png.size();
    ++written;
  }
  for (QSaveFile* file : {&archive, &dictionary}) {
    if (!file->commit()) {
      return fail(
          QStringLiteral("%1 cannot be written: %2").arg(file->fileName(), file->errorString()));
    }
  }

  std::printf(
      "build_kai_glyphs: %d glyphs (%d characters in neither font; none for %lld whose "
      "outlines agree with neither: %s), hk_kai.dat %lld bytes, hk_dict.dat %lld bytes, "
      "%.1f s\n",
      written, not_in_fonts, static_cast<long long>(disagreeing.size()),
      qPrintable(disagreeing.join(QStringLiteral(", "))), static_cast<long long>(offset),
      static_cast<long long>(qint64{written} * kGlyphRecordSize), timer.elapsed() / 1000.0);
  for (const KaiFont& font : fonts) {
    const QPointF mean_offset = font.chosen ? font.offset_sum / font.chosen : QPointF();
    std::printf(
        "build_kai_glyphs: %s: %d glyphs, ink centre off the outlines' by (%.2f, %.2f) px\n",
        font.family, font.chosen, mean_offset.x(), mean_offset.y());
  }
  std::printf("build_kai_glyphs: agreement with the outlines (IoU): %s; %s alone: %s\n",
              qPrintable(chosen.describe()), fonts[0].family, qPrintable(first_font.describe()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5) {
    return fail(
        QStringLiteral("usage: build_kai_glyphs <UKai font file> <KaitiM GB font file> "
                       "<stroke data folder> <output folder>"));
  }
  // Qt's raster engine hands every antialiased fill of more than a few dozen spans to its
  // global thread pool, unless it is drawn on one of that pool's threads. For a 200-pixel
  // glyph the hand-over costs more than the fill (25 s of processor time against 10 s for
  // the whole build), so all the drawing happens on one thread of the pool.
  int result = 1;
  QThreadPool::globalInstance()->start([&] { result = build(args); });
  QThreadPool::globalInstance()->waitForDone();
  return result;
}
