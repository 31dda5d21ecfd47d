#pragma once
// Turning a text into the character to show and its database form: the rules of the text
// intake, free of windows and clipboards.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The text's first character once every blank code unit is removed (着 becomes "001";
// the trimmed texts "001", "002", "003" are kept whole); empty when only blanks remain.
QString first_character(const QString& text);

// The distinct Chinese (Han) characters of a text, in the order they first appear; blanks,
// punctuation, letters and digits are left out.
QStringList distinct_chinese_characters(const QString& text);

// The database form of c in an encoding mode (1..5), as bytes; "?" stands for a character
// the code page lacks.
QByteArray database_form(const QString& c, int encoding_mode, int system_code_page);

struct IntakeChoice {
  bool found = false;
  int encoding_mode = 0;  // the mode that found it (the last one tried when none did)
  QByteArray key_bytes;   // the database form without ".wrt"
};

// Looks c up in the current mode and, with autodetection, in GBK, Big5, and c itself
// (modes 5 and 4), stopping at the first mode whose key the database holds.
IntakeChoice choose_database_form(
    const QString& c, int encoding_mode, bool autodetect, int system_code_page,
    const std::function<bool(const QByteArray& key, int mode)>& in_dictionary);
