#pragma once
// Practice on the pad: while a PracticePad is attached to a player, the pad shows the base
// without the character's ink, the editor is off, and every stroke the learner draws with
// the mouse is checked. An accepted stroke is replaced by the model stroke in the pen
// colour; a rejected one shows a moment in the highlight colour and goes; after three misses
// on one stroke the model stroke flashes as a hint. When the last stroke is drawn the pad
// shows a summary and, a moment later, asks for the character to be played.

#include "player/animationplayer.h"
#include "practice/practice_session.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace practice {

class PracticePad : public QObject {
  Q_OBJECT

 public:
  PracticePad(TAnimationPlayer& player, const MatchSettings& settings, QObject* parent = nullptr);
  // Gives the pad back to the editor and shows the character again.
  ~PracticePad() override;

  const PracticeSession& session() const { return *session_; }
  // Shows the attempt again after the pad was drawn over (a switch of the grid or the grey
  // base): the base is made anew, the strokes drawn so far stay.
  void refresh();
  // Takes up an attempt begun on another pad with the same strokes (before Magnify): the
  // strokes accepted there show here, at this pad's scale, and the misses still count. An
  // attempt that had finished shows its summary again and then asks for the play; it is
  // not reported a second time.
  void resume(const AttemptProgress& progress);
  // The text shown in the pad's corner: "right stroke, wrong order", or empty.
  const QString& notice() const { return notice_; }
  TAnimationPlayer* player() const { return player_; }

  // How long things stay on the pad, in ms.
  int rejected_ms = 700;
  int summary_ms = 3000;

  // The timers, so that tests can run them out without waiting.
  QTimer rejected_timer;  // removes a rejected stroke
  QTimer hint_timer;      // one frame of the hint's flashing
  QTimer summary_timer;   // ends the summary: play_requested
  bool hint_flashing() const { return hint_frames_left_ > 0; }
  // One tick of the hint timer: the next frame of the flashing, or the end of the hint.
  void hint_frame();

 signals:
  // The last stroke was drawn; the attempt is over.
  void attempt_finished(const practice::AttemptSummary& summary);
  // The summary has been shown long enough: the character should play.
  void play_requested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void begin_stroke(QPointF at);
  void extend_stroke(QPointF at);
  void end_stroke();
  void show_state();  // base and the accepted strokes
  void show_rejected(const Polyline& drawn);
  void start_hint();
  void finish();
  int ink_width() const;

  QPointer<TAnimationPlayer> player_;
  const QObject* watched_;  // the player, as the object whose events come here
  std::optional<PracticeSession> session_;
  TLineList strokes_;
  QImage base_;
  bool drawing_ = false;
  Polyline drawn_;
  int hint_frames_left_ = 0;
  QString notice_;  // "right stroke, wrong order" until the next stroke begins
  bool done_ = false;
};

}  // namespace practice
