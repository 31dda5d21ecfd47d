// The writing pad: the player, the control panel under it with the sliders, the six
// picture buttons, the input field and the palette; loading the character into a new
// player; the magnify/shrink button; dragging the panel.

#include "platform/folders.h"
#include "shell/mainwindow.h"
#include "study/study_window.h"

#include "platform/picture_file.h"

#include "chardata/strokedb.h"
#include "chardata/wrtfile.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "practice/practice_pad.h"
#include "shell/palette_file.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QToolButton>
#include <cmath>
#include <optional>

namespace {

// The pad is laid out as inside the Windows tool window it was designed for: the window is
// 20 pixels wider than the pad and its frame with the 2-pixel inner border takes 5 pixels
// on each side, so the client area is 10 pixels wider than the pad and the player sits
// 5 pixels in from its left and top edges.
constexpr int kWindowExtraWidth = 20;
constexpr int kWindowFrame = 5;

constexpr int kPanelHeight = 100;
constexpr int kNarrowPanelWidth = 210;  // the panel's width once the pad is magnified
constexpr int kPanelGapUnderPlayer = 8;
constexpr int kTrackBarWidth = 100;
constexpr int kTrackBarHeight = 22;
constexpr int kButtonSize = 26;
constexpr int kButtonGap = 2;
constexpr int kFieldWidth = 34;
constexpr int kBottomMargin = 5;

constexpr int kPaletteColumns = 16;
constexpr int kPaletteRows = 3;
constexpr int kPaletteCell = 10;
constexpr int kSwatchSize = 30;

constexpr uint32_t kPanelColour = 0xC0C0C0;
constexpr uint32_t kPanelBackground = 0x808000;  // teal round the panel's rounded face
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

constexpr double kMagnifyStep = 1.2;
constexpr int kScreenTopRoom = 20;  // above a window placed as high as it goes
constexpr double kShrinkStep = 0.8;
constexpr int kSmallestPad = 200;
constexpr int kMagnifiedPenSpeed = 5;

// The six picture buttons in their row, left to right.
struct PadButton {
  QToolButton* TForm1::*field;
  const char* picture;
  const char* hint_id;
  const char* fixed_hint;  // the hint of the provisional layout while the pad changes size
};

const PadButton kPadButtons[] = {
    {&TForm1::hand_button, "shand.bmp", "8000", "重播時先顯示灰底"},
    {&TForm1::alt_colour_button, "salt.bmp", "8001", "以兩種色作交疊式顯示"},
    {&TForm1::replay_button, "sreplay.bmp", "8002", "播放"},
    {&TForm1::pause_button, "spause.bmp", "8003", "暫停"},
    {&TForm1::stop_button, "sstop.bmp", "8004", "停止"},
    {&TForm1::magnify_button, "magnify.bmp", "8005", "儲存"},
};

QString in_folder(const QString& folder, const QString& name) {
  return QDir(folder).filePath(name);
}

QString missing_picture_text(const QString& path) {
  return QStringLiteral("找不到圖片檔案! (Picture file not found or unreadable!)\n%1").arg(path);
}

// A picture for a button, or an empty icon when the file is missing or unreadable.
// The button's picture, with its "@2x" twin beside it for dense screens: the icon takes
// whichever fits the screen's device pixel ratio. The twin is looked for only on such a
// screen, so a start at one device pixel per pixel reads no more files.
QIcon button_icon(const QString& path, double device_ratio) {
  QImage picture = platform::read_picture(path, "BMP");
  if (picture.isNull()) return {};
  QIcon icon(QPixmap::fromImage(std::move(picture)));
  if (device_ratio > 1) {
    QString twin = path;
    twin.insert(twin.size() - 4, QStringLiteral("@2x"));
    if (QFileInfo::exists(twin)) {
      QPixmap large = QPixmap::fromImage(platform::read_picture(twin, "BMP"));
      if (!large.isNull()) {
        large.setDevicePixelRatio(2);
        icon.addPixmap(large);
      }
    }
  }
  return icon;
}

QPixmap pixmap_of(const QImage& picture) {
  return QPixmap::fromImage(picture);
}

// The panel's face: a light grey rounded rectangle with a white outline on teal.
QImage panel_face(QSize size) {
  QImage face(size, QImage::Format_RGB32);
  face.fill(platform::to_qcolor(kPanelBackground));
  QPainter painter(&face);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(platform::to_qcolor(kWhite), 1));
  painter.setBrush(platform::to_qcolor(kPanelColour));
  // Corner ellipses of 20 x 20 pixels.
  painter.drawRoundedRect(QRect(0, 0, size.width() - 1, size.height() - 1), 10, 10);
  return face;
}

}  // namespace

void TForm1::size_window_to_client(QSize client_size) {
  if (window_size_deferred_) {
    pending_client_size_ = client_size;
    return;
  }
  centralWidget()->setFixedSize(client_size);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (layout()) layout()->activate();
  adjustSize();
  setFixedSize(sizeHint().expandedTo(minimumSizeHint()));
}

int TForm1::largest_pad_size() const {
  const int h = env_.screen_size.height();
  const int by_height = h < 500 ? 300 : h < 650 ? 400 : h < 800 ? 600 : 650;
  if (!pad_player) return by_height;
  // The window round the pad (frame, menu, panel) must fit too: on a desktop at 150 % or
  // 200 % the screen is that much smaller in the window's pixels (a 1024-pixel screen at
  // 200 % has 512 of them). The placement keeps 5 pixels free at the top, and a window
  // manager may put the window lower than asked (openbox at 200 %: 10 pixels more).
  const int around = frameGeometry().height() - pad_player->height();
  return std::min(by_height, std::max(kSmallestPad, h - around - kScreenTopRoom));
}

// The panel under the pad and the controls that live in it for the whole run, made the
// first time only: the sliders, the palette's pictures, the buttons and the input field.
void TForm1::create_pad_controls() {
  if (!Panel1) {
    Panel1 = new QWidget(centralWidget());
    Panel1->setObjectName("Panel1");
    Panel1->setFocusPolicy(Qt::ClickFocus);
    Panel1->installEventFilter(this);
    Image4 = new QLabel(Panel1);
    Image4->setObjectName("Image4");
    Image4->installEventFilter(this);
    TrackBar1 = new QSlider(Qt::Horizontal, Panel1);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(0, 100);
    TrackBar1->setValue(2);
    TrackBar1->setToolTip(QStringLiteral("筆速"));
    TrackBar2 = new QSlider(Qt::Horizontal, Panel1);
    TrackBar2->setObjectName("TrackBar2");
    TrackBar2->setRange(0, 30);
    TrackBar2->setValue(0);
    TrackBar2->setToolTip(QStringLiteral("筆劃時距"));
    for (QSlider* bar : {TrackBar1, TrackBar2}) bar->setFixedSize(kTrackBarWidth, kTrackBarHeight);
    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Image2 = new QLabel(Panel1);
    Image2->setObjectName("Image2");
    Image2->installEventFilter(this);
    Image3 = new QLabel(Panel1);
    Image3->setObjectName("Image3");
    Image3->setCursor(Qt::PointingHandCursor);
    Image3->installEventFilter(this);
  }
  if (!hand_button) {
    for (const PadButton& b : kPadButtons) {
      QToolButton* button = new QToolButton(Panel1);
      button->setObjectName(QString::fromLatin1(b.picture).section('.', 0, 0));
      button->setFixedSize(kButtonSize, kButtonSize);
      button->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
      button->setAutoRaise(false);
      this->*b.field = button;
    }
    connect(magnify_button, &QToolButton::clicked, this, [this] { magnify_click(); });
    zi_inputfield1 = new QLineEdit(Panel1);
    zi_inputfield1->setObjectName("zi_inputfield1");
    zi_inputfield1->installEventFilter(this);
    // The field keeps the arrow keys only while it is being edited: it takes the focus by
    // a click alone, and gives it back to the pad once Return has shown its text, so that
    // the step keys work again.
    zi_inputfield1->setFocusPolicy(Qt::ClickFocus);
    connect(zi_inputfield1, &QLineEdit::returnPressed, this, [this] {
      focus_pad();
      receive_text(zi_inputfield1->text(), TextSource::kField);
    });
  }
}

// The button row from first_left at top: each button's picture, hint and click, bound to the
// new player only. False when a button's picture is missing (the error was shown).
bool TForm1::bind_pad_buttons(int first_left, int button_top) {
  int left = first_left;
  for (const PadButton& b : kPadButtons) {
    QToolButton* button = this->*b.field;
    button->setParent(Panel1);
    button->move(left, button_top);
    button->show();
    left += button->width() + kButtonGap;
  }
  TAnimationPlayer* player = pad_player;
  for (const PadButton& b : kPadButtons) {
    QToolButton* button = this->*b.field;
    if (button != magnify_button)
      QObject::disconnect(button, &QToolButton::clicked, nullptr, nullptr);
  }
  for (const PadButton& b : kPadButtons) {
    QToolButton* button = this->*b.field;
    const QString path = in_folder(program_dir, QString::fromLatin1(b.picture));
    const QIcon icon = button_icon(path, devicePixelRatioF());
    if (icon.isNull()) {
      dialogs().error(missing_picture_text(path), windowTitle());
      return false;
    }
    button->setIcon(icon);
    button->setToolTip(get_lang_text(QString::fromLatin1(b.hint_id)));
    if (button == magnify_button) continue;  // bound to the window once, at creation
    void (TAnimationPlayer::*action)() = nullptr;
    if (button == hand_button)
      action = &TAnimationPlayer::toggle_grey_base;
    else if (button == alt_colour_button)
      action = &TAnimationPlayer::toggle_two_colour;
    else if (button == replay_button)
      action = &TAnimationPlayer::refresh_playback;
    else if (button == pause_button)
      action = &TAnimationPlayer::toggle_pause;
    else
      action = &TAnimationPlayer::stop_playback;
    // A play ends an attempt at practice first.
    if (button == replay_button)
      connect(button, &QToolButton::clicked, this, [this] { practice_before_play(); });
    connect(button, &QToolButton::clicked, player, [player, action] { (player->*action)(); });
    // The grey base switched while practising shows at once.
    if (button == hand_button)
      connect(button, &QToolButton::clicked, this, [this] { practice_redraw(); });
  }
  if (!can_magnify) {
    const QIcon shrink =
        button_icon(in_folder(program_dir, QStringLiteral("shrink.bmp")), devicePixelRatioF());
    if (!shrink.isNull()) magnify_button->setIcon(shrink);
  }
  return true;
}

void TForm1::add_writing_pad(int /*count: always one player*/, int width, int height) {
  QWidget* client = centralWidget();

  // The player.
  pad_player = new TAnimationPlayer(client, *this);
  // The character as text: on this platform the database form of modes 1 and 2 is not
  // readable through the system code page, so the player gets the character itself.
  pad_player->character = current_zi_unicode.isEmpty() ? current_zi : current_zi_unicode;
  pad_player->box_width = width;
  pad_player->box_height = height;
  pad_player->init_player(program_dir);

  // The window's settings it takes.
  pad_player->highlight_colour = config_rec.second_colour;
  pad_player->show_grid = show_nine_grid;
  pad_player->show_pen = show_pencil;
  pad_player->capture_frames = frame_capture_on;
  if (N1001 && N1001->isChecked())
    pad_player->gif_scale = 1.0;
  else if (N501 && N501->isChecked())
    pad_player->gif_scale = 0.5;
  output_dir = platform::with_slash(output_dir);
  pad_player->output_folder = output_dir;
  pad_player->work_folder = tmp_dir;
  if (trace_new_points_on) pad_player->trace_new_points = true;

  // Geometry, in the client area's coordinates.
  const int client_width = pad_width + kWindowExtraWidth - 2 * kWindowFrame;
  const int player_left = kWindowFrame;
  const int player_top = player_left;
  pad_player->move(player_left, player_top);
  pad_player->show();
  reading_line_applied = reading_line_height();
  const int panel_top =
      player_top + pad_player->height() + reading_line_applied + kPanelGapUnderPlayer;

  // The panel and the controls that live in it for the whole run.
  create_pad_controls();
  Panel1->setFixedSize(pad_width > kSmallestPad ? kNarrowPanelWidth : client_width, kPanelHeight);
  Panel1->move(Panel1->x(), panel_top);
  Panel1->show();

  TrackBar1->setParent(Panel1);
  TrackBar2->setParent(Panel1);
  TrackBar1->move(5, 10);
  TrackBar2->move(TrackBar1->x() + TrackBar1->width(), TrackBar1->y());
  TrackBar1->show();
  TrackBar2->show();

  // The button row: each button's picture, hint and click, bound to the new player only.
  const int button_top = TrackBar1->y() + TrackBar1->height() + 5;
  if (!bind_pad_buttons(player_left, button_top)) return;

  // The input field.
  zi_inputfield1->setParent(Panel1);
  zi_inputfield1->setFont(QFont(QStringLiteral("simhei"), 12));
  zi_inputfield1->setFixedSize(kFieldWidth, stop_button->height());
  zi_inputfield1->move(magnify_button->x() + magnify_button->width() + kButtonGap, button_top);
  zi_inputfield1->setToolTip(get_lang_text(QStringLiteral("8006")));
  zi_inputfield1->show();

  // The panel's face, behind everything else in it.
  Image4->setFixedSize(Panel1->size());
  Image4->setPixmap(QPixmap::fromImage(panel_face(Panel1->size())));  // no copy of a temporary
  Image4->move(0, 0);
  Image4->show();
  Panel1->setAutoFillBackground(true);
  QPalette panel_palette = Panel1->palette();
  panel_palette.setColor(QPalette::Window, platform::to_qcolor(kPanelColour));
  Panel1->setPalette(panel_palette);
  Image4->lower();

  // The palette, or a window cut off under the button row without one.
  int client_height;
  if (!load_palette()) {
    for (QWidget* w : {static_cast<QWidget*>(Image2), static_cast<QWidget*>(Image3),
                       static_cast<QWidget*>(Bevel1)})
      w->hide();
    client_height = Panel1->y() + stop_button->y() + stop_button->height() + kBottomMargin;
  } else {
    Image3->move(player_left, hand_button->y() + hand_button->height() + 5);
    Image2->move(Image3->x() + Image3->width() + 10, Image3->y());
    Bevel1->setFixedSize(Image2->width() + 2, Image2->height() + 2);
    Bevel1->move(Image2->x() - 1, Image2->y() - 1);
    for (QWidget* w : {static_cast<QWidget*>(Image2), static_cast<QWidget*>(Image3),
                       static_cast<QWidget*>(Bevel1)})
      w->show();
    Bevel1->lower();
    Image4->lower();
    client_height = Panel1->y() + Panel1->height() + kBottomMargin;
  }
  size_window_to_client(QSize(client_width, client_height));

  Panel1->move((client_width - Panel1->width()) / 2, Panel1->y());
  update_reading_line();
}

bool TForm1::load_palette() {
  const QString path = in_folder(program_dir, QStringLiteral("c.cfg"));
  if (!QFileInfo::exists(path)) return false;

  palette_picture =
      QImage(kPaletteColumns * kPaletteCell, kPaletteRows * kPaletteCell, QImage::Format_RGB32);
  palette_picture.fill(Qt::white);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    dialogs().error(QStringLiteral("%1: %2").arg(path, file.errorString()), windowTitle());
  } else {
    const PaletteRead read = parse_palette(file.readAll());
    platform::Canvas canvas(palette_picture);
    for (std::size_t cell = 0; cell < read.colours.size(); ++cell) {
      // Column by column: three cells down, then the top of the next column.
      const int column = int(cell) / kPaletteRows, row = int(cell) % kPaletteRows;
      if (column >= kPaletteColumns) break;  // beyond the palette's last cell
      canvas.brush.colour = read.colours[cell];
      canvas.fill_rect(
          QRect(column * kPaletteCell, row * kPaletteCell, kPaletteCell, kPaletteCell));
    }
    if (read.bad_line > 0)
      dialogs().error(QStringLiteral("%1, line %2: \"%3\" is not a colour number; the palette "
                                     "keeps the colours before it.")
                          .arg(path)
                          .arg(read.bad_line)
                          .arg(read.bad_text),
                      windowTitle());
  }

  Image2->setFixedSize(palette_picture.size());
  Image2->setPixmap(pixmap_of(palette_picture));
  Bevel1->setFixedSize(Image2->width() + 2, Image2->height() + 2);
  Bevel1->lower();
  Image3->setFixedSize(kSwatchSize, kSwatchSize);
  show_picked_colour(kBlack);
  return true;
}

void TForm1::show_picked_colour(uint32_t colour) {
  swatch_picture = QImage(kSwatchSize, kSwatchSize, QImage::Format_RGB32);
  platform::Canvas canvas(swatch_picture);
  canvas.brush.colour = colour;
  canvas.pen.colour = kBlack;
  canvas.pen.width = 1;
  canvas.rectangle(0, 0, swatch_picture.width(), swatch_picture.height());
  if (Image3) Image3->setPixmap(pixmap_of(swatch_picture));
}

void TForm1::pick_colour(uint32_t colour, bool apply_to_selection) {
  picked_colour = colour;
  show_picked_colour(colour);
  if (apply_to_selection && pad_player) pad_player->set_selection_colour(picked_colour);
}

CharacterStore& TForm1::character_store() const {
  if (!character_store_ || character_store_->program_dir() != program_dir ||
      character_store_->database_name() != stroke_db_name)
    character_store_ = std::make_shared<CharacterStore>(program_dir, stroke_db_name);
  return *character_store_;
}

void TForm1::show_ani_writing() {
  stroke_db_present = QFileInfo::exists(in_folder(program_dir, stroke_db_name));
  if (!stroke_db_present)
    dialogs().message(get_lang_text(QStringLiteral("1012")) + get_lang_text(QStringLiteral("1026")),
                      get_lang_text(QStringLiteral("1013")));

  if (stroke_db_present && current_zi != QLatin1String("?") && current_zi != QLatin1String("*")) {
    // A new player for every character; the old one goes once none of its methods runs
    // (a character can change while the old player is still on the call stack).
    if (pad_player) {
      TAnimationPlayer* old_player = pad_player;
      old_player->stop_playback();
      pad_player = nullptr;
      old_player->dispose();
    }
    add_writing_pad(1, pad_width, pad_height);
    pad_player->zoom = pad_zoom;
    pad_player->pen_scale = pad_zoom;

    LoadResult loaded;
    adopt_old_custom_file(udefined_dir, current_zi_unicode);
    const QString custom_file = in_folder(udefined_dir, custom_name() + QStringLiteral(".wrt"));
    if (show_recent) {
      loaded = pad_player->load_writing_file(in_folder(tmp_dir, QStringLiteral("recent.wrt")),
                                             program_dir);
    } else if (use_custom_zi && QFileInfo::exists(custom_file)) {
      loaded = pad_player->load_writing_file(custom_file, program_dir);
    } else {
      const QByteArray key = !current_zi_bytes.isEmpty()
                                 ? current_zi_bytes
                                 : platform::to_code_page(platform::system_code_page(), current_zi);
      loaded = pad_player->load_from_store(character_store(), key, encoding_mode);
    }
    if (loaded.settings_applied) {
      TrackBar1->setValue(loaded.pen_speed);
      TrackBar2->setValue(loaded.stroke_interval);
    }
    glyph_from_settings_file_ = loaded.settings_applied;
    if (kai_model_on && !glyph_from_settings_file_) {
      apply_kai_model();
      pad_player->prepare_background();
      pad_player->refresh_view();
    }
    practice_new_character();
  }
  place_window(false);
}

void TForm1::Display_Writing_Pad() {
  if (stroke_db_present) {
    setWindowTitle(get_lang_text(QStringLiteral("9000")));
    if (pad_player) {
      pad_player->show();
      pad_player->move(pad_player->x(), 0);
      pad_player->setCursor(Qt::ArrowCursor);
    }
    setCursor(Qt::ArrowCursor);
    place_window(false);
  } else {
    dialogs().message(get_lang_text(QStringLiteral("1023")) + get_lang_text(QStringLiteral("1026")),
                      get_lang_text(QStringLiteral("1024")));
  }
}

void TForm1::magnify_click() {
  if (!pad_player) return;
  // Edited strokes come back after the rebuild through "recent".
  if (strokes_modified) {
    const QString error = pad_player->save_custom_character(QStringLiteral("recent"), tmp_dir);
    if (!error.isEmpty()) show_error(error);
    show_recent = true;
  }

  const int largest = largest_pad_size();
  if (can_magnify) {
    pad_width = std::min(int(std::nearbyint(pad_width * kMagnifyStep)), largest);
    pad_zoom = pad_width / double(kSmallestPad);
    if (pad_width >= largest) can_magnify = false;
  } else {
    pad_width = std::max(int(std::nearbyint(pad_width * kShrinkStep)), kSmallestPad);
    pad_zoom = pad_width / double(kSmallestPad);
    if (pad_width <= kSmallestPad) can_magnify = true;
  }

  TrackBar1->setValue(kMagnifiedPenSpeed);
  pad_height = pad_width;
  pad_player->box_width = pad_width;
  pad_player->box_height = pad_width;

  // Provisional layout on the window itself, kept only when the character cannot be shown
  // again at the new size; the rebuild below puts everything back into the panel.
  QWidget* client = centralWidget();
  const int bars_top = pad_player->y() + pad_player->height() + 15;
  TrackBar1->setParent(client);
  TrackBar2->setParent(client);
  TrackBar1->move(pad_player->x(), bars_top);
  TrackBar2->move(TrackBar1->x() + TrackBar1->width(), bars_top);
  const int button_top = TrackBar1->y() + TrackBar1->height() + 5;
  int left = pad_player->x();
  for (const PadButton& b : kPadButtons) {
    QToolButton* button = this->*b.field;
    button->setParent(client);
    button->move(left, button_top);
    button->setToolTip(QString::fromUtf8(b.fixed_hint));
    left += button->width() + kButtonGap;
  }
  zi_inputfield1->setParent(client);
  zi_inputfield1->setFont(QFont(QStringLiteral("Lucida Sans Unicode"), 12));
  zi_inputfield1->move(magnify_button->x() + magnify_button->width() + kButtonGap, button_top);
  zi_inputfield1->setToolTip(QStringLiteral("輸入文字"));
  for (QWidget* w : {static_cast<QWidget*>(TrackBar1), static_cast<QWidget*>(TrackBar2),
                     static_cast<QWidget*>(zi_inputfield1)})
    w->show();
  for (const PadButton& b : kPadButtons) (this->*b.field)->show();

  // Show the character again at the new size; a play under way starts again, an attempt
  // at practice goes on where it was.
  const bool was_playing = pad_player->playing;
  std::optional<practice::AttemptProgress> attempt;
  if (practice_on && practice_pad) attempt = practice_pad->session().progress();
  pad_player->stop_playback();
  show_ani_writing();
  if (!pad_player) return;
  pad_player->rebuild_strokes();
  if (attempt && practice_on && practice_pad)
    practice_pad->resume(*attempt);
  else
    practice_redraw();
  if (was_playing) pad_player->refresh_playback();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The window has been drawn with an empty reading line: the readings are read now, after
  // the first paint.
  if (watched == reading_label && type == QEvent::Paint && reading_line_waits_) {
    reading_line_waits_ = false;
    QMetaObject::invokeMethod(this, &TForm1::update_reading_line, Qt::QueuedConnection);
    return false;
  }
  if (watched == study_window && type == QEvent::Close) end_study();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                     type == QEvent::MouseButtonRelease;
  if (!mouse || watched == nullptr) return QMainWindow::eventFilter(watched, event);
  // While studying the pad is for writing only: between attempts a press must not move the
  // character's strokes as the editor would.
  if (studying && !practice_on && pad_player && watched == pad_player) return true;
  auto* e = static_cast<QMouseEvent*>(event);
  const QPoint at = e->position().toPoint();
  const bool left_held = e->buttons() & Qt::LeftButton;

  // The input field: a click selects its whole text.
  if (watched == zi_inputfield1) {
    if (type == QEvent::MouseButtonRelease) zi_inputfield1->selectAll();
    return false;
  }

  // The palette: a press picks the colour under the mouse and gives it to the selected
  // strokes; dragging with the left button picks colours as it goes.
  if (watched == Image2) {
    if (type == QEvent::MouseButtonRelease) return true;
    if (type == QEvent::MouseMove && !left_held) return true;
    if (!palette_picture.valid(at)) return true;
    pick_colour(platform::from_qrgb(palette_picture.pixel(at)), type == QEvent::MouseButtonPress);
    return true;
  }

  // The swatch: a press opens the colour dialog.
  if (watched == Image3) {
    if (type != QEvent::MouseButtonPress) return true;
    const std::optional<QColor> chosen = dialogs().colour(platform::to_qcolor(picked_colour));
    if (chosen) pick_colour(platform::from_qrgb(chosen->rgb()), true);
    return true;
  }

  // Dragging the panel: by its edge freely, by its face within the client area and never
  // over the player.
  if (watched == Panel1 || watched == Image4) {
    if (type == QEvent::MouseButtonPress) {
      panel_drag_start_ = at;
      return true;
    }
    if (type != QEvent::MouseMove || !left_held) return true;
    const int dx = at.x() - panel_drag_start_.x();
    const int dy = at.y() - panel_drag_start_.y();
    if (watched == Panel1) {
      Panel1->move(Panel1->x() + dx, Panel1->y() + dy);
      return true;
    }
    const QWidget* client = centralWidget();
    const int client_width = client->width(), client_height = client->height();
    int new_left = Panel1->x() + dx;
    if (new_left > 0 && new_left + Panel1->width() < client_width) {
      // moves
    } else if (new_left < 0) {
      new_left = 0;
    } else if (new_left + Panel1->width() > client_width) {
      new_left = client_width - Panel1->width();
    } else {
      new_left = Panel1->x();
    }
    const int lowest_top = pad_player ? pad_player->y() + pad_player->height() +
                                            reading_line_applied + kPanelGapUnderPlayer
                                      : Panel1->y();
    int new_top = Panel1->y() + dy;
    if (!(new_top > lowest_top && new_top + Panel1->height() < client_height - kBottomMargin))
      new_top = lowest_top;
    Panel1->move(new_left, new_top);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
