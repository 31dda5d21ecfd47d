/*
 * Finds a character's strokes and outlines in indexed archives and loads them into a player. A
 * search walks or hashes an index of fixed-size records; the packed sizes of the records before
 * the match add up to the place where its entry starts, and the archive inflates the entry from
 * there. Index and archive both sit on a file wrapper that opens at first use. The store joins one
 * such pair for strokes with an optional pair for outlines and an index of every key. Loading then
 * passes the entry through the work files, the parser and the zoom into the player's stroke list.
 */
#include "chardata/character_store.h"
#include "chardata/entry_names.h"

#include "chardata/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace {

// Bytes from 0x80 up do not count, so trimming cannot cut into a multi-byte UTF-8 character.
bool is_blank_or_control(unsigned char c) {
  return c <= ' ' || c == 0x7F;
}

// The trimmed short string at field, without allocating.
std::pair<const char*, int> trimmed_field(const char* field, int capacity) {
  // The length byte may claim more than the field holds; the cap keeps the read inside the field,
  // so 200 in a field of 10 counts as 10. The result points into the record and lives only as long
  // as the file's data.
  int len = std::min<int>(static_cast<unsigned char>(field[0]), capacity);
  const char* s = field + 1;
  while (len > 0 && is_blank_or_control(static_cast<unsigned char>(*s))) ++s, --len;
  while (len > 0 && is_blank_or_control(static_cast<unsigned char>(s[len - 1]))) --len;
  return {s, len};
}

// Each field is a length byte followed by its capacity: Trad takes bytes 0 to 10 and Simp bytes 11
// to 35, both ahead of the packed size read at byte 40.
int field_offset(KeyField field) {
  return field == KeyField::Trad ? 0 : 11;
}
int field_capacity(KeyField field) {
  return field == KeyField::Trad ? 10 : 24;
}

// A file of the store, mapped when first needed and kept so; read whole where it cannot be
// mapped.
class StoreFile {
 public:
  explicit StoreFile(QString path) : path_(std::move(path)) {}
  const QString& path() const { return path_; }
  // False, with the reason in error(), when the file cannot be opened.
  bool open() {
    // The first attempt decides for good: later calls repeat its outcome, and a file that failed
    // is not tried again.
    if (opened_) return error_.isEmpty();
    opened_ = true;
    file_.setFileName(path_);
    if (!file_.open(QIODevice::ReadOnly)) {
      error_ = QStringLiteral("%1: %2").arg(path_, file_.errorString());
      return false;
    }
    size_ = file_.size();
    // An empty file counts as opened, with data_ null and size_ 0, so readers must go by size().
    if (size_ > 0) {
      if (const uchar* mapped = file_.map(0, size_)) {
        data_ = reinterpret_cast<const char*>(mapped);
      } else {
        copy_ = file_.readAll();
        data_ = copy_.constData();
        // A read can end short of the reported size, and the record loops take their bounds from
        // size_.
        size_ = copy_.size();
      }
    }
    return true;
  }
  const QString& error() const { return error_; }
  const char* data() const { return data_; }
  int64_t size() const { return size_; }

 private:
  QString path_;
  QFile file_;
  QByteArray copy_;
  const char* data_ = nullptr;
  int64_t size_ = 0;
  bool opened_ = false;
  QString error_;
};

}  // namespace

// An index of 48-byte records. The first search scans the records where they lie, as far as
// the key; the next one makes a table of every key of both fields in one pass (the first
// record of a key wins, as in a scan), and every search after that is one look-up.
class StoreIndex {
 public:
  explicit StoreIndex(QString path) : file_(std::move(path)) {}
  const QString& path() const { return file_.path(); }

  // The key's record and where its entry starts, as search_index finds it.
  IndexSearch search(const QByteArray& key, KeyField field) {
    IndexSearch result;
    if (!file_.open()) {
      result.error = file_.error();
      return result;
    }
    // The intake asks whether a key is there and the load then asks for its entry: the
    // second question is answered from the first.
    if (last_ && last_->key == key && last_->field == field) return last_->answer;
    // A repeated question returned above without being counted, so the table is first made when a
    // second, different question comes.
    if (searches_++ == 0) {
      result = scan(key, field);
    } else {
      if (!table_made_) make_table();
      const int64_t at = find_in_table(key, field);
      // Damage is reported only with a miss; a key that lies ahead of the damage is served as
      // usual.
      if (at >= 0)
        result.match = IndexMatch{decode_index_record(file_.data() + at * kIndexRecordSize),
                                  offsets_[std::size_t(at)]};
      else
        result.error = damage_;
    }
    // Misses and damage are remembered like matches; a file that cannot be opened returned earlier
    // and leaves last_ alone.
    last_ = Last{key, field, result};
    return result;
  }

  // Every record reachable from the start, in order; the damage that ends them.
  QString for_each(const std::function<bool(const IndexMatch&)>& visit) {
    if (!file_.open()) return file_.error();
    if (!table_made_) make_table();
    // offsets_ ends with the last record whose start is known, so the walk needs no check for
    // damage of its own.
    for (std::size_t r = 0; r < offsets_.size(); ++r) {
      if (!visit(IndexMatch{decode_index_record(file_.data() + qsizetype(r) * kIndexRecordSize),
                            offsets_[r]}))
        return {};
    }
    return damage_;
  }

 private:
  QString negative_size(int64_t record_no) const {
    return QStringLiteral("%1 is damaged: record %2 has a negative size")
        .arg(path())
        .arg(record_no + 1);
  }
  QString cut_short() const {
    return QStringLiteral("%1 is cut short: its last record is incomplete").arg(path());
  }

  // Sums the packed sizes on the way: after records of 100 and 250 bytes the third entry starts at
  // 350. The key is compared before the size is checked, so a record with a negative size can
  // still match; only those after it have no known start. make_table must keep the same rule, or
  // the first search and later ones would disagree.
  IndexSearch scan(const QByteArray& key, KeyField field) const {
    IndexSearch result;
    const int64_t whole = file_.size() / kIndexRecordSize;
    int64_t offset = 0;
    for (int64_t r = 0; r < whole; ++r) {
      const char* rec = file_.data() + r * kIndexRecordSize;
      const auto [s, len] = trimmed_field(rec + field_offset(field), field_capacity(field));
      if (len == key.size() && std::memcmp(s, key.constData(), std::size_t(len)) == 0) {
        result.match = IndexMatch{decode_index_record(rec), offset};
        return result;
      }
      const qint32 packed = qFromLittleEndian<qint32>(rec + 40);
      if (packed < 0) {
        result.error = negative_size(r);
        return result;
      }
      offset += packed;
    }
    if (file_.size() % kIndexRecordSize != 0) result.error = cut_short();
    return result;
  }

  // FNV-1a over the key's bytes. The field changes the starting value, so filling and searching a
  // table must pass the same field.
  static uint32_t hash_of(const char* s, int len, KeyField field) {
    uint32_t h = field == KeyField::Trad ? 2166136261u : 2166136261u ^ 0x5bd1e995u;
    for (int i = 0; i < len; ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 16777619u;
    return h;
  }

  // The table of both fields hold record numbers + 1 (0 is an empty slot), placed by the
  // hash of the trimmed key; the keys themselves stay in the mapped records.
  void make_table() {
    table_made_ = true;
    const int64_t whole = file_.size() / kIndexRecordSize;
    int64_t reachable = whole;
    offsets_.reserve(std::size_t(whole));
    int64_t offset = 0;
    for (int64_t r = 0; r < whole; ++r) {
      offsets_.push_back(offset);
      const qint32 packed = qFromLittleEndian<qint32>(file_.data() + r * kIndexRecordSize + 40);
      if (packed < 0) {
        damage_ = negative_size(r);  // the records after it cannot be placed
        // The damaged record itself stays searchable because its own start is known: a negative
        // size in record 5, counted from 0, leaves 6 reachable records.
        reachable = r + 1;
        break;
      }
      offset += packed;
    }
    if (damage_.isEmpty() && file_.size() % kIndexRecordSize != 0) damage_ = cut_short();
    // A power of two, so that a mask can wrap the slot number, and at least twice the reachable
    // records, so that probing always meets an empty slot and ends. 1000 records give 2048 slots.
    std::size_t capacity = 16;
    while (capacity < std::size_t(reachable) * 2) capacity *= 2;
    mask_ = capacity - 1;
    for (KeyField field : {KeyField::Trad, KeyField::Simp}) {
      std::vector<uint32_t>& table = field == KeyField::Trad ? trad_ : simp_;
      table.assign(capacity, 0);
      for (int64_t r = 0; r < reachable; ++r) {
        const char* rec = file_.data() + r * kIndexRecordSize;
        const auto [s, len] = trimmed_field(rec + field_offset(field), field_capacity(field));
        std::size_t slot = hash_of(s, len, field) & mask_;
        bool taken = false;  // the first record of a key wins
        for (; table[slot] != 0; slot = (slot + 1) & mask_) {
          if (same_key(table[slot] - 1, field, s, len)) {
            taken = true;
            break;
          }
        }
        // The probe stopped at an empty slot, the place where a look-up of this key will arrive by
        // the same steps.
        if (!taken) table[slot] = uint32_t(r + 1);
      }
    }
  }

  bool same_key(int64_t record, KeyField field, const char* s, int len) const {
    const char* rec = file_.data() + record * kIndexRecordSize;
    const auto [t, n] = trimmed_field(rec + field_offset(field), field_capacity(field));
    return n == len && std::memcmp(t, s, std::size_t(len)) == 0;
  }

  // The record of the key, or -1.
  int64_t find_in_table(const QByteArray& key, KeyField field) const {
    const std::vector<uint32_t>& table = field == KeyField::Trad ? trad_ : simp_;
    if (table.empty()) return -1;
    const int len = int(key.size());
    // An empty slot proves the key absent: records are never taken out of the table, so no gap can
    // open on the way to a stored key.
    for (std::size_t slot = hash_of(key.constData(), len, field) & mask_; table[slot] != 0;
         slot = (slot + 1) & mask_) {
      if (same_key(table[slot] - 1, field, key.constData(), len)) return table[slot] - 1;
    }
    return -1;
  }

  struct Last {
    QByteArray key;
    KeyField field;
    IndexSearch answer;
  };
  StoreFile file_;
  // The latest question put to this index and its answer.
  std::optional<Last> last_;
  int searches_ = 0;
  bool table_made_ = false;
  // For each reachable record, the sum of the packed sizes before it, which is where its entry
  // starts in the archive.
  std::vector<int64_t> offsets_;
  std::vector<uint32_t> trad_, simp_;
  // The slot count less one, shared by both tables, which have the same capacity.
  std::size_t mask_ = 0;
  QString damage_;
};

class StoreArchive {
 public:
  explicit StoreArchive(QString path) : file_(std::move(path)) {}
  const QString& path() const { return file_.path(); }
  std::optional<QByteArray> entry(const IndexMatch& match, QString* error) {
    // An entry without content is a present but empty text, distinct from the nullopt of a
    // failure, and the archive is not opened for it.
    if (match.record.plain_size == 0 && match.record.packed_size >= 0) return QByteArray();
    if (!file_.open()) {
      if (error) *error = file_.error();
      return std::nullopt;
    }
    return inflate_entry(file_.data(), file_.size(), match, path(), error);
  }

 private:
  StoreFile file_;
};

CharacterStore::CharacterStore(const QString& program_dir, const QString& database_name)
    : program_dir_(program_dir), database_name_(database_name) {
  const QDir folder(program_dir);
  const QString archive = folder.filePath(database_name);
  const QString index = folder.filePath(index_name_of(database_name));
  const QString all_keys = folder.filePath(index_name_of(QStringLiteral("strokes.cdf")));
  all_keys_ = std::make_unique<StoreIndex>(all_keys);
  // When the chosen database's own index is the index of every key, index_ stays null and
  // all_keys_ serves both purposes, so the file is mapped and its table made once.
  if (index != all_keys) index_ = std::make_unique<StoreIndex>(index);
  archive_ = std::make_unique<StoreArchive>(archive);
  const QString outline_archive = outline_companion_of(archive);
  const QString outline_index = outline_companion_of(index);
  // The outline index and archive are made together or not at all, so a test of outline_index_
  // later covers both.
  if (!outline_archive.isEmpty() && !outline_index.isEmpty()) {
    outline_index_ = std::make_unique<StoreIndex>(outline_index);
    outline_archive_ = std::make_unique<StoreArchive>(outline_archive);
  }
}

// Defined here because the unique_ptr members need the complete StoreIndex and StoreArchive, which
// the header only declares.
CharacterStore::~CharacterStore() = default;

QString CharacterStore::archive_path() const {
  return archive_->path();
}

// A key missing from a sound index returns false and leaves error untouched; a caller that must
// tell this from an unreadable index has to pass in an empty string.
bool CharacterStore::knows(const QByteArray& key, int encoding_mode, QString* error) {
  const IndexSearch search = all_keys_->search(key, key_field_for_mode(encoding_mode));
  if (!search.error.isEmpty() && !search.match) {
    if (error) *error = QStringLiteral("%1  indict: %2").arg(program_dir_, search.error);
    return false;
  }
  return search.match.has_value();
}

StoredCharacter CharacterStore::character(const QByteArray& key, int encoding_mode) {
  StoredCharacter result;
  const KeyField field = key_field_for_mode(encoding_mode);
  StoreIndex& index = index_ ? *index_ : *all_keys_;
  const IndexSearch search = index.search(key, field);
  if (!search.match) {
    result.error = search.error;
    return result;
  }
  // Set before the entry is read: when inflating fails, found stays true, text is empty and error
  // holds the reason.
  result.found = true;
  result.text = archive_->entry(*search.match, &result.error);
  if (!result.text || !outline_index_ || outline_database_failed_) return result;

  // A database without outlines is drawn with the pen; so is one whose files cannot be read,
  // which is said once.
  if (!QFileInfo::exists(outline_index_->path())) return result;
  const IndexSearch outline = outline_index_->search(key, field);
  if (!outline.match) {
    if (!outline.error.isEmpty()) {
      result.outline_error = outline.error;
      // A failing index turns outlines off for the rest of the store's life. An entry that fails
      // to inflate, below, affects its own character only.
      outline_database_failed_ = true;
    }
    return result;
  }
  QString why;
  result.outline_text = outline_archive_->entry(*outline.match, &why);
  if (!result.outline_text) {
    result.outline_error = QStringLiteral("%1: %2").arg(outline_archive_->path(), why);
    return result;
  }
  result.outlines = parsed_outlines(key, field, *result.outline_text);
  return result;
}

// Finds a kept parse by key and field and moves it to the front, or parses the text and drops the
// least recently used beyond kKeptOutlines. The text is not compared, which relies on a key and
// field naming the same entry for as long as the store is open.
std::shared_ptr<const OutlineFileRead> CharacterStore::parsed_outlines(const QByteArray& key,
                                                                       KeyField field,
                                                                       const QByteArray& text) {
  for (auto at = kept_.begin(); at != kept_.end(); ++at) {
    if (at->key != key || at->field != field) continue;
    // Moved out first, because erase destroys the element and push_front invalidates the iterator.
    KeptOutlines found = std::move(*at);
    kept_.erase(at);
    kept_.push_front(std::move(found));
    return kept_.front().read;
  }
  auto read = std::make_shared<OutlineFileRead>(
      parse_outline_file(text, outline_archive_ ? outline_archive_->path() : QString()));
  kept_.push_front({key, field, read});
  // Callers share ownership, so a dropped parse lives on while a StoredCharacter still holds it.
  if (kept_.size() > kKeptOutlines) kept_.pop_back();
  return read;
}

QString CharacterStore::for_each_entry(const std::function<bool(const IndexMatch&)>& visit) {
  StoreIndex& index = index_ ? *index_ : *all_keys_;
  return index.for_each(visit);
}

std::optional<QByteArray> CharacterStore::entry_text(const IndexMatch& match, QString* error) {
  return archive_->entry(match, error);
}

// The player stays untouched until the strokes are found and recent.wrt is written; a failure
// before that returns with the old character in place. Outline trouble does not stop the load but
// is carried along in outline_error.
LoadResult load_from_store(PlayerCharacter& player, CharacterStore& store,
                           const QByteArray& character, int encoding_mode) {
  LoadResult result;
  const StoredCharacter stored = store.character(character + ".wrt", encoding_mode);
  if (!stored.text) {
    // For a key that is simply not in the index this error is empty.
    result.error = stored.error;
    return result;
  }
  // The work files keep the last extraction; the outline file of the last character goes
  // first, so that it never outlines another.
  const QDir work(player.work_folder);
  const QString recent = work.filePath(QStringLiteral("recent.wrt"));
  const QString recent_outlines = work.filePath(QStringLiteral("recent.otl"));
  result.error = write_work_file(recent, *stored.text);
  if (!result.error.isEmpty()) return result;
  QString outline_error = stored.outline_error;
  if (stored.outline_text)
    outline_error = write_work_file(recent_outlines, *stored.outline_text);
  else if (QFileInfo::exists(recent_outlines) && !QFile::remove(recent_outlines))
    outline_error = QStringLiteral("%1: cannot be removed").arg(recent_outlines);

  result.file_found = true;
  WrtReadResult read = parse_wrt_text(*stored.text, recent);
  player.raw_points = std::move(read.points);
  player.outlines.clear();
  result.error = read.error;
  // Nothing to draw: the stroke list is not added to and "tmp" is not saved, while any parse error
  // stays in the result.
  if (player.raw_points.empty()) {
    result.empty_file = true;
    return result;
  }
  // raw_points keeps the coordinates as read; only this copy is scaled, so at a zoom of 1.5 an x
  // of 100 becomes 150 here and stays 100 there.
  TObjList scaled = player.raw_points;
  for (TStrokePoint& p : scaled) {
    if (p.is_stroke_end()) continue;
    p.x *= player.zoom;
    p.y *= player.zoom;
  }
  // Only an entry read whole gets outlines: a partial one no longer fits them.
  if (read.ok() && stored.outlines) {
    result.outline_error =
        attach_outline_runs(*stored.outlines, outline_companion_of(store.archive_path()), scaled,
                            player.zoom, player.outlines, OutlineOrigin::kStrokeDatabase);
    copy_outline_ids(scaled, player.raw_points);
  }
  // An error from attaching outlines takes precedence over one held from reading or writing them.
  if (result.outline_error.isEmpty()) result.outline_error = outline_error;
  add_stroke(player.stroke_list, scaled);
  const QString saved = save_strokes(player, QStringLiteral("tmp"));
  // The parse error, if there is one, outranks a failed save; the strokes read up to it are loaded
  // and saved all the same.
  if (result.error.isEmpty()) result.error = saved;
  return result;
}
