/*
 * Spells a finite double in traditional Chinese numerals, and reverses strings. The number first
 * becomes plain decimal text without an exponent, then its sign and fraction are split off and the
 * whole part is reversed, so that it can be read from the units upwards in groups of four digits.
 * The result grows leftwards group by group; the fraction's digits, the fixes to its opening and
 * the sign come last.
 */
#include "export/numerals.h"

#include <cmath>
#include <iterator>

namespace {

// Takes '0' to '9' alone: the offset from '0' indexes the table unchecked, so the caller strips
// the sign and the point first.
QChar digit_char(QChar ascii_digit) {
  static const QString digits = QStringLiteral("零一二三四五六七八九");
  return digits.at(ascii_digit.unicode() - u'0');
}

// Units of the digits inside a group of four, units first.
const QString kPlaceUnits[4] = {QString(), QStringLiteral("十"), QStringLiteral("百"),
                                QStringLiteral("千")};

// Units of the groups of four digits: 10^4, 10^8, ... 10^48. Larger groups compound them:
// 萬極 is 10^52, 極極 10^96.
const QString kGroupUnits[] = {QString(),
                               QStringLiteral("萬"),
                               QStringLiteral("億"),
                               QStringLiteral("兆"),
                               QStringLiteral("京"),
                               QStringLiteral("垓"),
                               QStringLiteral("秭"),
                               QStringLiteral("穰"),
                               QStringLiteral("溝"),
                               QStringLiteral("澗"),
                               QStringLiteral("正"),
                               QStringLiteral("載"),
                               QStringLiteral("極")};
constexpr int kLargestGroup = static_cast<int>(std::size(kGroupUnits)) - 1;

QString group_unit(int j) {
  if (j <= kLargestGroup) return kGroupUnits[j];
  return group_unit(j - kLargestGroup) + kGroupUnits[kLargestGroup];
}

// The value in its shortest form with at most 15 significant digits, written out without an
// exponent (1e+20 becomes 100000000000000000000, 1e-05 becomes 0.00001).
QString decimal_text(double value) {
  if (value == 0) value = 0;  // -0 reads as zero
  const QString general = QString::number(value, 'g', 15);
  const qsizetype e = general.indexOf(u'e');
  if (e < 0) return general;

  QString mantissa = general.left(e);
  const int exponent = general.mid(e + 1).toInt();
  const bool negative = mantissa.startsWith(u'-');
  if (negative) mantissa.remove(0, 1);
  const qsizetype point = mantissa.indexOf(u'.');
  QString digits = mantissa;
  digits.remove(u'.');
  // Where the point falls among the digits: 1e+20 gives 1 + 20 = 21, so 20 zeros follow the single
  // digit; 1e-05 gives 1 - 5 = -4, so four zeros stand between the point and the 1.
  const qsizetype whole_digits = (point < 0 ? mantissa.size() : point) + exponent;

  QString plain;
  if (whole_digits <= 0)
    plain = QStringLiteral("0.") + QString(-whole_digits, u'0') + digits;
  else if (whole_digits >= digits.size())
    plain = digits + QString(whole_digits - digits.size(), u'0');
  else
    plain = digits.left(whole_digits) + u'.' + digits.mid(whole_digits);
  return negative ? u'-' + plain : plain;
}

}  // namespace

QString reverse_text(const QString& text) {
  // Reverse by code point so that characters outside the BMP keep their surrogate order.
  QString out;
  out.reserve(text.size());
  for (qsizetype k = text.size(); k > 0;) {
    --k;
    if (k > 0 && text.at(k).isLowSurrogate() && text.at(k - 1).isHighSurrogate()) {
      out.append(text.at(k - 1));
      out.append(text.at(k));
      --k;
    } else {
      out.append(text.at(k));
    }
  }
  return out;
}

QString number_to_chinese(double value) {
  if (!std::isfinite(value)) return QString();

  QString text = decimal_text(value);
  const bool negative = text.startsWith(u'-');
  if (negative) text.remove(0, 1);
  const qsizetype point = text.indexOf(u'.');
  const QString whole = point < 0 ? text : text.left(point);
  const QString fraction = point < 0 ? QString() : text.mid(point + 1);

  const QString units_first = reverse_text(whole);
  const int groups = static_cast<int>((units_first.size() - 1) / 4 + 1);
  QString result;
  bool last_was_zero = true;
  for (int j = 0; j < groups; ++j) {
    QString g;
    for (int k = 0; k < 4; ++k) {
      const qsizetype at = qsizetype(j) * 4 + k;
      if (at >= units_first.size()) break;
      const QChar d = units_first.at(at);
      if (d == u'0') {
        // last_was_zero starts true and carries over from group to group, so trailing zeros stay
        // silent and a run of zeros yields one 零: 1005, read as 5, 0, 0, 1, becomes 一千零五. A zero
        // in a group's units place writes nothing here.
        if (!last_was_zero && k != 0) g.prepend(u'零');
        last_was_zero = true;
      } else {
        g.prepend(kPlaceUnits[k]);
        g.prepend(digit_char(d));
        last_was_zero = false;
      }
    }
    if (g.isEmpty()) {
      // A group of four zeros gets no unit, just one 零 between its neighbours: 100005000 becomes
      // 一億零五千. With nothing below it, as in 10000, it leaves no trace.
      if (!result.isEmpty() && !result.startsWith(u'零')) result.prepend(u'零');
    } else {
      result = g + group_unit(j) + result;
    }
  }

  if (point >= 0) {
    result += u'點';
    for (const QChar d : fraction) result += digit_char(d);
  }
  if (result.isEmpty()) result = QStringLiteral("零");
  // At the very start 一十 is shortened to 十, so 15 is 十五 while 115 keeps 一百一十五.
  if (result.startsWith(QStringLiteral("一十"))) result.remove(0, 1);
  if (result.startsWith(u'點')) result.prepend(u'零');
  if (negative) result.prepend(u'負');
  return result;
}
