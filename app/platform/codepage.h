#pragma once
// Conversions between Unicode text and the byte forms under which the stroke
// database and the glyph dictionary store characters: Big5 (code page 950),
// GBK (code page 936) and the system's ANSI code page.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

enum CodePage : int {
  kBig5 = 950,
  kGbk = 936,
  kUtf8 = 65001,
};

// The whole text in the code page; characters the code page lacks become "?".
QByteArray to_code_page(int code_page, const QString& text);

// The whole text in the code page, or nothing when any character has no form there.
std::optional<QByteArray> to_code_page_exact(int code_page, const QString& text);

// Bytes of the code page back to Unicode (undecodable bytes become U+FFFD).
QString from_code_page(int code_page, const QByteArray& bytes);

// The system's ANSI code page, derived from the locale: zh_TW, zh_HK, zh_MO give 950,
// zh_CN, zh_SG give 936, every other locale UTF-8.
int system_code_page();

// Tests fix the system code page; 0 goes back to the locale.
void set_system_code_page(int code_page);

}  // namespace platform
