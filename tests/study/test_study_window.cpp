// One day of study through the real main window and its study window: a new character
// traced, then written from memory on a pad that shows nothing of it, graded, and its next
// review set; a copy made while studying waits until the window closes.

#include "pad_mouse.h"
#include "practice/practice_pad.h"
#include "shell/mainwindow.h"
#include "study/study_store.h"
#include "study/study_window.h"
#include "window_home.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace practice;

namespace {

constexpr uint32_t kGrey = 0xC0C0C0;

// Draws every stroke of the attempt under way, right.
void write_all(TForm1& w) {
  PracticePad* pad = w.practice_pad;
  QVERIFY(pad);
  pad->summary_ms = 0;
  const auto medians = pad->session().character().medians;
  for (const Polyline& stroke : medians) draw(w.pad_player, stroke);
  QVERIFY(pad->session().finished());
}

class Home : public LinkedProgramHome {
 public:
  Home() : LinkedProgramHome(false) {}
  std::unique_ptr<TForm1> start(platform::ScriptedDialogs& dialogs) const {
    return std::make_unique<TForm1>(environment(dialogs));
  }
};

}  // namespace

class TestStudyWindow : public QObject {
  Q_OBJECT

 private slots:
  void a_new_character_traced_written_and_graded() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    const QString c = w->current_zi_unicode;  // the first character shown
    QVERIFY(!c.isEmpty());
    w->study_this_entry->trigger();
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(dialogs.shown[0].contains(c));

    w->study_entry->trigger();
    study::StudyWindow* window = w->study_window;
    QVERIFY(window && window->isVisible());
    // The prompt is the reading and meaning, never the character.
    const QString prompt = window->prompt_label->text();
    QVERIFY(!prompt.isEmpty());
    QVERIFY2(!prompt.contains(c), qPrintable(prompt));
    QVERIFY(window->counts_label->text().contains("1"));

    // New: traced with its grey copy first.
    QVERIFY(pixels_of(w->pad_player->control_picture, kGrey) > 0);
    QVERIFY(w->practice_pad);
    const std::vector<Polyline> traced = w->practice_pad->session().character().medians;
    write_all(*w);
    QVERIFY(window->write_button->isVisible());
    // Until the learner writes again, a drag on the pad does not move the strokes.
    const TLineList strokes = w->pad_player->stroke_list;
    QTRY_VERIFY(!w->practice_on);  // the summary has gone and the character plays
    w->pad_player->stop_playback();
    draw(w->pad_player, traced.back());
    QVERIFY(!w->strokes_modified);
    QCOMPARE(w->pad_player->stroke_list.strokes, strokes.strokes);

    // Then from memory: nothing of the character on the pad or in the input field.
    window->write_button->click();
    QVERIFY(w->practice_on);
    QCOMPARE(pixels_of(w->pad_player->control_picture, kGrey), 0);
    QVERIFY(w->zi_inputfield1->text().isEmpty());
    // A copy made now waits.
    w->receive_text(QStringLiteral("永"), TForm1::TextSource::kClipboard);
    QCOMPARE(w->current_zi_unicode, c);
    write_all(*w);

    // All strokes right first time: good or, this quick, easy; the learner takes good.
    QVERIFY(window->grade_buttons[3]->isVisible());
    QVERIFY(window->grade_buttons[3]->isDefault());
    window->grade_buttons[2]->click();
    QVERIFY(window->prompt_label->text().contains(w->get_lang_text("0864")));  // done today
    // And how the session went.
    QCOMPARE(window->doing_label->text(),
             w->get_lang_text("0893").arg(1).arg(0).arg(0).arg(1).arg(0));

    // The review is kept; a first "good" comes back in three days (the grades' intervals
    // are kept apart: again 1, hard 2, good 3).
    QString error;
    auto store = study::StudyStore::open(home.user_data("study.sqlite"), &error);
    QVERIFY2(store, qPrintable(error));
    const study::Card card = *store->card(c);
    QCOMPARE(card.reviews, 1);
    QCOMPARE(card.due_day(), QDate::currentDate().toJulianDay() + 3);
    QCOMPARE(store->reviews().back().grade, study::Grade::kGood);

    // Closing the window gives the pad back; the waiting copy is shown.
    window->close();
    QVERIFY(!w->studying);
    QCOMPARE(w->current_zi_unicode, QStringLiteral("永"));
    QCOMPARE(dialogs.shown.size(), 1);
  }

  // A whole list, or the characters of a copied lesson, join the study list at once; the
  // learner is told how many were new to it.
  void lists_and_lessons_join_the_study() {
    Home home;
    platform::ScriptedDialogs dialogs;
    auto w = home.start(dialogs);
    QAction* grade_one = nullptr;
    for (QAction* entry : w->study_add_menu->actions())
      if (entry->text() == w->get_lang_text("0884")) grade_one = entry;
    QVERIFY(grade_one);
    grade_one->trigger();
    QCOMPARE(dialogs.shown.size(), 1);
    // Every one of the grade's 460 characters is either added or named as left out.
    const QString left_prefix = w->get_lang_text("0896").arg(QString());
    const qsizetype at = dialogs.shown[0].indexOf(left_prefix);
    const QStringList left_out =
        at < 0 ? QStringList()
               : dialogs.shown[0].mid(at + left_prefix.size()).split(u' ', Qt::SkipEmptyParts);
    QVERIFY2(dialogs.shown[0].startsWith(w->get_lang_text("0894").arg(460 - left_out.size())),
             qPrintable(dialogs.shown[0]));

    // 𠀁, outside the BMP, has no strokes here: it is named and left out.
    QGuiApplication::clipboard()->setText(QStringLiteral("我愛學習，學習愛我。Study! 𠀁"));
    w->study_copied_entry->trigger();
    QCOMPARE(dialogs.shown.size(), 2);
    QString error;
    auto store = study::StudyStore::open(home.user_data("study.sqlite"), &error);
    QVERIFY2(store, qPrintable(error));
    const std::vector<QString> fresh = store->fresh(1000);
    QVERIFY(std::find(fresh.begin(), fresh.end(), QStringLiteral("愛")) != fresh.end());
    QVERIFY(fresh.size() >= std::size_t(460 - left_out.size()) &&
            fresh.size() <= std::size_t(464 - left_out.size()));
    // Four characters in the lesson, each counted once.
    QVERIFY2(dialogs.shown[1].contains(QRegularExpression("\\b4\\b")),
             qPrintable(dialogs.shown[1]));
    QVERIFY(dialogs.shown[1].contains(w->get_lang_text("0896").arg(QStringLiteral("𠀁"))));
    QVERIFY(std::find(fresh.begin(), fresh.end(), QStringLiteral("𠀁")) == fresh.end());
  }
};

QTEST_MAIN(TestStudyWindow)
#include "test_study_window.moc"
