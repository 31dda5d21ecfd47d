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

// The code page of the index keys that an encoding mode compares: GBK for modes 2 and 5,
// Big5 for the others.
int key_code_page(int encoding_mode);

// The distinct Chinese (Han) characters of a text, in the order they first appear; blanks,
// punctuation, letters and digits are left out.
QStringList distinct_chinese_characters(const QString& text);

// The database form of c in an encoding mode (1..5), as bytes; "?" stands for a character
// the code page lacks. On a system whose code page is neither Big5 nor GBK (UTF-8), modes
// 3 and 4 give the Big5 form and mode 5 the GBK form.
QByteArray database_form(const QString& c, int encoding_mode, int system_code_page);

// Whether the bytes are c's own form in the code page of the keys the mode compares: they
// read back as c. Other bytes may be the key of another character and are never looked up.
bool is_real_key_form(const QString& c, const QByteArray& bytes, int encoding_mode);

struct IntakeChoice {
  bool found = false;
  int encoding_mode = 0;  // the mode that found it (the last one tried when none did)
  QByteArray key_bytes;   // the database form without ".wrt"
};

// Looks c up in the current mode and, with autodetection, in GBK, Big5, and c itself
// (modes 5 and 4), stopping at the first mode whose key the database holds. A form that is
// not the character's own in the keys' code page is not looked up (is_real_key_form).
IntakeChoice choose_database_form(
    const QString& c, int encoding_mode, bool autodetect, int system_code_page,
    const std::function<bool(const QByteArray& key, int mode)>& in_dictionary);
