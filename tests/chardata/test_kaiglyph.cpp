#include "ci_skip.h"
#include "chardata/kaiglyph.h"
#include "platform/codepage.h"

#include "medians.h"
#include "outline.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace {

const QByteArray kHao("\xE5\xA5\xBD");  // 好 in UTF-8
const QByteArray kZi("\xE5\xAD\x97");   // 字 in UTF-8
constexpr QRgb kWhite = 0xFFFFFFFF;

QByteArray png_bytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QImage plain_image(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Every pixel tells where it is, so a misplaced or mirrored copy shows.
QImage coordinate_image(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 0x80));
  return image;
}

QByteArray record(const QByteArray& key, qint64 size, qint64 offset) {
  return encode_glyph_record({key, QByteArray::number(size), QByteArray::number(offset)});
}

// A program folder holding a dictionary and an archive made here.
struct GlyphFiles {
  QTemporaryDir dir;
  QByteArray dictionary;
  QByteArray archive;

  // Appends the picture to the archive and its record to the dictionary.
  void add(const QByteArray& key, const QImage& picture) {
    const QByteArray png = png_bytes(picture);
    dictionary += record(key, png.size(), archive.size());
    archive += png;
  }
  void write() const {
    write_file("hk_dict.dat", dictionary);
    write_file("hk_kai.dat", archive);
  }
  void write_file(const QString& name, const QByteArray& bytes) const {
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
  }
  QString path() const { return dir.path(); }
};

bool all_pixels(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != colour) return false;
  return true;
}

// A character of the simplified set GB2312: two bytes of A1-FE in code page 936, whose
// other two-byte forms are the GBK extensions.
bool in_gb2312(const QString& character) {
  const std::optional<QByteArray> gb = platform::to_code_page_exact(platform::kGbk, character);
  return gb && gb->size() == 2 && uchar(gb->at(0)) >= 0xA1 && uchar(gb->at(1)) >= 0xA1;
}

// Pixels of a picture that are at least half ink, and their centre.
struct InkMask {
  std::vector<bool> pixels;
  QPointF centre;
};

// The picture is one of 32 bits a pixel.
template <typename IsInk>
InkMask ink_mask(const QImage& picture, IsInk is_ink) {
  InkMask mask;
  mask.pixels.resize(size_t(picture.width()) * picture.height());
  double sum_x = 0, sum_y = 0;
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      if (!is_ink(line[x])) continue;
      mask.pixels[size_t(y) * picture.width() + x] = true;
      sum_x += x;
      sum_y += y;
      ++count;
    }
  }
  if (count) mask.centre = QPointF(sum_x / count, sum_y / count);
  return mask;
}

// The character's strokes filled, antialiased, in the pad's box with the stroke data's
// mapping onto the grid square; empty when the data file cannot be read.
QImage filled_outlines(const QString& data_file) {
  QFile file(data_file);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString error;
  const std::optional<std::vector<DataStroke>> strokes = parse_character(file.readAll(), &error);
  if (!strokes) return {};
  QImage picture(200, 200, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.setTransform(data_to_pixel_transform());
  for (const DataStroke& stroke : *strokes) painter.drawPath(stroke.outline);
  return picture;
}

double intersection_over_union(const InkMask& a, const InkMask& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    both += a.pixels[i] && b.pixels[i];
    either += a.pixels[i] || b.pixels[i];
  }
  return either ? double(both) / either : 0;
}

}  // namespace

class KaiGlyphTest : public QObject {
  Q_OBJECT
 private slots:
  // The record layout other programs read: three short strings at 0, 22 and 33.
  void record_layout() {
    const QByteArray bytes = record(kHao, 1234, 567890);
    QCOMPARE(bytes.size(), kGlyphRecordSize);
    QCOMPARE(bytes.left(4), QByteArray("\x03\xE5\xA5\xBD"));
    QCOMPARE(bytes.mid(22, 5), QByteArray("\x04"
                                          "1234"));
    QCOMPARE(bytes.mid(33, 7), QByteArray("\x06"
                                          "567890"));

    // A length byte beyond the field's room is clipped to it; bytes after the length are
    // not part of the value.
    QByteArray raw(kGlyphRecordSize, 'x');
    raw[0] = char(0xFF);
    raw[22] = 2;
    raw[33] = 0;
    const GlyphRecord r = decode_glyph_record(raw.constData());
    QCOMPARE(r.glyph_key, QByteArray(21, 'x'));
    QCOMPARE(r.glyph_size, QByteArray("xx"));
    QCOMPARE(r.glyph_offset, QByteArray());
  }

  void finds_record_data() {
    QTest::addColumn<QList<QByteArray>>("keys");
    QTest::addColumn<int>("expected");  // index of the record whose picture comes back
    QTest::newRow("only record") << QList<QByteArray>{kHao} << 0;
    QTest::newRow("last record") << QList<QByteArray>{kZi, "A", kHao} << 2;
    QTest::newRow("first of two duplicates") << QList<QByteArray>{kZi, kHao, kHao} << 1;
    QTest::newRow("key padded with blanks and controls")
        << QList<QByteArray>{QByteArray(" \t") + kHao + QByteArray("\0 \r", 3)} << 0;
    QTest::newRow("longer key is another key") << QList<QByteArray>{kHao + kZi} << -1;
    QTest::newRow("no such key") << QList<QByteArray>{kZi, "?"} << -1;
  }
  void finds_record() {
    QFETCH(QList<QByteArray>, keys);
    QFETCH(int, expected);
    GlyphFiles files;
    for (int i = 0; i < keys.size(); ++i) {
      // Each record's picture has its own size and colour.
      files.add(keys[i], plain_image(10 + i, 20 + i, qRgb(10 * i, 40, 90)));
    }
    files.write();

    QImage picture;
    QString error;
    const bool found = load_kai_glyph(files.path(), u"好"_qs, picture, &error);
    QCOMPARE(found, expected >= 0);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (!found) return;
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(10 + expected, 20 + expected));
    QVERIFY(all_pixels(picture, qRgb(10 * expected, 40, 90)));
  }

  // A transparent PNG comes out on white.
  void transparent_glyph_is_on_white() {
    QImage glyph(4, 4, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    glyph.setPixel(1, 2, qRgba(0, 0, 0, 255));
    GlyphFiles files;
    files.add(kHao, glyph);
    files.write();
    QImage picture;
    QVERIFY(load_kai_glyph(files.path(), u"好"_qs, picture));
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(picture.pixel(1, 2), qRgb(0, 0, 0));
    QCOMPARE(picture.pixel(0, 0), kWhite);
    QCOMPARE(picture.pixel(3, 3), kWhite);
  }

  void draws_centred_data() {
    QTest::addColumn<QSize>("glyph");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("80 x 60 on 200 x 200") << QSize(80, 60) << QPoint(60, 70);
    QTest::newRow("odd margins round down") << QSize(81, 63) << QPoint(59, 68);
    QTest::newRow("larger glyph is clipped") << QSize(250, 230) << QPoint(-25, -15);
    // (200 - 201) / 2 and (200 - 203) / 2 truncate toward zero: 0 and -1, not -1 and -2.
    QTest::newRow("odd overflow truncates toward zero") << QSize(201, 203) << QPoint(0, -1);
  }
  void draws_centred() {
    QFETCH(QSize, glyph);
    QFETCH(QPoint, at);
    const QImage source = coordinate_image(glyph.width(), glyph.height());
    GlyphFiles files;
    files.add(kHao, source);
    files.write();

    const QRgb before = qRgb(1, 2, 3);
    QImage picture = plain_image(200, 200, before);
    QString error;
    QVERIFY(draw_kai_glyph(files.path(), u"好"_qs, picture, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(picture.size(), QSize(200, 200));
    const QRect placed(at, glyph);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        const QRgb expected = placed.contains(x, y) ? source.pixel(x - at.x(), y - at.y()) : before;
        if (picture.pixel(x, y) != expected) {
          QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                               .arg(x)
                               .arg(y)
                               .arg(picture.pixel(x, y), 8, 16)
                               .arg(expected, 8, 16)));
        }
      }
    }
  }

  void background_of_character() {
    GlyphFiles files;
    files.add(kHao, plain_image(80, 60, qRgb(216, 216, 216)));
    files.write();
    QImage picture = plain_image(10, 10, qRgb(0, 0, 0));
    QVERIFY(draw_kai_background(files.path(), u"好"_qs, 120, 90, picture));
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(120, 90));
    QCOMPARE(picture.pixel(20, 15), qRgb(216, 216, 216));
    QCOMPARE(picture.pixel(99, 74), qRgb(216, 216, 216));
    QCOMPARE(picture.pixel(19, 15), kWhite);
    QCOMPARE(picture.pixel(100, 75), kWhite);

    // A character without a glyph leaves the box white.
    picture = plain_image(10, 10, qRgb(0, 0, 0));
    QVERIFY(!draw_kai_background(files.path(), u"字"_qs, 120, 90, picture));
    QCOMPARE(picture.size(), QSize(120, 90));
    QVERIFY(all_pixels(picture, kWhite));
  }

  // The player draws each character's background over the picture of the one before: no
  // pixel of the old glyph may stay, and a copy of the old picture kept elsewhere must not
  // change with it.
  void background_drawn_over_earlier_picture_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<bool>("same_memory");  // the pixels are drawn over where they are
    QTest::newRow("its own box picture") << QSize(120, 90) << QImage::Format_RGB32 << false << true;
    QTest::newRow("shared with a copy") << QSize(120, 90) << QImage::Format_RGB32 << true << false;
    QTest::newRow("another size") << QSize(90, 120) << QImage::Format_RGB32 << false << false;
    QTest::newRow("another format") << QSize(120, 90) << QImage::Format_RGB888 << false << false;
  }
  void background_drawn_over_earlier_picture() {
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QFETCH(bool, shared);
    QFETCH(bool, same_memory);
    GlyphFiles files;
    files.add(kHao, plain_image(size.width(), size.height(), qRgb(30, 30, 30)));
    files.write();
    QImage picture(size, format);
    QVERIFY(draw_kai_background(files.path(), u"好"_qs, size.width(), size.height(), picture));
    picture = picture.convertToFormat(format);
    QVERIFY(!all_pixels(picture, kWhite));
    QImage copy;
    if (shared) copy = picture;
    const QImage before = copy.copy();
    const uchar* pixels = picture.constBits();

    QVERIFY(!draw_kai_background(files.path(), u"字"_qs, 120, 90, picture));
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(120, 90));
    QVERIFY(all_pixels(picture, kWhite));
    QCOMPARE(picture.constBits() == pixels, same_memory);
    QCOMPARE(copy, before);
  }

  void blank_text_gives_white_box_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << u"  "_qs;
    QTest::newRow("tab and newline") << u"\t\n"_qs;
  }
  void blank_text_gives_white_box() {
    QFETCH(QString, text);
    // A record whose key is all blanks matches the empty key: blank text must not reach it.
    GlyphFiles files;
    files.add("  ", plain_image(50, 50, qRgb(0, 0, 0)));
    files.add(" \t", plain_image(50, 50, qRgb(0, 0, 0)));
    files.write();
    QImage picture = plain_image(10, 10, qRgb(0, 0, 0));
    QString error;
    QVERIFY(!draw_kai_background(files.path(), text, 150, 100, picture, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(150, 100));
    QVERIFY(all_pixels(picture, kWhite));
  }

  void missing_files_data() {
    QTest::addColumn<bool>("with_dictionary");
    QTest::addColumn<bool>("with_archive");
    QTest::newRow("no dictionary") << false << true;
    QTest::newRow("no archive") << true << false;
    QTest::newRow("neither") << false << false;
  }
  void missing_files() {
    QFETCH(bool, with_dictionary);
    QFETCH(bool, with_archive);
    GlyphFiles files;
    files.add(kHao, plain_image(8, 8, qRgb(0, 0, 0)));
    if (with_dictionary) files.write_file("hk_dict.dat", files.dictionary);
    if (with_archive) files.write_file("hk_kai.dat", files.archive);
    QImage picture = plain_image(3, 3, qRgb(7, 7, 7));
    QString error;
    QVERIFY(!load_kai_glyph(files.path(), u"好"_qs, picture, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!draw_kai_glyph(files.path() + "/nowhere", u"好"_qs, picture, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(picture.pixel(0, 0), qRgb(7, 7, 7));
  }

  void damaged_files_data() {
    QTest::addColumn<QByteArray>("dictionary");
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("file");     // the file the error names
    QTest::addColumn<QString>("message");  // part of the error

    const QByteArray png = png_bytes(plain_image(6, 4, qRgb(0, 0, 0)));
    const qint64 n = png.size();
    const QByteArray good = record(kHao, n, 0);
    const auto raw = [](const QByteArray& key, const QByteArray& size, const QByteArray& offset) {
      return encode_glyph_record({key, size, offset});
    };

    QTest::newRow("record cut short")
        << record(kZi, n, 0) + good.left(30) << png << false << "hk_dict.dat"
        << "cut short";
    QTest::newRow("only a cut record") << good.left(43) << png << false << "hk_dict.dat"
                                       << "cut short";
    QTest::newRow("match before a cut record")
        << good + QByteArray(5, 'z') << png << true << "hk_dict.dat"
        << "cut short";
    QTest::newRow("size not decimal") << raw(kHao, "12a", "0") << png << false << "hk_dict.dat"
                                      << "not a decimal number";
    QTest::newRow("size empty") << raw(kHao, "", "0") << png << false << "hk_dict.dat"
                                << "not a decimal number";
    QTest::newRow("offset not decimal")
        << raw(kHao, QByteArray::number(n), "0x10") << png << false << "hk_dict.dat"
        << "not a decimal number";
    QTest::newRow("negative size") << raw(kHao, "-5", "0") << png << false << "hk_dict.dat"
                                   << "negative";
    QTest::newRow("negative offset")
        << raw(kHao, QByteArray::number(n), "-1") << png << false << "hk_dict.dat"
        << "negative";
    QTest::newRow("offset past end") << record(kHao, 1, n + 1) << png << false << "hk_kai.dat"
                                     << "past the end";
    QTest::newRow("size past end") << record(kHao, n + 1, 0) << png << false << "hk_kai.dat"
                                   << "past the end";
    QTest::newRow("size of ten digits")
        << raw(kHao, "9999999999", "0") << png << false << "hk_kai.dat"
        << "past the end";
    QTest::newRow("offset of ten digits")
        << raw(kHao, "1", "9999999999") << png << false << "hk_kai.dat"
        << "past the end";
    QTest::newRow("not a PNG") << record(kHao, 12, 0) << QByteArray("GIF89a......") << false
                               << "hk_kai.dat"
                               << "not a PNG";
    QTest::newRow("PNG missing its start") << record(kHao, n - 8, 8) << png << false << "hk_kai.dat"
                                           << "not a PNG";
    QTest::newRow("empty glyph") << record(kHao, 0, 0) << png << false << "hk_kai.dat"
                                 << "not a PNG";
    // A few kilobytes of PNG may claim a picture of megabytes: refused from its header.
    const QByteArray huge = png_bytes(plain_image(1025, 1024, qRgb(0, 0, 0)));
    QTest::newRow("picture larger than a glyph")
        << record(kHao, huge.size(), 0) << huge << false << "hk_kai.dat"
        << "more than a glyph can have";
  }
  void damaged_files() {
    QFETCH(QByteArray, dictionary);
    QFETCH(QByteArray, archive);
    QFETCH(bool, found);
    QFETCH(QString, file);
    QFETCH(QString, message);
    GlyphFiles files;
    files.dictionary = dictionary;
    files.archive = archive;
    files.write();

    QImage picture;
    QString error;
    QCOMPARE(load_kai_glyph(files.path(), u"好"_qs, picture, &error), found);
    QVERIFY2(error.contains(file) && error.contains(message), qPrintable(error));
    if (found) QCOMPARE(picture.size(), QSize(6, 4));

    // Drawing passes the same result on and keeps the picture whole.
    QImage box = plain_image(20, 20, kWhite);
    QString draw_error;
    QCOMPARE(draw_kai_background(files.path(), u"好"_qs, 20, 20, box, &draw_error), found);
    QCOMPARE(draw_error, error);
    QCOMPARE(box.size(), QSize(20, 20));
  }

  // Known characters from the built files: each key finds its own glyph, told apart by the
  // shape of its ink (a record pointing at another glyph would show another shape).
  void built_glyph_files_find_each_character_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row_runs");     // ink runs across the middle row
    QTest::addColumn<int>("column_runs");  // ink runs down the middle column
    QTest::addColumn<bool>("flat");        // ink far wider than high
    QTest::newRow("一") << u"一"_qs << 1 << 1 << true;
    QTest::newRow("川") << u"川"_qs << 3 << -1 << false;
    QTest::newRow("三") << u"三"_qs << 1 << 3 << false;
    QTest::newRow("們, traditional") << u"們"_qs << -1 << -1 << false;
  }
  void built_glyph_files_find_each_character() {
    QFETCH(QString, text);
    QFETCH(int, row_runs);
    QFETCH(int, column_runs);
    QFETCH(bool, flat);
    const QString program_dir = QStringLiteral(VEMO_PROGRAM_DIR);
    QImage glyph;
    QString error;
    QVERIFY2(load_kai_glyph(program_dir, text, glyph, &error), qPrintable(error));
    QCOMPARE(glyph.size(), QSize(200, 200));
    QRect ink;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if (qGray(glyph.pixel(x, y)) < 245) ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());
    QCOMPARE(ink.width() > 3 * ink.height(), flat);
    // Runs of ink along a line through the middle of the ink.
    auto runs = [&](bool across) {
      int count = 0;
      bool inside = false;
      for (int k = 0; k < 200; ++k) {
        const QRgb p = across ? glyph.pixel(k, ink.center().y()) : glyph.pixel(ink.center().x(), k);
        const bool dark = qGray(p) < 245;
        if (dark && !inside) ++count;
        inside = dark;
      }
      return count;
    };
    if (row_runs >= 0) QCOMPARE(runs(true), row_runs);
    if (column_runs >= 0) QCOMPARE(runs(false), column_runs);
  }

  // Every character of both databases that a font has, simplified-only ones and those
  // outside the BMP included; the four whose outlines agree with neither font have none.
  void built_glyph_files_key_every_character_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    for (const char* c : {"们", "这", "为", "国", "说", "着", "们", "們", "好"})
      QTest::newRow(c) << QString::fromUtf8(c) << true;
    for (const char* c : {"巿", "芻", "荅", "雚"})
      QTest::newRow(c) << QString::fromUtf8(c) << false;
  }
  void built_glyph_files_key_every_character() {
    QFETCH(QString, text);
    QFETCH(bool, found);
    QImage glyph;
    QString error;
    QCOMPARE(load_kai_glyph(QStringLiteral(VEMO_PROGRAM_DIR), text, glyph, &error), found);
    QVERIFY2(error.isEmpty(), qPrintable(error));
  }

  // On the largest pad (650 pixels) the glyph is as large as the strokes there: the ink of
  // the 200-pixel glyph, scaled, in the same place.
  void glyph_grows_with_the_pad_data() {
    QTest::addColumn<int>("box");
    QTest::newRow("200") << 200;
    QTest::newRow("260") << 260;
    QTest::newRow("650, the largest") << 650;
  }
  void glyph_grows_with_the_pad() {
    QFETCH(int, box);
    const QString program_dir = QStringLiteral(VEMO_PROGRAM_DIR);
    auto ink_of = [](const QImage& picture) {
      QRect ink;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          if (qGray(picture.pixel(x, y)) < 236) ink |= QRect(x, y, 1, 1);
      return ink;
    };
    QImage small, large;
    QVERIFY(draw_kai_background(program_dir, u"国"_qs, 200, 200, small));
    QVERIFY(draw_kai_background(program_dir, u"国"_qs, box, box, large));
    QCOMPARE(large.size(), QSize(box, box));
    const QRect a = ink_of(small), b = ink_of(large);
    const double k = box / 200.0;
    QVERIFY2(qAbs(b.width() - a.width() * k) <= 2 * k + 1 &&
                 qAbs(b.height() - a.height() * k) <= 2 * k + 1 &&
                 qAbs(b.center().x() - a.center().x() * k) <= 2 * k &&
                 qAbs(b.center().y() - a.center().y() * k) <= 2 * k,
             qPrintable(QStringLiteral("%1 x %2 at (%3, %4) in %5 from %6 x %7 at (%8, %9)")
                            .arg(b.width())
                            .arg(b.height())
                            .arg(b.center().x())
                            .arg(b.center().y())
                            .arg(box)
                            .arg(a.width())
                            .arg(a.height())
                            .arg(a.center().x())
                            .arg(a.center().y())));
  }

  // The files the build drew from the Kai fonts.
  void built_glyph_files() {
    const QString program_dir = QStringLiteral(VEMO_PROGRAM_DIR);
    QFile dictionary(program_dir + "/hk_dict.dat");
    QFile archive(program_dir + "/hk_kai.dat");
    QVERIFY2(dictionary.exists() && archive.exists(),
             "the build makes hk_dict.dat and hk_kai.dat (target kai_glyphs)");

    QImage glyph;
    QString error;
    QVERIFY2(load_kai_glyph(program_dir, u"好"_qs, glyph, &error), qPrintable(error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(glyph.format(), QImage::Format_RGB32);
    QCOMPARE(glyph.size(), QSize(200, 200));
    // Light grey on white, filling most of the grid square (0.875 of the box, centred) and
    // staying inside it, as the strokes do.
    QRect ink;
    for (int y = 0; y < glyph.height(); ++y) {
      for (int x = 0; x < glyph.width(); ++x) {
        const QRgb p = glyph.pixel(x, y);
        QVERIFY(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
        QVERIFY(qRed(p) >= 200);
        if (p != kWhite) ink |= QRect(x, y, 1, 1);
      }
    }
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.width() >= 140 && ink.height() >= 125 && QRect(12, 12, 176, 176).contains(ink),
             qPrintable(QStringLiteral("ink %1 x %2 at (%3, %4)")
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(ink.left())
                            .arg(ink.top())));
    QVERIFY(qAbs(ink.center().x() - 100) <= 15 && qAbs(ink.center().y() - 100) <= 15);

    // Every record points at a PNG inside the archive, back to back.
    QVERIFY(dictionary.open(QIODevice::ReadOnly));
    const QByteArray records = dictionary.readAll();
    QCOMPARE(records.size() % kGlyphRecordSize, 0);
    qint64 next = 0;
    for (qsizetype at = 0; at < records.size(); at += kGlyphRecordSize) {
      const GlyphRecord r = decode_glyph_record(records.constData() + at);
      QCOMPARE(r.glyph_key, glyph_key_of(QString::fromUtf8(r.glyph_key)));
      QCOMPARE(r.glyph_offset.toLongLong(), next);
      next += r.glyph_size.toLongLong();
    }
    QCOMPARE(next, archive.size());
  }

  // The built glyph of every character lies on the character's filled stroke outlines: the
  // background is the glyph the strokes were traced from, at the place the strokes are
  // drawn. GB2312 characters were traced from another Kai font than the others.
  void built_glyphs_agree_with_the_outlines_data() {
    QTest::addColumn<bool>("gb2312");
    QTest::addColumn<QString>("exceptions");  // characters whose outlines are in neither font
    QTest::newRow("GB2312 characters") << true << QString();
    // The data draws these four in a heavier design of its own, smaller than the em square
    // and off its centre: no Kai glyph can lie on them (IoU 0.13-0.15 in either font), so
    // the build gives them none.
    QTest::newRow("characters outside GB2312") << false << u"巿芻荅雚"_qs;
  }
  void built_glyphs_agree_with_the_outlines() {
    QFETCH(bool, gb2312);
    QFETCH(QString, exceptions);
    const QDir data_dir(QStringLiteral(HANZI_WRITER_DATA_DIR));
    if (!data_dir.exists())
      VEMO_SKIP_UNLESS_CI("the stroke data (hanzi-writer-data) is not unpacked; scripts/deps.sh fetches it");
    const QString program_dir = QStringLiteral(VEMO_PROGRAM_DIR);
    constexpr double kLeast = 0.95;

    struct Found {
      QString character;
      double iou;
    };
    std::vector<Found> below;
    Found worst{QString(), 1};
    double sum = 0;
    QPointF offset_sum;
    int compared = 0;
    for (const QString& name : data_dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
      const std::optional<char32_t> code_point = character_of_file_name(name);
      if (!code_point) continue;
      const QString character = QString::fromUcs4(&*code_point, 1);
      if (in_gb2312(character) != gb2312 || exceptions.contains(character)) continue;
      QImage glyph;
      QString error;
      if (!load_kai_glyph(program_dir, character, glyph, &error)) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        continue;  // in neither font, or agreeing with neither
      }
      const QImage outlines = filled_outlines(data_dir.filePath(name));
      QVERIFY2(!outlines.isNull(), qPrintable(name + QStringLiteral(": outline unreadable")));
      QCOMPARE(glyph.size(), outlines.size());
      QCOMPARE(glyph.depth(), 32);
      // The glyph's greys run from its ink (216) to white: half ink is below 236.
      const InkMask glyph_ink = ink_mask(glyph, [](QRgb p) { return qGray(p) < 236; });
      const InkMask outline_ink = ink_mask(outlines, [](QRgb p) { return qAlpha(p) >= 128; });
      const double iou = intersection_over_union(glyph_ink, outline_ink);
      sum += iou;
      offset_sum += glyph_ink.centre - outline_ink.centre;
      ++compared;
      if (iou < kLeast) below.push_back({character, iou});
      if (iou < worst.iou) worst = {character, iou};
    }
    QVERIFY2(compared >= 500, qPrintable(QStringLiteral("only %1 glyphs").arg(compared)));
    const QPointF offset = offset_sum / compared;
    qInfo("%d glyphs: mean IoU %.4f, worst %.4f (%s), ink centre off by (%.2f, %.2f) px", compared,
          sum / compared, worst.iou, qPrintable(worst.character), offset.x(), offset.y());

    std::sort(below.begin(), below.end(),
              [](const Found& a, const Found& b) { return a.iou < b.iou; });
    QStringList lowest;
    for (size_t i = 0; i < below.size() && i < 20; ++i)
      lowest << QStringLiteral("%1 %2").arg(below[i].character).arg(below[i].iou, 0, 'f', 3);
    QVERIFY2(below.empty(), qPrintable(QStringLiteral("%1 of %2 glyphs agree less than %3: %4")
                                           .arg(below.size())
                                           .arg(compared)
                                           .arg(kLeast)
                                           .arg(lowest.join(QStringLiteral(", ")))));
    // On average the glyphs sit where the strokes are, not a pixel beside them.
    QVERIFY2(qAbs(offset.x()) < 0.3 && qAbs(offset.y()) < 0.3,
             qPrintable(QStringLiteral("(%1, %2)").arg(offset.x()).arg(offset.y())));
  }
};

QTEST_GUILESS_MAIN(KaiGlyphTest)
#include "test_kaiglyph.moc"
