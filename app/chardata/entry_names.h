#pragma once
// How the program names what it keeps: the index beside a stroke database, the outline file
// beside a writing file, and the numbered entries of the databases. Every part of the
// program that needs one of these names asks here.

#include <QString>

// The index of a stroke database: "strokes.cdf" → "strokes-idx.dat".
QString index_name_of(const QString& database_name);

// The outline file beside a writing file: the same name with ".otl".
QString outline_path_beside(const QString& wrt_path);

// The databases keep 着 as the numbered entry "001"; "002" and "003" are figures with no
// character of their own.
inline constexpr char16_t kZhe = 0x7740;
bool is_numbered_entry(const QString& text);
// The database form of one character: "001" for 着, the character itself otherwise.
QString database_form_of(char32_t character);
// The character a database form stands for, as the user sees it: 着 for "001", nothing
// for "002" and "003", the form itself otherwise.
QString character_of_form(const QString& form);
