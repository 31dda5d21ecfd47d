#include "recognition/recognizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace recognition {

namespace {

using practice::MatchPoint;
using practice::Polyline;

constexpr int kP = Recognizer::kPoints;
constexpr int kStrokeFloats = 2 * kP;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Prices of the alignment, in the mean point distance of a stroke (the frame's side is 1).
constexpr float kSwapPrice = 0.04f;   // two neighbouring strokes the other way round
constexpr float kJoinPrice = 0.04f;   // two strokes in one movement
constexpr float kExtraPrice = 0.35f;  // a drawn stroke that matches none
constexpr float kSkipPrice = 0.35f;   // a stroke of the character not drawn
constexpr float kTailPrice = 0.10f;   // each stroke still to write

// How far the alignment may run ahead of the drawing (joined strokes, skipped strokes) or
// behind it (extra strokes).
constexpr int kAhead = 4;
constexpr int kBehind = 2;

struct Box {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  void add(const MatchPoint& p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  bool empty() const { return x0 > x1; }
  double side() const {
    const double s = std::max(x1 - x0, y1 - y0);
    return s > 1e-9 ? s : 1.0;
  }
};

Box box_of(const std::vector<Polyline>& strokes, std::size_t count) {
  Box box;
  for (std::size_t s = 0; s < count && s < strokes.size(); ++s)
    for (const MatchPoint& p : strokes[s]) box.add(p);
  return box;
}

// The stroke's kP points, moved into the frame of `box` (centred, side 1): the kP x
// values, then the kP y values.
void append_features(std::vector<float>& out, const Polyline& stroke, const Box& box) {
  const Polyline points = practice::resample(stroke, kP);
  const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2, side = box.side();
  for (int k = 0; k < kP; ++k)
    out.push_back(points.empty() ? 0.f : float((points[std::size_t(k)].x - cx) / side));
  for (int k = 0; k < kP; ++k)
    out.push_back(points.empty() ? 0.f : float((points[std::size_t(k)].y - cy) / side));
}

// The mean distance of corresponding points (the loop is vectorised: see CMakeLists.txt).
float distance(const float* __restrict a, const float* __restrict b) {
  float sum = 0;
  for (int k = 0; k < kP; ++k) {
    const float dx = a[k] - b[k], dy = a[kP + k] - b[kP + k];
    sum += std::sqrt(dx * dx + dy * dy);
  }
  return sum * (1.0f / kP);
}

}  // namespace

Recognizer::Recognizer(const std::vector<DatabaseCharacter>& characters) {
  for (const DatabaseCharacter& c : characters) add(c.text, c.medians);
}

Recognizer::Recognizer(const RecognizerFile& file) {
  entries_.reserve(file.texts.size());
  texts_.reserve(file.texts.size());
  const std::size_t strokes = std::size_t(file.points.size()) / (2 * kStoredPoints);
  strokes_.reserve(strokes * kStrokeFloats);
  joins_.reserve(strokes * kStrokeFloats);
  frames_.reserve(strokes);
  file.for_each_character([&](const DatabaseCharacter& c) { add(c.text, c.medians); });
}

void Recognizer::add(const QString& text, const std::vector<Polyline>& drawn_strokes) {
  {
    std::vector<Polyline> strokes;
    for (const Polyline& s : drawn_strokes)
      if (!s.empty()) strokes.push_back(s);
    if (strokes.empty() || int(strokes.size()) > kMaxDrawnStrokes) return;
    const Box box = box_of(strokes, strokes.size());
    Entry entry{int(frames_.size()), int(strokes.size())};
    Box prefix;
    const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2, side = box.side();
    for (std::size_t k = 0; k < strokes.size(); ++k) {
      append_features(strokes_, strokes[k], box);
      for (const MatchPoint& p : strokes[k]) prefix.add(p);
      frames_.push_back(Frame{float(((prefix.x0 + prefix.x1) / 2 - cx) / side),
                              float(((prefix.y0 + prefix.y1) / 2 - cy) / side),
                              float(prefix.side() / side)});
      if (k + 1 < strokes.size()) {
        Polyline joined = strokes[k];
        joined.insert(joined.end(), strokes[k + 1].begin(), strokes[k + 1].end());
        append_features(joins_, joined, box);
      } else {
        joins_.insert(joins_.end(), kStrokeFloats, 0.f);  // keeps joins_ indexed by stroke
      }
    }
    const int n = entry.strokes;
    if (int(by_stroke_count_.size()) <= n) by_stroke_count_.resize(std::size_t(n) + 1);
    by_stroke_count_[std::size_t(n)].push_back(int(entries_.size()));
    entries_.push_back(entry);
    texts_.push_back(text);
  }
}

std::size_t Recognizer::memory_bytes() const {
  std::size_t bytes = texts_.capacity() * sizeof(QString) + entries_.capacity() * sizeof(Entry) +
                      (strokes_.capacity() + joins_.capacity()) * sizeof(float) +
                      frames_.capacity() * sizeof(Frame);
  for (const QString& t : texts_) bytes += std::size_t(t.capacity()) * 2;
  for (const auto& list : by_stroke_count_) bytes += list.capacity() * sizeof(int);
  return bytes;
}

// One query: the drawn strokes in their own frame and the best characters so far.
struct Recognizer::Search {
  const Recognizer& r;
  int m = 0;
  std::vector<float> drawn;                 // kStrokeFloats a stroke
  std::vector<float> placed;                // the drawn strokes moved into a character's frame
  std::vector<float> cache;                 // distances of drawn stroke i to strokes i-3..i+5
  std::vector<float> rows;                  // three rows of the alignment
  std::vector<std::pair<float, int>> best;  // a heap, the worst on top
  std::size_t wanted = 10;

  float limit() const { return best.size() < wanted ? kInf : best.front().first; }

  void offer(float score, int entry) {
    if (score >= limit()) return;
    const auto worse = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (best.size() == wanted) {
      std::pop_heap(best.begin(), best.end(), worse);
      best.pop_back();
    }
    best.emplace_back(score, entry);
    std::push_heap(best.begin(), best.end(), worse);
  }

  // The alignment cost of entry e with the drawing placed in frame f; distances are in
  // units of the frame's side. The whole character's frame is the drawing's own.
  float align(int e, const Frame& f, bool whole) {
    const Entry& entry = r.entries_[std::size_t(e)];
    const int n = entry.strokes;
    const float inv = whole ? 1.0f : 1.0f / f.side;
    const float* model = r.strokes_.data() + std::size_t(entry.first_stroke) * kStrokeFloats;
    const float* joins = r.joins_.data() + std::size_t(entry.first_stroke) * kStrokeFloats;
    const float* source = drawn.data();
    if (!whole) placed.resize(drawn.size());
    const auto place = [&](int i) {  // drawn stroke i moved into the frame, when first needed
      float* out = placed.data() + std::size_t(i) * kStrokeFloats;
      const float* in = drawn.data() + std::size_t(i) * kStrokeFloats;
      for (int k = 0; k < kP; ++k) {
        out[k] = in[k] * f.side + f.cx;
        out[kP + k] = in[kP + k] * f.side + f.cy;
      }
    };
    if (!whole) source = placed.data();
    constexpr int kSpan = kBehind + kAhead + 3;  // j - i from -(kBehind + 1) to kAhead + 1
    cache.resize(std::size_t(m) * kSpan);
    const auto d = [&](int i, int j) {
      float& slot = cache[std::size_t(i) * kSpan + std::size_t(j - i + kBehind + 1)];
      if (slot < 0)
        slot = distance(source + std::size_t(i) * kStrokeFloats,
                        model + std::size_t(j) * kStrokeFloats) *
               inv;
      return slot;
    };
    // Three rows of the alignment; a row holds its band and one cell either side of it.
    const int width = n + 2;
    rows.resize(std::size_t(3 * width));
    float* before = rows.data();  // row i - 2
    float* prev = before + width;
    float* cur = prev + width;
    prev[0] = 0;
    for (int j = 1; j <= std::min(n, kAhead); ++j) prev[j] = prev[j - 1] + kSkipPrice;
    if (kAhead + 1 <= n) prev[kAhead + 1] = kInf;
    // However the rest aligns, it ends at most kAhead strokes past the drawing.
    const float tail_floor = kTailPrice * float(std::max(0, n - m - kAhead));
    const float bound = limit() - tail_floor;
    if (bound <= 0) return kInf;
    for (int i = 1; i <= m; ++i) {
      if (!whole) place(i - 1);
      std::fill_n(cache.begin() + std::ptrdiff_t(i - 1) * kSpan, kSpan, -1.f);
      const int lo = std::max(0, i - kBehind), hi = std::min(n, i + kAhead);
      if (lo >= 1) cur[lo - 1] = kInf;
      if (hi + 1 <= n) cur[hi + 1] = kInf;
      float row_min = kInf;
      for (int j = lo; j <= hi; ++j) {
        float c = prev[j] + kExtraPrice;
        if (j >= 1) {
          c = std::min(c, prev[j - 1] + d(i - 1, j - 1));
          if (j > lo) c = std::min(c, cur[j - 1] + kSkipPrice);
        }
        if (j >= 2) {
          if (prev[j - 2] + kJoinPrice < c)
            c = std::min(c, prev[j - 2] + kJoinPrice +
                                distance(source + std::size_t(i - 1) * kStrokeFloats,
                                         joins + std::size_t(j - 2) * kStrokeFloats) *
                                    inv);
          if (i >= 2 && before[j - 2] + kSwapPrice < c)
            c = std::min(c, before[j - 2] + kSwapPrice + d(i - 2, j - 1) + d(i - 1, j - 2));
        }
        cur[j] = c;
        row_min = std::min(row_min, c);
      }
      if (row_min >= bound) return kInf;
      float* spare = before;
      before = prev;
      prev = cur;
      cur = spare;
    }
    float total = kInf;
    for (int j = std::max(0, m - kBehind); j <= std::min(n, m + kAhead); ++j)
      total = std::min(total, prev[j] + kTailPrice * float(n - j));
    return total;
  }

  void visit(int e) {
    const Entry& entry = r.entries_[std::size_t(e)];
    const Frame whole = r.frames_[std::size_t(entry.first_stroke + entry.strokes - 1)];
    // A whole character drawn with fewer strokes has them joined, a few at most.
    float score = entry.strokes <= m + kAhead ? align(e, whole, true) : kInf;
    if (entry.strokes > m) {
      // Still being written: the first strokes in their own frame.
      const Frame part = r.frames_[std::size_t(entry.first_stroke + m - 1)];
      score = std::min(score, align(e, part, false));
    }
    offer(score, e);
  }
};

std::vector<Candidate> Recognizer::recognize(const std::vector<Polyline>& drawn_strokes,
                                             int count) const {
  std::vector<Polyline> strokes;
  for (const Polyline& s : drawn_strokes)
    if (!s.empty()) strokes.push_back(s);
  if (strokes.empty() || int(strokes.size()) > kMaxDrawnStrokes || count <= 0) return {};

  Search search{*this, 0, {}, {}, {}, {}, {}, 10};
  search.m = int(strokes.size());
  search.wanted = std::size_t(count);
  const Box box = box_of(strokes, strokes.size());
  for (const Polyline& s : strokes) append_features(search.drawn, s, box);

  // The characters whose first stroke lies closest to the first drawn one, at a price per
  // stroke more or less than drawn, come first, so that the bound is tight early and most
  // alignments stop after a row or two.
  const int m = search.m;
  const int top = int(by_stroke_count_.size()) - 1;
  std::vector<std::pair<float, int>> order;
  order.reserve(entries_.size());
  for (int n = std::max(1, m - kBehind); n <= top; ++n) {
    const float count_price = kTailPrice * float(std::abs(n - m));
    for (int e : by_stroke_count_[std::size_t(n)]) {
      const float* first =
          strokes_.data() + std::size_t(entries_[std::size_t(e)].first_stroke) * kStrokeFloats;
      order.emplace_back(distance(search.drawn.data(), first) + count_price, e);
    }
  }
  std::sort(order.begin(), order.end());
  for (const auto& [key, e] : order) search.visit(e);

  std::sort(search.best.begin(), search.best.end());
  std::vector<Candidate> result;
  for (const auto& [score, e] : search.best) result.push_back({texts_[std::size_t(e)], score});
  return result;
}

}  // namespace recognition
