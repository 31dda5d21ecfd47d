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
constexpr float kSwapPrice = 0.04f;       // two neighbouring strokes the other way round
constexpr float kJoinPrice = 0.04f;       // each stroke run into the one before it
constexpr float kBackwardsPrice = 0.03f;  // a stroke drawn from its end to its start
constexpr float kExtraPrice = 0.35f;      // a drawn stroke that matches none
constexpr float kSkipPrice = 0.35f;       // a stroke of the character not drawn
constexpr float kTailPrice = 0.10f;       // each stroke still to write...
constexpr int kLongTail = 10;             // ...up to this many; each further one costs
constexpr float kLongTailPrice = 0.05f;   // this, so a long character's first strokes, still
                                          // being written, can come up against whole ones

// The alignment gives up a cell when even the cheapest way on cannot win: strokes left over
// are run into others (kJoinPrice) or left unwritten, never cheaper.
static_assert(kLongTailPrice >= kJoinPrice && kTailPrice >= kJoinPrice && kSkipPrice >= kJoinPrice);

// What the strokes still to write cost.
float tail_price(int strokes) {
  return kTailPrice * float(std::min(strokes, kLongTail)) +
         kLongTailPrice * float(std::max(0, strokes - kLongTail));
}

// How far the alignment may run ahead of the drawing (joined strokes, skipped strokes) or
// behind it (extra strokes). Ahead, a character may go further by the strokes a fast hand
// saves on it (Entry::saved).
constexpr int kAhead = 4;
constexpr int kBehind = 2;

// A hop from one stroke's end to the next one's start shorter than this share of the
// character's side is one a fast hand makes without lifting the pen. Any two neighbouring
// strokes may be joined; three or more only across such hops.
constexpr double kShortHop = 0.4;
// Characters of at most this many strokes may be written in one movement however far the
// pen goes between them.
constexpr int kOneMovementStrokes = 4;
// A drawn movement and a run of three strokes or more are compared only when neither is
// longer than this many times the other.
constexpr float kRunStretch = 2.0f;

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

// Appends the mean of the last stroke's points in `features` to `centres`. No two strokes
// are closer (in the mean point distance, either way round) than their means are.
void append_centre(std::vector<float>& centres, const std::vector<float>& features) {
  const float* stroke = features.data() + features.size() - kStrokeFloats;
  float x = 0, y = 0;
  for (int k = 0; k < kP; ++k) {
    x += stroke[k];
    y += stroke[kP + k];
  }
  centres.push_back(x * (1.0f / kP));
  centres.push_back(y * (1.0f / kP));
}

// The length of the last stroke's kP points in `features` as a line.
float length_of(const std::vector<float>& features) {
  const float* stroke = features.data() + features.size() - kStrokeFloats;
  float sum = 0;
  for (int k = 1; k < kP; ++k) {
    const float dx = stroke[k] - stroke[k - 1], dy = stroke[kP + k] - stroke[kP + k - 1];
    sum += std::sqrt(dx * dx + dy * dy);
  }
  return sum;
}

float apart(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1];
  return std::sqrt(dx * dx + dy * dy);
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

// The distance of `a` and of `a_backwards` (the same stroke from its end) to b, together.
void distances(const float* __restrict a, const float* __restrict a_backwards,
               const float* __restrict b, float& forwards, float& backwards) {
  float sum = 0, sum_back = 0;
  for (int k = 0; k < kP; ++k) {
    const float dx = a[k] - b[k], dy = a[kP + k] - b[kP + k];
    sum += std::sqrt(dx * dx + dy * dy);
    const float ex = a_backwards[k] - b[k], ey = a_backwards[kP + k] - b[kP + k];
    sum_back += std::sqrt(ex * ex + ey * ey);
  }
  forwards = sum * (1.0f / kP);
  backwards = sum_back * (1.0f / kP);
}

std::vector<Polyline> drawn_only(const std::vector<Polyline>& strokes) {
  std::vector<Polyline> out;
  for (const Polyline& s : strokes)
    if (!s.empty()) out.push_back(s);
  return out;
}

// short_hop[k]: the pen goes from stroke k to stroke k + 1 without lifting. A character of
// a few strokes is written in one movement whatever its hops (口: down, back up and across,
// back to the bottom).
std::vector<char> short_hops(const std::vector<Polyline>& strokes, double side) {
  std::vector<char> out(strokes.size(), 0);
  const bool few = strokes.size() <= std::size_t(kOneMovementStrokes);
  for (std::size_t k = 0; k + 1 < strokes.size(); ++k) {
    const MatchPoint a = strokes[k].back(), b = strokes[k + 1].front();
    out[k] = few || std::hypot(a.x - b.x, a.y - b.y) < kShortHop * side;
  }
  return out;
}

// How many movements start with stroke k: strokes k..k+t joined, t = 1, 2, ... Any two
// neighbours; more only across short hops.
int movements_from(const std::vector<char>& short_hop, int k) {
  const int n = int(short_hop.size());
  if (k + 1 >= n) return 0;
  int t = 1;
  while (short_hop[std::size_t(k)] && t + 1 < Recognizer::kLongestRun && k + t + 1 < n &&
         short_hop[std::size_t(k + t)])
    ++t;
  return t;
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
  runs_.reserve(strokes);
  centres_.reserve(strokes * 2);
  frames_.reserve(strokes);
  // The joined strokes take as much again or several times as much: counted first, so that
  // they are allocated once.
  std::size_t joins = 0;
  file.for_each_character([&](const DatabaseCharacter& c) {
    const std::vector<Polyline> drawn = drawn_only(c.medians);
    if (drawn.empty() || int(drawn.size()) > kMaxDrawnStrokes) return;
    const std::vector<char> hops = short_hops(drawn, box_of(drawn, drawn.size()).side());
    for (int k = 0; k < int(drawn.size()); ++k) joins += std::size_t(movements_from(hops, k));
  });
  joins_.reserve(joins * kStrokeFloats);
  join_centres_.reserve(joins * 3);
  file.for_each_character([&](const DatabaseCharacter& c) { add(c.text, c.medians); });
}

void Recognizer::add(const QString& text, const std::vector<Polyline>& drawn_strokes) {
  const std::vector<Polyline> strokes = drawn_only(drawn_strokes);
  if (strokes.empty() || int(strokes.size()) > kMaxDrawnStrokes) return;
  const int n = int(strokes.size());
  const Box box = box_of(strokes, strokes.size());
  const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2, side = box.side();
  const std::vector<char> short_hop = short_hops(strokes, side);
  Entry entry{int(frames_.size()), n, 0};
  Box prefix;
  for (int k = 0; k < n; ++k) {
    const Polyline& stroke = strokes[std::size_t(k)];
    append_features(strokes_, stroke, box);
    append_centre(centres_, strokes_);
    for (const MatchPoint& p : stroke) prefix.add(p);
    frames_.push_back(Frame{float(((prefix.x0 + prefix.x1) / 2 - cx) / side),
                            float(((prefix.y0 + prefix.y1) / 2 - cy) / side),
                            float(prefix.side() / side)});
    const Run run{int(joins_.size() / kStrokeFloats), movements_from(short_hop, k), 0};
    Polyline joined = stroke;
    for (int t = 1; t <= run.count; ++t) {
      const Polyline& next = strokes[std::size_t(k + t)];
      joined.insert(joined.end(), next.begin(), next.end());
      append_features(joins_, joined, box);
      append_centre(join_centres_, joins_);
      join_centres_.push_back(length_of(joins_));
    }
    runs_.push_back(run);
  }
  Run* runs = runs_.data() + entry.first_stroke;
  for (int k = 0; k < n; ++k)
    for (int t = 1; t <= runs[k].count; ++t) runs[k + t].ending = std::max(runs[k + t].ending, t);
  // The fewest movements the character takes when every short hop may be run over.
  std::vector<int> fewest(std::size_t(n) + 1, 0);
  for (int k = n - 1; k >= 0; --k) {
    int best = 1 + fewest[std::size_t(k) + 1];
    for (int t = 1; t < kLongestRun && k + t < n && short_hop[std::size_t(k + t - 1)]; ++t)
      best = std::min(best, 1 + fewest[std::size_t(k + t) + 1]);
    fewest[std::size_t(k)] = best;
  }
  entry.saved = n - fewest[0];
  if (int(by_stroke_count_.size()) <= n) by_stroke_count_.resize(std::size_t(n) + 1);
  by_stroke_count_[std::size_t(n)].push_back(int(entries_.size()));
  entries_.push_back(entry);
  texts_.push_back(text);
}

std::size_t Recognizer::memory_bytes() const {
  std::size_t bytes =
      texts_.capacity() * sizeof(QString) + entries_.capacity() * sizeof(Entry) +
      (strokes_.capacity() + joins_.capacity() + centres_.capacity() + join_centres_.capacity()) *
          sizeof(float) +
      runs_.capacity() * sizeof(Run) + frames_.capacity() * sizeof(Frame);
  for (const QString& t : texts_) bytes += std::size_t(t.capacity()) * 2;
  for (const auto& list : by_stroke_count_) bytes += list.capacity() * sizeof(int);
  return bytes;
}

// One query: the drawn strokes in their own frame and the best characters so far.
struct Recognizer::Search {
  const Recognizer& r;
  int m = 0;
  std::vector<float> drawn;      // kStrokeFloats a stroke
  std::vector<float> backwards;  // the same strokes from their ends
  std::vector<float> placed;     // the drawn strokes moved into a character's frame
  std::vector<float> placed_backwards;
  std::vector<float> drawn_centres;  // the mean point of each, (x, y)
  std::vector<float> drawn_lengths;  // the length of each (its kP points as a line)
  std::vector<float> placed_centres;
  std::vector<float> cache;                 // distances of drawn strokes i - 1 and i to each stroke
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
  // units of the frame's side. The whole character's frame is the drawing's own. A cost
  // that cannot beat `cap` comes out as infinity or at least that.
  float align(int e, const Frame& f, bool whole, float cap) {
    const Entry& entry = r.entries_[std::size_t(e)];
    const int n = entry.strokes;
    const float inv = whole ? 1.0f : 1.0f / f.side;
    const float* model = r.strokes_.data() + std::size_t(entry.first_stroke) * kStrokeFloats;
    const float* model_centres = r.centres_.data() + std::size_t(entry.first_stroke) * 2;
    const Run* runs = r.runs_.data() + entry.first_stroke;
    const float* source = drawn.data();
    const float* reversed = backwards.data();
    const float* centres = drawn_centres.data();
    if (!whole) {
      placed.resize(drawn.size());
      placed_backwards.resize(drawn.size());
      placed_centres.resize(drawn_centres.size());
      source = placed.data();
      reversed = placed_backwards.data();
      centres = placed_centres.data();
    }
    const auto place = [&](int i) {  // drawn stroke i moved into the frame, when first needed
      const std::size_t at = std::size_t(i) * kStrokeFloats;
      for (int k = 0; k < kP; ++k) {
        placed[at + k] = drawn[at + k] * f.side + f.cx;
        placed[at + kP + k] = drawn[at + kP + k] * f.side + f.cy;
        placed_backwards[at + k] = backwards[at + k] * f.side + f.cx;
        placed_backwards[at + kP + k] = backwards[at + kP + k] * f.side + f.cy;
      }
      placed_centres[2 * std::size_t(i)] = drawn_centres[2 * std::size_t(i)] * f.side + f.cx;
      placed_centres[2 * std::size_t(i) + 1] =
          drawn_centres[2 * std::size_t(i) + 1] * f.side + f.cy;
    };
    const int width = n + 1;
    cache.resize(std::size_t(2 * width));
    // Drawn stroke i against stroke j, either way round.
    const auto d = [&](int i, int j) {
      float& slot = cache[std::size_t((i & 1) * width + j)];
      if (slot < 0) {
        const std::size_t at = std::size_t(i) * kStrokeFloats;
        const float* other = model + std::size_t(j) * kStrokeFloats;
        float forwards, backwards;
        distances(source + at, reversed + at, other, forwards, backwards);
        slot = std::min(forwards, backwards + kBackwardsPrice * (1.0f / inv)) * inv;
      }
      return slot;
    };
    // No closer than their centres.
    const auto near = [&](int i, int j) {
      return apart(centres + 2 * std::size_t(i), model_centres + 2 * std::size_t(j)) * inv;
    };
    // The whole character may run further ahead where its strokes can be run together, as
    // far as it has strokes more than drawn.
    const int ahead = kAhead + (whole ? std::min(entry.saved, std::max(0, n - m)) : 0);
    // Three rows of the alignment, each whole; outside the band they hold infinity.
    rows.resize(std::size_t(3 * width));
    float* before = rows.data();  // row i - 2
    float* prev = before + width;
    float* cur = prev + width;
    std::fill(rows.begin(), rows.end(), kInf);
    prev[0] = 0;
    for (int j = 1; j <= std::min(n, kAhead); ++j) prev[j] = prev[j - 1] + kSkipPrice;
    // However the rest aligns, it ends at most `ahead` strokes past the drawing, and no step
    // costs less than nothing.
    const float tail_floor = tail_price(std::max(0, n - m - ahead));
    const float best_yet = cap;
    // From cell (i, j) on, more drawn strokes than strokes left are extra ones, and strokes
    // left over more than drawn are run together with others or left unwritten (neither
    // cheaper than kJoinPrice): a cell that cannot beat the best found so far with those
    // leads nowhere.
    const auto bound_at = [&](int i, int j) {
      const int surplus = (m - i) - (n - j);
      const float rest = surplus > 0 ? kExtraPrice * float(surplus) : -kJoinPrice * float(surplus);
      return best_yet - std::max(rest, tail_floor);
    };
    if (bound_at(0, 0) <= 0) return kInf;
    // Rows i - 2 and i - 1 hold values below their bounds only in lo..hi of each.
    int before_lo = 0, before_hi = -1, prev_lo = 0, prev_hi = std::min(n, kAhead);
    for (int i = 1; i <= m; ++i) {
      if (!whole) place(i - 1);
      std::fill_n(cache.begin() + std::ptrdiff_t(((i - 1) & 1) * width), width, -1.f);
      // From a cell of the row before a step goes at most kLongestRun strokes on, skipped
      // strokes aside.
      const int lo = std::max({0, i - kBehind, std::min(prev_lo, before_lo + 2)});
      const int hi = std::min(n, i + ahead);
      const int reach = std::max(prev_hi + kLongestRun, before_hi + 2);
      std::fill_n(cur, width, kInf);
      const float* stroke = source + std::size_t(i - 1) * kStrokeFloats;
      const float* centre = centres + 2 * std::size_t(i - 1);
      const float length = drawn_lengths[std::size_t(i - 1)] * f.side;
      int row_lo = n + 1, row_hi = -1;
      for (int j = lo; j <= hi; ++j) {
        const float bound = bound_at(i, j);
        // Beyond the reach of the row before only skipped strokes lead on.
        if (j > reach && cur[j - 1] + kSkipPrice >= bound) break;
        if (bound <= 0) {
          if (j > i + n - m) break;  // further on the bound only falls
          continue;
        }
        float c = std::min(prev[j] + kExtraPrice, bound);
        if (j >= 1) {
          if (prev[j - 1] + near(i - 1, j - 1) < c) c = std::min(c, prev[j - 1] + d(i - 1, j - 1));
          if (j > lo) c = std::min(c, cur[j - 1] + kSkipPrice);
          // Strokes s..j-1 in one movement.
          const int longest = whole ? runs[j - 1].ending : std::min(1, runs[j - 1].ending);
          for (int t = 1; t <= longest; ++t) {
            const int s = j - 1 - t;
            const float price = prev[s] + kJoinPrice * float(t);
            if (price >= c) continue;
            const std::size_t join = std::size_t(runs[s].first + t - 1);
            const float* mark = r.join_centres_.data() + 3 * join;
            // A movement stands for three strokes or more only when about as long as they.
            if (t >= 2 && (mark[2] > kRunStretch * length || length > kRunStretch * mark[2]))
              continue;
            if (price + apart(centre, mark) * inv >= c) continue;
            c = std::min(c, price + distance(stroke, r.joins_.data() + join * kStrokeFloats) * inv);
          }
        }
        if (j >= 2 && i >= 2 && before[j - 2] + kSwapPrice < c &&
            before[j - 2] + kSwapPrice + near(i - 2, j - 1) + near(i - 1, j - 2) < c)
          c = std::min(c, before[j - 2] + kSwapPrice + d(i - 2, j - 1) + d(i - 1, j - 2));
        if (c < bound) {
          cur[j] = c;
          row_lo = std::min(row_lo, j);
          row_hi = j;
        }
      }
      if (row_hi < 0) return kInf;
      float* spare = before;
      before = prev;
      prev = cur;
      cur = spare;
      before_lo = prev_lo, before_hi = prev_hi;
      prev_lo = row_lo, prev_hi = row_hi;
    }
    float total = kInf;
    for (int j = std::max(0, m - kBehind); j <= std::min(n, m + ahead); ++j)
      total = std::min(total, prev[j] + tail_price(n - j));
    return total;
  }

  void visit(int e) {
    const Entry& entry = r.entries_[std::size_t(e)];
    const Frame whole = r.frames_[std::size_t(entry.first_stroke + entry.strokes - 1)];
    // A whole character drawn with fewer strokes has them joined: a few at most, or runs of
    // strokes where the pen has not far to go.
    float score = entry.strokes - entry.saved <= m + kAhead ? align(e, whole, true, limit()) : kInf;
    if (entry.strokes > m) {
      // Still being written: the first strokes in their own frame.
      const Frame part = r.frames_[std::size_t(entry.first_stroke + m - 1)];
      score = std::min(score, align(e, part, false, std::min(score, limit())));
    }
    offer(score, e);
  }
};

std::vector<Candidate> Recognizer::recognize(const std::vector<Polyline>& drawn_strokes,
                                             int count) const {
  const std::vector<Polyline> strokes = drawn_only(drawn_strokes);
  if (strokes.empty() || int(strokes.size()) > kMaxDrawnStrokes || count <= 0) return {};

  Search search{*this, 0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 10};
  search.m = int(strokes.size());
  search.wanted = std::size_t(count);
  const Box box = box_of(strokes, strokes.size());
  for (const Polyline& s : strokes) {
    append_features(search.drawn, s, box);
    append_features(search.backwards, Polyline(s.rbegin(), s.rend()), box);
    append_centre(search.drawn_centres, search.drawn);
    search.drawn_lengths.push_back(length_of(search.drawn));
  }

  // The characters whose first strokes lie closest to the first drawn one (either way
  // round, or as one movement), at a price per stroke more or less than drawn, come first,
  // so that the bound is tight early and most alignments stop after a row or two.
  const int m = search.m;
  const int top = int(by_stroke_count_.size()) - 1;
  std::vector<std::pair<float, int>> order;
  order.reserve(entries_.size());
  for (int n = std::max(1, m - kBehind); n <= top; ++n) {
    for (int e : by_stroke_count_[std::size_t(n)]) {
      const Entry& entry = entries_[std::size_t(e)];
      const float count_price =
          n < m ? kTailPrice * float(m - n) : tail_price(std::max(0, n - entry.saved - m));
      const float* first = strokes_.data() + std::size_t(entry.first_stroke) * kStrokeFloats;
      float key = std::min(distance(search.drawn.data(), first),
                           distance(search.backwards.data(), first) + kBackwardsPrice);
      const Run& run = runs_[std::size_t(entry.first_stroke)];
      for (int t = 1; t <= run.count; ++t)
        key =
            std::min(key, distance(search.drawn.data(),
                                   joins_.data() + std::size_t(run.first + t - 1) * kStrokeFloats) +
                              kJoinPrice * float(t));
      order.emplace_back(key + count_price, e);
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
