// Practice mode on the pad, its leniency, the review of troublesome characters from the
// practice log, and stepping through a character's strokes.

#include "shell/mainwindow.h"

#include "practice/pad_drawing.h"
#include "practice/practice_log.h"
#include "practice/practice_pad.h"
#include "practice/practice_settings.h"

#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QMenu>
#include <QStringList>
#include <algorithm>

namespace {

QAction* add_entry(QMenu* menu, const QString& name, const QString& caption,
                   const QKeySequence& key = {}) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setShortcut(key);
  return action;
}

}  // namespace

// Creates each command once and puts the same QAction into both the N1 menu and the pad's pop-up,
// so its text, tick and shortcut stay the same in both places. The entries are stored in the
// window's fields, which the methods below use to rename or tick them.
void TForm1::build_practice_menus() {
  N1->addSeparator();
  practice_entry = add_entry(N1, "practice1", QStringLiteral("練習書寫"), Qt::Key_F8);
  practice_entry->setCheckable(true);
  practice_leniency_menu = N1->addMenu(QStringLiteral("練習寬嚴度"));
  practice_leniency_menu->setObjectName("leniency1");
  strict_entry = add_entry(practice_leniency_menu, "strict1", QStringLiteral("嚴格"));
  normal_entry = add_entry(practice_leniency_menu, "normal1", QStringLiteral("一般"));
  lenient_entry = add_entry(practice_leniency_menu, "lenient1", QStringLiteral("寬鬆"));
  auto* group = new QActionGroup(this);
  for (QAction* entry : {strict_entry, normal_entry, lenient_entry}) {
    entry->setCheckable(true);
    group->addAction(entry);
  }
  // Normal is ticked until read_practice_settings marks the stored factor.
  normal_entry->setChecked(true);
  review_entry = add_entry(N1, "review1", QStringLiteral("溫習"), Qt::Key_F7);

  // The pad's pop-up menu: stepping, practice and review, with the keys working anywhere
  // in the window: only the input field, while it is being edited, keeps its own keys.
  step_menu = new QMenu(QStringLiteral("逐筆顯示"), PopupMenu1);
  step_menu->setObjectName("step1");
  step_back_entry = add_entry(step_menu, "stepback1", QStringLiteral("上一筆"), Qt::Key_Left);
  step_forward_entry =
      add_entry(step_menu, "stepforward1", QStringLiteral("下一筆"), Qt::Key_Right);
  step_first_entry = add_entry(step_menu, "stepfirst1", QStringLiteral("第一筆"), Qt::Key_Home);
  step_last_entry = add_entry(step_menu, "steplast1", QStringLiteral("全部筆劃"), Qt::Key_End);
  // Everything goes in directly before N5, so the order of these calls is the order shown:
  // stepping, practice, review, separator.
  QAction* before = N5;
  PopupMenu1->insertMenu(before, step_menu);
  PopupMenu1->insertAction(before, practice_entry);
  PopupMenu1->insertAction(before, review_entry);
  PopupMenu1->insertSeparator(before);
  // The window holds these actions as well as the menu, so that their keys work while the pop-up
  // is closed.
  for (QAction* entry : {step_back_entry, step_forward_entry, step_first_entry, step_last_entry}) {
    entry->setShortcutContext(Qt::WindowShortcut);
    addAction(entry);
  }

  // The signal is triggered, not toggled: set_practice ticks this entry from code, and toggled
  // would call back into practice_click.
  connect(practice_entry, &QAction::triggered, this, [this] { practice_click(); });
  connect(review_entry, &QAction::triggered, this, [this] { review_click(); });
  connect(strict_entry, &QAction::triggered, this,
          [this] { choose_leniency(practice::kStrictLeniency); });
  connect(normal_entry, &QAction::triggered, this,
          [this] { choose_leniency(practice::kDefaultLeniency); });
  connect(lenient_entry, &QAction::triggered, this,
          [this] { choose_leniency(practice::kLenientLeniency); });
  connect(step_back_entry, &QAction::triggered, this, [this] { step_strokes(Step::kBack); });
  connect(step_forward_entry, &QAction::triggered, this, [this] { step_strokes(Step::kForward); });
  connect(step_first_entry, &QAction::triggered, this, [this] { step_strokes(Step::kFirst); });
  connect(step_last_entry, &QAction::triggered, this, [this] { step_strokes(Step::kLast); });
}

void TForm1::apply_practice_texts() {
  // Before the menus are built there is nothing to rename; practice_entry stands for all the
  // entries, which are created together.
  if (!practice_entry) return;
  practice_entry->setText(get_lang_text("0760"));
  practice_leniency_menu->setTitle(get_lang_text("0761"));
  strict_entry->setText(get_lang_text("0762"));
  normal_entry->setText(get_lang_text("0763"));
  lenient_entry->setText(get_lang_text("0764"));
  review_entry->setText(get_lang_text("0765"));
  step_menu->setTitle(get_lang_text("0766"));
  step_back_entry->setText(get_lang_text("0767"));
  step_forward_entry->setText(get_lang_text("0768"));
  step_first_entry->setText(get_lang_text("0769"));
  step_last_entry->setText(get_lang_text("0770"));
}

// --- Leniency ---

namespace {

// Ticks the entry whose factor equals the given one. The comparison allows a difference of 1e-9,
// so a tiny rounding error does not lose the tick.
void mark_leniency(double leniency, QAction* strict, QAction* normal, QAction* lenient) {
  // A factor set by hand in the file matches none of the three entries.
  for (auto [entry, value] :
       {std::pair{strict, practice::kStrictLeniency}, std::pair{normal, practice::kDefaultLeniency},
        std::pair{lenient, practice::kLenientLeniency}})
    entry->setChecked(std::abs(leniency - value) < 1e-9);
  if (!strict->isChecked() && !normal->isChecked() && !lenient->isChecked()) {
    // An exclusive group keeps one mark; the hand-set factor shows as none.
    if (auto* group = strict->actionGroup()) {
      group->setExclusive(false);
      for (QAction* entry : {strict, normal, lenient}) entry->setChecked(false);
      group->setExclusive(true);
    }
  }
}

}  // namespace

// Takes the factor that read_leniency returns even when it reports an error, so the message does
// not keep practice from having a leniency. The menu is marked only if it has been built.
void TForm1::read_practice_settings() {
  const practice::LeniencyRead read = practice::read_leniency(practice_settings_path());
  practice_leniency = read.leniency;
  if (!read.error.isEmpty()) dialogs().error(damaged_file_text(read.error));
  if (strict_entry) mark_leniency(practice_leniency, strict_entry, normal_entry, lenient_entry);
}

// The new factor holds for this session even if writing it to the file fails; the user then only
// sees the error.
void TForm1::choose_leniency(double leniency) {
  practice_leniency = leniency;
  mark_leniency(leniency, strict_entry, normal_entry, lenient_entry);
  const QString error = practice::write_leniency(practice_settings_path(), leniency);
  if (!error.isEmpty()) dialogs().error(error);
  // An attempt under way starts again under the new leniency.
  if (practice_on) set_practice(true);
}

// --- Practice ---

void TForm1::practice_click() {
  // Between two characters practice_on is false while practice_goes_on is true. That counts as
  // practising too, so the command then ends practice instead of starting it.
  set_practice(!practice_on && !practice_goes_on);
}

// Each call first drops the attempt under way and clears both flags, so calling it with true while
// practice is on means a fresh attempt with the current leniency and character. With quietly set,
// a character that cannot be practised gives no message.
void TForm1::set_practice(bool on, bool quietly) {
  delete practice_pad.data();
  practice_on = false;
  practice_goes_on = false;
  if (on && pad_player) {
    // -1 means that no stroke has been stepped to; a new attempt forgets the position.
    strokes_stepped = -1;
    practice::MatchSettings settings;
    settings.leniency = practice_leniency;
    auto* pad = new practice::PracticePad(*pad_player, settings, this, practice_from_memory);
    // Without medians there is nothing to practise against, so the new pad is dropped and practice
    // stays off.
    if (pad->session().character().medians.empty()) {
      delete pad;
      if (!quietly) show_information(get_lang_text("0780"));
    } else {
      practice_pad = pad;
      practice_on = true;
      connect(pad, &practice::PracticePad::attempt_finished, this,
              [this](const practice::AttemptSummary& summary) { practice_finished(summary); });
      connect(pad, &practice::PracticePad::play_requested, this, [this] { practice_play(); });
    }
  }
  // A click has already flipped the tick, so it is set here from the outcome: if practice could
  // not start, it goes off again.
  if (practice_entry) practice_entry->setChecked(practice_on);
}

// Called for a new character, it forgets the stepping position and, if practice is on or waiting
// to go on, starts an attempt. Should that character have no medians, set_practice leaves both
// flags false and practice ends.
void TForm1::practice_new_character() {
  strokes_stepped = -1;
  if (practice_on || practice_goes_on) set_practice(true);
}

void TForm1::practice_redraw() {
  if (practice_on && practice_pad) practice_pad->refresh();
}

// While practice only waits for the next character, practice_on is false, so a play leaves
// practice_goes_on as it is.
void TForm1::practice_before_play() {
  if (practice_on) set_practice(false);
}

// Logs the finished attempt under the window's current character, or under the pad's own when that
// is empty. A log that cannot be written is reported, but a study still receives the summary.
void TForm1::practice_finished(const practice::AttemptSummary& summary) {
  practice::LogEntry entry;
  entry.when = QDateTime::currentDateTimeUtc();
  entry.character =
      current_zi_unicode.isEmpty() && pad_player ? pad_player->character : current_zi_unicode;
  entry.strokes = summary.strokes;
  entry.misses = summary.total_misses();
  entry.order_errors = summary.order_errors;
  entry.kinds = summary.kinds;
  const QString error = practice::append_log_entry(practice_log_path(), entry);
  if (!error.isEmpty()) show_error(get_lang_text("0774") + u'\n' + error);
  if (studying) study_attempt_finished(summary);
}

void TForm1::practice_play() {
  // This must come before practice_goes_on is set below, because set_practice clears that flag and
  // the tick.
  set_practice(false);
  if (studying) {
    // The study goes on in its window: the character plays once, as it is.
    if (pad_player) pad_player->refresh_playback();
    return;
  }
  // The learner goes on practising: the next character starts a new attempt.
  practice_goes_on = true;
  if (practice_entry) practice_entry->setChecked(true);
  if (!pad_player) return;
  // Once in two colours, whatever the switch says; the switch itself stays as it was.
  const bool saved = two_colour_switch;
  two_colour_switch = true;
  pad_player->refresh_playback();
  two_colour_switch = saved;
}

// --- Review ---

void TForm1::review_click() {
  // With three characters queued, the first three commands show positions 0, 1 and 2; the fourth
  // finds review_next at 3, empties the queue and says so; the fifth reads the log again.
  if (review_next >= review_queue.size() && !review_queue.empty()) {
    // The last one was shown: the next command starts a fresh review.
    review_queue.clear();
    review_next = 0;
    show_information(get_lang_text("0772"));
    return;
  }
  // The log is read only when the queue is empty, so attempts finished during a review do not
  // change its list or order.
  if (review_queue.empty()) {
    const practice::LogRead read = practice::read_log(practice_log_path());
    if (!read.error.isEmpty()) {
      show_error(read.error);
      return;
    }
    // Damaged lines do not stop the review: their numbers are shown and the entries that were read
    // are used.
    if (!read.damaged_lines.empty()) {
      QStringList numbers;
      for (int line : read.damaged_lines) numbers << QString::number(line);
      show_information(get_lang_text("0773").arg(practice_log_path(), numbers.join(u' ')));
    }
    review_queue = practice::review_list(read.entries, QDateTime::currentDateTimeUtc());
    // Runs parallel to review_queue by index. A character without a most frequent kind of miss
    // gets an empty string, so the later ones keep their places.
    review_most_often.clear();
    for (const QString& character : review_queue) {
      const std::optional<practice::MissKind> kind =
          practice::most_often_missed(read.entries, character, QDateTime::currentDateTimeUtc());
      review_most_often.push_back(
          kind ? get_lang_text("0789").arg(get_lang_text(practice::miss_kind_text_id(*kind)))
               : QString());
    }
    review_next = 0;
    if (review_queue.empty()) {
      show_information(get_lang_text("0771"));
      return;
    }
  }
  // The position counts from 0 while the tip counts from 1: the first of three characters puts 1
  // and 3 into the text.
  const std::size_t position = review_next++;
  show_text(review_queue[position]);
  if (pad_player) {
    // What the learner most often gets wrong in this character, where the log says.
    QString tip = get_lang_text("0779").arg(position + 1).arg(review_queue.size());
    if (position < review_most_often.size() && !review_most_often[position].isEmpty())
      tip += u'\n' + review_most_often[position];
    pad_player->setToolTip(tip);
  }
}

// --- Stepping ---

void TForm1::step_strokes(Step step) {
  // Stepping is refused during practice, where the pad belongs to the attempt.
  if (!pad_player || practice_on) return;
  const TLineList strokes = practice::played_strokes(*pad_player);
  const int n = strokes.stroke_count();
  // Leaving here also keeps the clamp below valid, since its upper bound must not be less than 1.
  if (n == 0) return;
  int k = strokes_stepped;
  switch (step) {
    case Step::kBack:
      // An unstepped character counts as fully drawn: with five strokes the first Back shows four,
      // while the first Forward starts at one.
      k = (k < 0 ? n : k) - 1;
      break;
    case Step::kForward:
      k = k < 0 ? 1 : k + 1;
      break;
    case Step::kFirst:
      k = 1;
      break;
    case Step::kLast:
      k = n;
      break;
  }
  // Stepping stops at the ends: Back at the first stroke stays at 1 and Forward at the last stays
  // at n. It also corrects a position left above the present stroke count.
  strokes_stepped = std::clamp(k, 1, n);
  practice::show_first_strokes(*pad_player, strokes, strokes_stepped);
}
