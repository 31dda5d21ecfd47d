#pragma once
// The writing pad's control: shows a character, plays it stroke by stroke and lets the
// user edit its strokes. The window owns one player per character shown.
//
// The player's character data (strokes, raw points, zoom, folders, settings-file switches
// and pictures) is the PlayerCharacter it derives from, so that the character-data
// operations work on it directly. Every drawing "on the control" goes into control_picture
// through control_canvas; paintEvent only copies that picture to the screen.

#include "chardata/beziers.h"
#include "chardata/character_store.h"
#include "chardata/player_character.h"
#include "chardata/wrtfile.h"
#include "imaging/frame_record.h"
#include "platform/canvas.h"
#include "platform/outline_ink.h"
#include "player/device_view.h"
#include "player/player_host.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

class QPainter;

class TAnimationPlayer : public QWidget, public PlayerCharacter {
  Q_OBJECT

 public:
  // Create: the timer (disabled, its tick is play_tick), the lists, the defaults of a new
  // player. The host must outlive the player.
  TAnimationPlayer(QWidget* owner, PlayerHost& host);
  // Destroy: stops the timer before anything else, so no tick reaches a destroyed player.
  ~TAnimationPlayer() override;

  // Sets the defaults, makes the pictures at box size and loads "flashbar.bmp" and
  // "pen.bmp" from program_dir. The caller sets character, box_width and box_height first.
  void init_player(const QString& program_dir);
  void release_resources();

  // --- Fields, in the order of the player's record ---
  QTimer* playtimer = nullptr;
  std::vector<FrameRecord> frames;
  int frame_counter = 1;
  // The play's own clock: milliseconds since start_playback, each tick adding the interval
  // the timer came after (time in a pause does not count). A recorded frame's delay is the
  // time it stood on the pad by this clock.
  qint64 play_clock_ms = 0;
  QImage flash_picture;
  QImage flash_picture_2x;  // the same marker drawn at twice the size, for dense screens
  bool saved_edit_marks = false;
  QImage display;
  TObjList play_list;
  // stroke_list: PlayerCharacter
  int band_left = 0, band_top = 0, band_right = 0, band_bottom = 0;
  int up_x = 0, up_y = 0;
  bool button_down = false;
  bool dragging_point = false;
  bool resizing = false;
  bool banding = false;
  // save_folder, blank_picture: PlayerCharacter
  QImage trace_picture;
  QImage grey_picture;
  int play_pos = 0;
  int stroke_pause = 0;    // ms
  int tick_ms = 0;         // ms
  int current_point = -1;  // index in play_list of the record being played
  TObjList scratch_points;
  int grid_width = 0, grid_height = 0;
  bool at_stroke_start = false;
  // raw_points: PlayerCharacter
  int pen_x = 0, pen_y = 0;
  // work_folder: PlayerCharacter
  bool flash_enabled = true;
  bool move_mode = false;
  bool dragging = false;
  bool trace_new_points = false;
  uint32_t background_colour = 0xFFFFFF;
  int selected_stroke = -1;
  double hit_x = 0, hit_y = 0;
  int dragged_point = 0;
  int last_x = 0, last_y = 0;
  std::vector<int> selection;  // stroke indices, in the order they were selected
  bool coarse_while_dragging = true;
  bool whole_run_pass = false;
  bool playing = false;
  bool two_colour_mode = false;
  uint32_t highlight_colour = 0xFF0000;
  uint32_t base_colour = 0x000000;
  // show_grid, background_picture, background_file, glyph_picture: PlayerCharacter
  QImage base_picture;
  // grey_base, show_glyph, character, box_width, box_height: PlayerCharacter
  double pen_scale = 1.0;
  // zoom: PlayerCharacter
  QImage pen_picture;
  QImage pen_picture_2x;  // the same pen drawn at twice the size, for dense screens
  bool show_pen = false;
  bool show_flash_markers = true;
  bool in_timer_tick_ = false;
  QRect tick_paint_area_;  // asked for during the current timer tick
  int step_ms = 30;
  int overlap_ms = 250;
  int flash_ms = 250;
  bool capture_frames = false;
  int capture_every = 6;
  QString output_folder;
  double gif_scale = 1.0;

  // The control's own picture and its canvas (pen, brush, current position).
  QImage control_picture;
  platform::Canvas control_canvas{control_picture};
  // The canvas of trace_picture keeps its pen and position from tick to tick.
  platform::Canvas trace_canvas{trace_picture};

  // --- Loading and saving (character data) ---
  LoadResult load_from_database(const QByteArray& character, const QString& archive_path,
                                const QString& index_name, int encoding_mode,
                                const QString& program_dir);
  LoadResult load_writing_file(const QString& path, const QString& program_dir);
  LoadResult load_from_store(CharacterStore& store, const QByteArray& character, int encoding_mode);
  QString save_strokes(const QString& name);
  QString save_custom_character(const QString& name, const QString& folder,
                                QString* outlines_not_saved = nullptr);
  // Splits the strokes again (not while playing or dragging) and redraws.
  void rebuild_strokes();

  // --- Playback ---
  void start_playback();
  void play_tick();
  // The play timer's tick: play_tick, then the frames it presented reach the screen in one
  // paint. A posted update would cost the event loop one more round (and the window
  // system one more wake-up) for every frame of a play.
  void timer_tick();
  void paint_tick_frames();
  void stop_playback();
  void toggle_pause();
  void toggle_grey_base();
  void toggle_two_colour();
  void refresh_playback();
  TLineList playback_strokes();
  // Shows the frame; with capture_frames it may be recorded (capture_now: a stroke's last
  // point or a flash). The frame recorded before it gets its delay: the time it stood.
  void present_frame(const QImage& frame, bool capture_now);
  ExpansionSettings expansion_settings() const;

  // --- Rendering ---
  void prepare_background();
  void draw_grid(QImage& picture, int style);
  void draw_cross_grid(QImage& picture);
  void refresh_view();
  void redraw_view() { refresh_view(); }
  void draw_strokes();
  void draw_points(TObjList& list, bool use_fixed_colour, bool recolour, uint32_t colour,
                   bool marks, uint32_t fixed_colour);
  void draw_points_on(QImage& picture, TObjList& list, bool use_fixed_colour, bool recolour,
                      uint32_t colour, bool marks, uint32_t fixed_colour);
  void render_points(QImage& picture, TObjList& list, uint32_t colour, bool recolour,
                     uint32_t fixed_colour, bool use_fixed_colour);
  void draw_curve_run(const TObjList& list, std::size_t& index);
  void draw_curve(TBezier& curve);
  static TFPoints lead_control_point(const TFPoints& points);
  void draw_marks();
  void draw_control_polygon();
  void mark_points(const TObjList& list);
  // The open squares that mark the vertices of a selected stroke.
  static void draw_vertex_marks(platform::Canvas& canvas, const TObjList& list);
  void overlay_bitmap(QImage& destination, const QImage& source, QPoint offset);
  void overlay_centred(QImage& destination, const QImage& source);
  void clear_to_white(QImage& picture);
  // Shows control_picture on the screen.
  void show_control_picture() { request_paint(rect()); }
  // Asks for the area to be painted: at once when a timer tick ends, else by a posted update.
  void request_paint(const QRect& area);

  // --- Editing with the mouse ---
  struct HitRecord {
    int stroke = -1;
    double x = 0, y = 0;
    int point = -1;
  };
  // With Ctrl held, a press on a point of the selected stroke takes that point (reshaping).
  void player_mouse_down(Qt::MouseButton button, Qt::MouseButtons held, int x, int y,
                         Qt::KeyboardModifiers modifiers = {});
  void player_mouse_move(Qt::MouseButtons held, int x, int y);
  void player_mouse_up(Qt::MouseButton button, Qt::MouseButtons held, int x, int y);
  HitRecord find_stroke_at(int x, int y) const;
  int hit_point(int stroke, int x, int y, int r) const;
  // A box given by its corners (left, top, right, bottom), as the editor's geometry uses.
  struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box&) const = default;
  };
  static Box stroke_bounds(const TObjList& stroke);
  // The selected stroke is every run that join marks tie to the run clicked: it is
  // selected, framed, moved, scaled and recoloured whole.
  JoinedRuns selected_runs() const;
  Box selected_bounds() const;
  void shift_selected(double dx, double dy);
  // Moves or scales the outlines of the selected stroke as its points are.
  void transform_selected_outlines(const QTransform& transform);
  // A point of the selected stroke within r of (x, y): its run and index, else stroke -1.
  HitRecord hit_selected_point(int x, int y, int r) const;
  void drag_selected_point(int x, int y);
  static bool point_in_rect(int x, int y, const Box& r);
  bool touches_edge(const Box& r) const;
  void draw_selection_frame();
  void draw_box_outline(int left, int top, int right, int bottom);
  void resize_selected_to(int x, int y);
  void select_in_band();
  void add_flash_marker();
  void delete_selected_flash();
  void clear_selection();
  void set_selection_colour(uint32_t colour);

  // --- Outline ink ---
  // Strokes whose records carry an outline are drawn as that outline, anti-aliased: in a
  // play as a brush along the median reveals it, elsewhere whole. Pen-drawn strokes and
  // fills keep the canvas rules.
  platform::InkLayer ink;  // the outline strokes of the current play, in play order
  // The outline a stroke carries (its records' outline index), -1 when it is pen-drawn.
  int outline_of(const TObjList& stroke) const;
  // Every outline of the list's strokes, filled whole on the picture: in its own pen colour,
  // or in fixed_colour when use_fixed_colour is set.
  void fill_outlines(QImage& picture, const TObjList& list, bool use_fixed_colour,
                     uint32_t fixed_colour) const {
    fill_outlines({&picture}, list, use_fixed_colour, fixed_colour);
  }
  // The same on several pictures of one size, each outline rasterised once.
  void fill_outlines(std::initializer_list<QImage*> pictures, const TObjList& list,
                     bool use_fixed_colour, uint32_t fixed_colour) const;
  // The records of the list that the pen draws: every stroke end, and the records of strokes
  // without an outline.
  static TObjList pen_drawn(const TObjList& list);

  // --- The pad on a dense screen ---
  // Above one device pixel per pixel the screen shows the pad through a DeviceView: the
  // base, outline ink and the pen drawn at device resolution, the rest of control_picture
  // smoothed up to it. At one device pixel per pixel there is none and nothing of it runs.
  // The view for the widget's present device pixel ratio, made (with the base of the last
  // prepare_background) when there is none for it yet; null at a ratio of 1.
  DeviceView* device_view();
  // The base picture at device resolution: frame, background, grid and Kai glyph.
  QImage device_background(const DeviceView& view) const;
  // The grid of the given style on a device picture, lines as thick as the box's times the
  // scale, whole device pixels each.
  void draw_device_grid(QImage& picture, int style, double scale) const;
  // Outlines filled on the control picture outside a play are noted, so that the screen
  // draws them at device resolution. clear_noted_fills starts again from the base.
  void note_outline_fill(const QPainterPath& outline, uint32_t colour) const;
  void note_outline_fills(const TObjList& list, bool use_fixed_colour, uint32_t fixed_colour) const;
  void clear_noted_fills();

  // --- Frame capture ---
  void free_frames();
  // The delay of the last recorded frame: the time it has stood on the pad.
  void end_last_recorded_frame();

  PlayerHost& host() { return host_; }

  // Deletes the player once none of its methods is running any more: now, or when the
  // method that is still on the stack (one waiting for a dialog, say) returns.
  void dispose();
  // True while a method that can open a dialog is running.
  bool busy() const { return busy_ > 0; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Reports what a load found and shows the loaded character's edit view.
  void after_load(const LoadResult& result);
  // The draw_points pass on any canvas; on_control selects the control's pen-up state.
  void draw_points_with(platform::Canvas& canvas, TObjList& list, bool use_fixed_colour,
                        bool recolour, uint32_t colour, bool marks, uint32_t fixed_colour,
                        bool on_control);
  void compose_display(bool clear_first);
  // The steps of play_tick.
  void show_whole_run();
  void finish_stroke(int pause_or_tick);
  void begin_stroke(const TStrokePoint& point, int x, int y, int pause_or_tick);
  void draw_step(const TStrokePoint& point, int x, int y);
  void present_tick_frame(bool last_of_stroke);
  void end_of_play();
  void delete_character_work_file();
  // A stroke drawn in one colour on a fresh white picture of trace_picture's size.
  QImage recoloured_stroke(TObjList stroke, uint32_t colour);

  // The brush of an outline stroke in a play. begin_ink_stroke starts the stroke whose first
  // record is play_list[start]; advance_ink moves the brush to record `at` of it, at an even
  // pace over the stroke's records, and returns the pixels that changed. A stroke whose
  // outline is already in the play (a drawn-whole run, a flash) is not begun twice.
  void begin_ink_stroke(int start);
  QRect advance_ink(int at);
  // The ink stroke of the list's stroke, -1 when it has none in this play.
  int ink_stroke_of(const TObjList& stroke) const;
  // Every outline stroke among play_list's records [from, to) appears whole.
  void reveal_whole_run(int from, int to);
  std::vector<QPointF> median_of_outline(int outline) const;
  std::vector<int> ink_of_outline_;  // the ink stroke of each outline in this play, -1 none
  // When the last recorded frame was shown, in hundredths of a second on the play's clock;
  // -1 before the first.
  qint64 last_capture_cs_ = -1;
  int ink_stroke_ = -1;  // the ink stroke the brush is revealing
  int ink_start_ = 0;    // play_list index of its first record
  int ink_records_ = 0;  // its records after the first, up to its stroke end

  PlayerHost& host_;

  // Held by every method that can reach a dialog (through the host): while one runs, the
  // event loop of that dialog may deliver anything, and the player must outlive it.
  class CallGuard {
   public:
    explicit CallGuard(TAnimationPlayer& player) : player_(player) { ++player_.busy_; }
    ~CallGuard();
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

   private:
    TAnimationPlayer& player_;
  };
  int busy_ = 0;
  bool dispose_requested_ = false;
  // The pen-up state of drawing on the control (the edit view); a play keeps its own in
  // at_stroke_start.
  bool control_pen_up_ = true;

  // Frames are recomposed only where something changed. While display_current_ is set,
  // display holds base + trace + pen (the pen at pen_on_display_), except that the trace
  // may have changed inside trace_changed_. display_changed_ is the area of display changed
  // since the control last showed it; control_shows_display_ says the control holds the
  // last presented display.
  bool display_current_ = false;
  QRect trace_changed_;
  QRect pen_on_display_;
  QRect display_changed_;
  bool control_shows_display_ = false;
  void forget_composition() {
    display_current_ = false;
    control_shows_display_ = false;
  }
  QRect pen_rect_at(int x, int y) const;

  std::unique_ptr<DeviceView> device_view_;
  void paint_device(QPainter& painter, const QRect& area);
  // The outline ink of a play, at box resolution and, with a device view, at device
  // resolution too.
  int ink_add(int outline, std::vector<QPointF> median, uint32_t colour);
  QRect ink_reveal_to(int stroke, double s);
  QRect ink_reveal_all(int stroke);
  void ink_set_colour(int stroke, uint32_t colour);
  void ink_clear();
};

// The records from index `from` on, for as long as each is drawn whole or a stroke end;
// whole_run_length counts them without copying.
TObjList take_whole_run(const TObjList& list, int from);
int whole_run_length(const TObjList& list, int from);
// Appends copies of list's records 0 .. n - 1 (the whole list when n is 0 or too large).
void copy_first_points(TObjList& target, const TObjList& list, int n);
