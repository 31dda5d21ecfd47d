/*
 * Runs the life of the player widget: set-up, loading, painting and deletion. Each load hands the
 * work to a free function that fills the player as its PlayerCharacter, then passes the result to
 * after_load, which reports problems and resets the player to idle. Painting copies
 * control_picture, or on a dense screen lets a DeviceView merge it with references at device
 * resolution. The loads hold a CallGuard, whose count busy_ makes dispose put off deletion until
 * the last guard goes.
 */
#include "player/animationplayer.h"

#include "chardata/strokedb.h"
#include "imaging/pixel_ops.h"
#include "platform/picture_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>

TAnimationPlayer::TAnimationPlayer(QWidget* owner, PlayerHost& host) : QWidget(owner), host_(host) {
  // The timer is the player's own child, so it cannot outlive the player.
  playtimer = new QTimer(this);
  playtimer->setTimerType(Qt::PreciseTimer);
  connect(playtimer, &QTimer::timeout, this, &TAnimationPlayer::timer_tick);
  capture_every = 6;
  frame_counter = 1;
  zoom = 1.0;
  flash_enabled = true;
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Move mode follows the mouse with no button held.
  setMouseTracking(true);
}

// The selection and the play are ended while the lists and pictures still exist; release_resources
// empties those last.
TAnimationPlayer::~TAnimationPlayer() {
  playtimer->stop();
  clear_selection();
  stop_playback();
  release_resources();
}

void TAnimationPlayer::dispose() {
  hide();
  if (busy_ > 0)
    dispose_requested_ = true;
  else
    deleteLater();
}

// busy_ counts nested guards: with two on the stack the first to go leaves 1 and nothing happens,
// the second reaches 0 and carries out a dispose asked for meanwhile.
TAnimationPlayer::CallGuard::~CallGuard() {
  if (--player_.busy_ == 0 && player_.dispose_requested_) player_.deleteLater();
}

void TAnimationPlayer::init_player(const QString& program_dir) {
  background_colour = 0xFFFFFF;
  highlight_colour = 0xFF0000;
  base_colour = 0x000000;
  grey_base = true;
  show_glyph = true;
  step_ms = 30;
  overlap_ms = 250;
  flash_ms = 250;
  coarse_while_dragging = true;
  selected_stroke = -1;
  const QSize box(box_width, box_height);
  // One white picture shared by all eight, and by the players before; each gets its own
  // pixels when first drawn on, so pictures a character never uses cost nothing.
  const QImage white = shared_white_picture(box);
  for (QImage* picture : {&display, &blank_picture, &trace_picture, &grey_picture, &glyph_picture,
                          &background_picture, &base_picture, &control_picture})
    *picture = white;
  const QDir dir(program_dir);
  // Cleared first, so that a missing file leaves a null picture and not the one from an earlier
  // call.
  flash_picture = QImage();
  pen_picture = QImage();
  if (QFileInfo::exists(dir.filePath("flashbar.bmp")))
    flash_picture = platform::read_picture(dir.filePath("flashbar.bmp"), "BMP")
                        .convertToFormat(QImage::Format_RGB32);
  if (QFileInfo::exists(dir.filePath("pen.bmp")))
    pen_picture = platform::read_picture(dir.filePath("pen.bmp"), "BMP")
                      .convertToFormat(QImage::Format_RGB32);
  // The larger pen and marker only where the screen has the pixels for them: a start at
  // one device pixel per pixel reads no more files than before.
  pen_picture_2x = flash_picture_2x = QImage();
  // If the window reaches a dense screen later, these stay null and DeviceView::set_pen enlarges
  // the ordinary pen.
  if (devicePixelRatioF() > 1) {
    for (auto [name, picture] : {std::pair{"pen@2x.bmp", &pen_picture_2x},
                                 std::pair{"flashbar@2x.bmp", &flash_picture_2x}})
      if (QFileInfo::exists(dir.filePath(name)))
        *picture =
            platform::read_picture(dir.filePath(name), "BMP").convertToFormat(QImage::Format_RGB32);
  }
  // An earlier view holds the old pen and base; device_view makes a new one when next asked.
  device_view_.reset();
  scratch_points.clear();
  selection.clear();
  setFixedSize(box);
  stroke_pause = host_.stroke_interval_position() * 100;
  show_flash_markers = host_.show_flash_bar();
}

// The timer stops before the lists are emptied, so no tick finds a play without its records.
// control_picture is not among the pictures dropped, which leaves paintEvent something to copy.
void TAnimationPlayer::release_resources() {
  playtimer->stop();
  scratch_points.clear();
  raw_points.clear();
  selection.clear();
  stroke_list.strokes.clear();
  play_list.clear();
  frames.clear();
  for (QImage* picture : {&flash_picture, &display, &blank_picture, &trace_picture, &grey_picture,
                          &glyph_picture, &background_picture, &base_picture, &pen_picture})
    *picture = QImage();
}

LoadResult TAnimationPlayer::load_writing_file(const QString& path, const QString& program_dir) {
  const CallGuard guard(*this);
  // The leading :: reaches the free function, since the bare name would find the member.
  const LoadResult result = ::load_writing_file(*this, path, program_dir);
  after_load(result);
  return result;
}

LoadResult TAnimationPlayer::load_from_database(const QByteArray& character,
                                                const QString& archive_path,
                                                const QString& index_name, int encoding_mode,
                                                const QString& program_dir) {
  const CallGuard guard(*this);
  const LoadResult result =
      ::load_from_database(*this, character, archive_path, index_name, encoding_mode, program_dir);
  after_load(result);
  return result;
}

LoadResult TAnimationPlayer::load_from_store(CharacterStore& store, const QByteArray& character,
                                             int encoding_mode) {
  const CallGuard guard(*this);
  const LoadResult result = ::load_from_store(*this, store, character, encoding_mode);
  after_load(result);
  return result;
}

void TAnimationPlayer::after_load(const LoadResult& result) {
  if (result.empty_file) {
    control_canvas.text_out(0, 0, host_.lang_text("1032"));
    show_control_picture();
  }
  // The messages are independent, and one load can show several in turn. The callers' CallGuard
  // keeps the player alive if a dispose arrives meanwhile.
  if (!result.error.isEmpty()) host_.show_error(result.error);
  if (!result.outline_error.isEmpty()) host_.show_error(result.outline_error);
  if (!result.missing_background.isEmpty())
    host_.show_error(host_.lang_text("1030") + result.missing_background);
  // A freshly loaded character starts idle and shows its edit view.
  playtimer->stop();
  playing = false;
  play_pos = 0;
  at_stroke_start = true;
  // With no strokes the pad is left as it is, and the empty-file text written above stays.
  if (!stroke_list.strokes.empty()) {
    prepare_background();
    refresh_view();
  }
}

QString TAnimationPlayer::save_strokes(const QString& name) {
  return ::save_strokes(*this, name);
}

QString TAnimationPlayer::save_custom_character(const QString& name, const QString& folder,
                                                QString* outlines_not_saved) {
  return ::save_custom_character(*this, name, folder, outlines_not_saved);
}

void TAnimationPlayer::rebuild_strokes() {
  if (playing || dragging || stroke_list.strokes.empty()) return;
  // Splitting can renumber the strokes, so an index kept from before might name another one.
  selected_stroke = -1;
  ::rebuild_strokes(stroke_list);
  if (!stroke_list.strokes.empty()) refresh_view();
}

void TAnimationPlayer::paintEvent(QPaintEvent* event) {
  // Only the area asked for: during a play that is the few pixels a frame changed.
  QPainter painter(this);
  const QRect area = event->rect() & control_picture.rect();
  // A view left over from a denser screen also goes this way: device_view drops it at a ratio of
  // 1, and paint_device then copies the plain picture.
  if (device_view_ || devicePixelRatioF() > 1) {
    paint_device(painter, area);
    return;
  }
  painter.drawImage(area.topLeft(), control_picture, area);
}

DeviceView* TAnimationPlayer::device_view() {
  const double scale = devicePixelRatioF();
  const QSize box = control_picture.size();
  if (scale <= 1 || box.isEmpty()) {
    device_view_.reset();
    return nullptr;
  }
  // Reused only while ratio and box size both match; going from ratio 2 to 1.5 builds a new view.
  // The returned pointer is good only until a later call replaces or drops it.
  if (device_view_ && device_view_->scale() == scale && device_view_->box_size() == box)
    return device_view_.get();
  device_view_ = std::make_unique<DeviceView>(scale, box);
  device_view_->set_pen(pen_picture, pen_picture_2x);
  if (base_picture.size() == box)
    device_view_->set_base(base_picture, device_background(*device_view_));
  return device_view_.get();
}

void TAnimationPlayer::paint_device(QPainter& painter, const QRect& area) {
  DeviceView* view = device_view();
  if (!view) {
    painter.drawImage(area.topLeft(), control_picture, area);
    return;
  }
  const QRect device_area = view->to_device(area);
  if (device_area.isEmpty()) return;
  if (view->play_scene()) {
    // The play's scene under the area, at both resolutions: base, ink, and the pen where
    // the frame has it.
    const QRect box_area = view->to_box(device_area);
    // box_area takes in each box pixel the merge reads: at ratio 2, box columns 10 to 14 become
    // device columns 20 to 29 and come back as 10 to 15. Both references must show the same scene
    // there.
    QImage& box_reference = view->box_reference();
    copy_region(box_reference, base_picture, box_area);
    ink.compose_onto(box_reference, box_area);
    QImage& device_reference = view->device_reference();
    copy_region(device_reference, view->device_base(), device_area);
    view->ink().compose_onto(device_reference, device_area);
    if (show_pen && !pen_on_display_.isEmpty()) {
      ::overlay_bitmap(box_reference, pen_picture, pen_on_display_.topLeft(), box_reference.size());
      if (!view->device_pen().isNull()) {
        QPainter pen_painter(&device_reference);
        // The reference is not recomposed outside device_area, so a pen drawn there would be left
        // behind.
        pen_painter.setClipRect(device_area);
        pen_painter.drawImage(view->to_device(QPointF(pen_on_display_.topLeft())),
                              view->device_pen());
      }
    }
  }
  view->present(control_picture, device_area);
  // The target is in widget units, the source in device pixels: at ratio 2, column 3 with width 5
  // goes to 1.5 with width 2.5.
  const double s = view->scale();
  painter.drawImage(QRectF(device_area.x() / s, device_area.y() / s, device_area.width() / s,
                           device_area.height() / s),
                    view->screen(), QRectF(device_area));
}
