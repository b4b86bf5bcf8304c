/*
 * Drives the single-note send window (TFrmSMS) and the bulk send window (TFrmSMSSend) against a
 * scripted gateway that records each call and answers with queued replies. Each test then checks
 * the gateway arguments, the tSendList rows and the boxes captured by the fixture's message
 * service. init() gives every test function a fresh fixture, an admin login and a fresh gateway,
 * and cleanup() releases the send log and uninstalls the gateway before the fixture goes. Settings
 * rows in DataBaseInfo steer the windows: the account and password rows become the first two
 * gateway arguments, and when the tick is set the sign row ends the text.
 */
#include "platform/os/AppPaths.h"
#include "platform/smsgateway/SmsGateway.h"
#include "platform/widgets/MessageService.h"
#include "sms/BulkSmsWindow.h"
#include "sms/PhraseBrowser.h"
#include "sms/PhraseDialogs.h"
#include "sms/PhraseStore.h"
#include "sms/SingleSmsWindow.h"
#include "sms/SmsReply.h"
#include "sms/SmsSendLog.h"
#include "sms/SmsSender.h"
#include "tests/common/TestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QtTest>

// The two send windows against a scripted gateway: what goes out, what is logged, what the user is told.
class TestSmsSend : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void singleSendsFilledTemplateAndLogs();
    void singleFailures_data();
    void singleFailures();
    void singleRefusesBadReceiver_data();
    void singleRefusesBadReceiver();
    void emptyTextIsRefused_data();
    void emptyTextIsRefused();
    void sentButNotLoggedIsReportedAsSent();
    void singleKeepsTickAndReloadsTemplate();
    void noteEntryPointFollowsMode();
    void bulkSendsOnceAndLogsOneRow();
    void bulkCountersAndNumbers();
    void bulkRemembersTextAndTick();
    void bulkPhrasePickerAndSaveAsPhrase();

private:
    // Reads through SmsSendLog's connection, the one the send windows log into.
    QSqlDatabase sendDb() { return SmsSendLog::database(); }
    // Returns -1 when the count query gives no row, so a missing table fails a comparison against
    // 0 instead of passing it.
    int logRows()
    {
        QSqlQuery q(sendDb());
        q.exec(QStringLiteral("Select count(*) From tSendList"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Fixed note values: customer name, order number, date and receiver. The expected messages
    // below are these values filled into the templates.
    NoteSmsValues note() const
    {
        return {QStringLiteral("张三"), QStringLiteral("XS2026001"), QDate(2026, 12, 14),
                QStringLiteral("13800000000")};
    }

    // Rebuilt in each init() and reset in cleanup(), so no database state carries from one test
    // function to the next.
    std::unique_ptr<TestFixture> m_fx;
    // Not owned: it points at the gateway installNew() put in place and stays valid until
    // cleanup() installs null.
    ScriptedSmsGateway *m_gateway = nullptr;
};

void TestSmsSend::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    // A new scripted gateway per test, so queued replies and recorded calls start empty.
    m_gateway = &ScriptedSmsGateway::installNew();
    // Rows 1034 and 1035 give "acc" and "pw", which the single send test expects as the first two
    // gateway arguments. Row 1040 holds the sign that is appended to the text.
    QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"), {"acc", 1034}));
    QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"), {"pw", 1035}));
    QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"), {"【翎澈】", 1040}));
}

void TestSmsSend::cleanup()
{
    SmsSendLog::release();
    SmsGateway::install(nullptr);
    m_fx.reset();
}

void TestSmsSend::singleSendsFilledTemplateAndLogs()
{
    // Ticks the automatic sign (row 1042 'Y') and places it at the end: '0' in row 1045 is what
    // the tail radio button saves, so the expected text ends with the sign from row 1040.
    QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = 'Y' Where ID = 1042")));
    QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = '0' Where ID = 1045")));
    TFrmSMS dlg(note());
    dlg.send();
    QCOMPARE(m_gateway->calls().size(), 1);
    // Tab 0's template with note()'s name, date and order number filled in, the date as year,
    // month and day, then the sign.
    const QString message = QStringLiteral("张三您好，您订的货已于2026年12月14日发货，单号：XS2026001。【翎澈】");
    QCOMPARE(m_gateway->calls().at(0).arguments, (QStringList{"acc", "pw", "13800000000", message}));
    QCOMPARE(m_fx->messages().texts(), QStringList{SmsReply::kSentMessage});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QSqlQuery q(sendDb());
    QVERIFY(q.exec(QStringLiteral("Select fUserID, fUser, fMobNO, fMSB, fSTime From tSendList")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), TestFixture::kAdminCode);
    QCOMPARE(q.value(1).toString(), TestFixture::kAdminName);
    QCOMPARE(q.value(2).toString(), QStringLiteral("13800000000"));
    QCOMPARE(q.value(3).toString(), message);
    // The log row holds the admin's code and name, the receiver, the full text including the sign,
    // and a fixed send time.
    QCOMPARE(q.value(4).toString(), QStringLiteral("2026-12-14 10:00:00"));
}

void TestSmsSend::singleFailures_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("closes");
    // Each row gives the gateway reply, the start of the one box shown, and whether the window
    // closes. The codes -1, -2, -3, -9 and -12 keep the window open for another try, and -2 and -3
    // share the account message.
    QTest::newRow("-1") << "-1" << SmsReply::kNoBalanceMessage << false;
    QTest::newRow("-2") << "-2" << SmsReply::kBadAccountMessage << false;
    QTest::newRow("-3") << "-3" << SmsReply::kBadAccountMessage << false;
    QTest::newRow("-9") << "-9"
                        << "系统维护中！" << false;
    QTest::newRow("-12") << "-12"
                         << "未知错误，请联系翎澈工作人员！" << false;
    // Any other reply is reported as a network failure and the window closes as accepted. That
    // covers a positive number, text that is no number, and an empty reply (the row named for a
    // missing library).
    QTest::newRow("other") << "5" << SmsReply::kNetworkMessage << true;
    QTest::newRow("unreadable") << "??" << SmsReply::kNetworkMessage << true;
    QTest::newRow("no library") << "" << SmsReply::kNetworkMessage << true;
}

void TestSmsSend::singleFailures()
{
    QFETCH(QString, reply);
    QFETCH(QString, start);
    QFETCH(bool, closes);
    // Queued before the window is built, so the single send() call gets this reply.
    m_gateway->queueReply(reply);
    TFrmSMS dlg(note());
    dlg.send();
    QCOMPARE(m_fx->messages().boxes().size(), 1);
    QVERIFY2(m_fx->messages().texts().at(0).startsWith(start), qPrintable(m_fx->messages().texts().at(0)));
    QCOMPARE(dlg.result() == QDialog::Accepted, closes);
    // None of these replies counts as a send, so no log row is written in any case.
    QCOMPARE(logRows(), 0);
}

void TestSmsSend::singleRefusesBadReceiver_data()
{
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("calls");
    QTest::newRow("empty") << ""
                           << "手机号码不能为空！" << 0;
    QTest::newRow("10 digits") << "1380000000"
                               << "接收号码无效！" << 0;
    // Ten digits are refused before the gateway is called. An eleven-character receiver made of
    // three short numbers and commas passes and is sent once.
    QTest::newRow("11 with commas") << "138,139,137" << SmsReply::kSentMessage << 1;
}

void TestSmsSend::singleRefusesBadReceiver()
{
    QFETCH(QString, receiver);
    QFETCH(QString, message);
    QFETCH(int, calls);
    NoteSmsValues v = note();
    v.receiver = receiver;
    TFrmSMS dlg(v);
    dlg.send();
    QCOMPARE(m_fx->messages().texts(), QStringList{message});
    QCOMPARE(m_gateway->calls().size(), calls);
}

void TestSmsSend::emptyTextIsRefused_data()
{
    QTest::addColumn<int>("tab");            // the template tab clicked in the single window, -1: the bulk window
    QTest::addColumn<QString>("templ");      // what that tab's settings row holds (rows 1037, 1038)
    QTest::addColumn<QString>("memoObject"); // the text box that gets the focus back
    // Tab 1 reads row 1037 and tab 2 reads row 1038 (1036 + tab). The first row gets a null
    // string; the second mixes blanks, line breaks and an ideographic space, and all of these
    // count as empty.
    QTest::newRow("single, empty tab as delivered") << 1 << QString() << "Memo1";
    QTest::newRow("single, tab of blanks and line breaks") << 2 << QStringLiteral(" \n　 ") << "Memo1";
    QTest::newRow("bulk, blanks only") << -1 << QStringLiteral("  \n ") << "MemoText";
}

// A message without text is refused in both send windows with the same words: nothing goes to the
// gateway, nothing is logged, no success is reported, the window stays open.
void TestSmsSend::emptyTextIsRefused()
{
    QFETCH(int, tab);
    QFETCH(QString, templ);
    QFETCH(QString, memoObject);
    std::unique_ptr<QDialog> window;
    if (tab >= 0) {
        // Written before the window opens, so the clicked tab loads this text.
        QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"), {templ, 1036 + tab}));
        auto *single = new TFrmSMS(note());
        window.reset(single);
        single->show();
        auto *tabs = single->findChild<QTabBar *>(QStringLiteral("TabSet1"));
        // A mouse click on the tab's centre, so the window's own tab-change handling loads the
        // template as it would for a user.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QCOMPARE(tabs->currentIndex(), tab);
    } else {
        auto *bulk = new TFrmSMSSend;
        window.reset(bulk);
        bulk->show();
        bulk->findChild<QPlainTextEdit *>(QStringLiteral("MemoNumbers"))->setPlainText(QStringLiteral("13800000000"));
        auto *text = bulk->findChild<QPlainTextEdit *>(QStringLiteral("MemoText"));
        text->clear();
        text->setFocus();
        // Typed as key input rather than set directly: two blanks and a line break.
        QTest::keyClicks(text, QStringLiteral("  "));
        QTest::keyClick(text, Qt::Key_Return);
    }
    auto *ok = window->findChild<QPushButton *>(tab >= 0 ? QStringLiteral("btnOK") : QStringLiteral("btnSend"));
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(m_fx->messages().texts(), QStringList{QStringLiteral("短信内容不能为空！")});
    QCOMPARE(m_gateway->calls().size(), 0);
    QCOMPARE(logRows(), 0);
    // Rejected and still visible: a refusal leaves the window open.
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QVERIFY(window->isVisible());
    QCOMPARE(window->focusWidget() ? window->focusWidget()->objectName() : QString(), memoObject);
}

void TestSmsSend::sentButNotLoggedIsReportedAsSent()
{
    // SendDB.db cannot be reached: the message went out all the same.
    SmsSendLog::release();
    // The log connection is released first so the file can be removed; the next send then finds no
    // log database.
    QVERIFY(QFile::remove(m_fx->programFile(QStringLiteral("SendDB.db"))));
    TFrmSMS dlg(note());
    dlg.send();
    QCOMPARE(m_gateway->calls().size(), 1);
    const QStringList texts = m_fx->messages().texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0), SmsReply::kSentMessage);
    // The second box only has to start with the log-failure text for an empty detail, so whatever
    // detail follows is not compared.
    QVERIFY(texts.at(1).startsWith(SmsSender::logFailureText(QString())));
    // The log failure carries the error icon and follows the plain sent message.
    QCOMPARE(m_fx->messages().boxes().at(1).icon, MessageService::Icon::Error);
    // Closed, so the same message is not sent twice.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestSmsSend::singleKeepsTickAndReloadsTemplate()
{
    // Tab 1's template with the order-number variable; opening tab 1 shows "二号" followed by the
    // note's order number.
    QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = 1037"), {"二号[送货单号]"}));
    {
        TFrmSMS dlg(note());
        auto *memo = dlg.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        auto *tabs = dlg.findChild<QTabBar *>(QStringLiteral("TabSet1"));
        tabs->setCurrentIndex(1);
        QCOMPARE(memo->toPlainText(), QStringLiteral("二号XS2026001"));
        memo->setPlainText(QStringLiteral("typed"));
        // Back on tab 0 the typed text is dropped and tab 0's template is loaded again.
        tabs->setCurrentIndex(0);
        QVERIFY(memo->toPlainText().startsWith(QStringLiteral("张三您好")));
        dlg.findChild<QCheckBox *>(QStringLiteral("chkAutoSign"))->setChecked(true);
        // Rejected without sending, yet the tick is stored: row 1042 reads 'Y' after the window is
        // gone, and a new window starts ticked.
        dlg.reject();
    }
    QCOMPARE(m_fx->scalar(QStringLiteral("Select A_Value From DataBaseInfo Where ID = 1042")).toString(),
             QStringLiteral("Y"));
    TFrmSMS again(note());
    QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("chkAutoSign"))->isChecked());
}

void TestSmsSend::noteEntryPointFollowsMode()
{
    auto &msgs = m_fx->messages();
    // Every modal window the entry point opens is answered Rejected at once and recorded, so no
    // dialog waits for input.
    msgs.setModalHandler([](QDialog *) { return int(QDialog::Rejected); });
    // With row 1041 at '1', the window is offered after saving a note and not after printing.
    QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = '1' Where ID = 1041")));
    QVERIFY(NoteSms::offer(NoteSms::Moment::AfterSave, note(), nullptr));
    QVERIFY(!NoteSms::offer(NoteSms::Moment::AfterPrint, note(), nullptr));
    QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = '2' Where ID = 1041")));
    // At '2' it is offered after printing; the two offers that opened the window give the two
    // recorded modals.
    QVERIFY(NoteSms::offer(NoteSms::Moment::AfterPrint, note(), nullptr));
    QCOMPARE(msgs.modals().size(), 2);
    QCOMPARE(msgs.modals().at(0).objectName, QStringLiteral("FrmSMS"));
}

void TestSmsSend::bulkSendsOnceAndLogsOneRow()
{
    TFrmSMSSend w;
    w.findChild<QPlainTextEdit *>(QStringLiteral("MemoNumbers"))
        ->setPlainText(QStringLiteral("13800000000,13900000000,137"));
    w.findChild<QPlainTextEdit *>(QStringLiteral("MemoText"))->setPlainText(QStringLiteral("It's here"));
    w.findChild<QCheckBox *>(QStringLiteral("chkAutoSign"))->setChecked(false);
    w.send();
    // All numbers go out in one gateway call, with the third argument holding the list as typed.
    // The log gets one row with the whole list, including the short number.
    QCOMPARE(m_gateway->calls().size(), 1);
    QCOMPARE(m_gateway->calls().at(0).arguments.at(2), QStringLiteral("13800000000,13900000000,137"));
    QCOMPARE(m_fx->messages().texts(), QStringList{SmsReply::kSentMessage});
    QCOMPARE(logRows(), 1);
    QSqlQuery q(sendDb());
    QVERIFY(q.exec(QStringLiteral("Select fMobNO, fMSB From tSendList")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("13800000000,13900000000,137"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("It's here")); // an apostrophe is stored as it is
    // The bulk window stays open after sending (result 0), so more can be sent.
    QVERIFY(!w.result());

    m_fx->messages().clear();
    w.findChild<QPlainTextEdit *>(QStringLiteral("MemoNumbers"))->setPlainText(QStringLiteral("  "));
    w.send();
    QCOMPARE(m_fx->messages().texts(), QStringList{"手机号码不能为空！"});
}

void TestSmsSend::bulkCountersAndNumbers()
{
    TFrmSMSSend w;
    // While a bulk window lives, it is the current number target. After it is destroyed, current()
    // returns null, as bulkRemembersTextAndTick checks.
    QCOMPARE(SmsNumberTarget::current(), static_cast<SmsNumberTarget *>(&w));
    auto *text = w.findChild<QPlainTextEdit *>(QStringLiteral("MemoText"));
    auto *sign = w.findChild<QLineEdit *>(QStringLiteral("edtSign"));
    auto *tick = w.findChild<QCheckBox *>(QStringLiteral("chkAutoSign"));
    auto *chars = w.findChild<QLabel *>(QStringLiteral("lblCharCount"));
    sign->setText(QStringLiteral("翎澈软件"));
    tick->setChecked(false);
    // 64 copies of one CJK character with no sign: 64 characters, one message.
    text->setPlainText(QString(64, QChar(0x4E2D)));
    QCOMPARE(chars->text(), QStringLiteral("当前字符数：64 条数：1"));
    tick->click();
    // Ticking adds the four-character sign: 64 + 4 = 68 characters and two messages, so the
    // counter includes the sign when it is ticked.
    QCOMPARE(chars->text(), QStringLiteral("当前字符数：68 条数：2"));

    w.addNumbers({QStringLiteral("13800000000"), QStringLiteral("13900000000")});
    // Numbers already in the box are not added again, so the second call adds only "137".
    w.addNumbers({QStringLiteral("13800000000"), QStringLiteral("13900000000"), QStringLiteral("137")});
    auto *numbers = w.findChild<QPlainTextEdit *>(QStringLiteral("MemoNumbers"));
    QCOMPARE(numbers->toPlainText(), QStringLiteral("13800000000,13900000000,137"));
    // "137" is in the box but not counted; only the two eleven-digit numbers are valid.
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblNumberCount"))->text(), QStringLiteral("有效号码数：2"));

    // The customer picker writes through the target; without one the user is told.
    w.importCustomers();
    QCOMPARE(m_fx->messages().texts().size(), 1);
    SmsNumberTarget::setPicker([](QWidget *, SmsNumberTarget &target) {
        target.addNumbers({QStringLiteral("13700000000"), QStringLiteral("13800000000")});
    });
    w.importCustomers();
    // The picker is static state, so it is cleared for the next test. Its 13800000000 was already
    // present, so only 13700000000 was appended.
    SmsNumberTarget::setPicker({});
    QCOMPARE(numbers->toPlainText(), QStringLiteral("13800000000,13900000000,137,13700000000"));

    // Typing: only digits and commas get in.
    numbers->clear();
    numbers->setFocus();
    // Letters and the blank are dropped while typing: "13a8,9 x" leaves "138,9".
    QTest::keyClicks(numbers, QStringLiteral("13a8,9 x"));
    QCOMPARE(numbers->toPlainText(), QStringLiteral("138,9"));
}

void TestSmsSend::bulkRemembersTextAndTick()
{
    {
        TFrmSMSSend w;
        w.findChild<QPlainTextEdit *>(QStringLiteral("MemoText"))->setPlainText(QStringLiteral("上次的内容"));
        w.findChild<QCheckBox *>(QStringLiteral("chkAutoSign"))->setChecked(true);
        // Rejected, not sent, yet the text and the tick are kept for the next window.
        w.reject();
    }
    QVERIFY(!SmsNumberTarget::current());
    TFrmSMSSend w;
    QCOMPARE(w.findChild<QPlainTextEdit *>(QStringLiteral("MemoText"))->toPlainText(), QStringLiteral("上次的内容"));
    QVERIFY(w.findChild<QCheckBox *>(QStringLiteral("chkAutoSign"))->isChecked());
}

void TestSmsSend::bulkPhrasePickerAndSaveAsPhrase()
{
    PhraseStore::insert(QStringLiteral("A"), QStringLiteral("甲"));
    PhraseStore::insert(QStringLiteral("B"), QStringLiteral("乙"));
    TFrmSMSSend w;
    auto *text = w.findChild<QPlainTextEdit *>(QStringLiteral("MemoText"));
    // The handler plays the user in the phrase picker: it selects type B and accepts, so
    // importPhrase puts B's one phrase into the text.
    m_fx->messages().setModalHandler([](QDialog *d) {
        auto *picker = qobject_cast<TFrmSMSPhraseFilter *>(d);
        picker->browser()->selectType(QStringLiteral("B"));
        picker->accept();
        return d->result();
    });
    w.importPhrase();
    QCOMPARE(text->toPlainText(), QStringLiteral("乙"));

    text->setPlainText(QStringLiteral("新短语"));
    bool saveAndNewShown = true;
    // The save dialog is given a new type C and saved. The handler also records whether the
    // save-and-new button exists, which this entry point does not show.
    m_fx->messages().setModalHandler([&saveAndNewShown](QDialog *d) {
        d->findChild<QComboBox *>(QStringLiteral("cbbType"))->setCurrentText(QStringLiteral("C"));
        saveAndNewShown = d->findChild<QPushButton *>(QStringLiteral("btnSaveNew")) != nullptr;
        d->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        return d->result();
    });
    w.saveAsPhrase();
    QVERIFY(!saveAndNewShown);
    QCOMPARE(m_fx->scalar(QStringLiteral("Select fName From tSMSPhrase Where fType = 'C'")).toString(),
             QStringLiteral("新短语"));
    // The phrase is stored with the logged-in user's code.
    QCOMPARE(m_fx->scalar(QStringLiteral("Select fUserCode From tSMSPhrase Where fType = 'C'")).toString(),
             TestFixture::kAdminCode);
}

QTEST_MAIN(TestSmsSend)
#include "tst_smssend.moc"
