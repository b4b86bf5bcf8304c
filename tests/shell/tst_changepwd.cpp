/*
 * Tests the change-password dialog against a fixture database. Most cases store a hashed password
 * for an employee whose code holds a quote and log in as that user. They fill the three password
 * fields by object name, click the confirm button, then check the single message box, the stored
 * hash, the dialog's result or its visibility and focus, and that the admin's row is unchanged.
 * Other cases call confirm() directly for a user code with no row, toggle the show-passwords check
 * box, and run the dialog modally through the handler set on the fixture's message service.
 */
#include "platform/widgets/MessageService.h"
#include "shell/ChangePassword.h"
#include "shell/LoginContext.h"
#include "shell/PasswordHash.h"
#include "tests/common/TestFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestChangePwd : public QObject
{
    Q_OBJECT
private slots:
    void change_data();
    void change();
    void missingUserRowIsAWrongPassword();
    void showPasswordsRevealsAllThree();
    void runsModallyFromTheMainWindow();
};

// Sets the text directly, with no key events; a missing field is recorded as a failure, but
// QVERIFY returns only from this helper, so the calling test goes on.
static void type(QDialog &dlg, const char *name, const QString &text)
{
    auto *e = dlg.findChild<QLineEdit *>(QString::fromLatin1(name));
    QVERIFY(e);
    e->setText(text);
}

// The code is bound as a parameter, so a code with a quote such as o'neil needs no escaping; the
// raw column is returned so callers can compare hashes.
static QString storedPassword(TestFixture &fx, const QString &code)
{
    return fx.scalar(QStringLiteral("Select A_PassWord From Employee Where A_Code = ?"), {code}).toString();
}

void TestChangePwd::change_data()
{
    QTest::addColumn<QString>("current"); // the user's password
    QTest::addColumn<QString>("oldTyped");
    QTest::addColumn<QString>("newTyped");
    QTest::addColumn<QString>("confirmTyped");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // objectName of the field focused after a refusal

    // Quotes in the user code and in both passwords must pass through as data; the focus is empty
    // because only refusals check it.
    QTest::newRow("changed") << "o'k"
                             << "o'k"
                             << "n'ew"
                             << "n'ew" << TFrmChangePWD::kChanged << "";
    // An empty new password is expected to be accepted, not refused.
    QTest::newRow("empty new password") << "abc"
                                        << "abc"
                                        << ""
                                        << "" << TFrmChangePWD::kChanged << "";
    // A text that would change a concatenated query must be refused as a wrong old password, with
    // the focus back on the old-password field.
    QTest::newRow("quote trick old") << "abc"
                                     << "' or '1'='1"
                                     << "x"
                                     << "x" << TFrmChangePWD::kWrongOld << "LabeledEdit2";
    // The old password is compared case-sensitively, so a case-only difference is refused.
    QTest::newRow("case differs") << "Secret"
                                  << "secret"
                                  << "x"
                                  << "x" << TFrmChangePWD::kWrongOld << "LabeledEdit2";
    // The confirmation differs only in case, which counts as a mismatch and focuses the
    // confirmation field.
    QTest::newRow("confirm differs") << "abc"
                                     << "abc"
                                     << "New"
                                     << "new" << TFrmChangePWD::kMismatch << "LabeledEdit4";
    // The new passwords are compared before the old one is looked at.
    QTest::newRow("both wrong") << "abc"
                                << "zzz"
                                << "a"
                                << "b" << TFrmChangePWD::kMismatch << "LabeledEdit4";
}

void TestChangePwd::change()
{
    QFETCH(QString, current);
    QFETCH(QString, oldTyped);
    QFETCH(QString, newTyped);
    QFETCH(QString, confirmTyped);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // The stored value is a hash of `current`, so the dialog must verify the typed old password
    // against a hash.
    QVERIFY(fx.exec(QStringLiteral("Insert Into Employee (A_Code, A_Name, A_PassWord) Values (?, ?, ?)"),
                    {QStringLiteral("o'neil"), QStringLiteral("奥尼尔"), PasswordHash::hash(current)}));
    QVERIFY(fx.loginAs(QStringLiteral("o'neil")));
    const QString before = storedPassword(fx, QStringLiteral("o'neil"));
    const QString adminBefore = storedPassword(fx, TestFixture::kAdminCode);

    TFrmChangePWD dlg;
    dlg.show();
    // Edit1 is filled with the logged-in user's name from the inserted row.
    QCOMPARE(dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QStringLiteral("奥尼尔"));
    type(dlg, "LabeledEdit2", oldTyped);
    type(dlg, "LabeledEdit3", newTyped);
    type(dlg, "LabeledEdit4", confirmTyped);
    dlg.findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();

    const auto &boxes = fx.messages().boxes();
    // Exactly one box is expected per attempt, whether the change succeeds or is refused.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, message);
    const QString after = storedPassword(fx, QStringLiteral("o'neil"));
    // The stored value is a hash either way: the new one on success, the unchanged original on
    // refusal.
    QVERIFY(PasswordHash::isHashed(after));
    if (message == TFrmChangePWD::kChanged) {
        QCOMPARE(boxes.first().caption, TFrmChangePWD::kHintCaption);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(PasswordHash::verify(newTyped, after));
        // The old password must no longer verify, except when it equals the new one.
        QVERIFY(!PasswordHash::verify(current, after) || current == newTyped);
    } else {
        // A wrong old password shows the warning caption with the error icon; a mismatch shows the
        // hint caption with the information icon.
        QCOMPARE(boxes.first().caption,
                 message == TFrmChangePWD::kWrongOld ? TFrmChangePWD::kWarnCaption : TFrmChangePWD::kHintCaption);
        QCOMPARE(boxes.first().icon,
                 message == TFrmChangePWD::kWrongOld ? MessageService::Icon::Error : MessageService::Icon::Information);
        QCOMPARE(after, before);
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.focusWidget());
        QCOMPARE(dlg.focusWidget()->objectName(), focus);
    }
    // Nobody else's password moves.
    QCOMPARE(storedPassword(fx, TestFixture::kAdminCode), adminBefore);
}

void TestChangePwd::missingUserRowIsAWrongPassword()
{
    TestFixture fx;
    QVERIFY(fx.loginAdmin());
    // A user code with no Employee row, so there is no stored password to check the typed one
    // against.
    LoginContext::instance().CurUserCode = QStringLiteral("ghost");
    TFrmChangePWD dlg;
    type(dlg, "LabeledEdit2", QString());
    type(dlg, "LabeledEdit3", QStringLiteral("x"));
    type(dlg, "LabeledEdit4", QStringLiteral("x"));
    // The test expects a refusal as a wrong old password, and the count of 1 shows that no row is
    // created for the missing code.
    QVERIFY(!dlg.confirm());
    QCOMPARE(fx.messages().texts(), QStringList{TFrmChangePWD::kWrongOld});
    QCOMPARE(fx.scalar(QStringLiteral("Select count(*) From Employee")).toInt(), 1);
}

void TestChangePwd::showPasswordsRevealsAllThree()
{
    TestFixture fx;
    QVERIFY(fx.loginAdmin());
    TFrmChangePWD dlg;
    auto *box = dlg.findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    const QStringList names{QStringLiteral("LabeledEdit2"), QStringLiteral("LabeledEdit3"),
                            QStringLiteral("LabeledEdit4")};
    // Checking true, false, true proves the box switches all three fields both ways, not just from
    // the initial state.
    for (bool shown : {true, false, true}) {
        box->setChecked(shown);
        for (const QString &n : names)
            QCOMPARE(dlg.findChild<QLineEdit *>(n)->echoMode(), shown ? QLineEdit::Normal : QLineEdit::Password);
    }
    // The name field is shown disabled, so only the password fields can be edited.
    QVERIFY(!dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->isEnabled());
}

void TestChangePwd::runsModallyFromTheMainWindow()
{
    TestFixture fx;
    QVERIFY(fx.loginAdmin());
    // The handler fills the admin's current password and two matching new passwords, clicks
    // confirm and returns the dialog's result as the modal's result.
    fx.messages().setModalHandler([](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("LabeledEdit2"))->setText(TestFixture::kAdminPassword);
        d->findChild<QLineEdit *>(QStringLiteral("LabeledEdit3"))->setText(QStringLiteral("新密码1"));
        d->findChild<QLineEdit *>(QStringLiteral("LabeledEdit4"))->setText(QStringLiteral("新密码1"));
        d->findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
        return d->result();
    });
    QWidget main;
    QVERIFY(TFrmChangePWD::run(&main));
    QCOMPARE(fx.messages().modals().size(), 1);
    QCOMPARE(fx.messages().modals().first().title, QStringLiteral("密码更改"));
    QVERIFY(PasswordHash::verify(QStringLiteral("新密码1"), storedPassword(fx, TestFixture::kAdminCode)));
    // Cancelling changes nothing.
    fx.messages().setModalHandler({});
    QVERIFY(!TFrmChangePWD::run(&main));
}

QTEST_MAIN(TestChangePwd)
#include "tst_changepwd.moc"
