// study-lists.txt, the lists a learner adds to the study in one step.

#include "fuzz_support.h"
#include "study/study_lists.h"

namespace {

void body(const uint8_t* data, size_t size) {
  const QString path =
      fuzz::write_file(QStringLiteral("study-lists.txt"), QByteArrayView(data, qsizetype(size)));
  const study::StudyListsRead read = study::read_study_lists(path);
  if (!read.error.isEmpty() && !read.lists.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("study_lists", data, size, fuzz::kTextPerByte, fuzz::kFixedBytes, body);
  return 0;
}
