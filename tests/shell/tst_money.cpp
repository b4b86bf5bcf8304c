#include "shell/Money.h"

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
};

void TestMoney::fromDoubleRoundsToUnits_data()
{
    QTest::addColumn<double>("yuan");
    QTest::addColumn<qint64>("units");
    QTest::newRow("whole") << 12.0 << qint64(120000);
    QTest::newRow("stored below the intended value") << 1.005 << qint64(10050);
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
    QVERIFY(!Money::fromDouble(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!Money::fromDouble(std::numeric_limits<double>::infinity()));
    QVERIFY(!Money::fromDouble(-std::numeric_limits<double>::infinity()));
    QVERIFY(!Money::fromDouble(1e16));
    QVERIFY(Money::fromDouble(Money::kMaxYuan).has_value());
    QCOMPARE(Money::fromDoubleOrZero(std::nan("")).units(), qint64(0));
}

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
    QTest::newRow("thousands") << 1234.5 << QStringLiteral("￥1,234.50") << QStringLiteral("1234.50");
    QTest::newRow("millions") << 1234567.891 << QStringLiteral("￥1,234,567.89") << QStringLiteral("1234567.89");
    QTest::newRow("exactly a thousand") << 1000.0 << QStringLiteral("￥1,000.00") << QStringLiteral("1000.00");
    QTest::newRow("negative") << -1234.5 << QStringLiteral("-￥1,234.50") << QStringLiteral("-1234.50");
    QTest::newRow("half a fen") << 2.675 << QStringLiteral("￥2.68") << QStringLiteral("2.68");
    QTest::newRow("half a fen, negative") << -2.675 << QStringLiteral("-￥2.68") << QStringLiteral("-2.68");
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
    for (int i = 0; i < 10000; ++i)
        total += Money::fromDoubleOrZero(0.1);
    QCOMPARE(total, Money::fromUnits(1000 * Money::kScale));
    QCOMPARE(total.toCurrencyText(), QStringLiteral("￥1,000.00"));
    QVERIFY(Money::fromFen(5) < Money::fromFen(6));
    QCOMPARE((Money::fromFen(5) - Money::fromFen(7)).roundedFen(), qint64(-2));
    QCOMPARE((-Money::fromFen(5)).abs(), Money::fromFen(5));
}

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
