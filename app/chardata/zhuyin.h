#pragma once
// Mandarin readings in zhuyin (bopomofo), converted from pinyin with a syllable table.

#include <QString>

// The zhuyin of one pinyin syllable: "hǎo" → "ㄏㄠˇ", "zhe" → "˙ㄓㄜ", "lǜ" → "ㄌㄩˋ".
// Tones come from the marks (or a trailing digit 1-5); "v" stands for "ü". The interjections
// m, n, ng, hm and hng become ㄇ, ㄋ, ㄫ, ㄏㄇ and ㄏㄫ. A syllable that is not Mandarin gives an
// empty text.
QString pinyin_to_zhuyin(const QString& syllable);
