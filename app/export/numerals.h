#pragma once
// Chinese numerals for stroke numbers.

#include <QString>

// The written Chinese form of a number in traditional characters (12 -> 十二, 0.5 -> 零點五).
QString number_to_chinese(double value);

// The same characters in reverse order.
QString reverse_text(const QString& text);
