// The printable practice sheet: the paper chosen by locale, the layout of blocks on pages,
// the strokes turned into pen runs, and whole files read back with poppler's tools
// (page count and size, ink where the cells are, no pictures inside).

#include "chardata/playback_expansion.h"
#include "export/practice_pdf.h"
#include "settings/lang_table.h"
#include "test_files.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

TStrokePoint vertex(double x, double y, int width = 10, int kind = kPlain) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.pen_width = width;
  p.kind = kind;
  return p;
}

// A character as the export strokes give it: each stroke a writing file's line vertices,
// expanded into one-pixel steps as playback traces them.
TLineList expanded(const std::vector<TObjList>& strokes) {
  TObjList raw;
  for (const TObjList& stroke : strokes) raw.insert(raw.end(), stroke.begin(), stroke.end());
  return build_export_strokes(raw, ExpansionSettings{});
}

// 十: a horizontal stroke through the middle, then a vertical one.
TLineList cross_character() {
  return expanded({{vertex(30, 100), vertex(170, 100), TStrokePoint::stroke_end()},
                   {vertex(100, 30), vertex(100, 170), TStrokePoint::stroke_end()}});
}

// The texts of one of the program's language files.
LangLookup language(const QString& file) {
  auto table = std::make_shared<LangTable>();
  table->load_file(QStringLiteral(VEMO_SOURCE_DIR "/data/") + file);
  return [table](const QString& id) { return table->get_lang_text(id); };
}

const LangLookup kEnglish = language(QStringLiteral("english.txt"));

// Another program's output, or a failed test when the program is missing.
QString run(const QString& program, const QStringList& arguments, bool* ok) {
  *ok = false;
  if (QStandardPaths::findExecutable(program).isEmpty()) return {};
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  *ok = true;
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfinfo_field(const QString& info, const QString& field) {
  for (const QString& line : info.split(u'\n'))
    if (line.startsWith(field + u':')) return line.mid(field.size() + 1).trimmed();
  return {};
}

// The darkest grey level and the count of coloured pixels inside a rectangle given in
// millimetres, on a page rendered at dpi; the rectangle is shrunk so that grid lines on
// its edges do not count.
struct Ink {
  int darkest = 255;
  int blue = 0;  // pixels clearly more blue than red
};
Ink ink_in(const QImage& page, const QRectF& mm, double dpi, double inset_mm = 1.0) {
  const double k = dpi / 25.4;
  const QRectF inner = mm.adjusted(inset_mm, inset_mm, -inset_mm, -inset_mm);
  Ink ink;
  for (int y = int(inner.top() * k); y < int(inner.bottom() * k); ++y)
    for (int x = int(inner.left() * k); x < int(inner.right() * k); ++x) {
      const QColor c = page.pixelColor(x, y);
      ink.darkest = std::min(ink.darkest, qGray(c.rgb()));
      if (c.blue() - c.red() > 80) ++ink.blue;
    }
  return ink;
}

// A point of a cell given in box units (0..200), in millimetres.
QRectF spot(const QRectF& cell, double x, double y, double half = 4) {
  const double k = cell.width() / 200.0;
  return QRectF(cell.left() + (x - half) * k, cell.top() + (y - half) * k, 2 * half * k,
                2 * half * k);
}

}  // namespace

class PracticePdfTest : public QObject {
  Q_OBJECT

 private slots:
  void paper_follows_the_locale_data();
  void paper_follows_the_locale();
  void blocks_stay_whole_on_their_pages_data();
  void blocks_stay_whole_on_their_pages();
  void runs_follow_pen_widths_and_joins();
  void written_sheet_reads_back();
  void written_sheet_reads_back_on_letter();
  void outlined_strokes_are_filled_outlines_data();
  void outlined_strokes_are_filled_outlines();
  void nothing_to_write_or_nowhere_to_write();
  void errors_in_the_users_language_data();
  void errors_in_the_users_language();
};

void PracticePdfTest::paper_follows_the_locale_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("letter");
  QTest::newRow("United States") << "en_US.UTF-8" << true;
  QTest::newRow("French Canada") << "fr_CA.UTF-8" << true;
  QTest::newRow("Mexico") << "es_MX" << true;
  QTest::newRow("Philippines with a modifier") << "fil_PH@latin" << true;
  QTest::newRow("United Kingdom") << "en_GB.UTF-8" << false;
  QTest::newRow("Taiwan") << "zh_TW.UTF-8" << false;
  QTest::newRow("Hong Kong") << "zh_HK" << false;
  QTest::newRow("Germany with a modifier") << "de_DE@euro" << false;
  QTest::newRow("C") << "C" << false;
  QTest::newRow("C.UTF-8") << "C.UTF-8" << false;
  QTest::newRow("POSIX") << "POSIX" << false;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("language without a territory") << "en" << false;
  QTest::newRow("nonsense") << "qq_ZZ.bogus" << false;
}

void PracticePdfTest::paper_follows_the_locale() {
  QFETCH(QString, name);
  QFETCH(bool, letter);
  QCOMPARE(paper_for_locale(name), letter ? PaperSize::kLetter : PaperSize::kA4);
}

void PracticePdfTest::blocks_stay_whole_on_their_pages_data() {
  QTest::addColumn<bool>("letter");
  QTest::addColumn<QList<int>>("strokes");
  QTest::addColumn<int>("pages");
  QTest::newRow("one character") << false << QList<int>{5} << 1;
  QTest::newRow("four fit an A4 page") << false << QList<int>{10, 10, 10, 10} << 1;
  QTest::newRow("the fifth starts a page") << false << QList<int>{10, 10, 10, 10, 10} << 2;
  QTest::newRow("long stroke rows take more room") << false << QList<int>{40, 40, 40, 40} << 2;
  QTest::newRow("three tall blocks fit A4") << false << QList<int>{40, 40, 40} << 1;
  QTest::newRow("Letter is shorter") << true << QList<int>{40, 40, 40} << 2;
  QTest::newRow("a character of one stroke") << true << QList<int>{1} << 1;
}

void PracticePdfTest::blocks_stay_whole_on_their_pages() {
  QFETCH(bool, letter);
  QFETCH(QList<int>, strokes);
  QFETCH(int, pages);
  PracticeSheetStyle style;
  style.paper = letter ? PaperSize::kLetter : PaperSize::kA4;
  const PracticeSheetLayout layout =
      layout_practice_sheet(std::vector<int>(strokes.begin(), strokes.end()), style);
  QCOMPARE(layout.pages, pages);
  QCOMPARE(layout.page_mm, paper_size_mm(style.paper));
  QCOMPARE(int(layout.blocks.size()), int(strokes.size()));

  const QRectF printable(10, 10, layout.page_mm.width() - 20, layout.page_mm.height() - 20);
  double previous_bottom = 0;
  int previous_page = 0;
  for (std::size_t b = 0; b < layout.blocks.size(); ++b) {
    const PracticeBlockLayout& block = layout.blocks[b];
    QCOMPARE(int(block.step_cells.size()), strokes[int(b)]);
    QVERIFY(block.page == previous_page || block.page == previous_page + 1);
    QRectF whole;
    for (const QRectF& cell : block.step_cells) whole |= cell;
    for (const QRectF& cell : block.practice_cells) whole |= cell;
    // On the page, above the footer, and below the block before it on the same page.
    QVERIFY(printable.contains(whole));
    QVERIFY2(whole.bottom() <= layout.footer_mm.top(), qPrintable(QString::number(b)));
    if (block.page == previous_page && b > 0) QVERIFY(whole.top() > previous_bottom);
    previous_bottom = whole.bottom();
    previous_page = block.page;

    // Stroke-order cells come before the practice rows; each practice row starts with
    // traced cells and the rest are empty.
    QVERIFY(block.practice_cells.front().top() > block.step_cells.back().bottom());
    QCOMPARE(block.traced.size(), block.practice_cells.size());
    const int per_row = int(block.practice_cells.size()) / style.practice_rows;
    QVERIFY(per_row > style.trace_cells);
    for (int i = 0; i < int(block.traced.size()); ++i)
      QCOMPARE(bool(block.traced[std::size_t(i)]), i % per_row < style.trace_cells);
  }
}

void PracticePdfTest::runs_follow_pen_widths_and_joins() {
  // A straight stroke traced in one-pixel steps comes out as its two ends; a change of pen
  // width starts a new run from where the pen is; a join moves the pen without a line.
  PracticeCharacter c;
  c.strokes = expanded(
      {{vertex(20, 50, 10), vertex(120, 50, 10), vertex(180, 50, 6), TStrokePoint::stroke_end()}});
  std::vector<StrokeRuns> runs = stroke_runs(c);
  QCOMPARE(int(runs.size()), 1);
  QCOMPARE(int(runs[0].size()), 2);
  QCOMPARE(runs[0][0].width, 10.0);
  QCOMPARE(runs[0][0].points, (QPolygonF{{20, 50}, {120, 50}}));
  QCOMPARE(runs[0][1].width, 6.0);
  QCOMPARE(runs[0][1].points.front(), QPointF(120, 50));
  QCOMPARE(runs[0][1].points.back(), QPointF(180, 50));

  // The pad's strokes are zoomed: the runs are in box units again.
  TObjList zoomed = {vertex(40, 40), vertex(40, 300), vertex(200, 300), TStrokePoint::stroke_end()};
  c.strokes = expanded({zoomed});
  c.zoom = 2.0;
  runs = stroke_runs(c);
  QCOMPARE(int(runs[0].size()), 1);
  QCOMPARE(runs[0][0].points, (QPolygonF{{20, 20}, {20, 150}, {100, 150}}));

  // Two line runs joined into one stroke: two runs, no line across the gap.
  TStrokePoint join_end = TStrokePoint::stroke_end(kJoin);
  c.zoom = 1.0;
  c.strokes = expanded({{vertex(10, 10, 8), vertex(60, 10, 8), join_end},
                        {vertex(100, 100, 4), vertex(150, 100, 4), TStrokePoint::stroke_end()}});
  runs = stroke_runs(c);
  QCOMPARE(int(runs.size()), 1);
  QCOMPARE(int(runs[0].size()), 2);
  QCOMPARE(runs[0][0].points.back(), QPointF(60, 10));
  QCOMPARE(runs[0][1].points.front(), QPointF(100, 100));
  QCOMPARE(runs[0][1].width, 4.0);

  // A dot: one point is still drawn.
  c.strokes = expanded({{vertex(90, 90, 12), TStrokePoint::stroke_end()}});
  runs = stroke_runs(c);
  QCOMPARE(int(runs[0].size()), 1);
  QCOMPARE(runs[0][0].points, (QPolygonF{{90, 90}}));
  QCOMPARE(runs[0][0].width, 12.0);
}

void PracticePdfTest::written_sheet_reads_back() {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
  // Five characters of two strokes: four blocks on the first page, one on the second.
  std::vector<PracticeCharacter> characters;
  for (const QString& c : QStringList{"十", "什", "汁", "叶", "计"})
    characters.push_back({c, cross_character(), 1.0});
  PracticeSheetStyle style;
  style.highlight_colour = 0xFF0000;  // blue
  const PracticeSheetResult written = write_practice_sheet(path, characters, style, kEnglish);
  QVERIFY2(written.ok(), qPrintable(written.error));
  QCOMPARE(written.pages, 2);

  bool ok = false;
  const QString info = run(QStringLiteral("pdfinfo"), {path}, &ok);
  QVERIFY2(ok, "pdfinfo (poppler-utils) is needed: scripts/deps.sh installs it");
  QCOMPARE(pdfinfo_field(info, QStringLiteral("Pages")), QStringLiteral("2"));
  QCOMPARE(pdfinfo_field(info, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));

  // Vector strokes: no picture anywhere in the file.
  const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}, &ok);
  QVERIFY(ok);
  QCOMPARE(images.trimmed().split(u'\n').size(), 2);  // the two header lines only

  // The footer names each page's characters and its number.
  const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, &ok);
  QVERIFY(ok);
  QVERIFY2(text.contains(u"十什汁叶") && text.contains(u"1 / 2"), qPrintable(text));
  QVERIFY2(text.contains(u"计") && text.contains(u"2 / 2"), qPrintable(text));

  // Page 1 at 100 dpi: ink where the layout puts it.
  const double dpi = 100;
  run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QStringLiteral("1"),
       QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), path,
       folder.filePath(QStringLiteral("page"))},
      &ok);
  QVERIFY(ok);
  QImage page(folder.filePath(QStringLiteral("page-1.png")));
  QVERIFY(!page.isNull());
  const PracticeSheetLayout layout = layout_practice_sheet({2, 2, 2, 2, 2}, style);
  QCOMPARE(page.width(), qRound(layout.page_mm.width() / 25.4 * dpi));
  for (int b = 0; b < 4; ++b) {
    const PracticeBlockLayout& block = layout.blocks[std::size_t(b)];
    // Step 1: the horizontal stroke, new, in the highlight colour; nothing yet where the
    // vertical stroke will be.
    const QRectF first = block.step_cells[0];
    QVERIFY(ink_in(page, spot(first, 60, 100, 6), dpi, 0).blue > 0);
    QCOMPARE(ink_in(page, spot(first, 100, 50, 6), dpi, 0).darkest, 255);
    // Step 2: the horizontal stroke in black now, the vertical one in the highlight colour.
    const QRectF second = block.step_cells[1];
    const Ink earlier = ink_in(page, spot(second, 60, 100, 6), dpi, 0);
    QCOMPARE(earlier.blue, 0);
    QVERIFY(earlier.darkest < 80);
    QVERIFY(ink_in(page, spot(second, 100, 50, 6), dpi, 0).blue > 0);
    // Practice cells: light grey strokes in the traced ones, empty elsewhere (the grid lines
    // at thirds stay out of these spots).
    for (std::size_t i = 0; i < block.practice_cells.size(); ++i) {
      const QRectF cell = block.practice_cells[i];
      const int centre = ink_in(page, spot(cell, 60, 100), dpi, 0).darkest;
      const int upright = ink_in(page, spot(cell, 100, 50), dpi, 0).darkest;
      if (block.traced[i]) {
        QVERIFY2(centre < 240 && centre > 150, qPrintable(QString::number(centre)));
        QVERIFY(upright < 240 && upright > 150);
      } else {
        QCOMPARE(centre, 255);
        QCOMPARE(upright, 255);
      }
    }
  }
  // Nothing below the last block but the footer: the rest of the page is white.
  QRectF below = layout.blocks[3].practice_cells.back();
  below = QRectF(15, below.bottom() + 2, 180, layout.footer_mm.top() - below.bottom() - 4);
  QCOMPARE(ink_in(page, below, dpi, 0).darkest, 255);
}

void PracticePdfTest::written_sheet_reads_back_on_letter() {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("letter.pdf"));
  PracticeSheetStyle style;
  style.paper = PaperSize::kLetter;
  style.grid_style = 2;  // the cross grid draws diagonals: still no pictures
  const PracticeSheetResult written =
      write_practice_sheet(path, {{QStringLiteral("十"), cross_character(), 1.0}}, style, kEnglish);
  QVERIFY2(written.ok(), qPrintable(written.error));
  bool ok = false;
  const QString info = run(QStringLiteral("pdfinfo"), {path}, &ok);
  QVERIFY(ok);
  QCOMPARE(pdfinfo_field(info, QStringLiteral("Pages")), QStringLiteral("1"));
  QVERIFY2(pdfinfo_field(info, QStringLiteral("Page size")).startsWith(u"612 x 792 pts (letter)"),
           qPrintable(info));
  // One block of paths and a few glyphs of text: a small file.
  QVERIFY2(QFileInfo(path).size() < 60000, qPrintable(QString::number(QFileInfo(path).size())));
}

// 十 whose strokes carry outlines 16 box units high or wide at their start: the sheet fills
// the outlines, far beyond the pen width of the points, also when the points and outlines
// are at the pad's zoom; a stroke without one keeps its pen run.
void PracticePdfTest::outlined_strokes_are_filled_outlines_data() {
  QTest::addColumn<double>("zoom");
  QTest::addColumn<bool>("upright_outlined");
  QTest::newRow("box coordinates") << 1.0 << true;
  QTest::newRow("pad at twice the size") << 2.0 << true;
  QTest::newRow("upright drawn by the pen") << 1.0 << false;
}
void PracticePdfTest::outlined_strokes_are_filled_outlines() {
  QFETCH(double, zoom);
  QFETCH(bool, upright_outlined);
  PracticeCharacter character{QStringLiteral("十"), {}, zoom};
  TObjList across{vertex(30 * zoom, 100 * zoom), vertex(170 * zoom, 100 * zoom),
                  TStrokePoint::stroke_end()};
  TObjList upright{vertex(100 * zoom, 30 * zoom), vertex(100 * zoom, 170 * zoom),
                   TStrokePoint::stroke_end()};
  for (TStrokePoint& p : across) p.outline = 0;
  if (upright_outlined)
    for (TStrokePoint& p : upright) p.outline = 1;
  character.strokes = expanded({across, upright});
  QPainterPath wide_left, wide_top;
  wide_left.addPolygon(QPolygonF(
      {QPointF(30, 84), QPointF(170, 96), QPointF(170, 104), QPointF(30, 116), QPointF(30, 84)}));
  wide_top.addPolygon(QPolygonF(
      {QPointF(84, 30), QPointF(116, 30), QPointF(104, 170), QPointF(96, 170), QPointF(84, 30)}));
  const QTransform to_pad = QTransform::fromScale(zoom, zoom);
  character.outlines = {to_pad.map(wide_left), to_pad.map(wide_top)};

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("outlined.pdf"));
  PracticeSheetStyle style;
  style.highlight_colour = 0xFF0000;  // blue
  const PracticeSheetResult written = write_practice_sheet(path, {character}, style, kEnglish);
  QVERIFY2(written.ok(), qPrintable(written.error));
  bool ok = false;
  run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), path,
       folder.filePath(QStringLiteral("page"))},
      &ok);
  QVERIFY2(ok, "pdftoppm (poppler-utils) is needed: scripts/deps.sh installs it");
  const QImage page(folder.filePath(QStringLiteral("page-1.png")));
  QVERIFY(!page.isNull());
  const double dpi = 300;
  const PracticeSheetLayout layout = layout_practice_sheet({2}, style);
  const PracticeBlockLayout& block = layout.blocks.front();
  // 11 box units from the median near the wide start, 3 past the outline's edge.
  const QRectF second = block.step_cells[1];
  QVERIFY(ink_in(page, spot(second, 45, 89, 1.5), dpi, 0).darkest < 80);
  QCOMPARE(ink_in(page, spot(second, 45, 80, 1.5), dpi, 0).darkest, 255);
  const Ink top = ink_in(page, spot(second, 89, 45, 1.5), dpi, 0);
  QCOMPARE(top.blue > 0, upright_outlined);
  // The traced cells in light grey, outline and all.
  const int traced = ink_in(page, spot(block.practice_cells[0], 45, 89, 1.5), dpi, 0).darkest;
  QVERIFY2(traced < 240 && traced > 150, qPrintable(QString::number(traced)));
  // Still vector paths: no picture in the file.
  const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}, &ok);
  QVERIFY(ok);
  QCOMPARE(images.trimmed().split(u'\n').size(), 2);
}

void PracticePdfTest::nothing_to_write_or_nowhere_to_write() {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
  PracticeSheetStyle style;

  // No characters, or only characters without strokes: an error and no file.
  QVERIFY(!write_practice_sheet(path, {}, style, kEnglish).ok());
  QVERIFY(!write_practice_sheet(path, {{QStringLiteral("十"), TLineList{}, 1.0}}, style, kEnglish)
               .ok());
  QVERIFY(!QFileInfo::exists(path));

  // A folder that does not exist: an error naming the file.
  const QString nowhere = folder.filePath(QStringLiteral("missing/sheet.pdf"));
  const PracticeSheetResult failed = write_practice_sheet(
      nowhere, {{QStringLiteral("十"), cross_character(), 1.0}}, style, kEnglish);
  QVERIFY(!failed.ok());
  QVERIFY(failed.error.contains(nowhere));

  // An existing file is replaced whole by a good sheet, and a character without strokes
  // among others is left out.
  QVERIFY(write_file(path, "old"));
  const PracticeSheetResult written = write_practice_sheet(
      path,
      {{QStringLiteral("一"), TLineList{}, 1.0}, {QStringLiteral("十"), cross_character(), 1.0}},
      style, kEnglish);
  QVERIFY(written.ok());
  QCOMPARE(written.pages, 1);
  QVERIFY(read_file(path).startsWith("%PDF"));
}

// Each failure in each of the program's languages: the language file's text, then the
// file and the system's reason where there is one; no file is left behind.
void PracticePdfTest::errors_in_the_users_language_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("failure");
  QTest::addColumn<QString>("id");
  for (const char* file : {"english.txt", "lang.txt", "lang-gb.txt"}) {
    const QString language = QString::fromLatin1(file);
    QTest::addRow("%s, no strokes", file) << language << "no strokes"
                                          << "0616";
    QTest::addRow("%s, no folder", file) << language << "no folder"
                                         << "0617";
    QTest::addRow("%s, a folder of that name", file) << language << "a folder"
                                                     << "0617";
  }
}

void PracticePdfTest::errors_in_the_users_language() {
  QFETCH(QString, language);
  QFETCH(QString, failure);
  QFETCH(QString, id);
  const LangLookup texts = ::language(language);
  QVERIFY(!texts(id).isEmpty());
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  QString path = folder.filePath(QStringLiteral("sheet.pdf"));
  std::vector<PracticeCharacter> characters{{QStringLiteral("十"), cross_character(), 1.0}};
  if (failure == QLatin1String("no strokes"))
    characters = {{QStringLiteral("十"), TLineList{}, 1.0}};
  if (failure == QLatin1String("no folder"))
    path = folder.filePath(QStringLiteral("gone/sheet.pdf"));
  if (failure == QLatin1String("a folder")) QVERIFY(QDir().mkpath(path));

  const PracticeSheetResult written =
      write_practice_sheet(path, characters, PracticeSheetStyle{}, texts);
  QVERIFY(!written.ok());
  QVERIFY2(written.error.startsWith(texts(id)), qPrintable(written.error));
  if (id != QLatin1String("0616"))
    QVERIFY2(written.error.contains(path), qPrintable(written.error));
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(PracticePdfTest)
#include "test_practice_pdf.moc"
