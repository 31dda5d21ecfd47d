#pragma once
// The worksheet settings dialog, shown before a practice sheet is saved: the grid, cell
// size, rows, traced copies, model cell, header and title, what is printed beside each
// character, the colour of the new stroke, the compact layout, page filling and the paper,
// with a preview of the first page. OK ("Save...") hands the settings back; the caller keeps
// them and asks where to save.
//
// Tests drive it without exec(): show_settings() fills the controls, the controls are
// public members and settings() reads them back.

#include "export/lang_lookup.h"
#include "settings/worksheet_settings.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace platform {
class Dialogs;
}

class WorksheetDialog : public QDialog {
  Q_OBJECT

 public:
  // The first page of the sheet for these settings, width_px wide.
  using Preview = std::function<QImage(const WorksheetSettings&, int width_px)>;

  WorksheetDialog(platform::Dialogs& dialogs, LangLookup lang_text, QWidget* parent = nullptr);

  // Runs the dialog on settings; true (and the chosen settings in it) on OK. locale_paper
  // is shown when the settings name no paper.
  bool edit(WorksheetSettings& settings, PaperSize locale_paper, Preview preview);

  void show_settings(const WorksheetSettings& settings, PaperSize locale_paper);
  WorksheetSettings settings() const;
  // Applies the language's texts (also after a change of language).
  void apply_texts();
  void set_preview(Preview preview) { preview_ = std::move(preview); }
  // Draws the preview now (otherwise shortly after the last change).
  void update_preview();

  QComboBox* grid = nullptr;
  QDoubleSpinBox* cell_size = nullptr;
  QSpinBox* rows = nullptr;
  QSpinBox* traced = nullptr;
  QCheckBox* model = nullptr;
  QCheckBox* header = nullptr;
  QLineEdit* title = nullptr;
  QComboBox* reading = nullptr;
  QCheckBox* meaning = nullptr;
  QCheckBox* stroke_count = nullptr;
  QPushButton* colour_button = nullptr;
  QCheckBox* compact = nullptr;
  QCheckBox* fill_pages = nullptr;
  QComboBox* paper = nullptr;
  QLabel* preview_label = nullptr;
  QPushButton* ok_button = nullptr;
  QPushButton* cancel_button = nullptr;
  uint32_t new_stroke_colour = 0x0000FF;

 private:
  void choose_colour();
  void show_colour();
  void settings_changed();

  platform::Dialogs& dialogs_;
  LangLookup lang_text_;
  Preview preview_;
  QTimer* preview_timer_ = nullptr;
  QList<QLabel*> labels_;  // the form's row labels, in order
};
