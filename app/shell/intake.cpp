#include "shell/intake.h"
#include "chardata/entry_names.h"

#include "platform/codepage.h"

#include <array>

namespace {

// Code units removed wherever they stand before the first character is taken.
constexpr std::array<char16_t, 15> kBlankUnits = {
    0x0020, 0x3000, 0x2028, 0x2029, 0x00A0, 0x0085, 0x0009, 0x000A,
    0x000B, 0x000C, 0x000D, 0x202F, 0x205F, 0x1680, 0x180E,
};

bool is_blank_unit(QChar unit) {
  for (char16_t blank : kBlankUnits) {
    if (unit.unicode() == blank) return true;
  }
  return false;
}

// Blanks and control characters, the units a trim removes at both ends.
bool is_trimmed_unit(QChar unit) {
  return unit.isSpace() || unit.category() == QChar::Other_Control || is_blank_unit(unit);
}

QString unicode_trim(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && is_trimmed_unit(text[begin])) ++begin;
  while (end > begin && is_trimmed_unit(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

}  // namespace

QString first_character(const QString& text) {
  const QString trimmed = unicode_trim(text);
  if (is_numbered_entry(trimmed)) return trimmed;
  // Code points, not UTF-16 units: a character beyond the BMP is taken whole.
  for (const char32_t c : trimmed.toUcs4()) {
    if (c < 0x10000 && is_blank_unit(QChar(char16_t(c)))) continue;
    return database_form_of(c);
  }
  return QString();
}

int key_code_page(int encoding_mode) {
  return (encoding_mode == 2 || encoding_mode == 5) ? platform::kGbk : platform::kBig5;
}

QStringList distinct_chinese_characters(const QString& text) {
  QStringList characters;
  // Code points, not UTF-16 units: 𠀁 and 𪚥 are Han characters too (and are then left out
  // by name when the database lacks them).
  for (const char32_t code_point : text.toUcs4()) {
    if (QChar::script(code_point) != QChar::Script_Han ||
        QChar::category(code_point) != QChar::Letter_Other)
      continue;
    const QString c = QString::fromUcs4(&code_point, 1);
    if (!characters.contains(c)) characters << c;
  }
  return characters;
}

QByteArray database_form(const QString& c, int encoding_mode, int system_code_page) {
  // The special entries are stored under their ASCII names whatever the code page.
  if (is_numbered_entry(c)) return c.toLatin1();
  switch (encoding_mode) {
    case 1:
      return platform::to_code_page(platform::kBig5, c);
    case 2:
      return platform::to_code_page(platform::kGbk, c);
    default:
      // A system without a Chinese code page (UTF-8) has no ANSI form that the index could
      // hold: there the entries "Big 5" and "GB" take the text as Big5 or GB.
      if (system_code_page != platform::kBig5 && system_code_page != platform::kGbk)
        return platform::to_code_page(key_code_page(encoding_mode), c);
      return platform::to_code_page(system_code_page, c);
  }
}

bool is_real_key_form(const QString& c, const QByteArray& bytes, int encoding_mode) {
  if (is_numbered_entry(c)) return bytes == c.toLatin1();
  return !bytes.isEmpty() && platform::from_code_page(key_code_page(encoding_mode), bytes) == c;
}

IntakeChoice choose_database_form(
    const QString& c, int encoding_mode, bool autodetect, int system_code_page,
    const std::function<bool(const QByteArray& key, int mode)>& in_dictionary) {
  IntakeChoice choice;
  choice.encoding_mode = encoding_mode;
  // Nothing but blanks: no key can match, and the mode stays as it was.
  if (c.isEmpty()) return choice;

  auto try_mode = [&](int mode) {
    choice.encoding_mode = mode;
    choice.key_bytes = database_form(c, mode, system_code_page);
    // Bytes of another code page could name another character in the index (the UTF-8 of
    // "é" is the GBK key of 茅): only the character's own form is looked up.
    choice.found = is_real_key_form(c, choice.key_bytes, mode) &&
                   in_dictionary(choice.key_bytes + ".wrt", mode);
    return choice.found;
  };

  if (try_mode(encoding_mode) || !autodetect) return choice;
  for (int mode : {2, 1, 5, 4}) {
    if (try_mode(mode)) break;
  }
  return choice;
}
