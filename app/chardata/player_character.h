#pragma once
// The part of the player's state that loading, saving and expanding a character work on.
// The player owns one; the character-data operations take it as an argument so that they
// can be used and tested without a widget.

#include "chardata/linelist.h"

#include <QImage>
#include <QPainterPath>
#include <QString>
#include <cstdint>

struct PlayerCharacter {
  TObjList raw_points;    // the character as read from its writing file
  TLineList stroke_list;  // the editable strokes, one list per stroke
  // Outlines of strokes, in display coordinates; a record's `outline` indexes it. Moving
  // and scaling a stroke do the same to its outline.
  std::vector<QPainterPath> outlines;
  double zoom = 1.0;      // display scale: file coordinates are multiplied by it on loading
  QString work_folder;    // folder of the work files "recent.wrt" and "tmp.wrt"
  QString save_folder;    // folder of the last writing file saved
  int box_width = 200;    // character box in pixels
  int box_height = 200;

  // Switches and pictures a settings file (.def) may set.
  bool show_grid = false;
  bool grey_base = true;
  bool show_glyph = true;
  QString character;        // character text, used for the Kai background
  QString background_file;  // background picture named by the settings file
  QImage glyph_picture;     // the Kai glyph, box size
  QImage background_picture;
  QImage blank_picture;
};

// What the expansion of a point list for playback reads from the player.
struct ExpansionSettings {
  bool flash_enabled = true;
  bool two_colour_mode = false;
  uint32_t highlight_colour = 0xFF0000;  // blue, 0x00BBGGRR
  uint32_t base_colour = 0x000000;
  int canvas_pen_width = 1;  // the player's current canvas pen, for stroke ends between flashes
  uint32_t canvas_pen_colour = 0;
};
