/*
 * Qt Test cases pin down the fixed-point money type: conversion from doubles into units of one
 * ten-thousandth of a yuan, refusal of values it cannot hold, half-away-from-zero rounding to fen,
 * text formatting and exact summation. Each data function builds rows that its paired test reads
 * with QFETCH, so column names and types in both must match. The last group sums lines and checks
 * that the total is rounded only once, both in currency text and in the Chinese amount words from
 * MoneyWords.
 */
#include "shell/Money.h"
#include "shell/MoneyWords.h"

#include <QtTest>
#include <cmath>
#include <limits>

class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    void fromDoubleRoundsToUnits_data();
    void fromDoubleRoundsToUnits();
    void fromDoubleRefusesWhatItCannotHold();
    void roundedFenIsHalfAwayFromZero_data();
    void roundedFenIsHalfAwayFromZero();
    void currencyText_data();
    void currencyText();
    void sumsDoNotDrift();
    void roundsOnce_data();
    void roundsOnce();
};

// Rows pair a yuan amount with the units expected, ten thousand per yuan, so 12.0 gives 120000.
void TestMoney::fromDoubleRoundsToUnits_data()
{
    QTest::addColumn<double>("yuan");
    QTest::addColumn<qint64>("units");
    QTest::newRow("whole") << 12.0 << qint64(120000);
    // The double nearest 1.005 lies slightly below it, yet 10050 is expected, so the conversion
    // rounds to the nearest unit instead of truncating.
    QTest::newRow("stored below the intended value") << 1.005 << qint64(10050);
    // Exactly half a unit goes away from zero in both signs, while 0.00004 drops to 0.
    QTest::newRow("half a unit up") << 0.00005 << qint64(1);
    QTest::newRow("half a unit, negative") << -0.00005 << qint64(-1);
    QTest::newRow("below half a unit") << 0.00004 << qint64(0);
    QTest::newRow("large") << 123456789.1234 << qint64(1234567891234);
}

void TestMoney::fromDoubleRoundsToUnits()
{
    QFETCH(double, yuan);
    QFETCH(qint64, units);
    const auto m = Money::fromDouble(yuan);
    QVERIFY(m.has_value());
    QCOMPARE(m->units(), units);
}

void TestMoney::fromDoubleRefusesWhatItCannotHold()
{
    // NaN, both infinities and 1e16 give an empty result while kMaxYuan itself is accepted, and
    // fromDoubleOrZero turns a refused value into zero units.
    QVERIFY(!Money::fromDouble(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!Money::fromDouble(std::numeric_limits<double>::infinity()));
    QVERIFY(!Money::fromDouble(-std::numeric_limits<double>::infinity()));
    QVERIFY(!Money::fromDouble(1e16));
    QVERIFY(Money::fromDouble(Money::kMaxYuan).has_value());
    QCOMPARE(Money::fromDoubleOrZero(std::nan("")).units(), qint64(0));
}

// A fen is 100 units, so 250 units is 2.5 fen and gives 3, and 26750 gives 268: ties go away from
// zero, never to even.
void TestMoney::roundedFenIsHalfAwayFromZero_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<qint64>("fen");
    QTest::newRow("exact") << qint64(12300) << qint64(123);
    QTest::newRow("half up") << qint64(50) << qint64(1);
    QTest::newRow("half away, negative") << qint64(-50) << qint64(-1);
    QTest::newRow("just below half") << qint64(49) << qint64(0);
    QTest::newRow("just below half, negative") << qint64(-49) << qint64(0);
    QTest::newRow("even fen, half") << qint64(250) << qint64(3); // not to even
    QTest::newRow("2.675 yuan") << qint64(26750) << qint64(268);
}

void TestMoney::roundedFenIsHalfAwayFromZero()
{
    QFETCH(qint64, units);
    QFETCH(qint64, fen);
    QCOMPARE(Money::fromUnits(units).roundedFen(), fen);
}

void TestMoney::currencyText_data()
{
    QTest::addColumn<double>("yuan");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("plain");
    QTest::newRow("zero") << 0.0 << QStringLiteral("￥0.00") << QStringLiteral("0.00");
    QTest::newRow("small") << 5.5 << QStringLiteral("￥5.50") << QStringLiteral("5.50");
    // Only the currency form groups thousands with commas; the plain form keeps the digits bare.
    QTest::newRow("thousands") << 1234.5 << QStringLiteral("￥1,234.50") << QStringLiteral("1234.50");
    QTest::newRow("millions") << 1234567.891 << QStringLiteral("￥1,234,567.89") << QStringLiteral("1234567.89");
    QTest::newRow("exactly a thousand") << 1000.0 << QStringLiteral("￥1,000.00") << QStringLiteral("1000.00");
    QTest::newRow("negative") << -1234.5 << QStringLiteral("-￥1,234.50") << QStringLiteral("-1234.50");
    QTest::newRow("half a fen") << 2.675 << QStringLiteral("￥2.68") << QStringLiteral("2.68");
    QTest::newRow("half a fen, negative") << -2.675 << QStringLiteral("-￥2.68") << QStringLiteral("-2.68");
    // -0.004 yuan is -0.4 fen, which rounds to zero and is shown with no minus sign.
    QTest::newRow("negative rounding to zero") << -0.004 << QStringLiteral("￥0.00") << QStringLiteral("0.00");
}

void TestMoney::currencyText()
{
    QFETCH(double, yuan);
    QFETCH(QString, currency);
    QFETCH(QString, plain);
    const Money m = Money::fromDoubleOrZero(yuan);
    QCOMPARE(m.toCurrencyText(), currency);
    QCOMPARE(m.toPlainText(), plain);
}

void TestMoney::sumsDoNotDrift()
{
    // Ten thousand lines of 0.1: the double sum drifts, the fixed-point one does not.
    Money total;
    // Each 0.1 becomes 1000 units, so 10000 lines make exactly 10,000,000 units, which is 1000 *
    // kScale.
    for (int i = 0; i < 10000; ++i)
        total += Money::fromDoubleOrZero(0.1);
    QCOMPARE(total, Money::fromUnits(1000 * Money::kScale));
    QCOMPARE(total.toCurrencyText(), QStringLiteral("￥1,000.00"));
    QVERIFY(Money::fromFen(5) < Money::fromFen(6));
    // 5 fen minus 7 fen must give -2 fen, checking subtraction below zero alongside ordering,
    // negation and abs.
    QCOMPARE((Money::fromFen(5) - Money::fromFen(7)).roundedFen(), qint64(-2));
    QCOMPARE((-Money::fromFen(5)).abs(), Money::fromFen(5));
}

void TestMoney::roundsOnce_data()
{
    // The lines of a sum, as the doubles the program computes and stores; the total is shown rounded once,
    // half away from zero, from its decimal value (each double read at 15 significant digits).
    QTest::addColumn<QList<double>>("lines");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("words");
    // Rounding 1.004999 first to units would give 10050, half a fen, and so ￥1.01; expecting ￥1.00
    // means the total is rounded straight from its decimal value.
    QTest::newRow("just below half a fen")
        << QList<double>{1.004999} << QStringLiteral("￥1.00") << QStringLiteral("壹元整");
    // Likewise 77529249.5 units would round to 77529250 and then up to ￥7,752.93, so ￥7,752.92
    // rules out a rounding step at units.
    QTest::newRow("below half a fen at the fifth decimal")
        << QList<double>{7752.92495} << QStringLiteral("￥7,752.92") << QStringLiteral("柒仟柒佰伍拾贰元玖角贰分");
    QTest::newRow("line 0.07 x 6976.7852")
        << QList<double>{0.07 * 6976.7852} << QStringLiteral("￥488.37") << QStringLiteral("肆佰捌拾捌元叁角柒分");
    QTest::newRow("3 x 0.335 is half a fen")
        << QList<double>{3 * 0.335} << QStringLiteral("￥1.01") << QStringLiteral("壹元零壹分");
    QTest::newRow("1.005 stored below its value")
        << QList<double>{1.005} << QStringLiteral("￥1.01") << QStringLiteral("壹元零壹分");
    QTest::newRow("negative, below half")
        << QList<double>{-7752.92495} << QStringLiteral("-￥7,752.92") << QStringLiteral("负柒仟柒佰伍拾贰元玖角贰分");
    QTest::newRow("negative half a fen") << QList<double>{-0.005} << QStringLiteral("-￥0.01")
                                         << QStringLiteral("负壹分");
    // Fifty lines of 0.00005 make 0.0025: nothing, though each line alone is half of 1/10000.
    QTest::newRow("small lines not rounded one by one")
        << QList<double>(50, 0.00005) << QStringLiteral("￥0.00") << QStringLiteral("零元整");
    // 0.0049 and 0.0001 together reach exactly half a fen, which rounds up to ￥0.01.
    QTest::newRow("two lines meeting half a fen")
        << QList<double>{0.0049, 0.0001} << QStringLiteral("￥0.01") << QStringLiteral("壹分");
}

void TestMoney::roundsOnce()
{
    QFETCH(QList<double>, lines);
    QFETCH(QString, currency);
    QFETCH(QString, words);
    Money total;
    for (double v : lines)
        total += Money::fromDoubleOrZero(v);
    QCOMPARE(total.toCurrencyText(), currency);
    QCOMPARE(MoneyWords::toChinese(total), words);
    // With a single line, the overload taking a plain double must give the same words as the
    // summed Money.
    if (lines.size() == 1)
        QCOMPARE(MoneyWords::toChinese(lines.first()), words);
}

// Runs the tests without a GUI application object; the moc include supplies meta-object code for
// the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
