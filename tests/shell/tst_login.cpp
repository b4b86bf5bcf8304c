/*
 * Drives the login dialog TFrmLogin against a TestFixture database and a TFMain main window, with
 * message boxes captured by fx.messages() instead of shown. addUser writes users straight into
 * Employee with hashed passwords. The tests fill the code and password edits, confirm by click,
 * Enter or confirm(), and then check the captured box, the LoginContext singleton, the main
 * window's actions and timer, and what lands in AppParm.ini and SysLog. Other tests cover the
 * remembered-password encoding, the user list and its link to the code edit, cancelling, and the
 * full path where TFMain::show runs the login through a modal handler.
 */
#include "platform/db/Database.h"
#include "platform/os/IniFile.h"
#include "platform/widgets/MessageService.h"
#include "shell/AppTitle.h"
#include "shell/DesCipher.h"
#include "shell/LoginCheck.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/PasswordHash.h"
#include "shell/Settings.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>

using Icon = MessageService::Icon;

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void rememberedPasswordEncoding();
    void failedChecks_data();
    void failedChecks();
    void successfulLogin_data();
    void successfulLogin();
    void unwrittenTracesAreShown_data();
    void unwrittenTracesAreShown();
    void appParmRoundTrip_data();
    void appParmRoundTrip();
    void userList();
    void cancelEndsQuietly();
    void enterInEitherEditChecks_data();
    void enterInEitherEditChecks();
    void mainWindowShowRunsLoginAndProvisions();

private:
    static bool addUser(TestFixture &fx, const QString &code, const QString &name, const QString &password, int state,
                        int flag, const QString &xtwh = QStringLiteral("101"));
};

// Inserts one Employee row with the password hashed at PasswordHash::kMinIterations. State, flag
// and the XTWH right vary per call. JCSJ and XSGL are fixed to 01 and 1, which successfulLogin
// reads back as the clerk's rights. In these tests, state -1 is the disabled account.
bool TestLogin::addUser(TestFixture &fx, const QString &code, const QString &name, const QString &password, int state,
                        int flag, const QString &xtwh)
{
    return fx.exec(QStringLiteral("Insert Into Employee (A_Code, A_Name, A_PassWord, A_State, A_Flag, A_XTWH, A_JCSJ, "
                                  "A_XSGL) Values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {code, name, PasswordHash::hash(password, PasswordHash::kMinIterations), state, flag, xtwh,
                    QStringLiteral("01"), QStringLiteral("1")});
}

// The stored form is the DES hex text reversed: reversing it again must equal
// Des::encryptTextToHex. decode must undo encode even with blanks around the stored text, and the
// empty password must round-trip as well.
void TestLogin::rememberedPasswordEncoding()
{
    const QString key = RememberedPassword::kDefaultKey;
    QCOMPARE(key.size(), 35);
    for (const QString &pw : {QStringLiteral("admin"), QStringLiteral("密码12345678"), QString()}) {
        const QString stored = RememberedPassword::encode(pw, key);
        QString hex = stored;
        std::reverse(hex.begin(), hex.end());
        QCOMPARE(hex, Des::encryptTextToHex(pw, key));
        QCOMPARE(RememberedPassword::decode(stored, key), pw);
        QCOMPARE(RememberedPassword::decode(QStringLiteral("  ") + stored + QStringLiteral(" "), key), pw);
    }
    // Only the first 8 characters of the key count.
    QCOMPARE(RememberedPassword::encode(QStringLiteral("x"), QStringLiteral("71830517")),
             RememberedPassword::encode(QStringLiteral("x")));
    // Decoding an empty stored value gives an empty password rather than an error.
    QVERIFY(RememberedPassword::decode(QString()).isEmpty());
    // What the stored form cannot give back exactly is not remembered at all.
    QVERIFY(RememberedPassword::encode(QStringLiteral("pw😀"), key).isEmpty());
}

// Each row expects a single box, given by its text, caption and icon (as int), plus the object
// name of the edit that should hold focus afterwards. An empty focus name means focus is not
// checked.
void TestLogin::failedChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus");

    const int info = int(Icon::Information), error = int(Icon::Error);
    QTest::newRow("empty code") << ""
                                << "pw"
                                << "请输入用户帐号！"
                                << "提示" << info << "LabeledEdit1";
    QTest::newRow("unknown code") << "nobody"
                                  << "pw"
                                  << "没有该用户帐号！"
                                  << "提示" << info << "LabeledEdit1";
    // The typed code is not trimmed, so clerk followed by two blanks is reported as an unknown
    // account.
    QTest::newRow("trailing blanks") << "clerk  "
                                     << "secret"
                                     << "没有该用户帐号！"
                                     << "提示" << info << "LabeledEdit1";
    // A code containing quotes must find no user at all rather than match every row.
    QTest::newRow("quote in code") << "' or '1'='1"
                                   << "x"
                                   << "没有该用户帐号！"
                                   << "提示" << info << "LabeledEdit1";
    // A disabled user gets the error icon and a different caption than the other failures.
    QTest::newRow("disabled") << "gone"
                              << "secret"
                              << "该用户已被停用！"
                              << "警告" << error << "";
    // The password check is case-sensitive: Secret does not match secret.
    QTest::newRow("wrong password") << "clerk"
                                    << "Secret"
                                    << "密码不正确，请重新输入。"
                                    << "提示" << info << "LabeledEdit2";
    QTest::newRow("empty password") << "clerk"
                                    << ""
                                    << "密码不正确，请重新输入。"
                                    << "提示" << info << "LabeledEdit2";
}

void TestLogin::failedChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QFETCH(QString, focus);
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(addUser(fx, "clerk", "店员", "secret", 0, 0));
    QVERIFY(addUser(fx, "gone", "离职", "secret", -1, 0));
    TFMain main;
    int logs = 0;
    // Counts writes through the hook, so the test can prove a failed check writes no log entry.
    main.writeLogHook = [&logs](const QString &, const QString &) { ++logs; };
    TFrmLogin login(&main);
    login.findChild<QLineEdit *>("LabeledEdit1")->setText(code);
    login.findChild<QLineEdit *>("LabeledEdit2")->setText(password);
    // Drops anything captured while the dialog was built, so only the click's box is counted.
    fx.messages().clear();
    QTest::mouseClick(login.findChild<QPushButton *>("AdvGlowButton1"), Qt::LeftButton);

    QCOMPARE(fx.messages().boxes().size(), 1);
    const auto box = fx.messages().boxes().first();
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, caption);
    QCOMPARE(int(box.icon), icon);
    QCOMPARE(box.owner, &login);
    if (!focus.isEmpty())
        QCOMPARE(login.focusWidget() ? login.focusWidget()->objectName() : QString(), focus);
    QVERIFY(!login.loginSucceeded());
    QVERIFY(LoginContext::instance().CurUserCode.isEmpty());
    QVERIFY(LoginContext::instance().CurUserName.isEmpty());
    QVERIFY(!LoginContext::instance().IsSuperUser);
    // SkipCloseConfirm stays set after a failed check; successfulLogin shows it cleared once a
    // login succeeds.
    QVERIFY(LoginContext::instance().SkipCloseConfirm);
    QCOMPARE(logs, 0);
    // Timer2 starts only on a successful login, and AppParm.ini is not created on failure.
    QVERIFY(!main.findChild<QTimer *>("Timer2")->isActive());
    QVERIFY(!QFile::exists(fx.programFile("AppParm.ini")));
}

void TestLogin::successfulLogin_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("super");
    // super selects the admin path: a super user expects IsSuperUser, all actions visible and no
    // rights tidy-up; the clerk rows expect the reverse.
    QTest::newRow("admin") << TestFixture::kAdminCode << TestFixture::kAdminPassword << true;
    QTest::newRow("clerk") << "clerk"
                           << "secret" << false;
    QTest::newRow("code in another case") << "CLERK"
                                          << "secret" << false;
}

void TestLogin::successfulLogin()
{
    QFETCH(QString, typed);
    QFETCH(QString, password);
    QFETCH(bool, super);
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(addUser(fx, "clerk", "店员", "secret", 0, 0));
    // Settings are written before TFMain is built. The value under 1071 is later read back through
    // SysParam to show settings were loaded at login.
    QVERIFY(DataBaseInfo::write(fx.db(), 1138, QStringLiteral("N")));
    QVERIFY(DataBaseInfo::write(fx.db(), 1071, QStringLiteral("2")));
    TFMain main;
    QList<QPair<QString, QString>> logs;
    int rightsApplied = 0;
    main.writeLogHook = [&logs](const QString &a, const QString &t) { logs << qMakePair(a, t); };
    // Counts rights application: the hook must run once for a normal user and never for the super
    // user.
    main.tidyMenusHook = [&rightsApplied] { ++rightsApplied; };
    TFrmLogin login(&main);
    login.findChild<QLineEdit *>("LabeledEdit1")->setText(typed);
    login.findChild<QLineEdit *>("LabeledEdit2")->setText(password);
    // Typing a code in another case selects the user and writes the stored code back.
    const QString expectedCode = typed.toLower() == "clerk" ? QStringLiteral("clerk") : typed;
    QCOMPARE(login.findChild<QLineEdit *>("LabeledEdit1")->text(), expectedCode);
    fx.messages().clear();
    login.show();
    QTest::keyClick(login.findChild<QLineEdit *>("LabeledEdit2"), Qt::Key_Return); // Enter acts as "确定"

    QVERIFY2(fx.messages().boxes().isEmpty(), qPrintable(fx.messages().texts().join('|')));
    QVERIFY(login.loginSucceeded());
    QCOMPARE(login.result(), int(QDialog::Accepted));
    const LoginContext &ctx = LoginContext::instance();
    QCOMPARE(ctx.CurUserCode, expectedCode);
    QCOMPARE(ctx.CurUserName, super ? TestFixture::kAdminName : QStringLiteral("店员"));
    QCOMPARE(ctx.IsSuperUser, super);
    if (!super) {
        QCOMPARE(ctx.CurRightXTWH, QStringLiteral("101"));
        QCOMPARE(ctx.CurRightJCSJ, QStringLiteral("01"));
        QCOMPARE(ctx.CurRightXSGL, QStringLiteral("1"));
    }
    QCOMPARE(rightsApplied, super ? 0 : 1);
    // XTWH "101": company information shown, system settings hidden; a super user sees everything.
    QVERIFY(main.action("Act_CoInfo")->isVisible());
    QCOMPARE(main.action("Act_SysSet")->isVisible(), super);
    QCOMPARE(main.action("Act_Sales")->isVisible(), super);
    QVERIFY(!ctx.SkipCloseConfirm);
    QVERIFY(main.findChild<QTimer *>("Timer2")->isActive());
    // Exactly one log entry, with action 进入 and the application title as its text.
    QCOMPARE(logs.size(), 1);
    QCOMPARE(logs.first().first, QStringLiteral("进入"));
    QCOMPARE(logs.first().second, kAppTitle);
    // Settings loaded: cache and feature switches.
    QCOMPARE(main.SysParam(1071), QStringLiteral("2"));
    // Batch backup is enabled only for the super user.
    QCOMPARE(main.action("Act_BatchBack")->isEnabled(), super);
    QVERIFY(main.loginDone());
}

// Covers the ini failure, the database failure and both together. In every case the login must
// still succeed with one warning box naming each trace that could not be written.
void TestLogin::unwrittenTracesAreShown_data()
{
    QTest::addColumn<bool>("iniWritable");
    QTest::addColumn<bool>("databaseBusy");
    QTest::newRow("AppParm.ini cannot be written") << false << false;
    QTest::newRow("another workstation holds the database") << true << true;
    QTest::newRow("both") << false << true;
}

void TestLogin::unwrittenTracesAreShown()
{
    QFETCH(bool, iniWritable);
    QFETCH(bool, databaseBusy);
    TestFixture fx;
    QVERIFY(fx.isValid());
    if (!iniWritable) // a folder where the file should be: no write can replace it, whoever runs the test
        QVERIFY(QDir().mkpath(fx.programFile("AppParm.ini")));
    // A second connection to SalesDB.db takes the write lock with BEGIN IMMEDIATE, so the
    // operation-log write meets a locked database. The scope guard closes and removes the
    // connection even when a QVERIFY returns early.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otherStation"));
    const auto dropOther = qScopeGuard([&other] {
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("otherStation"));
    });
    if (databaseBusy) {
        QVERIFY(fx.exec("PRAGMA busy_timeout = 300")); // the wait is the same, only shorter
        other.setDatabaseName(fx.programFile("SalesDB.db"));
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec("BEGIN IMMEDIATE"));
    }
    TFMain main; // the log is written through the real operation log
    TFrmLogin login(&main);
    login.findChild<QLineEdit *>("LabeledEdit1")->setText(TestFixture::kAdminCode);
    login.findChild<QLineEdit *>("LabeledEdit2")->setText(TestFixture::kAdminPassword);
    fx.messages().clear();
    login.confirm();
    // The lock is released only after confirm() returns, so the log write has already failed; the
    // SysLog count below then expects 0 entries.
    if (databaseBusy)
        QSqlQuery(other).exec("ROLLBACK");

    QVERIFY(login.loginSucceeded()); // the login stands
    QCOMPARE(fx.messages().boxes().size(), 1);
    const auto box = fx.messages().boxes().first();
    QCOMPARE(box.icon, MessageService::Icon::Warning);
    QCOMPARE(box.caption, QStringLiteral("警告"));
    // The warning mentions kIniNotSaved and kLogNotWritten independently, so the "both" row
    // expects both texts in one box.
    QCOMPARE(box.text.contains(TFrmLogin::kIniNotSaved), !iniWritable);
    QCOMPARE(box.text.contains(TFrmLogin::kLogNotWritten), databaseBusy);
    QCOMPARE(fx.scalar("Select Count(*) From SysLog Where A_Act = '进入'").toInt(), databaseBusy ? 0 : 1);
}

// keep sets the remember-password box. customKey, when non-empty, is written to
// LogParam/PasswordKey before the login and must then be the key used for the stored password.
void TestLogin::appParmRoundTrip_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("customKey");
    QTest::newRow("kept") << true << "";
    QTest::newRow("kept, own key") << true << "my-own-key";
    QTest::newRow("not kept") << false << "";
}

void TestLogin::appParmRoundTrip()
{
    QFETCH(bool, keep);
    QFETCH(QString, customKey);
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(addUser(fx, "clerk", "店员", "秘密pw", 0, 0));
    TFMain main;
    // The ini path comes from LoginContext once TFMain exists, and it must lie in the fixture's
    // program folder.
    const QString iniPath = LoginContext::instance().AppParmFile;
    QCOMPARE(iniPath, fx.programFile("AppParm.ini"));
    if (!customKey.isEmpty())
        IniFile(iniPath).writeString("LogParam", "PasswordKey", customKey);
    {
        TFrmLogin login(&main);
        // With no ini written yet, the code edit starts empty.
        QVERIFY(login.findChild<QLineEdit *>("LabeledEdit1")->text().isEmpty());
        login.findChild<QLineEdit *>("LabeledEdit1")->setText("clerk");
        login.findChild<QLineEdit *>("LabeledEdit2")->setText(QStringLiteral("秘密pw"));
        login.findChild<QCheckBox *>("CheckBox1")->setChecked(keep);
        login.confirm();
        QVERIFY(login.loginSucceeded());
    }
    // Reads LogParam back: UserCode always, KeepPassword as 1 or 0, and UserPassWord holding the
    // encoded password only when it was kept.
    IniFile ini(iniPath);
    QCOMPARE(ini.readString("LogParam", "UserCode"), QStringLiteral("clerk"));
    QCOMPARE(ini.readString("LogParam", "KeepPassword"), keep ? QStringLiteral("1") : QStringLiteral("0"));
    const QString stored = ini.readString("LogParam", "UserPassWord");
    // The plain password must not appear in the stored value, whether it was kept or not.
    QVERIFY(!stored.contains(QStringLiteral("秘密")));
    if (keep) {
        QString hex = stored;
        std::reverse(hex.begin(), hex.end());
        // Reversing the stored text gives the DES hex of the password under the key in use: the
        // custom key when one was set, otherwise kDefaultKey.
        QCOMPARE(hex, Des::encryptTextToHex(QStringLiteral("秘密pw"),
                                            customKey.isEmpty() ? RememberedPassword::kDefaultKey : customKey));
    } else {
        QVERIFY(stored.isEmpty());
    }

    // The next start shows what was remembered and focuses accordingly.
    TFrmLogin again(&main);
    QCOMPARE(again.findChild<QLineEdit *>("LabeledEdit1")->text(), QStringLiteral("clerk"));
    QCOMPARE(again.findChild<QLineEdit *>("LabeledEdit2")->text(), keep ? QStringLiteral("秘密pw") : QString());
    QCOMPARE(again.findChild<QCheckBox *>("CheckBox1")->isChecked(), keep);
    again.show();
    // Showing the dialog selects the remembered user's row in the list.
    QVERIFY(again.findChild<QTreeWidget *>("ListView1")->currentItem());
    QCOMPARE(again.findChild<QTreeWidget *>("ListView1")->currentItem()->text(1), QStringLiteral("clerk"));
    // Focus goes to the user list when the password was remembered, and otherwise to the empty
    // password edit.
    QCOMPARE(again.focusWidget(), keep ? static_cast<QWidget *>(again.findChild<QTreeWidget *>("ListView1"))
                                       : static_cast<QWidget *>(again.findChild<QLineEdit *>("LabeledEdit2")));
    again.close();
}

void TestLogin::userList()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(addUser(fx, "b01", "乙", "x", -1, 0));
    QVERIFY(addUser(fx, "a01", "甲", "x", 0, 0));
    TFMain main;
    TFrmLogin login(&main);
    QCOMPARE(login.windowTitle(), QStringLiteral("系统登录"));
    QCOMPARE(login.size(), QSize(396, 276));
    QVERIFY(login.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(login.findChild<QLineEdit *>("LabeledEdit2")->echoMode(), QLineEdit::Password);
    QCOMPARE(login.findChild<QCheckBox *>("CheckBox1")->text(), QStringLiteral("记住我的密码(&R)"));
    QVERIFY(login.findChild<QPushButton *>("AdvGlowButton1")->isDefault());
    QVERIFY(login.findChild<QLabel *>("ShockwaveFlash1"));

    QTreeWidget *list = login.findChild<QTreeWidget *>("ListView1");
    // Three rows: the fixture's admin plus the two added users, in A_ID order. b01 was added
    // first, so it comes before a01 even though a01 sorts earlier.
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(0)->text(1), TestFixture::kAdminCode); // A_ID order
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("乙"));
    QCOMPARE(TFrmLogin::iconIndex(list->topLevelItem(1)), 1); // disabled users are listed with icon 1
    QCOMPARE(TFrmLogin::iconIndex(list->topLevelItem(2)), 0);

    // Picking a user copies the stored code; a non-matching code leaves the selection alone.
    list->setCurrentItem(list->topLevelItem(2));
    QCOMPARE(login.findChild<QLineEdit *>("LabeledEdit1")->text(), QStringLiteral("a01"));
    // Typing B01 selects b01 without regard to case and replaces the edit's text with the stored
    // code.
    login.findChild<QLineEdit *>("LabeledEdit1")->setText("B01");
    QCOMPARE(list->currentItem()->text(1), QStringLiteral("b01"));
    QCOMPARE(login.findChild<QLineEdit *>("LabeledEdit1")->text(), QStringLiteral("b01"));
    // With a trailing blank there is no match: the selection stays on b01, and the text is left
    // exactly as typed.
    login.findChild<QLineEdit *>("LabeledEdit1")->setText("b01 ");
    QCOMPARE(list->currentItem()->text(1), QStringLiteral("b01"));
    QCOMPARE(login.findChild<QLineEdit *>("LabeledEdit1")->text(), QStringLiteral("b01 "));
}

void TestLogin::cancelEndsQuietly()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    TFMain main;
    int logs = 0;
    main.writeLogHook = [&logs](const QString &, const QString &) { ++logs; };
    bool cancelled = false;
    // The handler receives each modal dialog that main.show opens. For the login dialog it clicks
    // AdvGlowButton2 and records whether the dialog closed as Rejected, then returns the dialog's
    // result to the caller.
    fx.messages().setModalHandler([&cancelled](QDialog *d) {
        auto *login = qobject_cast<TFrmLogin *>(d);
        if (login) {
            QTest::mouseClick(login->findChild<QPushButton *>("AdvGlowButton2"), Qt::LeftButton);
            cancelled = !login->isVisible() && login->result() == QDialog::Rejected;
        }
        return d->result();
    });
    main.show();
    QVERIFY(cancelled);
    QVERIFY(!main.loginDone());
    // After a cancel the main window stays fully transparent; after a successful login it must be
    // opaque at 1.0.
    QCOMPARE(main.windowOpacity(), 0.0);
    QCOMPARE(logs, 0);
    QVERIFY(fx.messages().boxes().isEmpty());
    QVERIFY(LoginContext::instance().SkipCloseConfirm);
    QVERIFY(!QFile::exists(fx.programFile("AppParm.ini")));
    main.hide();
}

void TestLogin::mainWindowShowRunsLoginAndProvisions()
{
    TestFixture::Options o;
    // The fixture is built without the report database, so the test can show that a successful
    // login creates Report.db in the system folder.
    o.withReportDb = false;
    TestFixture fx(o);
    QVERIFY(fx.isValid());
    QVERIFY(!QFile::exists(fx.systemFile("Report.db")));
    TFMain main;
    // Plays the user: shows the login dialog, fills in the admin's code and password, and
    // confirms.
    fx.messages().setModalHandler([](QDialog *d) {
        if (auto *login = qobject_cast<TFrmLogin *>(d)) {
            login->show();
            login->findChild<QLineEdit *>("LabeledEdit1")->setText(TestFixture::kAdminCode);
            login->findChild<QLineEdit *>("LabeledEdit2")->setText(TestFixture::kAdminPassword);
            login->confirm();
        }
        return d->result();
    });
    main.show();
    QVERIFY(main.loginDone());
    QCOMPARE(main.windowOpacity(), 1.0);
    QVERIFY(QFile::exists(fx.systemFile("Report.db")));
    QCOMPARE(LoginContext::instance().CurUserCode, TestFixture::kAdminCode);
    // The login's log entry reaches SysLog through the default log writer.
    QCOMPARE(fx.scalar("Select Count(*) From SysLog Where A_Code = ? And A_Act = ? And A_ActLog = ?",
                       {TestFixture::kAdminCode, QStringLiteral("进入"), kAppTitle})
                 .toInt(),
             1);
    main.hide();
}

void TestLogin::enterInEitherEditChecks_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("code field") << "LabeledEdit1";
    QTest::newRow("password field") << "LabeledEdit2";
}

// Enter in either edit runs the same check. With an empty code, both rows must produce only the
// empty-code prompt.
void TestLogin::enterInEitherEditChecks()
{
    QFETCH(QString, edit);
    TestFixture fx;
    QVERIFY(fx.isValid());
    TFMain main;
    main.writeLogHook = [](const QString &, const QString &) {};
    TFrmLogin login(&main);
    // Cleared so the check starts from an empty code, whatever the dialog filled in itself.
    login.findChild<QLineEdit *>("LabeledEdit1")->clear();
    login.show();
    // Waits until the dialog is on screen, so setFocus and the Return key reach the edit.
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    auto *field = login.findChild<QLineEdit *>(edit);
    QVERIFY(field);
    field->setFocus();
    fx.messages().clear();
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(fx.messages().texts(), QStringList{QStringLiteral("请输入用户帐号！")});
    login.hide();
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
