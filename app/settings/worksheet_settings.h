#pragma once
// How the printable worksheet looks, as the user last chose it in its dialog. Kept in
// "worksheet.cfg" in the configuration folder, one "key=value" line per setting (UTF-8,
// CR LF), so that a sheet made tomorrow looks like the one made today.

#include <QString>
#include <cstdint>
#include <optional>

enum class WorksheetGrid { kTian, kMi, kNineSquare, kNone };
// The reading printed beside each character.
enum class WorksheetReading { kPinyin, kZhuyin, kJyutping, kNone };
enum class PaperSize { kA4, kLetter };

struct WorksheetSettings {
  WorksheetGrid grid = WorksheetGrid::kTian;
  double cell_mm = 15;  // side of a practice cell
  int rows = 2;         // practice rows per character (the compact layout has one)
  int traced = 3;       // traced copies in each row, fading from dark to light
  bool model = true;    // a bold model cell at the start of each row
  bool header = true;   // title and the name, class and date lines on every page
  QString title;        // empty: the default title of the language in use
  WorksheetReading reading = WorksheetReading::kPinyin;
  bool meaning = true;
  bool stroke_count = true;
  uint32_t new_stroke_colour = 0x0000FF;  // red (0x00BBGGRR)
  bool compact = false;                   // one row per character
  bool fill_pages = true;                 // leftover room becomes more practice rows
  std::optional<PaperSize> paper;         // none: the locale's paper

  static constexpr double kSmallestCell = 10, kLargestCell = 30;
  static constexpr int kMostRows = 12, kMostTraced = 12;

  bool operator==(const WorksheetSettings&) const = default;
};

struct WorksheetSettingsRead {
  WorksheetSettings settings;
  QString error;             // the file exists but cannot be read or a line is damaged
  bool lines_taken = false;  // with an error: the file's other lines were used
};

// A missing file gives the defaults without an error. A line that cannot be used keeps
// that setting's default and is named in the error; the other lines are taken.
WorksheetSettingsRead read_worksheet_settings(const QString& path);

// Writes the file whole (the old one is replaced only once the new one is complete); an
// empty result, or the error.
QString write_worksheet_settings(const QString& path, const WorksheetSettings& settings);
