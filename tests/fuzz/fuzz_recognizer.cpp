// The handwriting data recognizer.dat, read as the Find by Drawing window reads it, made
// into a recogniser and asked once.

#include "fuzz_support.h"
#include "recognition/recognizer.h"
#include "recognition/recognizer_file.h"

namespace {

// The stored bytes once, a character's text as UTF-16, and per stroke of 32 bytes its
// compared points (64 bytes), its frame, centre and runs (32 bytes), and the movements
// that start with it: up to Recognizer::kLongestRun - 1 of them when every hop is short,
// 76 bytes each (about 950 bytes a stroke when kLongestRun is 12).
constexpr int64_t kRecognizerPerByte = 40;

void body(const uint8_t* data, size_t size) {
  const QString path =
      fuzz::write_file(QStringLiteral("recognizer.dat"), QByteArrayView(data, qsizetype(size)));
  const recognition::RecognizerFile file = recognition::read_recognizer_file(path);
  if (!file.ok() && !file.texts.empty()) std::abort();  // never half read
  const recognition::Recognizer recognizer(file);
  if (recognizer.character_count() > int(file.texts.size())) std::abort();
  const auto found = recognizer.recognize({{{20, 100}, {180, 100}}, {{100, 20}, {100, 180}}});
  if (found.size() > 10) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("recognizer", data, size, kRecognizerPerByte, fuzz::kFixedBytes, body);
  return 0;
}
