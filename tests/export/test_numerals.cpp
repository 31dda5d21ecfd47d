/*
 * Checks the reading of doubles as Chinese numerals and the reversal of strings against tables of
 * expected results. Qt Test runs a test function once for each row that the function of the same
 * name ending in _data has added, so the cases live in the tables and the bodies just fetch a row
 * and compare. NaN and infinity have no reading and must give an empty string.
 */
#include "export/numerals.h"

#include <QtTest>
#include <limits>

class NumeralsTest : public QObject {
  Q_OBJECT
 private slots:
  void number_to_chinese_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // Names the row after its value with 17 digits, enough to tell doubles apart: 0.1 + 0.2 is
    // listed as 0.30000000000000004.
    const auto row = [](double value, const QString& expected) {
      QTest::addRow("%s", qPrintable(QString::number(value, 'g', 17))) << value << expected;
    };
    // Digits, tens and the dropped leading 一 of 一十.
    row(0, u"零"_qs);
    row(1, u"一"_qs);
    row(10, u"十"_qs);
    row(12, u"十二"_qs);
    row(20, u"二十"_qs);
    row(21, u"二十一"_qs);
    // Zeros inside a group of four.
    row(100, u"一百"_qs);
    row(101, u"一百零一"_qs);
    row(110, u"一百一十"_qs);
    row(200, u"二百"_qs);
    row(1001, u"一千零一"_qs);
    row(1010, u"一千零一十"_qs);
    row(2005, u"二千零五"_qs);
    // Zeros across groups.
    row(10000, u"一萬"_qs);
    row(10001, u"一萬零一"_qs);
    row(10100, u"一萬零一百"_qs);
    row(11000, u"一萬一千"_qs);
    // The groups of four are 2 and 0202; the leading zero of the lower group gives the 零 after 萬.
    // In 11000 the lower group is 1000, so none appears.
    row(20202, u"二萬零二百零二"_qs);
    row(100000, u"十萬"_qs);
    row(110000, u"十一萬"_qs);
    row(1000001, u"一百萬零一"_qs);
    row(1010000, u"一百零一萬"_qs);
    row(10001000, u"一千萬一千"_qs);
    row(100000001, u"一億零一"_qs);
    row(100010000, u"一億零一萬"_qs);
    row(100001000, u"一億零一千"_qs);
    row(101000000, u"一億零一百萬"_qs);
    row(1000000000, u"十億"_qs);
    row(1234567890, u"十二億三千四百五十六萬七千八百九十"_qs);
    row(123456789012345, u"一百二十三兆四千五百六十七億八千九百零一萬二千三百四十五"_qs);
    // From 10^15 on the general form has an exponent; the digits are still read in full.
    row(1e15, u"一千兆"_qs);
    row(1e16, u"一京"_qs);
    row(1e52, u"一萬極"_qs);
    // Fractions.
    row(0.5, u"零點五"_qs);
    row(0.05, u"零點零五"_qs);
    row(3.14, u"三點一四"_qs);
    row(10.25, u"十點二五"_qs);
    row(0.00001, u"零點零零零零一"_qs);
    row(0.1 + 0.2, u"零點三"_qs);  // 15 significant digits hide the binary error
    row(2.0, u"二"_qs);
    // Signs.
    row(-3, u"負三"_qs);
    row(-12, u"負十二"_qs);
    row(-0.5, u"負零點五"_qs);
    row(-0.0, u"零"_qs);
    row(-1e16, u"負一京"_qs);
  }
  void number_to_chinese() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    // The slot hides the free function of the same name, so the call needs the leading ::.
    QCOMPARE(::number_to_chinese(value), expected);
  }

  void not_a_number_gives_no_text() {
    QVERIFY(::number_to_chinese(std::numeric_limits<double>::quiet_NaN()).isEmpty());
    QVERIFY(::number_to_chinese(std::numeric_limits<double>::infinity()).isEmpty());
  }

  void reverse_text_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("digits") << u"12345"_qs << u"54321"_qs;
    QTest::newRow("Chinese") << u"一二三"_qs << u"三二一"_qs;
    // 𠀀 takes two UTF-16 units; reversing unit by unit would swap its surrogates.
    QTest::newRow("character outside the BMP stays whole") << u"a𠀀b"_qs << u"b𠀀a"_qs;
  }
  void reverse_text() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(::reverse_text(text), expected);
  }
};

QTEST_GUILESS_MAIN(NumeralsTest)
#include "test_numerals.moc"
