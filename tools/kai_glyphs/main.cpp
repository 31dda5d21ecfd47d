// build_kai_glyphs: draws every character of the stroke data that has a Big5 form in the
// AR PL UKai HK font and writes the pad's Kai background pictures, "hk_kai.dat" (PNG files
// back to back) and "hk_dict.dat" (44-byte records from Big5 bytes to size and offset).
//
//   build_kai_glyphs <font file> <stroke data folder> <output folder>

#include "chardata/kaiglyph.h"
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
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char kFamily[] = "AR PL UKai HK";
constexpr int kBoxSize = 200;  // the pad's character box
// The font's em square fills the grid square, 0.875 of the box and centred in it, as the
// strokes of the stroke database do. The stroke data uses the same 1024-unit em with the
// baseline 900 units below its top, so the outlines fall where the strokes are.
constexpr double kEmSize = kBoxSize * 0.875;
constexpr double kEmTop = (kBoxSize - kEmSize) / 2;
constexpr double kBaselineFromTop = kEmTop + kEmSize * 900.0 / 1024.0;
constexpr int kInk = 216;  // grey of the glyph on white
constexpr int kGreyLevels = 8;

struct Glyph {
  char32_t code_point = 0;
  QString text;
  QByteArray big5;
};

int fail(const QString& message) {
  std::fprintf(stderr, "build_kai_glyphs: %s\n", qPrintable(message));
  return 1;
}

// The characters of the stroke data ("<char>.json" each) that have a Big5 form, in code
// point order; a Big5 form shared by two characters goes to the first.
std::vector<Glyph> collect_characters(const QString& data_dir) {
  std::vector<Glyph> glyphs;
  const QStringList names = QDir(data_dir).entryList({QStringLiteral("*.json")}, QDir::Files);
  for (const QString& name : names) {
    const QString text = name.chopped(5);
    const QList<uint> code_points = text.toUcs4();
    if (code_points.size() != 1) continue;  // package.json and the like
    const std::optional<QByteArray> big5 = platform::to_code_page_exact(platform::kBig5, text);
    if (!big5 || big5->size() != 2) continue;
    glyphs.push_back({code_points.front(), text, *big5});
  }
  std::sort(glyphs.begin(), glyphs.end(),
            [](const Glyph& a, const Glyph& b) { return a.code_point < b.code_point; });
  std::vector<Glyph> unique;
  QSet<QByteArray> seen;
  for (Glyph& g : glyphs) {
    if (seen.contains(g.big5)) continue;
    seen.insert(g.big5);
    unique.push_back(std::move(g));
  }
  return unique;
}

// A few greys from the ink to white: antialiased edges keep their look and the PNG stays
// small.
QList<QRgb> grey_palette() {
  QList<QRgb> palette;
  for (int i = 0; i < kGreyLevels; ++i) {
    const int v = kInk + (255 - kInk) * i / (kGreyLevels - 1);
    palette.append(qRgb(v, v, v));
  }
  return palette;
}

QByteArray render_png(const QFont& font, const QString& text, const QList<QRgb>& palette) {
  QImage picture(kBoxSize, kBoxSize, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(QColor(kInk, kInk, kInk));
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    painter.drawText(QPointF((kBoxSize - advance) / 2, kBaselineFromTop), text);
  }
  const QImage indexed =
      picture.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(indexed)) return QByteArray();
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    return fail(
        QStringLiteral("usage: build_kai_glyphs <font file> <stroke data folder> "
                       "<output folder>"));
  }
  const QString font_file = args[1];
  const QString data_dir = args[2];
  const QDir out_dir(args[3]);
  QElapsedTimer timer;
  timer.start();

  if (!QFileInfo(font_file).isFile()) {
    return fail(QStringLiteral("the font file %1 is missing (Debian package fonts-arphic-ukai)")
                    .arg(font_file));
  }
  const int font_id = QFontDatabase::addApplicationFont(font_file);
  if (font_id < 0 || !QFontDatabase::applicationFontFamilies(font_id).contains(kFamily)) {
    return fail(QStringLiteral("%1 does not hold the family \"%2\"").arg(font_file, kFamily));
  }
  if (!QFileInfo(data_dir).isDir()) {
    return fail(QStringLiteral("the stroke data folder %1 is missing (scripts/deps.sh fetches "
                               "it)")
                    .arg(data_dir));
  }
  const std::vector<Glyph> glyphs = collect_characters(data_dir);
  if (glyphs.empty()) {
    return fail(QStringLiteral("%1 holds no character with a Big5 form").arg(data_dir));
  }
  if (!out_dir.exists() && !QDir().mkpath(out_dir.path())) {
    return fail(QStringLiteral("the output folder %1 cannot be made").arg(out_dir.path()));
  }

  QFont font(kFamily);
  font.setPixelSize(static_cast<int>(kEmSize));
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
  const QRawFont raw_font = QRawFont::fromFont(font);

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
  int written = 0, not_in_font = 0;
  for (const Glyph& glyph : glyphs) {
    if (!raw_font.supportsCharacter(glyph.code_point)) {
      ++not_in_font;
      continue;
    }
    const QByteArray png = render_png(font, glyph.text, palette);
    if (png.isEmpty()) return fail(QStringLiteral("cannot make the PNG of %1").arg(glyph.text));
    const GlyphRecord record{glyph.big5, QByteArray::number(png.size()),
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
      "build_kai_glyphs: %d glyphs (%d characters not in the font), hk_kai.dat %lld "
      "bytes, hk_dict.dat %lld bytes, %.1f s\n",
      written, not_in_font, static_cast<long long>(offset),
      static_cast<long long>(qint64{written} * kGlyphRecordSize), timer.elapsed() / 1000.0);
  return 0;
}
