// The user manual in each language (docs/manual/*.md) against that language's file: every
// menu entry, button or key name it writes in bold is a text the program shows, so that a
// renamed entry cannot leave the manual behind; the commands added later are described;
// the Chinese pages use full-width punctuation; the screenshots they show are the ones the
// build makes.

#include "settings/lang_table.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

const QString kSourceDir = QStringLiteral(VEMO_SOURCE_DIR);

QString read_text(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The page without what is quoted as is: indented code blocks and `code`.
QString prose_of(const QString& page) {
  QStringList lines;
  for (const QString& line : page.split(u'\n'))
    lines << (line.startsWith(QLatin1String("    ")) ? QString() : line);
  QString prose = lines.join(u'\n');
  prose.replace(QRegularExpression(QStringLiteral("`[^`]*`")), QString());
  return prose;
}

// The bold spans of the prose, each with its white space (line breaks) made single spaces.
QStringList bold_spans(const QString& prose) {
  QStringList spans;
  static const QRegularExpression bold(QStringLiteral(R"(\*\*(.+?)\*\*)"),
                                       QRegularExpression::DotMatchesEverythingOption);
  for (const QRegularExpressionMatch& m : bold.globalMatch(prose))
    spans << m.captured(1).simplified();
  return spans;
}

// The pictures the page shows.
QStringList pictures(const QString& page) {
  QStringList names;
  static const QRegularExpression picture(QStringLiteral(R"(!\[[^\]]*\]\(([^)]+)\))"));
  for (const QRegularExpressionMatch& m : picture.globalMatch(page)) names << m.captured(1);
  return names;
}

}  // namespace

class ManualTest : public QObject {
  Q_OBJECT

 private slots:
  void names_are_the_programs_texts_data();
  void names_are_the_programs_texts();
  void chinese_punctuation_is_full_width_data();
  void chinese_punctuation_is_full_width();
};

void ManualTest::names_are_the_programs_texts_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("language_file");
  QTest::newRow("English") << "en.md"
                           << "english.txt";
  QTest::newRow("traditional Chinese") << "zh-Hant.md"
                                       << "lang.txt";
  QTest::newRow("simplified Chinese") << "zh-Hans.md"
                                      << "lang-gb.txt";
}

// A bold name is a menu path ("View → Practise Writing"): each of its parts must be a text
// of the language file. The commands named below must be described.
void ManualTest::names_are_the_programs_texts() {
  QFETCH(QString, page);
  QFETCH(QString, language_file);
  const QString text = read_text(kSourceDir + QStringLiteral("/docs/manual/") + page);
  QVERIFY2(!text.isEmpty(), qPrintable(page));
  LangTable table;
  QVERIFY(table.load_file(kSourceDir + QStringLiteral("/data/") + language_file));
  QSet<QString> texts;
  for (const msg_rec& entry : table.entries()) texts.insert(entry.value.simplified());

  const QStringList spans = bold_spans(prose_of(text));
  QVERIFY(!spans.isEmpty());
  QStringList unknown;
  QSet<QString> quoted;
  for (const QString& span : spans)
    for (const QString& part : span.split(QStringLiteral(" → "))) {
      quoted.insert(part);
      if (!texts.contains(part)) unknown << part;
    }
  QVERIFY2(unknown.isEmpty(), qPrintable(u"not in "_qs + language_file + u": "_qs +
                                         unknown.join(QStringLiteral(" | "))));

  // Practice, its leniency and review, stepping, the help page, the pop-up's delete entry,
  // the installer's buttons, the reading and the other form.
  const char* described[] = {"0760", "0761", "0762", "0763", "0764", "0765", "0766",
                             "0767", "0768", "0769", "0770", "0117", "0202", "0106",
                             "001",  "002",  "003",  "004",  "0800", "0801", "0802",
                             "0803", "0804", "0805", "0806"};
  QStringList missing;
  for (const char* id : described) {
    const QString name = table.get_lang_text(QString::fromLatin1(id)).simplified();
    if (!quoted.contains(name)) missing << QString::fromLatin1(id) + u' ' + name;
  }
  QVERIFY2(missing.isEmpty(), qPrintable(u"not described: "_qs + missing.join(u", "_qs)));

  // The keys of practice, review and stepping.
  for (const char* key : {"F7", "F8", "Home", "End"})
    QVERIFY2(text.contains(QLatin1String(key)), key);

  // Each picture is one the screenshot script makes for this page.
  const QString script = read_text(kSourceDir + QStringLiteral("/docs/manual/screenshots.sh"));
  const QString language = page.chopped(3);
  const QStringList shown = pictures(text);
  QVERIFY(!shown.isEmpty());
  for (const QString& picture : shown) {
    QVERIFY2(picture.startsWith(u"manual-"_qs + language + u'-') && picture.endsWith(u".png"_qs),
             qPrintable(picture));
    const QString shot = picture.mid(language.size() + 8).chopped(4);
    QVERIFY2(script.contains(QRegularExpression(u"\\bshoot "_qs + shot + u"\\b"_qs)),
             qPrintable(picture));
  }
}

void ManualTest::chinese_punctuation_is_full_width_data() {
  QTest::addColumn<QString>("page");
  QTest::newRow("traditional Chinese") << "zh-Hant.md";
  QTest::newRow("simplified Chinese") << "zh-Hans.md";
}

// The prose uses ，：；（）; the half-width forms stay only where they are quoted as is:
// code, paths, the program's own texts (bold) and the Markdown of pictures.
void ManualTest::chinese_punctuation_is_full_width() {
  QFETCH(QString, page);
  const QString text = read_text(kSourceDir + QStringLiteral("/docs/manual/") + page);
  QVERIFY(!text.isEmpty());
  QString prose = prose_of(text);
  // Bold spans go, their line breaks stay so that the lines keep their numbers.
  static const QRegularExpression bold(QStringLiteral(R"(\*\*.+?\*\*)"),
                                       QRegularExpression::DotMatchesEverythingOption);
  for (QRegularExpressionMatch m = bold.match(prose); m.hasMatch(); m = bold.match(prose))
    prose.replace(m.capturedStart(), m.capturedLength(), QString(m.captured().count(u'\n'), u'\n'));
  prose.replace(QRegularExpression(QStringLiteral(R"(\]\([^)]*\))")), QStringLiteral("]"));
  QStringList found;
  const QStringList lines = prose.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    static const QRegularExpression half_width(QStringLiteral("[,:;()]"));
    if (lines[i].contains(half_width))
      found << QString::number(i + 1) + u": "_qs + lines[i].left(60);
  }
  QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

QTEST_MAIN(ManualTest)
#include "test_manual.moc"
