#pragma once
// The two fixed configuration records of the user's "conf" folder: prefer.cfg (192 bytes)
// and config.dat (108 bytes), and the output folder file sys.cfg.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

inline constexpr int kPreferRecSize = 192;
inline constexpr int kConfigRecSize = 108;

// prefer.cfg. The record's bytes are kept whole so that what lies beyond a string's
// length survives a rewrite, as it was.
struct PreferRec {
  QByteArray bytes;  // kPreferRecSize bytes

  static PreferRec defaults();  // "english.txt", no user caption, encoding 0, "strokes.cdf"
  // The record of a first run (no prefer.cfg yet) under the user's locale, a name such as
  // "zh_TW.UTF-8": Taiwan, Hong Kong, Macao and the traditional script choose the
  // traditional Chinese texts and database; mainland China, Singapore and the simplified
  // script the simplified ones; every other locale the defaults (English).
  static PreferRec first_run(const QString& locale_name);
  QString lang_name() const;
  void set_lang_name(const QString& name);  // at most 60 bytes
  QString user_lang_caption() const;
  void set_user_lang_caption(const QString& caption);
  int32_t encoding_choice() const;
  void set_encoding_choice(int32_t choice);
  QString stroke_db() const;
  void set_stroke_db(const QString& name);
};

// config.dat: the stroke-order picture settings.
struct ConfigRec {
  int32_t pics_per_row = 8;        // 1..15
  int32_t stroke_colour_mode = 1;  // 0 own colours, 1 overlapping, 2 black
  uint32_t main_colour = 0x000000;
  uint32_t base_glyph_colour = 0xC0C0C0;
  bool show_grid_lines = true;
  int32_t grid_line_style = 2;  // 0 solid, 1 dashed, 2 dotted
  uint32_t grid_colour = 0xFFAA00;
  bool show_base_glyph = true;
  int32_t strokes_per_picture = 2;  // 0 glyph only, 1 one stroke, 2 strokes so far
  uint32_t second_colour = 0xFF0000;
  bool show_numbers = true;
  int32_t numeral_style = 1;      // 0 Chinese, 1 Arabic
  int32_t number_format = 1;      // 0 between two texts, 1 alone
  QString number_font = "arial";  // at most 40 bytes
  int32_t number_font_size = 20;
  uint8_t number_font_style = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
  int32_t number_align = 2;       // 0 left, 1 centre, 2 right

  QByteArray encode() const;
  bool operator==(const ConfigRec&) const = default;
};

// A record read from its file, or why it could not be used (shorter than the record, a
// value outside its list, a string longer than its field, a font size out of range).
// A file that cannot be used is left untouched. Bytes after the record are ignored.
template <typename Record>
struct RecordRead {
  std::optional<Record> record;
  QString error;
};

// The locale that chooses the language of messages: LC_ALL, else LC_MESSAGES, else LANG;
// empty when none is set.
QString message_locale_from_environment();

// prefer.cfg: any 192 bytes decode; repair_prefer_rec then checks every field.
RecordRead<PreferRec> decode_prefer_rec(const QByteArray& bytes);
// Checks every field of prefer.cfg; a field that cannot be used takes its default: a
// language file name that is empty, not text or names no file in the program folder
// ("english.txt"), a caption that is too long or not text (none), a stroke database other
// than "strokes.cdf" or "tstrokes.cdf" ("strokes.cdf"). Returns one text per field mended.
QStringList repair_prefer_rec(PreferRec& rec, const QString& program_dir);
// config.dat: every field is checked (lists, switches 0 or 1, colours up to 0xFFFFFF, a
// font name of readable text, a font size of 1 to 999, style bits up to 15); a record with
// any field outside its values is not used.
RecordRead<ConfigRec> decode_config_rec(const QByteArray& bytes);
// A file that cannot be read or is shorter than its record gives no record and an error
// naming the file.
RecordRead<PreferRec> read_prefer_file(const QString& path);
RecordRead<ConfigRec> read_config_file(const QString& path);

// Writes a whole record; the old file is replaced only once the new one is complete.
// Returns an error text, empty on success.
QString write_record_file(const QString& path, const QByteArray& bytes);

// sys.cfg: the output folder on its first line. Reads it, or creates it when missing.
// Returns the folder; error is set when the file could not be read or written. The
// fallback is default_folder (the desktop) when that folder exists, else documents_folder.
//   - an empty first line or "personal" (any letter case): documents_folder + "/";
//   - a folder that no longer exists: the fallback (the file is not changed);
//   - no file: the fallback, written as the file's only line;
//   - a relative folder: taken in relative_to (the program folder) when one is given,
//     whatever the working folder the program was started from.
QString read_or_create_sys_cfg(const QString& path, const QString& default_folder,
                               const QString& documents_folder, QString* error,
                               const QString& relative_to = QString());
// The same with the user's documents folder from the system.
QString read_or_create_sys_cfg(const QString& path, const QString& default_folder, QString* error);
// One line, UTF-8, CR LF; the old file is replaced only once the new one is complete.
// Returns an error text, empty on success.
QString write_sys_cfg(const QString& path, const QString& folder);
