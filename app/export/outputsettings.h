#pragma once
// The output settings dialog TForm8: the folder offered when a picture is saved, and the
// layout and look of stroke-order sheets (the config.dat record).
//
// The dialog is made once at program start and works on copies of the main window's
// values. The main window's "儲存設定..." opens it with edit():
//
//   QString folder = output_dir;
//   ConfigRec config = config_rec;
//   output_settings->edit(conf_dir, config, folder, updatecfg);
//
// On OK the dialog itself rewrites sys.cfg in conf_dir (when the folder is not empty) and
// hands the confirmed folder and record to updatecfg, which stores them and writes
// config.dat; a write that fails keeps the dialog open. Cancel or closing the window hands
// nothing back and writes nothing.
//
// Tests drive the dialog without exec(): init_dialog_value() shows values, the controls
// are members named as in the form, and Button1Click() is the OK path.

#include "settings/config_records.h"

#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace platform {
class Dialogs;
}

// A framed group of radio buttons laid out in columns, filled column by column.
class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit TRadioGroup(int columns, QWidget* parent = nullptr);

  // Replaces the items; the selection stays on the same index when it still exists.
  void set_items(const QStringList& items);
  QStringList items() const;
  int count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* item(int index) const;
  int columns() const { return columns_; }
  // The smallest size that shows the caption and every item whole.
  QSize needed_size() const;
  // Places the items in the frame as it is now (a hidden frame gets no resize event until
  // it is shown).
  void arrange_items();

  // The selected item, -1 for none.
  int item_index() const;
  // Selects an item (-1 or an index outside the items: none) without reporting a click.
  void set_item_index(int index);

 signals:
  // The user selected an item.
  void clicked(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Where the style puts the caption; empty without one.
  QRect caption_rect() const;
  // The top of the first row of items: below the caption, or the frame's top edge.
  int items_top() const;

  int columns_;
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

// A flat button that shows a picture of its own size: a colour swatch or a line sample.
class TSpeedButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TSpeedButton(QWidget* parent = nullptr);
  void set_picture(const QImage& picture);
  const QImage& picture() const { return picture_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// A pair of arrow buttons that step a position within a range.
class TUpDown : public QWidget {
  Q_OBJECT

 public:
  TUpDown(int minimum, int maximum, QWidget* parent = nullptr);
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  int position() const { return position_; }
  // Moves to `position`, kept within the range; reports no click.
  void set_position(int position);
  // A click on an arrow: one step up (+1) or down (-1) within the range.
  void step(int delta);

  QToolButton* up_button = nullptr;
  QToolButton* down_button = nullptr;

 signals:
  void clicked(int position);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int minimum_, maximum_;
  int position_;
};

class TForm8 : public QDialog {
  Q_OBJECT

 public:
  // The texts of the language in use by their ids ("0401".."0434").
  using TextLookup = std::function<QString(const QString& id)>;

  // Runs FormCreate. `dialogs` must outlive the dialog.
  TForm8(platform::Dialogs& dialogs, TextLookup lang_text, QWidget* parent = nullptr);

  // The main window's updatecfg: takes the confirmed folder and record; false (after
  // showing the error) keeps the dialog open.
  using Confirm = std::function<bool(const QString& output_dir, const ConfigRec& config)>;

  // Shows the dialog modally, centred on the screen, with `config` and `output_dir`. On OK
  // sys.cfg in `conf_dir` is rewritten (when the folder is not empty) and `confirm` runs
  // with the values; the dialog closes only when both succeeded, and then `config` and
  // `output_dir` take the confirmed values and the result is true. Cancel or closing
  // leaves both unchanged and gives false.
  bool edit(const QString& conf_dir, ConfigRec& config, QString& output_dir, Confirm confirm = {});

  void FormCreate();
  // Takes copies of the values, shows them in the controls, sets the enabling and paints
  // the swatches. `conf_dir` (with or without a trailing "/") is where OK writes sys.cfg.
  void init_dialog_value(const QString& conf_dir, const ConfigRec& config,
                         const QString& output_dir);
  // Copies the dialog's record to `destination`.
  void get_stroke_out(ConfigRec& destination) const;
  // Captions and items in the language in use; an id without a text keeps the built-in
  // caption.
  void apply_dialog_texts();
  // Sizes and places the controls for their texts: the form's layout where the texts fit
  // it, the columns and rows grown (and the dialog with them) where they do not.
  void arrange_controls();
  // Places the dialog in the middle of the screen.
  void centre_on_screen();
  // The screen the dialog is centred on; empty (the default) takes the dialog's own screen.
  void set_screen_size(const QSize& size) { screen_size_ = size; }

  // --- Event handlers ---
  void UpDown1Click();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void RadioGroup1Click();
  void RadioGroup3Click();
  void SpeedButton1Click();
  void SpeedButton2Click();
  // SpeedButton3 and SpeedButton4 share this handler; the sender's name picks the colour.
  void SpeedButton3Click(QObject* sender);
  void Button4Click();
  void Button3Click();
  // OK: takes the values from the controls, rewrites sys.cfg and closes the dialog as
  // accepted. False when sys.cfg could not be written: the error is shown and the dialog
  // stays open.
  bool Button1Click();
  Confirm confirm;  // run by Button1Click before the dialog closes; set by edit()
  // Cancel: closes the dialog; nothing is kept.
  void Button2Click();

  // --- State ---
  ConfigRec config_rec;  // the working copy of the record
  QString output_dir;    // the working copy of the output folder
  QString conf_dir;      // where sys.cfg is written, with a trailing "/"
  QFont number_font;     // the font dialog's font
  QColor colour_dialog_colour =
      Qt::black;  // the colour dialog opens with the colour last chosen in it

  // --- Components, with their names in the form ---
  QLabel* Label1 = nullptr;        // "主色"
  QLabel* Label2 = nullptr;        // heading of the folder line
  QLabel* Label3 = nullptr;        // heading of the sheet settings
  QLabel* Label4 = nullptr;        // "每行圖片數目"
  QLabel* Label5 = nullptr;        // pictures per row
  QLabel* Label7 = nullptr;        // "副色"
  QLineEdit* Edit2 = nullptr;      // the output folder
  QPushButton* Button1 = nullptr;  // OK
  QPushButton* Button2 = nullptr;  // Cancel
  QPushButton* Button3 = nullptr;  // browse for the folder
  QPushButton* Button4 = nullptr;  // number font
  TUpDown* UpDown1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;        // show_base_glyph
  QCheckBox* CheckBox2 = nullptr;        // show_grid_lines
  QCheckBox* CheckBox3 = nullptr;        // show_numbers
  TSpeedButton* SpeedButton1 = nullptr;  // base_glyph_colour swatch
  TSpeedButton* SpeedButton2 = nullptr;  // grid_colour line sample
  TSpeedButton* SpeedButton3 = nullptr;  // main_colour swatch
  TSpeedButton* SpeedButton4 = nullptr;  // second_colour swatch
  TRadioGroup* RadioGroup1 = nullptr;    // stroke_colour_mode
  TRadioGroup* RadioGroup2 = nullptr;    // strokes_per_picture
  TRadioGroup* RadioGroup3 = nullptr;    // grid_line_style
  TRadioGroup* RadioGroup4 = nullptr;    // numeral_style
  TRadioGroup* RadioGroup5 = nullptr;    // number_format
  TRadioGroup* RadioGroup6 = nullptr;    // number_align

 private:
  void create_components();
  // The line sample of SpeedButton2 in grid_colour with the style selected in RadioGroup3.
  void paint_line_sample();
  // A colour from the shared colour dialog, as a Windows colour value; nothing when
  // cancelled.
  std::optional<uint32_t> pick_colour();

  platform::Dialogs& dialogs_;
  TextLookup lang_text_;
  QSize screen_size_;
};
