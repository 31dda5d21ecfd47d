/*
 * Builds the main window and its menus, and routes events from the clipboard, the menus, the mouse
 * and the player to the methods that handle them. The constructor creates the menu entries,
 * connects the clipboard sources and then runs the start-up, so the later steps find the entries
 * in place. A chosen entry reaches its handler through a table of method pointers. A right click
 * opens the pop-up menu only after the button is released, and closing is put off while a long
 * piece of work runs.
 */
#include "shell/mainwindow.h"

#include "export/gif_export.h"
#include "export/stepwindow.h"
#include "platform/clipboard_reader.h"
#include "platform/clipboard_watch.h"
#include "platform/modal.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSlider>
#include <QWidget>
#include <functional>

TForm1::TForm1(const ShellEnvironment& environment, QWidget* parent)
    : QMainWindow(parent), env_(environment) {
  setWindowTitle(QStringLiteral("筆韻軒"));
  setCentralWidget(new QWidget(this));
  // The entry pointers are null until this has run, so it has to come before FormCreate, whose
  // steps work with the menus.
  build_menus();
  if (env_.use_clipboard) {
    clipboard_reader = new platform::ClipboardReader(this);
    connect(clipboard_reader, &platform::ClipboardReader::text_read, this,
            &TForm1::clipboard_text_arrived);
    // The signal carries no text: clipboard_changed asks for it, and the answer arrives later
    // through text_read.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &TForm1::clipboard_changed);
    // Without a watch for this session the result is null and only Qt's signal reports copies.
    // With one, a copy can arrive by both roads, so the source is passed along to tell them apart.
    if (auto* watch = platform::start_session_clipboard_watch(this))
      connect(watch, &platform::ClipboardWatch::textCopied, this, [this](const QString& text) {
        clipboard_copy_reported(platform::CopySource::wayland, text);
      });
  }
  // Text that waited for the dialogs is taken from the event loop, once the code that
  // opened the last dialog has returned.
  connect(&platform::ModalWatch::instance(), &platform::ModalWatch::all_closed, this,
          &TForm1::intake_after_dialogs, Qt::QueuedConnection);
  // The whole start-up happens inside the constructor; startup_failed and end_requested hold its
  // outcome for the creator of the window.
  FormCreate();
}

// The QPointer is null if the player is gone already, and deleting null does nothing. Left to Qt,
// a child widget would go only in the base class destructor, after this class's members.
TForm1::~TForm1() {
  // The player calls back into the window while it stops; end it while the window is whole.
  delete pad_player.data();
}

namespace {

// The menu owns the entry. The object name is the component name, by which findChild can reach it.
QAction* add_entry(QMenu* menu, const QString& name, const QString& caption, bool checkable = false,
                   bool checked = false) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setCheckable(checkable);
  action->setChecked(checked);
  return action;
}

QMenu* add_submenu(QMenu* parent, const QString& name, const QString& caption) {
  QMenu* menu = parent->addMenu(caption);
  menu->setObjectName(name);
  return menu;
}

QAction* add_separator(QMenu* menu, const QString& name = {}) {
  QAction* separator = menu->addSeparator();
  if (!name.isEmpty()) separator->setObjectName(name);
  return separator;
}

}  // namespace

void TForm1::build_menus() {
  // Captions are those the window carries before the language texts are applied.
  N11 = menuBar()->addMenu(QStringLiteral("檔案"));
  N11->setObjectName("N11");
  N16 = add_submenu(N11, "N16", QStringLiteral("自定文字"));
  N17 = add_entry(N16, "N17", QStringLiteral("更新"));
  N19 = add_entry(N16, "N19", QStringLiteral("刪除"));
  N14 = add_submenu(N11, "N14", QStringLiteral("動畫"));
  Gif1 = add_entry(N14, "Gif1", QStringLiteral("輸出到網頁動畫(Gif)"), true, false);
  add_separator(N14);
  // No action group is made here, so Qt toggles only the clicked entry; the mark of the other size
  // has to be changed in code.
  N1001 = add_entry(N14, "N1001", "100%", true, true);
  N501 = add_entry(N14, "N501", "50%", true, false);
  add_separator(N11);
  N28 = add_entry(N11, "N28", QStringLiteral("儲存筆劃檔案..."));
  practicesheet1 = add_entry(N11, "practicesheet1", QStringLiteral("儲存練習紙 (PDF)..."));
  saveshapes1 = add_entry(N11, "saveshapes1", QStringLiteral("儲存選擇字形..."));
  saveshapes1->setVisible(false);
  N26 = add_entry(N11, "N26", QStringLiteral("儲存設定..."));
  N15 = add_separator(N11, "N15");
  N47 = add_entry(N11, "N47", QStringLiteral("設定..."));
  N48 = add_separator(N11, "N48");
  N47->setVisible(false);
  N48->setVisible(false);
  N27 = add_entry(N11, "N27", QStringLiteral("開啟練習簿"));
  N27->setVisible(false);
  N38 = add_entry(N11, "N38", QStringLiteral("離開"));

  N1 = menuBar()->addMenu(QStringLiteral("檢視"));
  N1->setObjectName("N1");
  // The ticks given here match the starting values of show_nine_grid, show_pencil,
  // show_flash_bar_on and, for n18, use_custom_zi. Change a default in both places.
  N2 = add_entry(N1, "N2", QStringLiteral("九宮格"), true, true);
  N13 = add_entry(N1, "N13", QStringLiteral("鉛筆"), true, true);
  N20 = add_entry(N1, "N20", QStringLiteral("閃爍棒"), true, true);
  N39 = add_entry(N1, "N39", QStringLiteral("逐格筆順"));
  add_separator(N1);
  N111 = add_entry(N1, "N111", "Zoom to 1:1");
  N111->setVisible(false);
  n18 = add_entry(N1, "n18", QStringLiteral("使用自定文字"), true, true);
  add_separator(N1);
  N30 = add_submenu(N1, "N30", QStringLiteral("語系"));
  N31 = add_entry(N30, "N31", QStringLiteral("中文(繁體)"), true);
  N32 = add_entry(N30, "N32", QStringLiteral("中文(簡體)"), true);
  N33 = add_entry(N30, "N33", QStringLiteral("英文 / English"), true);
  N33->setShortcut(Qt::Key_F12);
  N45 = add_entry(N30, "N45", "-");
  N45->setVisible(false);
  N34 = add_submenu(N1, "N34", QStringLiteral("編碼"));
  N50 = add_entry(N34, "N50", "Autodetect", true);
  n35 = add_entry(N34, "n35", "Unicode (Traditional)", true);
  n36 = add_entry(N34, "n36", "Unicode (Simplified)", true);
  n37 = add_entry(N34, "n37", "Big 5", true);
  n60 = add_entry(N34, "n60", "GB", true);
  // A separator until a language text names it (then the system code page entry).
  n61 = add_entry(N34, "n61", "-", true);
  n61->setSeparator(true);
  Configure1 = add_entry(N34, "Configure1", "Configure...");
  Configure1->setVisible(false);
  add_separator(N1);
  N43 = add_submenu(N1, "N43", QStringLiteral("字庫"));
  N41 = add_entry(N43, "N41", QStringLiteral("繁體字庫"), true);
  N42 = add_entry(N43, "N42", QStringLiteral("簡體字庫"), true, true);

  N6 = menuBar()->addMenu(QStringLiteral("輔助"));
  N6->setObjectName("N6");
  N7 = add_entry(N6, "N7", QStringLiteral("軟件更新..."));
  add_separator(N6);
  N8 = add_entry(N6, "N8", QStringLiteral("使用說明"));

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  savepicture1 = add_entry(PopupMenu1, "savepicture1", "save picture");
  add_separator(PopupMenu1);
  N22 = add_entry(PopupMenu1, "N22", QStringLiteral("加入閃爍棒"));
  N21 = add_entry(PopupMenu1, "N21", QStringLiteral("刪除閃爍棒"));
  add_separator(PopupMenu1);
  N25 = add_entry(PopupMenu1, "N25", QStringLiteral("刪除這個自定的文字"));
  add_separator(PopupMenu1);
  N5 = add_entry(PopupMenu1, "N5", QStringLiteral("置於螢光幕最上層"), true, true);
  add_separator(PopupMenu1);
  N4 = add_entry(PopupMenu1, "N4", QStringLiteral("關於本軟件....."));

  const std::pair<QAction*, void (TForm1::*)()> handlers[] = {
      {N17, &TForm1::N17Click},
      {N19, &TForm1::N19Click},
      {N26, &TForm1::N26Click},
      {N47, &TForm1::N47Click},
      {N38, &TForm1::N38Click},
      {N2, &TForm1::N2Click},
      {N13, &TForm1::N13Click},
      {N20, &TForm1::N20Click},
      {n18, &TForm1::N18Click},
      {N31, &TForm1::N31Click},
      {N32, &TForm1::N32Click},
      {N33, &TForm1::N33Click},
      {N45, &TForm1::N45Click},
      {N41, &TForm1::N41Click},
      {N42, &TForm1::N42Click},
      {N7, &TForm1::N7Click},
      {N8, &TForm1::N8Click},
      {N22, &TForm1::N22Click},
      {N21, &TForm1::N21Click},
      {N25, &TForm1::N25Click},
      {N5, &TForm1::N5Click},
      {N4, &TForm1::N4Click},
      {N39, &TForm1::N39Click},
      {N28, &TForm1::N28Click},
      {practicesheet1, &TForm1::practicesheet1Click},
      {savepicture1, &TForm1::savepicture1Click},
      {Gif1, &TForm1::Gif1Click},
      {N1001, &TForm1::N1001Click},
      {N501, &TForm1::N501Click},
  };
  // The table is gone when the constructor ends, so the lambda keeps its own copy of the method
  // pointer. It also drops the checked state that triggered carries. A checkable entry has already
  // toggled itself when its handler runs.
  for (const auto& [action, handler] : handlers)
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  for (QAction* entry : {N50, n35, n36, n37, n60, n61})
    connect(entry, &QAction::triggered, this, [this, entry] { choose_encoding(entry); });
  // These come last because they may place entries relative to those above: build_kai_menu looks
  // up N20 in N1 and inserts its own entry after it.
  build_practice_menus();
  build_study_menus();
  build_find_menus();
  build_kai_menu();
  build_reading_menus();
}

// The player may ask before the sliders exist; it then gets 2 here and 0 for the stroke interval.
int TForm1::pen_speed_position() const {
  return TrackBar1 ? TrackBar1->value() : 2;
}

int TForm1::stroke_interval_position() const {
  return TrackBar2 ? TrackBar2->value() : 0;
}

void TForm1::focus_pad() {
  if (Panel1) Panel1->setFocus();
}

void TForm1::show_error(const QString& text) {
  dialogs().error(text, windowTitle());
}

void TForm1::show_information(const QString& text) {
  dialogs().message(text, windowTitle());
}

// The leading :: is needed: inside the class the plain name would find this method and hide the
// free function. Texts are looked up by id when the export asks for them.
void TForm1::save_frames_as_gif(const std::vector<FrameRecord>& frames, double scale) {
  ::save_frames_as_gif(frames, scale, dialogs(), output_dir,
                       [this](const QString& id) { return get_lang_text(id); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A sheet being written ends cleanly first; the window closes then.
  if (long_work_running_) {
    close_after_long_work_ = true;
    event->ignore();
    return;
  }
  // False means that modified strokes could not be saved; ignoring the event keeps the window open
  // with them.
  if (close_requested())
    event->accept();
  else
    event->ignore();
}

namespace {

// Waits for the right mouse button to come up anywhere in the program, lets the release
// reach its widget, then runs the action from the event loop.
class RightReleaseWatch : public QObject {
 public:
  RightReleaseWatch(QObject* parent, std::function<void()> action)
      : QObject(parent), action_(std::move(action)) {
    // A filter on the application sees the release whichever widget it goes to.
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // One release can pass the filter more than once, for the native window and then for the
    // widget; done_ keeps the action from being queued twice.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && !done_) {
      done_ = true;
      qApp->removeEventFilter(this);
      // Queued on the parent, the action runs after the release has been delivered, and is dropped
      // if the window is destroyed first.
      QMetaObject::invokeMethod(parent(), action_, Qt::QueuedConnection);
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> action_;
  bool done_ = false;
};

}  // namespace

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  // Under X11 the menu is asked for while the right button is still down. Opened then, it
  // would take the release away from the pad, whose editor would never see its button come
  // up, and the release itself could choose an entry. It opens once the button is up.
  if (event->reason() == QContextMenuEvent::Mouse &&
      QGuiApplication::mouseButtons().testFlag(Qt::RightButton)) {
    menu_position_ = event->globalPos();
    // One watch serves repeated requests. Asked at (100, 100) and again at (120, 100) before the
    // release, the menu opens once, at the second point.
    if (!menu_on_release_)
      menu_on_release_ = new RightReleaseWatch(this, [this] {
        // Cleared before the menu opens, because that call returns only when the menu closes and
        // the next right click needs a watch of its own.
        menu_on_release_ = nullptr;
        open_pop_up_menu(menu_position_);
      });
    return;
  }
  open_pop_up_menu(event->globalPos());
}

void TForm1::open_pop_up_menu(QPoint global_position) {
  // Lives until exec returns, so text arriving while the menu is open waits; the end of the last
  // such scope leads to intake_after_dialogs.
  const platform::ModalScope open;
  // Refilled at each opening, since the character shown may have changed since the last one.
  update_variant_entries();
  PopupMenu1->exec(global_position);
}
