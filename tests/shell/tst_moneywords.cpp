/*
 * Tests MoneyWords, which turns an amount into Chinese capital-number words and decides which
 * amounts can be written that way. A table of values with exact expected text covers zero, fen and
 * jiao, rounding, negatives and amounts of one 亿 and above, and every row must also pass
 * canExpress. A second test feeds exact fen counts through Money::fromFen and compares the service
 * with a local digit-by-digit reference over tens of thousands of amounts below one 亿. A third
 * test checks that amounts of 10^13 yuan and more, NaN and infinity give no words and are refused
 * by canExpress.
 */
#include "shell/MoneyWords.h"
#include "shell/TextUtils.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace {
// The words written digit by digit and then tidied by the replacement sequence. For amounts below one
// 亿 the sequence is right; the service must agree with it there.
QString wordsBySequence(qint64 fen)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // Indexed by a digit's place counted from the right in fen: index 0 is 分, 2 is 元, 6 is 万 and
    // 10 is 亿, so the 15 entries cover fen counts of up to 15 digits.
    static const QString units = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");
    const QString d = QString::number(fen);
    QString s;
    // Worked example: 1005 fen (10.05) first gives 壹拾零元零角伍分; the 零角 rule and then the 零元 rule turn
    // it into 壹拾元零伍分.
    for (int i = 0; i < d.size(); ++i) {
        s += digits.at(d.at(i).digitValue());
        s += units.at(d.size() - i - 1);
    }
    auto rep = [&s](const char *a, const char *b) {
        s = TextUtils::replaceAll(s, QString::fromUtf8(a), QString::fromUtf8(b));
    };
    // The units after a zero are removed before runs of zeros are merged, so 零仟零佰 becomes 零零 and
    // only then a single 零.
    rep("零仟", "零");
    rep("零佰", "零");
    rep("零拾", "零");
    rep("零角", "零");
    // A trailing 零分 means there are no fen, which is written 整: 伍角零分 becomes 伍角整.
    rep("零分", "整");
    rep("零零", "零");
    // Run twice because one pass over a longer run of 零 can leave 零零 behind.
    rep("零零", "零");
    rep("零亿", "亿");
    rep("零万", "万");
    rep("零元", "元");
    // Only a zero amount is reduced to a bare 整 here, since its whole text was 零分.
    if (s == QStringLiteral("整"))
        return QStringLiteral("零元整");
    rep("亿万", "亿零");
    // 100010 yuan reaches this step as 壹拾万零壹拾元零整 and ends as 壹拾万零壹拾元整.
    rep("零整", "整");
    return s;
}
} // namespace

class TestMoneyWords : public QObject
{
    Q_OBJECT
private slots:
    void words_data();
    void words();
    void agreesWithTheSequenceBelowOneYi();
    void amountsBeyondTheWords_data();
    void amountsBeyondTheWords();
};

void TestMoneyWords::words_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // The documented examples.
    QTest::newRow("0") << 0.0 << QStringLiteral("零元整");
    QTest::newRow("0.5") << 0.5 << QStringLiteral("伍角整");
    QTest::newRow("1") << 1.0 << QStringLiteral("壹元整");
    QTest::newRow("10.05") << 10.05 << QStringLiteral("壹拾元零伍分");
    QTest::newRow("100") << 100.0 << QStringLiteral("壹佰元整");
    QTest::newRow("100010") << 100010.0 << QStringLiteral("壹拾万零壹拾元整");
    QTest::newRow("1000000") << 1000000.0 << QStringLiteral("壹佰万元整");
    QTest::newRow("123456789.12") << 123456789.12 << QStringLiteral("壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分");
    QTest::newRow("-3") << -3.0 << QStringLiteral("负叁元整");
    QTest::newRow("0.004") << 0.004 << QStringLiteral("零元整");
    // One 亿 and above: no stray 零 where a whole group of four is empty.
    QTest::newRow("1e8") << 100000000.0 << QStringLiteral("壹亿元整");
    QTest::newRow("1e8+1") << 100000001.0 << QStringLiteral("壹亿零壹元整");
    QTest::newRow("1e8+1e4") << 100010000.0 << QStringLiteral("壹亿零壹万元整");
    QTest::newRow("1.01e8") << 101000000.0 << QStringLiteral("壹亿零壹佰万元整");
    QTest::newRow("1.1e8") << 110000000.0 << QStringLiteral("壹亿壹仟万元整");
    // With fen zero and jiao nonzero, 整 follows the jiao.
    QTest::newRow("1e9+0.5") << 1000000000.5 << QStringLiteral("壹拾亿元伍角整");
    QTest::newRow("1e12") << 1e12 << QStringLiteral("壹万亿元整");
    QTest::newRow("1e12+1e8") << 1000100000000.0 << QStringLiteral("壹万零壹亿元整");
    QTest::newRow("largest") << 9999999999999.99
                             << QStringLiteral("玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
    // Fen and jiao.
    QTest::newRow("0.05") << 0.05 << QStringLiteral("伍分");
    QTest::newRow("0.15") << 0.15 << QStringLiteral("壹角伍分");
    QTest::newRow("1.05") << 1.05 << QStringLiteral("壹元零伍分");
    QTest::newRow("100.5") << 100.5 << QStringLiteral("壹佰元伍角整");
    QTest::newRow("1001") << 1001.0 << QStringLiteral("壹仟零壹元整");
    QTest::newRow("10000000.01") << 10000000.01 << QStringLiteral("壹仟万元零壹分");
    // Half a fen goes away from zero, also for amounts stored just below it.
    QTest::newRow("0.005") << 0.005 << QStringLiteral("壹分");
    QTest::newRow("-0.005") << -0.005 << QStringLiteral("负壹分");
    QTest::newRow("1.005") << 1.005 << QStringLiteral("壹元零壹分");
    QTest::newRow("2.675") << 2.675 << QStringLiteral("贰元陆角捌分");
    // A negative amount that rounds to zero fen carries no 负 sign.
    QTest::newRow("-0.004") << -0.004 << QStringLiteral("零元整");
    QTest::newRow("-100000001.1") << -100000001.1 << QStringLiteral("负壹亿零壹元壹角整");
}

void TestMoneyWords::words()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(MoneyWords::toChinese(value), expected);
    // Every amount that has words must also be accepted by canExpress.
    QVERIFY(MoneyWords::canExpress(value));
}

void TestMoneyWords::agreesWithTheSequenceBelowOneYi()
{
    // Every amount of up to ten fen digits built from the digits 0, 1 and 7: all patterns of zeros
    // inside and between the groups of four.
    int checked = 0;
    // Lengths 1 to 10 give 3 + 9 + … + 59049 = 88572 combinations; the largest, ten 7s, is
    // 7777777777 fen, about 77.8 million yuan, still under one 亿.
    for (int len = 1; len <= 10; ++len) {
        int combos = 1;
        for (int i = 0; i < len; ++i)
            combos *= 3;
        for (int c = 0; c < combos; ++c) {
            qint64 fen = 0;
            int k = c;
            for (int i = 0; i < len; ++i) {
                const int d = (k % 3 == 0) ? 0 : (k % 3 == 1 ? 1 : 7);
                k /= 3;
                // A leading 0 becomes 1 so each number keeps its full length; this repeats some
                // amounts, which are then simply checked twice.
                fen = fen * 10 + (i == 0 ? (d == 0 ? 1 : d) : d);
            }
            const QString expected = wordsBySequence(fen);
            const QString actual = MoneyWords::toChinese(Money::fromFen(fen));
            if (actual != expected)
                QFAIL(qPrintable(QStringLiteral("%1 fen: %2, expected %3").arg(fen).arg(actual, expected)));
            ++checked;
        }
    }
    // Guards against the loops silently checking too little; 88572 amounts are expected.
    QVERIFY(checked > 50000);
}

void TestMoneyWords::amountsBeyondTheWords_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("10^13") << 1e13;
    QTest::newRow("-10^13") << -1e13;
    // At fen precision this rounds up to exactly 10^13 yuan, one fen past the largest amount
    // written in the table above.
    QTest::newRow("rounds up to 10^13") << 9999999999999.996;
    QTest::newRow("huge") << 1e300;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
}

void TestMoneyWords::amountsBeyondTheWords()
{
    QFETCH(double, value);
    QVERIFY(!MoneyWords::canExpress(value));
    // Out-of-range input gives an empty string, not partial words.
    QVERIFY(MoneyWords::toChinese(value).isEmpty());
}

QTEST_GUILESS_MAIN(TestMoneyWords)
#include "tst_moneywords.moc"
