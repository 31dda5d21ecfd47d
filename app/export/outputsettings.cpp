/*
 * Runs the modal dialog in which the user sets the output folder and how stroke pictures are
 * drawn, with a radio group, a picture button and up-down arrows of its own. edit() puts in the
 * texts, lays out the controls, loads a working copy of the caller's record and waits; the
 * handlers change that copy or the controls, and Button1Click gathers the rest and lets a callback
 * accept or refuse. The caller's record and folder change after acceptance alone. Texts must come
 * before values, because the layout they set off gives the swatches the sizes at which their
 * pictures are painted.
 */
#include "export/outputsettings.h"
#include "platform/folders.h"

#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/modal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <algorithm>
#include <tuple>
#include <utility>

namespace {

constexpr int kDialogWidth = 478;
constexpr int kDialogHeight = 430;
constexpr int kMinPicsPerRow = 1;
constexpr int kMaxPicsPerRow = 15;
constexpr int kFontNameCapacity = 40;  // bytes of the record's font name
constexpr uint32_t kWhite = 0xFFFFFF;

// The colour picture of a swatch: the colour on the rectangle (1, 1)..(width - 3,
// height - 3) of a white picture, framed on the same rectangle in a colour one unit away
// so that a swatch of the dialog's own grey still shows its edge.
QImage swatch_picture(const QSize& size, uint32_t colour, bool framed) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  platform::Canvas canvas(picture);
  canvas.brush.colour = colour;
  // QRect's two-point form includes both corners, so a 25 by 17 swatch is filled from (1, 1) to
  // (21, 13) and keeps a white margin.
  canvas.fill_rect(QRect(QPoint(1, 1), QPoint(size.width() - 4, size.height() - 4)));
  if (framed) {
    // White steps down to 0xFFFFFE, since adding one would leave the 24-bit range; other colours
    // step up.
    canvas.pen.colour = colour == kWhite ? colour - 1 : colour + 1;
    canvas.brush.style = platform::BrushStyle::kClear;
    canvas.rectangle(1, 1, size.width() - 3, size.height() - 3);
  }
  return picture;
}

// Values outside the list, among them the -1 of a group with no selection, draw as a solid line.
platform::PenStyle pen_style_of(int grid_line_style) {
  switch (grid_line_style) {
    case 1:
      return platform::PenStyle::kDash;
    case 2:
      return platform::PenStyle::kDot;
    default:
      return platform::PenStyle::kSolid;
  }
}

QImage line_sample_picture(const QSize& size, uint32_t colour, int grid_line_style) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  platform::Canvas canvas(picture);
  canvas.pen.colour = colour;
  canvas.pen.style = pen_style_of(grid_line_style);
  canvas.move_to(0, size.height() / 2);
  canvas.line_to(size.width(), size.height() / 2);
  return picture;
}

// The style bits are 1 bold, 2 italic, 4 underline and 8 strikeout, the same that style_bits_of
// packs, so the two must change together: 5 is bold and underlined. A size of zero or less keeps
// the default font's size, as setPointSize accepts positive values alone.
QFont font_of_record(const ConfigRec& config) {
  QFont font(config.number_font);
  if (config.number_font_size > 0) font.setPointSize(config.number_font_size);
  font.setBold(config.number_font_style & 1);
  font.setItalic(config.number_font_style & 2);
  font.setUnderline(config.number_font_style & 4);
  font.setStrikeOut(config.number_font_style & 8);
  return font;
}

uint8_t style_bits_of(const QFont& font) {
  return static_cast<uint8_t>((font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) |
                              (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0));
}

// A font sized in pixels reports a point size of -1, so it is converted at 96 pixels to the inch:
// 16 pixels give 16 * 72 / 96 = 12 points. A font with neither size counts as 20.
int point_size_of(const QFont& font) {
  if (font.pointSize() > 0) return font.pointSize();
  if (font.pixelSize() > 0) return std::max(1, static_cast<int>(font.pixelSize() * 72 / 96));
  return 20;
}

// The face name as the record keeps it: cut by whole characters to the bytes that fit.
QString fit_font_name(const QString& name) {
  // The limit is in encoded bytes, not characters, so the name is encoded anew after each cut: at
  // two bytes a character, 21 characters make 42 bytes and one is dropped to reach 40. A surrogate
  // pair goes as a whole, because half of it is no character.
  const int code_page = platform::system_code_page();
  QString cut = name;
  while (!cut.isEmpty() && platform::to_code_page(code_page, cut).size() > kFontNameCapacity)
    cut.chop(cut.size() >= 2 && cut.back().isLowSurrogate() ? 2 : 1);
  return cut;
}

// The layout of the form; where a text needs more room, rows and columns grow from it.
constexpr int kMargin = 24;        // left edge of the left column
constexpr int kColumnWidth = 193;  // the narrowest a column is
constexpr int kColumnGap = 39;     // between the columns
constexpr int kRightMargin = 29;   // right of the right column
constexpr int kBottomMargin = 26;  // below the lowest control, when the dialog grows
constexpr int kGroupGap = 7;       // between frames above one another
constexpr int kSideGap = 4;        // between a caption and the button beside it
constexpr int kButtonPadding = 8;  // room around a button's text within its contents
constexpr int kSwatchWidth = 25;   // SpeedButton1
constexpr int kSampleWidth = 65;   // SpeedButton2
constexpr int kColourWidth = 41;   // SpeedButton3 and SpeedButton4
constexpr int kSwatchHeight = 17;
// Where a radio group's items lie inside its frame.
constexpr int kItemsLeft = 8;
constexpr int kItemsRight = 2;
constexpr int kItemsInset = 3;  // below the caption and above the bottom edge

// The size a push button needs for its text: the text, some room, and what the style
// takes around its contents.
QSize button_size(const QPushButton* button, const QSize& form_size) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  // A trial rectangle of 1000 by 1000 shows what the style takes for its frame: 1000 less the
  // contents' width is added to the text's own width.
  option.rect = QRect(0, 0, 1000, 1000);
  const QRect contents =
      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  const QFontMetrics metrics(button->font());
  const int width =
      metrics.horizontalAdvance(button->text()) + kButtonPadding + (1000 - contents.width());
  const int height = metrics.height() + (1000 - contents.height());
  return form_size.expandedTo(QSize(width, height));
}

// A label's or check box's size: its text's, and at least the form's.
QSize text_size(const QWidget* control, const QSize& form_size) {
  return form_size.expandedTo(control->sizeHint());
}

}  // namespace

// --- TRadioGroup ---

TRadioGroup::TRadioGroup(int columns, QWidget* parent)
    : QGroupBox(parent), columns_(std::max(1, columns)), group_(new QButtonGroup(this)) {
  // idClicked comes from clicks and not from setChecked, so set_item_index changes the selection
  // without running the form's handlers.
  connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::clicked);
}

// Buttons are replaced, not relabelled, and their ids are their positions, which item_index relies
// on. The old selection is put back by number, so a change of language keeps it; if the new list
// is too short for that number, nothing ends up selected.
void TRadioGroup::set_items(const QStringList& items) {
  const int selected = item_index();
  for (QRadioButton* button : buttons_) {
    group_->removeButton(button);
    delete button;
  }
  buttons_.clear();
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
    buttons_.push_back(button);
    // A child added to a parent already on screen stays hidden until it is shown explicitly.
    button->show();
  }
  set_item_index(selected);
  arrange_items();
}

QStringList TRadioGroup::items() const {
  QStringList texts;
  for (const QRadioButton* button : buttons_) texts << button->text();
  return texts;
}

QRadioButton* TRadioGroup::item(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return buttons_[index];
}

// Gives -1 when no button is checked; Button1Click depends on that to keep values the list does
// not have.
int TRadioGroup::item_index() const {
  return group_->checkedId();
}

void TRadioGroup::set_item_index(int index) {
  // An exclusive group cannot uncheck its last checked button.
  group_->setExclusive(false);
  for (int i = 0; i < count(); ++i) buttons_[i]->setChecked(i == index);
  group_->setExclusive(true);
}

QRect TRadioGroup::caption_rect() const {
  if (title().isEmpty()) return {};
  QStyleOptionGroupBox option;
  option.initFrom(this);
  option.text = title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  option.textAlignment = alignment();
  // The style is asked with a frame at least 1000 wide, so that a caption is measured whole even
  // while the group is still narrow.
  option.rect = QRect(0, 0, std::max(width(), 1000), std::max(height(), 100));
  return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
}

int TRadioGroup::items_top() const {
  const QRect caption = caption_rect();
  return caption.isEmpty() ? kItemsInset : caption.bottom() + 1 + kItemsInset;
}

QSize TRadioGroup::needed_size() const {
  // The caption as the style places it: as far in from the right edge as from the left.
  const QRect caption = caption_rect();
  int width = caption.isEmpty() ? 0 : caption.right() + 1 + caption.left();
  // The items as arrange_items places them.
  int item_width = 0, item_height = 0;
  for (const QRadioButton* button : buttons_) {
    item_width = std::max(item_width, button->sizeHint().width());
    item_height = std::max(item_height, button->sizeHint().height());
  }
  // Rounded up: three items in two columns need (3 + 2 - 1) / 2 = 2 rows. arrange_items must count
  // the same way, or the height asked for here would not fit its rows.
  const int per_column = std::max(1, (count() + columns_ - 1) / columns_);
  width = std::max(width, kItemsLeft + kItemsRight + columns_ * item_width);
  const int height = items_top() + per_column * item_height + kItemsInset;
  return {width, height};
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  arrange_items();
}

// Columns share the width; the rows share the height below the caption.
void TRadioGroup::arrange_items() {
  // Without items per_column would be 0 and the division by it below would fail.
  if (buttons_.empty()) return;
  const int per_column = (count() + columns_ - 1) / columns_;
  const int item_width = std::max(1, (width() - kItemsLeft - kItemsRight) / columns_);
  const int top = items_top();
  const int free_height = std::max(0, height() - kItemsInset - top);
  const int item_height = std::max(1, free_height / per_column);
  // Centres the pixels lost to rounding: 50 free pixels for three rows give 16 each, and of the 2
  // left over one goes above the first row.
  const int first_row = top + (free_height - item_height * per_column) / 2;
  for (int i = 0; i < count(); ++i) {
    // Items run down a column before the next begins: with two rows, item 2 goes to column 1, row
    // 0.
    buttons_[i]->setGeometry((i / per_column) * item_width + kItemsLeft,
                             (i % per_column) * item_height + first_row, item_width, item_height);
  }
}

// --- TSpeedButton ---

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::set_picture(const QImage& picture) {
  picture_ = picture;
  update();
}

QSize TSpeedButton::sizeHint() const {
  return picture_.isNull() ? QSize(25, 17) : picture_.size();
}

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!isEnabled()) painter.setOpacity(0.35);
  // A pressed button shows its picture one pixel down and to the right.
  const int offset = isDown() ? 1 : 0;
  painter.drawImage(offset, offset, picture_);
}

// --- TUpDown ---

TUpDown::TUpDown(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(std::max(minimum, maximum)), position_(minimum) {
  // The constructor raises a maximum below the minimum to the minimum, because std::clamp in
  // set_position needs its bounds in order.
  up_button = new QToolButton(this);
  up_button->setArrowType(Qt::UpArrow);
  up_button->setAutoRepeat(true);
  down_button = new QToolButton(this);
  down_button->setArrowType(Qt::DownArrow);
  down_button->setAutoRepeat(true);
  connect(up_button, &QToolButton::clicked, this, [this] { step(1); });
  connect(down_button, &QToolButton::clicked, this, [this] { step(-1); });
}

void TUpDown::set_position(int position) {
  position_ = std::clamp(position, minimum_, maximum_);
}

void TUpDown::step(int delta) {
  set_position(position_ + delta);
  // Emitted after the clamp, and also when a step at either limit changed nothing, so listeners
  // get a position within range.
  emit clicked(position_);
}

void TUpDown::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int upper = height() / 2;
  up_button->setGeometry(0, 0, width(), upper);
  down_button->setGeometry(0, upper, width(), height() - upper);
}

// --- TForm8 ---

TForm8::TForm8(platform::Dialogs& dialogs, TextLookup lang_text, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), lang_text_(std::move(lang_text)) {
  FormCreate();
}

void TForm8::FormCreate() {
  create_components();
  connect(UpDown1, &TUpDown::clicked, this, [this] { UpDown1Click(); });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
  connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
  connect(RadioGroup1, &TRadioGroup::clicked, this, [this] { RadioGroup1Click(); });
  connect(RadioGroup3, &TRadioGroup::clicked, this, [this] { RadioGroup3Click(); });
  connect(SpeedButton1, &TSpeedButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &TSpeedButton::clicked, this, [this] { SpeedButton2Click(); });
  // The two stroke colours share one handler.
  connect(SpeedButton3, &TSpeedButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
  connect(SpeedButton4, &TSpeedButton::clicked, this, [this] { SpeedButton3Click(SpeedButton4); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  apply_dialog_texts();
  // The default record puts the controls in a defined state until edit() loads a real one.
  init_dialog_value(QString(), ConfigRec(), QString());
}

// Creates the controls without places or final texts; apply_dialog_texts supplies both. Qt's Tab
// order follows the order of creation, so moving a block here also changes how the focus travels.
void TForm8::create_components() {
  setWindowTitle(QStringLiteral("檔案輸出設定"));

  QFont heading_font(QStringLiteral("新細明體"));
  heading_font.setPixelSize(16);
  QPalette heading_palette = palette();
  heading_palette.setColor(QPalette::WindowText, Qt::blue);

  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->setFont(heading_font);
  Label2->setPalette(heading_palette);
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName("Edit2");
  Button3 = new QPushButton(this);
  Button3->setObjectName("Button3");
  // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter would then press
  // the one in focus. Button2, Button3 and Button4 give this up so that Enter keeps going to
  // Button1.
  Button3->setAutoDefault(false);

  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  Label3->setFont(heading_font);
  Label3->setPalette(heading_palette);
  Label4 = new QLabel(this);
  Label4->setObjectName("Label4");
  Label5 = new QLabel(this);
  Label5->setObjectName("Label5");
  QFont count_font = Label5->font();
  count_font.setBold(true);
  count_font.setUnderline(true);
  Label5->setFont(count_font);
  QPalette count_palette = palette();
  count_palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x80));
  Label5->setPalette(count_palette);
  UpDown1 = new TUpDown(kMinPicsPerRow, kMaxPicsPerRow, this);
  UpDown1->setObjectName("UpDown1");

  CheckBox3 = new QCheckBox(this);
  CheckBox3->setObjectName("CheckBox3");
  Button4 = new QPushButton(this);
  Button4->setObjectName("Button4");
  Button4->setAutoDefault(false);
  RadioGroup4 = new TRadioGroup(2, this);
  RadioGroup4->setObjectName("RadioGroup4");
  RadioGroup5 = new TRadioGroup(1, this);
  RadioGroup5->setObjectName("RadioGroup5");
  RadioGroup6 = new TRadioGroup(3, this);
  RadioGroup6->setObjectName("RadioGroup6");
  RadioGroup2 = new TRadioGroup(1, this);
  RadioGroup2->setObjectName("RadioGroup2");

  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName("CheckBox1");
  SpeedButton1 = new TSpeedButton(this);
  SpeedButton1->setObjectName("SpeedButton1");
  CheckBox2 = new QCheckBox(this);
  CheckBox2->setObjectName("CheckBox2");
  SpeedButton2 = new TSpeedButton(this);
  SpeedButton2->setObjectName("SpeedButton2");
  RadioGroup3 = new TRadioGroup(3, this);
  RadioGroup3->setObjectName("RadioGroup3");
  RadioGroup1 = new TRadioGroup(1, this);
  RadioGroup1->setObjectName("RadioGroup1");
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  SpeedButton3 = new TSpeedButton(this);
  // SpeedButton3Click tells the main colour from the second by the object names of these two
  // buttons, so renaming one cuts it off from its field.
  SpeedButton3->setObjectName("SpeedButton3");
  Label7 = new QLabel(this);
  Label7->setObjectName("Label7");
  SpeedButton4 = new TSpeedButton(this);
  SpeedButton4->setObjectName("SpeedButton4");

  Button1 = new QPushButton(this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button2 = new QPushButton(this);
  Button2->setObjectName("Button2");
  Button2->setAutoDefault(false);
}

void TForm8::apply_dialog_texts() {
  // An empty std::function throws when called, so it is tested first. An id with no text falls
  // back to the built-in one, text by text, so a partial language still gives a complete dialog.
  const auto text = [this](const char* id, const QString& built_in) {
    const QString found = lang_text_ ? lang_text_(QString::fromLatin1(id)) : QString();
    return found.isEmpty() ? built_in : found;
  };
  setWindowTitle(text("0401", QStringLiteral("檔案輸出設定")));
  Label2->setText(text("0402", QStringLiteral("檔案儲存路徑")));
  Button3->setText(text("0403", QStringLiteral("選擇...")));
  Label3->setText(text("0404", QStringLiteral("筆劃圖片輸出設定")));
  Label4->setText(text("0405", QStringLiteral("每行圖片數目")));
  CheckBox3->setText(text("0406", QStringLiteral("顯示筆劃數目字")));
  Button4->setText(text("0407", QStringLiteral("字型...")));
  CheckBox1->setText(text("0408", QStringLiteral("顯示文字淡底色")));
  CheckBox2->setText(text("0409", QStringLiteral("顯示九宮格")));
  RadioGroup4->setTitle(text("0410", QStringLiteral("筆劃數目字")));
  RadioGroup4->set_items(
      {text("0411", QStringLiteral("中國")), text("0412", QStringLiteral("阿拉伯"))});
  RadioGroup5->setTitle(text("0413", QStringLiteral("筆劃數目字款式")));
  RadioGroup5->set_items({text("0414", QStringLiteral("顯示為「第...劃」")),
                          text("0415", QStringLiteral("只顯示數目字"))});
  RadioGroup6->set_items({text("0416", QStringLiteral("靠左")),
                          text("0417", QStringLiteral("齊中")),
                          text("0418", QStringLiteral("靠右"))});
  RadioGroup2->setTitle(text("0419", QStringLiteral("圖片筆劃數目")));
  RadioGroup2->set_items({text("0420", QStringLiteral("只顯示淡底色字形")),
                          text("0421", QStringLiteral("每格圖片一筆劃")),
                          text("0422", QStringLiteral("每格圖片累積筆劃"))});
  RadioGroup3->setTitle(text("0423", QStringLiteral("九宮格格內線款式")));
  RadioGroup3->set_items({text("0424", QStringLiteral("實線")),
                          text("0425", QStringLiteral("虛線")),
                          text("0426", QStringLiteral("細點"))});
  RadioGroup1->setTitle(text("0427", QStringLiteral("筆劃顏色")));
  RadioGroup1->set_items({text("0428", QStringLiteral("按用戶自定顏色")),
                          text("0429", QStringLiteral("交疊色顯示")),
                          text("0430", QStringLiteral("系統預設(黑色)"))});
  Label1->setText(text("0431", QStringLiteral("主色")));
  Label7->setText(text("0432", QStringLiteral("副色")));
  Button1->setText(text("0433", QStringLiteral("確定")));
  Button2->setText(text("0434", QStringLiteral("取消")));
  arrange_controls();
}

// Places everything by hand from two columns whose widths must be known first. The plain numbers
// are the form's own places; large texts make columns wider and rows lower, and small ones do not
// do the reverse. At the narrowest the columns end at 24 + 193 + 39 + 193 = 449, and the 29 to
// their right make the 478 of kDialogWidth.
void TForm8::arrange_controls() {
  // Widths of the two columns: the form's, or what their widest row needs.
  const QSize label4 = text_size(Label4, {0, 13});
  // The width is fixed because the number in Label5 changes after the layout is made; the height
  // still follows its font.
  const QSize label5(20, text_size(Label5, {20, 13}).height());
  const QSize check3 = text_size(CheckBox3, {0, 17});
  const QSize font_button = button_size(Button4, {43, 17});
  const QSize group4 = RadioGroup4->needed_size().expandedTo({0, 41});
  const QSize group5 = RadioGroup5->needed_size().expandedTo({0, 65});
  const QSize group6 = RadioGroup6->needed_size().expandedTo({0, 33});
  const QSize group2 = RadioGroup2->needed_size().expandedTo({0, 73});
  const int left_width = std::max({kColumnWidth, label4.width() + 6 + label5.width() + 2 + 17,
                                   check3.width() + kSideGap + font_button.width(), group4.width(),
                                   group5.width(), group6.width(), group2.width()});

  const QSize check1 = text_size(CheckBox1, {0, 17});
  const QSize check2 = text_size(CheckBox2, {0, 17});
  const QSize group3 = RadioGroup3->needed_size().expandedTo({0, 41});
  const QSize group1 = RadioGroup1->needed_size().expandedTo({0, 90});
  const QSize label1 = text_size(Label1, {0, 13});
  const QSize label7 = text_size(Label7, {0, 13});
  const QSize ok = button_size(Button1, {89, 25});
  const QSize cancel = button_size(Button2, {83, 25});
  const int right_width =
      std::max({kColumnWidth, check1.width() + kSideGap + kSwatchWidth,
                check2.width() + kSideGap + kSampleWidth, group3.width(), group1.width(),
                label1.width() + kSideGap + kColourWidth, label7.width() + kSideGap + kColourWidth,
                ok.width() + 2 * kSideGap + cancel.width()});
  const int right_x = kMargin + left_width + kColumnGap;
  const int right_edge = right_x + right_width;

  // The folder line spans both columns.
  const QSize heading2 = Label2->sizeHint();
  Label2->setGeometry(kMargin, 8, heading2.width(), heading2.height());
  const QSize browse = button_size(Button3, {97, 21});
  const int folder_top = std::max(32, Label2->geometry().bottom() + 3);
  const int folder_height = std::max({21, browse.height(), Edit2->minimumSizeHint().height()});
  const int folder_grown = right_edge - (kMargin + kColumnWidth + kColumnGap + kColumnWidth);
  // The field takes what the columns have grown and gives up what the button needs beyond 97, so
  // the pair's right end keeps its distance from the right edge: a button of 107 cuts the field
  // from 265 to 255. Below 100 the field does not shrink, and the button reaches further right
  // instead.
  const int edit_width = std::max(265 + folder_grown - (browse.width() - 97), 100);
  Edit2->setGeometry(kMargin, folder_top, edit_width, folder_height);
  Button3->setGeometry(kMargin + edit_width + 7, folder_top, browse.width(), folder_height);
  // How far everything below has moved down from the form's places.
  int shift = folder_top + folder_height - (32 + 21);

  const QSize heading3 = Label3->sizeHint();
  Label3->setGeometry(kMargin, 72 + shift, heading3.width(), heading3.height());
  // The rows below start at 94, so the second heading must end at least 5 above them: at 72 and 20
  // high it gives 92 + 5 - 94 = 3, and they move down by 3. Taking the larger value keeps the
  // shift the folder line already caused.
  shift = std::max(shift, Label3->geometry().bottom() + 1 + 5 - 94);

  // Left column.
  const int count_row = 94 + shift;
  const int count_height = std::max({21, label4.height(), label5.height()});
  Label4->setGeometry(kMargin, count_row + (count_height - label4.height()) / 2, label4.width(),
                      label4.height());
  const int count_x = std::max(178, kMargin + label4.width() + 6);
  Label5->setGeometry(count_x, count_row + (count_height - label5.height()) / 2, label5.width(),
                      label5.height());
  UpDown1->setGeometry(count_x + 22, count_row + (count_height - 21) / 2, 17, 21);
  // From here the left column has a shift of its own, since a taller count row must not push the
  // right column down.
  int left_shift = shift + (count_height - 21);

  const int numbers_row = 128 + left_shift;
  const int numbers_height = std::max(check3.height(), font_button.height());
  CheckBox3->setGeometry(kMargin, numbers_row + (numbers_height - check3.height()) / 2,
                         check3.width(), check3.height());
  Button4->setGeometry(std::max(176, kMargin + check3.width() + kSideGap),
                       numbers_row + (numbers_height - font_button.height()) / 2,
                       font_button.width(), font_button.height());
  int y = std::max(152 + left_shift, numbers_row + numbers_height + 7);
  for (const auto& [group, size] :
       {std::pair{RadioGroup4, group4}, std::pair{RadioGroup5, group5},
        std::pair{RadioGroup6, group6}, std::pair{RadioGroup2, group2}}) {
    group->setGeometry(kMargin, y, left_width, size.height());
    // A hidden widget gets its resize event just before it is shown, so the items are placed
    // directly rather than left to resizeEvent.
    group->arrange_items();
    y += size.height() + kGroupGap;
  }
  // Takes back the gap the loop added after its last frame. At the form's smallest heights the
  // column ends at 152 + 41 + 65 + 33 + 73 + 3 * 7 = 385.
  const int left_bottom = y - kGroupGap;

  // Right column: beside the count row, the two switches with their swatches, the frames,
  // the two colours and the buttons.
  const int base_row = 100 + shift;
  CheckBox1->setGeometry(right_x, base_row, check1.width(), check1.height());
  SpeedButton1->setGeometry(right_edge - kSwatchWidth,
                            base_row + (check1.height() - kSwatchHeight) / 2, kSwatchWidth,
                            kSwatchHeight);
  const int grid_row = std::max(128 + shift, CheckBox1->geometry().bottom() + 1 + 11);
  CheckBox2->setGeometry(right_x, grid_row, check2.width(), check2.height());
  SpeedButton2->setGeometry(right_edge - kSampleWidth,
                            grid_row + (check2.height() - kSwatchHeight) / 2, kSampleWidth,
                            kSwatchHeight);
  y = std::max(152 + shift, CheckBox2->geometry().bottom() + 1 + 7);
  RadioGroup3->setGeometry(right_x, y, right_width, group3.height());
  RadioGroup3->arrange_items();
  y += group3.height() + kGroupGap;
  RadioGroup1->setGeometry(right_x, y, right_width, group1.height());
  RadioGroup1->arrange_items();
  y += group1.height() + 4;
  for (const auto& [label, size, swatch] :
       {std::tuple{Label1, label1, SpeedButton3}, std::tuple{Label7, label7, SpeedButton4}}) {
    const int row_height = std::max(size.height(), kSwatchHeight);
    label->setGeometry(right_x, y + (row_height - size.height()) / 2 + 2, size.width(),
                       size.height());
    swatch->setGeometry(right_edge - kColourWidth, y + (row_height - kSwatchHeight) / 2,
                        kColourWidth, kSwatchHeight);
    y += std::max(22, row_height + 5);
  }
  // With the form's smallest sizes y is 338 here, and 338 + 14 gives the same 352, so growth above
  // carries the buttons down with it.
  const int buttons_top = std::max(352 + shift, y + 14);
  const int buttons_height = std::max(ok.height(), cancel.height());
  Button1->setGeometry(right_x, buttons_top, ok.width(), buttons_height);
  Button2->setGeometry(right_edge - cancel.width(), buttons_top, cancel.width(), buttons_height);
  const int right_bottom = buttons_top + buttons_height;

  const int width =
      std::max({kDialogWidth, right_edge + kRightMargin, kMargin + heading2.width() + kRightMargin,
                kMargin + heading3.width() + kRightMargin});
  const int height = std::max(kDialogHeight, std::max(left_bottom, right_bottom) + kBottomMargin);
  // The size is fixed, so the layout has to be made again when the texts change and not when the
  // window is resized.
  setFixedSize(width, height);
}

// Loads a working copy and shows it; the caller's record stays as it is. A choice that a radio
// group does not have is not corrected: the group is left without a selection, and Button1Click
// then keeps the record's number.
void TForm8::init_dialog_value(const QString& folder_of_settings, const ConfigRec& config,
                               const QString& folder) {
  conf_dir = platform::with_slash(folder_of_settings);
  config_rec = config;
  output_dir = folder;
  Edit2->setText(output_dir);

  // The shown count is clamped while the record is not: a stored 20 shows as 15 and becomes 15
  // when Button1Click reads the label back.
  const int per_row = std::clamp(config_rec.pics_per_row, kMinPicsPerRow, kMaxPicsPerRow);
  Label5->setText(QString::number(per_row));
  UpDown1->set_position(per_row);

  CheckBox1->setChecked(config_rec.show_base_glyph);
  CheckBox2->setChecked(config_rec.show_grid_lines);
  CheckBox3->setChecked(config_rec.show_numbers);

  RadioGroup1->set_item_index(config_rec.stroke_colour_mode);
  RadioGroup2->set_item_index(config_rec.strokes_per_picture);
  RadioGroup3->set_item_index(config_rec.grid_line_style);
  RadioGroup4->set_item_index(config_rec.numeral_style);
  RadioGroup5->set_item_index(config_rec.number_format);
  RadioGroup6->set_item_index(config_rec.number_align);

  number_font = font_of_record(config_rec);

  // setChecked does not emit clicked, so the handlers are run by hand to enable or disable what
  // depends on the boxes.
  CheckBox1Click();
  CheckBox2Click();
  CheckBox3Click();
  // The colour buttons start disabled beside enabled labels; only overlapping colours
  // enable them, and from then on RadioGroup1 switches all four together.
  Label1->setEnabled(true);
  Label7->setEnabled(true);
  SpeedButton3->setEnabled(false);
  SpeedButton4->setEnabled(false);
  if (config_rec.stroke_colour_mode == 1) RadioGroup1Click();

  SpeedButton1->set_picture(
      swatch_picture(SpeedButton1->size(), config_rec.base_glyph_colour, true));
  SpeedButton3->set_picture(swatch_picture(SpeedButton3->size(), config_rec.main_colour, true));
  SpeedButton4->set_picture(swatch_picture(SpeedButton4->size(), config_rec.second_colour, true));
  paint_line_sample();
}

void TForm8::get_stroke_out(ConfigRec& destination) const {
  destination = config_rec;
}

// Returns true after acceptance, with config and folder replaced; on cancel both keep their old
// values, whatever was changed in the dialog. Centring waits for the texts, because it needs the
// final size. on_confirm gets the new values while the dialog is still open and can refuse them.
bool TForm8::edit(const QString& folder_of_settings, ConfigRec& config, QString& folder,
                  Confirm on_confirm) {
  apply_dialog_texts();
  init_dialog_value(folder_of_settings, config, folder);
  centre_on_screen();
  confirm = std::move(on_confirm);
  const platform::ModalScope open;
  const int result = exec();
  // The callback belongs to this one run; clearing it keeps whatever it captured from being used
  // after edit() returns.
  confirm = nullptr;
  if (result != QDialog::Accepted) return false;
  get_stroke_out(config);
  folder = output_dir;
  return true;
}

void TForm8::centre_on_screen() {
  // A size set in screen_size_ takes the place of the real screen's. A dialog of 478 by 430 on
  // 1920 by 1080 goes to (721, 325); without any screen it stays where it is.
  QSize screen_size = screen_size_;
  if (screen_size.isEmpty()) {
    const QScreen* shown_on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown_on) return;
    screen_size = shown_on->geometry().size();
  }
  move((screen_size.width() - width()) / 2, (screen_size.height() - height()) / 2);
}

// --- Event handlers ---

void TForm8::UpDown1Click() {
  // The label is more than display: Button1Click reads the count back from its text.
  Label5->setText(QString::number(UpDown1->position()));
}

void TForm8::CheckBox1Click() {
  SpeedButton1->setEnabled(CheckBox1->isChecked());
}

void TForm8::CheckBox2Click() {
  // A disabled group keeps its selection, and Button1Click stores it all the same, so switching
  // the grid off does not lose its line style.
  RadioGroup3->setEnabled(CheckBox2->isChecked());
}

void TForm8::CheckBox3Click() {
  const bool on = CheckBox3->isChecked();
  RadioGroup4->setEnabled(on);
  RadioGroup5->setEnabled(on);
  RadioGroup6->setEnabled(on);
}

void TForm8::RadioGroup1Click() {
  const bool overlapping = RadioGroup1->item_index() == 1;
  for (QWidget* control : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(SpeedButton3),
                           static_cast<QWidget*>(Label7), static_cast<QWidget*>(SpeedButton4)})
    control->setEnabled(overlapping);
}

void TForm8::RadioGroup3Click() {
  paint_line_sample();
}

void TForm8::paint_line_sample() {
  // The colour comes from the working record but the style from the group itself, since a newly
  // clicked style reaches the record no earlier than Button1Click.
  SpeedButton2->set_picture(
      line_sample_picture(SpeedButton2->size(), config_rec.grid_colour, RadioGroup3->item_index()));
}

// Empty when the user cancels or the colour is invalid, and the callers then change nothing.
// colour_dialog_colour is shared by all the swatches, so after a pick the dialog opens again with
// that colour, whichever swatch it was for. from_qrgb turns Qt's value into the form the record
// and the canvas use.
std::optional<uint32_t> TForm8::pick_colour() {
  const std::optional<QColor> picked = dialogs_.colour(colour_dialog_colour);
  if (!picked || !picked->isValid()) return std::nullopt;
  colour_dialog_colour = *picked;
  return platform::from_qrgb(picked->rgb());
}

void TForm8::SpeedButton1Click() {
  const std::optional<uint32_t> colour = pick_colour();
  if (!colour) return;
  config_rec.base_glyph_colour = *colour;
  SpeedButton1->set_picture(swatch_picture(SpeedButton1->size(), *colour, false));
}

void TForm8::SpeedButton2Click() {
  const std::optional<uint32_t> colour = pick_colour();
  if (!colour) return;
  config_rec.grid_colour = *colour;
  paint_line_sample();
}

void TForm8::SpeedButton3Click(QObject* sender) {
  auto* button = qobject_cast<TSpeedButton*>(sender);
  if (!button) return;
  const QString name = button->objectName().toLower();
  // Checked before the dialog opens, so the choice below is between two names and the else can
  // stand for speedbutton4.
  if (name != u"speedbutton3" && name != u"speedbutton4") return;
  const std::optional<uint32_t> colour = pick_colour();
  if (!colour) return;
  if (name == u"speedbutton3")
    config_rec.main_colour = *colour;
  else
    config_rec.second_colour = *colour;
  button->set_picture(swatch_picture(button->size(), *colour, false));
}

void TForm8::Button4Click() {
  const std::optional<QFont> picked = dialogs_.font(number_font);
  if (!picked) return;
  // The full font is kept for the next opening of the font dialog, while the record gets a face
  // name cut to fit, a size in points and the packed style bits.
  number_font = *picked;
  config_rec.number_font = fit_font_name(picked->family());
  config_rec.number_font_size = point_size_of(*picked);
  config_rec.number_font_style = style_bits_of(*picked);
}

void TForm8::Button3Click() {
  const std::optional<QString> chosen = dialogs_.folder(Label2->text(), Edit2->text().trimmed());
  // Fills the field and no more; output_dir takes its text in Button1Click. A cancelled or empty
  // choice keeps what was typed.
  if (chosen && !chosen->isEmpty()) Edit2->setText(*chosen);
}

// Returns false and leaves the dialog open when the folder cannot be saved or the callback
// refuses. The steps run in a fixed order: sys.cfg first, then the controls into the working copy,
// then the callback, then accept(). An empty folder skips sys.cfg and goes on to the rest.
bool TForm8::Button1Click() {
  output_dir = Edit2->text().trimmed();
  if (!output_dir.isEmpty()) {
    output_dir = platform::with_slash(output_dir);
    // Without a configuration folder the file would land in the current directory.
    const QString error = conf_dir.isEmpty()
                              ? QStringLiteral("there is no folder for the settings")
                              : write_sys_cfg(conf_dir + QStringLiteral("sys.cfg"), output_dir);
    if (!error.isEmpty()) {
      dialogs_.error(QStringLiteral("The output folder cannot be saved: ") + error);
      return false;
    }
  }

  bool is_number = false;
  const int per_row = Label5->text().toInt(&is_number);
  if (is_number) {
    config_rec.pics_per_row = per_row;
    UpDown1->set_position(per_row);
  }

  config_rec.show_grid_lines = CheckBox2->isChecked();
  config_rec.show_base_glyph = CheckBox1->isChecked();
  config_rec.show_numbers = CheckBox3->isChecked();
  // A group with no selection (a value the list does not have) keeps the record's value.
  const auto take = [](const TRadioGroup* group, int32_t& field) {
    // A stored numeral_style of 5 in a list of two selects nothing, item_index gives -1, and the 5
    // survives.
    if (group->item_index() >= 0) field = group->item_index();
  };
  take(RadioGroup6, config_rec.number_align);
  take(RadioGroup5, config_rec.number_format);
  take(RadioGroup4, config_rec.numeral_style);
  take(RadioGroup3, config_rec.grid_line_style);
  take(RadioGroup2, config_rec.strokes_per_picture);
  take(RadioGroup1, config_rec.stroke_colour_mode);

  // The window takes the values and writes config.dat; if that fails the error has been
  // shown and the dialog stays open.
  if (confirm && !confirm(output_dir, config_rec)) return false;
  accept();
  return true;
}

void TForm8::Button2Click() {
  // The working copy needs no undoing: edit() copies nothing out after a rejection, and the next
  // edit() loads it afresh.
  reject();
}
