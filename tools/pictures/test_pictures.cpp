// make_pictures, run into a fresh folder: the formats the program reads (24-bit BMP on
// white, an icon file with two sizes), the pictures at twice the size drawn again, where the
// pen's tip is, and its failures.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

struct Run {
  int exit_code = -1;
  QString errors;
};

Run make_pictures(const QString& folder) {
  QProcess process;
  process.start(MAKE_PICTURES, {folder});
  process.waitForFinished(30000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardError())};
}

quint16 u16(const QByteArray& bytes, int at) {
  return qFromLittleEndian<quint16>(bytes.constData() + at);
}
quint32 u32(const QByteArray& bytes, int at) {
  return qFromLittleEndian<quint32>(bytes.constData() + at);
}

bool is_white(QRgb p) {
  return (p & 0xFFFFFF) == 0xFFFFFF;
}

}  // namespace

class TestPictures : public QObject {
  Q_OBJECT

  QTemporaryDir out_;

 private slots:
  void initTestCase();
  void bitmaps_data();
  void bitmaps();
  void twice_the_size_is_drawn_again_data();
  void twice_the_size_is_drawn_again();
  void pen_tip_is_the_bottom_left_pixel();
  void pen_over_black_shows_no_pale_edge_data();
  void pen_over_black_shows_no_pale_edge();
  void icon_holds_both_sizes();
  void missing_folder_fails();
  void unwritable_file_fails_and_leaves_no_temporary();
};

void TestPictures::initTestCase() {
  QVERIFY(out_.isValid());
  const Run run = make_pictures(out_.path());
  QCOMPARE(run.exit_code, 0);
  QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
}

void TestPictures::bitmaps_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QSize>("size");

  for (const int scale : {1, 2}) {
    const QString suffix = scale == 1 ? QStringLiteral(".bmp") : QStringLiteral("@2x.bmp");
    QTest::addRow("pen%s", qPrintable(suffix)) << "pen" + suffix << QSize(32, 32) * scale;
    QTest::addRow("flash marker%s", qPrintable(suffix))
        << "flashbar" + suffix << QSize(16, 16) * scale;
    for (const char* name : {"shand", "salt", "sreplay", "spause", "sstop", "magnify", "shrink"})
      QTest::addRow("%s%s", name, qPrintable(suffix)) << name + suffix << QSize(26, 26) * scale;
  }
}

void TestPictures::bitmaps() {
  QFETCH(QString, name);
  QFETCH(QSize, size);

  QFile file(QDir(out_.path()).filePath(name));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QVERIFY(bytes.size() >= 54);
  QCOMPARE(bytes.left(2), QByteArray("BM"));
  QCOMPARE(u16(bytes, 28), quint16(24));                            // bits per pixel
  QCOMPARE(u32(bytes, 30), quint32(0));                             // uncompressed
  QCOMPARE(QSize(int(u32(bytes, 18)), int(u32(bytes, 22))), size);  // bottom-up rows

  const QImage picture = QImage::fromData(bytes, "BMP");
  QCOMPARE(picture.size(), size);
  const int w = size.width(), h = size.height();
  // White around the drawing (the bottom-left pixel of a glyph is its key colour), except
  // where the pen's tip sits.
  QVERIFY(is_white(picture.pixel(0, 0)));
  QVERIFY(is_white(picture.pixel(w - 1, h - 1)));
  if (!name.startsWith("pen")) QVERIFY(is_white(picture.pixel(0, h - 1)));
  // Something is drawn, and in more than one colour.
  int drawn = 0;
  QSet<QRgb> colours;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!is_white(picture.pixel(x, y))) {
        ++drawn;
        colours.insert(picture.pixel(x, y));
      }
  QVERIFY2(drawn >= w * h / 10, qPrintable(QString("%1 drawn pixels").arg(drawn)));
  QVERIFY(colours.size() >= 2);
}

void TestPictures::twice_the_size_is_drawn_again_data() {
  QTest::addColumn<QString>("name");
  for (const char* name :
       {"pen", "flashbar", "shand", "salt", "sreplay", "spause", "sstop", "magnify", "shrink"})
    QTest::newRow(name) << QString::fromLatin1(name);
}

// The @2x picture is the same drawing made at twice the size, not the small one enlarged:
// its ink lies where the small picture's does, and its edges are not the small picture's
// pixels doubled (an edge on a half pixel, smoothed at 1x, is sharp at 2x; a curve has finer
// steps).
void TestPictures::twice_the_size_is_drawn_again() {
  QFETCH(QString, name);
  const QDir dir(out_.path());
  const QImage small = QImage(dir.filePath(name + ".bmp")).convertToFormat(QImage::Format_RGB32);
  const QImage large = QImage(dir.filePath(name + "@2x.bmp")).convertToFormat(QImage::Format_RGB32);
  QVERIFY(!small.isNull() && !large.isNull());
  QCOMPARE(large.size(), small.size() * 2);
  auto small_ink_near = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (small.valid(x + dx, y + dy) && !is_white(small.pixel(x + dx, y + dy))) return true;
    return false;
  };
  int blocks_with_ink = 0, redrawn_blocks = 0;
  for (int y = 0; y < small.height(); ++y) {
    for (int x = 0; x < small.width(); ++x) {
      const QRgb a = large.pixel(2 * x, 2 * y), b = large.pixel(2 * x + 1, 2 * y),
                 c = large.pixel(2 * x, 2 * y + 1), d = large.pixel(2 * x + 1, 2 * y + 1);
      const bool ink = !is_white(a) || !is_white(b) || !is_white(c) || !is_white(d);
      if (!ink) continue;
      QVERIFY2(small_ink_near(x, y),
               qPrintable(QStringLiteral("ink at (%1, %2) of %3@2x.bmp, none near it in "
                                         "%3.bmp")
                              .arg(2 * x)
                              .arg(2 * y)
                              .arg(name)));
      ++blocks_with_ink;
      const QRgb enlarged = small.pixel(x, y);
      redrawn_blocks += !(a == enlarged && b == enlarged && c == enlarged && d == enlarged);
    }
  }
  QVERIFY(blocks_with_ink > 0);
  QVERIFY2(redrawn_blocks >= 8,
           qPrintable(QStringLiteral("only %1 of %2 blocks with ink differ from the 1x pixel")
                          .arg(redrawn_blocks)
                          .arg(blocks_with_ink)));
}

void TestPictures::pen_tip_is_the_bottom_left_pixel() {
  // The player puts the picture's bottom-left corner on the end of the line just drawn,
  // so the tip must be there and the pen must run off towards the top right.
  const QImage pen(QDir(out_.path()).filePath("pen.bmp"));
  QVERIFY(!pen.isNull());
  QVERIFY2(qGray(pen.pixel(0, 31)) < 160, qPrintable(QString::number(pen.pixel(0, 31), 16)));
  QVERIFY(!is_white(pen.pixel(29, 2)));
  QVERIFY(is_white(pen.pixel(0, 0)));
  QVERIFY(is_white(pen.pixel(31, 31)));
  // Nothing below or left of the tip: the rows and columns near the tip are white away
  // from the corner.
  for (int i = 6; i < 32; ++i) {
    QVERIFY(is_white(pen.pixel(i, 31)));
    QVERIFY(is_white(pen.pixel(0, 31 - i)));
  }
}

// The player copies every pixel of the pen that is not pure white onto the frame. Over a
// black stroke an edge pixel smoothed towards white (#EFECE9, say) shows as a pale halo;
// the pen's pixels must all be its own colours, in one piece.
void TestPictures::pen_over_black_shows_no_pale_edge_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("pen") << "pen.bmp";
  QTest::newRow("pen at twice the size") << "pen@2x.bmp";
}

void TestPictures::pen_over_black_shows_no_pale_edge() {
  QFETCH(QString, name);
  const QImage pen = QImage(QDir(out_.path()).filePath(name)).convertToFormat(QImage::Format_RGB32);
  QVERIFY(!pen.isNull());
  // Laid over black as the player lays it.
  QImage frame(pen.size(), QImage::Format_RGB32);
  frame.fill(Qt::black);
  for (int y = 0; y < pen.height(); ++y)
    for (int x = 0; x < pen.width(); ++x)
      if (!is_white(pen.pixel(x, y))) frame.setPixel(x, y, pen.pixel(x, y));

  QList<QPoint> shown;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const QRgb p = frame.pixel(x, y);
      if ((p & 0xFFFFFF) == 0) continue;
      shown << QPoint(x, y);
      const bool pale = qRed(p) >= 0xD8 && qGreen(p) >= 0xD8 && qBlue(p) >= 0xD8;
      QVERIFY2(!pale, qPrintable(QStringLiteral("pale pixel #%1 at (%2, %3)")
                                     .arg(p & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                     .arg(x)
                                     .arg(y)));
    }
  }
  // One piece: every shown pixel is reached from the tip through shown neighbours.
  QVERIFY(!shown.isEmpty());
  QSet<quint32> left;
  const int tip_y = pen.height() - 1;
  for (const QPoint& p : shown) left.insert(quint32(p.y() * 256 + p.x()));
  QList<QPoint> queue{QPoint(0, tip_y)};
  QVERIFY(left.remove(quint32(tip_y * 256)));
  while (!queue.isEmpty()) {
    const QPoint at = queue.takeLast();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const QPoint n = at + QPoint(dx, dy);
        if (left.remove(quint32(n.y() * 256 + n.x()))) queue << n;
      }
  }
  QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 stray pixels").arg(left.size())));
}

void TestPictures::icon_holds_both_sizes() {
  QFile file(QDir(out_.path()).filePath("zi.ico"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QVERIFY(bytes.size() >= 6 + 2 * 16);
  QCOMPARE(u16(bytes, 0), quint16(0));
  QCOMPARE(u16(bytes, 2), quint16(1));  // an icon, not a cursor
  QCOMPARE(u16(bytes, 4), quint16(2));
  QList<int> sizes;
  for (int i = 0; i < 2; ++i) {
    const int entry = 6 + 16 * i;
    const int size = quint8(bytes[entry]);
    QCOMPARE(int(quint8(bytes[entry + 1])), size);
    QCOMPARE(u16(bytes, entry + 6), quint16(32));
    const quint32 length = u32(bytes, entry + 8), offset = u32(bytes, entry + 12);
    QVERIFY(offset + length <= quint32(bytes.size()));
    // A BMP entry: its header gives twice the height, for the pixels and the mask.
    QCOMPARE(u32(bytes, offset), quint32(40));
    QCOMPARE(u32(bytes, offset + 4), quint32(size));
    QCOMPARE(u32(bytes, offset + 8), quint32(2 * size));
    QCOMPARE(length, quint32(40 + size * size * 4 + (size + 31) / 32 * 4 * size));
    sizes << size;
  }
  QCOMPARE(sizes, QList<int>({32, 16}));

  if (!QImageReader::supportedImageFormats().contains("ico"))
    QSKIP("this Qt has no icon reader to decode the entries with");
  QImageReader reader(file.fileName(), "ico");
  QCOMPARE(reader.imageCount(), 2);
  for (int i = 0; i < 2; ++i) {
    QVERIFY(reader.jumpToImage(i));
    const QImage icon = reader.read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.width(), sizes[i]);
    // Transparent outside the seal's rounded corner, red seal, white character.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    const QRgb seal = icon.pixel(1, icon.height() / 2);
    QVERIFY(qAlpha(seal) == 255 && qRed(seal) > 150 && qGreen(seal) < 60);
    // 字 the right way up: its longest line, the one crossing 子, is in the lower half.
    int white = 0, widest = 0, widest_row = -1;
    for (int y = 0; y < icon.height(); ++y) {
      int row = 0;
      for (int x = 0; x < icon.width(); ++x) row += icon.pixel(x, y) == 0xFFFFFFFF;
      white += row;
      if (row > widest) widest = row, widest_row = y;
    }
    QVERIFY(white >= icon.width());
    QVERIFY2(widest_row > icon.height() / 2, qPrintable(QString::number(widest_row)));
  }
}

void TestPictures::missing_folder_fails() {
  const QString folder = QDir(out_.path()).filePath("no/such/folder");
  const Run run = make_pictures(folder);
  QCOMPARE(run.exit_code, 1);
  QVERIFY2(run.errors.contains(folder), qPrintable(run.errors));
}

void TestPictures::unwritable_file_fails_and_leaves_no_temporary() {
  QTemporaryDir folder;
  QVERIFY(QDir(folder.path()).mkdir("sstop.bmp"));  // a folder where a picture goes
  const Run run = make_pictures(folder.path());
  QCOMPARE(run.exit_code, 1);
  QVERIFY2(run.errors.contains("sstop.bmp"), qPrintable(run.errors));
  // The pictures before it were written whole; nothing half-written is left behind.
  const QStringList left =
      QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  QCOMPARE(left, QStringList({"flashbar.bmp", "pen.bmp", "salt.bmp", "shand.bmp", "spause.bmp",
                              "sreplay.bmp", "sstop.bmp"}));
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
