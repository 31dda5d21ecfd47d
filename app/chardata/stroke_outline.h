#pragma once
// Stroke outlines: the shape of a stroke's ink as a closed path in the pad's pixels, kept
// beside the stroke's median. A stroke that has one is drawn as that outline revealed by a
// brush along the median; the writing file itself stays as it is.
//
// Outlines travel as text: an SVG path of absolute M, L, Q, C and Z commands. A character's
// outlines are an outline file: a first line "vemo-outlines 1 <runs>", then one line per run
// of its writing file (a run ends at each stroke end, join marks included), in order; an
// empty line is a run without an outline. The paths are in the pad's pixels of the 200-pixel
// box, or, when the first line ends with " em", in the stroke data's own 1024-unit em box
// (y up, baseline at 900), which maps onto the pad's grid square, 0.875 of the box and
// centred: x' = 12.5 + x * 175 / 1024, y' = 12.5 + (900 - y) * 175 / 1024. The stroke
// databases keep the data's paths so, as they come.

#include "chardata/stroke_point.h"

#include <QByteArray>
#include <QPainterPath>
#include <QString>
#include <QTransform>
#include <optional>
#include <vector>

// Bounds a path read from a file keeps: a real stroke has a few dozen segments.
inline constexpr int kMaxOutlineSegments = 4000;
inline constexpr int kMaxOutlineRuns = 2000;

// Parses an outline path. Nothing, with the reason in *error, for any other command, a
// missing or malformed number, a coordinate beyond kMaxCoordinate, more than
// kMaxOutlineSegments segments, or a path that does not start with M.
std::optional<QPainterPath> parse_outline_path(const QString& path, QString* error);

// The path as text (M, L, C and Z, two decimals at most), read back by parse_outline_path.
QByteArray format_outline_path(const QPainterPath& path);

// The outlines of a character's runs in order; an empty path is a run without one.
using RunOutlines = std::vector<QPainterPath>;

struct OutlineFileRead {
  RunOutlines runs;
  QString error;  // empty when the whole file was read
  bool ok() const { return error.isEmpty(); }
};

// The em box of the stroke data onto the pad's grid square, as above.
QTransform em_box_to_pixels();

// Reads an outline file's text, paths in pixels whatever the file's units; name_for_errors
// names it in the error.
OutlineFileRead parse_outline_file(const QByteArray& text, const QString& name_for_errors);
QByteArray outline_file_text(const RunOutlines& runs);
// An outline file of paths in the em box, each given as its path text (checked by the caller).
QByteArray em_outline_file_text(const std::vector<QByteArray>& paths);

// The text of the outline file at path: nothing when there is none, or when it cannot be
// read or is larger than a real one can be (then with the reason in *error).
std::optional<QByteArray> read_outline_file(const QString& path, QString* error);

// Reads an outline file's text and gives the points' runs its outlines (attach_outlines).
// Empty, or the reason (naming the file) when it is damaged or does not fit; the points keep
// none then.
QString attach_outline_text(const QByteArray& text, const QString& name, TObjList& points,
                            double scale, std::vector<QPainterPath>& store);

// The first run (counted from 1) whose outline does not lie along the run's line vertices
// (points scaled by `scale`, outlines not yet): most vertices off the ink, or ink far from
// every vertex. 0 when every outline fits its run.
int outline_off_its_run(const TObjList& points, const RunOutlines& runs, double scale);

// "1 outline", "3 outlines": a count with its noun for the reasons given in English.
QString counted(qsizetype count, const char* one, const char* several);

// Where outlines come from. A file beside a user's writing file may hold another
// character's outlines and is checked against its strokes (outline_off_its_run); the stroke
// databases' outlines are the build's own, checked whole by the tests, and are not checked
// again at every show.
enum class OutlineOrigin { kUserFile, kStrokeDatabase };

// The same for an outline file already parsed.
QString attach_outline_runs(const OutlineFileRead& read, const QString& name, TObjList& points,
                            double scale, std::vector<QPainterPath>& store, OutlineOrigin origin);

// How many runs a point list has: one per stroke end, and one more for points after the
// last stroke end.
int count_runs(const TObjList& points);

// Gives run k of the points the outline runs[k] (scaled by `scale`): it is appended to
// `store` and the run's records carry its index. Runs without an outline keep none. False,
// and nothing changed, when the counts differ.
bool attach_outlines(TObjList& points, const RunOutlines& runs, double scale,
                     std::vector<QPainterPath>& store);

// The outline of each run of the points from the store (scaled by `scale`); empty for a run
// whose records do not all carry one and the same outline. Empty when no run has one.
RunOutlines outlines_of_runs(const TObjList& points, const std::vector<QPainterPath>& store,
                             double scale);

// Gives each run of `to` the outline that the same run of `from` carries (the runs of a
// list written out and read back). False, and nothing changed, when the counts differ.
bool copy_outline_ids(const TObjList& from, TObjList& to);

// The outline a run carries: the index its records share, else -1.
int outline_of_run(const TObjList& run);
