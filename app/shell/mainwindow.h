#pragma once
// The main window: the writing pad with its control panel, the menus, the text intake from
// the clipboard and the input field, and the window's start-up and settings.
//
// The class is one window but its methods live in one file per concern:
//   mainwindow.cpp     construction, menus, the player's host interface
//   startup.cpp        FormCreate, folders, the configuration records, place_window, close
//   lang_texts.cpp     the language table in use, apply_lang_texts, language switching
//   writing_pad.cpp    add_writing_pad, show_ani_writing, magnify, palette, panel dragging
//   text_intake.cpp    clipboard, TextCopyDetected, show_text, the encoding menu
//   commands.cpp       display switches, database switch, user-defined characters, about,
//                      web pages, configuration program, exit
//   export_commands.cpp  stroke-order sheets, the pad's picture, the animated GIF
//   practice_sheet_command.cpp  the printable practice sheet (PDF), its settings, --worksheet
//   practice_commands.cpp  practice mode, its leniency, the review, stepping through strokes
//   study_commands.cpp     study: the study list, the day's reviews written from memory
//   reading_commands.cpp  the reading line under the pad, its View choice, the other form

#include "chardata/character_store.h"
#include "chardata/readings.h"
#include "export/practice_pdf.h"
#include "export/stroke_sheet.h"
#include "platform/copy_sources.h"
#include "platform/dialogs.h"
#include "player/animationplayer.h"
#include "player/player_host.h"
#include "settings/config_records.h"
#include "settings/lang_table.h"
#include "settings/worksheet_settings.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace recognition {
class FindWindow;
}  // namespace recognition
namespace practice {
class PracticePad;
struct AttemptSummary;
}  // namespace practice
namespace study {
class StudyStore;
class StudyWindow;
struct StudyItem;
enum class Grade;
}  // namespace study

class QAction;
class QActionGroup;
class TForm8;
class TForm9;
class WorksheetDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QSystemTrayIcon;
class QToolButton;
namespace platform {
class ClipboardReader;
}

// Where the window finds its files and whom it asks; main() fills it from the system,
// tests from temporary folders.
struct ShellEnvironment {
  QString program_dir;    // the program's own folder (data files)
  QString documents_dir;  // the user's documents folder; empty: not found
  QString desktop_dir;    // default output folder
  QSize screen_size{1280, 1024};
  // The user's locale ("zh_TW.UTF-8"), which chooses the language and database of a first
  // run; empty: English.
  QString locale_name;
  platform::Dialogs* dialogs = nullptr;
  bool use_clipboard = true;  // off in tests that have no clipboard to share
  // Opens a page or file in the desktop's browser; empty: the desktop's own handler.
  std::function<bool(const QUrl&)> open_url;
};

class TForm1 : public QMainWindow, public PlayerHost {
  Q_OBJECT

 public:
  // Runs the start-up sequence (FormCreate).
  explicit TForm1(const ShellEnvironment& environment, QWidget* parent = nullptr);
  ~TForm1() override;

  // --- Start-up and configuration (startup.cpp) ---
  void FormCreate();
  // FormCreate's steps, in their order.
  void put_own_text_on_clipboard();
  void init_program_dir();
  void set_program_icon();
  bool make_user_folders();
  void set_session_defaults();
  void read_preferences(bool conf_usable);
  bool stroke_index_opens();
  void set_up_window_and_menus();
  void load_language();
  void check_stroke_database();
  void read_settings(bool conf_usable);  // sys.cfg, config.dat, practice.cfg, reading.cfg
  void read_picture_settings(bool conf_usable);
  void set_pad_defaults();
  void check_text_list();
  void show_first_display();
  void restore_saved_entries();
  void show_first_character();
  void place_window(bool initial);
  void save_prefer();
  // Takes the confirmed output settings; false when config.dat could not be written (the
  // error was shown), so that the dialog stays open.
  bool updatecfg(const QString& new_output_dir, const ConfigRec& new_config);
  void read_output_dir();
  // FormClose: asks to save modified strokes. False when they could not be saved (the
  // error was shown): the window stays open with them.
  bool close_requested();
  bool startup_failed = false;
  bool end_requested = false;  // a start-up step asked the program to end

  // Folders (with a trailing "/")
  QString program_dir, user_data_dir, conf_dir, tmp_dir, udefined_dir, work_dir, output_dir;
  QString stroke_db_name = "strokes.cdf";
  QString stroke_idx_name = "strokes-idx.dat";
  bool stroke_db_present = false;
  PreferRec prefer_rec;
  ConfigRec config_rec;

  // --- Language texts (lang_texts.cpp) ---
  LangTable lang_table;
  QString lang_file;
  QString get_lang_text(const QString& id) const { return lang_table.get_lang_text(id); }
  void load_lang_file(const QString& name);
  void apply_lang_texts();
  void N31Click();
  void N32Click();
  void N33Click();
  void N45Click();

  // --- Writing pad (writing_pad.cpp) ---
  void add_writing_pad(int count, int width, int height);
  void create_pad_controls();
  bool bind_pad_buttons(int first_left, int button_top);
  void show_ani_writing();
  // The store of the chosen stroke database, through which every character is loaded:
  // opened at its first use and again after a change of database.
  CharacterStore& character_store() const;
  void Display_Writing_Pad();
  void magnify_click();
  bool load_palette();
  void show_picked_colour(uint32_t colour);
  void pick_colour(uint32_t colour, bool apply_to_selection);
  int largest_pad_size() const;

  QPointer<TAnimationPlayer> pad_player;
  int pad_width = 200, pad_height = 200;
  double pad_zoom = 1.0;
  bool can_magnify = true;
  bool keep_zoom = true;
  uint32_t picked_colour = 0x000000;  // the window's pen colour, from the palette

  QWidget* Panel1 = nullptr;
  QLabel* Image4 = nullptr;  // the panel's background
  QSlider* TrackBar1 = nullptr;
  QSlider* TrackBar2 = nullptr;
  QToolButton* hand_button = nullptr;
  QToolButton* alt_colour_button = nullptr;
  QToolButton* replay_button = nullptr;
  QToolButton* pause_button = nullptr;
  QToolButton* stop_button = nullptr;
  QToolButton* magnify_button = nullptr;
  QLineEdit* zi_inputfield1 = nullptr;
  QLabel* Image2 = nullptr;  // the palette
  QLabel* Image3 = nullptr;  // the picked colour
  QFrame* Bevel1 = nullptr;
  QImage palette_picture;
  QImage swatch_picture;

  // --- Text intake (text_intake.cpp) ---
  void TextCopyDetected(const QString& text);
  void show_text(const QString& text);
  void set_clipboard_text(const QString& text);
  // The clipboard changed: its text is asked for, without waiting for its holder.
  void clipboard_changed();
  // The clipboard's text, once its holder has answered.
  void clipboard_text_arrived(const QString& text);
  // A text the clipboard holds, as reported by one road (X11 or the Wayland watch).
  void clipboard_copy_reported(platform::CopySource source, const QString& text);
  // A text for the pad, from the clipboard or the input field (Enter). While a dialog of
  // ours is open it waits; the latest text waiting is taken once every dialog is closed.
  enum class TextSource { kClipboard, kField };
  void receive_text(const QString& text, TextSource source);
  void intake_after_dialogs();
  platform::ClipboardReader* clipboard_reader = nullptr;
  // Asks "1001" and saves the strokes as the user's character when they were modified.
  // False when the save failed (the error was shown): the strokes must not be dropped.
  bool ask_to_save_strokes();
  void choose_encoding(QAction* entry);

  QString current_zi;           // the character in database form, read as text
  QByteArray current_zi_bytes;  // the database form itself, the key without ".wrt"
  QString current_zi_unicode;   // the character itself
  int encoding_mode = 5;
  bool autodetect_encoding = false;
  bool intake_enabled = false;
  bool strokes_modified = false;
  bool show_recent = true;
  bool use_custom_zi = true;

  // --- Commands (commands.cpp) ---
  void N2Click();
  void N13Click();
  void N20Click();
  void N18Click();
  void N22Click();
  void N21Click();
  void N41Click();
  void N42Click();
  void N5Click();
  void N4Click();
  void N7Click();
  void N8Click();
  void N26Click();
  void N47Click();
  void N38Click();
  void N17Click();  // save the strokes as the user's character
  // N17Click's work: false when the save failed (the error was shown).
  bool store_custom_character();
  void N19Click();  // delete the user's character (menu)
  void N25Click();  // delete the user's character (pop-up menu)
  void IE_connect_site(const QString& url);
  // The manual of the language in use, in the program folder.
  QString manual_file() const;
  // The version and the folders of the program's files, in the language in use.
  QString version_and_folders_text() const;

  // --- Export commands (export_commands.cpp) ---
  StrokeSheet draw_stroke_sheet(SheetPurpose purpose);
  // Before a sheet: edited strokes are kept as the user's character, the play stops, the
  // selection goes and the character is shown again from where it is kept, so that the
  // sheet shows what the pad shows. False when the edits could not be kept.
  bool prepare_pad_for_sheet();
  void N39Click();  // the step-by-step window
  void N28Click();  // save the stroke-order sheet as JPEG
  void savepicture1Click();
  void Gif1Click();
  void N1001Click();
  void N501Click();
  // The practice sheet (practice_sheet_command.cpp): the current character, or every
  // distinct Chinese character of the input field when it holds several.
  void practicesheet1Click();
  std::vector<PracticeCharacter> practice_sheet_characters(QStringList& left_out,
                                                           QStringList& errors);
  // Each of the characters from the stroke database (or the user's own); those without
  // strokes are left out and named.
  std::vector<PracticeCharacter> load_sheet_characters(const QStringList& several,
                                                       QStringList& left_out, QStringList& errors);
  // Every reading of the kind chosen and the meaning of each character (of the first count).
  void add_readings(std::vector<PracticeCharacter>& characters, WorksheetReading kind,
                    std::size_t count = SIZE_MAX);
  // The worksheet settings as last confirmed; a damaged file is reported when asked.
  WorksheetSettings read_worksheet_settings_file(bool report);
  PracticeSheetStyle worksheet_style(const WorksheetSettings& settings) const;
  // Writes the sheet with its readings: an empty result, or the error.
  // progress, when given, may stop the work (*cancelled then, and nothing written).
  QString write_worksheet(const QString& path, std::vector<PracticeCharacter> characters,
                          const WorksheetSettings& settings, const SheetProgress& progress = {},
                          bool* cancelled = nullptr);
  // A sheet is being written with its progress shown; a close request meanwhile waits for
  // its end.
  bool long_work_running_ = false;
  bool close_after_long_work_ = false;
  // The command line's sheet: every distinct Chinese character of text, with the saved
  // settings, to path, without asking. True when it was written; said gets what would
  // have been shown (characters left out, the error), left_out how many were left out.
  bool worksheet_to_file(const QString& path, const QString& text, QString* said,
                         qsizetype* left_out_count = nullptr);
  // The characters left out of a sheet, named (the first few dozen, then how many more),
  // after a head that says whether the sheet was made without them or not made at all.
  QString left_out_text(const QStringList& left_out, bool sheet_made) const;
  QString worksheet_settings_path() const { return conf_dir + QStringLiteral("worksheet.cfg"); }
  // The worksheet settings dialog, made when first needed; a test may set its own.
  WorksheetDialog* worksheet_dialog = nullptr;
  WorksheetDialog* worksheet_settings_dialog();
  void switch_stroke_database(const QString& database);
  QString custom_name() const;  // four hex digits of current_zi_unicode

  // --- Practice and stepping (practice_commands.cpp) ---
  void build_practice_menus();
  void apply_practice_texts();
  void read_practice_settings();
  void practice_click();  // the practice entry: on or off
  // Quietly: a character without strokes to practise says nothing (the study skips it).
  void set_practice(bool on, bool quietly = false);
  // A new player shows a character: stepping starts over, practice begins a new attempt.
  void practice_new_character();
  // The pad was drawn over by a switch: the attempt shows again.
  void practice_redraw();
  // The replay button ends an attempt before the play.
  void practice_before_play();
  void practice_finished(const practice::AttemptSummary& summary);
  void practice_play();  // the end of an attempt: the character plays in two colours
  void choose_leniency(double leniency);
  void review_click();
  enum class Step { kBack, kForward, kFirst, kLast };
  void step_strokes(Step step);
  QString practice_log_path() const { return user_data_dir + QStringLiteral("practice.log"); }
  QString practice_settings_path() const { return conf_dir + QStringLiteral("practice.cfg"); }

  bool practice_on = false;
  // An attempt ended and its character plays: practice goes on with the next character
  // that arrives (the menu entry stays ticked).
  bool practice_goes_on = false;
  double practice_leniency = 1.0;
  QPointer<practice::PracticePad> practice_pad;
  int strokes_stepped = -1;  // strokes shown while stepping; -1: not stepping
  std::vector<QString> review_queue;
  std::vector<QString> review_most_often;  // per character of the queue: "Most often: ..."
  std::size_t review_next = 0;
  QMenu* practice_leniency_menu = nullptr;
  QMenu* step_menu = nullptr;
  QAction *practice_entry = nullptr, *review_entry = nullptr, *strict_entry = nullptr,
          *normal_entry = nullptr, *lenient_entry = nullptr, *step_back_entry = nullptr,
          *step_forward_entry = nullptr, *step_first_entry = nullptr, *step_last_entry = nullptr;

  // --- Study (study_commands.cpp) ---
  void build_study_menus();
  void apply_study_texts();
  void study_click();           // File: the day's queue in the study window
  void study_this_character();  // the character shown joins the study list
  // Adds characters to the study list and says how many were new to it.
  void add_to_study(const std::vector<QString>& characters);
  void add_study_list(const QString& id);  // one of the lists made from Unihan
  // A character was looked up: with the option on it joins the study list.
  void study_looked_up();
  // The records, opened at the first use; false with the message shown when they cannot be.
  bool open_study();
  void present_study_item();  // the next character of the queue, or the end of the day
  void study_attempt_finished(const practice::AttemptSummary& summary);
  void study_show_me();  // the learner gives up: the character plays
  void study_write_it();
  void study_graded(study::Grade grade);
  void update_study_counts();  // the window's counts and the main window's tooltip
  void end_study();            // the window was closed: the pad is the pad again
  QString study_path() const { return user_data_dir + QStringLiteral("study.sqlite"); }
  std::shared_ptr<study::StudyStore> study_store;
  QPointer<study::StudyWindow> study_window;
  std::shared_ptr<std::vector<study::StudyItem>> study_queue;
  std::size_t study_next = 0;
  bool studying = false;
  bool study_writing = false;   // the attempt under way is from memory and counts
  bool study_revealed = false;  // the learner gave up on it
  qint64 study_started_ms = 0;  // when the prompt was shown
  std::array<int, 4> study_session_grades{};  // this session's reviews: again .. easy
  bool practice_from_memory = false;
  QAction *study_entry = nullptr, *study_this_entry = nullptr, *study_looked_up_entry = nullptr,
          *study_copied_entry = nullptr;
  QMenu* study_add_menu = nullptr;
  std::vector<std::pair<QAction*, QString>> study_list_entries;  // the entry, its text id

  // --- Find by drawing (find_commands.cpp) ---
  void build_find_menus();
  void apply_find_texts();
  void find_by_drawing_click();  // opens the window, reading the handwriting data first
  // Moves a window that works with the pad (Find by Drawing, Study) beside the main
  // window, on its screen.
  void place_beside_pad(QWidget* window);
  QString recognizer_path() const { return program_dir + QStringLiteral("recognizer.dat"); }
  QPointer<recognition::FindWindow> find_window;
  QAction* find_entry = nullptr;

  // --- The Kai model under the strokes (kai_commands.cpp) ---
  void build_kai_menu();
  void apply_kai_texts();
  void kai_model_click();
  // Draws the pad's Kai picture for the character shown: the glyph when the switch is on,
  // white when it is off; nothing when the character's settings file chose for itself.
  void apply_kai_model();
  QAction* kai_model_entry = nullptr;
  bool kai_model_on = false;
  bool glyph_from_settings_file_ = false;  // the shown character's .def set its background

  // --- Readings (reading_commands.cpp) ---
  void build_reading_menus();
  void apply_reading_texts();
  // Reads the reading chosen in View (start-up).
  void read_reading_settings();
  // The readings table, opened at its first use; a damaged file leaves it empty and says
  // why in readings_error.
  const ReadingsTable* readings_table() const;
  // The reading shown: the user's choice, else the one the interface language suggests.
  ReadingKind reading_kind() const;
  void choose_reading(ReadingKind kind);
  // The character the pad shows (着 for its entry "001"); empty when none.
  QString shown_character() const;
  // The height the reading line takes under the pad (0 when no reading is shown).
  int reading_line_height() const;
  // Puts the reading line under the pad and fills it for the shown character.
  void update_reading_line();
  // The shown character's other forms (traditional or simplified) that the intake finds.
  QStringList other_forms(bool traditional) const;
  // Fills the pop-up menu's "other form" entries for the shown character.
  void update_variant_entries();
  // "讓 ràng · allow, permit, yield, concede": the heading of the step window.
  QString character_heading() const;
  QString reading_settings_path() const { return conf_dir + QStringLiteral("reading.cfg"); }

  mutable std::shared_ptr<CharacterStore> character_store_;
  mutable std::shared_ptr<const ReadingsTable> readings;
  mutable QString readings_error;  // the readings file is damaged: the line says so
  // Start-up leaves the reading line empty until the window has been drawn once: the
  // readings file is opened for it only then.
  bool reading_line_waits_ = false;
  std::optional<ReadingKind> chosen_reading;
  QLabel* reading_label = nullptr;
  int reading_line_applied = 0;  // the height the current layout gave the reading line
  QMenu* reading_menu = nullptr;
  QAction *pinyin_entry = nullptr, *zhuyin_entry = nullptr, *jyutping_entry = nullptr,
          *no_reading_entry = nullptr;
  std::vector<QAction*> variant_entries;  // pop-up menu: one per other form

  // Display switches and the switches the player reads
  bool show_nine_grid = true, show_pencil = true, show_flash_bar_on = true;
  int grid_style_value = 1;
  bool two_colour_switch = true, grey_base_switch = true, edit_marks_switch = true;
  bool edit_select_mode_on = true;
  int flash_times_value = 3;
  bool adding_flash_on = false;
  bool trace_new_points_on = true;
  bool frame_capture_on = false;

  // --- Menus (mainwindow.cpp); component names as in the form ---
  QMenu *N11 = nullptr, *N16 = nullptr, *N14 = nullptr, *N1 = nullptr, *N30 = nullptr,
        *N34 = nullptr, *N43 = nullptr, *N6 = nullptr, *PopupMenu1 = nullptr;
  QAction *N17 = nullptr, *N19 = nullptr, *Gif1 = nullptr, *N1001 = nullptr, *N501 = nullptr,
          *N28 = nullptr, *saveshapes1 = nullptr, *N26 = nullptr, *N15 = nullptr, *N47 = nullptr,
          *N48 = nullptr, *N27 = nullptr, *N38 = nullptr, *N2 = nullptr, *N13 = nullptr,
          *N20 = nullptr, *N39 = nullptr, *N111 = nullptr, *n18 = nullptr, *N31 = nullptr,
          *N32 = nullptr, *N33 = nullptr, *N45 = nullptr, *N50 = nullptr, *n35 = nullptr,
          *n36 = nullptr, *n37 = nullptr, *n60 = nullptr, *n61 = nullptr, *Configure1 = nullptr,
          *N41 = nullptr, *N42 = nullptr, *N7 = nullptr, *N8 = nullptr, *savepicture1 = nullptr,
          *N22 = nullptr, *N21 = nullptr, *N25 = nullptr, *N5 = nullptr, *N4 = nullptr;
  QAction* practicesheet1 = nullptr;  // File: the practice sheet (PDF)
  QSystemTrayIcon* tray_icon = nullptr;

  // The output settings dialog and the step-by-step window. They are made when first
  // needed, so that they do not delay the first character; a test may set its own.
  TForm8* output_settings = nullptr;
  TForm9* step_window = nullptr;
  TForm8* output_settings_dialog();
  TForm9* step_by_step_window();

  // --- PlayerHost ---
  int pen_speed_position() const override;
  int stroke_interval_position() const override;
  bool two_colour_on() const override { return two_colour_switch; }
  void set_two_colour_on(bool on) override { two_colour_switch = on; }
  bool grey_base_on() const override { return grey_base_switch; }
  void set_grey_base_on(bool on) override { grey_base_switch = on; }
  bool show_edit_marks() const override { return edit_marks_switch; }
  void set_show_edit_marks(bool on) override { edit_marks_switch = on; }
  bool show_flash_bar() const override { return show_flash_bar_on; }
  int grid_style() const override { return grid_style_value; }
  QString work_dir_path() const override { return work_dir; }
  QString tmp_dir_path() const override { return tmp_dir; }
  bool edit_select_mode() const override { return edit_select_mode_on; }
  bool adding_flash() const override { return adding_flash_on; }
  int flash_times() const override { return flash_times_value; }
  uint32_t pen_colour() const override { return picked_colour; }
  void set_strokes_modified() override { strokes_modified = true; }
  void focus_pad() override;
  QString lang_text(const QString& id) const override { return get_lang_text(id); }
  void show_error(const QString& text) override;
  void show_information(const QString& text) override;
  void save_frames_as_gif(const std::vector<FrameRecord>& frames, double scale) override;

  // The environment's dialogs; a box without a caption of its own carries the window's title.
  platform::Dialogs& dialogs() { return captioned_dialogs_; }
  const ShellEnvironment& environment() const { return env_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The first placement cannot count the window manager's frame, which is known only once
  // the window is on the screen: the window is placed again when it is (startup.cpp).
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Runs the pop-up menu at a screen position (a modal menu: text intake waits).
  void open_pop_up_menu(QPoint global_position);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_menus();
  // Fixes the window's size round a client area of the given size; while the window is
  // being built the size is only noted, and fixed once its texts are final.
  void size_window_to_client(QSize client);

  ShellEnvironment env_;
  platform::CaptionedDialogs captioned_dialogs_{env_.dialogs, [this] { return windowTitle(); }};
  QString own_clipboard_text_;  // the text the program itself put on the clipboard
  QString pending_text_;        // null: no text waits for the dialogs to close
  TextSource pending_source_ = TextSource::kClipboard;
  // One copy reported by both roads (X11 and the Wayland watch) is taken once.
  platform::CopySources copy_sources_;
  QPoint menu_position_;  // where the pop-up menu opens once the right button is up
  QObject* menu_on_release_ = nullptr;
  QPoint panel_drag_start_;
  std::unique_ptr<TForm9> own_step_window_;  // a window of its own, not the main window's child
  bool window_size_deferred_ = false;
  QSize pending_client_size_;
  // While start-up re-chooses the saved entries, prefer.cfg is not written: it holds them
  // already, or it is damaged and kept as it is until the user changes a preference.
  bool restoring_saved_entries_ = false;
  // Set once start-up has placed the window; cleared when it is placed again with the
  // frame counted (or by the first character change, which keeps it on the screen).
  bool frame_placement_pending_ = false;
  void place_again_with_frame();
  // Start-up's boxes about folders and damaged files wait until the language is loaded;
  // each is made then, in the user's language.
  std::vector<std::function<QString()>> startup_notices_;
  void report_at_startup(std::function<QString()> text);
  void show_startup_notices();
  // A language text, or the English one when the language file lacks it.
  QString lang_text_or(const QString& id, const QString& english) const;
  // A damaged settings file: what is wrong with it and that the defaults are used.
  QString damaged_file_text(const QString& problem) const;
  // A settings file that start-up could not create.
  QString cannot_write_text(const QString& error) const;
  // The strokes were saved but not their outlines, for the reason given.
  QString outlines_not_saved_text(const QString& reason) const;
};
