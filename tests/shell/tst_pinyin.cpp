/*
 * Checks the conversion of text to pinyin initials and two string helpers, each test driven by a
 * table of rows. initials covers mixed text, characters outside the first GB2312 level and
 * characters with no GB2312 code at all. everyRangeEdge walks both ends of every letter's code
 * range through initialOfCode, and through initials too when the code decodes to a real character.
 * replaceAll and reverseString pin down the helpers' matching and reversal rules.
 */
#include "shell/Pinyin.h"
#include "shell/TextUtils.h"

#include <QStringDecoder>
#include <QtTest>

namespace {
// The character with the given GB2312 area-position code.
QString charOfCode(int code)
{
    // Builds the two-byte GB2312 form by adding 160 to the area and to the position: code 1601
    // gives the bytes 176 and 161 (0xB0 0xA1).
    QByteArray bytes;
    bytes.append(char(code / 100 + 160));
    bytes.append(char(code % 100 + 160));
    // GBK decodes GB2312 bytes; a code that maps to nothing comes out as the replacement
    // character, which everyRangeEdge screens out.
    QStringDecoder gbk("GBK");
    return gbk(bytes);
}
} // namespace

class TestPinyin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void initials_data();
    void initials();
    void everyRangeEdge_data();
    void everyRangeEdge();
    void replaceAll_data();
    void replaceAll();
    void reverseString_data();
    void reverseString();
};

// Stops the whole run early without the GBK codec, since charOfCode depends on it.
void TestPinyin::initTestCase() { QVERIFY2(QStringDecoder("GBK").isValid(), "the GBK codec is needed"); }

void TestPinyin::initials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("customer") << QStringLiteral("客户A1") << QStringLiteral("KHA1");
    QTest::newRow("note") << QStringLiteral("送货单") << QStringLiteral("SHD");
    // A level-2 character gives no letter, while the character after it still gives its own.
    QTest::newRow("level-2 character dropped") << QStringLiteral("亍客") << QStringLiteral("K");
    QTest::newRow("ascii keeps its case") << QStringLiteral("ab-C 9") << QStringLiteral("ab-C 9");
    QTest::newRow("empty") << QString() << QString();
    // Characters outside GB2312 give nothing and leave their neighbours alone.
    QTest::newRow("GBK second byte is ASCII") << QStringLiteral("丂户") << QStringLiteral("H");
    QTest::newRow("GBK lead above A0, trail ASCII") << QStringLiteral("狜A") << QStringLiteral("A");
    QTest::newRow("GBK lead below A0, trail above A0") << QStringLiteral("仭客户") << QStringLiteral("KH");
    QTest::newRow("no GBK code at all") << QStringLiteral("😀送货") << QStringLiteral("SH");
    QTest::newRow("full-width letter has no pinyin") << QStringLiteral("Ａ单") << QStringLiteral("D");
    QTest::newRow("symbol") << QStringLiteral("单、号") << QStringLiteral("DH");
    // 哦 (3722) opens the O run; 诺 (3721) is the last N.
    QTest::newRow("o and n neighbours") << QStringLiteral("诺哦沤") << QStringLiteral("NOO");
}

void TestPinyin::initials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Pinyin::initials(text), expected);
}

void TestPinyin::everyRangeEdge_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("letter");
    // Each letter's first and last code; each range starts one past the previous end, and I, U and
    // V have no range.
    const struct
    {
        char letter;
        int from;
        int to;
    } rows[] = {
        {'A', 1601, 1636}, {'B', 1637, 1832}, {'C', 1833, 2077}, {'D', 2078, 2273}, {'E', 2274, 2301},
        {'F', 2302, 2432}, {'G', 2433, 2593}, {'H', 2594, 2786}, {'J', 2787, 3105}, {'K', 3106, 3211},
        {'L', 3212, 3471}, {'M', 3472, 3634}, {'N', 3635, 3721}, {'O', 3722, 3729}, {'P', 3730, 3857},
        {'Q', 3858, 4026}, {'R', 4027, 4085}, {'S', 4086, 4389}, {'T', 4390, 4557}, {'W', 4558, 4683},
        {'X', 4684, 4924}, {'Y', 4925, 5248}, {'Z', 5249, 5589},
    };
    for (const auto &r : rows) {
        const QString l(QLatin1Char(r.letter));
        // Two rows for each of the 23 letters, so both edges of every range are checked.
        QTest::addRow("%c first", r.letter) << r.from << l;
        QTest::addRow("%c last", r.letter) << r.to << l;
    }
    QTest::newRow("last level-1 character") << 5589 << QStringLiteral("Z");
    QTest::newRow("first level-2 character") << 5601 << QString();
    QTest::newRow("symbol area") << 101 << QString();
}

void TestPinyin::everyRangeEdge()
{
    QFETCH(int, code);
    QFETCH(QString, letter);
    // initialOfCode gives a null value for a code with no letter; it is turned into a null QString
    // to match the empty letter column.
    QCOMPARE(Pinyin::initialOfCode(code).isNull() ? QString() : QString(Pinyin::initialOfCode(code)), letter);
    const QString ch = charOfCode(code);
    // Positions above 94 and codes GBK cannot decode are not real characters, so only the code
    // lookup is checked for them; the trailing x must come through untouched after the letter.
    if (code % 100 <= 94 && !ch.contains(QChar::ReplacementCharacter))
        QCOMPARE(Pinyin::initials(ch + QStringLiteral("x")), letter + QStringLiteral("x"));
}

void TestPinyin::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every occurrence") << QStringLiteral("零佰零佰") << QStringLiteral("零佰") << QStringLiteral("零")
                                      << QStringLiteral("零零");
    // Matches are taken left to right without rescanning the output: the first two characters
    // become one, the third stands alone and is kept, giving two.
    QTest::newRow("left to right, no rescan")
        << QStringLiteral("零零零") << QStringLiteral("零零") << QStringLiteral("零") << QStringLiteral("零零");
    // Replacement text holding the pattern is not searched again, so a becomes aa once and the
    // call ends.
    QTest::newRow("replacement holds the pattern")
        << QStringLiteral("ab") << QStringLiteral("a") << QStringLiteral("aa") << QStringLiteral("aab");
    QTest::newRow("case-sensitive") << QStringLiteral("Abc abc") << QStringLiteral("abc") << QStringLiteral("x")
                                    << QStringLiteral("Abc x");
    QTest::newRow("empty pattern") << QStringLiteral("abc") << QString() << QStringLiteral("x")
                                   << QStringLiteral("abc");
    QTest::newRow("removal") << QStringLiteral("a b c") << QStringLiteral(" ") << QString() << QStringLiteral("abc");
}

void TestPinyin::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, expected);
    QCOMPARE(TextUtils::replaceAll(text, before, after), expected);
}

void TestPinyin::reverseString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hex cipher text") << QStringLiteral("0A1B2C") << QStringLiteral("C2B1A0");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one") << QStringLiteral("x") << QStringLiteral("x");
    // Reversal keeps code points whole: the two UTF-16 halves of the emoji keep their order.
    QTest::newRow("surrogate pair kept whole") << QStringLiteral("a😀b") << QStringLiteral("b😀a");
}

void TestPinyin::reverseString()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TextUtils::reverseString(text), expected);
    QCOMPARE(TextUtils::reverseString(TextUtils::reverseString(text)), text);
}

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
