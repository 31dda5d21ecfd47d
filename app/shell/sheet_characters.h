#pragma once
// The strokes of characters named by text, for sheets of several characters: the user's own
// character when there is one and it is in use, otherwise the stroke database's. Nothing
// on the pad and no work file of the window is touched.

#include "chardata/character_store.h"
#include "chardata/linelist.h"

#include <QPainterPath>
#include <QString>
#include <optional>
#include <vector>

// Where the strokes come from; the window fills it from its folders and menus.
struct CharacterSource {
  QString program_dir;    // holds the database, its index and "strokes-idx.dat"
  QString database_name;  // "strokes.cdf" or "tstrokes.cdf"
  QString custom_dir;     // the user's characters; empty: none
  bool use_custom = true;
  int encoding_mode = 5;
  bool autodetect = false;
  int code_page = 0;  // the system code page
  // The window's store of that database; without one, one is opened for the call.
  CharacterStore* store = nullptr;
};

struct CharacterStrokes {
  std::optional<TLineList> strokes;  // the export strokes; nothing when not found
  // The outlines the strokes' records index: from the database's outline companion, or
  // from the ".otl" file beside a user's own character. None when there is none; a damaged
  // one leaves the strokes to the pen and says why in error.
  std::vector<QPainterPath> outlines;
  QString error;  // a file that could not be read (not "not found")
};

// c is one character. Coordinates are box coordinates (200 x 200).
CharacterStrokes load_character_strokes(const QString& c, const CharacterSource& source);
