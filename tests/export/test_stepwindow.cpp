/*
 * Checks how a TForm9 plays a row of cell pictures beside a full sheet. Cells go in through
 * set_step_frames, which stores outlined copies in step_frames; show_step_window puts the sheet in
 * Image1 and sets frame_index back to 0; a Timer1Timer call then shows the cell at frame_index in
 * Image2 and moves the index on. The tests call Timer1Timer and Image2MouseDown directly for the
 * most part, so results do not depend on real time. Each test builds its own window, so index and
 * speed start afresh.
 */
#include "export/stepwindow.h"

#include <QTimer>
#include <QtTest>

namespace {

constexpr QRgb kBlack = 0xFF000000;

// A cell filled with one colour, so that the shown cell can be told by its inside.
QImage solid_cell(QRgb colour, QSize size = QSize(8, 6),
                  QImage::Format format = QImage::Format_RGB32) {
  // A new QImage of a given size holds uninitialised pixels, so the fill is what makes the colour
  // comparisons valid.
  QImage cell(size, format);
  cell.fill(QColor::fromRgb(colour));
  return cell;
}

// Colours stay distinct and within a byte for i from 0 to 6: 0 gives (10, 200, 100) and 6 gives
// (250, 20, 220). At 7 red would be 290 and green -10, which qRgb cuts to their low bytes.
QRgb cell_colour(int i) {
  return qRgb(10 + 40 * i, 200 - 30 * i, 100 + 20 * i);
}

std::vector<QImage> numbered_cells(int count, QSize size = QSize(8, 6)) {
  std::vector<QImage> cells;
  for (int i = 0; i < count; ++i) cells.push_back(solid_cell(cell_colour(i), size));
  return cells;
}

// The index of the cell whose inside colour Image2 shows; -1 for none.
int shown_cell(const TForm9& window, int count) {
  // Pixel (1, 1) lies inside the outline only if the picture is at least 3 by 3. A null picture
  // has width 0 and so also gives -1.
  const QImage& shown = window.Image2->picture();
  if (shown.width() < 3 || shown.height() < 3) return -1;
  for (int i = 0; i < count; ++i) {
    if (shown.pixel(1, 1) == cell_colour(i)) return i;
  }
  return -1;
}

}  // namespace

class StepWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void starts_empty_and_cycling() {
    TForm9 window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Step-by-step Stroke Order"));
    QVERIFY(window.step_frames.empty());
    QCOMPARE(window.frame_index, 0);
    // The timer runs from construction on, before there are cells, so a tick must cope with an
    // empty list.
    QVERIFY(window.Timer1->isActive());
    QCOMPARE(window.Timer1->interval(), 900);
    QVERIFY(!window.isVisible());
    // A tick without cells shows nothing.
    window.Timer1Timer();
    QVERIFY(window.Image2->picture().isNull());
    QCOMPARE(window.frame_index, 0);
  }

  void cells_are_outlined_copies() {
    TForm9 window;
    // Another picture format and another size than the first cell.
    const std::vector<QImage> cells = {
        solid_cell(cell_colour(0), QSize(6, 5)),
        solid_cell(cell_colour(1), QSize(4, 3), QImage::Format_RGB888)};
    window.set_step_frames(cells);
    QCOMPARE(window.step_frames.size(), size_t(2));
    for (size_t i = 0; i < cells.size(); ++i) {
      const QImage& framed = window.step_frames[i];
      QCOMPARE(framed.size(), cells[i].size());
      // The second cell goes in as RGB888, so this fails if the copies merely keep the format they
      // came in.
      QCOMPARE(framed.format(), QImage::Format_RGB32);
      for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < framed.width(); ++x) {
          // The outline is one pixel wide and lies within the cell, whose size does not grow. Of
          // the 4 by 3 cell only (1, 1) and (2, 1) keep their colour.
          const bool edge = x == 0 || y == 0 || x == framed.width() - 1 || y == framed.height() - 1;
          QCOMPARE(framed.pixel(x, y), edge ? kBlack : cell_colour(int(i)));
        }
      }
      // The caller's cells keep their pixels.
      QCOMPARE(cells[i].pixel(0, 0) | 0xFF000000, cell_colour(int(i)));
    }
  }

  void new_cells_replace_old_ones() {
    TForm9 window;
    window.set_step_frames(numbered_cells(3));
    // A second call replaces the list rather than adding to it: two cells remain, not five.
    window.set_step_frames(numbered_cells(2, QSize(5, 5)));
    QCOMPARE(window.step_frames.size(), size_t(2));
    QCOMPARE(window.step_frames[1].size(), QSize(5, 5));

    window.set_step_frames({});
    QVERIFY(window.step_frames.empty());
    window.Timer1Timer();
    QVERIFY(window.Image2->picture().isNull());

    window.set_step_frames(numbered_cells(2));
    // Emptying the list from outside must leave the window in the same state as setting no cells:
    // the tick finds nothing to show.
    TForm9::clear_step_frames(window.step_frames);
    QVERIFY(window.step_frames.empty());
    window.Timer1Timer();
    QVERIFY(window.Image2->picture().isNull());
  }

  // With n cells and t ticks from index 0, the cell shown is (t - 1) % n and the next index is t %
  // n. For 5 cells and 7 ticks that is 6 % 5 = 1 and 7 % 5 = 2.
  void ticks_cycle_through_the_cells_data() {
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("next");
    QTest::newRow("5 cells, first tick") << 5 << 1 << 0 << 1;
    QTest::newRow("5 cells, 4 ticks") << 5 << 4 << 3 << 4;
    QTest::newRow("5 cells, last cell") << 5 << 5 << 4 << 0;
    QTest::newRow("5 cells, wraps to the first") << 5 << 6 << 0 << 1;
    QTest::newRow("5 cells, second round") << 5 << 7 << 1 << 2;
    QTest::newRow("1 cell, always the same") << 1 << 3 << 0 << 0;
    QTest::newRow("2 cells, 11 ticks") << 2 << 11 << 0 << 1;
  }
  void ticks_cycle_through_the_cells() {
    QFETCH(int, cells);
    QFETCH(int, ticks);
    QFETCH(int, shown);
    QFETCH(int, next);
    TForm9 window;
    window.set_step_frames(numbered_cells(cells));
    window.show_step_window(solid_cell(qRgb(255, 255, 255), QSize(100, 60)));
    // Control does not return to the event loop between these calls, so Timer1 cannot slip in a
    // tick of its own and upset the count.
    for (int i = 0; i < ticks; ++i) window.Timer1Timer();
    QCOMPARE(shown_cell(window, cells), shown);
    QCOMPARE(window.Image2->picture(), window.step_frames[shown]);
    QCOMPARE(window.frame_index, next);
  }

  void the_cell_view_takes_each_cells_size() {
    TForm9 window;
    window.set_step_frames(
        {solid_cell(cell_colour(0), QSize(8, 6)), solid_cell(cell_colour(1), QSize(12, 9))});
    window.Timer1Timer();
    QCOMPARE(window.Image2->size(), QSize(8, 6));
    window.Timer1Timer();
    QCOMPARE(window.Image2->size(), QSize(12, 9));
  }

  void a_tick_past_the_end_does_nothing() {
    // Fewer cells arrive while the next index points further on; only showing the window
    // starts again at the first.
    TForm9 window;
    // Four ticks over five cells show cell 3 and leave the index at 4. With two cells only 0 and 1
    // are valid, so the tick must check the index before reading step_frames, and keep both
    // picture and index.
    window.set_step_frames(numbered_cells(5));
    for (int i = 0; i < 4; ++i) window.Timer1Timer();
    QCOMPARE(window.frame_index, 4);
    const QImage before = window.Image2->picture();
    window.set_step_frames(numbered_cells(2));
    window.Timer1Timer();
    QCOMPARE(window.frame_index, 4);
    QCOMPARE(window.Image2->picture(), before);
  }

  void a_tick_keeps_the_window_as_wide_as_the_sheet() {
    TForm9 window;
    window.set_step_frames(numbered_cells(2));
    window.show_step_window(solid_cell(qRgb(255, 255, 255), QSize(100, 60)));
    // The sheet is 100 by 60 and the window adds 2 to its width and 3 to its height. The tick has
    // to undo this widening, giving 102 by 63 again.
    window.resize(300, window.height());
    window.Timer1Timer();
    QCOMPARE(window.width(), 102);
    QCOMPARE(window.height(), 63);
  }

  void showing_sizes_centres_and_restarts() {
    TForm9 window;
    // A fixed screen size makes the expected position independent of the machine's real screen.
    window.set_screen_size(QSize(1000, 800));
    // The flag, the two ticks and the stopped timer set up a used window, so that the checks below
    // show what show_step_window itself resets.
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.set_step_frames(numbered_cells(3));
    window.Timer1Timer();
    window.Timer1Timer();
    window.Timer1->stop();

    QImage sheet = solid_cell(qRgb(255, 255, 255), QSize(240, 130));
    // One odd pixel makes the sheet differ from a plain white picture, so the comparison also
    // proves the content was taken over.
    sheet.setPixel(5, 7, qRgb(1, 2, 3));
    window.show_step_window(sheet);

    QVERIFY(window.isVisible());
    QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(window.size(), QSize(242, 133));
    QCOMPARE(window.Image1->geometry(), QRect(0, 0, 240, 130));
    QCOMPARE(window.Image1->picture(), sheet);
    // Centring counts the window frame, not just the client area. With no frame, 242 by 133 on a
    // 1000 by 800 screen would land at (379, 333).
    const QSize outer = window.frameGeometry().size();
    QCOMPARE(window.frameGeometry().topLeft(),
             QPoint((1000 - outer.width()) / 2, (800 - outer.height()) / 2));
    QVERIFY(window.Timer1->isActive());
    QCOMPARE(window.frame_index, 0);
    // The cell of before is gone until the first tick shows the first cell.
    QVERIFY(window.Image2->picture().isNull());
    window.Timer1Timer();
    QCOMPARE(shown_cell(window, 3), 0);
  }

  void the_renderers_calling_order_places_the_cell_in_the_bottom_band() {
    TForm9 window;
    const QSize cell(80, 96);
    const QImage sheet = solid_cell(qRgb(255, 255, 255), QSize(320, 96 + 96 + 15));
    window.set_step_frames(numbered_cells(4, cell));
    // Image2 is placed before the window is shown, so neither showing nor the tick may move it.
    // The sheet is 207 high and the cell 96, which puts the cell's top at 111.
    window.Image2->move(0, sheet.height() - cell.height());
    window.show_step_window(sheet);
    window.Timer1Timer();
    QCOMPARE(window.Image2->geometry(), QRect(QPoint(0, sheet.height() - cell.height()), cell));
    QVERIFY(window.Image2->isVisible());
  }

  // Each press moves the interval by 100 ms from 900, and a press that includes the left button is
  // a faster one. The interval stops at 100, and presses beyond that are not saved up: after
  // twelve left presses one right press gives 200.
  void clicks_change_the_speed_data() {
    QTest::addColumn<QString>("clicks");  // l: left button, r: right, m: middle, b: both
    QTest::addColumn<int>("interval");
    QTest::newRow("one left") << "l" << 800;
    QTest::newRow("three left") << "lll" << 600;
    QTest::newRow("three left, one right") << "lllr" << 700;
    QTest::newRow("one right") << "r" << 1000;
    QTest::newRow("middle is slower") << "m" << 1000;
    QTest::newRow("left and right together are faster") << "b" << 800;
    QTest::newRow("eight left") << "llllllll" << 100;
    QTest::newRow("nine left stop at the shortest") << "lllllllll" << 100;
    QTest::newRow("twelve left, then right") << "llllllllllllr" << 200;
  }
  void clicks_change_the_speed() {
    QFETCH(QString, clicks);
    QFETCH(int, interval);
    TForm9 window;
    for (QChar click : clicks) {
      switch (click.unicode()) {
        case 'l':
          window.Image2MouseDown(Qt::LeftButton);
          break;
        case 'r':
          window.Image2MouseDown(Qt::RightButton);
          break;
        case 'm':
          window.Image2MouseDown(Qt::MiddleButton);
          break;
        case 'b':
          window.Image2MouseDown(Qt::LeftButton | Qt::RightButton);
          break;
      }
    }
    QCOMPARE(window.Timer1->interval(), interval);
    QCOMPARE(window.Image2->toolTip(),
             QStringLiteral("Display speed:%1ms. Left mouse button: faster; "
                            "Right button:slower")
                 .arg(interval));
    QVERIFY(window.Timer1->isActive());
  }

  void a_new_sheet_keeps_the_speed() {
    TForm9 window;
    window.set_step_frames(numbered_cells(3));
    window.show_step_window(solid_cell(qRgb(255, 255, 255), QSize(100, 60)));
    window.Timer1Timer();
    window.Timer1Timer();
    window.Image2MouseDown(Qt::LeftButton);
    window.Image2MouseDown(Qt::LeftButton);
    QCOMPARE(window.Timer1->interval(), 700);

    // Colours 4 and 5 do not occur among the first three cells, so an old cell cannot pass for a
    // new one.
    const std::vector<QImage> next = {solid_cell(cell_colour(4)), solid_cell(cell_colour(5))};
    window.set_step_frames(next);
    window.show_step_window(solid_cell(qRgb(255, 255, 255), QSize(120, 70)));
    QCOMPARE(window.Timer1->interval(), 700);
    QVERIFY(window.Timer1->isActive());
    QCOMPARE(window.Image2->toolTip(), TForm9::speed_hint(700));
    // The index stood at 2 before the new sheet. Had showing not reset it, it would lie past the
    // two new cells and this tick would show nothing.
    window.Timer1Timer();
    QCOMPARE(window.Image2->picture().pixel(1, 1), cell_colour(4));
  }

  void mouse_presses_on_the_cell_reach_the_handler() {
    TForm9 window;
    window.set_step_frames(numbered_cells(2, QSize(40, 30)));
    window.Image2->move(0, 50);
    window.show_step_window(solid_cell(qRgb(255, 255, 255), QSize(100, 80)));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The tick gives Image2 the cell's size, 40 by 30, so that the click at (5, 5) falls on it.
    // The later click on Image1 at (90, 10) is well clear of the cell, which starts at (0, 50).
    window.Timer1Timer();

    QTest::mouseClick(window.Image2, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(window.Timer1->interval(), 1000);
    QTest::mouseClick(window.Image2, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(window.Image2, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(window.Timer1->interval(), 800);
    // The sheet around the cell does not change the speed.
    QTest::mouseClick(window.Image1, Qt::LeftButton, {}, QPoint(90, 10));
    QCOMPARE(window.Timer1->interval(), 800);
  }

  void closing_only_hides() {
    TForm9 window;
    window.set_step_frames(numbered_cells(2));
    window.show_step_window(solid_cell(qRgb(255, 255, 255), QSize(100, 60)));
    // The window is a local object, so closing must not delete it. Its cells have to survive as
    // well, since it is shown again without setting them anew.
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(window.step_frames.size(), size_t(2));
    // Shown again for the next sheet.
    window.show_step_window(solid_cell(qRgb(255, 255, 255), QSize(100, 60)));
    QVERIFY(window.isVisible());
  }
};

// QTEST_MAIN sets up the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(StepWindowTest)
#include "test_stepwindow.moc"
