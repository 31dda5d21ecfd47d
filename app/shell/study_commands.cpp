// Study: the study list and the day's reviews. File → Study opens the study window beside
// the pad with the day's queue; each character is prompted by its reading and meaning and
// written from memory on the pad, where practice checks every stroke. A new character is
// traced once with its grey copy first. The attempt suggests a grade, the learner may
// change it, and the scheduler sets the next review. While the window is open, copies and
// typed text wait: they would show the answer.

#include "shell/mainwindow.h"

#include "chardata/readings.h"
#include "platform/codepage.h"
#include "practice/practice_pad.h"
#include "shell/intake.h"
#include "study/study_day.h"
#include "study/study_lists.h"
#include "study/study_store.h"
#include "study/study_window.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace {

// The Julian day number of the local date. Consecutive days differ by one, so day arithmetic such
// as today() + 36500 needs no calendar, and the study day turns at local midnight.
int64_t today() {
  return QDate::currentDate().toJulianDay();
}

}  // namespace

// The three insertions into N11 rely on their order: the study entry goes to position 0, the
// submenu to position 1, and the separator before whatever then stands at 2. With a shorter menu
// value() gives null, and Qt appends instead.
void TForm1::build_study_menus() {
  study_entry = new QAction(QStringLiteral("學習"), this);
  study_entry->setObjectName("study1");
  study_entry->setShortcut(Qt::Key_F9);
  N11->insertAction(N11->actions().value(0), study_entry);
  // File → Add to the Study: the characters of the copied text, or a whole list.
  study_add_menu = new QMenu(QStringLiteral("加入學習"), this);
  study_add_menu->setObjectName("studyadd1");
  N11->insertMenu(N11->actions().value(1), study_add_menu);
  study_copied_entry = study_add_menu->addAction(QStringLiteral("複製的文字中的字"));
  connect(study_copied_entry, &QAction::triggered, this, [this] {
    add_to_study(study::characters_of_text(QGuiApplication::clipboard()->text()));
  });
  N11->insertSeparator(N11->actions().value(2));
  study_add_menu->addSeparator();
  const std::pair<const char*, const char*> lists[] = {
      {"tgh1", "0883"}, {"hk1", "0884"}, {"hk2", "0885"},      {"hk3", "0886"}, {"hk4", "0887"},
      {"hk5", "0888"},  {"hk6", "0889"}, {"frequent", "0890"}, {"big5", "0891"}};
  // The entries first show the bare list id; apply_study_texts puts the real titles on them
  // through the text ids kept in study_list_entries. The lambda copies only the pointer id, which
  // is sound because it points to a string literal.
  for (auto [id, text] : lists) {
    QAction* entry = study_add_menu->addAction(QString::fromLatin1(id));
    study_list_entries.push_back({entry, QString::fromLatin1(text)});
    connect(entry, &QAction::triggered, this,
            [this, id] { add_study_list(QString::fromLatin1(id)); });
  }
  // One action sits in both N1 and PopupMenu1, so a single text and a single connection serve the
  // two menus.
  study_this_entry = new QAction(QStringLiteral("學習這個字"), this);
  study_this_entry->setObjectName("studythis1");
  study_looked_up_entry = new QAction(QStringLiteral("查閱的字都加入學習"), this);
  study_looked_up_entry->setObjectName("studylookedup1");
  study_looked_up_entry->setCheckable(true);
  N1->addAction(study_this_entry);
  N1->addAction(study_looked_up_entry);
  PopupMenu1->insertAction(N5, study_this_entry);
  connect(study_entry, &QAction::triggered, this, [this] { study_click(); });
  connect(study_this_entry, &QAction::triggered, this, [this] { study_this_character(); });
  // A learner who studies has the option read soon after the start, once the window shows.
  QTimer::singleShot(500, this, [this] {
    // The store may already have been opened by a command within the half second. Without a study
    // file nothing is opened here; the first study command does that.
    if (!study_store && QFile::exists(study_path())) open_study();
  });
  connect(study_looked_up_entry, &QAction::toggled, this, [this](bool on) {
    if (!open_study()) return;
    // The settings are read back whole and one member changed, so that writing them keeps the
    // others as stored.
    study::StudySettings settings = study::read_study_settings(*study_store);
    settings.add_looked_up = on;
    QString error;
    if (!study::write_study_settings(*study_store, settings, &error))
      show_error(get_lang_text("0876").arg(error));
  });
}

// Fetches each text again by its id, so it can be called repeatedly. Before build_study_menus has
// run there are no entries, and it does nothing.
void TForm1::apply_study_texts() {
  if (!study_entry) return;
  study_entry->setText(get_lang_text("0860"));
  study_this_entry->setText(get_lang_text("0861"));
  study_looked_up_entry->setText(get_lang_text("0862"));
  study_add_menu->setTitle(get_lang_text("0881"));
  study_copied_entry->setText(get_lang_text("0882"));
  for (const auto& [entry, id] : study_list_entries) entry->setText(get_lang_text(id));
  if (study_window) study_window->apply_texts();
}

// Opens the store on first use; later calls return at once. On failure the error has already been
// shown and study_store stays null, so callers just return and the next command tries again. A
// damage note does not count as failure.
bool TForm1::open_study() {
  if (study_store) return true;
  QString error;
  std::unique_ptr<study::StudyStore> store = study::StudyStore::open(study_path(), &error);
  if (!store) {
    show_error(get_lang_text("0876").arg(error));
    return false;
  }
  if (!store->damage_note().isEmpty()) show_information(store->damage_note());
  study_store = std::move(store);
  // setChecked would otherwise emit toggled, and its handler would write the setting just read
  // straight back to the store.
  QSignalBlocker quiet(study_looked_up_entry);
  study_looked_up_entry->setChecked(study::read_study_settings(*study_store).add_looked_up);
  return true;
}

void TForm1::study_this_character() {
  const QString c = shown_character();
  if (c.isEmpty() || !open_study()) return;
  QString error;
  const int added = study_store->add({c}, today(), &error);
  if (added < 0) {
    show_error(get_lang_text("0876").arg(error));
    return;
  }
  // The result of add is a count: negative is a failure, 0 means that the character brought
  // nothing new, and 1 that it was added.
  show_information(get_lang_text(added ? "0874" : "0875").arg(c));
  update_study_counts();
}

void TForm1::add_to_study(const std::vector<QString>& characters) {
  if (!open_study()) return;
  // Only what can be written on the pad: a character without strokes would come up every
  // day and be passed over.
  std::vector<QString> known;
  QStringList left_out;
  for (const QString& c : characters) {
    // Only choice.found is used. Unlike TextCopyDetected, this does not take over the encoding
    // mode found, so checking a long list leaves the pad's encoding as it was.
    const IntakeChoice choice = choose_database_form(
        first_character(c), encoding_mode, autodetect_encoding, platform::system_code_page(),
        [this](const QByteArray& key, int mode) { return character_store().knows(key, mode); });
    if (choice.found)
      known.push_back(c);
    else
      left_out << c;
  }
  QString error;
  const int added = known.empty() ? 0 : study_store->add(known, today(), &error);
  if (added < 0) {
    show_error(get_lang_text("0876").arg(error));
    return;
  }
  // For example, of 10 characters with 2 left out, all is 8: adding 8 gives text 0894, adding none
  // gives 0895, and adding 5 gives 0892 with 5 and 8. Those left out are named on a line of their
  // own.
  const int all = int(known.size());
  QString text;
  if (added == all)
    text = get_lang_text("0894").arg(added);
  else if (added == 0)
    text = get_lang_text("0895").arg(all);
  else
    text = get_lang_text("0892").arg(added).arg(all);
  if (!left_out.isEmpty()) text += u'\n' + get_lang_text("0896").arg(left_out.join(u' '));
  show_information(text);
  update_study_counts();
}

void TForm1::add_study_list(const QString& id) {
  const study::StudyListsRead read =
      study::read_study_lists(program_dir + QStringLiteral("study-lists.txt"));
  if (!read.error.isEmpty()) {
    show_error(damaged_file_text(read.error));
    return;
  }
  for (const study::StudyList& list : read.lists)
    if (list.id == id) return add_to_study(list.characters);
  // Reached when the file was read without error but holds no list of this id; that is reported as
  // a damaged file too.
  show_error(damaged_file_text(program_dir + QStringLiteral("study-lists.txt")));
}

// Runs after receive_text has shown a text. A successful addition gives no message, since this
// happens with each lookup; only the counts change.
void TForm1::study_looked_up() {
  if (studying || !study_looked_up_entry || !study_looked_up_entry->isChecked()) return;
  const QString c = shown_character();
  if (c.isEmpty() || !open_study()) return;
  QString error;
  if (study_store->add({c}, today(), &error) < 0) show_error(get_lang_text("0876").arg(error));
  update_study_counts();
}

// Choosing Study again while the window is open starts the session over: the queue is built anew
// from the store and the session's grades return to zero. The window itself is created once and
// reused.
void TForm1::study_click() {
  if (!pad_player || !open_study()) return;
  const bool first_time = !study_window;
  if (!study_window) {
    study_window =
        new study::StudyWindow([this](const QString& id) { return get_lang_text(id); }, this);
    connect(study_window, &study::StudyWindow::show_me, this, [this] { study_show_me(); });
    connect(study_window, &study::StudyWindow::write_it, this, [this] { study_write_it(); });
    connect(study_window, &study::StudyWindow::graded, this,
            [this](study::Grade g) { study_graded(g); });
    study_window->installEventFilter(this);
  }
  if (practice_on || practice_goes_on) set_practice(false);
  practice_goes_on = false;
  studying = true;
  study_queue.reset();
  study_session_grades = {};
  present_study_item();
  place_beside_pad(study_window);
  study_window->show();
  study_window->raise();
  // The whole file is checked once a run, when the first prompt is up (not at start-up,
  // where opening only reads the option): a damaged file is kept aside and study starts
  // afresh at that moment.
  if (!first_time) return;
  // A zero timer runs when control is back in the event loop. If check_whole fails with an error,
  // the store is dropped and must be opened again; if it fails without one, study goes on, and the
  // queue is rebuilt because the old one came from the damaged data.
  QTimer::singleShot(0, this, [this] {
    if (!study_store) return;
    QString error;
    if (study_store->check_whole(&error)) return;
    if (!error.isEmpty()) {
      show_error(get_lang_text("0876").arg(error));
      study_store.reset();
      return;
    }
    show_information(study_store->damage_note());
    if (studying) {
      study_queue.reset();
      present_study_item();
    }
  });
}

// Moves the session to its next prompt or to its end. A null study_queue asks for a new one;
// otherwise study_next marks the place. study_graded only moves that index on and puts nothing
// back into the queue.
void TForm1::present_study_item() {
  if (!studying || !study_store || !study_window) return;
  if (!study_queue) {
    study_queue = std::make_shared<std::vector<study::StudyItem>>(
        study::todays_queue(*study_store, today(), study::read_study_settings(*study_store)));
    study_next = 0;
  }
  update_study_counts();
  study_writing = false;
  study_revealed = false;
  // A character without strokes to write is left for another day.
  while (study_next < study_queue->size()) {
    const study::StudyItem item = (*study_queue)[study_next];
    // Set before show_text, because showing a character also redraws the practice view. A new
    // character is traced, a known one written from memory.
    practice_from_memory = !item.is_new;
    show_text(item.character);
    // The text may not have been shown, for instance when the learner cancels the question about
    // unsaved strokes. Comparing the character keeps the prompt from belonging to a different one
    // on the pad.
    if (shown_character() == item.character) {
      set_practice(true, true);
      if (practice_on) break;
    }
    // Skipping records nothing, so the character's card and its due day stay unchanged.
    ++study_next;
  }
  if (study_next >= study_queue->size()) {
    practice_from_memory = false;
    set_practice(false);
    // Writing from memory emptied the field; the character comes back now that nothing is left to
    // hide. studying stays true, so copies still wait until end_study.
    zi_inputfield1->setText(current_zi_unicode);
    // Looking 36500 days ahead, about a century, tells an empty study list from one whose cards
    // are merely due later.
    const bool list_empty =
        study_store->fresh(1).empty() && study_store->due(today() + 36500, 1).empty();
    const auto& g = study_session_grades;
    // The slots follow the grades 1 to 4. Grades 3, 3 and 1 leave {1, 0, 2, 0}, so reviewed is 3.
    // With no reviews and a list that is not empty, the note stays empty.
    const int reviewed = g[0] + g[1] + g[2] + g[3];
    QString note;
    if (reviewed > 0)
      note = get_lang_text("0893").arg(reviewed).arg(g[0]).arg(g[1]).arg(g[2]).arg(g[3]);
    else if (list_empty)
      note = get_lang_text("0880");
    study_window->show_done(note);
    return;
  }
  const study::StudyItem& item = (*study_queue)[study_next];
  // The pad's presses pass the window first: between attempts they are kept from the
  // editor (eventFilter).
  pad_player->installEventFilter(this);
  const ReadingsTable* table = readings_table();
  // A learner who has readings switched off still needs a prompt, so pinyin is used then. Without
  // a table or a reading, text 0877 takes its place.
  QString prompt = table ? reading_line(table->lookup(item.character),
                                        reading_kind() == ReadingKind::kNone ? ReadingKind::kPinyin
                                                                             : reading_kind())
                         : QString();
  if (prompt.isEmpty()) prompt = get_lang_text("0877");
  study_writing = !item.is_new;
  if (study_writing) {
    // Nothing on the window may show the answer.
    zi_inputfield1->clear();
    if (reading_label) reading_label->setToolTip({});
  }
  study_started_ms = QDateTime::currentMSecsSinceEpoch();
  study_window->show_prompt(prompt, get_lang_text(item.is_new ? "0865" : "0866"));
}

// Only suggests a grade; nothing is stored until study_graded. A new character passes here twice:
// after the tracing study_writing is false and writing is offered, and after study_write_it the
// attempt is graded.
void TForm1::study_attempt_finished(const practice::AttemptSummary& summary) {
  if (!study_window || !study_queue || study_next >= study_queue->size()) return;
  if (!study_writing) {
    // The tracing of a new character: it is written from memory next.
    study_window->offer_writing();
    study_window->activateWindow();
    return;
  }
  study::AttemptOutcome outcome;
  outcome.revealed = study_revealed;
  outcome.strokes = summary.strokes;
  // Counts strokes with at least one miss, not the misses: {0, 2, 1} adds 2. The misses themselves
  // go into total_misses, together with the order errors.
  for (int m : summary.misses) outcome.strokes_missed += m > 0;
  outcome.total_misses = summary.total_misses() + summary.order_errors;
  outcome.duration_ms = int(QDateTime::currentMSecsSinceEpoch() - study_started_ms);
  study_window->offer_grades(study::grade_of_attempt(outcome));
  // The keyboard goes to the grades: Return takes the one marked.
  study_window->activateWindow();
}

// Ends the attempt and plays the character. When it was being written from memory, Again is the
// grade suggested; during the tracing of a new one, nothing is graded and the writing step
// follows.
void TForm1::study_show_me() {
  if (!studying || !pad_player) return;
  study_revealed = true;
  const bool writing = study_writing;
  set_practice(false);
  pad_player->refresh_playback();
  if (writing)
    study_window->offer_grades(study::Grade::kAgain);
  else
    study_window->offer_writing();
  study_window->activateWindow();
}

void TForm1::study_write_it() {
  if (!studying || !study_queue || study_next >= study_queue->size()) return;
  practice_from_memory = true;
  study_writing = true;
  // A look at the character during the tracing does not count against the writing, and the clock
  // starts again below so that the tracing time is left out.
  study_revealed = false;
  zi_inputfield1->clear();
  if (reading_label) reading_label->setToolTip({});
  set_practice(true, true);
  study_started_ms = QDateTime::currentMSecsSinceEpoch();
  study_window->show_prompt(study_window->prompt_label->text(), get_lang_text("0866"));
}

void TForm1::study_graded(study::Grade grade) {
  if (!studying || !study_store || !study_queue || study_next >= study_queue->size()) return;
  const QString c = (*study_queue)[study_next].character;
  const study::StudySettings settings = study::read_study_settings(*study_store);
  const study::Fsrs fsrs(settings.retention);
  // Taken once, so that the review and its record agree on the day even if midnight passes between
  // them.
  const int64_t day = today();
  // A character never reviewed may have no card yet; a default Card then stands for its state
  // before the first review.
  const study::Card after = fsrs.review(study_store->card(c).value_or(study::Card{}), day, grade);
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  QString error;
  // On failure the function returns before study_next moves, so the same character stays current
  // and can be graded again.
  if (!study_store->record({c, now, grade, int(now - study_started_ms)}, after, day, &error)) {
    show_error(get_lang_text("0876").arg(error));
    return;
  }
  ++study_session_grades[std::size_t(int(grade) - 1)];
  ++study_next;
  present_study_item();
}

// Called after additions as well as during a session, so the window may not exist; the main
// window's tooltip carries the counts either way.
void TForm1::update_study_counts() {
  if (!study_store) return;
  const study::StudyCounts counts =
      study_store->counts(today(), study::read_study_settings(*study_store).new_per_day);
  if (study_window) study_window->show_counts(counts);
  setToolTip(get_lang_text("0879").arg(counts.due).arg(counts.fresh).arg(counts.done_today));
}

// studying must be false before the last call, since intake_after_dialogs and receive_text hold
// text back while it is set. Dropping the queue makes the next session build its own. A second
// call does nothing.
void TForm1::end_study() {
  if (!studying) return;
  studying = false;
  study_writing = false;
  practice_from_memory = false;
  study_queue.reset();
  set_practice(false);
  if (pad_player) {
    zi_inputfield1->setText(current_zi_unicode);
    update_reading_line();
  }
  // What was copied or typed meanwhile is shown now.
  intake_after_dialogs();
}
