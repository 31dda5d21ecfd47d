// Frame capture: which presented frames a play records, with which delay, as what picture;
// and the Mitchell resampling the GIF export shrinks frames with.

#include "imaging/resample.h"
#include "player/animationplayer.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

constexpr int kBox = 200;

QImage filled(QSize size, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
  QImage picture(size, format);
  picture.fill(colour);
  return picture;
}

// A player set up the way the writing pad sets one up, from an empty program folder, with
// capture switched on and a playback list of `list_size` records.
struct CapturingPlayer {
  QTemporaryDir program_dir;
  SimplePlayerHost host;
  TAnimationPlayer player{nullptr, host};

  explicit CapturingPlayer(int list_size = 20) {
    player.box_width = player.box_height = kBox;
    player.init_player(program_dir.path());
    player.capture_frames = true;
    player.play_list.assign(list_size, TStrokePoint{});
  }
};

bool every_pixel_is(const QImage& picture, QRgb colour) {
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != colour) return false;
  return true;
}

// Two-colour checkerboard with one-pixel squares.
QImage checkerboard(int size) {
  QImage picture(size, size, QImage::Format_RGB32);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) picture.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
  return picture;
}

// Left half `left`, right half `right`, grey levels.
QImage vertical_edge(QSize size, int left, int right) {
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const int level = x < size.width() / 2 ? left : right;
      picture.setPixel(x, y, qRgb(level, level, level));
    }
  return picture;
}

}  // namespace

class TestCapture : public QObject {
  Q_OBJECT

 private slots:
  void recording_rule_data();
  void recording_rule();
  void a_play_records_its_beats_stroke_ends_and_last_frame();
  void delay_in_hundredths_data();
  void delay_in_hundredths();
  void recorded_frame_is_a_copy_of_its_own();
  void recorded_frame_has_the_control_size_data();
  void recorded_frame_has_the_control_size();
  void free_frames_empties_the_list();

  void resample_keeps_a_uniform_colour_data();
  void resample_keeps_a_uniform_colour();
  void resample_halves_a_checkerboard_to_mid_grey();
  void resample_rings_slightly_at_an_edge();
  void resample_with_an_empty_picture_data();
  void resample_with_an_empty_picture();
};

void TestCapture::recording_rule_data() {
  QTest::addColumn<bool>("capture");
  QTest::addColumn<int>("every");
  QTest::addColumn<int>("counter");
  QTest::addColumn<bool>("now");
  QTest::addColumn<int>("play_pos");
  QTest::addColumn<bool>("recorded");

  // The playback list has 20 records: the last is at 19.
  QTest::newRow("first frame of a play") << true << 6 << 1 << false << 0 << true;
  QTest::newRow("second frame") << true << 6 << 2 << false << 1 << false;
  QTest::newRow("sixth frame is not a beat") << true << 6 << 6 << false << 5 << false;
  QTest::newRow("seventh frame") << true << 6 << 7 << false << 6 << true;
  QTest::newRow("thirteenth frame") << true << 6 << 13 << false << 10 << true;
  QTest::newRow("every third") << true << 3 << 4 << false << 3 << true;
  QTest::newRow("capture now off the beat") << true << 6 << 3 << true << 2 << true;
  QTest::newRow("one before the last record") << true << 6 << 3 << false << 18 << false;
  QTest::newRow("at the last record") << true << 6 << 3 << false << 19 << true;
  QTest::newRow("past the last record") << true << 6 << 3 << false << 20 << true;
  QTest::newRow("step 0 records every frame") << true << 0 << 3 << false << 2 << true;
  QTest::newRow("negative step records every frame") << true << -4 << 5 << false << 2 << true;
  QTest::newRow("capture off, on the beat") << false << 6 << 1 << false << 0 << false;
  QTest::newRow("capture off, now and last") << false << 6 << 3 << true << 19 << false;
}

void TestCapture::recording_rule() {
  QFETCH(bool, capture);
  QFETCH(int, every);
  QFETCH(int, counter);
  QFETCH(bool, now);
  QFETCH(int, play_pos);
  QFETCH(bool, recorded);

  CapturingPlayer f;
  f.player.capture_frames = capture;
  f.player.capture_every = every;
  f.player.frame_counter = counter;
  f.player.play_pos = play_pos;
  const QImage frame = filled({kBox, kBox}, qRgb(10, 120, 230));

  f.player.present_frame(frame, now);

  // Shown in every case, counted in every case, recorded only when the rule says so.
  QCOMPARE(f.player.control_picture, frame);
  QCOMPARE(f.player.frame_counter, counter + 1);
  QCOMPARE(int(f.player.frames.size()), recorded ? 1 : 0);
  if (recorded) QCOMPARE(f.player.frames[0].picture, frame);
}

void TestCapture::a_play_records_its_beats_stroke_ends_and_last_frame() {
  // Fourteen frames 30 ms apart on the play's clock, the play list advancing one record per
  // frame; frame 4 ends a stroke.
  constexpr int kFrames = 14;
  CapturingPlayer f(kFrames);
  for (int n = 1; n <= kFrames; ++n) {
    f.player.play_pos = n - 1;
    f.player.play_clock_ms = 1000 + 30 * n;
    f.player.present_frame(filled({kBox, kBox}, qRgb(n, 0, 0)), n == 4);
  }

  std::vector<int> numbers, delays;
  for (const FrameRecord& record : f.player.frames) {
    numbers.push_back(qRed(record.picture.pixel(0, 0)));
    delays.push_back(record.delay);
  }
  QCOMPARE(numbers, (std::vector<int>{1, 4, 7, 13, 14}));
  // Each stood until the next recorded frame; the last one's time is not known yet.
  QCOMPARE(delays, (std::vector<int>{9, 9, 18, 3, 0}));
  QCOMPARE(f.player.frame_counter, kFrames + 1);
}

void TestCapture::delay_in_hundredths_data() {
  QTest::addColumn<int>("first_ms");
  QTest::addColumn<int>("second_ms");
  QTest::addColumn<QList<int>>("delays");

  QTest::newRow("flash frame 250") << 1000 << 1250 << QList<int>{25, 0};
  QTest::newRow("stroke pause 3600") << 1000 << 4600 << QList<int>{360, 0};
  QTest::newRow("one tick: the first never showed") << 1030 << 1030 << QList<int>{0};
  QTest::newRow("4 ms: within a hundredth") << 1000 << 1004 << QList<int>{0};
  QTest::newRow("6 ms") << 1000 << 1006 << QList<int>{1, 0};
  QTest::newRow("15: half to even 2") << 1000 << 1015 << QList<int>{2, 0};
  QTest::newRow("25: half to even 2") << 1000 << 1025 << QList<int>{2, 0};
  // Times round, not their differences, so delays add up to the play's time.
  QTest::newRow("1005 to 1015") << 1005 << 1015 << QList<int>{2, 0};
  QTest::newRow("1015 to 1025") << 1015 << 1025 << QList<int>{0};
}

void TestCapture::delay_in_hundredths() {
  QFETCH(int, first_ms);
  QFETCH(int, second_ms);
  QFETCH(QList<int>, delays);

  CapturingPlayer f;
  f.player.play_clock_ms = first_ms;
  f.player.present_frame(filled({kBox, kBox}, qRgb(0, 0, 0)), true);
  f.player.play_clock_ms = second_ms;
  f.player.present_frame(filled({kBox, kBox}, qRgb(0, 0, 9)), true);
  QList<int> recorded;
  for (const FrameRecord& record : f.player.frames) recorded << record.delay;
  QCOMPARE(recorded, delays);
  // What stands at the end is the later frame.
  QCOMPARE(qBlue(f.player.frames.back().picture.pixel(0, 0)), 9);
}

void TestCapture::recorded_frame_is_a_copy_of_its_own() {
  // The frame's pixels live in a buffer the caller keeps drawing into, as the display
  // picture is recomposed for every tick; a record that shares them would change too.
  std::vector<uint32_t> pixels(kBox * kBox, 0xFF2040C0);
  const QImage frame(reinterpret_cast<const uchar*>(pixels.data()), kBox, kBox, kBox * 4,
                     QImage::Format_RGB32);
  CapturingPlayer f;
  f.player.present_frame(frame, true);
  std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFF);

  QCOMPARE(int(f.player.frames.size()), 1);
  QVERIFY(every_pixel_is(f.player.frames[0].picture, 0xFF2040C0));
  QVERIFY(every_pixel_is(f.player.control_picture, 0xFF2040C0));
}

void TestCapture::recorded_frame_has_the_control_size_data() {
  QTest::addColumn<QSize>("frame_size");
  QTest::addColumn<QImage::Format>("format");

  QTest::newRow("same size") << QSize(kBox, kBox) << QImage::Format_RGB32;
  QTest::newRow("wider and lower") << QSize(kBox + 50, kBox - 80) << QImage::Format_RGB32;
  QTest::newRow("smaller") << QSize(30, 40) << QImage::Format_RGB32;
  QTest::newRow("24-bit frame") << QSize(kBox, kBox) << QImage::Format_RGB888;
}

void TestCapture::recorded_frame_has_the_control_size() {
  QFETCH(QSize, frame_size);
  QFETCH(QImage::Format, format);

  CapturingPlayer f;
  const QRgb colour = qRgb(200, 30, 60);
  f.player.present_frame(filled(frame_size, colour, format), true);

  QCOMPARE(int(f.player.frames.size()), 1);
  const QImage& picture = f.player.frames[0].picture;
  QCOMPARE(picture.size(), QSize(kBox, kBox));
  QCOMPARE(picture.format(), QImage::Format_RGB32);
  // The frame at (0, 0), cut at the control's edge; white where it does not reach.
  for (int y = 0; y < kBox; ++y)
    for (int x = 0; x < kBox; ++x) {
      const QRgb expected = QRect(QPoint(0, 0), frame_size).contains(x, y) ? colour : 0xFFFFFFFF;
      if (picture.pixel(x, y) != expected)
        QFAIL(qPrintable(
            QString("pixel %1, %2 is %3").arg(x).arg(y).arg(picture.pixel(x, y), 0, 16)));
    }
}

void TestCapture::free_frames_empties_the_list() {
  CapturingPlayer f;
  for (int n = 0; n < 3; ++n) {
    f.player.play_clock_ms = 1000 + 30 * n;
    f.player.present_frame(filled({kBox, kBox}, qRgb(n, n, n)), true);
  }
  QCOMPARE(int(f.player.frames.size()), 3);

  f.player.free_frames();
  QVERIFY(f.player.frames.empty());
  f.player.free_frames();  // an empty list is fine
  QVERIFY(f.player.frames.empty());

  // The next play records into the emptied list from its first frame.
  f.player.frame_counter = 1;
  f.player.present_frame(filled({kBox, kBox}, qRgb(9, 9, 9)), false);
  QCOMPARE(int(f.player.frames.size()), 1);
  QCOMPARE(f.player.frames[0].picture.pixel(5, 5), qRgb(9, 9, 9));
}

void TestCapture::resample_keeps_a_uniform_colour_data() {
  QTest::addColumn<QSize>("source_size");
  QTest::addColumn<QSize>("target_size");
  QTest::addColumn<QImage::Format>("format");

  QTest::newRow("half size") << QSize(200, 200) << QSize(100, 100) << QImage::Format_RGB32;
  QTest::newRow("half of odd size") << QSize(201, 99) << QSize(100, 50) << QImage::Format_RGB32;
  QTest::newRow("enlarged") << QSize(50, 30) << QSize(130, 77) << QImage::Format_RGB32;
  QTest::newRow("one pixel to many") << QSize(1, 1) << QSize(5, 3) << QImage::Format_RGB32;
  QTest::newRow("many to one pixel") << QSize(64, 48) << QSize(1, 1) << QImage::Format_RGB32;
  QTest::newRow("24-bit source") << QSize(33, 17) << QSize(16, 8) << QImage::Format_RGB888;
  QTest::newRow("alpha is ignored") << QSize(40, 40) << QSize(20, 20) << QImage::Format_ARGB32;
}

void TestCapture::resample_keeps_a_uniform_colour() {
  QFETCH(QSize, source_size);
  QFETCH(QSize, target_size);
  QFETCH(QImage::Format, format);

  // Alpha 0x40 only matters to the ARGB32 row; the other formats have none.
  const QImage source = filled(source_size, qRgba(0x33, 0x66, 0xCC, 0x40), format);
  QImage target = filled(target_size, qRgb(0, 0, 0));
  resample_picture(source, target);

  QCOMPARE(target.size(), target_size);
  QCOMPARE(target.format(), QImage::Format_RGB32);
  QVERIFY(every_pixel_is(target, qRgb(0x33, 0x66, 0xCC)));
}

void TestCapture::resample_halves_a_checkerboard_to_mid_grey() {
  QImage target(32, 32, QImage::Format_RGB32);
  resample_picture(checkerboard(64), target);

  // Byte values are averaged as they are (no gamma), so black and white give 127.5. The
  // outermost pixels see the clamped edge, where the pattern does not go on.
  for (int y = 1; y < 31; ++y)
    for (int x = 1; x < 31; ++x) {
      const QRgb p = target.pixel(x, y);
      for (int channel : {qRed(p), qGreen(p), qBlue(p)})
        if (channel < 126 || channel > 129)
          QFAIL(qPrintable(QString("pixel %1, %2 is %3").arg(x).arg(y).arg(p, 0, 16)));
    }
}

void TestCapture::resample_rings_slightly_at_an_edge() {
  // Enlarged four times across, a step overshoots a little on both sides: Mitchell's
  // negative lobes are small (Catmull-Rom rings about twice as far; B-spline and linear
  // filters not at all).
  {
    QImage target(128, 4, QImage::Format_RGB32);
    resample_picture(vertical_edge({32, 4}, 64, 192), target);
    int low = 255, high = 0;
    for (int x = 0; x < 128; ++x) {
      low = std::min(low, qRed(target.pixel(x, 2)));
      high = std::max(high, qRed(target.pixel(x, 2)));
    }
    QCOMPARE(qRed(target.pixel(0, 2)), 64);
    QCOMPARE(qRed(target.pixel(127, 2)), 192);
    QVERIFY2(low >= 64 - 7 && low <= 64 - 2, qPrintable(QString("lowest %1").arg(low)));
    QVERIFY2(high >= 192 + 2 && high <= 192 + 7, qPrintable(QString("highest %1").arg(high)));
  }
  // From black to white the overshoot is cut at 0 and 255 rather than wrapping round, so
  // the step rises without a dip; and it is smooth, not a jump.
  {
    QImage target(128, 4, QImage::Format_RGB32);
    resample_picture(vertical_edge({32, 4}, 0, 255), target);
    for (int y = 0; y < 4; ++y) {
      QCOMPARE(target.pixel(0, y), qRgb(0, 0, 0));
      QCOMPARE(target.pixel(127, y), qRgb(255, 255, 255));
      int between = 0;
      for (int x = 1; x < 128; ++x) {
        const int level = qRed(target.pixel(x, y));
        QVERIFY2(level >= qRed(target.pixel(x - 1, y)), qPrintable(QString("dip at %1").arg(x)));
        QCOMPARE(target.pixel(x, y), qRgb(level, level, level));
        if (level > 0 && level < 255) ++between;
      }
      QVERIFY(between >= 3);
    }
  }
}

void TestCapture::resample_with_an_empty_picture_data() {
  QTest::addColumn<QImage>("source");
  QTest::addColumn<QSize>("target_size");
  QTest::addColumn<QImage>("expected");

  QTest::newRow("no source: white")
      << QImage() << QSize(7, 5) << filled({7, 5}, qRgb(255, 255, 255));
  QTest::newRow("no target: stays empty")
      << filled({8, 8}, qRgb(1, 2, 3)) << QSize(0, 0) << QImage();
  QTest::newRow("neither") << QImage() << QSize(0, 0) << QImage();
}

void TestCapture::resample_with_an_empty_picture() {
  QFETCH(QImage, source);
  QFETCH(QSize, target_size);
  QFETCH(QImage, expected);

  QImage target = target_size.isEmpty() ? QImage() : filled(target_size, qRgb(0, 0, 0));
  resample_picture(source, target);
  QCOMPARE(target, expected);
}

QTEST_MAIN(TestCapture)
#include "test_capture.moc"
