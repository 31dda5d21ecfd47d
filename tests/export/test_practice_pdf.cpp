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
  void layout_follows_the_settings_data();
  void layout_follows_the_settings();
  void a_block_taller_than_a_page_continues_data();
  void a_block_taller_than_a_page_continues();
  void runs_follow_pen_widths_and_joins();
  void written_sheet_reads_back();
  void header_and_readings_are_text_data();
  void header_and_readings_are_text();
  void page_is_centred_data();
  void page_is_centred();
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

// The layout for a table of settings: the pages, the columns, the rows of the first block
// (the settings' and those that fill its page) and its stroke-order cells; and for every
// row: blocks whole on their page between the header and the footer, the columns centred
// on the paper, the frame as far from the top as from the bottom, the model, the traced
// copies fading from dark to light and the empty cells in their columns.
void PracticePdfTest::layout_follows_the_settings_data() {
  QTest::addColumn<bool>("letter");
  QTest::addColumn<bool>("compact");
  QTest::addColumn<double>("cell");
  QTest::addColumn<int>("rows");
  QTest::addColumn<bool>("fill");
  QTest::addColumn<bool>("header");
  QTest::addColumn<QList<int>>("strokes");
  QTest::addColumn<int>("pages");
  QTest::addColumn<int>("columns");
  QTest::addColumn<int>("first_rows");
  QTest::addColumn<double>("step_side");
  const QList<int> twelve(12, 10), thirteen(13, 10), twenty_five(25, 10);
  QTest::newRow("one character fills its A4 page")
      << false << false << 15.0 << 2 << true << true << QList<int>{5} << 1 << 12 << 15 << 15.0;
  QTest::newRow("without filling it keeps its rows")
      << false << false << 15.0 << 2 << false << true << QList<int>{5} << 1 << 12 << 2 << 15.0;
  QTest::newRow("four blocks to an A4 page") << false << false << 15.0 << 2 << false << true
                                             << QList<int>{10, 10, 10, 10} << 1 << 12 << 2 << 15.0;
  QTest::newRow("the fifth starts a page")
      << false << false << 15.0 << 2 << false << true << QList<int>{10, 10, 10, 10, 10} << 2 << 12
      << 2 << 15.0;
  QTest::newRow("filling shares the room")
      << false << false << 15.0 << 2 << true << true << QList<int>{10, 10, 10, 10, 10} << 2 << 12
      << 3 << 15.0;
  QTest::newRow("many strokes keep the smallest side")
      << false << false << 15.0 << 2 << false << true << QList<int>{30} << 1 << 12 << 2 << 11.0;
  QTest::newRow("large cells, larger stroke order")
      << false << false << 20.0 << 1 << false << true << QList<int>{8} << 1 << 9 << 1 << 16.0;
  QTest::newRow("Letter, small cells")
      << true << false << 12.0 << 3 << false << true << QList<int>{4} << 1 << 16 << 3 << 12.0;
  QTest::newRow("Letter, large cells")
      << true << false << 20.0 << 2 << true << false << QList<int>{4, 4} << 1 << 9 << 5 << 16.0;
  QTest::newRow("compact: twelve to an A4 page")
      << false << true << 15.0 << 2 << true << true << twelve << 1 << 12 << 1 << 0.0;
  QTest::newRow("compact: the thirteenth starts a page")
      << false << true << 15.0 << 2 << true << true << thirteen << 2 << 12 << 1 << 0.0;
  QTest::newRow("compact: 25 on three A4 pages")
      << false << true << 15.0 << 2 << true << true << twenty_five << 3 << 12 << 1 << 0.0;
  QTest::newRow("compact: eleven to a Letter page")
      << true << true << 15.0 << 2 << true << true << twelve << 2 << 13 << 1 << 0.0;
  QTest::newRow("compact without a header: twelve to a Letter page")
      << true << true << 15.0 << 2 << true << false << twelve << 1 << 13 << 1 << 0.0;
}

void PracticePdfTest::layout_follows_the_settings() {
  QFETCH(bool, letter);
  QFETCH(bool, compact);
  QFETCH(double, cell);
  QFETCH(int, rows);
  QFETCH(bool, fill);
  QFETCH(bool, header);
  QFETCH(QList<int>, strokes);
  QFETCH(int, pages);
  QFETCH(int, columns);
  QFETCH(int, first_rows);
  QFETCH(double, step_side);
  PracticeSheetStyle style;
  style.paper = letter ? PaperSize::kLetter : PaperSize::kA4;
  style.compact = compact;
  style.cell_mm = cell;
  style.practice_rows = rows;
  style.fill_pages = fill;
  style.header = header;
  const PracticeSheetLayout layout =
      layout_practice_sheet(std::vector<int>(strokes.begin(), strokes.end()), style);
  QCOMPARE(layout.pages, pages);
  QCOMPARE(layout.page_mm, paper_size_mm(style.paper));
  QCOMPARE(int(layout.blocks.size()), int(strokes.size()));
  const PracticeBlockLayout& first = layout.blocks.front();
  QCOMPARE(first.rows, first_rows);
  QCOMPARE(int(first.practice_cells.size()), first_rows * columns);
  if (!compact) QCOMPARE(first.step_cells.front().width(), step_side);

  // The frame: centred across, as far from the top as from the bottom.
  const QSizeF page = layout.page_mm;
  QVERIFY(qAbs(layout.content_mm.left() - (page.width() - layout.content_mm.right())) < 1e-9);
  QVERIFY(qAbs(layout.content_mm.top() - (page.height() - layout.footer_mm.bottom())) < 1e-9);
  QCOMPARE(layout.content_mm.width(), columns * cell);
  QVERIFY(layout.content_mm.left() >= 10 - 1e-9);
  QCOMPARE(layout.header_mm.isEmpty(), !header);
  if (header) QCOMPARE(layout.header_mm.top(), layout.content_mm.top());
  const double band_top = header ? layout.header_mm.bottom() : layout.content_mm.top();

  double previous_bottom = 0;
  int previous_page = 0;
  QRectF first_page;
  for (std::size_t b = 0; b < layout.blocks.size(); ++b) {
    const PracticeBlockLayout& block = layout.blocks[b];
    QCOMPARE(int(block.step_cells.size()), strokes[int(b)]);
    QVERIFY(block.page == previous_page || block.page == previous_page + 1);
    if (compact) QCOMPARE(block.rows, 1);
    if (!fill || compact) QCOMPARE(block.rows, compact ? 1 : rows);
    QRectF whole = block.info_mm;
    for (const QRectF& c : block.step_cells) whole |= c;
    for (const PracticeCell& c : block.practice_cells) whole |= c.mm;
    // Inside the columns, between the header and the footer, below the block before it.
    QVERIFY2(whole.left() >= layout.content_mm.left() - 1e-9 &&
                 whole.right() <= layout.content_mm.right() + 1e-9,
             qPrintable(QString::number(b)));
    QVERIFY(whole.top() >= band_top);
    QVERIFY(whole.bottom() <= layout.footer_mm.top());
    if (block.page == previous_page && b > 0) QVERIFY(whole.top() > previous_bottom);
    previous_bottom = whole.bottom();
    previous_page = block.page;
    if (block.page == 0) first_page |= whole;

    // Stroke-order cells side by side, none smaller than before in the full layout.
    for (std::size_t i = 1; i < block.step_cells.size(); ++i) {
      const QRectF &a = block.step_cells[i - 1], &c = block.step_cells[i];
      QVERIFY(!a.intersects(c));
      if (!compact) QVERIFY(c.width() >= 11);
    }
    // The practice rows under them: the model, the copies fading, then empty cells; the
    // cells of a row touch and the rows follow one another.
    if (!block.step_cells.empty())
      QVERIFY(block.practice_cells.front().mm.top() >= block.step_cells.back().bottom());
    for (int row = 0; row < block.rows; ++row) {
      int last_grey = -1;
      for (int column = 0; column < columns; ++column) {
        const PracticeCell& c = block.practice_cells[std::size_t(row * columns + column)];
        QCOMPARE(c.mm.left(), layout.content_mm.left() + column * cell);
        QCOMPARE(c.mm.top(), block.practice_cells.front().mm.top() + row * cell);
        const PracticeCell::Content expected = column == 0                   ? PracticeCell::kModel
                                               : column <= style.trace_cells ? PracticeCell::kTraced
                                                                             : PracticeCell::kBlank;
        QCOMPARE(c.content, expected);
        if (c.content != PracticeCell::kTraced) continue;
        QVERIFY(c.grey > last_grey);
        last_grey = c.grey;
      }
    }
  }
  // A full page (one followed by another) sits in the middle of its band, within a cell.
  if (layout.pages > 1) {
    const double above = first_page.top() - band_top;
    const double below = layout.footer_mm.top() - first_page.bottom();
    QVERIFY2(qAbs(above - below) < 3, qPrintable(QStringLiteral("%1 %2").arg(above).arg(below)));
  }
}

// The largest cells and the most rows the dialog allows make a block taller than a page:
// its rows continue on the next page, every one between the header and the footer, none
// lost; the PDF has the pages the layout counts and each page's footer names its
// characters.
void PracticePdfTest::a_block_taller_than_a_page_continues_data() {
  QTest::addColumn<bool>("letter");
  QTest::addColumn<double>("cell");
  QTest::addColumn<int>("rows");
  QTest::addColumn<bool>("fill");
  QTest::addColumn<bool>("header");
  QTest::addColumn<int>("characters");
  QTest::addColumn<int>("pages");
  QTest::newRow("30 mm x 12 rows on A4") << false << 30.0 << 12 << false << true << 1 << 2;
  QTest::newRow("the same, filling pages") << false << 30.0 << 12 << true << true << 1 << 2;
  QTest::newRow("Letter, no header") << true << 30.0 << 12 << false << false << 1 << 2;
  QTest::newRow("two characters, 25 mm x 12")
      << false << 25.0 << 12 << false << true << 2 << 4;
  QTest::newRow("15 mm x 12 still fits one A4 page")
      << false << 15.0 << 12 << false << true << 1 << 1;
}

void PracticePdfTest::a_block_taller_than_a_page_continues() {
  QFETCH(bool, letter);
  QFETCH(double, cell);
  QFETCH(int, rows);
  QFETCH(bool, fill);
  QFETCH(bool, header);
  QFETCH(int, characters);
  QFETCH(int, pages);
  PracticeSheetStyle style;
  style.paper = letter ? PaperSize::kLetter : PaperSize::kA4;
  style.cell_mm = cell;
  style.practice_rows = rows;
  style.fill_pages = fill;
  style.header = header;
  const PracticeSheetLayout layout =
      layout_practice_sheet(std::vector<int>(std::size_t(characters), 2), style);
  QCOMPARE(layout.pages, pages);
  const double band_top = header ? layout.header_mm.bottom() : layout.content_mm.top();
  std::vector<int> rows_of(std::size_t(characters), 0);
  int previous_character = -1;
  for (const PracticeBlockLayout& block : layout.blocks) {
    QVERIFY(block.page >= 0 && block.page < layout.pages);
    QVERIFY(block.character >= previous_character);
    // A continuation carries practice rows only.
    QCOMPARE(block.continued, block.character == previous_character);
    if (block.continued) QVERIFY(block.info_mm.isEmpty() && block.step_cells.empty());
    previous_character = block.character;
    rows_of[std::size_t(block.character)] += block.rows;
    QCOMPARE(int(block.practice_cells.size()) % block.rows, 0);
    QRectF whole = block.info_mm;
    for (const QRectF& c : block.step_cells) whole |= c;
    for (const PracticeCell& c : block.practice_cells) whole |= c.mm;
    QVERIFY2(whole.top() >= band_top - 1e-9 && whole.bottom() <= layout.footer_mm.top() + 1e-9,
             qPrintable(QStringLiteral("page %1: %2 to %3 mm, footer at %4 mm")
                            .arg(block.page)
                            .arg(whole.top())
                            .arg(whole.bottom())
                            .arg(layout.footer_mm.top())));
  }
  for (int r : rows_of) {
    if (fill)
      QVERIFY(r >= rows);
    else
      QCOMPARE(r, rows);
  }

  // The file: its pages, and the characters named in each page's footer.
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("tall.pdf"));
  std::vector<PracticeCharacter> sheet;
  const QStringList names{"十", "什"};
  for (int c = 0; c < characters; ++c) sheet.push_back({names[c], cross_character(), 1.0});
  const PracticeSheetResult written = write_practice_sheet(path, sheet, style, kEnglish);
  QVERIFY2(written.ok(), qPrintable(written.error));
  QCOMPARE(written.pages, pages);
  bool ok = false;
  const QString info = run(QStringLiteral("pdfinfo"), {path}, &ok);
  QVERIFY2(ok, "pdfinfo (poppler-utils) is needed: scripts/deps.sh installs it");
  QCOMPARE(pdfinfo_field(info, QStringLiteral("Pages")), QString::number(pages));
  const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, &ok);
  QVERIFY(ok);
  for (int page = 1; page <= pages; ++page)
    QVERIFY2(text.contains(QStringLiteral("%1 / %2").arg(page).arg(pages)), qPrintable(text));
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
  style.grid = WorksheetGrid::kNineSquare;  // its lines at thirds stay out of the spots below
  style.highlight_colour = 0xFF0000;        // blue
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
    // Practice cells: the model black, the traced copies in their greys, lighter from
    // left to right, the rest empty.
    int last_grey = 0;
    for (const PracticeCell& cell : block.practice_cells) {
      const int centre = ink_in(page, spot(cell.mm, 60, 100), dpi, 0).darkest;
      const int upright = ink_in(page, spot(cell.mm, 100, 50), dpi, 0).darkest;
      switch (cell.content) {
        case PracticeCell::kModel:  // a row starts
          QVERIFY(centre < 80 && upright < 80);
          last_grey = 0;
          break;
        case PracticeCell::kTraced:
          QVERIFY2(qAbs(centre - cell.grey) <= 12, qPrintable(QString::number(centre)));
          QVERIFY(qAbs(upright - cell.grey) <= 12);
          QVERIFY(centre > last_grey);
          last_grey = centre;
          break;
        case PracticeCell::kBlank:
          QCOMPARE(centre, 255);
          QCOMPARE(upright, 255);
          break;
      }
    }
  }
}

// The header and the line above each block are text that a reader can find: the title,
// the name, class and date labels, the reading, the meaning and the stroke count.
void PracticePdfTest::header_and_readings_are_text_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<bool>("compact");
  QTest::newRow("English") << "english.txt" << false;
  QTest::newRow("traditional, compact") << "lang.txt" << true;
  QTest::newRow("simplified") << "lang-gb.txt" << false;
}

void PracticePdfTest::header_and_readings_are_text() {
  QFETCH(QString, language);
  QFETCH(bool, compact);
  const LangLookup texts = ::language(language);
  PracticeCharacter good{QStringLiteral("好"), cross_character(), 1.0};
  good.reading = QStringLiteral("hǎo");
  good.meaning = QStringLiteral("good, excellent, fine; well");
  PracticeCharacter let{QStringLiteral("讓"), cross_character(), 1.0};
  let.reading = QStringLiteral("ràng");
  let.meaning = QStringLiteral("allow, permit, yield, concede");
  WorksheetSettings settings;
  settings.compact = compact;
  settings.title = QStringLiteral("Lesson 3");
  PracticeSheetStyle style =
      PracticeSheetStyle::from_settings(ConfigRec{}, settings, PaperSize::kA4, texts);
  QCOMPARE(style.title, QStringLiteral("Lesson 3"));
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
  QVERIFY(write_practice_sheet(path, {good, let}, style, texts).ok());
  bool ok = false;
  const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, &ok);
  QVERIFY2(ok, "pdftotext (poppler-utils) is needed: scripts/deps.sh installs it");
  const QString strokes = texts(QStringLiteral("0843")).replace(QStringLiteral("%1"), "2");
  for (const QString& expected :
       {QStringLiteral("Lesson 3"), texts("0833"), texts("0834"), texts("0835"),
        QStringLiteral("hǎo"), QStringLiteral("good, excellent"), QStringLiteral("ràng"), strokes})
    QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));

  // Without a title of one's own the language's; nothing printed that was switched off.
  settings.title.clear();
  settings.reading = WorksheetReading::kNone;
  settings.meaning = false;
  settings.stroke_count = false;
  style = PracticeSheetStyle::from_settings(ConfigRec{}, settings, PaperSize::kA4, texts);
  QVERIFY(write_practice_sheet(path, {good, let}, style, texts).ok());
  const QString bare = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, &ok);
  QVERIFY2(bare.contains(texts("0832")), qPrintable(bare));
  for (const QString& absent : {QStringLiteral("hǎo"), QStringLiteral("good"), strokes})
    QVERIFY2(!bare.contains(absent), qPrintable(bare));
}

// The page printed as poppler draws it: the ink as far from the left edge as from the
// right, to half a millimetre, on both papers and in both layouts.
void PracticePdfTest::page_is_centred_data() {
  QTest::addColumn<bool>("letter");
  QTest::addColumn<bool>("compact");
  QTest::addColumn<double>("cell");
  QTest::newRow("A4") << false << false << 15.0;
  QTest::newRow("A4, compact, 17 mm") << false << true << 17.0;
  QTest::newRow("Letter") << true << false << 15.0;
  QTest::newRow("Letter, compact, 12 mm") << true << true << 12.0;
}

void PracticePdfTest::page_is_centred() {
  QFETCH(bool, letter);
  QFETCH(bool, compact);
  QFETCH(double, cell);
  PracticeSheetStyle style;
  style.paper = letter ? PaperSize::kLetter : PaperSize::kA4;
  style.compact = compact;
  style.cell_mm = cell;
  std::vector<PracticeCharacter> characters;
  for (const QString& c : QStringList{"十", "什", "汁", "叶", "计", "千", "午"})
    characters.push_back({c, cross_character(), 1.0, {}, "shí", "ten"});
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
  QVERIFY(write_practice_sheet(path, characters, style, kEnglish).ok());
  bool ok = false;
  run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-gray"), QStringLiteral("-png"),
       QStringLiteral("-singlefile"), path, folder.filePath(QStringLiteral("page"))},
      &ok);
  QVERIFY2(ok, "pdftoppm (poppler-utils) is needed: scripts/deps.sh installs it");
  const QImage page = QImage(folder.filePath(QStringLiteral("page.png")))
                          .convertToFormat(QImage::Format_Grayscale8);
  QVERIFY(!page.isNull());
  int left = page.width(), right = -1, top = page.height(), bottom = -1;
  for (int y = 0; y < page.height(); ++y) {
    const uchar* line = page.constScanLine(y);
    for (int x = 0; x < page.width(); ++x)
      if (line[x] < 250) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  const double mm_per_pixel = 25.4 / 200;
  const double left_margin = left * mm_per_pixel;
  const double right_margin = (page.width() - 1 - right) * mm_per_pixel;
  QVERIFY2(qAbs(left_margin - right_margin) <= 0.5,
           qPrintable(QStringLiteral("%1 mm and %2 mm").arg(left_margin).arg(right_margin)));
  QVERIFY(left_margin >= 9.5);
  // Above the header's title as much room as below the footer's text, give or take the
  // text's own white.
  const double top_margin = top * mm_per_pixel;
  const double bottom_margin = (page.height() - 1 - bottom) * mm_per_pixel;
  QVERIFY2(qAbs(top_margin - bottom_margin) <= 3,
           qPrintable(QStringLiteral("%1 mm and %2 mm").arg(top_margin).arg(bottom_margin)));
}

void PracticePdfTest::written_sheet_reads_back_on_letter() {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("letter.pdf"));
  PracticeSheetStyle style;
  style.paper = PaperSize::kLetter;
  style.grid = WorksheetGrid::kMi;  // the 米 grid draws diagonals: still no pictures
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
  // The first traced copy in its grey, outline and all.
  const PracticeCell& copy = block.practice_cells[1];
  QCOMPARE(copy.content, PracticeCell::kTraced);
  const int traced = ink_in(page, spot(copy.mm, 45, 89, 1.5), dpi, 0).darkest;
  QVERIFY2(qAbs(traced - copy.grey) <= 12, qPrintable(QString::number(traced)));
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
  const QByteArray written_bytes = read_file(path);

  // Told of every page; stopped at the second of three, it writes nothing and the old file
  // stays.
  std::vector<PracticeCharacter> many(30, {QStringLiteral("十"), cross_character(), 1.0});
  QList<QPair<int, int>> told;
  const PracticeSheetResult stopped =
      write_practice_sheet(path, many, style, kEnglish, [&](int done, int pages) {
        told << qMakePair(done, pages);
        return done < 1;
      });
  QVERIFY(stopped.cancelled);
  QCOMPARE(stopped.error, QString());
  QVERIFY(told.size() == 2 && told[0].first == 0 && told[1].first == 1 && told[0].second >= 2);
  QCOMPARE(read_file(path), written_bytes);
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
