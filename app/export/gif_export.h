#pragma once
// Animated GIF files made from the frames the pad player records during a play: the frames
// are reduced when asked, given their display times and written as one endlessly looping
// GIF89a animation under a name the user chooses.
//
// The file is kept small without transparency: each image after the first covers only the
// rectangle that changed since what the previous images left on the screen, and each
// carries the smallest colour table that shows it (the file's global table when that
// encodes shorter). When every frame has at most 256 colours, each decodes exactly as
// recorded. Once one has more (anti-aliased strokes, a photograph behind the character),
// all frames share one palette made from all of them by median cut, so that what stays the
// same from frame to frame keeps its colour: the fewest colours, up to 256, that keep the
// mean error near two levels a channel.

#include "export/lang_lookup.h"
#include "imaging/frame_record.h"
#include "platform/dialogs.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

// The two lines written at the bottom of the later frames of a reduced animation.
inline constexpr char gif_notice_text[] = "stroke order";
inline constexpr char gif_brand_text[] = "vemo";

// The display time of the last frame: the finished character rests five seconds.
inline constexpr int kGifLastFrameDelay = 500;

// Writes gif_notice_text and the brand text at the bottom of the picture, under its
// content: they show wherever the picture is near white, and the picture's white edges get
// a black outline.
void draw_gif_notice(QImage& picture, const QString& brand_text);

// The frames as the animation shows them: at a scale other than 1 each picture is resampled
// to round(scale x size) and the frames after the middle one (or a single frame) get the
// notice lines; each frame keeps its recorded delay, the time it stood on the pad, so that
// the animation goes at the pad's pace, and the last one is kGifLastFrameDelay. Pictures come back RGB32.
std::vector<FrameRecord> prepare_gif_frames(const std::vector<FrameRecord>& frames, double scale);

struct GifEncoding {
  QByteArray bytes;  // the whole file
  QString error;     // empty on success
  // Where each image of the file lies on the screen, in frame order.
  std::vector<QRect> image_rects;
  int reduced_frames = 0;  // frames given the shared palette: all of them, or none
};

// The GIF89a file of the frames as they are (pictures and delays in hundredths of a
// second): one image per frame, each with a graphic control extension (its delay, no
// transparent colour, left in place for the next image), the first preceded by the
// NETSCAPE2.0 looping extension with loop count 0. The screen has the first frame's size.
// With optimise off every image is a whole frame with a colour table of its own, as an
// input for other optimisers.
GifEncoding encode_gif(const std::vector<FrameRecord>& frames, bool optimise = true);

// The end of a play that recorded frames: builds the animation of the frames at the scale
// (1.0 or 0.5), then asks where to save it, in output_folder (the frames are not read
// once the dialog is open). The file is the chosen name
// with ".gif" appended; it replaces an old file only once it is complete, and a success is
// announced with text "1031" and the chosen name. Cancelling writes nothing; a file that
// cannot be written is reported and leaves nothing behind. No frames: nothing happens.
void save_frames_as_gif(const std::vector<FrameRecord>& frames, double scale,
                        platform::Dialogs& dialogs, const QString& output_folder,
                        const LangLookup& lang_text);
