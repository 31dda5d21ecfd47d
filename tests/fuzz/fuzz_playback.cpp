// A writing file read and then expanded as playback expands it, and split into strokes as
// the stroke-order sheet splits it.
//
// Input: one byte of switches (flashes, two colours), then the writing file.

#include "chardata/playback_expansion.h"
#include "chardata/wrtfile.h"
#include "fuzz_support.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t switches = data[0];
  const QString path =
      fuzz::write_file(QStringLiteral("play.wrt"), QByteArrayView(data + 1, qsizetype(size - 1)));
  const WrtReadResult read = read_wrt_list(path);

  ExpansionSettings settings;
  settings.flash_enabled = switches & 1;
  settings.two_colour_mode = switches & 2;
  const TObjList play_list = build_playback_list(read.points, settings);
  (void)stroke_before(play_list, int(play_list.size() / 2));
  const TLineList sheet = build_export_strokes(read.points, settings);
  (void)sheet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("playback", data, size, fuzz::kPlaybackPerByte, fuzz::kPlaybackFixedBytes, body);
  return 0;
}
