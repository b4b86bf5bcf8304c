/*
 * Checks the SMS settings, phrase book and send log windows against a fresh fixture logged in as
 * admin and a scripted gateway. SettingsBinder is tested on its own first: on load, bad or missing
 * settings rows fall back to defaults, and on save it updates existing rows and the cache without
 * inserting any. Modal handlers on the fixture's message service answer the dialogs the windows
 * open, and queued answers handle confirmations, so no test waits for input. Phrase tests read
 * tSMSPhrase and SysLog directly to confirm what the windows wrote.
 */
#include "platform/db/DataSet.h"
#include "platform/smsgateway/SmsGateway.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/Settings.h"
#include "shell/SettingsBinder.h"
#include "sms/PhraseBookWindow.h"
#include "sms/PhraseBrowser.h"
#include "sms/PhraseDialogs.h"
#include "sms/PhraseStore.h"
#include "sms/SendLogWindow.h"
#include "sms/SmsReply.h"
#include "sms/SmsSendLog.h"
#include "sms/SmsSettingsWindow.h"
#include "tests/common/ListLayoutRows.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using Answer = MessageService::Answer;

class TestSmsWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void binderFallsBackAndNeverCreatesRows();
    void settingsSaveWritesRowsAndCache();
    void settingsBalanceAndPassword();
    void settingsTitleBarHasCloseOnly();
    void phraseAddWithNewTypeSelectsIt();
    void phraseEditToNewTypeMoves();
    void phraseRenameNeedsRightAndIsLogged();
    void phraseDeleteLogs();
    void phraseBookKeys();
    void sendLogOrderClearAndCopy();

private:
    // Reads a DataBaseInfo row's A_Value as text for the save checks.
    QString row(int id)
    {
        return m_fx->scalar(QStringLiteral("Select A_Value From DataBaseInfo Where ID = ?"), {id}).toString();
    }
    std::unique_ptr<TestFixture> m_fx;
    ScriptedSmsGateway *m_gateway = nullptr;
};

void TestSmsWindows::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    // A fresh gateway per test, so queued replies and recorded calls do not carry over. No account
    // rows are preset; the settings tests type their own.
    m_gateway = &ScriptedSmsGateway::installNew();
}

void TestSmsWindows::cleanup()
{
    SmsSendLog::release();
    SmsGateway::install(nullptr);
    m_fx.reset();
}

void TestSmsWindows::binderFallsBackAndNeverCreatesRows()
{
    // Row 1041 gets a value that is no index, row 1045 one that is no boolean, and row 1040 is
    // removed, so all three bindings must fall back.
    QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = 'x' Where ID = 1041")));
    QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = 'maybe' Where ID = 1045")));
    QVERIFY(m_fx->exec(QStringLiteral("Delete From DataBaseInfo Where ID = 1040")));
    QComboBox combo;
    combo.addItems({"a", "b", "c"});
    combo.setCurrentIndex(2);
    QWidget group; // the two radio buttons exclude each other
    // Owned by group, which also makes the two buttons exclusive: checking tail unchecks head.
    auto &head = *new QRadioButton(&group);
    auto &tail = *new QRadioButton(&group);
    QLineEdit sign;
    sign.setText(QStringLiteral("old"));
    SettingsBinder b;
    b.comboIndex(1041, &combo, 0);
    // Loading sets index 0 for the combo, checks head as the default true, and puts "fallback" in
    // place of "old" for the absent row.
    b.boolText(1045, &head, &tail, true);
    b.text(1040, &sign, QStringLiteral("fallback"));
    QVERIFY(b.load(m_fx->db()));
    QCOMPARE(combo.currentIndex(), 0);
    QVERIFY(head.isChecked());
    QCOMPARE(sign.text(), QStringLiteral("fallback"));

    combo.setCurrentIndex(1);
    tail.setChecked(true);
    SysParamsCache cache;
    // Combo index 1 is saved as "1" and tail as "0", and the cache gets the same value. No row
    // 1040 is created, though the sign box holds text.
    QVERIFY(b.save(m_fx->db(), &cache));
    QCOMPARE(row(1041), QStringLiteral("1"));
    QCOMPARE(row(1045), QStringLiteral("0"));
    QCOMPARE(cache.value(1041), QStringLiteral("1"));
    QVERIFY(!m_fx->scalar(QStringLiteral("Select count(*) From DataBaseInfo Where ID = 1040")).toInt());
}

void TestSmsWindows::settingsSaveWritesRowsAndCache()
{
    TFrmSMSinfo w;
    w.findChild<QLineEdit *>(QStringLiteral("edtAccount"))->setText(QStringLiteral("acc"));
    w.findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(QStringLiteral("secret"));
    // Index 2 of the send mode is saved as "2" in row 1041, and the head button as "-1" in row
    // 1045.
    w.findChild<QComboBox *>(QStringLiteral("cbbSendMode"))->setCurrentIndex(2);
    w.findChild<QRadioButton *>(QStringLiteral("rbHead"))->setChecked(true);
    // Tab 2 of the template pages edits row 1038.
    w.findChild<QTabWidget *>(QStringLiteral("PageControl2"))->setCurrentIndex(2);
    auto *memo3 = w.findChild<QPlainTextEdit *>(QStringLiteral("Memo3"));
    memo3->setPlainText(QStringLiteral("您好"));
    memo3->moveCursor(QTextCursor::End);
    // Inserted at the cursor, which was moved to the end, so the row reads "您好" followed by the
    // bracketed variable.
    w.insertVariable(QStringLiteral("送货单号"));
    w.save();
    QCOMPARE(m_fx->messages().texts(), QStringList{"短信设置成功！"});
    QCOMPARE(row(1034), QStringLiteral("acc"));
    QCOMPARE(row(1035), QStringLiteral("secret"));
    QCOMPARE(row(1038), QStringLiteral("您好[送货单号]"));
    QCOMPARE(row(1041), QStringLiteral("2"));
    QCOMPARE(row(1045), QStringLiteral("-1"));
    // A successful save shows one box and closes the window as accepted.
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

// A settings dialog: the window system is asked for the close button only.
void TestSmsWindows::settingsTitleBarHasCloseOnly()
{
    TFrmSMSinfo w;
    // Shown first, so the flags checked are those of a visible window.
    w.show();
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

void TestSmsWindows::settingsBalanceAndPassword()
{
    TFrmSMSinfo w;
    auto *account = w.findChild<QLineEdit *>(QStringLiteral("edtAccount"));
    auto *password = w.findChild<QLineEdit *>(QStringLiteral("edtPassword"));
    // A single blank counts as no account, so the query is refused before any gateway call.
    account->setText(QStringLiteral(" "));
    w.queryBalance();
    QCOMPARE(m_fx->messages().texts(), QStringList{"短信账号不能为空！"});
    QCOMPARE(m_gateway->calls().size(), 0);

    account->setText(QStringLiteral("acc"));
    password->setText(QStringLiteral("pw"));
    m_fx->messages().clear();
    m_gateway->queueReply(QStringLiteral("12.5"));
    w.queryBalance();
    // A balance reply of 12.5 is shown both in Chinese capital amount words and as the figure in
    // yuan.
    QCOMPARE(m_fx->messages().texts(), QStringList{"您当前账户可用余额为：\r\n\r\n壹拾贰元伍角整(12.5元)"});
    m_fx->messages().clear();
    // "-03" is read as code -3 and gives the bad account message. A reply that is no number gives
    // the network message.
    m_gateway->queueReply(QStringLiteral("-03"));
    w.queryBalance();
    QVERIFY(m_fx->messages().texts().at(0).startsWith(SmsReply::kBadAccountMessage));
    m_fx->messages().clear();
    m_gateway->queueReply(QStringLiteral("oops"));
    w.queryBalance();
    QCOMPARE(m_fx->messages().texts(), QStringList{SmsReply::kNetworkMessage});

    // Password change: cancelled says nothing; a change leaves the stored password alone.
    m_fx->messages().clear();
    // Rejecting the password dialog sends nothing and shows nothing.
    m_fx->messages().setModalHandler([](QDialog *) { return int(QDialog::Rejected); });
    w.changePassword();
    QVERIFY(m_fx->messages().texts().isEmpty());
    m_fx->messages().setModalHandler([](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("edtOld"))->setText(QStringLiteral("pw"));
        d->findChild<QLineEdit *>(QStringLiteral("edtNew"))->setText(QStringLiteral("new"));
        // The first accept has a confirmation differing only in case; it is refused with the
        // mismatch box and the dialog stays open. The second accept, with a matching confirmation,
        // goes through.
        d->findChild<QLineEdit *>(QStringLiteral("edtConfirm"))->setText(QStringLiteral("nEw"));
        d->accept();
        d->findChild<QLineEdit *>(QStringLiteral("edtConfirm"))->setText(QStringLiteral("new"));
        d->accept();
        return d->result();
    });
    m_gateway->queueReply(QStringLiteral("000"));
    w.changePassword();
    QCOMPARE(m_fx->messages().texts(),
             (QStringList{"您两次输入的新密码不匹配，请重新输入。", SmsReply::kPasswordChangedMessage}));
    // The gateway gets the account, the old password and the new one. Reply "000" gives the
    // changed message, and the password field keeps "pw".
    QCOMPARE(m_gateway->calls().last().arguments, (QStringList{"acc", "pw", "new"}));
    QCOMPARE(password->text(), QStringLiteral("pw"));
}

void TestSmsWindows::phraseAddWithNewTypeSelectsIt()
{
    // insert returns the new row's id, positive on success.
    QVERIFY(PhraseStore::insert(QStringLiteral("催款"), QStringLiteral("请付款")) > 0);
    TFrmBaseSMS book;
    m_fx->messages().setModalHandler([](QDialog *d) {
        // A type not yet in the list, typed into the editable combo.
        d->findChild<QComboBox *>(QStringLiteral("cbbType"))->setCurrentText(QStringLiteral("节日"));
        d->findChild<QPlainTextEdit *>(QStringLiteral("DBMemo1"))->setPlainText(QStringLiteral("新年快乐"));
        d->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        return d->result();
    });
    book.addPhrase();
    // After saving, the browser moves to the new type, which holds only the new phrase; the old
    // type's node stays.
    QCOMPARE(book.browser()->selectedType(), QStringLiteral("节日"));
    QCOMPARE(book.browser()->phrases()->recordCount(), 1);
    QCOMPARE(book.browser()->currentText(), QStringLiteral("新年快乐"));
    QVERIFY(book.browser()->typeNode(QStringLiteral("催款")));
    // The search field finds every type whatever node is selected.
    book.browser()->search(QStringLiteral("款"));
    // "款" is found in the other type's phrase even though the new type is selected.
    QCOMPARE(book.browser()->phrases()->recordCount(), 1);
}

void TestSmsWindows::phraseEditToNewTypeMoves()
{
    const qint64 id = PhraseStore::insert(QStringLiteral("A"), QStringLiteral("text"));
    TFrmBaseSMS book;
    book.browser()->selectType(QStringLiteral("A"));
    m_fx->messages().setModalHandler([](QDialog *d) {
        d->findChild<QComboBox *>(QStringLiteral("cbbType"))->setCurrentText(QStringLiteral("B"));
        d->findChild<QPlainTextEdit *>(QStringLiteral("DBMemo1"))->setPlainText(QStringLiteral("edited"));
        d->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        return d->result();
    });
    // Editing changes the row in place: still one row with the same id, now with the new type and
    // text, and the browser follows to B.
    book.editPhrase();
    QCOMPARE(m_fx->scalar(QStringLiteral("Select count(*) From tSMSPhrase")).toInt(), 1);
    QCOMPARE(m_fx->scalar(QStringLiteral("Select fType From tSMSPhrase Where fID = ?"), {id}).toString(),
             QStringLiteral("B"));
    QCOMPARE(m_fx->scalar(QStringLiteral("Select fName From tSMSPhrase Where fID = ?"), {id}).toString(),
             QStringLiteral("edited"));
    QCOMPARE(book.browser()->selectedType(), QStringLiteral("B"));
    QVERIFY(m_fx->messages().texts().isEmpty());
}

void TestSmsWindows::phraseRenameNeedsRightAndIsLogged()
{
    PhraseStore::insert(QStringLiteral("A"), QStringLiteral("1"));
    PhraseStore::insert(QStringLiteral("B"), QStringLiteral("2"));
    TFrmBaseSMS book;
    // Renaming to an existing type merges the two: both phrases end up under B, and one SysLog
    // entry names the old and new type.
    QVERIFY(book.renameType(QStringLiteral("A"), QStringLiteral("B")));
    QCOMPARE(m_fx->scalar(QStringLiteral("Select count(*) From tSMSPhrase Where fType = 'B'")).toInt(), 2);
    QCOMPARE(m_fx->scalar(QStringLiteral("Select count(*) From SysLog Where A_ActLog Like ?"), {"%类型：A 改为：B%"})
                 .toInt(),
             1);

    // A user without the edit right is refused and nothing changes.
    QVERIFY(m_fx->exec(QStringLiteral("Insert Into Employee (A_Code, A_Name, A_JCSJ) Values ('u1', 'U1', ?)"),
                       {QString(32, QLatin1Char('0'))}));
    // From here the acting user is u1, who the test expects to lack the right to rename.
    QVERIFY(m_fx->loginAs(QStringLiteral("u1")));
    m_fx->messages().clear();
    // renameType returns false, shows the permission box and leaves no row under C.
    QVERIFY(!book.renameType(QStringLiteral("B"), QStringLiteral("C")));
    QCOMPARE(m_fx->messages().texts(), QStringList{"您没有该操作权限！"});
    QCOMPARE(m_fx->scalar(QStringLiteral("Select count(*) From tSMSPhrase Where fType = 'C'")).toInt(), 0);
}

void TestSmsWindows::phraseDeleteLogs()
{
    PhraseStore::insert(QStringLiteral("A"), QStringLiteral("待删除"));
    TFrmBaseSMS book;
    // Yes is queued for the confirmation, so the delete goes ahead.
    m_fx->messages().queueAnswer(Answer::Yes);
    book.deletePhrases();
    QCOMPARE(m_fx->messages().texts(), QStringList{"你确定要删除当前记录吗？"});
    QCOMPARE(m_fx->scalar(QStringLiteral("Select count(*) From tSMSPhrase")).toInt(), 0);
    // The delete writes one SysLog entry with the phrase's type and text.
    QCOMPARE(m_fx->scalar(QStringLiteral("Select count(*) From SysLog Where A_ActLog Like ?"),
                          {"%类型：A 短信内容：待删除%"})
                 .toInt(),
             1);
    m_fx->messages().clear();
    // With no phrase left, a second delete shows the empty-record box instead of a confirmation.
    book.deletePhrases();
    QCOMPARE(m_fx->messages().texts(), QStringList{"数据记录为空，操作无效！"});
}

void TestSmsWindows::phraseBookKeys()
{
    TFrmBaseSMS book;
    // Filter has Ctrl+M, while Export has no shortcut.
    QCOMPARE(book.action(QStringLiteral("Act_Filter"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    QVERIFY(book.action(QStringLiteral("Act_Export"))->shortcut().isEmpty());
    // With the list layouts cleared, printing shows one box whose text contains D001.
    QVERIFY(ListLayoutRows::clear(*m_fx));
    book.action(QStringLiteral("Act_Print"))->trigger();
    QCOMPARE(m_fx->messages().texts().size(), 1);
    QVERIFY(m_fx->messages().texts().at(0).contains(QStringLiteral("D001")));
}

void TestSmsWindows::sendLogOrderClearAndCopy()
{
    // The second row has an empty text, which the property window shows as an empty description.
    QVERIFY(SmsSendLog::append(QStringLiteral("13800000000"), QStringLiteral("first")));
    QVERIFY(SmsSendLog::append(QStringLiteral("13900000000"), QString()));
    QVERIFY(ListLayoutRows::clear(*m_fx));
    TFrmSMSSendEvent w;
    // The log is newest first by default, so the current record is the second one appended.
    QCOMPARE(w.log()->recordCount(), 2);
    QCOMPARE(w.log()->value(QStringLiteral("fMobNO")).toString(), QStringLiteral("13900000000"));
    w.setNewestFirst(false);
    QCOMPARE(w.log()->value(QStringLiteral("fMobNO")).toString(), QStringLiteral("13800000000"));
    // In oldest-first order, last() moves to the second row, the one with the empty text.
    w.log()->last();
    {
        TFrmSMSProperty p(w.log());
        QVERIFY(p.copyText().endsWith(QStringLiteral("    描述:\r\n\r\n")));
        // The copied text starts with the send time and then the admin's code, with the labels
        // padded to one width.
        QVERIFY(p.copyText().startsWith(QStringLiteral("    日期:\t2026-12-14 10:00:00\r\n用户编号:\tadmin\r\n")));
    }
    // With the layouts cleared, the print action's last box contains E001.
    w.action(QStringLiteral("Act_Print"))->trigger();
    QVERIFY(m_fx->messages().texts().last().contains(QStringLiteral("E001")));
    m_fx->messages().queueAnswer(Answer::Yes);
    // After a Yes the log is emptied, and printing then refuses with the empty-table box.
    w.clearLog();
    QCOMPARE(w.log()->recordCount(), 0);
    m_fx->messages().clear();
    w.action(QStringLiteral("Act_Print"))->trigger();
    QCOMPARE(m_fx->messages().texts(), QStringList{"表记录为空，操作无效！"});
}

QTEST_MAIN(TestSmsWindows)
#include "tst_smswindows.moc"
