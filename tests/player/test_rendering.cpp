/*
 * Draws small scenes with known coordinates through a TAnimationPlayer and checks pixels of the
 * resulting pictures: the base picture and its grids, the edit view, point lists rendered onto
 * other pictures, and the pixel wrappers. A test gets a player from make_player, sets fields on it
 * and on the host, calls prepare_background where the base or the grid size matters, then calls
 * refresh_view or one drawing method and reads the result back with at(). Host and player are
 * built afresh for each run, so nothing set in one test reaches the next. Within a test the order
 * matters, because fields must be set before the call that draws from them.
 */
#include "chardata/beziers.h"
#include "imaging/pixel_ops.h"
#include "player/animationplayer.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;  // 0x00BBGGRR
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kGrey = 0x808080;
// Grid colours use the same byte order as the colours above, so 0xFFAA00 is a light blue and
// 0x5555FF a light red.
constexpr uint32_t kNineGrid = 0xFFAA00;
constexpr uint32_t kCrossGrid = 0x5555FF;
constexpr uint32_t kVertexMark = 0x0000FF;

// The defaults give a black one-pixel line vertex, which keeps the tables short. fill_colour is
// left as TStrokePoint sets it, so a test that needs one must assign it or use seed().
TStrokePoint pt(double x, double y, int kind = kLine, int width = 1, uint32_t colour = kBlack) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.kind = kind;
  p.pen_width = width;
  p.pen_colour = colour;
  return p;
}

TStrokePoint seed(double x, double y, uint32_t fill) {
  TStrokePoint p = pt(x, y, kFill);
  p.fill_colour = fill;
  return p;
}

TStrokePoint end() {
  return TStrokePoint::stroke_end();
}

// The conversion from Qt's red-high pixel order to 0x00BBGGRR is what lets results be compared
// directly with the constants above.
uint32_t at(const QImage& image, int x, int y) {
  return platform::from_qrgb(image.pixel(x, y));
}

QImage filled(QSize size, uint32_t colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(platform::to_qrgb(colour));
  return image;
}

// Pixels of `picture` along a row (or a column) that are not white, with their colours.
QMap<int, uint32_t> non_white_along(const QImage& picture, bool row, int index) {
  // Keyed by position, so a caller can take out the pixels it expects and then check that nothing
  // is left.
  QMap<int, uint32_t> found;
  const int length = row ? picture.width() : picture.height();
  for (int i = 0; i < length; ++i) {
    const uint32_t c = row ? at(picture, i, index) : at(picture, index, i);
    if (c != kWhite) found[i] = c;
  }
  return found;
}

// The longest run of `colour` among the pixels.
int longest_run(const QList<uint32_t>& pixels, uint32_t colour) {
  // best is updated at every pixel and not when a run breaks, so a run that reaches the end of the
  // list counts too. An empty list gives 0.
  int best = 0, run = 0;
  for (uint32_t c : pixels) {
    run = c == colour ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

}  // namespace

// Lets QTest carry a TObjList in a data column and QFETCH read it back.
Q_DECLARE_METATYPE(TObjList)

class TestRendering : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init and cleanup around each test function, and around each data row of a
  // function that has a table.
  void init();
  void cleanup();

  void base_picture_has_background_frame_picture_and_glyph();
  // A slot whose name ends in _data fills the table for the test of the same name. The two names
  // must stay in step, or the test finds no columns to fetch.
  void grids_data();
  void grids();
  void cross_grid_lines_are_dotted();
  void drawing_a_grid_stops_the_play_timer();

  void edit_view_draws_each_kind_of_stroke_data();
  void edit_view_draws_each_kind_of_stroke();
  void an_empty_first_stroke_leaves_only_the_base();
  void a_curve_of_two_control_points_draws_nothing();
  void curve_step_data();
  void curve_step();
  void dragging_hides_the_selection_frame();
  void selection_frame_data();
  void selection_frame();
  void control_polygon_joins_curve_points_in_blue();
  void edit_marks_stay_clear_of_the_point_marks();
  void mark_points_twice_restores_the_control();

  void fill_seed_marker_outline_data();
  void fill_seed_marker_outline();
  void edit_view_fills_seeds_only_in_a_whole_run_pass_data();
  void edit_view_fills_seeds_only_in_a_whole_run_pass();

  void render_points_pen_rules_data();
  void render_points_pen_rules();
  void render_points_fills_only_in_a_whole_run_pass_data();
  void render_points_fills_only_in_a_whole_run_pass();
  void render_points_colours_data();
  void render_points_colours();
  void draw_points_on_draws_onto_the_picture_only();

  void pixel_wrappers_use_the_players_sizes();

 private:
  // A set-up player whose box is w x h; its program folder holds no pictures.
  TAnimationPlayer& make_player(int w = 200, int h = 200);

  // Belongs to the test object, so all runs share the one folder, which is deleted with the
  // object.
  QTemporaryDir program_dir_;
  // Declared before player_, so that it is destroyed after it: the player is constructed with a
  // reference to this host.
  std::unique_ptr<SimplePlayerHost> host_;
  std::unique_ptr<TAnimationPlayer> player_;
};

void TestRendering::init() {
  // The player is not made here, because its box size differs from test to test.
  host_ = std::make_unique<SimplePlayerHost>();
}

void TestRendering::cleanup() {
  // The player goes first, while the host it was given still exists.
  player_.reset();
  host_.reset();
}

// The box size is set before init_player, since tests use control_picture at that size straight
// after this call. The grid is switched off so that untouched pixels are white; a test that wants
// a grid sets show_grid again before prepare_background. The returned reference holds until
// cleanup or another call, which replaces the player.
TAnimationPlayer& TestRendering::make_player(int w, int h) {
  player_ = std::make_unique<TAnimationPlayer>(nullptr, *host_);
  player_->box_width = w;
  player_->box_height = h;
  player_->init_player(program_dir_.path());
  player_->show_grid = false;
  return *player_;
}

// --- The base picture and the grids ---

void TestRendering::base_picture_has_background_frame_picture_and_glyph() {
  TAnimationPlayer& p = make_player();
  p.background_colour = 0x00FFFF;  // yellow
  // The name has to be non-empty for the background picture to be drawn. Further down it is
  // cleared while background_picture stays set, and the centre is then expected to be white.
  p.background_file = "paper.bmp";
  p.background_picture = filled(QSize(100, 50), kRed);
  // White in the glyph must let the background show through: pixel (1, 1) is expected to stay
  // yellow, and the single grey pixel is the one trace of the glyph.
  p.glyph_picture = filled(QSize(200, 200), kWhite);
  p.glyph_picture.setPixel(30, 30, platform::to_qrgb(kGrey));
  p.trace_picture.fill(0);  // left over from a play
  p.prepare_background();

  const QImage& base = p.base_picture;
  QCOMPARE(base.size(), QSize(200, 200));
  // The four corners and the middle of each side stand for the whole one-pixel frame; (1, 1) and
  // (198, 198) below lie just inside it.
  for (QPoint edge : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 199), QPoint(199, 199),
                      QPoint(100, 0), QPoint(0, 100), QPoint(199, 100), QPoint(100, 199)})
    QCOMPARE(at(base, edge.x(), edge.y()), kBlack);
  QCOMPARE(at(base, 1, 1), 0x00FFFFu);
  QCOMPARE(at(base, 198, 198), 0x00FFFFu);
  // The background picture, centred: (200 - 100) / 2, (200 - 50) / 2.
  QCOMPARE(at(base, 50, 75), kRed);
  // The last pixel of the picture: 50 + 100 - 1 = 149 and 75 + 50 - 1 = 124. The three checks that
  // follow step one pixel outside it.
  QCOMPARE(at(base, 149, 124), kRed);
  QCOMPARE(at(base, 49, 75), 0x00FFFFu);
  QCOMPARE(at(base, 150, 124), 0x00FFFFu);
  QCOMPARE(at(base, 50, 74), 0x00FFFFu);
  QCOMPARE(at(base, 30, 30), kGrey);
  QCOMPARE(p.control_picture, base);
  QCOMPARE(p.trace_picture, white_picture(QSize(200, 200)));
  // 200 x 0.875 = 175. The grid size is expected even though show_grid is off.
  QCOMPARE(p.grid_width, 175);
  QCOMPARE(p.grid_height, 175);

  // A white background: white inside the black frame.
  p.background_colour = kWhite;
  p.background_file.clear();
  p.show_glyph = false;
  p.prepare_background();
  QCOMPARE(at(p.base_picture, 0, 0), kBlack);
  QCOMPARE(at(p.base_picture, 1, 1), kWhite);
  QCOMPARE(at(p.base_picture, 50, 75), kWhite);
  QCOMPARE(at(p.base_picture, 30, 30), kWhite);

  // Drawing on the trace or the edit view after a preparation reaches no other picture:
  // the next preparation starts from a white trace and the same base.
  const QImage base_before = p.base_picture.copy();
  // The line from (10, 10) to (150, 150) passes through (80, 80), which is checked below. It stays
  // on the trace until prepare_background is called again.
  p.trace_canvas.pen.colour = kRed;
  p.trace_canvas.move_to(10, 10);
  p.trace_canvas.line_to(150, 150);
  p.stroke_list.strokes = {{pt(20, 50, kLine, 3, kRed), pt(120, 50, kLine, 3, kRed), end()}};
  p.refresh_view();
  QCOMPARE(at(p.control_picture, 70, 50), kRed);
  QCOMPARE(at(p.trace_picture, 80, 80), kRed);
  // base_before is a deep copy and shares no pixels with base_picture, so a stray write into the
  // base would show up as a difference here.
  QCOMPARE(p.base_picture, base_before);
  QCOMPARE(p.blank_picture, white_picture(QSize(200, 200)));
  p.prepare_background();
  QCOMPARE(p.trace_picture, white_picture(QSize(200, 200)));
  QCOMPARE(p.base_picture, base_before);
  QCOMPARE(p.control_picture, base_before);
}

// The box is 260 x 204: the grid square is round(204 x 0.875) = 178 (178.5, half to even),
// at left (260 - 178) / 2 = 41 and top (204 - 178) / 2 = 13. A 2-pixel line at c covers
// c - 1 and c; the outline runs through 41..218 and 13..190.
void TestRendering::grids_data() {
  // With row true, index is a y and the listed positions are x values; with row false it is the
  // other way round. Solid pixels must have the grid colour, while dotted ones may fall in a gap
  // and be white.
  QTest::addColumn<int>("style");
  QTest::addColumn<bool>("row");
  QTest::addColumn<int>("index");
  QTest::addColumn<QList<int>>("solid");   // pixels in the grid colour
  QTest::addColumn<QList<int>>("dotted");  // pixels on dotted lines: grid colour or white

  // Nine squares: inner lines at 41 + 59 = 100 and 41 + 118 = 159 across, 13 + 59 = 72 and
  // 13 + 118 = 131 down.
  QTest::newRow("nine squares, row 50")
      << 1 << true << 50 << QList<int>{40, 41, 99, 100, 158, 159, 217, 218} << QList<int>{};
  QTest::newRow("nine squares, column 60")
      << 1 << false << 60 << QList<int>{12, 13, 71, 72, 130, 131, 189, 190} << QList<int>{};
  // Cross grid: centre lines at 41 + 89 = 130 and 13 + 89 = 102; the diagonals cross row 50
  // at 41 + 37 and 218 - 37, column 60 at 13 + 19 and 13 + 158.
  QTest::newRow("cross grid, row 50")
      << 2 << true << 50 << QList<int>{40, 41, 217, 218} << QList<int>{78, 130, 181};
  // Column 60 is 41 + 19, so the falling diagonal meets it at 13 + 19 = 32. The other diagonal has
  // x = 218 - k, which is 60 at k = 158, giving 13 + 158 = 171.
  QTest::newRow("cross grid, column 60")
      << 2 << false << 60 << QList<int>{12, 13, 189, 190} << QList<int>{32, 102, 171};
}

void TestRendering::grids() {
  QFETCH(int, style);
  QFETCH(bool, row);
  QFETCH(int, index);
  QFETCH(QList<int>, solid);
  QFETCH(QList<int>, dotted);

  TAnimationPlayer& p = make_player(260, 204);
  // The player takes the grid style from the host, so it must be set before prepare_background
  // draws the grid.
  host_->grid = style;
  p.show_grid = true;
  p.prepare_background();
  const uint32_t grid_colour = style == 1 ? kNineGrid : kCrossGrid;
  const int last = row ? 259 : 203;

  // Collects the coloured pixels of the line and removes the expected ones. Whatever remains at
  // the end is a stray pixel and fails the test.
  QMap<int, uint32_t> found = non_white_along(p.base_picture, row, index);
  QCOMPARE(found.take(0), kBlack);  // the frame of the base picture
  QCOMPARE(found.take(last), kBlack);
  // take() returns 0 for a missing key, which is neither grid colour, so a solid pixel left white
  // fails as well.
  for (int i : solid) QCOMPARE(found.take(i), grid_colour);
  // Removed without a check here, because a dotted position may be a gap and absent from the map.
  // The colours are checked in the loop below.
  for (int i : dotted) found.remove(i);
  QCOMPARE(found, (QMap<int, uint32_t>{}));
  int dots = 0;
  for (int i : dotted) {
    const uint32_t c = row ? at(p.base_picture, i, index) : at(p.base_picture, index, i);
    QVERIFY(c == grid_colour || c == kWhite);
    dots += c == grid_colour;
  }
  // White is accepted at each dotted position, so without this count a cross grid with its inner
  // lines left out would pass.
  if (style == 2) QVERIFY(dots > 0);
}

void TestRendering::cross_grid_lines_are_dotted() {
  TAnimationPlayer& p = make_player(260, 204);
  p.prepare_background();  // sets the grid size
  QImage picture = white_picture(QSize(260, 204));
  p.draw_cross_grid(picture);

  // Inside the outline, away from where the lines cross each other.
  QList<uint32_t> vertical, horizontal, diagonal, anti_diagonal;
  // Starting at 2 skips the two-pixel outline, and stopping at 79 stays short of the centre at k =
  // 89, where the four lines meet. That gives 78 samples from each line.
  for (int k = 2; k < 80; ++k) {
    vertical << at(picture, 130, 13 + k);
    horizontal << at(picture, 41 + k, 102);
    diagonal << at(picture, 41 + k, 13 + k);
    anti_diagonal << at(picture, 218 - k, 13 + k);
  }
  for (const QList<uint32_t>& line : {vertical, horizontal, diagonal, anti_diagonal}) {
    QVERIFY(std::all_of(line.begin(), line.end(),
                        [](uint32_t c) { return c == kCrossGrid || c == kWhite; }));
    // At least 2 rejects a line that was not drawn, and at most 3 rejects a solid one, whose run
    // would be 78. The limit on white runs rejects long gaps. Ranges are used, so the exact dot
    // pattern is left open.
    QVERIFY(longest_run(line, kCrossGrid) >= 2);
    QVERIFY(longest_run(line, kCrossGrid) <= 3);
    QVERIFY(longest_run(line, kWhite) <= 3);
  }
  // One-pixel lines: their neighbours stay white.
  QCOMPARE(at(picture, 129, 40), kWhite);
  QCOMPARE(at(picture, 131, 40), kWhite);
  QCOMPARE(at(picture, 70, 101), kWhite);
  QCOMPARE(at(picture, 70, 103), kWhite);
}

void TestRendering::drawing_a_grid_stops_the_play_timer() {
  TAnimationPlayer& p = make_player();
  // The timer is started again for each style, since the draw before has stopped it. Timeouts need
  // the event loop, which this test does not run, so an inactive timer shows that draw_grid
  // stopped it.
  for (int style : {1, 2}) {
    QImage picture = white_picture(QSize(200, 200));
    p.playtimer->start(1000);
    p.draw_grid(picture, style);
    QVERIFY(!p.playtimer->isActive());
  }
}

// --- The edit view ---

void TestRendering::edit_view_draws_each_kind_of_stroke_data() {
  // Each row names one pixel the stroke must colour and one it must leave white. In the pen move
  // row, a line from (5, 5) to (20, 50) would pass through (10, 20), so white there shows that the
  // move itself drew nothing.
  QTest::addColumn<TObjList>("stroke");
  QTest::addColumn<QPoint>("inked");
  QTest::addColumn<uint32_t>("colour");
  QTest::addColumn<QPoint>("blank");

  // A 3-pixel pen at y = 50 covers 49 to 51, so 51 is inked and 53 is clear.
  QTest::newRow("line vertices") << TObjList{pt(20, 50, kLine, 3, kRed),
                                             pt(120, 50, kLine, 3, kRed), end()}
                                 << QPoint(70, 51) << kRed << QPoint(70, 53);
  QTest::newRow("editor vertices")
      << TObjList{pt(20, 50, kPlain, 3, kBlue), pt(120, 50, kPlain, 3, kBlue), end()}
      << QPoint(70, 50) << kBlue << QPoint(70, 80);
  // The line starts at its first line vertex, not at the pen move before it.
  QTest::newRow("line after a pen move")
      << TObjList{pt(5, 5, kMove), pt(20, 50, kLine, 1, kRed), pt(120, 50, kLine, 1, kRed), end()}
      << QPoint(70, 50) << kRed << QPoint(10, 20);
  // The middle of the curve through (20, 100), (60, 20), (100, 100) is (60, 60).
  QTest::newRow("curve") << TObjList{pt(20, 100, kCurve, 3, kGreen), pt(60, 20, kCurve, 3, kGreen),
                                     pt(100, 100, kCurve, 3, kGreen), end()}
                         << QPoint(60, 60) << kGreen << QPoint(60, 90);
  // Coordinates round half to even: 70.5 is pixel 70.
  QTest::newRow("rounded half to even")
      << TObjList{pt(70.5, 20, kLine, 1, kRed), pt(70.5, 120, kLine, 1, kRed), end()}
      << QPoint(70, 60) << kRed << QPoint(71, 60);
}

void TestRendering::edit_view_draws_each_kind_of_stroke() {
  QFETCH(TObjList, stroke);
  QFETCH(QPoint, inked);
  QFETCH(uint32_t, colour);
  QFETCH(QPoint, blank);
  TAnimationPlayer& p = make_player();
  p.prepare_background();
  p.stroke_list.strokes = {stroke};
  p.refresh_view();
  QCOMPARE(at(p.control_picture, inked.x(), inked.y()), colour);
  QCOMPARE(at(p.control_picture, blank.x(), blank.y()), kWhite);
}

void TestRendering::an_empty_first_stroke_leaves_only_the_base() {
  TAnimationPlayer& p = make_player();
  // With the grid on, the base is not a blank picture, so the final comparison also shows that the
  // base was put into the view.
  p.show_grid = true;
  p.prepare_background();
  const TObjList line{pt(20, 50, kLine, 3, kRed), pt(120, 50, kLine, 3, kRed), end()};
  const TObjList flash{[] {
                         TStrokePoint f = pt(150, 150, kFlash);
                         f.fill_colour = kGreen;
                         return f;
                       }(),
                       end()};
  p.flash_picture = filled(QSize(8, 12), kGreen);
  // Index 1 exists in both stroke lists below, so the empty first stroke has to suppress the
  // selection marks as well as the later line and the flash.
  p.selected_stroke = 1;

  p.stroke_list.strokes = {line, line, flash};
  p.refresh_view();
  QVERIFY(p.control_picture != p.base_picture);  // the fixture does draw

  p.stroke_list.strokes = {TObjList{}, line, flash};
  p.refresh_view();
  QCOMPARE(p.control_picture, p.base_picture);
}

void TestRendering::a_curve_of_two_control_points_draws_nothing() {
  TAnimationPlayer& p = make_player();
  p.prepare_background();
  p.stroke_list.strokes = {{pt(20, 20, kCurve, 5), pt(150, 150, kCurve, 5), end()}};
  p.refresh_view();
  QCOMPARE(p.control_picture, p.base_picture);

  // The run stops on its stroke end. The edit view lifts its own pen, not the play's: a
  // redraw in the middle of a play must not change where the play's next stroke starts.
  std::size_t index = 0;
  // Set to false first, because the fault to be caught is draw_curve_run turning it true.
  p.at_stroke_start = false;
  p.draw_curve_run(p.stroke_list.strokes[0], index);
  // index is passed by reference and ends on the stroke end, the third record of the list, not
  // past it.
  QCOMPARE(index, std::size_t(2));
  QVERIFY(!p.at_stroke_start);
}

void TestRendering::curve_step_data() {
  // The coarse step 0.6 needs all three conditions: dragging, coarse_while_dragging on, and no
  // play running. The other rows each break one of them and fall back to 0.1.
  QTest::addColumn<bool>("dragging");
  QTest::addColumn<bool>("coarse");
  QTest::addColumn<bool>("playing");
  QTest::addColumn<double>("step");

  QTest::newRow("at rest") << false << true << false << 0.1;
  QTest::newRow("dragging") << true << true << false << 0.6;
  QTest::newRow("dragging, coarse off") << true << false << false << 0.1;
  QTest::newRow("dragging while playing") << true << true << true << 0.1;
}

void TestRendering::curve_step() {
  QFETCH(bool, dragging);
  QFETCH(bool, coarse);
  QFETCH(bool, playing);
  QFETCH(double, step);
  TAnimationPlayer& p = make_player();
  p.dragging = dragging;
  p.coarse_while_dragging = coarse;
  p.playing = playing;

  const FPoint a{20, 100}, b{60, 20}, c{100, 100};
  TBezier curve;
  for (FPoint q : {a, b, c}) curve.add_point(q);
  // draw_curve leaves the sampled points in curve.curve_points. The expected list comes from
  // bezier_points itself, so this test pins the step and the doubled first point, not the curve
  // formula.
  p.draw_curve(curve);
  // The curve is sampled from its control points with the first one in front.
  QCOMPARE(curve.curve_points, bezier_points({a, a, b, c}, step));
}

void TestRendering::dragging_hides_the_selection_frame() {
  TAnimationPlayer& p = make_player();
  p.prepare_background();
  p.stroke_list.strokes = {{pt(50, 60, kLine, 1), pt(120, 90, kLine, 1), end()}};
  p.selected_stroke = 0;
  // With the edit marks off, the frame and its handle are what the pixels below can show.
  host_->edit_marks = false;

  p.dragging = true;
  p.refresh_view();
  // The frame reaches 10 pixels past the points, so its top is 60 - 10 = 50 and its left 50 - 10 =
  // 40. (80, 50) lies on the top edge and (40, 50) is the corner with the handle.
  QCOMPARE(at(p.control_picture, 80, 50), kWhite);
  QCOMPARE(at(p.control_picture, 40, 50), kWhite);

  p.dragging = false;
  p.refresh_view();
  QCOMPARE(at(p.control_picture, 80, 50), kRed);
  QCOMPARE(at(p.control_picture, 40, 50), kBlack);
}

// Strokes drawn by draw_selection_frame on a white control. The stroke bounds reach 10
// pixels past the points; the frame covers left..right - 1 and top..bottom - 1.
void TestRendering::selection_frame_data() {
  QTest::addColumn<TObjList>("stroke");
  QTest::addColumn<QRect>("frame");  // first and last pixels of the frame
  QTest::addColumn<bool>("handle");

  // Left and top are 50 - 10 = 40 and 60 - 10 = 50. Right and bottom are 120 + 10 - 1 = 129 and 90
  // + 10 - 1 = 99. QRect built from two points includes both.
  QTest::newRow("line stroke") << TObjList{pt(50, 60), pt(120, 90), end()}
                               << QRect(QPoint(40, 50), QPoint(129, 99)) << true;
  QTest::newRow("bounds of x and y taken apart")
      << TObjList{pt(120, 60), pt(50, 90), pt(80, 40), end()}
      << QRect(QPoint(40, 30), QPoint(129, 99)) << true;
  QTest::newRow("fill seed first: no handle") << TObjList{seed(50, 60, kGreen), pt(120, 90), end()}
                                              << QRect(QPoint(40, 50), QPoint(129, 99)) << false;
  // The flash picture is 8 x 12, drawn with its top-right corner at the marker.
  QTest::newRow("flash marker: its picture's box")
      << TObjList{pt(100, 100, kFlash), end()} << QRect(QPoint(92, 100), QPoint(99, 111)) << false;
}

void TestRendering::selection_frame() {
  QFETCH(TObjList, stroke);
  QFETCH(QRect, frame);
  QFETCH(bool, handle);
  TAnimationPlayer& p = make_player();
  p.flash_picture = filled(QSize(8, 12), kGreen);
  p.stroke_list.strokes = {stroke};
  p.selected_stroke = 0;
  p.draw_selection_frame();
  const QImage& view = p.control_picture;

  // Mid-side pixels keep clear of the handle, which covers the top-left corner. Checking a pixel
  // on either side of the line shows that the frame is one pixel thick.
  const QPoint mid = frame.center();
  for (QPoint q :
       {QPoint(mid.x(), frame.top()), QPoint(mid.x(), frame.bottom()),
        QPoint(frame.left(), mid.y()), QPoint(frame.right(), mid.y()), frame.bottomRight()})
    QCOMPARE(at(view, q.x(), q.y()), kRed);
  for (QPoint q : {QPoint(mid.x(), frame.top() - 1), QPoint(mid.x(), frame.bottom() + 1),
                   QPoint(frame.left() - 1, mid.y()), QPoint(frame.right() + 1, mid.y()),
                   QPoint(mid.x(), frame.top() + 1), QPoint(frame.right() - 1, mid.y())})
    QCOMPARE(at(view, q.x(), q.y()), kWhite);
  // The handle: a black square of a 5-pixel pen on the top-left corner.
  const QPoint corner = frame.topLeft();
  QCOMPARE(at(view, corner.x(), corner.y()), handle ? kBlack : kRed);
  // Without a handle, 3 pixels up and left is outside the frame and 2 down and right is inside it,
  // so both are white.
  QCOMPARE(at(view, corner.x() - 3, corner.y() - 3), handle ? kBlack : kWhite);
  QCOMPARE(at(view, corner.x() + 2, corner.y() + 2), handle ? kBlack : kWhite);
  // In the flash row this is (98, 106), still inside the narrow frame whose right edge is 99.
  QCOMPARE(at(view, corner.x() + 6, corner.y() + 6), kWhite);
}

void TestRendering::control_polygon_joins_curve_points_in_blue() {
  TAnimationPlayer& p = make_player();
  p.prepare_background();
  p.stroke_list.strokes = {{pt(20, 100, kCurve, 3, kGreen), pt(60, 20, kCurve, 3, kGreen),
                            pt(100, 100, kCurve, 3, kGreen), end()}};
  p.selected_stroke = 0;
  p.refresh_view();
  // (40, 60) is midway between (20, 100) and (60, 20), and (80, 60) midway between (60, 20) and
  // (100, 100). Both lie off the curve, so blue there comes from the polygon.
  QCOMPARE(at(p.control_picture, 40, 60), kBlue);
  QCOMPARE(at(p.control_picture, 80, 60), kBlue);
  QCOMPARE(at(p.control_picture, 60, 60), kGreen);   // the curve itself
  QCOMPARE(at(p.control_picture, 60, 100), kWhite);  // no line back to the first point
  // A pen left in another mode would make later drawing on the control mix with the pixels already
  // there.
  QCOMPARE(p.control_canvas.pen.mode, platform::PenMode::kCopy);
}

// The selected stroke's vertices get the open squares of the edit marks in copy mode, at a
// distance of 3; the not-xor dots of mark_points on the same vertices look the same with
// or without them.
void TestRendering::edit_marks_stay_clear_of_the_point_marks() {
  TAnimationPlayer& p = make_player();
  p.prepare_background();
  p.stroke_list.strokes = {{pt(50, 60, kLine, 1), pt(120, 60, kLine, 1), end()}};
  p.selected_stroke = 0;

  // No stroke is selected at -1, which gives a view without any marks to compare with.
  p.selected_stroke = -1;
  p.refresh_view();
  const QImage unselected = p.control_picture;
  p.selected_stroke = 0;
  host_->edit_marks = false;
  p.refresh_view();
  const QImage without = p.control_picture;
  host_->edit_marks = true;
  p.refresh_view();
  const QImage with = p.control_picture;

  // The 5 x 5 block around a vertex must be the same with and without the edit marks, whose square
  // begins at distance 3. The two checks at that distance sample the top side and one corner of
  // the square.
  for (QPoint v : {QPoint(50, 60), QPoint(120, 60)}) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        QCOMPARE(at(with, v.x() + dx, v.y() + dy), at(without, v.x() + dx, v.y() + dy));
    QVERIFY(at(with, v.x(), v.y()) != at(unselected, v.x(), v.y()));  // the not-xor dot
    QCOMPARE(at(with, v.x(), v.y() - 3), kVertexMark);
    QCOMPARE(at(with, v.x() + 3, v.y() + 3), kVertexMark);
    QCOMPARE(at(without, v.x(), v.y() - 3), kWhite);
  }
  // Only the selected stroke is marked.
  p.stroke_list.strokes.push_back({pt(50, 150, kLine, 1), pt(120, 150, kLine, 1), end()});
  p.refresh_view();
  // 147 is 150 - 3, where the second stroke's first vertex would have its square if it were
  // selected.
  QCOMPARE(at(p.control_picture, 50, 147), kWhite);
}

void TestRendering::mark_points_twice_restores_the_control() {
  TAnimationPlayer& p = make_player();
  p.prepare_background();
  // The half coordinate and the curve point are there because both calls must place the dots on
  // the same pixels, or the second would not undo the first.
  const TObjList stroke{pt(50, 60, kLine, 4, kRed), pt(120, 90.5, kLine, 4, kRed),
                        pt(80, 40, kCurve), end()};
  p.stroke_list.strokes = {stroke};
  p.refresh_view();
  // Width 7 differs from the stroke's 4, so a pen that was not put back after marking is noticed.
  p.control_canvas.pen.width = 7;
  p.control_canvas.pen.colour = kBlack;
  const QImage before = p.control_picture;

  p.mark_points(stroke);
  QVERIFY(p.control_picture != before);
  QCOMPARE(p.control_canvas.pen.mode, platform::PenMode::kCopy);
  QCOMPARE(p.control_canvas.pen.width, 7);
  // Not-xor drawing is its own inverse, so the same dots drawn again bring back the earlier
  // pixels.
  p.mark_points(stroke);
  QCOMPARE(p.control_picture, before);
}

// --- Fill seeds ---

void TestRendering::fill_seed_marker_outline_data() {
  QTest::addColumn<bool>("edit_view");  // draw_marks, else draw_points
  QTest::addColumn<uint32_t>("fill");
  QTest::addColumn<bool>("dragging");
  QTest::addColumn<bool>("fixed");
  QTest::addColumn<uint32_t>("outline");  // kGrey: no marker

  // draw_points compares the packed colour as a number: below 0x888888 the outline is white, from
  // there on black. It draws no marker while dragging or with a fixed colour.
  QTest::newRow("points: dark blue") << false << 0x700000u << false << false << kWhite;
  QTest::newRow("points: just below 0x888888") << false << 0x888887u << false << false << kWhite;
  QTest::newRow("points: 0x888888") << false << 0x888888u << false << false << kBlack;
  QTest::newRow("points: while dragging") << false << 0x700000u << true << false << kGrey;
  QTest::newRow("points: fixed colour") << false << 0x700000u << false << true << kGrey;
  // draw_marks gives a white outline from 0xFFFF up to 0x666665 and a black one outside that
  // range. Blue is the high byte, so dark blue 0x700000 counts as larger than 0x666666 and gets
  // black here, though draw_points gives it white.
  QTest::newRow("marks: dark blue") << true << 0x700000u << false << false << kBlack;
  QTest::newRow("marks: 0xFFFF") << true << 0x00FFFFu << false << false << kWhite;
  QTest::newRow("marks: just below 0xFFFF") << true << 0x00FFFEu << false << false << kBlack;
  QTest::newRow("marks: just below 0x666666") << true << 0x666665u << false << false << kWhite;
  QTest::newRow("marks: 0x666666") << true << 0x666666u << false << false << kBlack;
}

void TestRendering::fill_seed_marker_outline() {
  QFETCH(bool, edit_view);
  QFETCH(uint32_t, fill);
  QFETCH(bool, dragging);
  QFETCH(bool, fixed);
  QFETCH(uint32_t, outline);
  TAnimationPlayer& p = make_player();
  // On grey, both a white and a black outline stand out, and a pixel that is still grey was not
  // touched.
  p.control_picture.fill(platform::to_qrgb(kGrey));
  p.control_canvas.pen.width = 4;
  p.dragging = dragging;
  TObjList list{seed(100, 100, fill), end()};
  if (edit_view) {
    p.stroke_list.strokes = {list};
    p.draw_marks();
  } else {
    // The second argument turns on the fixed colour, which is passed last.
    p.draw_points(list, fixed, false, 0, false, kRed);
  }
  // The triangle (x, y), (x - 10, y - 10), (x + 10, y - 10), filled with the seed's colour.
  const QImage& view = p.control_picture;
  QCOMPARE(at(view, 100, 90), outline);
  QCOMPARE(at(view, 91, 90), outline);
  QCOMPARE(at(view, 100, 100), outline);
  QCOMPARE(at(view, 100, 95), outline == kGrey ? kGrey : fill);
  // One pixel past the tip and, next, one above the top edge stay grey, so the outline is thin
  // even though the pen was 4 wide before the call. The last check wants that width back.
  QCOMPARE(at(view, 100, 101), kGrey);
  QCOMPARE(at(view, 100, 89), kGrey);
  QCOMPARE(p.control_canvas.pen.width, 4);
}

void TestRendering::edit_view_fills_seeds_only_in_a_whole_run_pass_data() {
  QTest::addColumn<bool>("whole_run_pass");
  QTest::addColumn<bool>("dragging");
  QTest::addColumn<bool>("filled");

  // A fill needs whole_run_pass on and dragging off.
  QTest::newRow("whole run pass") << true << false << true;
  QTest::newRow("whole run pass, dragging") << true << true << false;
  QTest::newRow("no whole run pass") << false << false << false;
}

void TestRendering::edit_view_fills_seeds_only_in_a_whole_run_pass() {
  QFETCH(bool, whole_run_pass);
  QFETCH(bool, dragging);
  QFETCH(bool, filled);
  TAnimationPlayer& p = make_player();
  p.prepare_background();
  // The last point repeats the first, closing the square. A gap would let the fill run out to (20,
  // 20).
  const TObjList square{pt(40, 40), pt(160, 40), pt(160, 160), pt(40, 160), pt(40, 40), end()};
  // The seed comes in a later stroke, so the border is already drawn when the fill starts.
  p.stroke_list.strokes = {square, {seed(100, 120, kGreen), end()}};
  p.whole_run_pass = whole_run_pass;
  p.dragging = dragging;
  p.refresh_view();
  // This pixel is inside the square but well away from the seed's marker, which spans 90 to 110
  // across and 110 to 120 down, so green here comes from the fill.
  QCOMPARE(at(p.control_picture, 60, 140), filled ? kGreen : kWhite);
  QCOMPARE(at(p.control_picture, 20, 20), kWhite);
}

// --- Drawing point lists onto pictures ---

void TestRendering::render_points_pen_rules_data() {
  QTest::addColumn<TObjList>("list");
  QTest::addColumn<QList<QPoint>>("inked");
  QTest::addColumn<QList<QPoint>>("blank");

  // The blank pixel (50, 50) is the middle of the line from (80, 20) to (20, 80) that would appear
  // if the pen stayed down between the strokes.
  QTest::newRow("a stroke end lifts the pen")
      << TObjList{pt(20, 20), pt(80, 20), end(), pt(20, 80), pt(80, 80), end()}
      << QList<QPoint>{{50, 20}, {50, 80}} << QList<QPoint>{{50, 50}};
  QTest::newRow("a join moves without a line")
      << TObjList{pt(20, 20), pt(80, 20, kJoin), pt(80, 80), end()} << QList<QPoint>{{80, 50}}
      << QList<QPoint>{{50, 20}};
  // With the pen still up, the next vertex (80, 20) just sets the start, and the first line runs
  // from there down to (80, 80). The fill seed row below works the same way.
  QTest::newRow("a first curve point leaves the pen up")
      << TObjList{pt(20, 20, kCurve), pt(80, 20), pt(80, 80), end()} << QList<QPoint>{{80, 50}}
      << QList<QPoint>{{50, 20}};
  // The 5-pixel pen would leave a clear dot if a single point were drawn.
  QTest::newRow("a lone first point only moves the pen")
      << TObjList{pt(50, 50, kLine, 5), end()} << QList<QPoint>{} << QList<QPoint>{{50, 50}};
  QTest::newRow("a fill seed leaves the pen up")
      << TObjList{seed(20, 20, kGreen), pt(80, 20), pt(80, 80), end()} << QList<QPoint>{{80, 50}}
      << QList<QPoint>{{50, 20}};
  QTest::newRow("points after the last stroke end")
      << TObjList{pt(20, 20), pt(80, 20), end(), pt(20, 80), pt(80, 80)} << QList<QPoint>{{50, 80}}
      << QList<QPoint>{{50, 50}};
}

void TestRendering::render_points_pen_rules() {
  QFETCH(TObjList, list);
  QFETCH(QList<QPoint>, inked);
  QFETCH(QList<QPoint>, blank);
  TAnimationPlayer& p = make_player();
  // Kept to show that rendering onto another picture leaves the control as it was.
  const QImage control = p.control_picture;
  QImage picture = white_picture(QSize(200, 200));
  p.render_points(picture, list, 0, false, 0, false);
  for (QPoint q : inked) QCOMPARE(at(picture, q.x(), q.y()), kBlack);
  for (QPoint q : blank) QCOMPARE(at(picture, q.x(), q.y()), kWhite);
  QCOMPARE(p.control_picture, control);
}

void TestRendering::render_points_fills_only_in_a_whole_run_pass_data() {
  QTest::addColumn<bool>("whole_run_pass");
  QTest::addColumn<bool>("use_fixed_colour");
  QTest::addColumn<bool>("filled");

  // A fixed colour switches the fill off even in a whole run pass.
  QTest::newRow("whole run pass") << true << false << true;
  QTest::newRow("whole run pass, fixed colour") << true << true << false;
  QTest::newRow("no whole run pass") << false << false << false;
}

void TestRendering::render_points_fills_only_in_a_whole_run_pass() {
  QFETCH(bool, whole_run_pass);
  QFETCH(bool, use_fixed_colour);
  QFETCH(bool, filled);
  TAnimationPlayer& p = make_player();
  p.whole_run_pass = whole_run_pass;
  QImage picture = white_picture(QSize(200, 200));
  TObjList list{pt(20, 20), pt(60, 20), pt(60, 60),           pt(20, 60),
                pt(20, 20), end(),      seed(40, 40, kGreen), end()};
  // The fixed colour is black like the outline's own pen, so the check at (40, 20) holds in all
  // three rows.
  p.render_points(picture, list, 0, false, kBlack, use_fixed_colour);
  QCOMPARE(at(picture, 25, 25), filled ? kGreen : kWhite);
  QCOMPARE(at(picture, 40, 35), filled ? kGreen : kWhite);  // no marker triangle
  QCOMPARE(at(picture, 10, 10), kWhite);
  QCOMPARE(at(picture, 40, 20), kBlack);
}

void TestRendering::render_points_colours_data() {
  QTest::addColumn<bool>("recolour");
  QTest::addColumn<bool>("use_fixed_colour");
  QTest::addColumn<uint32_t>("drawn");
  QTest::addColumn<uint32_t>("records");

  // Recolouring writes the new colour into the records, while a fixed colour affects just the
  // drawing. With both on, the lines come out blue and the records are left green.
  QTest::newRow("own colours") << false << false << kRed << kRed;
  QTest::newRow("recoloured") << true << false << kGreen << kGreen;
  QTest::newRow("fixed colour") << false << true << kBlue << kRed;
  QTest::newRow("recoloured, fixed colour") << true << true << kBlue << kGreen;
}

void TestRendering::render_points_colours() {
  QFETCH(bool, recolour);
  QFETCH(bool, use_fixed_colour);
  QFETCH(uint32_t, drawn);
  QFETCH(uint32_t, records);
  TAnimationPlayer& p = make_player();
  QImage picture = white_picture(QSize(200, 200));
  TObjList list{pt(20, 20, kLine, 1, kRed), pt(80, 20, kLine, 1, kRed), end(),
                pt(20, 80, kLine, 1, kRed), pt(80, 80, kLine, 1, kRed), end()};
  // Stroke ends are given red too, because the loop at the end compares the colour of all six
  // records, ends included.
  list[2].pen_colour = list[5].pen_colour = kRed;
  p.render_points(picture, list, kGreen, recolour, kBlue, use_fixed_colour);
  QCOMPARE(at(picture, 50, 20), drawn);
  QCOMPARE(at(picture, 50, 80), drawn);
  for (const TStrokePoint& r : list) QCOMPARE(r.pen_colour, records);
}

void TestRendering::draw_points_on_draws_onto_the_picture_only() {
  TAnimationPlayer& p = make_player();
  const QImage control = p.control_picture;
  TObjList list{pt(20, 20, kLine, 3, kRed), pt(80, 20, kLine, 3, kRed), end(),
                pt(20, 80, kLine, 3, kRed), pt(80, 80, kLine, 3, kRed), end()};
  // The first flag turns on the fixed colour, passed last, so the strokes come out in 0xBBBBBB
  // while their records stay red.
  p.draw_points_on(p.grey_picture, list, true, false, 0, false, 0xBBBBBB);
  QCOMPARE(at(p.grey_picture, 50, 20), 0xBBBBBBu);
  QCOMPARE(at(p.grey_picture, 50, 80), 0xBBBBBBu);
  QCOMPARE(at(p.grey_picture, 50, 50), kWhite);
  QCOMPARE(p.control_picture, control);
  QCOMPARE(list[0].pen_colour, kRed);
}

// --- Pixel operations with the player's sizes ---

void TestRendering::pixel_wrappers_use_the_players_sizes() {
  TAnimationPlayer& p = make_player(120, 80);

  QImage small = white_picture(QSize(10, 10));
  // The 2 x 2 picture at (3, 3) covers 3 to 4 each way, so (4, 4) is its last pixel. The target
  // grows from 10 x 10 to the player's size.
  p.overlay_bitmap(small, filled(QSize(2, 2), kRed), QPoint(3, 3));
  QCOMPARE(small.size(), QSize(120, 80));  // the control's size
  QCOMPARE(at(small, 4, 4), kRed);

  QImage centred = white_picture(QSize(10, 10));
  p.overlay_centred(centred, filled(QSize(2, 2), kRed));
  QCOMPARE(centred.size(), QSize(120, 80));  // the box
  // (120 - 2) / 2 = 59 and (80 - 2) / 2 = 39 give the first pixel of the centred picture; 58 is
  // just left of it.
  QCOMPARE(at(centred, 59, 39), kRed);
  QCOMPARE(at(centred, 58, 39), kWhite);

  QImage big = filled(QSize(150, 100), kRed);
  p.clear_to_white(big);  // the grey picture's size
  // (119, 79) is the last pixel of the 120 x 80 area. The larger picture is not resized, and
  // beyond that area it keeps its red.
  QCOMPARE(at(big, 119, 79), kWhite);
  QCOMPARE(at(big, 120, 79), kRed);
  QCOMPARE(at(big, 119, 80), kRed);
}

// Supplies main, which creates the application object and runs the slots. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestRendering)
#include "test_rendering.moc"
