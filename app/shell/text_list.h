#pragma once
// The program folder's "textlist.txt": start-up only checks that its first line holds
// something.

#include <QIODevice>

// Shorter than this, trimmed, the first line means a damaged text list.
inline constexpr int kTextListMinimumLine = 4;

// Reads the first line of an open text list (up to its line end, or the whole file when it
// has none) and tells whether it is long enough.
bool text_list_first_line_ok(QIODevice& file);
