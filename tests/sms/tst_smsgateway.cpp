#include "platform/os/AppPaths.h"
#include "platform/smsgateway/SmsGateway.h"
#include "platform/widgets/MessageService.h"
#include "sms/BulkSmsWindow.h"
#include "sms/SingleSmsWindow.h"
#include "sms/SmsReply.h"
#include "sms/SmsSendLog.h"
#include "sms/SmsSettingsWindow.h"
#include "tests/common/TestFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QtTest>

// The library gateway against a stand-in library that echoes what it receives.
class TestSmsGateway : public QObject
{
    Q_OBJECT
private slots:
    // The system's loader finds a library already loaded by its bare name, so the cases without a library
    // run before the first case that loads the stand-in, in this order.
    void missingLibraryAnswersAsNetworkFailure();
    void unloadableLibraryIsNamedWithTheReason();
    void everyCommandSaysTheLibraryIsMissing();
    void missingLibraryIsNamedAndLookedForAgain();
    void libraryInstalledWhileRunningIsUsed();
    void sendPassesArgumentsInGbkAndReadsTheReplyBack();
    void balanceAndPasswordCalls();

private:
    // The program's own gateway (the library one) over a fresh program folder without the library.
    struct ProgramWithoutLibrary
    {
        ProgramWithoutLibrary()
        {
            SmsGateway::install(nullptr);
            ok = fx.isValid() && fx.loginAdmin()
                 && fx.exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"), {"000", 1034})
                 && fx.exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"), {"pw", 1035});
        }
        ~ProgramWithoutLibrary()
        {
            SmsSendLog::release();
            SmsGateway::install(nullptr);
        }
        QString libraryPath() const { return AppPaths::programFile(QStringLiteral("libwinsms.so")); }
        bool installLibrary() const { return QFile::copy(QStringLiteral(WINSMS_STUB), libraryPath()); }
        int logRows()
        {
            QSqlQuery q(SmsSendLog::database());
            return q.exec(QStringLiteral("Select count(*) From tSendList")) && q.next() ? q.value(0).toInt() : -1;
        }
        TestFixture fx;
        bool ok = false;
    };
    static void click(QWidget *window, const char *button)
    {
        auto *b = window->findChild<QPushButton *>(QString::fromLatin1(button));
        QVERIFY2(b, button);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void typeInto(QWidget *window, const char *editor, const QString &text)
    {
        auto *w = window->findChild<QWidget *>(QString::fromLatin1(editor));
        QVERIFY2(w, editor);
        w->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->selectAll();
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            memo->selectAll();
        QTest::keyClicks(w, text);
    }
    static void verifyMissingMessage(const ScriptedMessageService &messages);
};

void TestSmsGateway::sendPassesArgumentsInGbkAndReadsTheReplyBack()
{
    LibrarySmsGateway gateway(QStringLiteral(WINSMS_STUB));
    QVERIFY(!gateway.isLoaded()); // nothing is loaded before the first call
    const QString text = QStringLiteral("张先生您好，货已发出【翎澈】");
    const QString reply =
        gateway.sendSms(QStringLiteral("acc"), QStringLiteral("pw"), QStringLiteral("13800000000,13900000000"), text);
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
    const QString reply =
        gateway.sendSms(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("t"));
    QCOMPARE(reply, QString());
    QVERIFY(!gateway.loadError().isEmpty());
    QCOMPARE(SmsReply::readSendReply(reply), SmsReply::Send::NetworkFailure);
    QCOMPARE(gateway.remainingMoney(QStringLiteral("a"), QStringLiteral("b")), QString());
    QVERIFY(!SmsReply::readBalance(QString()));
}

// No library anywhere: ready() says so and names the file and both places it was looked for, at every use.
void TestSmsGateway::missingLibraryIsNamedAndLookedForAgain()
{
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    LibrarySmsGateway gateway;
    QString why;
    QVERIFY(!gateway.ready(&why));
    QVERIFY2(why.startsWith(QStringLiteral("未找到短信网关库 libwinsms.so")), qPrintable(why));
    QVERIFY2(why.contains(QStringLiteral("程序目录 ") + AppPaths::programDir()), qPrintable(why));
    QVERIFY(why.contains(QStringLiteral("系统的库路径")));
    QVERIFY(!why.contains(QStringLiteral("网络")));
    QCOMPARE(gateway.remainingMoney(QStringLiteral("rich"), QStringLiteral("x")), QString());
    why.clear();
    QVERIFY(!gateway.ready(&why)); // asked again, and still told
    QVERIFY(why.startsWith(QStringLiteral("未找到短信网关库")));
}

// A file of that name that does not load is named with the loader's reason, not as missing.
void TestSmsGateway::unloadableLibraryIsNamedWithTheReason()
{
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QFile junk(AppPaths::programFile(QStringLiteral("libwinsms.so")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("<html>not a library</html>");
    junk.close();
    LibrarySmsGateway gateway;
    QString why;
    QVERIFY(!gateway.ready(&why));
    QVERIFY2(why.startsWith(QStringLiteral("短信网关库 ") + junk.fileName() + QStringLiteral(" 无法加载")),
             qPrintable(why));
    QVERIFY(why.contains(QStringLiteral("\n详细信息：")));
}

void TestSmsGateway::verifyMissingMessage(const ScriptedMessageService &messages)
{
    QCOMPARE(messages.boxes().size(), 1);
    const auto &box = messages.boxes().front();
    QVERIFY2(box.text.startsWith(QStringLiteral("未找到短信网关库 libwinsms.so")), qPrintable(box.text));
    QVERIFY(box.text.contains(AppPaths::programDir()));
    QCOMPARE(box.icon, MessageService::Icon::Error);
    QCOMPARE(box.caption, QStringLiteral("提示"));
}

// Balance, password change, bulk send and single send each tell the user the library is missing (and
// where it was looked for) instead of blaming the network; nothing is logged, no dialog asks for
// passwords that cannot be used.
void TestSmsGateway::everyCommandSaysTheLibraryIsMissing()
{
    ProgramWithoutLibrary p;
    QVERIFY2(p.ok, qPrintable(p.fx.errorString()));
    ScriptedMessageService &messages = p.fx.messages();
    int dialogs = 0;
    messages.setModalHandler([&](QDialog *) {
        ++dialogs;
        return int(QDialog::Rejected);
    });

    {
        TFrmSMSinfo w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        typeInto(&w, "edtAccount", QStringLiteral("acc"));
        typeInto(&w, "edtPassword", QStringLiteral("pw"));
        click(&w, "btnBalance");
        verifyMissingMessage(messages);
        messages.clear();
        click(&w, "btnChangePwd");
        verifyMissingMessage(messages);
        QCOMPARE(dialogs, 0);
        messages.clear();
    }
    {
        TFrmSMSSend w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        messages.clear();
        typeInto(&w, "MemoNumbers", QStringLiteral("13800000000,13900000000"));
        typeInto(&w, "MemoText", QStringLiteral("hello"));
        click(&w, "btnSend");
        verifyMissingMessage(messages);
        QVERIFY(w.isVisible());
        QCOMPARE(w.findChild<QPlainTextEdit *>(QStringLiteral("MemoText"))->toPlainText(), QStringLiteral("hello"));
        messages.clear();
    }
    {
        TFrmSMS w({QStringLiteral("张三"), QStringLiteral("XS1"), QDate(2026, 12, 14), QStringLiteral("13800000000")});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        messages.clear();
        click(&w, "btnOK");
        verifyMissingMessage(messages);
        QVERIFY(w.isVisible()); // the text stays for another try
    }
    QCOMPARE(p.logRows(), 0);
}

// Installing the library while the program runs needs no restart: the next command of the same gateway
// finds it.
void TestSmsGateway::libraryInstalledWhileRunningIsUsed()
{
    ProgramWithoutLibrary p;
    QVERIFY2(p.ok, qPrintable(p.fx.errorString()));
    ScriptedMessageService &messages = p.fx.messages();
    TFrmSMSinfo settings;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    typeInto(&settings, "edtAccount", QStringLiteral("rich"));
    typeInto(&settings, "edtPassword", QStringLiteral("pw"));
    click(&settings, "btnBalance");
    verifyMissingMessage(messages);

    QVERIFY(p.installLibrary());
    messages.clear();
    click(&settings, "btnBalance");
    QCOMPARE(messages.texts(), QStringList{"您当前账户可用余额为：\r\n\r\n壹拾贰元伍角整(12.5元)"});

    // A password change the service answers with something unknown is told, not passed over in silence.
    messages.clear();
    messages.setModalHandler([](QDialog *d) {
        for (const char *name : {"edtOld", "edtNew", "edtConfirm"})
            typeInto(d, name, QStringLiteral("new"));
        click(d, "btnOK");
        return d->result();
    });
    click(&settings, "btnChangePwd");
    QCOMPARE(messages.texts(), QStringList{"短信密码未能修改。\n短信服务的回复：rich|new|new|3"});
    QCOMPARE(messages.boxes().front().icon, MessageService::Icon::Warning);

    // The stand-in library echoes, so an account of "000" reads as accepted: the message goes out and is logged.
    TFrmSMSSend bulk;
    bulk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bulk));
    messages.clear();
    typeInto(&bulk, "MemoNumbers", QStringLiteral("13800000000"));
    typeInto(&bulk, "MemoText", QStringLiteral("hello"));
    click(&bulk, "btnSend");
    QCOMPARE(messages.texts(), QStringList{SmsReply::kSentMessage});
    QCOMPARE(p.logRows(), 1);
}

QTEST_MAIN(TestSmsGateway)
#include "tst_smsgateway.moc"
