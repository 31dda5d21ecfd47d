#include "chardata/zhuyin.h"

#include <array>
#include <string_view>

namespace {

struct Pair {
  std::string_view pinyin;
  const char* zhuyin;
};

// clang-format off
// Longest first, so that "zh" is tried before "z".
constexpr std::array<Pair, 21> kInitials{{
    {"zh", "ㄓ"}, {"ch", "ㄔ"}, {"sh", "ㄕ"}, {"b", "ㄅ"}, {"p", "ㄆ"}, {"m", "ㄇ"}, {"f", "ㄈ"},
    {"d", "ㄉ"},  {"t", "ㄊ"},  {"n", "ㄋ"},  {"l", "ㄌ"}, {"g", "ㄍ"}, {"k", "ㄎ"}, {"h", "ㄏ"},
    {"j", "ㄐ"},  {"q", "ㄑ"},  {"x", "ㄒ"},  {"r", "ㄖ"}, {"z", "ㄗ"}, {"c", "ㄘ"}, {"s", "ㄙ"},
}};

// Finals in their full form ("iou", "uei", "uen"; ü written as "v", ê as "E").
constexpr std::array<Pair, 39> kFinals{{
    {"a", "ㄚ"},      {"o", "ㄛ"},      {"e", "ㄜ"},      {"E", "ㄝ"},      {"ai", "ㄞ"},
    {"ei", "ㄟ"},     {"ao", "ㄠ"},     {"ou", "ㄡ"},     {"an", "ㄢ"},     {"en", "ㄣ"},
    {"ang", "ㄤ"},    {"eng", "ㄥ"},    {"er", "ㄦ"},     {"ong", "ㄨㄥ"},  {"i", "ㄧ"},
    {"ia", "ㄧㄚ"},   {"io", "ㄧㄛ"},   {"ie", "ㄧㄝ"},   {"iai", "ㄧㄞ"},  {"iao", "ㄧㄠ"},
    {"iou", "ㄧㄡ"},  {"ian", "ㄧㄢ"},  {"in", "ㄧㄣ"},   {"iang", "ㄧㄤ"}, {"ing", "ㄧㄥ"},
    {"iong", "ㄩㄥ"}, {"u", "ㄨ"},      {"ua", "ㄨㄚ"},   {"uo", "ㄨㄛ"},   {"uai", "ㄨㄞ"},
    {"uei", "ㄨㄟ"},  {"uan", "ㄨㄢ"},  {"uen", "ㄨㄣ"},  {"uang", "ㄨㄤ"}, {"ueng", "ㄨㄥ"},
    {"v", "ㄩ"},      {"ve", "ㄩㄝ"},   {"van", "ㄩㄢ"},  {"vn", "ㄩㄣ"},
}};

// Syllables without an initial, spelt with y and w, in their full final.
constexpr std::array<Pair, 25> kYW{{
    {"yi", "i"},      {"ya", "ia"},    {"yo", "io"},   {"ye", "ie"},     {"yai", "iai"},
    {"yao", "iao"},   {"you", "iou"},  {"yan", "ian"}, {"yin", "in"},    {"yang", "iang"},
    {"ying", "ing"},  {"yong", "iong"}, {"yu", "v"},   {"yue", "ve"},    {"yuan", "van"},
    {"yun", "vn"},    {"wu", "u"},     {"wa", "ua"},   {"wo", "uo"},     {"wai", "uai"},
    {"wei", "uei"},   {"wan", "uan"},  {"wen", "uen"}, {"wang", "uang"}, {"weng", "ueng"},
}};

// Interjections written with a nasal alone.
constexpr std::array<Pair, 6> kNasals{{
    {"m", "ㄇ"}, {"n", "ㄋ"}, {"ng", "ㄫ"}, {"hm", "ㄏㄇ"}, {"hng", "ㄏㄫ"}, {"hn", "ㄏㄋ"},
}};

// clang-format on

const char* find(const auto& table, std::string_view key) {
  for (const Pair& p : table)
    if (p.pinyin == key) return p.zhuyin;
  return nullptr;
}

}  // namespace

QString pinyin_to_zhuyin(const QString& syllable) {
  if (syllable.isEmpty() || syllable.size() > 16) return {};
  // Letters in ASCII (ü → v, ê → E) and the tone from the combining marks.
  const QString decomposed = syllable.normalized(QString::NormalizationForm_D).toLower();
  std::string letters;
  int tone = 0;
  for (qsizetype i = 0; i < decomposed.size(); ++i) {
    const char16_t c = decomposed.at(i).unicode();
    int mark_tone = 0;
    switch (c) {
      case 0x0304:
        mark_tone = 1;
        break;
      case 0x0301:
        mark_tone = 2;
        break;
      case 0x030C:
        mark_tone = 3;
        break;
      case 0x0300:
        mark_tone = 4;
        break;
      case 0x0308:  // diaeresis: the u before it is ü
        if (letters.empty() || letters.back() != 'u') return {};
        letters.back() = 'v';
        continue;
      case 0x0302:  // circumflex: the e before it is ê
        if (letters.empty() || letters.back() != 'e') return {};
        letters.back() = 'E';
        continue;
      default:
        break;
    }
    if (mark_tone) {
      if (tone) return {};  // two tones in one syllable
      tone = mark_tone;
    } else if (c >= '1' && c <= '5' && i == decomposed.size() - 1) {
      if (tone) return {};
      tone = c - '0';
    } else if (c >= 'a' && c <= 'z') {
      letters.push_back(static_cast<char>(c));
    } else {
      return {};
    }
  }
  if (letters.empty()) return {};
  if (tone == 0) tone = 5;

  QString body;
  if (const char* nasal = find(kNasals, letters)) {
    body = QString::fromUtf8(nasal);
  } else if (letters == "er") {
    body = QStringLiteral("ㄦ");
  } else {
    std::string_view rest = letters;
    const char* initial = nullptr;
    std::string final_part;
    if (rest[0] == 'y' || rest[0] == 'w') {
      // yu/yue/yuan/yun and the others: the y or w is part of the final.
      const char* full = find(kYW, rest);
      if (!full) return {};
      final_part = full;
    } else {
      for (const Pair& p : kInitials)
        if (rest.substr(0, p.pinyin.size()) == p.pinyin) {
          initial = p.zhuyin;
          rest.remove_prefix(p.pinyin.size());
          break;
        }
      final_part = std::string(rest);
      const char first = letters[0];
      const bool palatal = initial && (first == 'j' || first == 'q' || first == 'x');
      const bool sibilant = initial && (letters.starts_with("zh") || letters.starts_with("ch") ||
                                        letters.starts_with("sh") || first == 'r' || first == 'z' ||
                                        first == 'c' || first == 's');
      if (palatal && !final_part.empty() && final_part[0] == 'u') final_part[0] = 'v';
      if ((first == 'n' || first == 'l') && final_part == "ue") final_part = "ve";
      // Finals with i, u or ü are spelt with y or w when alone; ü only after j q x l n, and
      // j q x only before i or ü.
      const char head = final_part.empty() ? '\0' : final_part[0];
      if (!initial && (head == 'i' || head == 'u' || head == 'v' || final_part == "ong")) return {};
      if (head == 'v' && !palatal && first != 'l' && first != 'n') return {};
      if (palatal && head != 'i' && head != 'v') return {};
      if (sibilant && final_part == "i") {
        final_part.clear();  // zhi chi shi ri zi ci si: the initial alone
      } else if (initial) {
        if (final_part == "iu")
          final_part = "iou";
        else if (final_part == "ui")
          final_part = "uei";
        else if (final_part == "un")
          final_part = "uen";
      }
      if (initial && final_part.empty() && !sibilant) return {};
    }
    if (initial) body = QString::fromUtf8(initial);
    if (!final_part.empty()) {
      const char* f = find(kFinals, final_part);
      if (!f) return {};
      body += QString::fromUtf8(f);
    }
  }
  switch (tone) {
    case 2:
      return body + QStringLiteral("ˊ");
    case 3:
      return body + QStringLiteral("ˇ");
    case 4:
      return body + QStringLiteral("ˋ");
    case 5:
      return QStringLiteral("˙") + body;
    default:
      return body;
  }
}
