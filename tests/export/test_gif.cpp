#include "export/gif_export.h"
#include "full_disk.h"
#include "imaging/resample.h"
#include "platform/outline_ink.h"
#include "player/animationplayer.h"
#include "test_files.h"

#include <gif_lib.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

namespace {

// --- Reading a GIF back with giflib -----------------------------------------------------

struct DecodedGif {
  QString error;
  QByteArray version;
  QSize screen;
  std::vector<QImage> frames;  // the screen after each image
  std::vector<QRect> rects;    // where each image lies
  QList<int> delays;
  int controls = 0;         // graphic control extensions
  int loop_extensions = 0;  // NETSCAPE2.0 application extensions
  int loop_image = -1;
  int loop_count = -1;
  bool loop_before_control = false;
  bool transparency = false;
  bool disposal_keeps = true;  // every image is left in place for the next
};

struct ByteReader {
  const QByteArray* bytes;
  qsizetype pos = 0;
};

int read_bytes(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<ByteReader*>(gif->UserData);
  const int n = int(std::min<qsizetype>(length, reader->bytes->size() - reader->pos));
  std::memcpy(out, reader->bytes->constData() + reader->pos, n);
  reader->pos += n;
  return n;
}

DecodedGif decode_gif(const QByteArray& bytes) {
  DecodedGif result;
  result.version = bytes.left(6);
  ByteReader reader{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, read_bytes, &error);
  if (!gif) {
    result.error = GifErrorString(error);
    return result;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    result.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return result;
  }
  result.screen = QSize(gif->SWidth, gif->SHeight);
  QImage screen(result.screen, QImage::Format_RGB32);
  screen.fill(Qt::white);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    bool control_seen = false;
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == GRAPHICS_EXT_FUNC_CODE) {
        ++result.controls;
        control_seen = true;
        GraphicsControlBlock gcb;
        DGifExtensionToGCB(block.ByteCount, block.Bytes, &gcb);
        result.delays << gcb.DelayTime;
        result.transparency |= gcb.TransparentColor != NO_TRANSPARENT_COLOR;
        result.disposal_keeps &=
            gcb.DisposalMode <= DISPOSE_DO_NOT;  // none given, or left in place
      }
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        ++result.loop_extensions;
        result.loop_image = i;
        result.loop_before_control = !control_seen;
        if (e + 1 < image.ExtensionBlockCount) {
          const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
          if (data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount == 3 && data.Bytes[0] == 1)
            result.loop_count = data.Bytes[1] | data.Bytes[2] << 8;
        }
      }
    }
    const GifImageDesc& desc = image.ImageDesc;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    const QRect rect(desc.Left, desc.Top, desc.Width, desc.Height);
    result.rects.push_back(rect);
    if (!map || !QRect(QPoint(0, 0), result.screen).contains(rect)) {
      result.error = QStringLiteral("image %1 has no colours or lies off the screen").arg(i);
      break;
    }
    for (int y = 0; y < desc.Height; ++y)
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        const GifColorType c = map->Colors[std::min(index, map->ColorCount - 1)];
        screen.setPixel(desc.Left + x, desc.Top + y, qRgb(c.Red, c.Green, c.Blue));
      }
    result.frames.push_back(screen.copy());
  }
  // Extensions after the last image.
  for (int e = 0; e < gif->ExtensionBlockCount; ++e)
    result.loop_extensions += gif->ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE;
  DGifCloseFile(gif, &error);
  return result;
}

// --- Recorded frames --------------------------------------------------------------------

int colour_count(const QImage& picture) {
  QSet<QRgb> colours;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y) & 0xFFFFFF);
  return int(colours.size());
}

// The largest difference of one channel between two pictures of the same size.
int largest_difference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

// A character being written as the pad records it: a grey base, the strokes written so
// far in black, the current one in red with a moving pen square at its tip. With
// `shaded` some frames also carry a band of many colours (more than 256).
std::vector<FrameRecord> writing_frames(QSize size, const QList<int>& delays, bool shaded) {
  std::vector<FrameRecord> frames;
  QImage written(size, QImage::Format_RGB32);
  written.fill(Qt::white);
  {
    QPainter base(&written);
    base.setPen(QPen(QColor(200, 200, 200), 5));
    base.drawLine(size.width() / 5, size.height() / 3, size.width() * 4 / 5, size.height() / 3);
    base.drawLine(size.width() / 2, size.height() / 6, size.width() / 2, size.height() * 5 / 6);
  }
  const int n = int(delays.size());
  for (int i = 0; i < n; ++i) {
    const int x = size.width() / 6 + i * size.width() * 2 / (3 * std::max(1, n));
    const int y = size.height() * (i % 3 + 1) / 4;
    {
      QPainter ink(&written);
      ink.setPen(QPen(i % 2 ? QColor(0, 0, 0) : QColor(255, 0, 0), 3));
      ink.drawLine(size.width() / 6, y, x, y);
    }
    QImage frame = written.copy();
    QPainter extras(&frame);
    extras.fillRect(x - 3, y - 3, 7, 7, QColor(40, 80, 160));  // the pen
    extras.end();
    if (shaded && i % 3 != 2) {
      for (int yy = 0; yy < size.height() / 3; ++yy)
        for (int xx = 0; xx < size.width(); ++xx)
          frame.setPixel(xx, yy,
                         qRgb(xx * 255 / size.width(), yy * 3 * 255 / size.height(),
                              (xx + yy + 7 * i) & 0xFF));
    }
    frames.push_back(FrameRecord{frame, delays[i]});
  }
  return frames;
}

QImage resampled(const QImage& picture, QSize size) {
  QImage target(size, QImage::Format_RGB32);
  resample_picture(picture, target);
  return target;
}

bool has_colour(const QImage& picture, QRgb colour, int from_row, int to_row) {
  for (int y = std::max(0, from_row); y < std::min(picture.height(), to_row); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
  return false;
}

const QRgb kNoticeGrey = qRgb(0x99, 0x99, 0x99);
const QRgb kBrandColour = qRgb(0xAA, 0xAA, 0xDD);  // 0xDDAAAA as BBGGRR

// Answers the save dialog with a name in a fresh folder and keeps what was shown.
struct SaveRig {
  QTemporaryDir dir;
  platform::ScriptedDialogs dialogs;
  LangLookup lang = [](const QString& id) {
    return id == "1031" ? QStringLiteral("Saved as") : QString();
  };

  void save(const std::vector<FrameRecord>& frames, double scale, const QString& name) {
    dialogs.file_names.push_back(name);
    save_frames_as_gif(frames, scale, dialogs, dir.path(), lang);
  }
  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

}  // namespace

class GifExportTest : public QObject {
  Q_OBJECT

 private slots:
  // A play saved as a GIF and read back: one image per frame, the delays, the looping,
  // no transparency, and every frame showing what was recorded.
  void saved_animation_reads_back_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QList<int>>("recorded_delays");
    QTest::addColumn<bool>("shaded");
    QTest::addColumn<QList<int>>("delays");
    QTest::addColumn<QSize>("screen");
    // Each frame keeps the time it stood on the pad; the last frame rests five seconds.
    QTest::newRow("100%") << QSize(120, 90) << 1.0 << QList<int>{9, 5, 3, 1, 0, 25, 7} << false
                          << QList<int>{9, 5, 3, 1, 0, 25, 500} << QSize(120, 90);
    QTest::newRow("50%, ten frames")
        << QSize(200, 200) << 0.5 << QList<int>{0, 0, 12, 0, 0, 12, 0, 25, 0, 0} << false
        << QList<int>{0, 0, 12, 0, 0, 12, 0, 25, 0, 500} << QSize(100, 100);
    // 75.5 x 48.5: halves to the even neighbour.
    QTest::newRow("50%, odd size") << QSize(151, 97) << 0.5 << QList<int>{3, 3, 3} << false
                                   << QList<int>{3, 3, 500} << QSize(76, 48);
    QTest::newRow("50%, one frame")
        << QSize(200, 200) << 0.5 << QList<int>{12} << false << QList<int>{500} << QSize(100, 100);
    QTest::newRow("100%, many colours")
        << QSize(120, 90) << 1.0 << QList<int>{2, 2, 2, 2, 2, 2, 2} << true
        << QList<int>{2, 2, 2, 2, 2, 2, 500} << QSize(120, 90);
  }
  void saved_animation_reads_back() {
    QFETCH(QSize, size);
    QFETCH(double, scale);
    QFETCH(QList<int>, recorded_delays);
    QFETCH(bool, shaded);
    QFETCH(QList<int>, delays);
    QFETCH(QSize, screen);
    const std::vector<FrameRecord> frames = writing_frames(size, recorded_delays, shaded);
    SaveRig rig;
    rig.save(frames, scale, rig.dir.filePath("anim"));
    QCOMPARE(rig.files(), QStringList{"anim.gif"});
    QCOMPARE(rig.dialogs.shown.size(), 2);  // the save dialog, then the message
    QCOMPARE(rig.dialogs.shown.last(), "Saved as  " + rig.dir.filePath("anim"));

    const DecodedGif gif = decode_gif(read_file(rig.dir.filePath("anim.gif")));
    QVERIFY2(gif.error.isEmpty(), qPrintable(gif.error));
    QCOMPARE(gif.version, QByteArray("GIF89a"));
    QCOMPARE(gif.screen, screen);
    QCOMPARE(int(gif.frames.size()), int(frames.size()));
    QCOMPARE(gif.controls, int(frames.size()));
    QCOMPARE(gif.delays, delays);
    QCOMPARE(gif.loop_extensions, 1);
    QCOMPARE(gif.loop_image, 0);
    QCOMPARE(gif.loop_count, 0);
    QVERIFY(gif.loop_before_control);
    QVERIFY(!gif.transparency);
    QVERIFY(gif.disposal_keeps);
    QCOMPARE(gif.rects.front(), QRect(QPoint(0, 0), gif.screen));

    const int n = int(frames.size());
    for (int i = 0; i < n; ++i) {
      const QImage& shown = gif.frames[i];
      if (scale == 1.0) {
        const QImage& recorded = frames[i].picture;
        if (!shaded) {
          QVERIFY2(shown == recorded, qPrintable(QString("frame %1").arg(i)));
        } else {
          // Every frame in the shared palette: close.
          QVERIFY2(
              largest_difference(shown, recorded) <= 24,
              qPrintable(QString("frame %1: %2").arg(i).arg(largest_difference(shown, recorded))));
        }
        continue;
      }
      // Reduced frames: the later half carries the notice lines at the bottom.
      const QImage plain = resampled(frames[i].picture, gif.screen);
      const bool notice = i > n / 2 || n < 2;
      QCOMPARE(colour_count(plain) <= 256, true);
      if (!notice) {
        QVERIFY2(shown == plain, qPrintable(QString("frame %1").arg(i)));
      } else {
        QVERIFY2(shown != plain, qPrintable(QString("frame %1").arg(i)));
        const int h = gif.screen.height();
        QVERIFY2(has_colour(shown, kNoticeGrey, h - 20, h), qPrintable(QString::number(i)));
        QVERIFY2(has_colour(shown, kBrandColour, h - 50, h - 20), qPrintable(QString::number(i)));
        QVERIFY(!has_colour(shown, kNoticeGrey, 0, h - 20));
        QImage expected = plain;
        draw_gif_notice(expected, gif_brand_text);
        QVERIFY2(shown == expected, qPrintable(QString("frame %1").arg(i)));
      }
    }
  }

  // Each later image covers the rectangle that changed; a frame that changed nothing is a
  // single pixel, and the file is much smaller than whole frames.
  // A real play recorded and saved: each image of the file stands for as long as its frame
  // stood on the pad, counted in the play's own ticks, and the last one holds.
  void a_recorded_play_keeps_the_pads_pace_data() {
    QTest::addColumn<int>("pen_speed");
    QTest::addColumn<int>("stroke_interval");
    QTest::addColumn<bool>("two_colour");
    QTest::addColumn<int>("capture_every");
    QTest::newRow("default pen, no stroke pause") << 2 << 0 << false << 6;
    QTest::newRow("stroke pause 600 ms") << 2 << 5 << false << 6;
    QTest::newRow("two colours") << 2 << 0 << true << 6;
    QTest::newRow("every frame, slowest pen") << 0 << 1 << false << 0;
    QTest::newRow("fast pen") << 20 << 2 << false << 6;
  }
  void a_recorded_play_keeps_the_pads_pace() {
    QFETCH(int, pen_speed);
    QFETCH(int, stroke_interval);
    QFETCH(bool, two_colour);
    QFETCH(int, capture_every);

    QTemporaryDir program_dir;
    SimplePlayerHost host;
    host.work_folder = host.tmp_folder = program_dir.path();
    host.pen_speed = pen_speed;
    host.stroke_interval = stroke_interval;
    host.two_colour = two_colour;
    host.grey_base = false;
    TAnimationPlayer player(nullptr, host);
    player.box_width = player.box_height = 200;
    player.init_player(program_dir.path());
    player.work_folder = program_dir.path();
    player.character = "x";
    player.capture_frames = true;
    player.capture_every = capture_every;
    auto point = [](double x, double y) {
      TStrokePoint p;
      p.x = x;
      p.y = y;
      p.kind = kLine;
      p.pen_width = 4;
      return p;
    };
    player.raw_points = {point(40, 50),  point(160, 50),  TStrokePoint::stroke_end(kPlain),
                         point(100, 30), point(100, 170), TStrokePoint::stroke_end(kPlain),
                         point(50, 120), point(150, 140), TStrokePoint::stroke_end(kPlain)};
    player.stroke_list = split_into_strokes(player.raw_points);
    player.two_colour_mode = two_colour;
    player.grey_base = false;
    player.start_playback();

    // The time of each tick from the intervals the timer is armed with; a tick that
    // records a frame gives it that time.
    qint64 now = 0;
    QList<qint64> shown_at;
    while (player.playing) {
      now += player.playtimer->interval();
      const std::size_t before = player.frames.size();
      player.play_tick();
      if (!player.playing) break;
      QVERIFY(player.frames.size() <= before + 1);
      if (player.frames.size() > before) shown_at << now;
    }
    const std::vector<FrameRecord>& recorded = host.last_gif_frames;
    QCOMPARE(int(recorded.size()), int(shown_at.size()));
    QVERIFY(recorded.size() >= 3);

    SaveRig rig;
    rig.save(recorded, 1.0, rig.dir.filePath("play"));
    const DecodedGif gif = decode_gif(read_file(rig.dir.filePath("play.gif")));
    QVERIFY2(gif.error.isEmpty(), qPrintable(gif.error));
    QList<int> expected;
    auto hundredths = [](qint64 ms) { return qint64(std::nearbyint(double(ms) / 10)); };
    for (qsizetype i = 0; i + 1 < shown_at.size(); ++i)
      expected << int(hundredths(shown_at[i + 1]) - hundredths(shown_at[i]));
    expected << kGifLastFrameDelay;
    QCOMPARE(gif.delays, expected);
    // No image that a browser would show for a default tenth of a second in its place.
    for (qsizetype i = 0; i + 1 < gif.delays.size(); ++i) QVERIFY(gif.delays[i] >= 2);
  }

  void later_images_cover_only_the_change() {
    QImage blank(64, 48, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QImage square = blank;
    QPainter(&square).fillRect(10, 5, 10, 10, Qt::black);
    QImage moved = blank;
    moved.setPixel(40, 30, qRgb(255, 0, 0));
    const std::vector<FrameRecord> frames{
        {blank, 0}, {square, 0}, {square, 0}, {moved, 0}, {moved, 500}};
    const GifEncoding optimised = encode_gif(frames);
    const GifEncoding whole = encode_gif(frames, false);
    QVERIFY2(optimised.error.isEmpty(), qPrintable(optimised.error));
    QVERIFY2(whole.error.isEmpty(), qPrintable(whole.error));

    const DecodedGif gif = decode_gif(optimised.bytes);
    QVERIFY2(gif.error.isEmpty(), qPrintable(gif.error));
    const std::vector<QRect> rects{QRect(0, 0, 64, 48), QRect(10, 5, 10, 10), QRect(0, 0, 1, 1),
                                   QRect(QPoint(10, 5), QPoint(40, 30)), QRect(0, 0, 1, 1)};
    QCOMPARE(gif.rects, rects);
    for (std::size_t i = 0; i < frames.size(); ++i) QCOMPARE(gif.frames[i], frames[i].picture);

    const DecodedGif plain = decode_gif(whole.bytes);
    QVERIFY2(plain.error.isEmpty(), qPrintable(plain.error));
    for (std::size_t i = 0; i < frames.size(); ++i) {
      QCOMPARE(plain.rects[i], QRect(0, 0, 64, 48));
      QCOMPARE(plain.frames[i], frames[i].picture);
    }
    QVERIFY2(optimised.bytes.size() * 2 < whole.bytes.size(),
             qPrintable(QString("%1 vs %2").arg(optimised.bytes.size()).arg(whole.bytes.size())));
  }

  // Frames of many colours and frames whose colours do not all fit one table: frames of
  // 256 colours or fewer each decode exactly; beside a frame of more, every frame comes
  // close in the shared palette; and what did not change between two frames stays out of
  // the second image.
  void colour_tables_data() {
    QTest::addColumn<QList<QImage>>("pictures");
    QTest::addColumn<QRect>("second_image");  // where the second image must lie; empty: any
    // A gradient of 1000 colours above a black row.
    QImage shaded(1000, 2, QImage::Format_RGB32);
    for (int x = 0; x < 1000; ++x) {
      shaded.setPixel(x, 0, qRgb(x % 256, x / 4, 255 - x % 256));
      shaded.setPixel(x, 1, qRgb(0, 0, 0));
    }
    // The same with all but its first 200 pixels white: 202 colours, 200 of them unchanged.
    QImage cut = shaded;
    for (int x = 200; x < 1000; ++x) cut.setPixel(x, 0, qRgb(255, 255, 255));
    QTest::newRow("few after many") << QList<QImage>{shaded, cut} << QRect(200, 0, 800, 1);
    // Two frames of 200 colours each, 400 between them.
    QImage reds(200, 1, QImage::Format_RGB32), blues(200, 1, QImage::Format_RGB32);
    for (int x = 0; x < 200; ++x) {
      reds.setPixel(x, 0, qRgb(x, 0, 0));
      blues.setPixel(x, 0, qRgb(0, 0, x));
    }
    QTest::newRow("400 colours in all") << QList<QImage>{reds, blues, reds, blues} << QRect();
    // Two reduced frames that differ in one pixel.
    QImage touched = shaded;
    touched.setPixel(650, 1, qRgb(255, 0, 0));
    QTest::newRow("reduced twice") << QList<QImage>{shaded, touched} << QRect(650, 1, 1, 1);
  }
  void colour_tables() {
    QFETCH(QList<QImage>, pictures);
    QFETCH(QRect, second_image);
    std::vector<FrameRecord> frames;
    for (const QImage& picture : pictures) frames.push_back(FrameRecord{picture, 0});
    const GifEncoding encoded = encode_gif(frames);
    QVERIFY2(encoded.error.isEmpty(), qPrintable(encoded.error));
    const DecodedGif gif = decode_gif(encoded.bytes);
    QVERIFY2(gif.error.isEmpty(), qPrintable(gif.error));
    QCOMPARE(int(gif.frames.size()), int(pictures.size()));
    bool many = false;
    for (const QImage& picture : pictures) many |= colour_count(picture) > 256;
    for (int i = 0; i < int(pictures.size()); ++i) {
      if (!many) {
        QVERIFY2(gif.frames[i] == pictures[i], qPrintable(QString("frame %1").arg(i)));
      } else {
        // The palette keeps the mean error near two levels a channel; a pixel strays further.
        const int difference = largest_difference(gif.frames[i], pictures[i]);
        QVERIFY2(difference <= 16, qPrintable(QString("frame %1: %2").arg(i).arg(difference)));
      }
    }
    QCOMPARE(encoded.reduced_frames, many ? int(pictures.size()) : 0);
    if (!second_image.isEmpty()) QCOMPARE(gif.rects[1], second_image);
  }

  // Strokes drawn as anti-aliased outlines over an anti-aliased grey base and a grid: read
  // back, the frames still show the edges in tones between the ink and the paper, and each
  // comes close to what was recorded: exact while the frames have few colours, in the
  // shared palette once a shaded pen picture gives them many.
  void anti_aliased_ink_keeps_its_edge_tones_data() {
    QTest::addColumn<bool>("shaded_pen");
    QTest::addColumn<double>("tolerance");  // mean difference of a channel
    QTest::newRow("few colours") << false << 0.0;
    QTest::newRow("many colours") << true << 1.5;
  }
  void anti_aliased_ink_keeps_its_edge_tones() {
    QFETCH(bool, shaded_pen);
    QFETCH(double, tolerance);
    std::vector<QPainterPath> strokes;
    for (int i = 0; i < 3; ++i) {
      const double y = 30 + 45 * i;
      QPainterPath wedge;
      wedge.addPolygon(QPolygonF({QPointF(20, y - 6), QPointF(140, y + 8 + 3 * i),
                                  QPointF(140, y + 12 + 3 * i), QPointF(20, y + 6)}));
      strokes.push_back(wedge);
    }
    QImage base(160, 160, QImage::Format_RGB32);
    base.fill(Qt::white);
    {
      QPainter grid(&base);
      grid.setPen(QColor(0, 170, 255));
      grid.drawLine(80, 0, 80, 159);
      grid.drawLine(0, 80, 159, 80);
    }
    for (const QPainterPath& stroke : strokes) platform::fill_outline(base, stroke, 0xC0C0C0);
    std::vector<FrameRecord> frames;
    for (int k = 0; k <= 3; ++k) {
      QImage frame = base.copy();
      // The strokes written so far in black, the newest in blue.
      for (int i = 0; i < k; ++i)
        platform::fill_outline(frame, strokes[std::size_t(i)], i + 1 == k ? 0xFF0000 : 0x000000);
      if (shaded_pen)
        for (int y = 0; y < 20; ++y)
          for (int x = 0; x < 20; ++x)
            frame.setPixel(100 + 10 * k + x, 120 + y, qRgb(60 + 9 * x, 40 + 8 * y, 20 + x + y));
      frames.push_back(FrameRecord{frame, 5});
    }
    QCOMPARE(colour_count(frames.back().picture) > 256, shaded_pen);

    const GifEncoding encoded = encode_gif(frames);
    QVERIFY2(encoded.error.isEmpty(), qPrintable(encoded.error));
    const DecodedGif gif = decode_gif(encoded.bytes);
    QVERIFY2(gif.error.isEmpty(), qPrintable(gif.error));
    QCOMPARE(int(gif.frames.size()), 4);
    for (int i = 0; i < 4; ++i) {
      double difference = 0;
      for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
          const QRgb p = gif.frames[i].pixel(x, y), q = frames[i].picture.pixel(x, y);
          difference += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                        std::abs(qBlue(p) - qBlue(q));
        }
      difference /= 3 * 160 * 160;
      QVERIFY2(difference <= tolerance, qPrintable(QString("frame %1: %2").arg(i).arg(difference)));
    }
    // The first stroke's edges over the paper, left of the grid: the greys between black
    // and white that the recording has there, the file has too, some of them at least.
    QSet<int> recorded, shown;
    for (int y = 15; y < 50; ++y)
      for (int x = 20; x < 75; ++x) {
        const QRgb r = frames.back().picture.pixel(x, y), d = gif.frames.back().pixel(x, y);
        if (qRed(r) != qBlue(r) || qRed(r) == 0 || qRed(r) == 255) continue;
        recorded.insert(qRed(r));
        if (qRed(d) > 0 && qRed(d) < 255) shown.insert(qGray(d));
      }
    QVERIFY(recorded.size() > 30);
    QVERIFY2(shown.size() >= 4, qPrintable(QString::number(shown.size())));
  }

  void notice_lines_under_the_frame_data() {
    QTest::addColumn<QRgb>("fill");
    QTest::addColumn<bool>("notice_shows");
    QTest::newRow("white frame") << qRgb(255, 255, 255) << true;
    QTest::newRow("near-white frame") << qRgb(250, 252, 255) << true;
    QTest::newRow("light grey frame") << qRgb(249, 250, 250) << false;
  }
  void notice_lines_under_the_frame() {
    QFETCH(QRgb, fill);
    QFETCH(bool, notice_shows);
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(fill);
    picture.setPixel(50, 10, qRgb(0, 0, 0));  // a pixel of a stroke
    draw_gif_notice(picture, gif_brand_text);
    QCOMPARE(picture.size(), QSize(100, 100));
    QCOMPARE(picture.pixel(50, 10), qRgb(0, 0, 0));
    QCOMPARE(has_colour(picture, kNoticeGrey, 80, 100), notice_shows);
    QCOMPARE(has_colour(picture, kBrandColour, 50, 80), notice_shows);
    QVERIFY(!has_colour(picture, kNoticeGrey, 0, 80));
    QVERIFY(!has_colour(picture, kBrandColour, 0, 50));
    // The outline along the edges where the frame lets it through.
    const QRgb edge = notice_shows ? qRgb(0, 0, 0) : fill;
    for (const QPoint p :
         {QPoint(0, 0), QPoint(99, 0), QPoint(0, 99), QPoint(99, 99), QPoint(50, 0), QPoint(0, 50)})
      QCOMPARE(picture.pixel(p), edge);
    QCOMPARE(picture.pixel(50, 40), notice_shows ? qRgb(255, 255, 255) : fill);
  }

  // The chosen name gets ".gif" unless it already ends so; an old file is replaced.
  void file_name_and_message_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain name") << "anim"
                                << "anim.gif";
    QTest::newRow("with .gif") << "anim.gif"
                               << "anim.gif";
    QTest::newRow("with .GIF") << "Anim.GIF"
                               << "Anim.GIF";
    QTest::newRow("other suffix") << "anim.png"
                                  << "anim.png.gif";
  }
  void file_name_and_message() {
    QFETCH(QString, typed);
    QFETCH(QString, file);
    SaveRig rig;
    {
      QFile old(rig.dir.filePath(file));
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("an older file");
    }
    rig.save(writing_frames(QSize(40, 40), {1, 1}, false), 1.0, rig.dir.filePath(typed));
    QCOMPARE(rig.files(), QStringList{file});
    QCOMPARE(rig.dialogs.shown.last(), "Saved as  " + rig.dir.filePath(typed));
    QVERIFY(read_file(rig.dir.filePath(file)).startsWith("GIF89a"));
  }

  void cancel_writes_nothing() {
    SaveRig rig;
    rig.save(writing_frames(QSize(40, 40), {1, 1}, false), 1.0, QString());
    QCOMPARE(rig.dialogs.shown.size(), 1);  // the dialog alone
    QVERIFY(rig.files().isEmpty());
  }

  void no_frames_no_dialog() {
    SaveRig rig;
    save_frames_as_gif({}, 1.0, rig.dialogs, rig.dir.path(), rig.lang);
    QVERIFY(rig.dialogs.shown.isEmpty());
    QVERIFY(rig.files().isEmpty());
  }

  // A folder that cannot take the file (here a file stands where the folder should be):
  // the error is shown and nothing is left behind.
  void unwritable_folder_leaves_nothing() {
    SaveRig rig;
    {
      QFile blocker(rig.dir.filePath("folder"));
      QVERIFY(blocker.open(QIODevice::WriteOnly));
      blocker.write("not a folder");
    }
    rig.save(writing_frames(QSize(40, 40), {1, 1}, false), 1.0, rig.dir.filePath("folder/anim"));
    QCOMPARE(rig.dialogs.shown.size(), 2);
    QVERIFY2(rig.dialogs.shown.last().contains(rig.dir.filePath("folder/anim.gif")),
             qPrintable(rig.dialogs.shown.last()));
    QVERIFY(rig.dialogs.shown.last().endsWith(". Please try again using another filename."));
    QCOMPARE(rig.files(), QStringList{"folder"});
    QCOMPARE(read_file(rig.dir.filePath("folder")), QByteArray("not a folder"));
  }

  // A disk that fills up while the animation is written: the message names the file, and
  // the animation saved before under that name is still whole.
  void an_old_gif_survives_a_full_disk() {
    FullDisk disk;
    QVERIFY(disk.valid());
    platform::ScriptedDialogs dialogs;
    const LangLookup lang = [](const QString&) { return QString(); };
    dialogs.file_names.push_back(disk.file_path("anim"));
    save_frames_as_gif(writing_frames(QSize(20, 20), {1, 1}, false), 1.0, dialogs, disk.path(),
                       lang);
    const QByteArray old_bytes = read_file(disk.file_path("anim.gif"));
    QVERIFY(old_bytes.startsWith("GIF89a"));

    dialogs.shown.clear();
    dialogs.file_names.push_back(disk.file_path("anim"));
    disk.fill(256);
    save_frames_as_gif(writing_frames(QSize(300, 300), {1, 1, 1, 1, 1, 1}, true), 1.0, dialogs,
                       disk.path(), lang);
    disk.make_room();

    QVERIFY(!dialogs.shown.isEmpty());
    QVERIFY2(dialogs.shown.last().contains(disk.file_path("anim.gif")),
             qPrintable(dialogs.shown.join('|')));
    QCOMPARE(read_file(disk.file_path("anim.gif")), old_bytes);
    QCOMPARE(disk.files(), QStringList{"anim.gif"});
  }
};

QTEST_MAIN(GifExportTest)
#include "test_gif.moc"
