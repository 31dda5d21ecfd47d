#pragma once
// What the player reads from and hands to the window that owns it: the two track bars,
// the display switches, the folders, language texts, messages and the GIF export. The
// main window implements it; tests use SimplePlayerHost.

#include "imaging/frame_record.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class PlayerHost {
 public:
  virtual ~PlayerHost() = default;

  virtual int pen_speed_position() const = 0;        // "筆速" track bar, 0..100
  virtual int stroke_interval_position() const = 0;  // "筆劃時距" track bar, 0..30

  virtual bool two_colour_on() const = 0;
  virtual void set_two_colour_on(bool on) = 0;
  virtual bool grey_base_on() const = 0;
  virtual void set_grey_base_on(bool on) = 0;
  virtual bool show_edit_marks() const = 0;
  virtual void set_show_edit_marks(bool on) = 0;
  virtual bool show_flash_bar() const = 0;
  virtual int grid_style() const = 0;  // 1 nine-square grid, 2 cross grid

  virtual QString work_dir_path() const = 0;
  virtual QString tmp_dir_path() const = 0;

  // The stroke editor's switches and the window's drawing colour.
  virtual bool edit_select_mode() const = 0;
  virtual bool adding_flash() const = 0;
  virtual int flash_times() const = 0;      // flash count of a new flash marker
  virtual uint32_t pen_colour() const = 0;  // the colour last picked from the palette
  virtual void set_strokes_modified() = 0;  // the user changed the strokes
  virtual void focus_pad() = 0;             // give the keyboard focus to the pad's panel

  // A language text by its id; empty when the id is unknown.
  virtual QString lang_text(const QString& id) const = 0;
  // Shows an error to the user.
  virtual void show_error(const QString& text) = 0;
  // Shows an information box with an OK button.
  virtual void show_information(const QString& text) = 0;
  // A play that captured frames has ended: make them into an animated GIF.
  virtual void save_frames_as_gif(const std::vector<FrameRecord>& frames, double scale) = 0;
};

// A host whose state is plain fields, for tests and tools.
class SimplePlayerHost : public PlayerHost {
 public:
  int pen_speed = 2;
  int stroke_interval = 0;
  bool two_colour = true;
  bool grey_base = true;
  bool edit_marks = true;
  bool flash_bar = true;
  int grid = 1;
  QString work_folder;
  QString tmp_folder;
  QStringList errors;
  int gif_requests = 0;
  bool select_mode = true;
  bool adding = false;
  int flashes = 3;
  uint32_t colour = 0;
  int modifications = 0;
  QStringList information;
  std::vector<FrameRecord> last_gif_frames;

  int pen_speed_position() const override { return pen_speed; }
  int stroke_interval_position() const override { return stroke_interval; }
  bool two_colour_on() const override { return two_colour; }
  void set_two_colour_on(bool on) override { two_colour = on; }
  bool grey_base_on() const override { return grey_base; }
  void set_grey_base_on(bool on) override { grey_base = on; }
  bool show_edit_marks() const override { return edit_marks; }
  void set_show_edit_marks(bool on) override { edit_marks = on; }
  bool show_flash_bar() const override { return flash_bar; }
  int grid_style() const override { return grid; }
  QString work_dir_path() const override { return work_folder; }
  QString tmp_dir_path() const override { return tmp_folder; }
  bool edit_select_mode() const override { return select_mode; }
  bool adding_flash() const override { return adding; }
  int flash_times() const override { return flashes; }
  uint32_t pen_colour() const override { return colour; }
  void set_strokes_modified() override { ++modifications; }
  void focus_pad() override {}
  QString lang_text(const QString& id) const override { return id; }
  void show_error(const QString& text) override { errors << text; }
  void show_information(const QString& text) override { information << text; }
  // Runs while the GIF "is being saved", before the frames are taken: what a user may do
  // while the save dialog is open.
  std::function<void()> during_gif;
  void save_frames_as_gif(const std::vector<FrameRecord>& frames, double) override {
    ++gif_requests;
    if (during_gif) during_gif();
    last_gif_frames = frames;
  }
};
