/*
 * Converts text to the bytes of a numbered Windows code page and back, using Big5 (950) and GBK
 * (936). The same rows drive a lenient encoder, which puts a question mark for what the page
 * lacks, and an exact one, which then gives no value. Where the text fits, both must give the same
 * bytes.
 */
#include "platform/codepage.h"

#include <QtTest>

class CodePageTest : public QObject {
  Q_OBJECT
 private slots:
  void encodes_in_windows_tables_data() {
    QTest::addColumn<int>("code_page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exact");
    QTest::newRow("好 in Big5") << 950 << u"好"_qs << QByteArray("\xA6\x6E") << true;
    QTest::newRow("好 in GBK") << 936 << u"好"_qs << QByteArray("\xBA\xC3") << true;
    QTest::newRow("着 has no Big5 form") << 950 << u"着"_qs << QByteArray("?") << false;
    QTest::newRow("着 in GBK") << 936 << u"着"_qs << QByteArray("\xD7\xC5") << true;
    QTest::newRow("ASCII stays") << 950 << u"003"_qs << QByteArray("003") << true;
    // Windows' 936 has the euro sign at 0x80; the plain GB tables do not.
    QTest::newRow("euro in Windows 936") << 936 << u"€"_qs << QByteArray("\x80") << true;
    // 着 costs one "?" while 字 still gives A6 72; the exact form gives up the whole text.
    QTest::newRow("mixed text keeps mappable part")
        << 950 << u"着字"_qs << QByteArray("?\xA6\x72") << false;
  }
  void encodes_in_windows_tables() {
    QFETCH(int, code_page);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exact);
    QCOMPARE(platform::to_code_page(code_page, text), bytes);
    const auto strict = platform::to_code_page_exact(code_page, text);
    QCOMPARE(strict.has_value(), exact);
    if (exact) QCOMPARE(*strict, bytes);
  }

  void decodes_back() {
    QCOMPARE(platform::from_code_page(950, QByteArray("\xA6\x6E")), u"好"_qs);
    QCOMPARE(platform::from_code_page(936, QByteArray("\xBA\xC3")), u"好"_qs);
  }

  void system_code_page_can_be_fixed() {
    platform::set_system_code_page(950);
    QCOMPARE(platform::system_code_page(), 950);
    // Zero ends the fixed value. The page found then depends on the machine, so the test asks only
    // that it is not 0.
    platform::set_system_code_page(0);
    QVERIFY(platform::system_code_page() != 0);
  }
};

QTEST_GUILESS_MAIN(CodePageTest)
#include "test_codepage.moc"
