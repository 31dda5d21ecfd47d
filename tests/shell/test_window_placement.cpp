// Where a window that works with the pad opens beside the main window.

#include "shell/window_placement.h"

#include <QtTest>

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void beside_the_main_window_on_the_screen_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");

    const QRect hd(0, 0, 1280, 1024);
    // The main window's first place: bottom right, 3 and 35 pixels from the edges.
    const QRect bottom_right(1280 - 3 - 260, 1024 - 35 - 330, 260, 330);
    QTest::newRow("left of the window at the bottom right")
        << hd << bottom_right << QSize(420, 520)
        << QRect(QPoint(1017 - 8 - 420, 1024 - 520), QSize(420, 520));  // up to the bottom
    QTest::newRow("right of a window at the left edge")
        << hd << QRect(0, 300, 260, 330) << QSize(420, 520)
        << QRect(QPoint(268, 464 - 260), QSize(420, 520));  // centred on it
    QTest::newRow("above a window as wide as the screen")
        << hd << QRect(0, 600, 1280, 330) << QSize(420, 520)
        << QRect(QPoint(639 - 210, 600 - 8 - 520), QSize(420, 520));
    QTest::newRow("below a window at the top, wide as the screen")
        << hd << QRect(0, 0, 1280, 300) << QSize(420, 520)
        << QRect(QPoint(639 - 210, 308), QSize(420, 520));
    // A second screen to the right, and a panel at the top: the area's own coordinates.
    QTest::newRow("second screen with a panel")
        << QRect(1280, 30, 1920, 1050) << QRect(1280 + 1920 - 263, 1080 - 35 - 330, 260, 330)
        << QSize(420, 520) << QRect(QPoint(2937 - 8 - 420, 1080 - 520), QSize(420, 520));
    // No side has room (a 768-pixel screen at 200 %: 683 x 384 pixels of the desktop): the
    // side with most room, on the screen.
    QTest::newRow("small screen: on the screen, over as little as it can")
        << QRect(0, 0, 683, 384) << QRect(683 - 3 - 260, 384 - 35 - 330, 260, 330)
        << QSize(420, 520) << QRect(QPoint(0, 0), QSize(420, 520));
  }
  void beside_the_main_window_on_the_screen() {
    QFETCH(QRect, screen);
    QFETCH(QRect, anchor);
    QFETCH(QSize, size);
    QFETCH(QRect, expected);
    const QRect placed = place_beside(anchor, size, screen);
    QCOMPARE(placed, expected);
    QCOMPARE(placed.size(), size);
    if (size.width() <= screen.width() && size.height() <= screen.height())
      QVERIFY(screen.contains(placed));
  }
};

QTEST_APPLESS_MAIN(WindowPlacementTest)
#include "test_window_placement.moc"
