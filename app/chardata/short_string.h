#pragma once
// Short strings of the fixed records (index, glyph dictionary, settings files): a length
// byte followed by a fixed number of bytes; the bytes beyond the length are ignored.

#include <QByteArray>
#include <algorithm>
#include <cstring>

// Writes value (cut to capacity) at field; the bytes after it are left as they are.
inline void put_short_string(char* field, int capacity, const QByteArray& value) {
  const int n = std::min<int>(value.size(), capacity);
  field[0] = static_cast<char>(n);
  std::memcpy(field + 1, value.constData(), n);
}

// The string at field; a length byte beyond the capacity reads capacity bytes.
inline QByteArray get_short_string(const char* field, int capacity) {
  const int n = std::min<int>(static_cast<unsigned char>(field[0]), capacity);
  return QByteArray(field + 1, n);
}
