/*
 * Lets the user set the options of a practice worksheet beside a small picture of its page. The
 * widgets hold the values, except the stroke colour, which is kept in new_stroke_colour and shown
 * as a swatch on its button. A call of edit() fills the widgets from a WorksheetSettings, runs the
 * dialog modally and reads them back when it is accepted. In between, a change of a field goes
 * through settings_changed(), which greys out fields and starts a short timer, and the timer's end
 * has the page drawn anew by the caller's preview function.
 */
#include "export/worksheet_dialog.h"

#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <vector>

namespace {

constexpr int kPreviewWidth = 300;  // pixels: an A4 page then is 424 high

}  // namespace

WorksheetDialog::WorksheetDialog(platform::Dialogs& dialogs, LangLookup lang_text, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), lang_text_(std::move(lang_text)) {
  grid = new QComboBox(this);
  cell_size = new QDoubleSpinBox(this);
  cell_size->setRange(WorksheetSettings::kSmallestCell, WorksheetSettings::kLargestCell);
  cell_size->setDecimals(0);
  cell_size->setSingleStep(1);
  cell_size->setSuffix(QStringLiteral(" mm"));
  rows = new QSpinBox(this);
  rows->setRange(1, WorksheetSettings::kMostRows);
  traced = new QSpinBox(this);
  traced->setRange(0, WorksheetSettings::kMostTraced);
  model = new QCheckBox(this);
  header = new QCheckBox(this);
  title = new QLineEdit(this);
  title->setMaxLength(200);
  reading = new QComboBox(this);
  meaning = new QCheckBox(this);
  stroke_count = new QCheckBox(this);
  colour_button = new QPushButton(this);
  compact = new QCheckBox(this);
  fill_pages = new QCheckBox(this);
  paper = new QComboBox(this);
  // The order counts: settings() and show_settings() take index 1 as Letter and index 0 as A4.
  // These two texts are placeholders that apply_texts() replaces in place, so the items must exist
  // before it runs.
  paper->addItems({QStringLiteral("A4"), QStringLiteral("Letter")});
  preview_label = new QLabel(this);
  preview_label->setFixedSize(kPreviewWidth, kPreviewWidth * 297 / 210);
  preview_label->setAlignment(Qt::AlignCenter);
  preview_label->setFrameShape(QFrame::Box);
  ok_button = new QPushButton(this);
  ok_button->setDefault(true);
  cancel_button = new QPushButton(this);

  auto* form = new QFormLayout;
  // Adds a field with a label in front and keeps the label in labels_. The texts are matched by
  // position, so the order of the row() calls below must be that of label_ids in apply_texts();
  // the check boxes carry their own text and take no place in that list.
  const auto row = [&](QWidget* field) {
    auto* label = new QLabel(this);
    label->setBuddy(field);
    labels_ << label;
    form->addRow(label, field);
  };
  row(grid);
  row(cell_size);
  row(rows);
  row(traced);
  form->addRow(model);
  form->addRow(header);
  row(title);
  row(reading);
  form->addRow(meaning);
  form->addRow(stroke_count);
  row(colour_button);
  form->addRow(compact);
  form->addRow(fill_pages);
  row(paper);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_button);
  buttons->addWidget(cancel_button);
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addStretch();
  left->addLayout(buttons);
  auto* whole = new QHBoxLayout(this);
  whole->addLayout(left, 1);
  whole->addWidget(preview_label, 0, Qt::AlignTop);

  preview_timer_ = new QTimer(this);
  // Each start() begins the 120 ms again, so typing a title quickly draws the page once, after the
  // last key, and not once per letter.
  preview_timer_->setSingleShot(true);
  preview_timer_->setInterval(120);
  connect(preview_timer_, &QTimer::timeout, this, &WorksheetDialog::update_preview);

  connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
  connect(colour_button, &QPushButton::clicked, this, &WorksheetDialog::choose_colour);
  for (QComboBox* box : {grid, reading, paper})
    connect(box, &QComboBox::currentIndexChanged, this, &WorksheetDialog::settings_changed);
  connect(cell_size, &QDoubleSpinBox::valueChanged, this, &WorksheetDialog::settings_changed);
  for (QSpinBox* box : {rows, traced})
    connect(box, &QSpinBox::valueChanged, this, &WorksheetDialog::settings_changed);
  for (QCheckBox* box : {model, header, meaning, stroke_count, compact, fill_pages})
    connect(box, &QCheckBox::toggled, this, &WorksheetDialog::settings_changed);
  connect(title, &QLineEdit::textChanged, this, &WorksheetDialog::settings_changed);
  apply_texts();
}

void WorksheetDialog::apply_texts() {
  const auto text = [&](const char* id) { return lang_text_(QString::fromLatin1(id)); };
  setWindowTitle(text("0820"));
  // One id per row() call of the constructor, in the same order: grid, cell size, rows, traced,
  // title, reading, colour, paper. A new labelled row needs its id at the same place here.
  const char* label_ids[] = {"0821", "0826", "0827", "0828", "0831", "0836", "0844", "0846"};
  for (int i = 0; i < labels_.size() && i < int(std::size(label_ids)); ++i)
    labels_[i]->setText(text(label_ids[i]));
  // clear() drops the selection, so the indexes are saved first and put back after the refill. On
  // the first call both are -1, which becomes 0, the first item.
  const int grid_index = grid->currentIndex(), reading_index = reading->currentIndex();
  {
    // Without the blockers, emptying and refilling the boxes would count as changes by the user
    // and start the preview timer.
    const QSignalBlocker quiet_grid(grid), quiet_reading(reading);
    grid->clear();
    grid->addItems({text("0822"), text("0823"), text("0824"), text("0825")});
    reading->clear();
    reading->addItems({text("0837"), text("0838"), text("0839"), text("0840")});
    grid->setCurrentIndex(std::max(0, grid_index));
    reading->setCurrentIndex(std::max(0, reading_index));
  }
  paper->setItemText(0, text("0847"));
  paper->setItemText(1, text("0848"));
  model->setText(text("0829"));
  header->setText(text("0830"));
  title->setPlaceholderText(text("0832"));
  meaning->setText(text("0841"));
  stroke_count->setText(text("0842"));
  compact->setText(text("0845"));
  fill_pages->setText(text("0849"));
  colour_button->setText(text("0850"));
  preview_label->setToolTip(text("0851"));
  ok_button->setText(text("0852"));
  cancel_button->setText(text("0853"));
}

// Fills the fields with their signals blocked, then calls settings_changed() once, so that the
// enabled states fit the new values and one preview is due instead of one per field.
void WorksheetDialog::show_settings(const WorksheetSettings& s, PaperSize locale_paper) {
  {
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QObject* control : std::initializer_list<QObject*>{
             grid, cell_size, rows, traced, model, header, title, reading, meaning, stroke_count,
             compact, fill_pages, paper})
      quiet.push_back(std::make_unique<QSignalBlocker>(control));
    // The index is the enum's number, here and in settings(), so the items added in apply_texts()
    // must stand in the order of the enumerators.
    grid->setCurrentIndex(static_cast<int>(s.grid));
    // The spin box has no decimals and clamps to its range, so the value read back can differ from
    // the one given: 12.4 would return as 12.
    cell_size->setValue(s.cell_mm);
    rows->setValue(s.rows);
    traced->setValue(s.traced);
    model->setChecked(s.model);
    header->setChecked(s.header);
    title->setText(s.title);
    reading->setCurrentIndex(static_cast<int>(s.reading));
    meaning->setChecked(s.meaning);
    stroke_count->setChecked(s.stroke_count);
    compact->setChecked(s.compact);
    fill_pages->setChecked(s.fill_pages);
    // The locale's paper stands in only while the settings name none. settings() always stores a
    // paper, so once the dialog is accepted the choice is fixed.
    paper->setCurrentIndex(s.paper.value_or(locale_paper) == PaperSize::kLetter ? 1 : 0);
  }
  new_stroke_colour = s.new_stroke_colour;
  show_colour();
  settings_changed();
}

WorksheetSettings WorksheetDialog::settings() const {
  WorksheetSettings s;
  s.grid = static_cast<WorksheetGrid>(std::max(0, grid->currentIndex()));
  s.cell_mm = cell_size->value();
  s.rows = rows->value();
  s.traced = traced->value();
  s.model = model->isChecked();
  s.header = header->isChecked();
  s.title = title->text().trimmed();
  s.reading = static_cast<WorksheetReading>(std::max(0, reading->currentIndex()));
  s.meaning = meaning->isChecked();
  s.stroke_count = stroke_count->isChecked();
  s.new_stroke_colour = new_stroke_colour;
  s.compact = compact->isChecked();
  s.fill_pages = fill_pages->isChecked();
  s.paper = paper->currentIndex() == 1 ? PaperSize::kLetter : PaperSize::kA4;
  return s;
}

// Returns true and overwrites the caller's settings only on acceptance; after a cancel they are
// untouched. The first page is drawn at once, which also stops the timer that show_settings() has
// just started.
bool WorksheetDialog::edit(WorksheetSettings& settings, PaperSize locale_paper, Preview preview) {
  apply_texts();
  preview_ = std::move(preview);
  show_settings(settings, locale_paper);
  update_preview();
  // In the middle of the screen: the main window is small and often in a corner.
  adjustSize();
  const QScreen* shown_on = parentWidget() && parentWidget()->screen()
                                ? parentWidget()->screen()
                                : QGuiApplication::primaryScreen();
  if (shown_on) {
    // Uses the size that adjustSize() has just set; centring before it would work with a stale
    // size.
    QRect frame(QPoint(), size());
    frame.moveCenter(shown_on->availableGeometry().center());
    move(frame.topLeft());
  }
  const platform::ModalScope open;
  const int result = exec();
  // A change made just before closing may still have the timer running, which would draw a page
  // for a closed dialog.
  preview_timer_->stop();
  if (result != QDialog::Accepted) return false;
  // The parameter hides the method of the same name, hence this->.
  settings = this->settings();
  return true;
}

void WorksheetDialog::update_preview() {
  // Called directly as well as by the timer; stopping it here keeps a pending tick from drawing
  // the same page twice.
  preview_timer_->stop();
  if (!preview_) {
    preview_label->clear();
    return;
  }
  // Two pixels less than the label, one for the box frame on each side.
  const QImage page = preview_(settings(), kPreviewWidth - 2);
  preview_label->setPixmap(QPixmap::fromImage(page));
}

// Greying out a field does not change its value: settings() still reads it, and it is there again
// when the field is enabled.
void WorksheetDialog::settings_changed() {
  // Rows and traced copies are the compact layout's too, but its rows are one.
  rows->setEnabled(!compact->isChecked());
  fill_pages->setEnabled(!compact->isChecked());
  title->setEnabled(header->isChecked());
  preview_timer_->start();
}

void WorksheetDialog::choose_colour() {
  const std::optional<QColor> chosen = dialogs_.colour(platform::to_qcolor(new_stroke_colour));
  if (!chosen) return;
  new_stroke_colour = platform::from_qrgb(chosen->rgb());
  show_colour();
  settings_changed();
}

// The swatch does not follow new_stroke_colour by itself, so this must run after every change of
// it.
void WorksheetDialog::show_colour() {
  QPixmap swatch(16, 16);
  swatch.fill(platform::to_qcolor(new_stroke_colour));
  colour_button->setIcon(QIcon(swatch));
}
