/*
 * Converts text to and from Big5, GBK or UTF-8 through ICU. Each conversion opens its own
 * converter, which closes itself when the call ends, so conversions share no state. The one value
 * kept between calls is the forced code page, which system_code_page consults before the locale.
 */
#include "platform/codepage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <QLocale>
#include <memory>

namespace platform {
namespace {

// 0 means that nothing is forced and the locale decides.
int g_forced_code_page = 0;

const char* converter_name(int code_page) {
  switch (code_page) {
    // Windows' own tables; ICU's "cp950" is IBM's table and differs from Windows.
    case kBig5:
      return "windows-950-2000";
    case kGbk:
      return "windows-936-2000";
    default:
      // Any other number, not only kUtf8, is converted as UTF-8.
      return "UTF-8";
  }
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter open_converter(int code_page) {
  UErrorCode status = U_ZERO_ERROR;
  Converter conv(ucnv_open(converter_name(code_page), &status));
  if (U_FAILURE(status)) return nullptr;
  return conv;
}

std::optional<QByteArray> encode(int code_page, const QString& text, bool exact) {
  Converter conv = open_converter(code_page);
  if (!conv) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  if (exact) {
    // With the stop callback a character the code page lacks fails the whole conversion, which the
    // caller gets as nullopt; ICU would otherwise put in a substitute and report success.
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
  } else {
    ucnv_setSubstChars(conv.get(), "?", 1, &status);
  }
  if (U_FAILURE(status)) return std::nullopt;
  const auto* src = reinterpret_cast<const UChar*>(text.utf16());
  // Room for the worst case: a UTF-16 unit takes at most three bytes in UTF-8 and two in Big5 or
  // GBK. Two units get 12 bytes.
  const int32_t capacity = text.size() * 4 + 4;
  QByteArray out(capacity, Qt::Uninitialized);
  int32_t written = ucnv_fromUChars(conv.get(), out.data(), capacity, src, text.size(), &status);
  if (U_FAILURE(status)) {
    // The inexact form still answers when the conversion fails: one "?" for each UTF-16 unit, so a
    // surrogate pair gives two.
    if (!exact) return QByteArray(text.size(), '?');
    return std::nullopt;
  }
  out.truncate(written);
  return out;
}

}  // namespace

QByteArray to_code_page(int code_page, const QString& text) {
  // Empty when the converter cannot be opened or set up.
  return encode(code_page, text, false).value_or(QByteArray());
}

std::optional<QByteArray> to_code_page_exact(int code_page, const QString& text) {
  return encode(code_page, text, true);
}

QString from_code_page(int code_page, const QByteArray& bytes) {
  Converter conv = open_converter(code_page);
  if (!conv) return QString();
  UErrorCode status = U_ZERO_ERROR;
  const int32_t capacity = bytes.size() * 2 + 2;
  QString out(capacity, Qt::Uninitialized);
  int32_t written = ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(out.data()), capacity,
                                  bytes.constData(), bytes.size(), &status);
  if (U_FAILURE(status)) return QString();
  out.truncate(written);
  return out;
}

int system_code_page() {
  if (g_forced_code_page != 0) return g_forced_code_page;
  const QString name = QLocale::system().name();  // e.g. "zh_TW"
  if (name == "zh_TW" || name == "zh_HK" || name == "zh_MO") return kBig5;
  if (name == "zh_CN" || name == "zh_SG") return kGbk;
  return kUtf8;
}

void set_system_code_page(int code_page) {
  g_forced_code_page = code_page;
}

}  // namespace platform
