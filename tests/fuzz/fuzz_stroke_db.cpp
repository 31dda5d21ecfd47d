// The stroke database: its index ("*-idx.dat") and archive ("*.cdf") as the program reads
// them, through in_dictionary and load_from_database, and through the character store (its
// scan, its table of keys, the pad's load, every entry as the recogniser's build reads them).
//
// Input: one byte for the encoding mode, one that picks the index record whose key is
// looked for (so that entries are really extracted), then the index and the archive as two
// parts (fuzz_support.h).

#include "chardata/character_store.h"
#include "chardata/strokedb.h"
#include "fuzz_support.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const int mode = 1 + data[0] % 5;
  const unsigned pick = data[1];
  const fuzz::TwoParts parts = fuzz::split_two(data + 2, size - 2);
  fuzz::write_file(QStringLiteral("strokes-idx.dat"), parts.first);
  const QString archive = fuzz::write_file(QStringLiteral("strokes.cdf"), parts.second);

  QByteArray key = QByteArrayLiteral("\xA5\xC3.wrt");  // absent: the whole index is searched
  const qsizetype records = parts.first.size() / kIndexRecordSize;
  if (records > 0 && pick < 255) {
    const IndexRecord record =
        decode_index_record(parts.first.data() + (pick % records) * kIndexRecordSize);
    key = trim_key(key_field_for_mode(mode) == KeyField::Trad ? record.key_trad : record.key_simp);
  }

  QString error;
  in_dictionary(fuzz::work_folder(), key, mode, &error);

  PlayerCharacter player;
  player.work_folder = fuzz::work_folder();
  if (key.endsWith(".wrt")) {
    const LoadResult loaded =
        load_from_database(player, key.chopped(4), archive, QStringLiteral("strokes-idx.dat"), mode,
                           fuzz::work_folder());
    (void)loaded;
    rebuild_strokes(player.stroke_list);
  } else {
    extract_character(key, archive, player.work_folder,
                      fuzz::work_folder() + QStringLiteral("strokes-idx.dat"), mode);
  }
  {
    CharacterStore store(fuzz::work_folder(), QStringLiteral("strokes.cdf"));
    store.knows(key, mode);                                // the scan
    store.knows(QByteArrayLiteral("\xA5\xC3.wrt"), mode);  // the table
    if (key.endsWith(".wrt")) {
      PlayerCharacter stored;
      stored.work_folder = fuzz::work_folder();
      const LoadResult loaded = load_from_store(stored, store, key.chopped(4), mode);
      (void)loaded;
      rebuild_strokes(stored.stroke_list);
    }
    int entries = 0;
    store.for_each_entry([&](const IndexMatch& match) {
      store.entry_text(match, nullptr);
      return ++entries < 8;
    });
  }
  fuzz::remove_file(QStringLiteral("recent.wrt"));
  fuzz::remove_file(QStringLiteral("recent.otl"));
  fuzz::remove_file(QStringLiteral("tmp.wrt"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("stroke_db", data, size, fuzz::kStrokeDbPerByte, fuzz::kFixedBytes, body);
  return 0;
}
