// Writing files (.wrt): loading one into the player as the window does (read, scale, write
// "tmp.wrt") and splitting it into strokes.

#include "chardata/wrtfile.h"
#include "fuzz_support.h"

namespace {

void body(const uint8_t* data, size_t size) {
  const QString path =
      fuzz::write_file(QStringLiteral("char.wrt"), QByteArrayView(data, qsizetype(size)));
  PlayerCharacter player;
  player.work_folder = fuzz::work_folder();
  player.zoom = 1.5;
  const LoadResult loaded = load_writing_file(player, path, fuzz::work_folder());
  (void)loaded;
  rebuild_strokes(player.stroke_list);
  fuzz::remove_file(QStringLiteral("tmp.wrt"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("wrt", data, size, fuzz::kWrtPerByte, fuzz::kFixedBytes, body);
  return 0;
}
