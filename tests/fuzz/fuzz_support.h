#pragma once
// Shared by the fuzz harnesses: a private folder in /dev/shm for readers that take a path,
// splitting one input into two files, and the memory bound every reader must keep.
//
// The bound: while one input runs, the bytes allocated and not yet freed may never exceed
// the harness's bound for the input's size. A reader that goes past it stops the process
// at once (with the sizes on stderr), so libFuzzer keeps the input as a crash.

#include <sanitizer/allocator_interface.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

// --- a private folder -------------------------------------------------------------------

// /dev/shm/vemo_fuzz_<harness>_<pid>/, made on first use, removed when the process ends
// normally. scripts/fuzz.sh removes what a crashed process left.
inline const QString& work_folder(const char* harness = nullptr) {
  static const QString folder = [harness] {
    const QString base = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString path = QStringLiteral("%1/vemo_fuzz_%2_%3/")
                             .arg(base, QLatin1String(harness ? harness : "harness"))
                             .arg(getpid());
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    // A plain copy: the atexit handler runs after this static is destroyed.
    static char* const removed_at_exit = strdup(qPrintable(path));
    std::atexit([] { QDir(QString::fromLocal8Bit(removed_at_exit)).removeRecursively(); });
    return path;
  }();
  return folder;
}

inline QString write_file(const QString& name, QByteArrayView bytes) {
  const QString path = work_folder() + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(bytes.data(), bytes.size()) != bytes.size()) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
    std::abort();
  }
  return path;
}

inline void remove_file(const QString& name) {
  QFile::remove(work_folder() + name);
}

// --- two files from one input ------------------------------------------------------------

// The first four bytes (little-endian) give the length of the first part, cut to what
// follows; the rest is the second part. Inputs shorter than four bytes give two empty parts.
struct TwoParts {
  QByteArrayView first;
  QByteArrayView second;
};

inline TwoParts split_two(const uint8_t* data, size_t size) {
  if (size < 4) return {};
  uint32_t n = 0;
  for (int i = 3; i >= 0; --i) n = (n << 8) | data[i];
  const size_t rest = size - 4;
  const size_t first = n < rest ? n : rest;
  const char* p = reinterpret_cast<const char*>(data) + 4;
  return {QByteArrayView(p, qsizetype(first)), QByteArrayView(p + first, qsizetype(rest - first))};
}

inline QByteArray join_two(const QByteArray& first, const QByteArray& second) {
  QByteArray out(4, '\0');
  const uint32_t n = uint32_t(first.size());
  for (int i = 0; i < 4; ++i) out[i] = char((n >> (8 * i)) & 0xFF);
  return out + first + second;
}

// --- the memory bound --------------------------------------------------------------------

struct MemoryBound {
  std::atomic<int64_t> live{0};  // bytes allocated minus bytes freed since the input began
  std::atomic<int64_t> peak{0};
  std::atomic<int64_t> limit{0};  // 0: not measuring
  std::atomic<int64_t> input_size{0};
  const char* name = "";
};

inline MemoryBound& bound() {
  static MemoryBound b;
  return b;
}

inline void on_malloc(const volatile void*, size_t size) {
  MemoryBound& b = bound();
  const int64_t limit = b.limit.load(std::memory_order_relaxed);
  if (limit == 0) return;
  const int64_t live = b.live.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size);
  if (live > b.peak.load(std::memory_order_relaxed)) b.peak.store(live, std::memory_order_relaxed);
  if (live > limit) {
    char text[256];
    const int n =
        std::snprintf(text, sizeof text,
                      "==fuzz== %s: %lld bytes live for an input of %lld bytes; the "
                      "bound is %lld bytes\n",
                      b.name, static_cast<long long>(live),
                      static_cast<long long>(b.input_size.load()), static_cast<long long>(limit));
    b.limit = 0;
    if (n > 0) [[maybe_unused]]
      auto w = ::write(2, text, size_t(n));
    std::abort();
  }
}

inline void on_free(const volatile void* ptr) {
  MemoryBound& b = bound();
  if (b.limit.load(std::memory_order_relaxed) == 0 || !ptr) return;
  const size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(ptr));
  b.live.fetch_sub(int64_t(size), std::memory_order_relaxed);
}

inline void install_bound(const char* harness) {
  bound().name = harness;
  static const bool installed = [] {
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
    return true;
  }();
  (void)installed;
}

// Measures one input: the bound is bytes_per_input_byte * size + fixed.
class Measure {
 public:
  Measure(size_t size, int64_t bytes_per_input_byte, int64_t fixed) {
    MemoryBound& b = bound();
    b.live = 0;
    b.peak = 0;
    b.input_size = int64_t(size);
    b.limit = bytes_per_input_byte * int64_t(size) + fixed;
  }
  // FUZZ_SHOW_PEAK=1 prints each input's peak, for setting and checking the bounds.
  ~Measure() {
    MemoryBound& b = bound();
    b.limit = 0;
    static const bool show = std::getenv("FUZZ_SHOW_PEAK") != nullptr;
    if (show)
      std::fprintf(stderr, "==fuzz== %s: peak %lld bytes for an input of %lld bytes\n", b.name,
                   static_cast<long long>(b.peak.load()),
                   static_cast<long long>(b.input_size.load()));
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
};

// The bounds, in bytes allocated per byte of input plus a fixed part (docs/RELIABILITY.md
// explains each).
inline constexpr int64_t kFixedBytes = 1 << 20;  // file objects, paths, error texts
inline constexpr int64_t kRecordPerByte = 4;     // prefer.cfg, config.dat: the bytes read
inline constexpr int64_t kTextPerByte = 16;      // sys.cfg, textlist.txt, c.cfg: bytes and text
inline constexpr int64_t kLangPerByte = 128;     // an entry of two strings per line of 2 bytes
inline constexpr int64_t kWrtPerByte = 64;       // a 40-byte record per line of 9 bytes, copied
inline constexpr int64_t kDefPerByte = 4;
inline constexpr int64_t kDefFixedBytes = 4 << 20;  // the Kai and background pictures
inline constexpr int64_t kPackagePerByte = 4;       // the index and one file's contents
// An entry inflates to at most 1032 times its packed size, and is then read as a writing
// file.
inline constexpr int64_t kStrokeDbPerByte = 1032 * (kWrtPerByte + 2);
inline constexpr int64_t kKaiPerByte = 4;
inline constexpr int64_t kKaiFixedBytes = 24 << 20;  // decoded glyph pictures, capped in size
// An outline file's paths: a segment of two input bytes ("L1 1") becomes a few elements of
// 24 bytes in the path, held twice (read and scaled); the pictures and masks are fixed.
inline constexpr int64_t kOutlinePerByte = 256;
inline constexpr int64_t kOutlineFixedBytes = 8 << 20;
inline constexpr int64_t kPlaybackPerByte = 64;
// The expansion makes at most kMaxPlaybackRecords (250,000 records of 40 bytes) a pass,
// whatever the file says; the playback list and the sheet's split are held at once.
inline constexpr int64_t kPlaybackFixedBytes = 3 * 250'000 * 40 + kFixedBytes;

// Runs one input through body under the bound per_byte * size + fixed. The first input
// also runs once unmeasured, so that what Qt and ICU set up once for the whole process is
// not counted against it.
inline void run(const char* harness, const uint8_t* data, size_t size, int64_t per_byte,
                int64_t fixed, void (*body)(const uint8_t*, size_t)) {
  static bool warmed = false;
  if (!warmed) {
    warmed = true;
    work_folder(harness);
    install_bound(harness);
    body(data, size);
  }
  Measure measure(size, per_byte, fixed);
  body(data, size);
}

}  // namespace fuzz
