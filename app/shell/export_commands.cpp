// The window's export commands: the stroke-order sheet shown step by step or saved as a
// JPEG file, the pad's picture saved, and the animated GIF of a play.

#include "export/gif_export.h"
#include "export/outputsettings.h"
#include "export/picture_ops.h"
#include "export/stepwindow.h"
#include "export/stroke_sheet.h"
#include "shell/mainwindow.h"

#include <QAction>

TForm8* TForm1::output_settings_dialog() {
  if (!output_settings) {
    output_settings = new TForm8(
        dialogs(), [this](const QString& id) { return get_lang_text(id); }, this);
    output_settings->set_screen_size(env_.screen_size);
  }
  return output_settings;
}

TForm9* TForm1::step_by_step_window() {
  if (!step_window) {
    own_step_window_ = std::make_unique<TForm9>();
    own_step_window_->set_screen_size(env_.screen_size);
    step_window = own_step_window_.get();
  }
  return step_window;
}

StrokeSheet TForm1::draw_stroke_sheet(SheetPurpose purpose) {
  SheetInput input;
  input.strokes = pad_player->playback_strokes();
  input.pad_width = pad_width;
  input.pad_height = pad_height;
  input.pad_zoom = pad_zoom;
  input.zoom = pad_player->zoom;
  input.outlines = pad_player->outlines;
  input.grid_style = grid_style_value;
  input.config = config_rec;
  input.text_before = get_lang_text(QStringLiteral("8501"));
  input.text_after = get_lang_text(QStringLiteral("8502"));
  input.purpose = purpose;
  return ::draw_stroke_sheet(input);
}

bool TForm1::prepare_pad_for_sheet() {
  if (!pad_player) return false;
  if (strokes_modified) {
    if (!store_custom_character()) return false;
    // Strokes kept across a change of pad size are shown from "recent": keep the edits there
    // too, or the pad would go back to the strokes from before them.
    if (show_recent) {
      const QString error = pad_player->save_custom_character(QStringLiteral("recent"), tmp_dir);
      if (!error.isEmpty()) {
        show_error(error);
        return false;
      }
    }
  }
  pad_player->stop_playback();
  pad_player->clear_selection();
  show_ani_writing();
  if (!pad_player) return false;
  pad_player->rebuild_strokes();
  return true;
}

void TForm1::N39Click() {
  if (!prepare_pad_for_sheet()) return;
  const StrokeSheet sheet = draw_stroke_sheet(SheetPurpose::kShow);
  if (!sheet.ok()) {
    dialogs().message(sheet.error, windowTitle());
    return;
  }
  TForm9* steps = step_by_step_window();
  steps->set_step_frames(sheet.cells);
  steps->Image2->move(sheet.animation_pos);
  steps->set_heading(character_heading());
  steps->show_step_window(sheet.sheet);
}

void TForm1::N28Click() {
  if (!prepare_pad_for_sheet()) return;
  const StrokeSheet sheet = draw_stroke_sheet(SheetPurpose::kSave);
  if (!sheet.ok()) {
    dialogs().message(sheet.error, windowTitle());
    return;
  }
  save_sheet_as_jpeg(sheet.sheet, dialogs(), output_dir);
}

void TForm1::savepicture1Click() {
  if (!pad_player) return;
  // The picture is the pad as it is at the click. A play under way stops before the name
  // is asked, as for the sheets: otherwise it ends under the dialog and a recording's own
  // Save As opens over this one.
  const QImage shown = pad_player->control_picture;
  pad_player->stop_playback();
  save_player_picture(shown, dialogs(), output_dir);
}

void TForm1::Gif1Click() {
  frame_capture_on = pad_player ? !pad_player->capture_frames : !frame_capture_on;
  if (pad_player) pad_player->capture_frames = frame_capture_on;
  Gif1->setChecked(frame_capture_on);
  // A recording covers a whole play: a play under way starts again, as the colour and grey
  // switches make it do.
  if (pad_player && pad_player->playing) {
    pad_player->stop_playback();
    pad_player->refresh_playback();
  }
}

void TForm1::N1001Click() {
  N1001->setChecked(true);
  N501->setChecked(false);
  if (pad_player) pad_player->gif_scale = 1.0;
}

void TForm1::N501Click() {
  N501->setChecked(true);
  N1001->setChecked(false);
  if (pad_player) pad_player->gif_scale = 0.5;
}
