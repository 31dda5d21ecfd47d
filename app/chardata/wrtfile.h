#pragma once
// Writing files (.wrt): one point record a line, eight tab-separated fields, CR LF;
// and the settings file (.def) that may accompany one.

#include "chardata/linelist.h"
#include "chardata/player_character.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <optional>

// The eight field texts of a line, each cut to its width and trimmed. Nothing when the
// line has fewer than seven tabs.
std::optional<std::array<QString, 8>> split_wrt_line(const QString& line);

// A coordinate text; "." and "," are both accepted as the decimal separator.
std::optional<double> parse_coordinate(const QString& text);

// One record as a line of a writing file, without the line end.
QString format_wrt_line(const TStrokePoint& point);

struct WrtReadResult {
  TObjList points;  // every record read before an error
  QString error;    // empty when the whole file was read
  bool ok() const { return error.isEmpty(); }
};

// Bounds of a writing file: a real character has fewer than 2,000 records of a few dozen
// bytes each.
inline constexpr std::size_t kMaxWrtRecords = 20000;
inline constexpr std::size_t kMaxWrtLineBytes = 4096;

// Reads every line of a writing file. A line that is short of fields, holds a non-number
// where a number belongs, or a coordinate or flash count beyond kMaxCoordinate and
// kMaxFlashCount (the stroke-end mark 99999 in the x column aside), a line longer than
// kMaxWrtLineBytes and the record after kMaxWrtRecords stop the reading with an error
// naming the line; the reading ends there, whatever follows.
WrtReadResult read_wrt_list(const QString& path);
WrtReadResult parse_wrt_text(const QByteArray& text, const QString& name_for_errors);

enum class WrtWrite {
  kKeepSafe,  // a user's file: the old one is replaced only once the new one is on disk
  kWorkFile,  // a work file the program rewrites freely ("tmp.wrt", "recent.wrt")
};

// Writes every record of every stroke, in order, to folder + name + ".wrt". Returns an
// error text, empty on success.
QString write_wrt_file(const QString& name, const QString& folder, const TLines& strokes,
                       WrtWrite how = WrtWrite::kKeepSafe);

// The player's strokes as displayed, to work_folder + name + ".wrt".
QString save_strokes(PlayerCharacter& player, const QString& name);

// The player's strokes in unscaled coordinates (divided by zoom) to folder + name + ".wrt",
// and their outlines to folder + name + ".otl" (an outline file left from an earlier save
// goes when no stroke has one). Nothing is written when the player has no strokes.
// The error when the strokes were not saved. When they were but their outlines were not,
// *outlines_not_saved (if given) gets the reason: an outline file there that does not go
// with the writing file it is replacing (unreadable, cut short, a folder, another
// character's) is left as it is, outside the work folder.
QString save_custom_character(PlayerCharacter& player, const QString& name, const QString& folder,
                              QString* outlines_not_saved = nullptr);

// The settings file record (264 bytes).
struct DefSettings {
  bool show_grid = false;
  bool grey_base = false;
  bool show_glyph = false;
  QByteArray character;  // bytes in the system code page
  QByteArray font_name;
  int32_t font_size = 0;
  uint8_t font_style = 0;
  QByteArray background_file;
  int32_t pen_speed = 0;        // track bar "筆速", 0..100
  int32_t stroke_interval = 0;  // track bar "筆劃時距", 0..30
};
inline constexpr int kDefRecordSize = 264;

std::optional<DefSettings> parse_def_record(const QByteArray& bytes, QString* error);
QByteArray encode_def_record(const DefSettings& settings);  // for tests and tools

struct LoadResult {
  bool file_found = false;  // the writing file existed
  bool empty_file = false;  // it held no record: the player shows text "1032"
  bool settings_applied = false;
  int pen_speed = 0;  // track-bar positions from the settings file, when applied
  int stroke_interval = 0;
  QString missing_background;  // named by the settings file but not there: warning "1030"
  // The outline file beside the writing file is damaged or does not fit its strokes: the
  // strokes are drawn with the pen. The reason, naming the file.
  QString outline_error;
  QString error;               // a read or conversion error, for a message box
};

// Loads a writing file into the player (coordinates multiplied by zoom, one stroke for
// the caller to split), rewrites "tmp.wrt", and applies the settings file beside it. The
// outline file beside it (same name, ".otl"), where there is one, gives strokes their
// outlines.
// program_dir holds the Kai glyph files.
LoadResult load_writing_file(PlayerCharacter& player, const QString& path,
                             const QString& program_dir);

// The part of a file name before its first "."; at most 104 characters.
QString base_name(const QString& file_name);

// Deletes folder + name + ".wrt" and its outline file; true when the writing file was
// deleted.
bool delete_from_custom_db(const QString& name, const QString& folder);

// The name under which a user-defined character is kept: the upper-case hex digits of its
// first code point, at least four ("5B57"; "20000" beyond the BMP). The special entries have
// names of their own: "001" (着) is "7740", "002" and "003" are "002" and "003".
QString custom_character_name(const QString& character);

// Earlier versions kept a user's 着 (the entry "001") as "0030.wrt", the name of the digit
// 0. For "001", renames such a file (and its settings file) to the entry's own name when
// that name is free; true when it did.
bool adopt_old_custom_file(const QString& folder, const QString& character);
