#include "chardata/strokedb.h"

#include <QtEndian>
#include <cstring>

namespace {

// A short string field: a length byte followed by capacity bytes.
void put_short_string(char* field, int capacity, const QByteArray& value) {
  const int n = std::min<int>(value.size(), capacity);
  field[0] = static_cast<char>(n);
  std::memcpy(field + 1, value.constData(), n);
}

QByteArray get_short_string(const char* field, int capacity) {
  const int n = std::min<int>(static_cast<unsigned char>(field[0]), capacity);
  return QByteArray(field + 1, n);
}

}  // namespace

QByteArray encode_index_record(const IndexRecord& record) {
  QByteArray bytes(kIndexRecordSize, '\0');
  char* d = bytes.data();
  put_short_string(d + 0, 10, record.key_trad);
  put_short_string(d + 11, 24, record.key_simp);
  qToLittleEndian<qint32>(record.plain_size, d + 36);
  qToLittleEndian<qint32>(record.packed_size, d + 40);
  return bytes;
}

IndexRecord decode_index_record(const char* d) {
  IndexRecord r;
  r.key_trad = get_short_string(d + 0, 10);
  r.key_simp = get_short_string(d + 11, 24);
  r.plain_size = qFromLittleEndian<qint32>(d + 36);
  r.packed_size = qFromLittleEndian<qint32>(d + 40);
  return r;
}
