/*
 * Checks the rules in UserRules and RecordToolBar for user records: which editors and actions a
 * mode allows for a given row and acting user, which navigation buttons are live, what a save must
 * reject, which rows refuse rights editing, and whether a code is already taken. Most cases
 * compare compact 0/1 strings built from the returned flags, one flag per character. Only
 * codeTaken uses a database, through a fresh TestFixture for each row, with one extra user whose
 * code holds a quote.
 */
#include "shell/RecordToolBar.h"
#include "shell/UserRules.h"
#include "tests/common/TestFixture.h"

#include <QtTest>

using namespace UserRules;
// Lets Mode and Field serve as QTest data columns.
Q_DECLARE_METATYPE(UserRules::Mode)
Q_DECLARE_METATYPE(UserRules::Field)

class TestUserRules : public QObject
{
    Q_OBJECT
private slots:
    void controlState_data();
    void controlState();
    void browseAndEditActionsAreOpposite();
    void navState_data();
    void navState();
    void checkForSave_data();
    void checkForSave();
    void rightsRefusal_data();
    void rightsRefusal();
    void anyLockedInSelection();
    void codeTaken_data();
    void codeTaken();
};

// Editors as a compact text: code name password disabled-box super-box ("1" editable).
static QString editors(const ControlState &s)
{
    // For example, "11110" means every editor except the super-user box can be changed.
    QString out;
    for (bool b : {s.code, s.name, s.password, s.disabledBox, s.superBox})
        out.append(b ? QLatin1Char('1') : QLatin1Char('0'));
    return out;
}

void TestUserRules::controlState_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("rowSuper");
    QTest::addColumn<QString>("rowCode");
    QTest::addColumn<QString>("actorCode");
    QTest::addColumn<bool>("actorSuper");
    QTest::addColumn<QString>("expected");

    // Browse mode: nothing is editable, least of all the protected administrator's boxes.
    QTest::newRow("browse admin") << Mode::Browse << true << true << "admin"
                                  << "admin" << true << "00000";
    QTest::newRow("browse plain") << Mode::Browse << false << false << "u1"
                                  << "admin" << true << "00000";
    // Plain rows.
    QTest::newRow("edit plain by clerk") << Mode::Edit << false << false << "u1"
                                         << "clerk" << false << "11110";
    QTest::newRow("edit plain by super") << Mode::Edit << false << false << "u1"
                                         << "boss" << true << "11111";
    QTest::newRow("edit self by clerk") << Mode::Edit << false << false << "clerk"
                                        << "clerk" << false << "11110";
    // The protected administrator: never disabled nor stripped of the flag.
    QTest::newRow("edit admin by himself") << Mode::Edit << true << true << "admin"
                                           << "admin" << true << "11100";
    // The acting code matches the row's code regardless of case, so "ADMIN" counts as the locked
    // row's own user even without the super flag and gets "11100".
    QTest::newRow("edit admin other case") << Mode::Edit << true << true << "admin"
                                           << "ADMIN" << false << "11100";
    QTest::newRow("edit admin by super") << Mode::Edit << true << true << "admin"
                                         << "boss" << true << "11100";
    // A clerk acting on the locked row may change nothing.
    QTest::newRow("edit admin by clerk") << Mode::Edit << true << true << "admin"
                                         << "clerk" << false << "00000";
    // A super user's password is not for a clerk to set.
    QTest::newRow("edit super by clerk") << Mode::Edit << false << true << "boss"
                                         << "clerk" << false << "00010";
    QTest::newRow("edit super by super") << Mode::Edit << false << true << "boss"
                                         << "boss2" << true << "11111";
    // New rows: only a super user may make another super user.
    QTest::newRow("insert by clerk") << Mode::Insert << true << true << "admin"
                                     << "clerk" << false << "11110";
    QTest::newRow("insert by super") << Mode::Insert << false << false << ""
                                     << "boss" << true << "11111";
}

void TestUserRules::controlState()
{
    QFETCH(Mode, mode);
    QFETCH(bool, locked);
    QFETCH(bool, rowSuper);
    QFETCH(QString, rowCode);
    QFETCH(QString, actorCode);
    QFETCH(bool, actorSuper);
    QFETCH(QString, expected);
    const Row row{7, rowCode, locked, rowSuper};
    const ControlState s = UserRules::controlState(mode, row, Actor{actorCode, actorSuper});
    QCOMPARE(editors(s), expected);
    // Besides the editors, the memo and the save action are on in edit modes, while the grid and
    // the rights button are on only in Browse.
    QCOMPARE(s.memo, mode != Mode::Browse);
    QCOMPARE(s.actSave, mode != Mode::Browse);
    QCOMPARE(s.grid, mode == Mode::Browse);
    QCOMPARE(s.rightsButton, mode == Mode::Browse);
}

void TestUserRules::browseAndEditActionsAreOpposite()
{
    const Row admin{1, QStringLiteral("admin"), true, true};
    const Actor actor{QStringLiteral("admin"), true};
    // Entering and leaving edit mode any number of times lands on the same state.
    for (int round = 0; round < 3; ++round) {
        const ControlState b = UserRules::controlState(Mode::Browse, admin, actor);
        const ControlState e = UserRules::controlState(Mode::Edit, admin, actor);
        // Each listed action is enabled in exactly one of the two modes.
        for (auto [browse, edit] : {std::pair{b.actNew, e.actNew},
                                    {b.actEdit, e.actEdit},
                                    {b.actDelete, e.actDelete},
                                    {b.actSave, e.actSave},
                                    {b.actCancel, e.actCancel},
                                    {b.actRefresh, e.actRefresh},
                                    {b.actFind, e.actFind},
                                    {b.actFilter, e.actFilter}})
            QVERIFY(browse != edit);
        // For the locked admin acting on himself, both boxes stay closed in both modes, and only
        // Edit turns editColours on.
        QVERIFY(!b.disabledBox && !b.superBox && !e.disabledBox && !e.superBox);
        QVERIFY(!b.editColours && e.editColours);
    }
}

void TestUserRules::navState_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("expected"); // first prior next last

    // Navigation works only in Browse; with 0 or 1 rows nothing moves, first and prior need a row
    // before current, and next and last need a row after it.
    QTest::newRow("empty") << Mode::Browse << 0 << -1 << "0000";
    QTest::newRow("one row") << Mode::Browse << 1 << 0 << "0000";
    QTest::newRow("at first") << Mode::Browse << 3 << 0 << "0011";
    QTest::newRow("middle") << Mode::Browse << 3 << 1 << "1111";
    QTest::newRow("at last") << Mode::Browse << 3 << 2 << "1100";
    QTest::newRow("editing") << Mode::Edit << 3 << 1 << "0000";
    QTest::newRow("inserting") << Mode::Insert << 3 << 1 << "0000";
}

void TestUserRules::navState()
{
    QFETCH(Mode, mode);
    QFETCH(int, rows);
    QFETCH(int, current);
    QFETCH(QString, expected);
    // navigation takes whether the mode is Browse, the row count and the 0-based current row.
    const RecordToolBar::Navigation n = RecordToolBar::navigation(mode == Mode::Browse, rows, current);
    QString got;
    for (bool b : {n.first, n.prior, n.next, n.last})
        got.append(b ? QLatin1Char('1') : QLatin1Char('0'));
    QCOMPARE(got, expected);
}

void TestUserRules::checkForSave_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Field>("field");
    QTest::addColumn<bool>("keeps");

    // Fields are checked in the order code, name, password, so an all-empty input reports Code.
    QTest::newRow("all empty: code first") << Mode::Insert << ""
                                           << ""
                                           << "" << Field::Code << false;
    // Values made only of spaces count as empty.
    QTest::newRow("blank code") << Mode::Edit << "  "
                                << "n"
                                << "p" << Field::Code << false;
    QTest::newRow("blank name") << Mode::Insert << "c"
                                << " "
                                << "p" << Field::Name << false;
    QTest::newRow("new without password") << Mode::Insert << "c"
                                          << "n"
                                          << "" << Field::Password << false;
    QTest::newRow("new blank password") << Mode::Insert << "c"
                                        << "n"
                                        << "   " << Field::Password << false;
    // In Edit an empty password means the stored one is kept, so the check passes and
    // keepsPassword is true; a blank but non-empty password still fails.
    QTest::newRow("edit keeps password") << Mode::Edit << "c"
                                         << "n"
                                         << "" << Field::None << true;
    QTest::newRow("edit blank password") << Mode::Edit << "c"
                                         << "n"
                                         << "  " << Field::Password << false;
    // A new password holding a quote passes as given and is not kept.
    QTest::newRow("edit new password") << Mode::Edit << "c"
                                       << "n"
                                       << "x'y" << Field::None << false;
    QTest::newRow("new complete") << Mode::Insert << "c"
                                  << "n"
                                  << "p" << Field::None << false;
}

void TestUserRules::checkForSave()
{
    QFETCH(Mode, mode);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(Field, field);
    QFETCH(bool, keeps);
    const SaveCheck c = UserRules::checkForSave(mode, code, name, password);
    QCOMPARE(c.field, field);
    // Each failing field comes with its own constant message; a passing check has an empty one.
    const QString expectedMessage = field == Field::Code       ? kCodeEmpty
                                    : field == Field::Name     ? kNameEmpty
                                    : field == Field::Password ? kPasswordEmpty
                                                               : QString();
    QCOMPARE(c.message, expectedMessage);
    // keepsPassword is checked only for rows that pass.
    if (field == Field::None)
        QCOMPARE(UserRules::keepsPassword(mode, password), keeps);
}

void TestUserRules::rightsRefusal_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("superUser");
    QTest::addColumn<QString>("message");
    // A locked row and a super user are each refused rights editing with their own message; a
    // plain row gets an empty message.
    QTest::newRow("admin") << true << true << kAdminNoRights;
    QTest::newRow("super") << false << true << kSuperNoRights;
    QTest::newRow("plain") << false << false << QString();
}

void TestUserRules::rightsRefusal()
{
    QFETCH(bool, locked);
    QFETCH(bool, superUser);
    QFETCH(QString, message);
    QCOMPARE(UserRules::rightsRefusal(locked, superUser), message);
    // kSuperNoRights must also contain a blank line made of two CRLF pairs.
    QVERIFY(kSuperNoRights.contains(QStringLiteral("\r\n\r\n")));
}

void TestUserRules::anyLockedInSelection()
{
    const Row plain{2, QStringLiteral("a"), false, false};
    const Row admin{1, QStringLiteral("admin"), true, true};
    // An empty selection holds no locked row, and one locked row among plain ones is enough.
    QVERIFY(!UserRules::anyLocked({}));
    QVERIFY(!UserRules::anyLocked({plain, plain}));
    QVERIFY(UserRules::anyLocked({plain, admin}));
}

void TestUserRules::codeTaken_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("excludeAdmin");
    QTest::addColumn<bool>("taken");
    // The lookup ignores case; with excludeAdmin, the admin row is skipped, as when that row's own
    // code is checked. Codes holding quotes are looked up as plain text: "o'neil" is found, and
    // the last code matches no row.
    QTest::newRow("new row, admin's code") << "admin" << false << true;
    QTest::newRow("other case") << "ADMIN" << false << true;
    QTest::newRow("the row's own code") << "admin" << true << false;
    QTest::newRow("own code, other case") << "Admin" << true << false;
    QTest::newRow("another user's code") << "o'neil" << true << true;
    QTest::newRow("free code with quote") << "x' or '1'='1" << false << false;
}

void TestUserRules::codeTaken()
{
    QFETCH(QString, code);
    QFETCH(bool, excludeAdmin);
    QFETCH(bool, taken);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QVERIFY(fx.exec(QStringLiteral("Insert Into Employee (A_Code, A_Name) Values (?, ?)"),
                    {QStringLiteral("o'neil"), QStringLiteral("奥尼尔")}));
    // The admin row's A_ID is the one excluded; passing 0 instead leaves the admin row counted in
    // these rows.
    const qint64 adminId = fx.scalar(QStringLiteral("Select A_ID From Employee Where A_Code = 'admin'")).toLongLong();
    // got starts opposite to the expected answer, so the comparison fails unless codeTaken writes
    // it.
    bool got = !taken;
    QString error;
    // codeTaken reports success through its return value, and on failure the filled error text
    // becomes the failure message.
    QVERIFY2(UserRules::codeTaken(fx.db(), code, excludeAdmin ? adminId : 0, &got, &error), qPrintable(error));
    QCOMPARE(got, taken);
}

// No widgets are made here, so a non-GUI application is enough.
QTEST_GUILESS_MAIN(TestUserRules)
#include "tst_userrules.moc"
