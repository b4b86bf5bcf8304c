/*
 * Checks RealDecimal, which turns a double into a signed count of 10^-18 units and reads and
 * writes that count as exact text. fromDouble is compared with printedDecimal, a slow reading that
 * prints the double at 15 significant digits and takes those digits as exact. The comparison runs
 * first over chosen edge cases and then over more than a million generated amounts. The text tests
 * check which strings fromText accepts and that toText writes them back.
 */
#include "platform/db/RealDecimal.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <cstdio>

// The decimal a double stands for, read the long way: the double printed at 15 significant digits and
// the printed digits taken as the exact amount.
static std::optional<RealDecimal::Scaled> printedDecimal(double value)
{
    // Infinities, NaN and magnitudes at or past kLimit have no reading, matching the none rows of
    // the table.
    if (!std::isfinite(value) || std::fabs(value) >= RealDecimal::kLimit)
        return std::nullopt;
    char buf[64];
    // %.14e gives one digit before the point and 14 after, so 15 significant digits; for 1.5e-7
    // the text is 1.50000000000000e-07.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const QByteArray text(buf);
    const int e = text.indexOf('e');
    QByteArray digits = text.left(e);
    const bool negative = digits.startsWith('-');
    // Dropping the sign, the point and any comma leaves the 15 digits as one whole number.
    digits.replace("-", "").replace(".", "").replace(",", "");
    const int exponent = text.mid(e + 1).toInt();
    // value = digits * 10^(exponent - 14), scaled by 10^18.
    RealDecimal::Scaled scaled = 0;
    for (const char c : digits)
        scaled = scaled * 10 + (c - '0');
    // Multiplying by 10^(exponent - 14) and then by 10^18 is one shift of exponent + 4; for 1.5e-7
    // the count 150000000000000 is shifted by -3 to 150000000000.
    const int shift = exponent + 4;
    if (shift >= 0) {
        scaled *= RealDecimal::pow10(shift);
    } else if (shift > -38) {
        const RealDecimal::Scaled d = RealDecimal::pow10(-shift);
        // Halves round up on the magnitude, since the sign is put back afterwards; 4e-19 gives
        // (4e14 + 5e14) / 1e15 = 0.
        scaled = (scaled + d / 2) / d;
    } else {
        // A count below 10^15 already rounds to zero for any shift of -16 or less, so these shifts
        // give zero without calling pow10 with a large power.
        scaled = 0;
    }
    return negative ? -scaled : scaled;
}

// Writes a count as its decimal digits, or none for an empty result, so results compare as plain
// bytes in QCOMPARE and failure messages.
static QByteArray show(std::optional<RealDecimal::Scaled> v)
{
    if (!v)
        return "none";
    RealDecimal::Scaled m = *v < 0 ? -*v : *v;
    QByteArray out;
    do {
        out.prepend(char('0' + int(m % 10)));
        m /= 10;
    } while (m > 0);
    return (*v < 0 ? "-" : "") + out;
}

class TstRealDecimal : public QObject
{
    Q_OBJECT
private slots:
    // Amounts as they are stored, including the awkward ones: results of multiplications that land a hair
    // off the decimal, halves, values beyond four decimals, tiny and huge magnitudes and their signs.
    void readsTheDecimalTheValueStandsFor_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("scaled"); // count of 10^-18
        QTest::newRow("whole") << 12.0 << QByteArray("12000000000000000000");
        QTest::newRow("cents") << 102.99 << QByteArray("102990000000000000000");
        QTest::newRow("negative cents") << -0.01 << QByteArray("-10000000000000000");
        // 3 * 0.335 and 1.005 are stored a hair off the decimal; at 15 printed digits both must
        // read as exactly 1.005.
        QTest::newRow("three times 0.335") << 3 * 0.335 << QByteArray("1005000000000000000");
        QTest::newRow("1.005 as stored") << 1.005 << QByteArray("1005000000000000000");
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << QByteArray("300000000000000000");
        QTest::newRow("six decimals") << 0.123456 << QByteArray("123456000000000000");
        QTest::newRow("four decimals") << 2.0625 << QByteArray("2062500000000000000");
        QTest::newRow("a third") << 1.0 / 3 << QByteArray("333333333333333000");
        QTest::newRow("tiny") << 1.5e-7 << QByteArray("150000000000");
        QTest::newRow("below a unit") << 4e-19 << QByteArray("0");
        QTest::newRow("15 digits") << 123456789012.345 << QByteArray("123456789012345000000000000000");
        QTest::newRow("16 digits whole") << 1234567890123456.0 << QByteArray("1234567890123460000000000000000000");
        // 1234567890123455 and 1234567890123445 are exact ties at the 15th digit; the expected
        // counts round each to the even digit, ending 46 and 44.
        QTest::newRow("tie at 16 digits, odd")
            << 1234567890123455.0 << QByteArray("1234567890123460000000000000000000");
        QTest::newRow("tie at 16 digits, even")
            << 1234567890123445.0 << QByteArray("1234567890123440000000000000000000");
        // Rounding at 15 digits can carry into the next power of ten: 99.99999999999999 prints as
        // 1.00000000000000e+02 and reads as 100.
        QTest::newRow("just below a power of ten") << 99.99999999999999 << QByteArray("100000000000000000000");
        QTest::newRow("largest amount in words") << 9999999999999.99 << QByteArray("9999999999999990000000000000000");
        QTest::newRow("rounds up into a power of ten")
            << 9.999999999999999e12 << QByteArray("10000000000000000000000000000000");
        QTest::newRow("just above a power of ten") << 100.00000000000001 << QByteArray("100000000000000000000");
        QTest::newRow("ten thousandth") << 1e-4 << QByteArray("100000000000000");
        QTest::newRow("just below a ten thousandth") << 0.99999999999999e-4 << QByteArray("99999999999999");
        QTest::newRow("large") << 9.87654321e17 << QByteArray("987654321000000000000000000000000000");
        QTest::newRow("too large") << 1e19 << QByteArray("none");
        QTest::newRow("not a number") << std::nan("") << QByteArray("none");
    }
    void readsTheDecimalTheValueStandsFor()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, scaled);
        QCOMPARE(show(RealDecimal::fromDouble(value)), scaled);
        // Each expected count must also be what the slow printed reading gives.
        QCOMPARE(show(RealDecimal::fromDouble(value)), show(printedDecimal(value)));
    }

    // Whatever path a value takes, it reads as its 15 printed digits: stored amounts of every kind of
    // line (quantities, prices with discounts, products, differences) and plain random doubles.
    void agreesWithThePrintedDigits()
    {
        QRandomGenerator rng(20261214);
        int checked = 0;
        auto check = [&](double v) {
            const auto fast = RealDecimal::fromDouble(v);
            const auto slow = printedDecimal(v);
            if (fast != slow)
                QFAIL(qPrintable(QStringLiteral("%1: %2 against %3")
                                     .arg(v, 0, 'g', 17)
                                     .arg(QString::fromLatin1(show(fast)), QString::fromLatin1(show(slow)))));
            ++checked;
        };
        for (int i = 0; i < 200000; ++i) {
            // Every third quantity has two decimals; prices are in cents, zk is a whole percent
            // from 1 to 100 and cbj has three decimals, so money and cb are products of the kind
            // the test comment describes.
            const double q = rng.bounded(1, 10000) / (i % 3 == 0 ? 100.0 : 1.0);
            const double price = rng.bounded(1, 1000000) / 100.0;
            const double zk = rng.bounded(1, 101);
            const double cbj = rng.bounded(1, 100000) / 1000.0;
            const double money = q * price * zk / 100;
            const double cb = cbj * q;
            check(q);
            check(price);
            check(money);
            check(cb);
            check(money - cb);
            check(-money);
        }
        for (int i = 0; i < 100000; ++i) {
            // Magnitudes are powers of ten from 10^-8 to 10^19, as bounded excludes its upper
            // bound.
            const double mag = std::pow(10.0, rng.bounded(-8, 20));
            check((rng.generateDouble() - 0.5) * mag);
            check(std::round(rng.generateDouble() * mag * 100) / 100);
            // Next to powers of ten, and whole numbers of 16 digits ending in 5 (ties at the 15th digit).
            check(std::nextafter(mag, 0.0));
            check(std::nextafter(mag, 1e300));
            // Scaling by 1 minus a few multiples of 1e-17 gives values at or just under the power
            // of ten.
            check(mag * (1 - rng.bounded(1, 200) * 1e-17));
            // bounded gives 10^11 up to under 900719925474, so each value is a whole number ending
            // in 5, from 1000000000005 up to 9007199254735.
            check(double(rng.bounded(qint64(100000000000), qint64(900719925474)) * 10 + 5));
        }
        // Six checks per pass over 300000 passes make 1800000.
        QVERIFY(checked > 1000000);
    }

    // The exact text carries a sum between processes and back without a digit lost; anything else is
    // refused rather than read as a part of it.
    void textRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("scaled");  // "none" when refused
        QTest::addColumn<QByteArray>("written"); // toText of the value read
        // toText writes 18 decimal places in every row here, so 0 comes back as
        // 0.000000000000000000.
        QTest::newRow("zero") << QByteArray("0") << QByteArray("0") << QByteArray("0.000000000000000000");
        // All 18 places are kept, so the last digit of -12.340000000000000001 survives the round
        // trip.
        QTest::newRow("all places") << QByteArray("-12.340000000000000001") << QByteArray("-12340000000000000001")
                                    << QByteArray("-12.340000000000000001");
        QTest::newRow("few places") << QByteArray("0.3") << QByteArray("300000000000000000")
                                    << QByteArray("0.300000000000000000");
        QTest::newRow("large") << QByteArray("99999999999999999999")
                               << QByteArray("99999999999999999999000000000000000000")
                               << QByteArray("99999999999999999999.000000000000000000");
        // Refused forms: no digits, a point without digits on one side, a second point, exponents,
        // spaces, commas, signs other than one leading minus, hex, 19 decimal places, and
        // 100000000000000000000, while twenty nines are read.
        for (const char *bad : {"", "-", ".5", "5.", "1.2.3", "1e5", " 1", "1,5", "0.1234567890123456789",
                                "100000000000000000000", "--1", "+1", "0x10"})
            QTest::newRow(bad) << QByteArray(bad) << QByteArray("none") << QByteArray();
    }
    void textRoundTrip()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, scaled);
        QFETCH(QByteArray, written);
        const auto value = RealDecimal::fromText(text);
        QCOMPARE(show(value), scaled);
        if (value)
            QCOMPARE(RealDecimal::toText(*value), written);
    }
};

QTEST_GUILESS_MAIN(TstRealDecimal)
#include "tst_realdecimal.moc"
