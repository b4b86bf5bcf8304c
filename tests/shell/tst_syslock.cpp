/*
 * Drives the lock dialog TFrmSysLock against a TestFixture that logs a user in, holds the Employee
 * table and records the message boxes and modal dialogs the code raises. Each case gives the lock
 * a main window, a background label and a tray icon, any of which may be null. It then types into
 * the password edit and clicks buttons found by object name. The cases check that only the stored
 * user's exact password unlocks, and that closing, accepting, Escape and the tray all leave the
 * lock in force.
 */
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/PasswordHash.h"
#include "shell/SysLock.h"
#include "tests/common/TestFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

class TestSysLock : public QObject
{
    Q_OBJECT
private slots:
    void unlock_data();
    void unlock();
    void missingUserRowNeverUnlocks();
    void cannotBeClosedWithoutThePassword();
    void escapeSendsTheProgramAway();
    void goingToTheTrayKeepsTheLock();
    void lockActionAsksThenLocksUntilThePassword();
    void declinedLockChangesNothing();
};

// Only an exact match unlocks: a case change, one trailing blank, an empty entry and a string of
// quotes and or all fail, while the right row keeps a quote in both, so quotes must survive
// hashing and comparison.
void TestSysLock::unlock_data()
{
    QTest::addColumn<QString>("password"); // the user's password
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("unlocks");
    QTest::newRow("right") << "pa'ss"
                           << "pa'ss" << true;
    QTest::newRow("wrong case") << "Secret"
                                << "secret" << false;
    QTest::newRow("quote trick") << "abc"
                                 << "' or ''='" << false;
    QTest::newRow("empty typed") << "abc"
                                 << "" << false;
    QTest::newRow("trailing blank") << "abc"
                                    << "abc " << false;
}

void TestSysLock::unlock()
{
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, unlocks);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // The code holds a quote and the name is not Latin, so both go in as bound values; the
    // password column takes PasswordHash::hash of the plain text, which is what the lock compares
    // against.
    QVERIFY(fx.exec(QStringLiteral("Insert Into Employee (A_Code, A_Name, A_PassWord) Values (?, ?, ?)"),
                    {QStringLiteral("d'arcy"), QStringLiteral("达西"), PasswordHash::hash(password)}));
    QVERIFY(fx.loginAs(QStringLiteral("d'arcy")));

    QMainWindow main;
    QLabel background(&main);
    QSystemTrayIcon tray(qApp->style()->standardIcon(QStyle::SP_ComputerIcon));
    tray.show();
    // Hidden before the lock exists, as the screen is while locked: a right password must show it
    // again, and a wrong one must leave it hidden with the tray icon still up.
    background.hide();
    TFrmSysLock lock(&main, &background, &tray);
    // Building the dialog makes it TFrmSysLock::current(), so other code can reach the lock that
    // is up.
    QCOMPARE(TFrmSysLock::current(), &lock);
    lock.show();
    // The edit and the OK button are reached by their object names LabeledEdit2 and
    // AdvGlowButton1, so renaming them in the dialog breaks these cases.
    auto *edit = lock.findChild<QLineEdit *>(QStringLiteral("LabeledEdit2"));
    QVERIFY(edit);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    edit->setText(typed);
    lock.findChild<QPushButton *>(QStringLiteral("AdvGlowButton1"))->click();

    QCOMPARE(lock.isUnlocked(), unlocks);
    if (unlocks) {
        QVERIFY(fx.messages().boxes().isEmpty());
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        QVERIFY(!lock.isVisible());
        QVERIFY(!background.isHidden());
        QVERIFY(!tray.isVisible());
    } else {
        // A wrong entry gives exactly one box with kWrongPassword, owned by the lock, and empties
        // the edit for the next try.
        QCOMPARE(fx.messages().texts(), QStringList{TFrmSysLock::kWrongPassword});
        QCOMPARE(fx.messages().boxes().first().caption, QStringLiteral("提示"));
        QCOMPARE(fx.messages().boxes().first().owner, &lock);
        QVERIFY(edit->text().isEmpty());
        QVERIFY(lock.isVisible());
        QVERIFY(background.isHidden());
        QVERIFY(tray.isVisible());
    }
}

// With the Employee table emptied after login there is no stored password to compare, so neither
// an empty entry nor the admin's real one may unlock; each try still ends in the wrong-password
// box, two in all.
void TestSysLock::missingUserRowNeverUnlocks()
{
    TestFixture fx;
    QVERIFY(fx.loginAdmin());
    QVERIFY(fx.exec(QStringLiteral("Delete From Employee")));
    TFrmSysLock lock(nullptr, nullptr, nullptr);
    lock.show();
    for (const QString &typed : {QString(), TestFixture::kAdminPassword}) {
        lock.findChild<QLineEdit *>(QStringLiteral("LabeledEdit2"))->setText(typed);
        QVERIFY(!lock.unlock());
    }
    QCOMPARE(fx.messages().texts(), QStringList(2, TFrmSysLock::kWrongPassword));
    QVERIFY(lock.isVisible());
}

// close() must return false, and done(Accepted) and accept() must leave the dialog shown and
// locked; only unlock() with the right password hides it, with no box on success.
void TestSysLock::cannotBeClosedWithoutThePassword()
{
    TestFixture fx;
    QVERIFY(fx.loginAdmin());
    TFrmSysLock lock(nullptr, nullptr, nullptr);
    lock.show();
    QVERIFY(!lock.close());
    lock.done(QDialog::Accepted);
    lock.accept();
    QVERIFY(lock.isVisible());
    QVERIFY(!lock.isUnlocked());
    lock.findChild<QLineEdit *>(QStringLiteral("LabeledEdit2"))->setText(TestFixture::kAdminPassword);
    QVERIFY(lock.unlock());
    QVERIFY(!lock.isVisible());
    QVERIFY(fx.messages().boxes().isEmpty());
}

// Escape sends the main window to the tray or minimises it without unlocking or asking;
// AdvGlowButton2 does not unlock either, and restoreFromTray brings the main window back and shows
// the lock again.
void TestSysLock::escapeSendsTheProgramAway()
{
    TestFixture fx;
    QVERIFY(fx.loginAdmin());
    QMainWindow main;
    main.show();
    QSystemTrayIcon tray(qApp->style()->standardIcon(QStyle::SP_ComputerIcon));
    TFrmSysLock lock(&main, nullptr, &tray);
    lock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lock));
    QTest::keyClick(&lock, Qt::Key_Escape);
    // No tray on the test desktop: the program is minimised; either way the lock stays.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QVERIFY(main.isHidden());
    else
        QVERIFY(main.isMinimized());
    QVERIFY(!lock.isUnlocked());
    QVERIFY(fx.messages().boxes().isEmpty());
    lock.findChild<QPushButton *>(QStringLiteral("AdvGlowButton2"))->click();
    QVERIFY(!lock.isUnlocked());
    lock.restoreFromTray();
    QVERIFY(!main.isMinimized() && main.isVisible());
    QVERIFY(lock.isVisible());
}

void TestSysLock::goingToTheTrayKeepsTheLock()
{
    TestFixture fx;
    QVERIFY(fx.loginAdmin());
    QMainWindow main;
    main.show();
    TFrmSysLock lock(&main, nullptr, nullptr);
    // Run the real modal loop: taking the window off the screen (what the tray does) must not end it.
    bool lockedWhileAway = false;
    // The outer callback runs inside exec() and hides the lock; the inner one runs a turn later,
    // once the hide has taken effect, then notes the state, brings the lock back and unlocks it,
    // which must end exec() with Accepted.
    QTimer::singleShot(0, &lock, [&] {
        lock.hide();
        QTimer::singleShot(0, &lock, [&] {
            lockedWhileAway = !lock.isVisible() && !lock.isUnlocked();
            lock.restoreFromTray();
            lock.findChild<QLineEdit *>(QStringLiteral("LabeledEdit2"))->setText(TestFixture::kAdminPassword);
            lock.unlock();
        });
    });
    QCOMPARE(lock.exec(), int(QDialog::Accepted));
    QVERIFY(lockedWhileAway);
    QVERIFY(lock.isUnlocked() && !lock.isVisible());
}

void TestSysLock::lockActionAsksThenLocksUntilThePassword()
{
    TestFixture fx;
    QVERIFY(fx.loginAdmin());
    QMainWindow main;
    QLabel background(&main);
    QSystemTrayIcon tray(qApp->style()->standardIcon(QStyle::SP_ComputerIcon));
    QStringList userLabel;
    bool hiddenWhileLocked = false, trayOnWhileLocked = false;
    // Plays the user inside the lock's modal loop: notes the user label and whether the background
    // is hidden and the tray up, tries a wrong password, presses Esc through reject(), which must
    // not end the lock, then unlocks.
    fx.messages().setModalHandler([&](QDialog *d) {
        userLabel << d->findChild<QLabel *>(QStringLiteral("Label2"))->text();
        hiddenWhileLocked = background.isHidden();
        trayOnWhileLocked = tray.isVisible();
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("LabeledEdit2"));
        auto *ok = d->findChild<QPushButton *>(QStringLiteral("AdvGlowButton1"));
        edit->setText(QStringLiteral("wrong"));
        ok->click();
        d->reject(); // Esc
        edit->setText(TestFixture::kAdminPassword);
        ok->click();
        return d->result();
    });
    // With no answer queued, lockScreen goes past the kAskLock question with its OK and Cancel
    // buttons and runs the lock until the handler unlocks it.
    QVERIFY(TFrmSysLock::lockScreen(&main, &background, &tray));
    QCOMPARE(fx.messages().texts(), (QStringList{TFrmSysLock::kAskLock, TFrmSysLock::kWrongPassword}));
    QCOMPARE(fx.messages().boxes().first().buttons, MessageService::Buttons::OkCancel);
    QCOMPARE(userLabel, QStringList{QStringLiteral("当前用户： admin(系统管理员)")});
    QVERIFY(hiddenWhileLocked && trayOnWhileLocked);
    QCOMPARE(fx.messages().modals().first().result, int(QDialog::Accepted));
    QVERIFY(!background.isHidden());
    QVERIFY(!tray.isVisible());
    // After lockScreen returns no lock is current, so the registration lasts only while the lock
    // is up.
    QCOMPARE(TFrmSysLock::current(), nullptr);
}

void TestSysLock::declinedLockChangesNothing()
{
    TestFixture fx;
    QVERIFY(fx.loginAdmin());
    QMainWindow main;
    QLabel background(&main);
    fx.messages().queueAnswer(MessageService::Answer::Cancel);
    // A Cancel answer makes lockScreen return false before any lock dialog runs, leaving the
    // background shown.
    QVERIFY(!TFrmSysLock::lockScreen(&main, &background, nullptr));
    QVERIFY(fx.messages().modals().isEmpty());
    QVERIFY(!background.isHidden());
}

QTEST_MAIN(TestSysLock)
#include "tst_syslock.moc"
