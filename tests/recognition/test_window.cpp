// The Find by Drawing window: strokes drawn with the mouse, Undo Last Stroke, Clear, the
// candidates, and in the main window its entries, a chosen character shown on the pad, and
// a missing or damaged data file reported while the rest goes on working.

#include "recognition/database_characters.h"
#include "recognition/find_window.h"
#include "shell/mainwindow.h"
#include "window_home.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace recognition;
using practice::Polyline;

namespace {

// Mouse events are built by hand and sent to the writing box, and the candidates, status text,
// buttons and signals are checked after them. The strokes come from the medians in strokes.cdf, so
// the first candidate expected is the character whose medians were drawn. The first three tests
// use a FindWindow or a bare WritingBox; the last two go through the main window, with
// ScriptedDialogs collecting its messages. Texts are shown as their ids, so no language file is
// needed to tell which one was chosen.
const QString kProgramDir = QStringLiteral(VEMO_PROGRAM_DIR);

// The button named is the left one even for moves; buttons tells what is still held, so a release
// passes NoButton. sendEvent returns after the widget has handled the event, which lets a test
// check the result on its next line without an event loop.
void send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

// Drags the mouse along the stroke (box coordinates) over the writing box.
void draw(WritingBox* box, const Polyline& stroke) {
  // The shorter side of the box stands for 200 units: in a box of 300 by 400 pixels the scale is
  // 1.5, and the point (100, 40) is sent at (150, 60). The stroke must have at least one point,
  // because front() and back() are taken below.
  const double scale = std::min(box->width(), box->height()) / 200.0;
  const auto at = [&](const practice::MatchPoint& p) { return QPointF(p.x * scale, p.y * scale); };
  send(box, QEvent::MouseButtonPress, at(stroke.front()), Qt::LeftButton);
  for (const auto& p : stroke) send(box, QEvent::MouseMove, at(p), Qt::LeftButton);
  send(box, QEvent::MouseButtonRelease, at(stroke.back()), Qt::NoButton);
}

// Reads the whole database on each call and takes the first character whose text matches. An
// unknown character gives an empty list, so a caller's loop draws nothing and its later checks
// fail.
std::vector<Polyline> medians_of(const QString& c) {
  for (const DatabaseCharacter& d : read_database_characters(kProgramDir, "strokes.cdf").characters)
    if (d.text == c) return d.medians;
  return {};
}

// Keeps a "%1" in the result for the window to fill: "0794" becomes "<0794 %1>", and a number put
// in later shows beside the id.
QString text_of(const QString& id) {
  return QStringLiteral("<%1 %2>").arg(id, "%1");
}

// Joins the candidates in their order, so two lists with the same characters ranked differently
// also compare as different.
QString listed(const std::vector<Candidate>& found) {
  QString out;
  for (const Candidate& c : found) out += c.text;
  return out;
}

}  // namespace

class TestFindWindow : public QObject {
  Q_OBJECT

 private slots:
  // One window goes through all the states in turn: empty, four strokes, three, four again, a
  // choice, then cleared. Each step relies on the one before.
  void draw_undo_clear_choose() {
    FindWindow window(text_of);
    QVERIFY(window.load(kProgramDir + "/recognizer.dat").isEmpty());
    window.resize(300, 420);
    window.show();
    WritingBox* box = window.writing_box();
    QCOMPARE(window.status_text(), QStringLiteral("<0793 %1>"));
    QVERIFY(!window.undo_button()->isEnabled());
    QVERIFY(!window.candidate_button(0)->isEnabled());

    const std::vector<Polyline> medians = medians_of(QStringLiteral("木"));
    // Checked before drawing because medians[3] is used below to put the undone stroke back.
    QCOMPARE(int(medians.size()), 4);
    for (const Polyline& stroke : medians) draw(box, stroke);
    QCOMPARE(int(box->strokes().size()), 4);
    QCOMPARE(window.candidates().front().text, QStringLiteral("木"));
    QCOMPARE(window.candidate_button(0)->text(), QStringLiteral("木"));
    QVERIFY(window.candidate_button(9)->isEnabled());

    // Undo takes the last stroke away and the list is made again for the first three.
    const QString whole = listed(window.candidates());
    window.undo_button()->click();
    QCOMPARE(int(box->strokes().size()), 3);
    QVERIFY(listed(window.candidates()) != whole);
    draw(box, medians[3]);
    QCOMPARE(window.candidates().front().text, QStringLiteral("木"));

    // The spy is set up after the drawing, so the count covers the click alone.
    QSignalSpy chosen(&window, &FindWindow::chosen);
    window.candidate_button(0)->click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.front().front().toString(), QStringLiteral("木"));

    window.clear_button()->click();
    QVERIFY(box->strokes().empty());
    QVERIFY(window.candidates().empty());
    QVERIFY(!window.candidate_button(0)->isEnabled());
    QVERIFY(!window.clear_button()->isEnabled());
  }

  void drag_leaving_the_box_stays_on_its_edge() {
    WritingBox box;
    // At 200 by 200 pixels one pixel is one box unit, so the limits checked below are the edges
    // themselves.
    box.resize(200, 200);
    QSignalSpy changed(&box, &WritingBox::strokes_changed);
    send(&box, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    send(&box, QEvent::MouseMove, {500, -300}, Qt::LeftButton);
    send(&box, QEvent::MouseButtonRelease, {900, 50}, Qt::NoButton);
    // Press, move and release together report one change, after the whole stroke.
    QCOMPARE(changed.count(), 1);
    for (const auto& p : box.strokes().front()) {
      QVERIFY(p.x >= 0 && p.x <= 200);
      QVERIFY(p.y >= 0 && p.y <= 200);
    }
    // A click is a dot: one stroke of one point.
    send(&box, QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton);
    send(&box, QEvent::MouseButtonRelease, {40, 40}, Qt::NoButton);
    QCOMPARE(int(box.strokes().back().size()), 1);
  }

  void too_many_strokes_are_said_so() {
    FindWindow window(text_of);
    QVERIFY(window.load(kProgramDir + "/recognizer.dat").isEmpty());
    window.resize(300, 420);
    // The loop includes kMaxDrawnStrokes, so it draws one stroke more than the limit. The strokes
    // are upright lines two units apart: x is 10 for the first and 20 for the sixth.
    for (int k = 0; k <= kMaxDrawnStrokes; ++k)
      draw(window.writing_box(), {{10.0 + 2 * k, 20}, {10.0 + 2 * k, 150}});
    QVERIFY(window.candidates().empty());
    // The number filled in is the count of strokes drawn, not the limit.
    QCOMPARE(window.status_text(), QStringLiteral("<0794 %1>").arg(kMaxDrawnStrokes + 1));
  }

  // In the main window: View and the pop-up menu open it; a choice shows the character.
  void chosen_character_is_shown_on_the_pad() {
    LinkedProgramHome home(false);
    platform::ScriptedDialogs dialogs;
    auto w = std::make_unique<TForm1>(home.environment(dialogs));
    QVERIFY(w->find_entry);
    QCOMPARE(w->find_entry->shortcut(), QKeySequence(Qt::Key_F6));
    QVERIFY(w->N1->actions().contains(w->find_entry));
    QVERIFY(w->PopupMenu1->actions().contains(w->find_entry));

    w->find_entry->trigger();
    QVERIFY(w->find_window);
    QVERIFY(w->find_window->isVisible());
    QVERIFY(dialogs.shown.isEmpty());
    w->find_window->resize(300, 420);
    for (const Polyline& stroke : medians_of(QStringLiteral("永")))
      draw(w->find_window->writing_box(), stroke);
    QCOMPARE(w->find_window->candidate_button(0)->text(), QStringLiteral("永"));
    w->find_window->candidate_button(0)->click();
    // The choice must reach both the current character and the player on the pad.
    QCOMPARE(w->current_zi_unicode, QStringLiteral("永"));
    QVERIFY(w->pad_player);
    QCOMPARE(w->pad_player->character, QStringLiteral("永"));
    QVERIFY(dialogs.shown.isEmpty());
  }

  // The bytes are used only by the damaged row; the missing row removes the file instead.
  void missing_or_damaged_data_is_reported_data() {
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("missing") << true << QByteArray();
    QTest::newRow("damaged") << false << QByteArray("VEMOHWR1 cut short by a full disk");
  }
  void missing_or_damaged_data_is_reported() {
    QFETCH(bool, missing);
    QFETCH(QByteArray, bytes);
    LinkedProgramHome home(false);
    if (missing)
      home.remove_program_file("recognizer.dat");
    else
      QVERIFY(home.replace_program_file("recognizer.dat", bytes));
    platform::ScriptedDialogs dialogs;
    auto w = std::make_unique<TForm1>(home.environment(dialogs));
    // Messages from building the main window are dropped, so the single one counted below comes
    // from opening the entry.
    dialogs.shown.clear();
    w->find_entry->trigger();
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY2(dialogs.shown.front().contains("recognizer.dat"), qPrintable(dialogs.shown.front()));
    // The window may be absent or merely hidden; the null test comes first so that isVisible() is
    // not called on nothing.
    QVERIFY(!w->find_window || !w->find_window->isVisible());
    // The rest goes on: a typed character is shown.
    w->receive_text(QStringLiteral("火"), TForm1::TextSource::kField);
    QCOMPARE(w->current_zi_unicode, QStringLiteral("火"));
    // Still one message: showing the character neither adds a fault nor repeats the first.
    QCOMPARE(dialogs.shown.size(), 1);
  }
};

// Widgets need the application object that this macro makes.
QTEST_MAIN(TestFindWindow)
#include "test_window.moc"
