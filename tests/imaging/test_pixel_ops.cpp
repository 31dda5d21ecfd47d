/*
 * Checks the functions that overlay, copy, clear and crop pictures, using small pictures written
 * as rows of characters. Each test builds its input with art, filled or white_picture, changes or
 * crops it, and compares the result pixel by pixel, mostly after to_art has turned it back into
 * text. White stands for emptiness in the overlay_bitmap and crop tests, so an almost white colour
 * marks how strict that test is. Qt Test calls a slot ending in _data first and then runs the slot
 * of the same name once for each row it added.
 */
#include "imaging/pixel_ops.h"
#include "pixel_art.h"

#include <QtTest>

namespace {

// Pictures as text, a character a pixel.
QRgb colour_of(QChar c) {
  switch (c.toLatin1()) {
    case '.':
      return qRgb(255, 255, 255);
    case '#':
      return qRgb(0, 0, 0);
    case 'r':
      return qRgb(255, 0, 0);
    case 'g':
      return qRgb(0, 255, 0);
    case 'b':
      return qRgb(0, 0, 255);
    case 'w':  // almost white: not empty
      return qRgb(255, 255, 254);
    // A character without a case, or one outside Latin-1 (toLatin1 gives 0), becomes grey, which
    // kArt does not list.
    default:
      return qRgb(128, 128, 128);
  }
}

// Lists the same six characters as the cases of colour_of; a new colour has to be added in both
// places.
const PixelArt kArt{colour_of, ".#rgbw"};

QImage art(const QStringList& rows, QImage::Format format = QImage::Format_RGB32) {
  return kArt.picture(rows, format);
}

QStringList to_art(const QImage& image) {
  return kArt.rows(image);
}

}  // namespace

class TestPixelOps : public QObject {
  Q_OBJECT

 private slots:
  void overlay_bitmap_copies_non_white_pixels_inside_the_destination_data();
  void overlay_bitmap_copies_non_white_pixels_inside_the_destination();
  void overlay_bitmap_grows_the_destination();
  void overlay_bitmap_ignores_a_source_of_another_format();

  void overlay_centred_mixes_channel_by_channel_data();
  void overlay_centred_mixes_channel_by_channel();
  void overlay_centred_places_the_source_in_the_box_data();
  void overlay_centred_places_the_source_in_the_box();
  void overlay_centred_ignores_a_source_of_another_format();

  void clear_to_white_paints_only_the_given_area();
  void copy_picture_copies_every_pixel_clipped();

  void crop_finds_the_smallest_area_with_content_data();
  void crop_finds_the_smallest_area_with_content();
  void crop_refuses_another_format();
};

// A 3 x 2 source with a white pixel and an almost white one, laid on a green 5 x 4
// destination.
void TestPixelOps::overlay_bitmap_copies_non_white_pixels_inside_the_destination_data() {
  QTest::addColumn<QPoint>("offset");
  QTest::addColumn<QStringList>("expected");

  // The source is "r.w" over "#rb". Its white pixel leaves the green at (2, 1) alone, while the
  // almost white one is copied to (3, 1).
  QTest::newRow("inside") << QPoint(1, 1) << QStringList{"ggggg", "grgwg", "g#rbg", "ggggg"};
  // Only the source's second row, from its second pixel on, is still inside: "rb" lands at (0, 0)
  // and (1, 0).
  QTest::newRow("cut on the left and top")
      << QPoint(-1, -1) << QStringList{"rbggg", "ggggg", "ggggg", "ggggg"};
  QTest::newRow("cut on the right and bottom")
      << QPoint(3, 3) << QStringList{"ggggg", "ggggg", "ggggg", "gggrg"};
  QTest::newRow("just right of it")
      << QPoint(5, 0) << QStringList{"ggggg", "ggggg", "ggggg", "ggggg"};
  QTest::newRow("just below it") << QPoint(0, 4) << QStringList{"ggggg", "ggggg", "ggggg", "ggggg"};
  QTest::newRow("just left of it")
      << QPoint(-3, 0) << QStringList{"ggggg", "ggggg", "ggggg", "ggggg"};
  QTest::newRow("just above it") << QPoint(0, -2)
                                 << QStringList{"ggggg", "ggggg", "ggggg", "ggggg"};
  // Both coordinates are close to the limits of int, so the clipping has to cope with them and
  // still write nothing.
  QTest::newRow("far outside") << QPoint(-2000000000, 2000000000)
                               << QStringList{"ggggg", "ggggg", "ggggg", "ggggg"};
}

void TestPixelOps::overlay_bitmap_copies_non_white_pixels_inside_the_destination() {
  QFETCH(QPoint, offset);
  QFETCH(QStringList, expected);
  QImage destination = art({"ggggg", "ggggg", "ggggg", "ggggg"});
  // The minimum size equals the destination's size, so nothing grows here and only the clipping
  // and the white test decide the result.
  overlay_bitmap(destination, art({"r.w", "#rb"}), offset, QSize(5, 4));
  QCOMPARE(to_art(destination), expected);
  QCOMPARE(destination.format(), QImage::Format_RGB32);
}

void TestPixelOps::overlay_bitmap_grows_the_destination() {
  // Larger than the source wants: the minimum size rules; old pixels stay, new are white.
  QImage destination = art({"gg", "gg"});
  // Width is the largest of 2, 3 and 4, height the largest of 2, 1 and 3. The source's white pixel
  // keeps the old green at (1, 0).
  overlay_bitmap(destination, art({"r.r"}), QPoint(0, 0), QSize(4, 3));
  QCOMPARE(to_art(destination), (QStringList{"rgr.", "gg..", "...."}));

  // The source larger than the minimum size; it grows even when the source lands outside.
  QImage small = art({"g"});
  // Growth goes by the source's own size, not by offset plus size: the result is 2 x 3, not 7 x 8.
  overlay_bitmap(small, art({"rr", "rr", "rr"}), QPoint(5, 5), QSize(1, 1));
  QCOMPARE(to_art(small), (QStringList{"g.", "..", ".."}));

  // A null destination becomes a white picture first.
  QImage none;
  overlay_bitmap(none, art({"b"}), QPoint(1, 0), QSize(2, 1));
  QCOMPARE(to_art(none), (QStringList{".b"}));
}

void TestPixelOps::overlay_bitmap_ignores_a_source_of_another_format() {
  for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_ARGB32,
                                QImage::Format_Indexed8, QImage::Format_Invalid}) {
    // An accepted source would also have grown this picture to 4 x 4, so the comparison shows that
    // neither pixels nor size change.
    QImage destination = art({"gg", "gg"});
    const QImage source =
        format == QImage::Format_Invalid ? QImage() : art({"rrr", "rrr", "rrr"}, format);
    overlay_bitmap(destination, source, QPoint(0, 0), QSize(4, 4));
    QCOMPARE(to_art(destination), (QStringList{"gg", "gg"}));
  }
}

void TestPixelOps::overlay_centred_mixes_channel_by_channel_data() {
  QTest::addColumn<QRgb>("source");
  QTest::addColumn<QRgb>("destination");
  QTest::addColumn<QRgb>("expected");

  // Windows' 0x0000FF is pure red: its green and blue (0) are taken, its red (255) is not.
  QTest::newRow("red onto green is black") << qRgb(255, 0, 0) << qRgb(0, 255, 0) << qRgb(0, 0, 0);
  // Each channel is decided alone: red 254 and blue 0 replace 10 and 30, but green 255 leaves the
  // 20.
  QTest::newRow("only 255 keeps a channel")
      << qRgb(254, 255, 0) << qRgb(10, 20, 30) << qRgb(254, 20, 0);
  QTest::newRow("white changes nothing")
      << qRgb(255, 255, 255) << qRgb(10, 20, 30) << qRgb(10, 20, 30);
  QTest::newRow("no 255 replaces the pixel")
      << qRgb(1, 2, 3) << qRgb(200, 200, 200) << qRgb(1, 2, 3);
}

void TestPixelOps::overlay_centred_mixes_channel_by_channel() {
  QFETCH(QRgb, source);
  QFETCH(QRgb, destination);
  QFETCH(QRgb, expected);
  QImage picture = filled(3, 3, destination);
  // A single pixel in a 3 x 3 box starts at (3 - 1) / 2 = 1, so (1, 1) is mixed and the corner
  // must stay as it was.
  overlay_centred(picture, filled(1, 1, source), QSize(3, 3));
  QCOMPARE(picture.pixel(1, 1), expected);
  QCOMPARE(picture.pixel(0, 0), destination | 0xFF000000);
}

void TestPixelOps::overlay_centred_places_the_source_in_the_box_data() {
  QTest::addColumn<QSize>("source_size");
  QTest::addColumn<QSize>("box");
  QTest::addColumn<QRect>("where");
  QTest::addColumn<QSize>("result_size");

  QTest::newRow("centred both ways")
      << QSize(2, 2) << QSize(6, 4) << QRect(2, 1, 2, 2) << QSize(6, 4);
  // Three columns are spare, so (6 - 3) / 2 = 1 goes to the left and 2 to the right; the three
  // spare rows split the same way.
  QTest::newRow("odd space: the smaller half before")
      << QSize(3, 1) << QSize(6, 4) << QRect(1, 1, 3, 1) << QSize(6, 4);
  QTest::newRow("as wide as the box")
      << QSize(6, 2) << QSize(6, 4) << QRect(0, 1, 6, 2) << QSize(6, 4);
  // Half of 6 - 8 would be -1, but the source starts at 0 and keeps its full width of 8.
  QTest::newRow("wider than the box: at 0, destination grows")
      << QSize(8, 2) << QSize(6, 4) << QRect(0, 1, 8, 2) << QSize(8, 4);
  QTest::newRow("taller than the box")
      << QSize(2, 7) << QSize(6, 4) << QRect(2, 0, 2, 7) << QSize(6, 7);
}

void TestPixelOps::overlay_centred_places_the_source_in_the_box() {
  QFETCH(QSize, source_size);
  QFETCH(QSize, box);
  QFETCH(QRect, where);
  QFETCH(QSize, result_size);
  // Smaller than every box in the table, so each row also tests growth. Black has no channel at
  // 255 and therefore replaces the pixel completely.
  QImage destination = white_picture(QSize(2, 2));
  overlay_centred(destination, filled(source_size.width(), source_size.height(), qRgb(0, 0, 0)),
                  box);
  QCOMPARE(destination.size(), result_size);
  for (int y = 0; y < destination.height(); ++y)
    for (int x = 0; x < destination.width(); ++x)
      QCOMPARE(destination.pixel(x, y), where.contains(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
}

void TestPixelOps::overlay_centred_ignores_a_source_of_another_format() {
  QImage destination = art({"gg", "gg"});
  overlay_centred(destination, art({"r"}, QImage::Format_RGB888), QSize(5, 5));
  QCOMPARE(to_art(destination), (QStringList{"gg", "gg"}));
}

void TestPixelOps::clear_to_white_paints_only_the_given_area() {
  QImage picture = art({"rrrr", "rrrr", "rrrr"});
  clear_to_white(picture, QSize(2, 2));
  QCOMPARE(to_art(picture), (QStringList{"..rr", "..rr", "rrrr"}));

  clear_to_white(picture, QSize(10, 10));  // larger than the picture: clipped
  QCOMPARE(to_art(picture), (QStringList{"....", "....", "...."}));
}

void TestPixelOps::copy_picture_copies_every_pixel_clipped() {
  QImage destination = art({"ggg", "ggg", "ggg"});
  // Unlike the overlays, white is copied too: the source's top right pixel whitens (0, 2). The
  // rest is cut off, and the destination does not grow.
  copy_picture(destination, art({"r.", "b#"}), QPoint(-1, 2));
  QCOMPARE(to_art(destination), (QStringList{"ggg", "ggg", ".gg"}));
  // An RGB888 source is accepted here, although the overlay functions ignore one.
  copy_picture(destination, art({"r.", "b#"}, QImage::Format_RGB888), QPoint(1, 0));
  QCOMPARE(to_art(destination), (QStringList{"gr.", "gb#", ".gg"}));
}

void TestPixelOps::crop_finds_the_smallest_area_with_content_data() {
  QTest::addColumn<QStringList>("picture");
  QTest::addColumn<bool>("found");
  QTest::addColumn<QRect>("rect");
  QTest::addColumn<QStringList>("cut");

  QTest::newRow("white") << QStringList{"....", "....", "...."} << false << QRect()
                         << QStringList{};
  // Content must span at least two columns and two rows; a single pixel or a one-pixel line counts
  // as nothing found.
  QTest::newRow("one pixel") << QStringList{"....", ".#..", "...."} << false << QRect()
                             << QStringList{};
  QTest::newRow("vertical line one pixel wide")
      << QStringList{"..#.", "..#.", "..#."} << false << QRect() << QStringList{};
  QTest::newRow("horizontal line one pixel high")
      << QStringList{"....", ".###", "...."} << false << QRect() << QStringList{};
  QTest::newRow("two by two block") << QStringList{".....", ".....", "..r#.", "..b#."} << true
                                    << QRect(2, 2, 2, 2) << QStringList{"r#", "b#"};
  // The bounds include both ends: columns 1 to 5 give a width of 5, rows 1 to 3 a height of 3.
  QTest::newRow("corners far apart") << QStringList{"......", ".r....", "......", ".....b"} << true
                                     << QRect(1, 1, 5, 3) << QStringList{"r....", ".....", "....b"};
  QTest::newRow("content on every edge") << QStringList{".#.", "#..", "..#"} << true
                                         << QRect(0, 0, 3, 3) << QStringList{".#.", "#..", "..#"};
  QTest::newRow("almost white counts")
      << QStringList{"w...", "...w"} << true << QRect(0, 0, 4, 2) << QStringList{"w...", "...w"};
  // The left edge moves from 2 to 1 to 0 over the first three rows, so a search that trusts the
  // first row with content would cut too much.
  QTest::newRow("widest row not the first")
      << QStringList{"..#..", ".#.#.", "#...#", "..#.."} << true << QRect(0, 0, 5, 4)
      << QStringList{"..#..", ".#.#.", "#...#", "..#.."};
}

void TestPixelOps::crop_finds_the_smallest_area_with_content() {
  QFETCH(QStringList, picture);
  QFETCH(bool, found);
  QFETCH(QRect, rect);
  QFETCH(QStringList, cut);
  const std::optional<CroppedPicture> result = crop_to_content(art(picture));
  QCOMPARE(result.has_value(), found);
  // Rows that expect nothing carry an empty rect and cut that are not compared, and result must
  // not be dereferenced without a value.
  if (!found) return;
  QCOMPARE(result->rect, rect);
  QCOMPARE(result->picture.format(), QImage::Format_RGB32);
  QCOMPARE(to_art(result->picture), cut);
}

void TestPixelOps::crop_refuses_another_format() {
  // In RGB32 this solid 2 x 2 block would be found, so the format alone causes the refusal.
  QVERIFY(!crop_to_content(art({"##", "##"}, QImage::Format_RGB888)).has_value());
  QVERIFY(!crop_to_content(QImage()).has_value());
}

// The class is defined in this .cpp, so the moc output has to be included after it for the slots
// to link.
QTEST_MAIN(TestPixelOps)
#include "test_pixel_ops.moc"
