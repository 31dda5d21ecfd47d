/*
 * Drives the mouse editing of an animation player widget with synthetic events and checks the
 * strokes, selection, pixels and host counters that result. A test builds a fresh Rig, which holds
 * a scripted host, a temporary folder and a player with known strokes on a 200-pixel box. It then
 * usually selects with one click, presses again to grab, moves, releases and reads the player's
 * public fields. A slot ending in _data supplies the rows that the slot of the same name without
 * the suffix fetches, one run per row. Expected coordinates are worked out by hand from the helper
 * strokes, so changing a helper changes results throughout.
 */
#include "ci_skip.h"
#include "chardata/playback_expansion.h"
#include "player/animationplayer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Pen width 3 and colour 0 are part of the expected results: tests compare whole records, the ink
// rows depend on how far a 3-pixel pen reaches, and the recolouring test takes 0 to mean
// untouched.
TStrokePoint pt(double x, double y, int kind = kLine, uint32_t colour = 0) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.kind = kind;
  p.pen_width = 3;
  p.pen_colour = colour;
  return p;
}

// The kind of the end record carries meaning: kPlain closes a stroke, kJoin ties the run to the
// one after it, and kFlash closes a flash marker.
TStrokePoint end(int kind = kPlain) {
  return TStrokePoint::stroke_end(kind);
}

TObjList line(double x1, double y1, double x2, double y2) {
  return {pt(x1, y1), pt(x2, y2), end()};
}

// Two records make a marker: the point it belongs to and an end of the same kind. It is picked by
// its picture, which lies to the left of and below this point, so tests click there and not on (x,
// y).
TObjList flash_at(double x, double y) {
  TStrokePoint marker = pt(x, y, kFlash);
  marker.flash_count = 3;
  return {marker, end(kFlash)};
}

// The stroke used by most cases and another one away from it. S's bounds are
// (50, 60, 130, 160), its corner handle the box (45, 55, 55, 65).
const TObjList kS = line(60, 70, 120, 150);
// With the same 10-pixel margin T's bounds are (140, 10, 190, 50). They stay clear of S's bounds,
// so a press aimed at one stroke cannot be taken by the other.
const TObjList kT = line(150, 20, 180, 40);

// Colours come back with red in the lowest byte: 0x0000FF is red, and 0xFFCC99 has blue FF, green
// CC and red 99.
uint32_t colour_at(const QImage& picture, int x, int y) {
  return platform::from_qrgb(picture.pixel(x, y));
}

// A player on a 200-pixel box with the program's pictures and a scripted host.
struct Rig {
  // Member order fixes the order of destruction: the player goes first, then the host it was
  // handed, then the folder both were pointed at. Moving player above the other two would reverse
  // that.
  QTemporaryDir dir;
  SimplePlayerHost host;
  std::unique_ptr<TAnimationPlayer> player;

  // The box size is set before init_player, and the strokes go in before the background and the
  // view are built, so control_picture already shows them when a test starts. They are put
  // straight into the list, and the host's modification count is still 0 afterwards.
  explicit Rig(const TLines& strokes = {}) {
    host.work_folder = host.tmp_folder = dir.path();
    player = std::make_unique<TAnimationPlayer>(nullptr, host);
    player->box_width = player->box_height = 200;
    player->init_player(VEMO_PROGRAM_DIR);
    player->work_folder = dir.path();
    player->stroke_list.strokes = strokes;
    player->prepare_background();
    player->refresh_view();
  }
  TAnimationPlayer* widget() { return player.get(); }
  // The reference points into the player's live list. It shows later edits, and adding or removing
  // strokes can leave it dangling, so copy the stroke where its former state is needed. An index
  // out of range throws.
  const TObjList& stroke(int i) const { return player->stroke_list.strokes.at(std::size_t(i)); }

  // Modifiers belong to the press alone. release() and drag_to() pass none, so whether Ctrl takes
  // a single point is settled when the button goes down.
  void press(QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(widget(), button, modifiers, at);
  }
  void release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(widget(), button, {}, at);
  }
  void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    press(at, button);
    release(at, button);
  }
  // A move with the buttons QTest holds down (press() and release() keep track of them).
  void drag_to(QPoint at) { QTest::mouseMove(widget(), at); }
  // A move with exactly these buttons held, also none, as the window system sends them.
  void move_holding(QPoint at, Qt::MouseButtons held) {
    // Sent straight to the widget, the event leaves QTest's own record of held buttons alone. Qt
    // drops a move without buttons when the widget has no mouse tracking, so such a move has an
    // effect only after the player has turned tracking on.
    QMouseEvent event(QEvent::MouseMove, at, widget()->mapToGlobal(at), Qt::NoButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget(), &event);
  }
};

}  // namespace

// QTest stores column values in QVariant, so addColumn and QFETCH need both list types registered.
// The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TLines)
Q_DECLARE_METATYPE(TObjList)

class EditingTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs this slot first and skips all the other tests if it fails. Without the picture, the
  // rows that pick a marker would fail with misleading messages.
  void initTestCase() {
    Rig rig;
    QVERIFY2(!rig.player->flash_picture.isNull(), "flashbar.bmp is not in the program folder");
  }

  // --- Picking a stroke ---

  void click_picks_a_stroke_data() {
    // A stroke of -1 means that nothing may be hit; the point column is then not compared.
    QTest::addColumn<TLines>("strokes");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("stroke");
    QTest::addColumn<int>("point");

    // The box round a point reaches 5 pixels each way with its edges left out. For S's first point
    // (60, 70), x must lie between 55 and 65 and y between 65 and 75, so (62, 73) hits while the
    // edge rows below, at x 65 and at y 65, miss.
    QTest::newRow("on a point") << TLines{kS, kT} << QPoint(62, 73) << 0 << 0;
    QTest::newRow("overlapping strokes: the later one wins")
        << TLines{line(50, 50, 100, 50), line(50, 50, 50, 120), kT} << QPoint(52, 51) << 1 << 0;
    // (62, 60) is 2 pixels from the first record and 1 from the second, yet the answer is point 0:
    // order decides, not distance.
    QTest::newRow("the stroke's first record in reach")
        << TLines{{pt(60, 60), pt(63, 60), pt(90, 90), end()}} << QPoint(62, 60) << 0 << 0;
    QTest::newRow("a pen move is never hit")
        << TLines{kT, {pt(100, 100, kMove), pt(150, 150), end()}} << QPoint(100, 100) << -1 << -1;
    QTest::newRow("a pen move over an earlier stroke leaves it the hit")
        << TLines{line(100, 100, 150, 100), {pt(100, 100, kMove), pt(100, 160), end()}}
        << QPoint(101, 99) << 0 << 0;
    // (90, 110) is the exact middle of S, far outside both point boxes, so the hit must come from
    // the ink between them. It reports point 0, where that piece of ink starts.
    QTest::newRow("on the ink between two points") << TLines{kS, kT} << QPoint(90, 110) << 0 << 0;
    // S runs in the direction (60, 80), so (94, 110) is 3.2 pixels from its middle line. A pen 3
    // wide reaches 1.5 pixels to each side, which leaves the click on nothing.
    QTest::newRow("beside the ink, beyond the pen") << TLines{kS} << QPoint(94, 110) << -1 << -1;
    QTest::newRow("just inside the point box's corner") << TLines{kS} << QPoint(64, 74) << 0 << 0;
    QTest::newRow("on the point box's right edge") << TLines{kS} << QPoint(65, 70) << -1 << -1;
    QTest::newRow("on the point box's top edge") << TLines{kS} << QPoint(60, 65) << -1 << -1;
    // Halves round to the even number. 50.5 becomes 50 and its box ends at 55, an edge that does
    // not count; rounding up to 51 would put the edge at 56 and make this click a hit.
    QTest::newRow("a record at x 50.5 counts as 50")
        << TLines{line(50.5, 60, 90, 90)} << QPoint(55, 60) << -1 << -1;
    // The counterpart of the row above: 51.5 becomes 52 and its box starts at 47, so the click
    // misses. Rounding down to 51 would start the box at 46 and let the click in.
    QTest::newRow("a record at x 51.5 counts as 52")
        << TLines{line(51.5, 60, 90, 90)} << QPoint(47, 60) << -1 << -1;
    QTest::newRow("a flash marker by its picture")
        << TLines{line(100, 100, 150, 100), flash_at(100, 100)} << QPoint(98, 102) << 1 << 0;
    // (103, 97) is within 5 pixels of the marker's point but to the right of and above it, away
    // from the picture. The line underneath, which starts at the same point, takes the click.
    QTest::newRow("a flash marker not by a box round its point")
        << TLines{line(100, 100, 150, 100), flash_at(100, 100)} << QPoint(103, 97) << 0 << 0;
  }
  void click_picks_a_stroke() {
    QFETCH(TLines, strokes);
    QFETCH(QPoint, at);
    QFETCH(int, stroke);
    QFETCH(int, point);
    Rig rig(strokes);
    TAnimationPlayer& p = *rig.player;
    rig.press(at);
    QCOMPARE(p.selected_stroke, stroke);
    if (stroke >= 0) {
      QCOMPARE(p.dragged_point, point);
      const TStrokePoint& record = rig.stroke(stroke).at(std::size_t(point));
      // hit_x and hit_y hold the position of the record that was hit, while last_x and last_y hold
      // the mouse's. A test that swaps them passes only where the click is exactly on the point.
      QCOMPARE(p.hit_x, record.x);
      QCOMPARE(p.hit_y, record.y);
      QCOMPARE(QPoint(p.last_x, p.last_y), at);
      QVERIFY(!p.dragging_point);  // the first click selects; it does not grab a point
    } else {
      // A click on nothing starts a rubber band there.
      QCOMPARE(QPoint(p.band_left, p.band_top), at);
      QCOMPARE(QPoint(p.band_right, p.band_bottom), at);
    }
    // Releasing without a move must change nothing: a picked stroke stays picked, an empty band
    // selects no stroke, and the host hears of no modification.
    rig.release(at);
    QCOMPARE(p.selected_stroke, stroke);
    QCOMPARE(rig.host.modifications, 0);
  }

  void selection_frame_shows_the_picked_stroke() {
    Rig rig({kS, kT});
    // This has to be a copy. A reference would follow the repaint that the press causes, and the
    // comparison with the picture before the selection would be lost.
    const QImage before = rig.player->control_picture;
    rig.press(QPoint(60, 70));
    // The red frame of S's bounds (50, 60, 130, 160) and the black corner handle.
    QCOMPARE(colour_at(rig.player->control_picture, 90, 60), 0x0000FFu);
    // Right and bottom bounds are exclusive: with right at 130 the frame's last column is 129.
    QCOMPARE(colour_at(rig.player->control_picture, 129, 100), 0x0000FFu);
    // (50, 60) is the corner of the frame and the middle of the handle box. Black there shows that
    // the handle is drawn over the red frame.
    QCOMPARE(colour_at(rig.player->control_picture, 50, 60), 0x000000u);
    QCOMPARE(colour_at(before, 90, 60), 0xFFFFFFu);
    rig.release(QPoint(60, 70));
  }

  // --- A press on the selected stroke ---

  void press_on_the_selected_stroke_data() {
    // The dragged_point column counts only in rows where dragging_point is true; elsewhere -1 is a
    // filler.
    QTest::addColumn<TLines>("strokes");
    QTest::addColumn<QPoint>("select_at");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("still_selected");
    QTest::addColumn<bool>("dragging_point");
    QTest::addColumn<int>("dragged_point");
    QTest::addColumn<bool>("resizing");
    QTest::addColumn<bool>("ctrl");  // Ctrl held: a point can be taken

    const TLines st{kS, kT};
    const QPoint s0(60, 70);
    // The points lie on the ink: without Ctrl a press there is a press on the stroke.
    QTest::newRow("on its second point")
        << st << s0 << QPoint(121, 149) << true << false << -1 << false << false;
    QTest::newRow("on its second point, Ctrl held")
        << st << s0 << QPoint(121, 149) << true << true << 1 << false << true;
    QTest::newRow("near no point, Ctrl held")
        << st << s0 << QPoint(90, 80) << true << false << -1 << false << true;
    // (52, 57) lies in the handle box but above the bounds, whose top is 60. The handle must
    // therefore be tested before the bounds, or this press would drop the selection.
    QTest::newRow("on the corner handle")
        << st << s0 << QPoint(52, 57) << true << false << -1 << true << false;
    // x 55 is the handle's right edge and does not belong to it, but the spot is inside the
    // bounds, so the press grabs the whole stroke and no resize starts.
    QTest::newRow("on the handle's edge, inside the bounds")
        << st << s0 << QPoint(55, 62) << true << false << -1 << false << false;
    QTest::newRow("inside the bounds")
        << st << s0 << QPoint(90, 80) << true << false << -1 << false << false;
    QTest::newRow("on the bounds' edge")
        << st << s0 << QPoint(130, 100) << false << false << -1 << false << false;
    QTest::newRow("outside the bounds")
        << st << s0 << QPoint(140, 100) << false << false << -1 << false << false;
    // A flash marker's picture stands for the whole marker.
    const TLines sf{kS, flash_at(180, 100)};
    QTest::newRow("flash marker: on its picture")
        << sf << QPoint(178, 102) << QPoint(176, 103) << true << false << -1 << false << false;
    // The marker's point (180, 100) is one pixel away, but Ctrl-less point boxes and bounds play
    // no part for a marker: off the picture, the press lets go of it.
    QTest::newRow("flash marker: on its point, outside its picture")
        << sf << QPoint(178, 102) << QPoint(181, 99) << false << false << -1 << false << false;
  }
  void press_on_the_selected_stroke() {
    QFETCH(TLines, strokes);
    QFETCH(QPoint, select_at);
    QFETCH(QPoint, at);
    QFETCH(bool, still_selected);
    QFETCH(bool, dragging_point);
    QFETCH(int, dragged_point);
    QFETCH(bool, resizing);
    QFETCH(bool, ctrl);
    Rig rig(strokes);
    TAnimationPlayer& p = *rig.player;
    rig.click(select_at);
    const int selected = p.selected_stroke;
    QVERIFY(selected >= 0);
    rig.press(at, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    // Presses outside the selection in these rows land on no other stroke, so the selection
    // becomes -1 and not another index.
    QCOMPARE(p.selected_stroke, still_selected ? selected : -1);
    QCOMPARE(p.dragging_point, dragging_point);
    if (dragging_point) QCOMPARE(p.dragged_point, dragged_point);
    QCOMPARE(p.resizing, resizing);
    QCOMPARE(QPoint(p.last_x, p.last_y), at);
    rig.release(at);
    QVERIFY(!p.dragging_point);
    QVERIFY(!p.resizing);
    // No move came between press and release, so grabbing a point, the handle or the body must
    // leave the records exactly as they were.
    QCOMPARE(p.stroke_list.strokes, strokes);
  }

  void middle_button_drops_the_selection_without_redrawing() {
    Rig rig({kS, kT});
    TAnimationPlayer& p = *rig.player;
    rig.click(QPoint(60, 70));
    QCOMPARE(p.selected_stroke, 0);
    // The copy still shows the selection frame. The middle button clears selected_stroke but
    // leaves that frame in the picture, so picture and selection disagree until the next redraw.
    const QImage shown = p.control_picture;
    rig.press(QPoint(60, 70), Qt::MiddleButton);
    QCOMPARE(p.selected_stroke, -1);
    QCOMPARE(p.control_picture, shown);
    rig.release(QPoint(60, 70), Qt::MiddleButton);
  }

  // --- Rubber band ---

  void rubber_band_selects_strokes_with_both_ends_inside_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<std::vector<int>>("selected");

    // A = (40, 40)-(60, 60); B starts at (100, 40), goes out to (180, 40) and ends at
    // (120, 60); C = (40, 100)-(60, 160).
    QTest::newRow("round everything")
        << QPoint(20, 20) << QPoint(190, 190) << std::vector<int>{0, 1, 2};
    // The start of the drag is taken as the left and top and is not swapped with the end. Dragging
    // from 190 back to 20 gives a left of 190 and a right of 20, and no point lies between them.
    QTest::newRow("drawn from bottom-right to top-left")
        << QPoint(190, 190) << QPoint(20, 20) << std::vector<int>{};
    QTest::newRow("drawn from bottom-left to top-right")
        << QPoint(20, 190) << QPoint(190, 20) << std::vector<int>{};
    // B's middle point (180, 40) is beyond the band's right side at 130, but its first point (100,
    // 40) and last point (120, 60) are inside, and those two decide. C ends at y 160, below 80.
    QTest::newRow("a middle point outside does not matter")
        << QPoint(20, 20) << QPoint(130, 80) << std::vector<int>{0, 1};
    QTest::newRow("only the first point inside")
        << QPoint(20, 20) << QPoint(80, 120) << std::vector<int>{0};
    // Band edges do not count as inside. A and C both start at x 40, the band's left side, so B
    // alone is selected.
    QTest::newRow("first points on the band's left edge")
        << QPoint(40, 20) << QPoint(190, 190) << std::vector<int>{1};
  }
  void rubber_band_selects_strokes_with_both_ends_inside() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(std::vector<int>, selected);
    Rig rig({line(40, 40, 60, 60),
             {pt(100, 40), pt(180, 40), pt(120, 60), end()},
             line(40, 100, 60, 160)});
    TAnimationPlayer& p = *rig.player;
    rig.press(from);
    QCOMPARE(p.selected_stroke, -1);
    // One move on the way is enough to turn the press into a band. The starting point has to hit
    // no stroke, or the same moves would drag that stroke.
    rig.drag_to((from + to) / 2);
    QVERIFY(p.banding);
    rig.drag_to(to);
    rig.release(to);
    QCOMPARE(p.selection, selected);
    QCOMPARE(p.selected_stroke, -1);
    QVERIFY(!p.banding);
    QVERIFY(!p.dragging);
    QCOMPARE(rig.host.modifications, 0);
    // The next press empties the selection.
    rig.click(QPoint(100, 180));
    QVERIFY(p.selection.empty());
  }

  void rubber_band_outline_follows_the_mouse() {
    Rig rig({kT});
    TAnimationPlayer& p = *rig.player;
    // A reference on purpose: the checks below have to read the picture as it is after each move,
    // without fetching it again.
    const QImage& shown = p.control_picture;
    rig.press(QPoint(20, 30));
    // Taken by value before the first outline is drawn, so it can be compared with the canvas pen
    // after two outlines.
    const platform::Pen pen = p.control_canvas.pen;
    QCOMPARE(colour_at(shown, 20, 80), 0xFFFFFFu);

    rig.drag_to(QPoint(100, 110));
    // Left and bottom sides, 3 pixels wide, inverted on white.
    for (int x : {19, 20, 21}) QCOMPARE(colour_at(shown, x, 80), 0x000000u);
    QCOMPARE(colour_at(shown, 60, 110), 0x000000u);
    QCOMPARE(colour_at(shown, 23, 80), 0xFFFFFFu);

    rig.drag_to(QPoint(90, 130));
    // The last outline is gone, the new one drawn.
    QCOMPARE(colour_at(shown, 60, 110), 0xFFFFFFu);
    QCOMPARE(colour_at(shown, 100, 70), 0xFFFFFFu);
    QCOMPARE(colour_at(shown, 60, 130), 0x000000u);
    QCOMPARE(colour_at(shown, 90, 70), 0x000000u);
    // The pen is as the band found it.
    QCOMPARE(p.control_canvas.pen.width, pen.width);
    QCOMPARE(p.control_canvas.pen.colour, pen.colour);
    QVERIFY(p.control_canvas.pen.mode == pen.mode);

    // Releasing has to take the last outline off the picture as well as end the band; the pixel on
    // the former bottom side is white again.
    rig.release(QPoint(90, 130));
    QCOMPARE(colour_at(shown, 60, 130), 0xFFFFFFu);
  }

  // --- Resizing ---

  void resizing_keeps_the_bottom_right_corner_data() {
    QTest::addColumn<TObjList>("stroke");
    QTest::addColumn<QPoint>("handle_to");
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");

    // S's bounds are 80 x 100 with the handle at (50, 60).
    QTest::newRow("up and left enlarges") << kS << QPoint(40, 45) << 90.0 / 80 << 115.0 / 100;
    QTest::newRow("down and right shrinks") << kS << QPoint(58, 66) << 72.0 / 80 << 94.0 / 100;
    // x 0 is the edge of the box, and a move onto it is skipped whole: y does not follow either,
    // although 40 is a valid height.
    QTest::newRow("onto the edge: nothing") << kS << QPoint(0, 40) << 1.0 << 1.0;
    // A jump past the opposite corner in one move would give negative factors and mirror
    // the stroke: it shrinks to the 20 pixels a resizable stroke keeps instead.
    QTest::newRow("a jump past the far corner")
        << kS << QPoint(150, 175) << 20.0 / 80 << 20.0 / 100;
    // A vertical line's bounds are just the 20 pixels of margin wide: it is scaled, and its
    // x stays on the fixed right side.
    QTest::newRow("a vertical line")
        << line(100, 60, 100, 140) << QPoint(85, 40) << 1.0 << 110.0 / 100;
  }
  void resizing_keeps_the_bottom_right_corner() {
    QFETCH(TObjList, stroke);
    QFETCH(QPoint, handle_to);
    QFETCH(double, sx);
    QFETCH(double, sy);
    Rig rig({stroke, kT});
    TAnimationPlayer& p = *rig.player;
    // The row's first point must be in whole pixels, since the cast cuts off fractions. The
    // bounds' corner taken next is the middle of the handle box, so the press there starts a
    // resize.
    rig.click(QPoint(int(stroke[0].x), int(stroke[0].y)));
    QCOMPARE(p.selected_stroke, 0);
    const TAnimationPlayer::Box before = TAnimationPlayer::stroke_bounds(stroke);
    const QPoint handle(before.left, before.top);
    rig.press(handle);
    QVERIFY(p.resizing);
    rig.drag_to(handle_to);
    rig.release(handle_to);

    const TObjList& now = rig.stroke(0);
    const TAnimationPlayer::Box after = TAnimationPlayer::stroke_bounds(now);
    QCOMPARE(after.right, before.right);
    QCOMPARE(after.bottom, before.bottom);
    const CornerPoint lo0 = min_corner(stroke), hi0 = max_corner(stroke);
    const CornerPoint lo1 = min_corner(now), hi1 = max_corner(now);
    // The factors apply to the distance between the extreme points, margins left out: S is 60 wide
    // between its points, so 90/80 gives 67.5. For the vertical line this is 0 before and after,
    // whatever sx says. QCOMPARE allows doubles a small relative error.
    QCOMPARE(hi1.x - lo1.x, (hi0.x - lo0.x) * sx);
    QCOMPARE(hi1.y - lo1.y, (hi0.y - lo0.y) * sy);
    QCOMPARE(now.back(), stroke.back());
    QCOMPARE(rig.stroke(1), kT);
    // The count rises in the edge row too, where the stroke keeps its size, so it tells of a
    // resize gesture and not of changed coordinates.
    QVERIFY(rig.host.modifications > 0);
    QVERIFY(!p.resizing);
  }

  // --- Moving ---

  void dragging_moves_the_stroke_data() {
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<TObjList>("moved");
    QTest::addColumn<bool>("ctrl");

    // The shift is the sum of the steps: (90, 110) to (97, 114) to (100, 120) adds (10, 10) to
    // each point of S.
    QTest::newRow("inside the bounds: the whole stroke by the mouse's way")
        << QPoint(90, 110) << QList<QPoint>{{97, 114}, {100, 120}} << line(70, 80, 130, 160)
        << false;
    // The first step of (30, 0) stays and the second is ignored, so a skipped move neither undoes
    // nor limits what went before.
    QTest::newRow("a move onto the left edge is skipped")
        << QPoint(90, 110) << QList<QPoint>{{120, 110}, {0, 110}} << line(90, 70, 150, 150)
        << false;
    QTest::newRow("a move onto the bottom edge is skipped")
        << QPoint(90, 110) << QList<QPoint>{{95, 115}, {95, 200}} << line(65, 75, 125, 155)
        << false;
    QTest::newRow("on a point: the whole stroke")
        << QPoint(121, 151) << QList<QPoint>{{130, 157}, {133, 158}} << line(72, 77, 132, 157)
        << false;
    // The point takes the mouse's own position, not its shift. Grabbed at (121, 151), one pixel
    // off the point, it ends at (133, 158); shifting it by (12, 7) would give (132, 157), as for
    // the whole stroke in the row above.
    QTest::newRow("on a point with Ctrl: the point to the mouse")
        << QPoint(121, 151) << QList<QPoint>{{130, 157}, {133, 158}} << line(60, 70, 133, 158)
        << true;
    // Dragging a point does not have the edge rule that moving the whole stroke has: x 0 is
    // accepted.
    QTest::newRow("a point with Ctrl follows onto the edge")
        << QPoint(60, 70) << QList<QPoint>{{0, 70}} << line(0, 70, 120, 150) << true;
  }
  void dragging_moves_the_stroke() {
    QFETCH(QPoint, grab);
    QFETCH(QList<QPoint>, path);
    QFETCH(TObjList, moved);
    QFETCH(bool, ctrl);
    Rig rig({kS, kT});
    TAnimationPlayer& p = *rig.player;
    rig.click(QPoint(60, 70));
    QCOMPARE(p.selected_stroke, 0);
    rig.press(grab, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    for (const QPoint& at : path) rig.drag_to(at);
    QVERIFY(p.dragging);
    rig.release(path.back());
    QCOMPARE(rig.stroke(0), moved);
    QCOMPARE(rig.stroke(1), kT);
    QVERIFY(rig.host.modifications > 0);
    QVERIFY(!p.dragging);
    QCOMPARE(p.selected_stroke, 0);
  }

  void first_click_on_a_stroke_can_drag_it_at_once() {
    Rig rig({kS, kT});
    // There is no selecting click before this press. The same press that picks T also starts its
    // move, by (4, 9) to (155, 30).
    rig.press(QPoint(151, 21));
    rig.drag_to(QPoint(155, 30));
    rig.release(QPoint(155, 30));
    QCOMPARE(rig.player->selected_stroke, 1);
    QCOMPARE(rig.stroke(1), line(154, 29, 184, 49));
    QCOMPARE(rig.stroke(0), kS);
  }

  void right_button_makes_the_stroke_follow_the_mouse() {
    Rig rig({kS, kT});
    TAnimationPlayer& p = *rig.player;
    rig.click(QPoint(60, 70));
    rig.click(QPoint(90, 110), Qt::RightButton);
    QVERIFY(p.move_mode);
    // The moves carry no button, since in move mode the stroke follows the bare pointer. The two
    // steps add up to (10, 5), counted from the right click at (90, 110).
    rig.move_holding(QPoint(95, 112), Qt::NoButton);
    rig.move_holding(QPoint(100, 115), Qt::NoButton);
    QCOMPARE(rig.stroke(0), line(70, 75, 130, 155));
    QVERIFY(rig.host.modifications > 0);

    rig.click(QPoint(100, 115), Qt::RightButton);
    QVERIFY(!p.move_mode);
    rig.move_holding(QPoint(120, 130), Qt::NoButton);
    QCOMPARE(rig.stroke(0), line(70, 75, 130, 155));

    // A left click also ends move mode, and the stroke stays selected.
    rig.click(QPoint(100, 115), Qt::RightButton);
    QVERIFY(p.move_mode);
    rig.click(QPoint(100, 115));
    QVERIFY(!p.move_mode);
    QCOMPARE(p.selected_stroke, 0);
    QCOMPARE(rig.stroke(1), kT);
  }

  void right_click_without_a_selection_does_nothing() {
    Rig rig({kS, kT});
    TAnimationPlayer& p = *rig.player;
    // With nothing selected the right button must leave no trace: no mode, no repaint and no
    // modification.
    const QImage shown = p.control_picture;
    rig.click(QPoint(60, 70), Qt::RightButton);
    QVERIFY(!p.move_mode);
    QCOMPARE(p.selected_stroke, -1);
    rig.move_holding(QPoint(80, 90), Qt::NoButton);
    QCOMPARE(p.stroke_list.strokes, (TLines{kS, kT}));
    QCOMPARE(p.control_picture, shown);
    QCOMPARE(rig.host.modifications, 0);
  }

  void cursor_shows_what_a_drag_would_do_data() {
    QTest::addColumn<QPoint>("click_at");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButtons>("held");
    QTest::addColumn<Qt::CursorShape>("shape");

    QTest::newRow("over the corner handle")
        << QPoint(60, 70) << QPoint(51, 61) << Qt::MouseButtons() << Qt::SizeFDiagCursor;
    // The button is given in the move event alone, without a press. The cursor follows the buttons
    // that event reports, not an earlier press.
    QTest::newRow("inside the bounds, left button down")
        << QPoint(60, 70) << QPoint(90, 110) << Qt::MouseButtons(Qt::LeftButton)
        << Qt::SizeAllCursor;
    QTest::newRow("inside the bounds, no button")
        << QPoint(60, 70) << QPoint(90, 110) << Qt::MouseButtons() << Qt::ArrowCursor;
    QTest::newRow("outside the bounds") << QPoint(60, 70) << QPoint(150, 100)
                                        << Qt::MouseButtons(Qt::LeftButton) << Qt::ArrowCursor;
    QTest::newRow("nothing selected")
        << QPoint(10, 190) << QPoint(51, 61) << Qt::MouseButtons() << Qt::ArrowCursor;
  }
  void cursor_shows_what_a_drag_would_do() {
    QFETCH(QPoint, click_at);
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButtons, held);
    QFETCH(Qt::CursorShape, shape);
    Rig rig({kS, kT});
    rig.click(click_at);
    // A shape that no row expects. Without it the arrow rows would pass on the widget's default
    // cursor even if the move did nothing.
    rig.widget()->setCursor(Qt::WaitCursor);
    // From the first click on, the pointer is followed also without a button held.
    QVERIFY(rig.widget()->hasMouseTracking());
    rig.move_holding(at, held);
    QCOMPARE(rig.widget()->cursor().shape(), shape);
  }

  // --- Flash markers ---

  void flash_marker_becomes_a_stroke_after_the_selected_one_data() {
    QTest::addColumn<bool>("trace_new_points");
    QTest::addColumn<uint32_t>("colour");
    QTest::addColumn<int>("flashes");
    QTest::newRow("drawn whole, red") << false << 0x0000FFu << 3;
    QTest::newRow("traced, pale blue") << true << 0xFFCC99u << 5;
  }
  void flash_marker_becomes_a_stroke_after_the_selected_one() {
    QFETCH(bool, trace_new_points);
    QFETCH(uint32_t, colour);
    QFETCH(int, flashes);
    // The fractions test the rounding of the marker's position, while the stroke itself must keep
    // 60.5 and 71.5. The click at (60, 72) is on the rounded point.
    const TObjList s = line(60.5, 71.5, 120, 150);
    Rig rig({kT, s, line(20, 150, 40, 190)});
    TAnimationPlayer& p = *rig.player;
    p.trace_new_points = trace_new_points;
    rig.click(QPoint(60, 72));
    QCOMPARE(p.selected_stroke, 1);

    // What the pop-up command does: a left press at (0, 0) while adding a flash marker.
    rig.host.adding = true;
    rig.host.select_mode = false;
    rig.host.colour = colour;
    rig.host.flashes = flashes;
    // Sent by hand, the press needs no release and leaves QTest with no button held. Its position
    // has no bearing on where the marker goes; the selected stroke decides that.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), rig.widget()->mapToGlobal(QPoint()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rig.widget(), &press);
    // Read before the rebuild, so the count of 1 belongs to the press alone.
    QCOMPARE(rig.host.modifications, 1);
    QVERIFY(rig.host.information.isEmpty());
    p.rebuild_strokes();
    p.clear_selection();
    rig.host.adding = false;
    rig.host.select_mode = true;

    QCOMPARE(p.stroke_list.stroke_count(), 4);
    QCOMPARE(rig.stroke(0), kT);
    QCOMPARE(rig.stroke(1), s);
    // The marker takes index 2, right behind the selected stroke 1, and pushes the former third
    // stroke to index 3.
    QCOMPARE(rig.stroke(3), line(20, 150, 40, 190));
    const TObjList& marker = rig.stroke(2);
    QCOMPARE(marker.size(), std::size_t(2));
    // Fields not set below are expected at their defaults. The host's colour goes into
    // fill_colour, and the pen fields stay as a new record has them.
    TStrokePoint want;
    want.x = 60;  // 60.5 and 71.5 rounded, halves to even
    want.y = 72;
    want.flash_count = flashes;
    want.drawn_whole = !trace_new_points;
    want.kind = kFlash;
    want.fill_colour = colour;
    QCOMPARE(marker[0], want);
    TStrokePoint want_end = TStrokePoint::stroke_end(kFlash);
    // drawn_whole is the opposite of trace_new_points and has to be set on the end record as well
    // as on the point.
    want_end.drawn_whole = !trace_new_points;
    QCOMPARE(marker[1], want_end);
    QCOMPARE(p.selected_stroke, -1);
    QVERIFY(p.selection.empty());
  }

  void flash_marker_needs_a_selected_stroke() {
    Rig rig({kS, kT});
    rig.host.adding = true;
    // The click is right on S's first point, yet while adding it does not pick S first. The host
    // gets one message and the strokes stay as they are.
    rig.click(QPoint(60, 70));
    QCOMPARE(rig.host.information, QStringList{"1029"});
    QCOMPARE(rig.player->stroke_list.strokes, (TLines{kS, kT}));
    QCOMPARE(rig.host.modifications, 0);
  }

  void deleting_a_flash_marker_data() {
    QTest::addColumn<QPoint>("select_at");
    QTest::addColumn<TLines>("left");
    QTest::addColumn<int>("modifications");
    // (176, 103) is on the picture of the marker at (180, 100). Deleting removes both of its
    // records and closes the gap, so T follows S, and the host counts one modification.
    QTest::newRow("the selected marker") << QPoint(176, 103) << TLines{kS, kT} << 1;
    QTest::newRow("a selected stroke that is not a marker")
        << QPoint(60, 70) << TLines{kS, flash_at(180, 100), kT} << 0;
    QTest::newRow("nothing selected") << QPoint(10, 190) << TLines{kS, flash_at(180, 100), kT} << 0;
  }
  void deleting_a_flash_marker() {
    QFETCH(QPoint, select_at);
    QFETCH(TLines, left);
    QFETCH(int, modifications);
    Rig rig({kS, flash_at(180, 100), kT});
    rig.click(select_at);
    rig.player->delete_selected_flash();
    QCOMPARE(rig.player->stroke_list.strokes, left);
    QCOMPARE(rig.host.modifications, modifications);
  }

  // --- Recolouring ---

  void selection_colour_goes_to_the_selected_strokes_data() {
    QTest::addColumn<bool>("band");
    QTest::addColumn<QPoint>("select_at");
    QTest::addColumn<bool>("select_mode");
    QTest::addColumn<QList<bool>>("recoloured");

    QTest::newRow("strokes in a band")
        << true << QPoint() << true << QList<bool>{true, false, true};
    QTest::newRow("the selected stroke")
        << false << QPoint(151, 21) << true << QList<bool>{false, true, false};
    QTest::newRow("nothing selected")
        << false << QPoint(10, 190) << true << QList<bool>{false, false, false};
    QTest::newRow("not in select mode")
        << false << QPoint(151, 21) << false << QList<bool>{false, false, false};
  }
  void selection_colour_goes_to_the_selected_strokes() {
    QFETCH(bool, band);
    QFETCH(QPoint, select_at);
    QFETCH(bool, select_mode);
    QFETCH(QList<bool>, recoloured);
    const TLines strokes{kS, kT, line(60, 90, 100, 110)};
    Rig rig(strokes);
    TAnimationPlayer& p = *rig.player;
    // The two ways to select fill different fields: a band fills selection with indices, a click
    // sets selected_stroke. The colour has to reach strokes chosen in either way.
    if (band) {
      // Round S and the third stroke, not T.
      rig.press(QPoint(40, 50));
      rig.drag_to(QPoint(140, 170));
      rig.release(QPoint(140, 170));
      QCOMPARE(p.selection, (std::vector<int>{0, 2}));
    } else {
      rig.click(select_at);
    }
    // Switched after the selection is made, so in the last row a stroke is selected and the mode
    // alone holds the colour back.
    rig.host.select_mode = select_mode;
    const uint32_t colour = 0x00AA55;
    p.set_selection_colour(colour);
    for (int i = 0; i < 3; ++i) {
      // The loop includes the end record, so it too must take the new colour.
      for (const TStrokePoint& record : rig.stroke(i)) {
        QCOMPARE(record.pen_colour, recoloured[i] ? colour : 0u);
      }
    }
    // One call counts as one modification even when two strokes change, and as none when nothing
    // does.
    QCOMPARE(rig.host.modifications, recoloured.contains(true) ? 1 : 0);
  }

  // --- A stroke written as joined runs ---
  // The stroke database writes a stroke whose pen width changes as runs tied by join marks.
  // J is such a stroke, widening at (90, 100); its bounds are (50, 60, 130, 160) like S's.

  static TLines joined_and_t() {
    // Both runs hold the meeting point (90, 100), once as the end of one and once as the start of
    // the other. An edit that moves one copy without the other would tear the stroke apart.
    TObjList narrow{pt(60, 70), pt(90, 100), end(kJoin)};
    TObjList wide{pt(90, 100), pt(120, 150), end()};
    for (TStrokePoint& p : wide)
      if (!p.is_stroke_end()) p.pen_width = 8;
    return {narrow, wide, kT};
  }

  void joined_runs_move_and_scale_together_data() {
    QTest::addColumn<QPoint>("pick");
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QPoint>("drop");
    QTest::addColumn<QList<QPointF>>("points");  // run 0's two points, then run 1's

    QTest::newRow("picked on its second run, dragged by its body")
        << QPoint(120, 150) << QPoint(75, 130) << QPoint(85, 135)
        << QList<QPointF>{{70, 75}, {100, 105}, {100, 105}, {130, 155}};
    // Grabbing the shared point has to move the last point of run 0 and the first of run 1 to the
    // same spot, (95, 110).
    QTest::newRow("the point where the runs meet, Ctrl held: both ends follow")
        << QPoint(60, 70) << QPoint(90, 100) << QPoint(95, 110)
        << QList<QPointF>{{60, 70}, {95, 110}, {95, 110}, {120, 150}};
    QTest::newRow("another point, Ctrl held: only that one")
        << QPoint(60, 70) << QPoint(120, 150) << QPoint(125, 140)
        << QList<QPointF>{{60, 70}, {90, 100}, {90, 100}, {125, 140}};
    // The handle of the bounds of both runs; the bottom-right corner of the bounds (their
    // rounded corner points and the margin) stays.
    QTest::newRow("the corner handle scales both runs")
        << QPoint(60, 70) << QPoint(50, 60) << QPoint(40, 45)
        << QList<QPointF>{{52.5, 58.5}, {86.25, 93}, {86.25, 93}, {120, 150.5}};
  }
  void joined_runs_move_and_scale_together() {
    QFETCH(QPoint, pick);
    QFETCH(QPoint, grab);
    QFETCH(QPoint, drop);
    QFETCH(QList<QPointF>, points);
    const TLines strokes = joined_and_t();
    Rig rig(strokes);
    TAnimationPlayer& p = *rig.player;
    rig.click(pick);
    QVERIFY(p.selected_runs().contains(0) && p.selected_runs().contains(1));
    QVERIFY(!p.selected_runs().contains(2));
    // The row's name decides whether Ctrl is held. Renaming a row so that it loses or gains the
    // word "Ctrl" changes what it tests.
    rig.press(grab, Qt::LeftButton,
              QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("Ctrl"))
                  ? Qt::ControlModifier
                  : Qt::NoModifier);
    rig.drag_to(drop);
    rig.release(drop);
    for (int run = 0; run < 2; ++run) {
      const TObjList& now = rig.stroke(run);
      QCOMPARE(now.size(), std::size_t(3));
      for (int j = 0; j < 2; ++j) {
        QCOMPARE(now[std::size_t(j)].x, points[run * 2 + j].x());
        QCOMPARE(now[std::size_t(j)].y, points[run * 2 + j].y());
        // Scaling must leave pen widths alone: run 0 stays at 3 and run 1 at 8.
        QCOMPARE(now[std::size_t(j)].pen_width, strokes[std::size_t(run)][0].pen_width);
      }
      // The join mark has to survive each edit, or the two runs would fall apart into separate
      // strokes.
      QCOMPARE(now.back().kind, strokes[std::size_t(run)].back().kind);
    }
    QCOMPARE(rig.stroke(2), kT);
  }

  void joined_runs_are_selected_recoloured_and_marked_whole() {
    Rig rig(joined_and_t());
    TAnimationPlayer& p = *rig.player;

    // A band holding only the first run's ends holds no stroke; round both runs, the two.
    rig.press(QPoint(40, 50));
    rig.drag_to(QPoint(100, 110));
    rig.release(QPoint(100, 110));
    QVERIFY(p.selection.empty());
    rig.press(QPoint(40, 50));
    rig.drag_to(QPoint(140, 170));
    rig.release(QPoint(140, 170));
    // selection lists runs, not whole strokes, so one joined stroke fills two entries.
    QCOMPARE(p.selection, (std::vector<int>{0, 1}));

    // Picked by its second run, recoloured whole.
    rig.click(QPoint(10, 190));
    rig.click(QPoint(120, 150));
    p.set_selection_colour(0x00AA55);
    for (int run = 0; run < 2; ++run)
      for (const TStrokePoint& record : rig.stroke(run)) QCOMPARE(record.pen_colour, 0x00AA55u);
    QCOMPARE(rig.stroke(2), kT);

    // A flash marker sits on the stroke's first point and follows its last run: the join
    // still ties the two runs.
    rig.host.adding = true;
    // The stroke was picked by its second run, but the marker belongs to the start of the whole
    // stroke, (60, 70). It goes in at index 2, since at index 1 it would come between the joined
    // runs.
    rig.click(QPoint(1, 1));
    rig.host.adding = false;
    p.rebuild_strokes();
    p.clear_selection();
    QCOMPARE(p.stroke_list.stroke_count(), 4);
    QCOMPARE(rig.stroke(0).back().kind, int(kJoin));
    QCOMPARE(rig.stroke(2).front().kind, int(kFlash));
    QCOMPARE(rig.stroke(2).front().x, 60.0);
    QCOMPARE(rig.stroke(2).front().y, 70.0);
    QCOMPARE(rig.stroke(3), kT);
  }

  // --- While playing ---

  void everything_is_ignored_while_playing() {
    Rig rig({kS, kT});
    TAnimationPlayer& p = *rig.player;
    rig.click(QPoint(60, 70));
    // Setting the flag is enough; no playback runs. S is selected beforehand, so the gestures
    // below would change the strokes if they were not ignored.
    p.playing = true;
    const QImage shown = p.control_picture;

    rig.click(QPoint(151, 21));  // another stroke
    rig.press(QPoint(90, 110));  // drag inside the selected stroke
    rig.drag_to(QPoint(100, 120));
    rig.release(QPoint(100, 120));
    rig.click(QPoint(90, 110), Qt::RightButton);
    rig.move_holding(QPoint(95, 115), Qt::NoButton);
    rig.click(QPoint(90, 110), Qt::MiddleButton);
    rig.press(QPoint(10, 190));  // a band over everything
    rig.drag_to(QPoint(195, 5));
    rig.release(QPoint(195, 5));
    rig.host.adding = true;
    rig.click(QPoint(1, 1));

    QCOMPARE(p.stroke_list.strokes, (TLines{kS, kT}));
    // Ignored also means kept: clicks on another stroke and on empty ground leave the earlier
    // selection in place.
    QCOMPARE(p.selected_stroke, 0);
    QVERIFY(p.selection.empty());
    QVERIFY(!p.move_mode);
    QVERIFY(!p.dragging);
    QVERIFY(!p.banding);
    QCOMPARE(rig.host.modifications, 0);
    QVERIFY(rig.host.information.isEmpty());
    QCOMPARE(p.control_picture, shown);
  }

  // --- A character from the stroke database ---

  void editing_a_real_character() {
    const QString program = VEMO_PROGRAM_DIR;
    if (!QFile::exists(program + "/strokes.cdf")) VEMO_SKIP_UNLESS_CI("the stroke database is not built");
    Rig rig;
    TAnimationPlayer& p = *rig.player;
    // 好 in Big5.
    p.load_from_database(QByteArray("\xA6\x6E"), program + "/strokes.cdf", "strokes-idx.dat", 1,
                         program);
    QVERIFY2(rig.host.errors.isEmpty(), qPrintable(rig.host.errors.join('\n')));
    p.rebuild_strokes();
    const int count = p.stroke_list.stroke_count();
    QVERIFY(count > 1);

    // The last stroke, picked by its first point that can be hit: no later stroke can take
    // the click.
    const int last = count - 1;
    const TObjList& stroke = rig.stroke(last);
    // Pen moves and end marks cannot be hit, so the search passes over them. The size check also
    // keeps the next lines from reading past the end.
    std::size_t first = 0;
    while (first < stroke.size() && (stroke[first].kind == kMove || stroke[first].is_stroke_end()))
      ++first;
    QVERIFY(first < stroke.size());
    // Rounded with halves to even, as the hit test does, so that the press falls on the middle of
    // the point's box.
    const QPoint on(round_half_even(stroke[first].x), round_half_even(stroke[first].y));
    // A copy of all strokes from before the drag, needed because the references from rig.stroke()
    // show the moved values afterwards.
    const TLines original = p.stroke_list.strokes;

    rig.press(on);
    QCOMPARE(p.selected_stroke, last);
    // The last stroke is every run that join marks tie to the last one: it moves whole.
    const JoinedRuns runs = p.selected_runs();
    QCOMPARE(runs.last, last);
    // Two moves of (3, 2) make the shift of (6, 4) expected below; the press that selects the
    // stroke also starts this drag.
    rig.drag_to(on + QPoint(3, 2));
    rig.drag_to(on + QPoint(6, 4));
    rig.release(on + QPoint(6, 4));
    QVERIFY(rig.host.modifications > 0);
    for (int i = 0; i < count; ++i) {
      const TObjList& now = rig.stroke(i);
      const TObjList& was = original[std::size_t(i)];
      QCOMPARE(now.size(), was.size());
      for (std::size_t j = 0; j < now.size(); ++j) {
        // Points of the joined runs shift, but end records keep their coordinates, and so does
        // each stroke outside the runs.
        const bool shifted = runs.contains(i) && !was[j].is_stroke_end();
        QCOMPARE(now[j].x, was[j].x + (shifted ? 6 : 0));
        QCOMPARE(now[j].y, was[j].y + (shifted ? 4 : 0));
      }
    }
    const TLines moved = p.stroke_list.strokes;

    // A flash marker for the moved stroke becomes the last stroke, on the stroke's first point.
    rig.host.adding = true;
    rig.click(QPoint(1, 1));
    rig.host.adding = false;
    p.rebuild_strokes();
    p.clear_selection();
    QCOMPARE(p.stroke_list.stroke_count(), count + 1);
    const TObjList& marker = rig.stroke(count);
    QCOMPARE(marker.front().kind, int(kFlash));
    // The first record of the first joined run counts even when it is a pen move, which the search
    // for a point to click had to skip.
    const TStrokePoint& opening = moved[std::size_t(runs.first)].front();
    QCOMPARE(marker.front().x, double(round_half_even(opening.x)));
    QCOMPARE(marker.front().y, double(round_half_even(opening.y)));
    QCOMPARE(rig.stroke(last), moved.back());

    // Picked by its picture and deleted, it leaves the strokes as they were.
    const QPoint picture(int(marker.front().x) - p.flash_picture.width() / 2,
                         int(marker.front().y) + p.flash_picture.height() / 2);
    rig.click(picture);
    QCOMPARE(p.selected_stroke, count);
    p.delete_selected_flash();
    // Adding and then deleting a marker must cancel out exactly, so the moved strokes have to
    // match record for record.
    QCOMPARE(p.stroke_list.strokes, moved);
    QVERIFY(p.control_picture != QImage());
  }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// the class because Q_OBJECT is used in a source file, and the generated code needs the full
// definition.
QTEST_MAIN(EditingTest)
#include "test_editing.moc"
