/*
 * Table-driven checks of the SMS rules that run without a gateway, window or database: reading a
 * service reply into a send or account outcome, the character counter label, splitting comma text
 * into numbers, putting a signature into a message, filling a template, appending picked numbers,
 * and building the support contact line. Each `_data` slot lays out inputs beside the expected
 * result, and the matching slot fetches one row and compares it with the function's answer. No
 * fixture is set up and no case depends on another, so the rows can run in any order.
 */
#include "shell/SupportContact.h"
#include "sms/SmsReply.h"
#include "sms/SmsText.h"

#include <QtTest>

// Both enums must be registered as metatypes, or `addColumn<S>`, `addColumn<A>` and `QFETCH`
// cannot carry them as test columns.
Q_DECLARE_METATYPE(SmsReply::Send)
Q_DECLARE_METATYPE(SmsReply::Account)

class TestSmsRules : public QObject
{
    Q_OBJECT
private slots:
    void sendReply_data();
    void sendReply();
    void accountReply_data();
    void accountReply();
    void counter_data();
    void counter();
    void commaText_data();
    void commaText();
    void validNumbers();
    void compose_data();
    void compose();
    void fillTemplate();
    void appendNumbers();
    void contactLine_data();
    void contactLine();
};

void TestSmsRules::sendReply_data()
{
    using S = SmsReply::Send;
    QTest::addColumn<QString>("reply");
    QTest::addColumn<S>("result");
    // The leading number decides: "0", "000" and "000" followed by a comma and an id all mean
    // sent; "-1" means no balance; "-2" and the zero-padded "-03" mean a bad account; "-9" means
    // maintenance; and "-12" means an unknown error even with text after it.
    QTest::newRow("0") << "0" << S::Sent;
    QTest::newRow("000") << "000" << S::Sent;
    QTest::newRow("0 with trailing id") << "000,2612141000" << S::Sent;
    QTest::newRow("-1") << "-1" << S::NoBalance;
    QTest::newRow("-2") << "-2" << S::BadAccount;
    QTest::newRow("-03") << "-03" << S::BadAccount;
    QTest::newRow("-9") << "-9" << S::Maintenance;
    QTest::newRow("-12") << "-12" << S::UnknownError;
    QTest::newRow("-12 and more") << "-12:detail" << S::UnknownError;
    // Anything else, whether an unlisted number such as "7" or "-4", an empty reply, a word or an
    // HTML page, is read as a network failure.
    QTest::newRow("other number") << "7" << S::NetworkFailure;
    QTest::newRow("-4") << "-4" << S::NetworkFailure;
    QTest::newRow("empty") << "" << S::NetworkFailure;
    QTest::newRow("unreadable") << "error" << S::NetworkFailure;
    QTest::newRow("html page") << "<html>" << S::NetworkFailure;
}

void TestSmsRules::sendReply()
{
    QFETCH(QString, reply);
    QFETCH(SmsReply::Send, result);
    QCOMPARE(SmsReply::readSendReply(reply), result);
}

void TestSmsRules::accountReply_data()
{
    using A = SmsReply::Account;
    QTest::addColumn<QString>("reply");
    QTest::addColumn<A>("result");
    QTest::addColumn<bool>("isBalance");
    // Only the padded forms "-02" and "-03" mean a bad account, while a plain "-2" stays Other.
    // Every numeric reply, including "-2" and "000", still reads as a balance; text and an empty
    // reply do not.
    QTest::newRow("-02") << "-02" << A::BadAccount << true;
    QTest::newRow("-03") << "-03" << A::BadAccount << true;
    QTest::newRow("-2 is a number") << "-2" << A::Other << true;
    QTest::newRow("000") << "000" << A::PasswordChanged << true;
    QTest::newRow("12.5") << "12.5" << A::Other << true;
    QTest::newRow("text") << "abc" << A::Other << false;
    QTest::newRow("empty") << "" << A::Other << false;
}

void TestSmsRules::accountReply()
{
    QFETCH(QString, reply);
    QFETCH(SmsReply::Account, result);
    QFETCH(bool, isBalance);
    QCOMPARE(SmsReply::readAccountReply(reply), result);
    QCOMPARE(bool(SmsReply::readBalance(reply)), isBalance);
}

void TestSmsRules::counter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("label");
    QTest::newRow("empty") << ""
                           << "" << false << "当前字符数：0 条数：0";
    // The rows show 67 units filling one part, 68 needing two and 135 needing three. With the
    // signature switched on, 64 characters plus the 4 of 【翎澈】 make 68, which is two parts;
    // switched off, the same text is 64, which is one part.
    QTest::newRow("67") << QString(67, QChar(0x4E2D)) << "" << false << "当前字符数：67 条数：1";
    QTest::newRow("68") << QString(68, QLatin1Char('a')) << "" << false << "当前字符数：68 条数：2";
    QTest::newRow("64 + signature of 4") << QString(64, QChar(0x4E2D)) << "【翎澈】" << true
                                         << "当前字符数：68 条数：2";
    QTest::newRow("signature off") << QString(64, QChar(0x4E2D)) << "【翎澈】" << false << "当前字符数：64 条数：1";
    QTest::newRow("135") << QString(135, QLatin1Char('x')) << "" << false << "当前字符数：135 条数：3";
    // A character outside the BMP takes two UTF-16 units of a message part, so 66 Chinese characters and
    // one emoji no longer fit into one part.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("66 + emoji") << QString(66, QChar(0x4E2D)) + smile << "" << false << "当前字符数：68 条数：2";
    // A signature's emoji counts as well: 65 characters plus 2 units make 67, which still fits in
    // one part.
    QTest::newRow("emoji in the signature") << QString(65, QChar(0x4E2D)) << smile << true << "当前字符数：67 条数：1";
}

void TestSmsRules::counter()
{
    QFETCH(QString, text);
    QFETCH(QString, signature);
    QFETCH(bool, on);
    QFETCH(QString, label);
    QCOMPARE(SmsText::counterText(SmsText::charCount(text, signature, on)), label);
}

void TestSmsRules::commaText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    // Commas, spaces and line breaks all separate items. Blanks around a comma add no item, but
    // adjacent, leading or trailing commas each yield an empty one. Quotes keep blanks inside a
    // single item, a doubled quote inside them gives one quote character, and an unclosed quote
    // runs to the end of the text.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one") << "13800000000" << QStringList{"13800000000"};
    QTest::newRow("two") << "13800000000,139" << QStringList{"13800000000", "139"};
    QTest::newRow("blanks separate") << "a b\r\nc" << QStringList{"a", "b", "c"};
    QTest::newRow("blanks around commas") << " a , b " << QStringList{"a", "b"};
    QTest::newRow("empty between commas") << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("trailing comma") << "a," << QStringList{"a", ""};
    QTest::newRow("leading comma") << ",a" << QStringList{"", "a"};
    QTest::newRow("quotes group") << "\"a b\",c" << QStringList{"a b", "c"};
    QTest::newRow("doubled quote") << "\"a\"\"b\"" << QStringList{"a\"b"};
    QTest::newRow("open quote") << "\"abc" << QStringList{"abc"};
}

void TestSmsRules::commaText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(SmsText::splitCommaText(text), items);
}

void TestSmsRules::validNumbers()
{
    // Only the 11-digit number counts, so "139" is not valid. Numbers split by a space or a
    // newline are each counted, and empty text gives 0.
    QCOMPARE(SmsText::validNumberCount(QStringLiteral("13800000000,139")), 1);
    QCOMPARE(SmsText::validNumberCount(QStringLiteral("13800000000 13900000000\n13700000000")), 3);
    QCOMPARE(SmsText::validNumberCount(QString()), 0);
}

void TestSmsRules::compose_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("head");
    QTest::addColumn<QString>("message");
    // With the signature off, `head` makes no difference. With it on, at the head the signature
    // comes first and the message ends with an empty 【】; at the tail it follows the text with no
    // brackets.
    QTest::newRow("off, head") << false << true << "货已发出";
    QTest::newRow("off, tail") << false << false << "货已发出";
    QTest::newRow("head") << true << true << "翎澈软件货已发出【】";
    QTest::newRow("tail") << true << false << "货已发出翎澈软件";
}

void TestSmsRules::compose()
{
    QFETCH(bool, on);
    QFETCH(bool, head);
    QFETCH(QString, message);
    QCOMPARE(SmsText::compose(QStringLiteral("货已发出"), QStringLiteral("翎澈软件"), on, head), message);
}

void TestSmsRules::fillTemplate()
{
    // 5 March is written as 2026年03月05日, so month and day are zero-padded. A placeholder is
    // replaced at each place it occurs, an empty name is accepted, and a template without
    // placeholders comes back unchanged.
    const QDate d(2026, 3, 5);
    QCOMPARE(SmsText::fillTemplate(SmsText::kDefaultTemplate, QStringLiteral("张三"), QStringLiteral("XS001"), d),
             QStringLiteral("张三您好，您订的货已于2026年03月05日发货，单号：XS001。"));
    QCOMPARE(SmsText::fillTemplate(QStringLiteral("[送货单号]/[送货单号]"), {}, QStringLiteral("N1"), d),
             QStringLiteral("N1/N1"));
    QCOMPARE(SmsText::fillTemplate(QStringLiteral("无变量"), QStringLiteral("x"), QStringLiteral("y"), d),
             QStringLiteral("无变量"));
}

void TestSmsRules::appendNumbers()
{
    // The blank entry is dropped and the repeated number is added once. Running the same picks
    // over the result adds nothing, and existing text such as "137" is kept and joined to new
    // numbers with a comma.
    const QStringList picked{"13800000000", "13900000000", " ", "13800000000"};
    const QString once = SmsText::appendNumbers(QString(), picked);
    QCOMPARE(once, QStringLiteral("13800000000,13900000000"));
    QCOMPARE(SmsText::appendNumbers(once, picked), once);
    QCOMPARE(SmsText::appendNumbers(QStringLiteral("137"), {QStringLiteral("13800000000")}),
             QStringLiteral("137,13800000000"));
}

void TestSmsRules::contactLine_data()
{
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("qq");
    QTest::addColumn<QString>("line");
    // The line opens with two CR LF pairs and joins phone and QQ with a space when both are set.
    // When neither is set it is empty, so nothing is appended.
    QTest::newRow("both") << "0755-1"
                          << "123"
                          << "\r\n\r\n电话：0755-1 QQ：123";
    QTest::newRow("tel only") << "0755-1"
                              << ""
                              << "\r\n\r\n电话：0755-1";
    QTest::newRow("qq only") << ""
                             << "123"
                             << "\r\n\r\nQQ：123";
    QTest::newRow("none configured") << ""
                                     << ""
                                     << "";
}

void TestSmsRules::contactLine()
{
    QFETCH(QString, tel);
    QFETCH(QString, qq);
    QFETCH(QString, line);
    QCOMPARE(SupportContact::smsContactLine(tel, qq), line);
}

QTEST_MAIN(TestSmsRules)
#include "tst_smsrules.moc"
