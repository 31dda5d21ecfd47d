// The recogniser on the program's own handwriting data: characters written from their
// medians come first, look-alikes stay close, usual mistakes are forgiven, and input that
// is no character at all gives an answer without harm.

#include "ci_skip.h"
#include "recognition/database_characters.h"
#include "recognition/recognizer.h"
#include "recognition/recognizer_file.h"
#include "recognition/synthetic_hand.h"

#include <QHash>
#include <QTest>
#include <random>

using namespace recognition;
using practice::Polyline;

namespace {

const QString kProgramDir = QStringLiteral(VEMO_PROGRAM_DIR);

struct Data {
  RecognizerFile::Problem problem = RecognizerFile::Problem::kNone;
  QString detail;
  Recognizer recognizer;
  QHash<QString, std::vector<Polyline>> medians;  // both databases, full detail
};

const Data& data() {
  static const Data d = [] {
    const RecognizerFile file = read_recognizer_file(kProgramDir + "/recognizer.dat");
    Data out{file.problem, file.detail, Recognizer(file), {}};
    for (const QString name : {"strokes.cdf", "tstrokes.cdf"})
      for (DatabaseCharacter& c : read_database_characters(kProgramDir, name).characters)
        out.medians.insert(c.text, std::move(c.medians));
    return out;
  }();
  return d;
}

int rank_of(const std::vector<Candidate>& found, const QString& c) {
  for (std::size_t k = 0; k < found.size(); ++k)
    if (found[k].text == c) return int(k) + 1;
  return 0;
}

QString listed(const std::vector<Candidate>& found) {
  QString out;
  for (const Candidate& c : found) out += c.text;
  return out;
}

std::vector<Polyline> medians_of(const QString& c) {
  return data().medians.value(c);
}

}  // namespace

class TestRecognizer : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A file that is there but refused is a fault; only a missing one may be skipped.
    QVERIFY2(data().problem != RecognizerFile::Problem::kDamaged, qPrintable(data().detail));
    if (data().problem == RecognizerFile::Problem::kMissing)
      VEMO_SKIP_UNLESS_CI("recognizer.dat not built");
    // Both databases, each character once: the traditional forms are there too.
    QVERIFY(data().recognizer.character_count() > 9000);
    QVERIFY(data().medians.contains(QStringLiteral("龍")));
    QVERIFY(data().medians.contains(QStringLiteral("龙")));
  }

  // Written exactly along the medians, and again by a hand in a corner of the box.
  void medians_come_first_data() {
    QTest::addColumn<QString>("character");
    for (const char* c : {"一", "乙", "人", "永", "我", "國", "国", "書", "龍", "龙", "鬱", "着"})
      QTest::newRow(c) << QString::fromUtf8(c);
  }
  void medians_come_first() {
    QFETCH(QString, character);
    const std::vector<Polyline> medians = medians_of(character);
    QVERIFY(!medians.empty());
    const auto found = data().recognizer.recognize(medians);
    QVERIFY2(rank_of(found, character) == 1, qPrintable(listed(found)));

    std::mt19937 random(7);
    HandStyle small;
    small.min_scale = small.max_scale = 0.7;
    const auto by_hand = data().recognizer.recognize(write_by_hand(medians, small, random));
    QVERIFY2(rank_of(by_hand, character) == 1, qPrintable(listed(by_hand)));
  }

  void look_alikes_in_top_three_data() {
    QTest::addColumn<QString>("group");
    QTest::newRow("土 士") << QStringLiteral("土士");
    QTest::newRow("未 末") << QStringLiteral("未末");
    QTest::newRow("己 已 巳") << QStringLiteral("己已巳");
  }
  void look_alikes_in_top_three() {
    QFETCH(QString, group);
    for (const QChar c : group) {
      const auto found = data().recognizer.recognize(medians_of(c));
      QVERIFY2(rank_of(found, c) == 1, qPrintable(QString(c) + ": " + listed(found)));
      for (const QChar other : group)
        QVERIFY2(rank_of(found, other) >= 1 && rank_of(found, other) <= 3,
                 qPrintable(QString(c) + ": " + listed(found)));
    }
  }

  // The learner does not know the character yet, or writes fast: order mistakes, strokes
  // run into the next ones in one movement and strokes drawn backwards are forgiven.
  void usual_mistakes_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("within");  // the rank it must have at worst
    const int forward = int(HandStyle::Direction::kForward);
    for (const char* c : {"好", "書", "誰"}) {
      QTest::newRow((QByteArray(c) + " swapped").constData())
          << QString::fromUtf8(c) << int(HandStyle::Order::kSwapNeighbours) << forward << 3;
      QTest::newRow((QByteArray(c) + " connected").constData())
          << QString::fromUtf8(c) << int(HandStyle::Order::kConnected) << forward << 3;
    }
    // Every short hop run over: 氵 in one movement, 口 and 言 in one or two.
    for (const char* c : {"江", "語", "喝"})
      QTest::newRow((QByteArray(c) + " fast hand").constData())
          << QString::fromUtf8(c) << int(HandStyle::Order::kChained) << forward << 10;
    for (const char* c : {"好", "書", "語"})
      QTest::newRow((QByteArray(c) + " every stroke backwards").constData())
          << QString::fromUtf8(c) << int(HandStyle::Order::kRight)
          << int(HandStyle::Direction::kAllBackwards) << 3;
  }
  void usual_mistakes() {
    QFETCH(QString, character);
    QFETCH(int, order);
    QFETCH(int, direction);
    QFETCH(int, within);
    HandStyle style;
    style.order = HandStyle::Order(order);
    style.direction = HandStyle::Direction(direction);
    const std::vector<Polyline> medians = medians_of(character);
    if (style.order == HandStyle::Order::kChained) QVERIFY(has_chain_of_three(medians, style));
    std::mt19937 random(11);
    const auto found = data().recognizer.recognize(write_by_hand(medians, style, random));
    const int rank = rank_of(found, character);
    QVERIFY2(rank >= 1 && rank <= within, qPrintable(listed(found)));
  }

  // A character of a few strokes written in one movement, however far the pen goes back
  // between them (口: down, back up and across, back along the bottom).
  void small_character_in_one_movement_data() {
    QTest::addColumn<QString>("character");
    for (const char* c : {"口", "日", "山"}) QTest::newRow(c) << QString::fromUtf8(c);
  }
  void small_character_in_one_movement() {
    QFETCH(QString, character);
    Polyline movement;
    for (const Polyline& stroke : medians_of(character))
      movement.insert(movement.end(), stroke.begin(), stroke.end());
    const auto found = data().recognizer.recognize({movement});
    const int rank = rank_of(found, character);
    QVERIFY2(rank >= 1 && rank <= 3, qPrintable(listed(found)));
  }

  // The first strokes of a long character already bring it up.
  void character_still_being_written() {
    const std::vector<Polyline> all = medians_of(QStringLiteral("鬱"));
    const std::vector<Polyline> first(all.begin(), all.begin() + 12);
    QVERIFY(rank_of(data().recognizer.recognize(first), QStringLiteral("鬱")) >= 1);
  }

  void input_that_is_no_character_data() {
    QTest::addColumn<std::vector<Polyline>>("strokes");
    QTest::addColumn<bool>("answers");
    QTest::newRow("nothing") << std::vector<Polyline>{} << false;
    QTest::newRow("strokes without points") << std::vector<Polyline>{{}, {}} << false;
    QTest::newRow("a single dot") << std::vector<Polyline>{{{100, 100}}} << true;
    Polyline scribble;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> anywhere(0, 200);
    for (int k = 0; k < 400; ++k) scribble.push_back({anywhere(random), anywhere(random)});
    QTest::newRow("a scribble across the box") << std::vector<Polyline>{scribble} << true;
    std::vector<Polyline> sixty;
    for (int k = 0; k < 60; ++k) sixty.push_back({{10.0 + 3 * k, 20}, {10.0 + 3 * k, 180}});
    QTest::newRow("60 strokes") << sixty << false;  // no character comes near
    std::vector<Polyline> too_many(kMaxDrawnStrokes + 1, Polyline{{10, 10}, {90, 90}});
    QTest::newRow("more strokes than any character") << too_many << false;
    // Far outside the box, even beyond what a screen has.
    QTest::newRow("a drag that leaves the box")
        << std::vector<Polyline>{{{100, 100}, {900, 100}, {1e7, -1e7}}, {{50, 50}, {60, 60}}}
        << true;
  }
  void input_that_is_no_character() {
    QFETCH(std::vector<Polyline>, strokes);
    QFETCH(bool, answers);
    const auto found = data().recognizer.recognize(strokes);
    QCOMPARE(!found.empty(), answers);
    if (answers) QCOMPARE(int(found.size()), 10);
    for (std::size_t k = 1; k < found.size(); ++k) {
      QVERIFY(std::isfinite(found[k].score));
      QVERIFY(found[k - 1].score <= found[k].score);
    }
  }

  // A stroke drawn backwards still finds its character, at a small price: where direction
  // is all that tells two apart, the one drawn the right way round comes first.
  void direction_counts_a_little() {
    const Recognizer r({{QStringLiteral("→"), {{{20, 100}, {180, 100}}}},
                        {QStringLiteral("←"), {{{180, 100}, {20, 100}}}},
                        {QStringLiteral("丨"), {{{100, 20}, {100, 180}}}}});
    const auto rightwards = r.recognize({{{30, 90}, {170, 95}}});
    QCOMPARE(listed(rightwards), QStringLiteral("→←丨"));
    QVERIFY(rightwards[1].score - rightwards[0].score < 0.1);
    QCOMPARE(listed(r.recognize({{{170, 95}, {30, 90}}})), QStringLiteral("←→丨"));
    // Upwards, the only vertical stroke is still the nearest.
    QCOMPARE(r.recognize({{{100, 170}, {100, 30}}}).front().text, QStringLiteral("丨"));
  }

  // A recogniser of its own characters: only they can be found.
  void small_recogniser() {
    const Recognizer r(
        {{QStringLiteral("一"), {{{20, 100}, {180, 100}}}},
         {QStringLiteral("丨"), {{{100, 20}, {100, 180}}}},
         {QStringLiteral("十"), {{{20, 100}, {180, 100}}, {{100, 20}, {100, 180}}}}});
    QCOMPARE(r.character_count(), 3);
    const auto found = r.recognize({{{30, 120}, {90, 118}}}, 2);
    QCOMPARE(int(found.size()), 2);
    QCOMPARE(found[0].text, QStringLiteral("一"));
    QCOMPARE(r.recognize({{{50, 0}, {50, 100}}, {{0, 50}, {100, 50}}}).front().text,
             QStringLiteral("十"));
    QVERIFY(Recognizer().recognize({{{1, 1}, {5, 5}}}).empty());
  }
};

QTEST_GUILESS_MAIN(TestRecognizer)
#include "test_match.moc"
