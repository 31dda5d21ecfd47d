#pragma once
// Practice on the pad: while a PracticePad is attached to a player, the pad shows the base
// without the character's ink, the editor is off, and every stroke the learner draws with
// the mouse is checked. An accepted stroke is replaced by the model stroke in the pen
// colour; a rejected one shows a moment in the highlight colour and goes, and a caption
// says why ("Mind the hook") until the next stroke begins; after a second miss on one
// stroke its model shows in the highlight colour, its start ringed and arrows along it,
// until the learner tries again. When the last stroke is drawn the pad shows a summary and,
// a moment later, asks for the character to be played.
//
// The stroke being drawn, the rejected stroke, the hint and the captions are drawn smoothly
// and noted for the screen, so that on a dense screen they show at its own resolution.

#include "player/animationplayer.h"
#include "practice/practice_session.h"

#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <vector>

namespace practice {

class PracticePad : public QObject {
  Q_OBJECT

 public:
  // From memory, the pad shows nothing of the character until the attempt ends.
  PracticePad(TAnimationPlayer& player, const MatchSettings& settings, QObject* parent = nullptr,
              bool from_memory = false);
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
  // The text shown in the pad's corner: why the last stroke was refused, or empty.
  const QString& notice() const { return notice_; }
  TAnimationPlayer* player() const { return player_; }

  // How long things stay on the pad, in ms.
  int rejected_ms = 700;
  int summary_ms = 3000;

  // The timers, so that tests can run them out without waiting.
  QTimer rejected_timer;  // removes a rejected stroke
  QTimer summary_timer;   // ends the summary: play_requested
  // The model of the expected stroke shows, until the next stroke begins.
  bool hint_shown() const { return hint_shown_; }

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
  void show_state();  // base and the accepted strokes, then the marks
  void show_marks();  // the marks and the caption over the state last shown
  void show_rejected(const Polyline& drawn);
  void show_hint();
  void finish();
  int ink_width() const;

  struct Mark {
    QPainterPath path;  // in the pad's pixels
    uint32_t colour;
  };

  QPointer<TAnimationPlayer> player_;
  const QObject* watched_;  // the player, as the object whose events come here
  std::optional<PracticeSession> session_;
  TLineList strokes_;
  QImage base_;
  QImage state_;  // the pad as show_state left it, before the marks
  bool drawing_ = false;
  Polyline drawn_;
  std::vector<Mark> rejected_;  // the rejected stroke, while rejected_timer runs
  std::vector<Mark> hint_;      // the expected stroke's model, while hint_shown_
  bool hint_shown_ = false;
  QString notice_;  // why the last stroke was refused, until the next stroke begins
  bool done_ = false;
  double match_box_ = 200;
  bool from_memory_ = false;
};

}  // namespace practice
