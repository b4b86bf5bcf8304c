#include "platform/smsgateway/SmsGateway.h"
#include "sms/SmsReply.h"

#include <QStringEncoder>
#include <QtTest>

// The library gateway against a stand-in library that echoes what it receives.
class TestSmsGateway : public QObject
{
    Q_OBJECT
private slots:
    void sendPassesArgumentsInGbkAndReadsTheReplyBack();
    void balanceAndPasswordCalls();
    void missingLibraryAnswersAsNetworkFailure();
};

void TestSmsGateway::sendPassesArgumentsInGbkAndReadsTheReplyBack()
{
    LibrarySmsGateway gateway(QStringLiteral(WINSMS_STUB));
    QVERIFY(!gateway.isLoaded()); // nothing is loaded before the first call
    const QString text = QStringLiteral("张先生您好，货已发出【翎澈】");
    const QString reply = gateway.sendSms(QStringLiteral("acc"), QStringLiteral("pw"),
                                          QStringLiteral("13800000000,13900000000"), text);
    QVERIFY2(gateway.isLoaded(), qPrintable(gateway.loadError()));
    const QStringList parts = reply.split(QLatin1Char('|'));
    QCOMPARE(parts.size(), 7);
    QCOMPARE(parts.mid(0, 4), (QStringList{"acc", "pw", "13800000000,13900000000", text}));
    QCOMPARE(parts.at(4), QString());
    QCOMPARE(parts.at(5), QString());
    // The last argument ("") arrived empty; the text itself arrived in two bytes per Chinese character.
    QCOMPARE(parts.at(6), QStringLiteral("0"));
    QStringEncoder gbk("GBK");
    QCOMPARE(QByteArray(gbk.encode(text)).size(), qsizetype(2 * text.size()));
}

void TestSmsGateway::balanceAndPasswordCalls()
{
    LibrarySmsGateway gateway(QStringLiteral(WINSMS_STUB));
    QCOMPARE(gateway.remainingMoney(QStringLiteral("rich"), QStringLiteral("x")), QStringLiteral("12.5"));
    const QString pw = QStringLiteral("新密码");
    QCOMPARE(gateway.changePassword(QStringLiteral("acc"), QStringLiteral("old"), pw),
             QStringLiteral("acc|old|新密码|6")); // 3 Chinese characters = 6 GBK bytes
}

void TestSmsGateway::missingLibraryAnswersAsNetworkFailure()
{
    LibrarySmsGateway gateway(QStringLiteral("/nonexistent/libno_such_gateway.so"));
    const QString reply = gateway.sendSms(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1"),
                                          QStringLiteral("t"));
    QCOMPARE(reply, QString());
    QVERIFY(!gateway.loadError().isEmpty());
    QCOMPARE(SmsReply::readSendReply(reply), SmsReply::Send::NetworkFailure);
    QCOMPARE(gateway.remainingMoney(QStringLiteral("a"), QStringLiteral("b")), QString());
    QVERIFY(!SmsReply::readBalance(QString()));
}

QTEST_MAIN(TestSmsGateway)
#include "tst_smsgateway.moc"
