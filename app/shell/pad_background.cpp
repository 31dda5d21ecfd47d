/*
 * Notes whether the pad is playing before stopping it, then replays or redraws accordingly.
 */
#include "shell/pad_background.h"

#include "player/animationplayer.h"

void redraw_pad_background(TAnimationPlayer& pad) {
  const bool was_playing = pad.playing;
  pad.stop_playback();
  if (was_playing) {
    pad.refresh_playback();
  } else {
    pad.prepare_background();
    pad.refresh_view();
  }
}
