// Frame capture: while a play runs with capture_frames set, present_frame keeps copies of
// some of the frames it shows, for the animated GIF written at the end of the play.

#include "chardata/playback_expansion.h"
#include "imaging/pixel_ops.h"
#include "player/animationplayer.h"

namespace {

QImage white_rgb32(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  return picture;
}

// A time on the play's clock in hundredths of a second. Delays are differences of these,
// so that their sum is the play's time, however the milliseconds round.
qint64 hundredths(qint64 ms) {
  return round_half_even(static_cast<double>(ms) / 10.0);
}

}  // namespace

void TAnimationPlayer::present_frame(const QImage& frame, bool capture_now) {
  // A control that has no picture yet takes the frame's size, so that what is shown and
  // recorded is never an empty picture.
  if (control_picture.isNull() && !frame.isNull()) control_picture = white_rgb32(frame.size());
  if (&frame == &display && control_shows_display_ && control_picture.size() == display.size()) {
    // The control already shows the previous display: copy what changed since. A frame that
    // changes no pixel (the pen resting on the repeated last point of a run) needs no paint.
    const QRect changed = copy_changed_region(control_picture, display, display_changed_);
    if (device_view_) {
      // On a dense screen the ink and the pen at device resolution change in finer steps
      // than their box pixels: the whole region of the frame's change is painted.
      request_paint(display_changed_);
    } else if (!changed.isEmpty()) {
      request_paint(changed);
    }
  } else {
    control_canvas.draw_image(0, 0, frame);
    show_control_picture();
  }
  control_shows_display_ = &frame == &display;
  display_changed_ = QRect();
  // The screen draws a play's frames from the play's scene: base, ink and pen.
  if (device_view_) device_view_->set_play_scene(&frame == &display);

  if (capture_frames) {
    // Every frame counts as on the beat when the step is not a positive number; that keeps
    // the first frame of a play recorded whatever the setting.
    const bool on_beat = capture_every <= 0 || (frame_counter - 1) % capture_every == 0;
    const bool at_last_record = play_pos >= static_cast<int>(play_list.size()) - 1;
    if (capture_now || on_beat || at_last_record) {
      // A picture of its own: the frame passed in is recomposed for the next tick.
      QImage picture = white_rgb32(control_picture.size());
      copy_picture(picture, frame);
      const qint64 now = hundredths(play_clock_ms);
      if (!frames.empty() && now <= last_capture_cs_) {
        // Shown within the same hundredth as the frame recorded before it, which therefore
        // never stood on the pad (frames of one tick reach the screen together).
        frames.back().picture = std::move(picture);
      } else {
        end_last_recorded_frame();
        frames.push_back(FrameRecord{std::move(picture), 0});
      }
      last_capture_cs_ = now;
    }
  }
  ++frame_counter;
}

void TAnimationPlayer::end_last_recorded_frame() {
  // It stood on the pad from its recording until now, on the play's clock.
  if (!frames.empty() && last_capture_cs_ >= 0)
    frames.back().delay = static_cast<int>(hundredths(play_clock_ms) - last_capture_cs_);
}

void TAnimationPlayer::free_frames() {
  frames.clear();
}

// Works on the red, green and blue bytes as they are, without gamma decoding: a pixel half
// covered by a black stroke on white comes out mid grey (128), so shrunk strokes keep their
// weight. Averaging in linear light (the sRGB mode) would make it 188 and thin strokes pale.
