// How a stored figure reads on screen: amounts at two decimals, unit prices and costs with the decimals they
// were typed with (two at least, four at most), discounts as typed.
#include "shell/DisplayFormats.h"

#include <QtTest>

class TestDisplayFormats : public QObject
{
    Q_OBJECT
private slots:
    void figures_data();
    void figures();
};

void TestDisplayFormats::figures_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    // Each row puts a stored value together with the money, price and discount text expected for
    // it.
    auto row = [](const char *name, const QVariant &v, const char *m, const char *p, const char *d) {
        QTest::newRow(name) << v << QString::fromUtf8(m) << QString::fromUtf8(p) << QString::fromUtf8(d);
    };
    // A null value and empty text both show as empty text in all three forms, not as zero.
    row("null", QVariant(), "", "", "");
    row("empty text", QVariant(QString()), "", "", "");
    row("zero", 0.0, "￥0.00", "￥0.00", "0%");
    row("whole", 100.0, "￥100.00", "￥100.00", "100%");
    row("half", 95.5, "￥95.50", "￥95.50", "95.5%");
    // Money rounds to two decimals while price keeps up to four: 0.0045 shows as ￥0.00 as money
    // but ￥0.0045 as price.
    row("four decimals below a fen", 0.0045, "￥0.00", "￥0.0045", "0.0045%");
    row("four decimals", 3.1416, "￥3.14", "￥3.1416", "3.1416%");
    row("three decimals", 7.125, "￥7.13", "￥7.125", "7.125%");
    // Beyond four decimals the price rounds, so 2.71828 shows as 2.7183.
    row("a fifth decimal rounds", 2.71828, "￥2.72", "￥2.7183", "2.7183%");
    row("thousands with decimals", 4166.6667, "￥4,166.67", "￥4,166.6667", "4166.6667%");
    // Price keeps its minimum of two decimals here, and the discount has no thousands separators.
    row("ten digits", 9876543210.5, "￥9,876,543,210.50", "￥9,876,543,210.50", "9876543210.5%");
    row("negative", -12.3456, "-￥12.35", "-￥12.3456", "-12.3456%");
    row("stored as text", QVariant(QStringLiteral("0.068")), "￥0.07", "￥0.068", "0.068%");
    // The double lies just below 1.005, yet money must still show ￥1.01.
    row("stored below the typed decimal", 1.005, "￥1.01", "￥1.005", "1.005%");
}

void TestDisplayFormats::figures()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, money);
    QFETCH(QString, price);
    QFETCH(QString, discount);
    // Every row checks all three forms against the same stored value.
    QCOMPARE(DisplayFormats::money(stored), money);
    QCOMPARE(DisplayFormats::price(stored), price);
    QCOMPARE(DisplayFormats::discount(stored), discount);
}

QTEST_MAIN(TestDisplayFormats)
#include "tst_displayformats.moc"
