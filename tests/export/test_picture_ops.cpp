/*
 * Runs the picture operations on small generated images and compares pixels, file bytes and folder
 * contents with values worked out by hand. The grid tests read colours back along lines; the merge
 * tests write input and expected result as rows of letters. The JPEG tests save into temporary
 * folders and then decode or parse what was written, and the save command runs against scripted
 * dialogs that answer with queued file names and record what was shown. The test class has no
 * fields, so a test depends on nothing left behind by another.
 */
#include "export/picture_ops.h"
#include "full_disk.h"
#include "imaging/pixel_ops.h"
#include "imaging/resample.h"
#include "pixel_art.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "test_files.h"

#include <QSet>
#include <QtTest>

namespace {

// Goes through from_qrgb because a raw QRgb carries alpha in its top byte: an opaque pixel reads
// 0xFFFFAA00 and would never equal a constant such as 0xFFAA00.
uint32_t colour_at(const QImage& picture, int x, int y) {
  return platform::from_qrgb(picture.pixel(x, y));
}

constexpr uint32_t kWhite = 0xFFFFFF;
// The three channels differ, so a grid drawn with red and blue swapped fails the comparison
// instead of passing by symmetry.
constexpr uint32_t kGridColour = 0xFFAA00;

// The longest run of pixels in `colour` along a line, and how many there are.
struct Run {
  int longest = 0;
  int count = 0;
};
// Walks `length` pixels from `from`, adding `step` each time, so one helper serves rows, columns
// and both diagonals. A miss resets only the current run, not the count: pixels hit, hit, miss,
// hit give longest 2 and count 3. The caller must keep the whole walk inside the picture, because
// QImage::pixel has no valid result outside it.
Run runs_along(const QImage& picture, QPoint from, QPoint step, int length, uint32_t colour) {
  Run run;
  int current = 0;
  for (int i = 0; i < length; ++i) {
    const QPoint p = from + step * i;
    if (colour_at(picture, p.x(), p.y()) == colour) {
      ++run.count;
      run.longest = std::max(run.longest, ++current);
    } else {
      current = 0;
    }
  }
  return run;
}

// Pictures as text, a character a pixel: '.' white, 'g' the grey destination, a..f the
// source's own colours, 'n' near white (250, 250, 250), 'm' just below (249, 250, 250).
QRgb colour_of(QChar c) {
  // A pixel is turned back into its letter by colour, so the colours have to stay distinct. The
  // default case gives each letter its own red value: a is 0, b is 10, j is 90. 'g' is taken by
  // the grey, which is why the sources go from f straight to h.
  switch (c.toLatin1()) {
    case '.':
      return qRgb(255, 255, 255);
    case 'g':
      return qRgb(128, 128, 128);
    case 'n':
      return qRgb(250, 250, 250);
    case 'm':
      return qRgb(249, 250, 250);
    default:
      return qRgb(10 * (c.toLatin1() - 'a'), 40, 200);
  }
}

// The second argument is the alphabet of the pictures; a new letter in a test has to be added here
// as well as having a colour above.
const PixelArt kArt{colour_of, ".gnmabcdefhij"};

QImage art(const QStringList& rows) {
  return kArt.picture(rows);
}

QStringList to_art(const QImage& image) {
  return kArt.rows(image);
}

// Hidden files are listed too, so a temporary file with a leading dot left behind by a save would
// make the comparison fail.
QStringList files_in(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

// Qt Test finds the tests through the private slots, so a test declared outside that section does
// not run. A slot whose name ends in _data fills the rows for the slot of the same name without
// the ending, which then runs once for each row.
class PictureOpsTest : public QObject {
  Q_OBJECT

 private slots:
  // --- Grids ---

  void ninegrids_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("square");
    QTest::addColumn<int>("style");
    QTest::addColumn<QRect>("outline");  // pixels of the square's outline, inclusive
    QTest::addColumn<QList<int>>("inner_x");
    QTest::addColumn<QList<int>>("inner_y");
    // The square is centred with integer division: (200 - 175) / 2 = 12, and the last pixel is 12
    // + 175 - 1 = 186. The inner lines stand at whole thirds, 175 / 3 = 58, so at 12 + 58 = 70 and
    // 12 + 116 = 128.
    const QRect pad(QPoint(12, 12), QPoint(186, 186));
    QTest::newRow("200 pad, solid") << QSize(200, 200) << QSize(175, 175) << kGridSolid << pad
                                    << QList<int>{70, 128} << QList<int>{70, 128};
    QTest::newRow("200 pad, dashed") << QSize(200, 200) << QSize(175, 175) << kGridDashed << pad
                                     << QList<int>{70, 128} << QList<int>{70, 128};
    QTest::newRow("200 pad, dotted") << QSize(200, 200) << QSize(175, 175) << kGridDotted << pad
                                     << QList<int>{70, 128} << QList<int>{70, 128};
    QTest::newRow("200 pad, clear") << QSize(200, 200) << QSize(175, 175) << kGridClear << pad
                                    << QList<int>{70, 128} << QList<int>{70, 128};
    // (100 - 60) / 2 = 20, (80 - 45) / 2 = 17; thirds 20 and 15.
    QTest::newRow("oblong, solid")
        << QSize(100, 80) << QSize(60, 45) << kGridSolid << QRect(QPoint(20, 17), QPoint(79, 61))
        << QList<int>{40, 60} << QList<int>{32, 47};
  }
  // Checks three things in turn: the outline, the inner lines by the lengths of their runs, and
  // that the remaining pixels are white. The dash pattern itself is not fixed, only the range its
  // runs must fall in.
  void ninegrids() {
    QFETCH(QSize, picture);
    QFETCH(QSize, square);
    QFETCH(int, style);
    QFETCH(QRect, outline);
    QFETCH(QList<int>, inner_x);
    QFETCH(QList<int>, inner_y);
    const QImage grid = draw_ninegrids(picture.width(), picture.height(), square.width(),
                                       square.height(), style, kGridColour);
    QCOMPARE(grid.size(), picture);
    QCOMPARE(grid.format(), QImage::Format_RGB32);

    // The outline is solid whatever the style, one pixel wide.
    for (int x = outline.left(); x <= outline.right(); ++x) {
      QCOMPARE(colour_at(grid, x, outline.top()), kGridColour);
      QCOMPARE(colour_at(grid, x, outline.bottom()), kGridColour);
    }
    for (int y = outline.top(); y <= outline.bottom(); ++y) {
      QCOMPARE(colour_at(grid, outline.left(), y), kGridColour);
      QCOMPARE(colour_at(grid, outline.right(), y), kGridColour);
    }

    // The inner lines between the outline's sides, in the pen style.
    const int inside_h = outline.height() - 2, inside_w = outline.width() - 2;
    // Vertical lines come first, then horizontal ones; both start one pixel inside the outline.
    QList<Run> lines;
    for (int x : inner_x)
      lines << runs_along(grid, QPoint(x, outline.top() + 1), QPoint(0, 1), inside_h, kGridColour);
    for (int y : inner_y)
      lines << runs_along(grid, QPoint(outline.left() + 1, y), QPoint(1, 0), inside_w, kGridColour);
    for (const Run& run : lines) {
      const int length = run.count;  // drawn pixels
      switch (style) {
        case kGridSolid:
          QVERIFY(run.longest == inside_h || run.longest == inside_w);
          break;
        // A dash must be longer than the 3 pixels allowed for a dot, yet the line must have gaps,
        // so no run may reach the full length.
        case kGridDashed:
          QVERIFY2(run.longest > 3 && run.longest < std::min(inside_h, inside_w),
                   qPrintable(QString::number(run.longest)));
          break;
        // Short runs alone would also fit a line with a few lone dots, so the total has to exceed
        // a quarter of the width: more than 173 / 4 = 43 pixels.
        case kGridDotted:
          QVERIFY2(run.longest >= 1 && run.longest <= 3 && length > inside_w / 4,
                   qPrintable(QString::number(run.longest)));
          break;
        // Even the crossings count as zero, because neither direction of inner lines is drawn.
        case kGridClear:
          QCOMPARE(length, 0);
          break;
      }
    }

    // Nothing else is drawn.
    int stray = 0;
    for (int y = 0; y < grid.height(); ++y)
      for (int x = 0; x < grid.width(); ++x) {
        const bool on_outline =
            outline.contains(x, y) && (x == outline.left() || x == outline.right() ||
                                       y == outline.top() || y == outline.bottom());
        // The whole row or column of an inner line is exempt in every style, as dots and gaps both
        // occur there. The test on the outline's rectangle keeps the exemption from reaching into
        // the margin, where a line running too far is counted as stray.
        const bool on_inner =
            outline.contains(x, y) && (inner_x.contains(x) || inner_y.contains(y));
        if (!on_outline && !on_inner && colour_at(grid, x, y) != kWhite) ++stray;
      }
    QCOMPARE(stray, 0);
  }

  void xgrids_are_red_and_dotted() {
    // The style argument and any grid colour are ignored.
    const QImage grid = draw_xgrids(200, 200, 175, 175, kGridSolid);
    QCOMPARE(grid.size(), QSize(200, 200));
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        const uint32_t c = colour_at(grid, x, y);
        QVERIFY2(c == kWhite || c == kXGridColour,
                 qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
      }
    // The two-pixel outline along the square's sides.
    for (int i = 12; i <= 186; ++i) {
      QCOMPARE(colour_at(grid, i, 12), kXGridColour);
      QCOMPARE(colour_at(grid, 12, i), kXGridColour);
    }
    // Row 12 is checked above; the second row of the outline may lie on either side of it, at 11
    // or 13.
    QVERIFY(colour_at(grid, 100, 11) == kXGridColour || colour_at(grid, 100, 13) == kXGridColour);
    // Dotted centre lines at 12 + 175 / 2 = 99 and dotted diagonals.
    const Run vertical = runs_along(grid, QPoint(99, 20), QPoint(0, 1), 150, kXGridColour);
    const Run horizontal = runs_along(grid, QPoint(20, 99), QPoint(1, 0), 150, kXGridColour);
    const Run diagonal = runs_along(grid, QPoint(20, 20), QPoint(1, 1), 150, kXGridColour);
    // On the anti-diagonal x + y is constant, 12 + 186 = 198, so row 20 starts at x = 178. Like
    // the other walks it begins 8 pixels inside the square, clear of the outline, and its 150
    // steps end at row 169, still inside.
    const Run anti = runs_along(grid, QPoint(186 - 8, 20), QPoint(-1, 1), 150, kXGridColour);
    // At least 50 coloured pixels in 150 means one in three or denser, which rules out a line that
    // stops early after a few dots.
    for (const Run& run : {vertical, horizontal, diagonal, anti}) {
      QVERIFY(run.longest >= 1 && run.longest <= 3);
      QVERIFY(run.count >= 50);
    }
    // Between the lines the square is empty.
    QCOMPARE(colour_at(grid, 60, 40), kWhite);
  }

  // --- merge_bmp ---

  void merge_bmp_data() {
    // The destination is always 4 by 3 grey pixels, and `at` is where the source's top left pixel
    // lands. With (-2, -1) the first source row and the first two columns fall outside, so only
    // the f of "def" arrives, at the top left corner.
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QStringList>("expected");
    const QStringList abc{"abc", "def"};
    QTest::newRow("inside") << abc << QPoint(1, 1) << QStringList{"gggg", "gabc", "gdef"};
    QTest::newRow("cut at the right and bottom")
        << abc << QPoint(2, 2) << QStringList{"gggg", "gggg", "ggab"};
    QTest::newRow("negative y skips the rows above")
        << abc << QPoint(0, -1) << QStringList{"defg", "gggg", "gggg"};
    QTest::newRow("negative x and y")
        << abc << QPoint(-2, -1) << QStringList{"fggg", "gggg", "gggg"};
    QTest::newRow("wider than the destination")
        << QStringList{"abcdefhij"} << QPoint(-1, 0) << QStringList{"bcde", "gggg", "gggg"};
    // These four rows place the source just past an edge, where not one pixel overlaps; the
    // destination must come back unchanged.
    QTest::newRow("below") << abc << QPoint(0, 3) << QStringList{"gggg", "gggg", "gggg"};
    QTest::newRow("above") << abc << QPoint(0, -2) << QStringList{"gggg", "gggg", "gggg"};
    QTest::newRow("right") << abc << QPoint(4, 0) << QStringList{"gggg", "gggg", "gggg"};
    QTest::newRow("left") << abc << QPoint(-3, 0) << QStringList{"gggg", "gggg", "gggg"};
    QTest::newRow("near white is transparent")
        << QStringList{"n.n", "nnn"} << QPoint(0, 0) << QStringList{"gggg", "gggg", "gggg"};
    // m is (249, 250, 250): a single channel under 250 is enough to make a pixel opaque, so
    // transparency needs all three at 250 or more.
    QTest::newRow("one step below near white is copied")
        << QStringList{"m.n", "nma"} << QPoint(1, 0) << QStringList{"gmgg", "ggma", "gggg"};
  }
  // The function under test is called with a leading :: because this slot has the same name and
  // would otherwise hide it.
  void merge_bmp() {
    QFETCH(QStringList, source);
    QFETCH(QPoint, at);
    QFETCH(QStringList, expected);
    QImage destination = art({"gggg", "gggg", "gggg"});
    ::merge_bmp(destination, art(source), at);
    QCOMPARE(to_art(destination), expected);
  }

  void merge_bmp_ignores_a_source_that_is_not_rgb32() {
    QImage destination = filled(4, 3, qRgb(128, 128, 128));
    // QImage shares its pixels until one copy is written to, so this keeps the old contents even
    // if the merge changes the destination. The source is black, so a copied pixel would show
    // against the grey.
    const QImage before = destination;
    ::merge_bmp(destination, filled(2, 2, qRgb(0, 0, 0)).convertToFormat(QImage::Format_RGB888),
                QPoint(0, 0));
    QCOMPARE(destination, before);
  }

  // --- Resampling ---

  // The Mitchell-Netravali filter (B = C = 1/3, support 2), worked out here from its
  // definition: a step from black to white shrunk to half its width, one row, the edges
  // clamped. Another filter (box, triangle, Catmull-Rom, B-spline) gives other greys.
  void resize_picture_uses_the_mitchell_filter() {
    constexpr int kIn = 16, kOut = 8;
    QImage source = filled(kIn, 1, qRgb(255, 255, 255));
    // Nine black pixels, not eight, put the step at 9, the middle of target pixel 4, which covers
    // source pixels 8 and 9. That pixel comes out half grey, where filters are easier to tell
    // apart than on a step between two target pixels.
    for (int x = 0; x < kIn / 2 + 1; ++x) source.setPixel(x, 0, qRgb(0, 0, 0));
    QImage target = filled(kOut, 1, qRgb(255, 0, 0));
    resize_picture(source, target);

    auto mitchell = [](double x) {
      constexpr double B = 1.0 / 3, C = 1.0 / 3;
      x = std::abs(x);
      if (x < 1)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) /
               6;
      if (x < 2)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                (8 * B + 24 * C)) /
               6;
      return 0.0;
    };
    // Shrinking stretches the filter by this factor, so its support of 2 reaches 4 source pixels
    // to each side of the centre.
    const double scale = double(kIn) / kOut;
    for (int j = 0; j < kOut; ++j) {
      const double centre = (j + 0.5) * scale;
      double sum = 0, weights = 0;
      // The range is one pixel generous at the lower end, and pixels beyond the support weigh 0.
      // For j = 0 the centre is 1 and i runs from -4 to 5; the negative ones read pixel 0 through
      // the clamp, but keep their own weights.
      for (int i = int(std::floor(centre - 2 * scale)) - 1; i <= int(std::ceil(centre + 2 * scale));
           ++i) {
        const double w = mitchell((i + 0.5 - centre) / scale);
        const int clamped = std::clamp(i, 0, kIn - 1);
        sum += w * qRed(source.pixel(clamped, 0));
        weights += w;
      }
      // Dividing by the sum of weights keeps flat areas at their own grey. The clamp is needed
      // because the filter has negative lobes: target pixel 3, next to the step, works out at
      // about -5 and must be stored as 0.
      const int expected = std::clamp(int(std::lround(sum / weights)), 0, 255);
      const int got = qRed(target.pixel(j, 0));
      // One level of difference is allowed for rounding inside the resampler.
      QVERIFY2(
          std::abs(got - expected) <= 1,
          qPrintable(
              QStringLiteral("pixel %1: %2, Mitchell gives %3").arg(j).arg(got).arg(expected)));
    }
  }

  void resize_picture_keeps_the_target_size_and_the_whole_picture() {
    QImage source = filled(200, 240, qRgb(255, 255, 255));
    for (int y = 100; y < 140; ++y)
      for (int x = 80; x < 120; ++x) source.setPixel(x, y, qRgb(0, 0, 0));
    // The target starts red, so a corner the resampler does not write fails the comparison with
    // white.
    QImage target = filled(80, 96, qRgb(255, 0, 0));
    resize_picture(source, target);
    QCOMPARE(target.size(), QSize(80, 96));
    QCOMPARE(target.format(), QImage::Format_RGB32);
    // The square shrinks to 16 x 16 at (32, 40); the corners stay white.
    QCOMPARE(qGray(target.pixel(40, 48)), 0);
    QCOMPARE(target.pixel(0, 0) | 0xFF000000, qRgb(255, 255, 255));
    QCOMPARE(target.pixel(79, 95) | 0xFF000000, qRgb(255, 255, 255));
    // Filtered, not picked: the square's edge has grey pixels around it.
    int grey = 0;
    // Row 48 crosses the square's left and right edges, at about 32 and 48. The limits 10 and 245
    // leave out pixels that are merely near black or near white.
    for (int x = 25; x < 55; ++x) {
      const int g = qGray(target.pixel(x, 48));
      grey += g > 10 && g < 245;
    }
    QVERIFY(grey >= 2);
  }

  // --- JPEG ---

  void jpegsave_writes_a_picture_that_reads_back() {
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.jpg");
    // An old file is replaced.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("not a picture");
    old.close();

    QImage picture = filled(123, 45, qRgb(255, 255, 255));
    for (int y = 10; y < 35; ++y)
      for (int x = 20; x < 60; ++x) picture.setPixel(x, y, qRgb(200, 0, 0));
    // An empty string means success; a failure returns the message.
    QCOMPARE(jpegsave(picture, path, kJpegQuality), QString());

    QImage read;
    QVERIFY(read.load(path, "JPEG"));
    QCOMPARE(read.size(), QSize(123, 45));
    // JPEG is lossy, so colours are checked within limits, and at points well inside the red block
    // and the white ground rather than at their borders.
    const QRgb red = read.pixel(40, 22);
    QVERIFY(qRed(red) > 150 && qGreen(red) < 60 && qBlue(red) < 60);
    QVERIFY(qGray(read.pixel(100, 5)) > 240);
    // Nothing else stays in the folder.
    QCOMPARE(files_in(dir.path()), QStringList{"sheet.jpg"});
  }

  void jpeg_is_baseline() {
    const QByteArray bytes = encode_jpeg(filled(16, 16, qRgb(0, 128, 255)), kJpegQuality);
    // FF D8 opens every JPEG file. Searching the bytes for the frame markers works because within
    // the compressed scan an FF is followed by 00 or a restart marker, so image data cannot
    // imitate them.
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    QVERIFY(bytes.contains("\xFF\xC0"));   // baseline frame
    QVERIFY(!bytes.contains("\xFF\xC2"));  // no progressive frame
  }

  void jpegsave_reports_a_folder_it_cannot_write_and_leaves_nothing() {
    QTemporaryDir dir;
    // A "folder" that is a file cannot take a file, whoever runs the test.
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath("blocker/sheet.jpg");
    const QString error = jpegsave(filled(10, 10, qRgb(0, 0, 0)), path, kJpegQuality);
    QVERIFY2(error.startsWith(QLatin1String(kJpegErrorPrefix)), qPrintable(error));
    // The message must say more than the fixed prefix.
    QVERIFY(error.size() > int(strlen(kJpegErrorPrefix)));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(files_in(dir.path()), QStringList{"blocker"});
  }

  // A disk that fills up while the new picture is written: the message, and the picture
  // saved before is still whole.
  void an_old_jpeg_survives_a_full_disk() {
    FullDisk disk;
    QVERIFY(disk.valid());
    const QString path = disk.file_path("sheet.jpg");
    QImage old_picture = filled(40, 40, qRgb(0, 0, 255));
    QCOMPARE(jpegsave(old_picture, path, kJpegQuality), QString());
    const QByteArray old_bytes = read_file(path);
    // Guards the comparison at the end: two empty reads would also be equal.
    QVERIFY(old_bytes.size() > 100);

    // Noise does not compress: far more than the room left.
    QImage picture(300, 300, QImage::Format_RGB32);
    uint32_t seed = 12345;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        // A fixed seed makes the same noise on every run, and unsigned overflow wraps by
        // definition. The colour comes from the upper 24 bits, as the low bits of such a generator
        // repeat after a short period.
        seed = seed * 1664525u + 1013904223u;
        picture.setPixel(x, y, 0xFF000000u | (seed >> 8));
      }
    disk.fill(2048);
    const QString error = jpegsave(picture, path, kJpegQuality);
    // Room is made before the checks, because a failing check leaves the slot at once and would
    // skip it.
    disk.make_room();

    QVERIFY2(error.startsWith(QLatin1String(kJpegErrorPrefix)), qPrintable(error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(read_file(path), old_bytes);
    // The partly written new picture must be gone as well, under whatever name it was written.
    QCOMPARE(disk.files(), QStringList{"sheet.jpg"});
  }

  // Quality 80 with the baseline tables: the quantisation tables in the file are the
  // standard ones (JPEG Annex K) scaled for quality 80, for the saved picture and for the
  // save command.
  void jpeg_quality_is_80() {
    static constexpr int kLuminance[64] = {
        16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
        14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
        18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
        49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    static constexpr int kChrominance[64] = {
        17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
        99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
        99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    // Quality 80 scales by 200 - 2 * 80 = 40 percent, rounded, at least 1.
    QSet<QByteArray> expected;
    for (const int* table : {kLuminance, kChrominance}) {
      QByteArray scaled;
      for (int i = 0; i < 64; ++i) scaled += char(std::clamp((table[i] * 40 + 50) / 100, 1, 255));
      expected << scaled;
    }

    // The quantisation tables of a JPEG file, in natural order as stored (zig-zag order
    // is the same for both sides of the comparison, so it is compared as stored).
    auto tables = [](const QByteArray& jpeg) {
      QSet<QByteArray> found;
      for (qsizetype at = 2; at + 4 <= jpeg.size();) {
        // The casts matter where char is signed: there FF would read as -1 and never match.
        if (uchar(jpeg[at]) != 0xFF) break;
        const uchar marker = uchar(jpeg[at + 1]);
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        if (marker == 0xDB)
          for (qsizetype t = at + 4; t + 65 <= at + 2 + length; t += 65)
            found << jpeg.mid(t + 1, 64);
        if (marker == 0xDA) break;
        at += 2 + length;
      }
      return found;
    };
    // Puts a stored table into the row by row order of the two tables above. Entry i of the list
    // is the place of the i-th stored value, so stored value 2 goes to position 8, the start of
    // the second row.
    auto natural = [](const QByteArray& stored) {
      static constexpr int kZigzag[64] = {
          0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
          41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
          30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
      QByteArray out(64, 0);
      for (int i = 0; i < 64; ++i) out[kZigzag[i]] = stored[i];
      return out;
    };
    QTemporaryDir dir;
    const QImage picture = filled(32, 32, qRgb(10, 200, 30));
    // No quality is passed, so this checks the default argument; the save command below has to
    // arrive at the same tables.
    QCOMPARE(jpegsave(picture, dir.filePath("default.jpg")), QString());
    platform::ScriptedDialogs dialogs;
    dialogs.file_names.push_back(dir.filePath("command"));
    QCOMPARE(save_picture_as_jpeg(picture, dialogs, dir.path()).status, JpegSaveResult::kSaved);
    for (const QString& name : {QStringLiteral("default.jpg"), QStringLiteral("command.jpg")}) {
      // Sets ignore the order of the tables and repeats, but a missing or an additional table
      // still makes them differ.
      QSet<QByteArray> found;
      for (const QByteArray& stored : tables(read_file(dir.filePath(name))))
        found << natural(stored);
      QCOMPARE(found, expected);
    }
  }

  void jpegsave_of_an_empty_picture_is_an_error() {
    QTemporaryDir dir;
    // A null QImage has no pixels to encode; the save must report that and create no file, not
    // even an empty one.
    const QString error = jpegsave(QImage(), dir.filePath("x.jpg"), kJpegQuality);
    QVERIFY(error.startsWith(QLatin1String(kJpegErrorPrefix)));
    QVERIFY(files_in(dir.path()).isEmpty());
  }

  // --- The save command ---

  void save_player_picture_names_the_file_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "pad"
                                  << "pad.jpg";
    QTest::newRow("already .jpg") << "a.jpg"
                                  << "a.jpg";
    QTest::newRow("upper-case .JPG") << "b.JPG"
                                     << "b.JPG";
    // A foreign extension is kept and .jpg added after it, while .jpg in either case is left as
    // typed.
    QTest::newRow("another extension") << "c.png"
                                       << "c.png.jpg";
  }
  void save_player_picture_names_the_file() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    // The queued name is the dialog's answer, so it has to be in place before the command runs.
    dialogs.file_names.push_back(dir.filePath(typed));
    const JpegSaveResult result =
        save_player_picture(filled(200, 200, qRgb(0, 0, 255)), dialogs, dir.path());
    QCOMPARE(result.status, JpegSaveResult::kSaved);
    QCOMPARE(result.path, dir.filePath(written));
    QCOMPARE(files_in(dir.path()), QStringList{written});
    QImage read;
    QVERIFY(read.load(result.path, "JPEG"));
    QCOMPARE(read.size(), QSize(200, 200));
  }

  void cancelling_the_save_dialog_writes_and_shows_nothing() {
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;  // no file name: cancelled
    const JpegSaveResult result =
        save_player_picture(filled(20, 20, qRgb(0, 0, 0)), dialogs, dir.path());
    QCOMPARE(result.status, JpegSaveResult::kCancelled);
    QVERIFY(files_in(dir.path()).isEmpty());
    // Cancelling is not an error, so no message may follow the dialog.
    QCOMPARE(dialogs.shown.size(), 1);  // the dialog itself, no message
  }

  void a_failed_save_shows_the_jpeg_error() {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::ScriptedDialogs dialogs;
    dialogs.file_names.push_back(dir.filePath("blocker/pad"));
    const JpegSaveResult result =
        save_player_picture(filled(20, 20, qRgb(0, 0, 0)), dialogs, dir.path());
    QCOMPARE(result.status, JpegSaveResult::kFailed);
    // The file dialog comes first and the error message second; the text shown must be the one
    // returned in the result, so that the caller need not show it again.
    QCOMPARE(dialogs.shown.size(), 2);
    QVERIFY(dialogs.shown.last().startsWith(QLatin1String(kJpegErrorPrefix)));
    QCOMPARE(dialogs.shown.last(), result.error);
    QCOMPARE(files_in(dir.path()), QStringList{"blocker"});
  }
};

// Supplies main(). The class is declared in a .cpp file, so the moc output has to be included
// here, after the class, or its meta-object would be undefined at link time.
QTEST_MAIN(PictureOpsTest)
#include "test_picture_ops.moc"
