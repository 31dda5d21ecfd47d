// The study lists made from Unihan at build time, read back as the program reads them;
// damaged list files; the characters a pasted lesson adds.

#include "study/study_lists.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace study;

class TestStudyLists : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void the_built_lists() {
    const StudyListsRead read = read_study_lists(VEMO_PROGRAM_DIR "/study-lists.txt");
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    std::map<QString, std::vector<QString>> lists;
    for (const StudyList& l : read.lists) lists[l.id] = l.characters;
    // Level 1 of the General Standard table, in its order, each character once.
    const std::vector<QString>& tgh = lists["tgh1"];
    QCOMPARE(tgh.size(), std::size_t(3500));
    QCOMPARE(tgh.front(), QString("一"));
    QCOMPARE(QSet<QString>(tgh.begin(), tgh.end()).size(), 3500);
    // The six school grades, none sharing a character with another.
    QSet<QString> graded;
    std::size_t in_grades = 0;
    for (int g = 1; g <= 6; ++g) {
      const std::vector<QString>& grade = lists[QStringLiteral("hk%1").arg(g)];
      QVERIFY(grade.size() > 100);
      graded.unite(QSet<QString>(grade.begin(), grade.end()));
      in_grades += grade.size();
    }
    QCOMPARE(std::size_t(graded.size()), in_grades);
    // Commonest first; Big5's common characters in Big5's order.
    QCOMPARE(lists["frequent"].front(), QString("的"));
    QCOMPARE(lists["big5"].size(), std::size_t(5401));
    QCOMPARE(lists["big5"].front(), QString("一"));
  }

  void damaged_list_files_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("where");
    QTest::newRow("missing") << QByteArray() << QString();
    QTest::newRow("no tab") << QByteArray("# lists\nhk1 一二三\n") << QString("line 2");
    QTest::newRow("not characters") << QByteArray("hk1\t一二\nhk2\tabc\n") << QString("line 2");
    QTest::newRow("no id") << QByteArray("\t一二三\n") << QString("line 1");
    QTest::newRow("cut in a character") << QByteArray("hk1\t一\xe4\xba") << QString("line 1");
  }
  void damaged_list_files() {
    QFETCH(QByteArray, text);
    QFETCH(QString, where);
    const QString path = dir_.filePath(QTest::currentDataTag());
    if (!text.isEmpty()) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(text);
    }
    const StudyListsRead read = read_study_lists(path);
    QVERIFY(read.lists.empty());
    QVERIFY2(read.error.contains(path) && read.error.contains(where), qPrintable(read.error));
  }

  void a_lesson_adds_its_characters() {
    const std::vector<QString> expected{"我", "愛", "學", "習", "𠀀"};
    QCOMPARE(characters_of_text("我愛學習，學習愛我。Study 123 𠀀!"), expected);
  }
};

QTEST_GUILESS_MAIN(TestStudyLists)
#include "test_study_lists.moc"
