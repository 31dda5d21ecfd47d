// Settings files (.def) beside a writing file: applied by load_writing_file, with the Kai
// background drawn from a one-glyph dictionary and a background picture in the program
// folder, as the player does.

#include "chardata/kaiglyph.h"
#include "chardata/wrtfile.h"
#include "fuzz_support.h"

#include <QBuffer>
#include <QImage>

namespace {

// The program folder: a glyph for 永 (Big5 A5C3) and a picture "bg.bmp".
QString program_folder() {
  static const QString folder = [] {
    const QString dir = fuzz::work_folder() + QStringLiteral("program/");
    QDir().mkpath(dir);
    QImage glyph(40, 30, QImage::Format_RGB32);
    glyph.fill(Qt::lightGray);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    glyph.save(&buffer, "PNG");
    QFile kai(dir + QStringLiteral("hk_kai.dat"));
    kai.open(QIODevice::WriteOnly);
    kai.write(png);
    QFile dict(dir + QStringLiteral("hk_dict.dat"));
    dict.open(QIODevice::WriteOnly);
    dict.write(encode_glyph_record(
        {QByteArrayLiteral("\xA5\xC3"), QByteArray::number(png.size()), QByteArrayLiteral("0")}));
    QImage(16, 16, QImage::Format_RGB888).save(dir + QStringLiteral("bg.bmp"), "BMP");
    return dir;
  }();
  return folder;
}

void body(const uint8_t* data, size_t size) {
  fuzz::write_file(QStringLiteral("char.def"), QByteArrayView(data, qsizetype(size)));
  PlayerCharacter player;
  player.work_folder = fuzz::work_folder();
  load_writing_file(player, fuzz::work_folder() + QStringLiteral("char.wrt"), program_folder());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  program_folder();
  fuzz::run("def", data, size, fuzz::kDefPerByte, fuzz::kDefFixedBytes, body);
  return 0;
}
