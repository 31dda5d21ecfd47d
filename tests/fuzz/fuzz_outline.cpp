// Outline files (.otl): loading a writing file with one beside it as the window does, then
// drawing every outline the file gave and revealing the first with the brush.

#include "chardata/wrtfile.h"
#include "fuzz_support.h"
#include "platform/outline_ink.h"

namespace {

// Three runs, the second tied to the third by a join mark, as a user's file may have them.
constexpr char kStrokes[] =
    "40\t100\t10\t0\t0\t0\t2\t0\r\n160\t100\t10\t0\t0\t0\t2\t0\r\n99999\t99999\t0\t0\t0\t0\t0\t0\r"
    "\n"
    "60\t150\t5\t0\t0\t0\t2\t0\r\n90\t150\t5\t0\t0\t0\t2\t0\r\n99999\t99999\t0\t0\t0\t0\t99\t0\r\n"
    "90\t150\t5\t0\t0\t0\t2\t0\r\n120\t170\t5\t0\t0\t0\t2\t0\r\n99999\t99999\t0\t0\t0\t0\t0\t0\r\n";

void body(const uint8_t* data, size_t size) {
  const QString path = fuzz::write_file(QStringLiteral("char.wrt"), QByteArrayView(kStrokes));
  fuzz::write_file(QStringLiteral("char.otl"), QByteArrayView(data, qsizetype(size)));
  PlayerCharacter player;
  player.work_folder = fuzz::work_folder();
  player.zoom = 1.5;
  const LoadResult loaded = load_writing_file(player, path, fuzz::work_folder());
  (void)loaded;
  QImage picture(300, 300, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (const QPainterPath& outline : player.outlines) platform::fill_outline(picture, outline, 0);
  if (!player.outlines.empty()) {
    platform::RevealedStroke stroke(player.outlines.front(), {{60, 150}, {240, 150}},
                                    picture.rect());
    stroke.reveal_to(stroke.length() / 2);
    stroke.reveal_all();
  }
  fuzz::remove_file(QStringLiteral("tmp.wrt"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Paths held as QPainterPath elements (24 bytes a point, a few points per 6 input bytes),
  // and the pictures: a 300-pixel picture and a stroke's masks.
  fuzz::run("outline", data, size, fuzz::kOutlinePerByte, fuzz::kOutlineFixedBytes, body);
  return 0;
}
