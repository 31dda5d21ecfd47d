// A review log in CSV, as the learner imports it into the study.

#include "fuzz_support.h"
#include "study/study_store.h"

namespace {

void body(const uint8_t* data, size_t size) {
  const study::ReviewCsvRead read = study::parse_review_csv(
      QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("log.csv"));
  if (!read.error.isEmpty() && !read.reviews.empty()) std::abort();
  for (const study::Review& r : read.reviews)
    if (r.character.toUcs4().size() != 1 || int(r.grade) < 1 || int(r.grade) > 4) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("review_csv", data, size, fuzz::kTextPerByte, fuzz::kFixedBytes, body);
  return 0;
}
