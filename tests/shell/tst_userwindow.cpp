/*
 * Qt Test suite that drives the user window (TFrmUser) against a fixture database holding five
 * employees. Each slot opens the window as a chosen logged-in user and works its editors, actions
 * and keys. It then checks the window state, the stored Employee rows and the SysLog lines. Every
 * message the window shows goes through the fixture's scripted message service: a test queues
 * answers before the call that asks, then reads the texts, boxes and modal dialogs back. Helpers
 * map codes to source rows, read single stored columns and find widgets by object name.
 */
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/MessageService.h"
#include "shell/ChangePassword.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowShell.h"
#include "shell/PasswordHash.h"
#include "shell/RecordToolBar.h"
#include "shell/RightsCheck.h"
#include "shell/ShellWindows.h"
#include "shell/SysLock.h"
#include "shell/User.h"
#include "shell/UserCheckBox.h"
#include "shell/UserRight.h"
#include "tests/common/FocusKeys.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace UserRules;
using Answer = MessageService::Answer;

// A delivered database with a few more users:
//   clerk  — may open, add, edit and delete users and assign rights, not a super user
//   boss   — a super user (not protected)
//   u1, u2 — plain users
class TestUserWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before, and cleanup after, every test function, and does so again for
    // every row of a data-driven one, so each row gets its own database.
    void init();
    void cleanup();
    void protectedAdminBoxesStayReadOnly();
    // Each *_data slot fills a table with addColumn and newRow; Qt Test then runs the slot of the
    // same name once per row, and QFETCH reads that row's values.
    void controlsFollowTheActor_data();
    void controlsFollowTheActor();
    void saveGuardsWhatTheControlsGuard();
    void newUser_data();
    void newUser();
    void editKeepsOrReplacesThePassword();
    void codeCheckCountsOnlyOtherRows();
    void duplicateCodeToldOnce_data();
    void duplicateCodeToldOnce();
    void opensCentredWithTheMainWindowsImages();
    void rightsWindowCentredWithImages();
    void renamingOneselfKeepsTheSession();
    void deleteRules_data();
    void deleteRules();
    void missingRightChangesNothing();
    void rightsButton();
    void closeWhileEditing_data();
    void closeWhileEditing();
    void windowKeysWinOverTheBoxes_data();
    void windowKeysWinOverTheBoxes();
    void singleInstanceAndLog();
    void navigationAndFilter();
    void findAndFilter_data();
    void findAndFilter();
    void administratorsDrawnRed();
    void multiDeleteIsAllOrNothing();
    void mainWindowActions();
    void keysWhileEditing_data();
    void keysWhileEditing();
    void enterMovesLikeTab_data();
    void enterMovesLikeTab();
    void exitLineOnceByKeys();

private:
    // Creates and shows a parentless window and records it in m_window, so cleanup can find it.
    TFrmUser *openWindow();
    // Maps a user code to the window's source row index, or -1 when no shown row carries that
    // code.
    int rowOf(TFrmUser *w, const QString &code) const;
    // Reads one column of the Employee row with the given code, as text.
    QString stored(const QString &column, const QString &code) const;
    // Returns the descendant of w of type T with that object name, or null when there is none;
    // callers use the result directly.
    template <typename T> T *child(QWidget *w, const char *name) const
    {
        return w->findChild<T *>(QString::fromLatin1(name));
    }

    // Owns the per-test database and scripted message service; reset in cleanup so that no state
    // carries into the next test.
    std::unique_ptr<TestFixture> m_fx;
    // A QPointer turns null when the window is deleted. Tests use that to prove a closed window
    // deleted itself, and cleanup uses it to skip windows already gone.
    QPointer<TFrmUser> m_window;
};

void TestUserWindow::init()
{
    // A fresh fixture per test; isValid must hold before anything else runs, and errorString
    // explains the failure otherwise.
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    // A rights string of 32 ones, given only to clerk; boss and the plain users get an empty
    // rights string.
    const QString rights = QString(32, QLatin1Char('1'));
    // Positional placeholders, bound in order: code, name, password hash, flag, rights, memo.
    const QString sql = QStringLiteral("Insert Into Employee (A_Code, A_Name, A_PassWord, A_Flag, A_XTWH, A_Memo) "
                                       "Values (?, ?, ?, ?, ?, ?)");
    // Passwords are stored as hashes with the minimum iteration count; the tests later check them
    // with PasswordHash::verify against the plain texts used here ("c", "b", "1", "2").
    QVERIFY(
        m_fx->exec(sql, {"clerk", "文员", PasswordHash::hash("c", PasswordHash::kMinIterations), 0, rights, "前台"}));
    // Flag -1 marks boss, while every other inserted user gets 0; the later tests read A_Flag back
    // as -1 or 0.
    QVERIFY(m_fx->exec(sql, {"boss", "老板", PasswordHash::hash("b", PasswordHash::kMinIterations), -1, "", "总经理"}));
    QVERIFY(m_fx->exec(sql, {"u1", "张三", PasswordHash::hash("1", PasswordHash::kMinIterations), 0, "", ""}));
    QVERIFY(m_fx->exec(sql, {"u2", "李四", PasswordHash::hash("2", PasswordHash::kMinIterations), 0, "", ""}));
    // Every test starts as the administrator; tests that need another actor call loginAs
    // afterwards.
    QVERIFY(m_fx->loginAdmin());
}

void TestUserWindow::cleanup()
{
    // Only a window the test left open is deleted here. A No is queued first, so a question asked
    // while the window goes away gets an answer instead of an unscripted box.
    if (m_window) {
        m_fx->messages().queueAnswer(Answer::No);
        delete m_window;
    }
    // The fixture goes last, after the window that uses its database.
    m_fx.reset();
}

TFrmUser *TestUserWindow::openWindow()
{
    m_window = new TFrmUser;
    m_window->show();
    return m_window;
}

int TestUserWindow::rowOf(TFrmUser *w, const QString &code) const
{
    // The grid's object name is fixed by the window; every row lookup goes through it.
    auto *grid = child<DBGrid>(w, "DBGridEh1");
    // findColumn gives the column's position in the grid, and logicalColumnAt turns that into the
    // model column that index() needs.
    const int column = grid->logicalColumnAt(grid->findColumn("A_Code"));
    // Only shown rows are scanned, in their displayed order, which after sorting or filtering may
    // differ from the source order.
    for (int r = 0; r < grid->rowCountShown(); ++r)
        if (grid->gridModel()->index(r, column).data().toString() == code)
            return grid->sourceRowAt(r);
    return -1;
}

QString TestUserWindow::stored(const QString &column, const QString &code) const
{
    // The column name is spliced into the SQL text while the code is bound. Numeric columns come
    // back as text, and callers convert them with toInt.
    return m_fx->scalar(QStringLiteral("Select %1 From Employee Where A_Code = ?").arg(column), {code}).toString();
}

void TestUserWindow::protectedAdminBoxesStayReadOnly()
{
    // The administrator's own row, as the administrator: the two boxes must stay read-only in
    // browse and edit mode alike.
    TFrmUser *w = openWindow();
    // DBCheckBox1 is the disabled box, stored in A_State, and DBCheckBox2 the super-user box,
    // stored in A_Flag, as the checks at the end read back.
    auto *disabled = child<UserCheckBox>(w, "DBCheckBox1");
    auto *super = child<UserCheckBox>(w, "DBCheckBox2");
    QVERIFY(w->setCurrentIndex(rowOf(w, "admin")));
    QCOMPARE(w->current().code, QStringLiteral("admin"));
    // Entering and leaving edit mode again and again never frees the administrator's boxes.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(disabled->isReadOnly() && super->isReadOnly());
        // In browse mode even the code box is read-only; entering edit mode makes it writable, as
        // the next check shows.
        QVERIFY(child<QLineEdit>(w, "DBEdit1")->isReadOnly());
        QVERIFY(w->modify());
        QVERIFY(disabled->isReadOnly() && super->isReadOnly());
        QVERIFY(!child<QLineEdit>(w, "DBEdit1")->isReadOnly());
        m_fx->messages().clear();
        // Clicks on a read-only box in edit mode each raise their own message, in click order, and
        // leave the value unchanged.
        disabled->click();
        super->click();
        QCOMPARE(m_fx->messages().texts(), (QStringList{kAdminNoDisable, kAdminNoUnflag}));
        // Still not disabled and still a super user after both clicks.
        QVERIFY(!disabled->isChecked() && super->isChecked());
        QVERIFY(w->cancelEdit());
        QCOMPARE(w->mode(), Mode::Browse);
        m_fx->messages().clear();
        disabled->click();
        QVERIFY(m_fx->messages().boxes().isEmpty()); // browsing: silent
    }
    // Three rounds of clicks wrote nothing: the administrator is still enabled and still flagged.
    QCOMPARE(stored("A_State", "admin").toInt(), 0);
    QCOMPARE(stored("A_Flag", "admin").toInt(), -1);
}

void TestUserWindow::controlsFollowTheActor_data()
{
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("editable"); // code name password disabled super
    // Worked row: the administrator on his own row may change code, name and password but neither
    // box, which gives 11100.
    QTest::newRow("admin on admin") << "admin"
                                    << "admin"
                                    << "11100";
    QTest::newRow("clerk on admin") << "clerk"
                                    << "admin"
                                    << "00000";
    // clerk on boss gives 00010: only the disabled box is writable, and a clerk cannot touch a
    // super user's code, name, password or flag.
    QTest::newRow("clerk on boss") << "clerk"
                                   << "boss"
                                   << "00010";
    QTest::newRow("clerk on u1") << "clerk"
                                 << "u1"
                                 << "11110";
    // boss, a super user, may change everything on a plain user, including making him a super
    // user.
    QTest::newRow("boss on u1") << "boss"
                                << "u1"
                                << "11111";
}

void TestUserWindow::controlsFollowTheActor()
{
    QFETCH(QString, actor);
    QFETCH(QString, row);
    QFETCH(QString, editable);
    // Logs in as the actor before the window opens, so the window is built for that user's rights.
    QVERIFY(m_fx->loginAs(actor));
    TFrmUser *w = openWindow();
    QVERIFY(w->setCurrentIndex(rowOf(w, row)));
    QVERIFY(w->modify());
    QString got;
    // Builds the result string in the same order as the data column, one '1' per writable control.
    for (const char *name : {"DBEdit1", "DBEdit2", "DBEdit3"})
        got.append(child<QLineEdit>(w, name)->isReadOnly() ? QLatin1Char('0') : QLatin1Char('1'));
    for (const char *name : {"DBCheckBox1", "DBCheckBox2"})
        got.append(child<UserCheckBox>(w, name)->isReadOnly() ? QLatin1Char('0') : QLatin1Char('1'));
    QCOMPARE(got, editable);
    // While editing, the grid is disabled so the current row cannot change underneath the entry,
    // and so is the rights button AdvGlowButton5.
    QVERIFY(!child<DBGrid>(w, "DBGridEh1")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "AdvGlowButton5")->isEnabled());
}

void TestUserWindow::saveGuardsWhatTheControlsGuard()
{
    QVERIFY(m_fx->loginAs("clerk"));
    TFrmUser *w = openWindow();
    // The boxes are read-only, but a value put in by other means is still refused at saving.
    QVERIFY(w->setCurrentIndex(rowOf(w, "boss")));
    QVERIFY(w->modify());
    child<QLineEdit>(w, "DBEdit3")->setText("mine");
    // Saving re-checks the rules rather than trusting the controls; the refusal shows
    // kNoChangeProtected, and boss's stored hash still verifies "b".
    QVERIFY(!w->save());
    QCOMPARE(m_fx->messages().texts(), QStringList{kNoChangeProtected});
    QVERIFY(PasswordHash::verify("b", stored("A_PassWord", "boss")));
    // The password box was changed, so the cancel question comes up; the queued Ok drops the
    // entry.
    m_fx->messages().queueAnswer(Answer::Ok);
    QVERIFY(w->cancelEdit());
    // A clerk cannot make anyone a super user.
    m_fx->messages().clear();
    QVERIFY(w->setCurrentIndex(rowOf(w, "u1")));
    QVERIFY(w->modify());
    // A click on the read-only super-user box as clerk shows kNoChangeFlag; setChecked then forces
    // the tick anyway, and save refuses it without touching A_Flag.
    child<UserCheckBox>(w, "DBCheckBox2")->click();
    QCOMPARE(m_fx->messages().texts(), QStringList{kNoChangeFlag});
    child<UserCheckBox>(w, "DBCheckBox2")->setChecked(true);
    QVERIFY(!w->save());
    QCOMPARE(stored("A_Flag", "u1").toInt(), 0);
}

void TestUserWindow::newUser_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // Each failing row names the one message expected; the checks run in an order where only that
    // message appears.
    QTest::addColumn<QString>("message"); // empty: saved

    // Apostrophes in code, name and password must be stored and read back unchanged.
    QTest::newRow("saved, apostrophes") << "o'neil"
                                        << "奥'尼尔"
                                        << "pa'ss"
                                        << "";
    // "U1" collides with the existing "u1", so the duplicate check ignores case.
    QTest::newRow("code of another, other case") << "U1"
                                                 << "某人"
                                                 << "x" << kDuplicateCode;
    QTest::newRow("no password") << "u3"
                                 << "王五"
                                 << "" << kPasswordEmpty;
    // A password of spaces counts as empty, just as a name or code of one space does in the rows
    // below.
    QTest::newRow("blank password") << "u3"
                                    << "王五"
                                    << "   " << kPasswordEmpty;
    QTest::newRow("blank name") << "u3"
                                << " "
                                << "x" << kNameEmpty;
    QTest::newRow("blank code") << " "
                                << "王五"
                                << "x" << kCodeEmpty;
}

void TestUserWindow::newUser()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    TFrmUser *w = openWindow();
    // rowCount is taken before addNew; the grid shows the new row at once, one more than before,
    // before anything is saved.
    const int before = w->rowCount();
    QVERIFY(w->addNew());
    QCOMPARE(w->mode(), Mode::Insert);
    QCOMPARE(child<DBGrid>(w, "DBGridEh1")->rowCountShown(), before + 1);
    child<QLineEdit>(w, "DBEdit1")->setText(code);
    child<QLineEdit>(w, "DBEdit2")->setText(name);
    child<QLineEdit>(w, "DBEdit3")->setText(password);
    child<QPlainTextEdit>(w, "DBMemo1")->setPlainText("备注");
    const bool saved = w->save();
    // save reports success exactly when the row expects no message.
    QCOMPARE(saved, message.isEmpty());
    if (saved) {
        QVERIFY(m_fx->messages().boxes().isEmpty());
        QCOMPARE(w->mode(), Mode::Browse);
        QCOMPARE(w->rowCount(), before + 1);
        QCOMPARE(w->current().code, code);
        QCOMPARE(stored("A_Name", code), name);
        QCOMPARE(stored("A_Memo", code), QStringLiteral("备注"));
        // A new user is saved unlocked (A_Lock 0), and the password box is emptied after saving so
        // the plain text does not stay on screen.
        QCOMPARE(stored("A_Lock", code).toInt(), 0);
        QVERIFY(PasswordHash::verify(password, stored("A_PassWord", code)));
        QVERIFY(child<QLineEdit>(w, "DBEdit3")->text().isEmpty());
    } else {
        QCOMPARE(m_fx->messages().texts(), QStringList{message});
        // The single box carries the window's caption kCaption.
        QCOMPARE(m_fx->messages().boxes().first().caption, kCaption);
        QCOMPARE(w->mode(), Mode::Insert);
        // The Employee table still holds its five rows, the administrator plus the four from init,
        // so a refused save inserted nothing.
        QCOMPARE(m_fx->scalar("Select count(*) From Employee").toInt(), 5);
        // Cancelling drops the row being added.
        m_fx->messages().queueAnswer(Answer::Ok);
        QVERIFY(w->cancelEdit());
        QCOMPARE(child<DBGrid>(w, "DBGridEh1")->rowCountShown(), before);
    }
}

void TestUserWindow::editKeepsOrReplacesThePassword()
{
    TFrmUser *w = openWindow();
    QVERIFY(w->setCurrentIndex(rowOf(w, "u1")));
    // The hash before editing; saving with an empty password box must leave it byte for byte.
    const QString hashBefore = stored("A_PassWord", "u1");
    QVERIFY(w->modify());
    QVERIFY(child<QLineEdit>(w, "DBEdit3")->text().isEmpty()); // never the stored password
    child<QLineEdit>(w, "DBEdit2")->setText("张三丰");
    QVERIFY(w->save());
    QCOMPARE(stored("A_Name", "u1"), QStringLiteral("张三丰"));
    QCOMPARE(stored("A_PassWord", "u1"), hashBefore);

    QVERIFY(w->modify());
    // A non-empty password box replaces the hash, and verification is case-sensitive: "new'1" does
    // not match.
    child<QLineEdit>(w, "DBEdit3")->setText("New'1");
    QVERIFY(w->save());
    QVERIFY(PasswordHash::verify("New'1", stored("A_PassWord", "u1")));
    QVERIFY(!PasswordHash::verify("new'1", stored("A_PassWord", "u1")));
}

void TestUserWindow::codeCheckCountsOnlyOtherRows()
{
    TFrmUser *w = openWindow();
    QVERIFY(w->setCurrentIndex(rowOf(w, "u1")));
    QVERIFY(w->modify());
    auto *code = child<QLineEdit>(w, "DBEdit1");
    // Another user's code is refused when the box is left; it stays in the box to be corrected.
    code->setText("u2");
    emit code->editingFinished();
    QCOMPARE(m_fx->messages().texts(), QStringList{kDuplicateCode});
    // The refused code is not reverted, so the user can correct it in place.
    QCOMPARE(code->text(), QStringLiteral("u2"));
    // A new code, then the row's own code again: both accepted.
    code->setText("u9");
    emit code->editingFinished();
    // The row's own code is not a duplicate, because only the other rows are counted; neither u9
    // nor u1 adds a box, so exactly one remains.
    code->setText("u1");
    emit code->editingFinished();
    QCOMPARE(m_fx->messages().boxes().size(), 1);
    // Typed as "U9" but read back with "u9"; the renamed row keeps its name 张三.
    code->setText("U9");
    QVERIFY(w->save());
    QCOMPARE(stored("A_Name", "u9"), QStringLiteral("张三"));
}

void TestUserWindow::duplicateCodeToldOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Two ways to leave the code box that also start saving: Enter moves on, and Ctrl+S saves
    // straight away.
    QTest::newRow("Enter in the code box") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+S in the code box") << int(Qt::Key_S) << int(Qt::ControlModifier);
}

void TestUserWindow::duplicateCodeToldOnce()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TFrmUser *w = openWindow();
    w->activateWindow();
    // Key shortcuts fire only in the active window, hence the wait before any key is pressed.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->setCurrentIndex(rowOf(w, "u1")));
    QVERIFY(w->modify());
    auto *code = child<QLineEdit>(w, "DBEdit1");
    code->setFocus();
    code->setText("U2");
    // As on screen: the first message box takes the focus, so the code box reports its editing finished.
    bool focusLeft = false;
    // Runs for every box shown; std::exchange returns the old flag and sets it, so editingFinished
    // is emitted only for the first box. The duplicate check therefore gets a second chance to
    // fire and must not repeat its message.
    m_fx->messages().setBoxHandler([code, &focusLeft](const ScriptedMessageService::Box &) {
        if (!std::exchange(focusLeft, true))
            emit code->editingFinished();
    });
    QTest::keyClick(code, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The handler is removed before the checks, so no later box sends a stray editingFinished.
    m_fx->messages().setBoxHandler({});
    QCOMPARE(m_fx->messages().texts(), QStringList{kDuplicateCode});
    QCOMPARE(code->text(), QStringLiteral("U2"));
    // The refused entry stays in edit mode, and no row was renamed to u2: u1 still exists once.
    QCOMPARE(w->mode(), Mode::Edit);
    QCOMPARE(m_fx->scalar("Select Count(*) From Employee Where A_Code = 'u1'").toInt(), 1);
}

void TestUserWindow::opensCentredWithTheMainWindowsImages()
{
    TFMain main;
    main.setGeometry(100, 80, 1000, 700);
    Shell::registerWindows(main);
    // Triggering the action opens the window; openWindow then only looks up the instance open for
    // that action name, as the single-instance test relies on.
    main.action("Act_User")->trigger();
    auto *users = qobject_cast<TFrmUser *>(main.shell()->opener().openWindow("Act_User"));
    QVERIFY(users);
    QVERIFY(QTest::qWaitForWindowExposed(users));
    const QPoint offset = users->frameGeometry().center() - main.frameGeometry().center();
    // Centred means the frame centres differ by at most 4 pixels in Manhattan distance; on failure
    // the message shows the x,y offset.
    QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
    const QStringList commands = {"Action1", "Action2", "Action3", "Action4", "Action5", "Action6", "Action7",
                                  "Action8", "Action9", "First",   "Prior",   "Next",    "Last"};
    // Every listed tool-bar and navigation action must have a non-null icon; the failure message
    // names the action.
    for (const QString &name : commands)
        QVERIFY2(!child<QAction>(users, qPrintable(name))->icon().isNull(), qPrintable(name));
    // Deleted explicitly before main, which lives on the stack, leaves scope.
    delete users;
}

// The rights window too opens centred on the main window, its tool bar with pictures on every button.
void TestUserWindow::rightsWindowCentredWithImages()
{
    TFMain main;
    main.setGeometry(140, 60, 1100, 760);
    Shell::registerWindows(main);
    main.action("Act_UserRight")->trigger();
    auto *rights = qobject_cast<TFrmUserRight *>(main.shell()->opener().openWindow("Act_UserRight"));
    QVERIFY(rights);
    QVERIFY(QTest::qWaitForWindowExposed(rights));
    const QPoint offset = rights->frameGeometry().center() - main.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
    const QStringList commands = {"Action1", "Action2", "Action4", "Action5", "Action6",
                                  "Action9", "First",   "Prior",   "Next",    "Last"};
    for (const QString &name : commands)
        QVERIFY2(!child<QAction>(rights, qPrintable(name))->icon().isNull(), qPrintable(name));
    // The pictures are those of the record windows' bars where the command is the same.
    QCOMPARE(child<QAction>(rights, "Action4")->icon().pixmap(32, 32).toImage(),
             RecordToolBar::image(QStringLiteral("Save")).pixmap(32, 32).toImage());
    delete rights;
}

void TestUserWindow::renamingOneselfKeepsTheSession()
{
    // clerk edits his own row while logged in.
    QVERIFY(m_fx->loginAs("clerk"));
    TFrmUser *w = openWindow();
    QVERIFY(w->setCurrentIndex(rowOf(w, "clerk")));
    QVERIFY(w->modify());
    child<QLineEdit>(w, "DBEdit1")->setText("clerk2");
    child<QLineEdit>(w, "DBEdit2")->setText("文员二");
    QVERIFY(w->save());
    // Saving one's own row updates the session's code and name at once, with no new login.
    QCOMPARE(LoginContext::instance().CurUserCode, QStringLiteral("clerk2"));
    QCOMPARE(LoginContext::instance().CurUserName, QStringLiteral("文员二"));
}

void TestUserWindow::deleteRules_data()
{
    QTest::addColumn<QStringList>("selected");
    // Answers are queued in order for the yes/no question. An empty list means a rule refuses
    // before any question is asked, so nothing may be consumed.
    QTest::addColumn<QList<int>>("answers"); // 1 yes, 0 no
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("remaining");

    // All five codes in A_ID order, the order in which they were inserted; a refused delete must
    // leave exactly this list.
    const QStringList all{"admin", "clerk", "boss", "u1", "u2"};
    QTest::newRow("admin alone") << QStringList{"admin"} << QList<int>{} << QStringList{kAdminNoDelete} << all;
    // The administrator anywhere in the selection, current row or not, refuses the whole delete,
    // so u1 and u2 stay as well.
    QTest::newRow("admin among many") << QStringList{"u1", "admin", "u2"} << QList<int>{} << QStringList{kAdminNoDelete}
                                      << all;
    QTest::newRow("admin not current") << QStringList{"u1", "u2", "admin"} << QList<int>{}
                                       << QStringList{kAdminNoDelete} << all;
    QTest::newRow("one, yes") << QStringList{"u1"} << QList<int>{1} << QStringList{kAskDeleteOne}
                              << QStringList{"admin", "clerk", "boss", "u2"};
    QTest::newRow("one, no") << QStringList{"u1"} << QList<int>{0} << QStringList{kAskDeleteOne} << all;
    // Two rows get the plural question kAskDeleteMany; one Yes removes both.
    QTest::newRow("many, yes") << QStringList{"u2", "boss"} << QList<int>{1} << QStringList{kAskDeleteMany}
                               << QStringList{"admin", "clerk", "u1"};
    // The actor is clerk (see deleteRules), so selecting clerk is deleting oneself.
    QTest::newRow("oneself") << QStringList{"clerk"} << QList<int>{} << QStringList{kNoDeleteSelf} << all;
}

void TestUserWindow::deleteRules()
{
    QFETCH(QStringList, selected);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, remaining);
    // Every row runs as clerk, which makes the "oneself" row meaningful.
    QVERIFY(m_fx->loginAs("clerk"));
    TFrmUser *w = openWindow();
    QList<int> rows;
    for (const QString &code : selected)
        rows.append(rowOf(w, code));
    // selectRows takes source rows, as rowOf returns them.
    w->selectRows(rows);
    for (int a : answers)
        m_fx->messages().queueAnswer(a ? Answer::Yes : Answer::No);
    w->removeRows();
    QCOMPARE(m_fx->messages().texts(), messages);
    QStringList codes;
    QSqlQuery q(m_fx->db());
    // Read from the database rather than the grid, so a row removed only on screen would fail; the
    // window's row count must agree as well.
    QVERIFY(q.exec("Select A_Code From Employee Order By A_ID"));
    while (q.next())
        codes << q.value(0).toString();
    QCOMPARE(codes, remaining);
    QCOMPARE(w->rowCount(), remaining.size());
}

void TestUserWindow::missingRightChangesNothing()
{
    // Leaves clerk a single right (open, per the comment below), so each of the following commands
    // must be refused.
    QVERIFY(m_fx->exec("Update Employee Set A_XTWH = ? Where A_Code = 'clerk'",
                       {QStringLiteral("00000000000000000010000000000000")})); // open only
    QVERIFY(m_fx->loginAs("clerk"));
    TFrmUser *w = openWindow();
    QVERIFY(w->setCurrentIndex(rowOf(w, "u1")));
    QVERIFY(!w->addNew());
    QVERIFY(!w->modify());
    QVERIFY(!w->removeRows());
    w->assignRights();
    // One kNoRightMessage per refused command: add, edit, delete and assign rights give four.
    QCOMPARE(m_fx->messages().texts(), QStringList(4, RightsCheck::kNoRightMessage));
    QCOMPARE(w->mode(), Mode::Browse);
    // A refused assignRights opens no rights window.
    QCOMPARE(w->rightsWindow(), nullptr);
}

void TestUserWindow::rightsButton()
{
    TFrmUser *w = openWindow();
    auto *button = child<QPushButton>(w, "AdvGlowButton5");
    // The rights button refuses the administrator and a super user with their own messages, in
    // that order.
    for (const char *code : {"admin", "boss"}) {
        QVERIFY(w->setCurrentIndex(rowOf(w, code)));
        button->click();
    }
    QCOMPARE(m_fx->messages().texts(), (QStringList{kAdminNoRights, kSuperNoRights}));
    QCOMPARE(w->rightsWindow(), nullptr);

    QVERIFY(w->setCurrentIndex(rowOf(w, "u1")));
    button->click();
    TFrmUserRight *rights = w->rightsWindow();
    QVERIFY(rights);
    // The rights window opened from the button is a child of the user window, for the current user
    // u1.
    QCOMPARE(rights->parentWidget(), w);
    QCOMPARE(rights->currentUserCode(), QStringLiteral("u1"));
    // Pressed again for another user: the same window moves to that user.
    QVERIFY(w->setCurrentIndex(rowOf(w, "u2")));
    button->click();
    // A second press for u2 reuses the same window and moves it to u2; no second child is created.
    QCOMPARE(w->rightsWindow(), rights);
    QCOMPARE(w->findChildren<TFrmUserRight *>().size(), 1);
    QCOMPARE(rights->currentUserCode(), QStringLiteral("u2"));
    // Unsaved rights hold the user window open until they are settled.
    m_fx->messages().clear();
    // Ticking an item makes the rights unsaved without saving them.
    rights->item(0, 19)->setCheckState(0, Qt::Checked);
    // Cancel to the save question aborts the close: close returns false, and both windows stay.
    m_fx->messages().queueAnswer(Answer::Cancel);
    QVERIFY(!w->close());
    QVERIFY(w->rightsWindow() && w->isVisible());
    m_fx->messages().queueAnswer(Answer::No);
    QVERIFY(w->close());
    // The question comes up once per attempt, two attempts giving two kAskSaveOnClose; after No
    // nothing was stored, and u2's rights stay empty.
    QCOMPARE(m_fx->messages().texts(), QStringList(2, kAskSaveOnClose));
    QCOMPARE(stored("A_XTWH", "u2"), QString());
}

void TestUserWindow::closeWhileEditing_data()
{
    QTest::addColumn<int>("answer"); // MessageService::Answer
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("name");
    // Cancel keeps the window and the old name, Yes saves then closes, and No drops the change
    // then closes.
    QTest::newRow("cancel") << int(Answer::Cancel) << false << "张三";
    QTest::newRow("yes") << int(Answer::Yes) << true << "张三改";
    QTest::newRow("no") << int(Answer::No) << true << "张三";
}

void TestUserWindow::closeWhileEditing()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, name);
    TFrmUser *w = openWindow();
    QVERIFY(w->setCurrentIndex(rowOf(w, "u1")));
    QVERIFY(w->modify());
    child<QLineEdit>(w, "DBEdit2")->setText("张三改");
    m_fx->messages().queueAnswer(Answer(answer));
    QCOMPARE(w->close(), closed);
    QCOMPARE(m_fx->messages().texts(), QStringList{kAskSaveOnClose});
    QCOMPARE(stored("A_Name", "u1"), name);
    if (closed) {
        // The closed window is deleted through a deferred-delete event; flushing those events is
        // what turns m_window null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window);
    }
}

void TestUserWindow::windowKeysWinOverTheBoxes_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mode"); // UserRules::Mode afterwards
    QTest::addColumn<QStringList>("messages");
    // Ctrl+Z in a text box would normally be the box's own undo; while editing, the window's
    // cancel command takes it instead and asks kAskCancel.
    QTest::newRow("Ctrl+Z in the code: 撤销")
        << true << "DBEdit1" << int(Qt::Key_Z) << int(Mode::Browse) << QStringList{kAskCancel};
    QTest::newRow("Ctrl+Z in the memo: 撤销")
        << true << "DBMemo1" << int(Qt::Key_Z) << int(Mode::Browse) << QStringList{kAskCancel};
    // While browsing, Ctrl+A means add and puts the window in Insert mode without a message.
    QTest::newRow("Ctrl+A while browsing: 新增")
        << false << "DBEdit2" << int(Qt::Key_A) << int(Mode::Insert) << QStringList{};
    // While editing, Ctrl+A stays with the box, with no mode change and no message.
    QTest::newRow("Ctrl+A while editing: the box's")
        << true << "DBEdit2" << int(Qt::Key_A) << int(Mode::Edit) << QStringList{};
}

void TestUserWindow::windowKeysWinOverTheBoxes()
{
    QFETCH(bool, editing);
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(int, mode);
    QFETCH(QStringList, messages);
    TFrmUser *w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->setCurrentIndex(rowOf(w, "u1")));
    if (editing)
        QVERIFY(w->modify());
    QWidget *target = w->findChild<QWidget *>(box);
    QVERIFY(target);
    target->setFocus();
    // The key goes to the focused box, so the window's shortcuts must win over that box's own
    // handling.
    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(int(w->mode()), mode);
    QCOMPARE(m_fx->messages().texts(), messages);
}

void TestUserWindow::singleInstanceAndLog()
{
    TFMain main;
    Shell::registerWindows(main);
    WindowOpener &opener = main.shell()->opener();
    main.action("Act_User")->trigger();
    auto *first = qobject_cast<TFrmUser *>(opener.openWindow("Act_User"));
    QVERIFY(first && first->isVisible());
    main.action("Act_User")->trigger();
    // A second trigger returns the same instance, with exactly one child and main as its parent.
    QCOMPARE(opener.openWindow("Act_User"), first);
    QCOMPARE(main.findChildren<TFrmUser *>().size(), 1);
    QCOMPARE(first->parentWidget(), &main);
    QVERIFY(first->close());
    // Only after the deferred delete does the lookup find no window for the action.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(opener.openWindow("Act_User"), nullptr);
    QSqlQuery q(m_fx->db());
    // Opening and closing each wrote one SysLog line, action and caption, in that order.
    QVERIFY(q.exec("Select A_Act, A_ActLog From SysLog Order By A_ID"));
    QStringList log;
    while (q.next())
        log << q.value(0).toString() + ":" + q.value(1).toString();
    QCOMPARE(log, (QStringList{"进入:用户管理", "退出:用户管理"}));
    // Once closed, triggering opens a new window, which is deleted before main goes.
    main.action("Act_User")->trigger(); // a new one after closing
    QVERIFY(opener.openWindow("Act_User") != nullptr);
    delete opener.openWindow("Act_User");
}

void TestUserWindow::navigationAndFilter()
{
    TFrmUser *w = openWindow();
    auto *first = child<QAction>(w, "First");
    auto *next = child<QAction>(w, "Next");
    auto *last = child<QAction>(w, "Last");
    QVERIFY(w->setCurrentIndex(0));
    // On the first row, First is disabled and Next enabled; on the last, Last is disabled.
    QVERIFY(!first->isEnabled() && next->isEnabled());
    next->trigger();
    QCOMPARE(w->currentIndex(), 1);
    last->trigger();
    QCOMPARE(w->currentIndex(), w->rowCount() - 1);
    QVERIFY(!last->isEnabled() && first->isEnabled());
    QVERIFY(w->modify());
    // Editing disables navigation, and moveTo is ignored as well: the current row stays the last.
    QVERIFY(!first->isEnabled() && !next->isEnabled());
    w->moveTo(0); // F1 while editing: nothing
    QCOMPARE(w->currentIndex(), w->rowCount() - 1);
    // The queued Ok answers the cancel question.
    m_fx->messages().queueAnswer(Answer::Ok);
    QVERIFY(w->cancelEdit());

    // Filter on the memo, then refresh drops it.
    m_fx->messages().setModalHandler([](QDialog *d) {
        d->findChild<QTableWidget *>("Conditions")->item(1, 1)->setText("总经"); // 名称, 备注, 代码
        d->findChild<QPushButton *>("OK")->click();
        return d->result();
    });
    w->filter();
    // Only boss's memo contains the filter text, so one row remains and it becomes current.
    QCOMPARE(w->rowCount(), 1);
    QCOMPARE(w->current().code, QStringLiteral("boss"));
    // refresh drops the filter and shows all five rows again.
    w->refresh();
    QCOMPARE(w->rowCount(), 5);
    // Find by name, any part.
    m_fx->messages().setModalHandler([](QDialog *d) {
        d->findChild<QLineEdit *>("SearchText")->setText("李");
        // FindFirst moves the window's current row while the dialog is still open; returning
        // Rejected then closes the dialog without undoing the move.
        d->findChild<QPushButton *>("FindFirst")->click();
        return int(QDialog::Rejected);
    });
    w->find();
    QCOMPARE(w->current().code, QStringLiteral("u2"));
}

void TestUserWindow::findAndFilter_data()
{
    QTest::addColumn<QString>("field");          // find: the field chosen; filter: empty
    QTest::addColumn<QStringList>("conditions"); // find: the text; filter: "<row>:<text>" (0 名称, 1 备注, 2 代码)
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("messages");

    const QStringList all{"admin", "clerk", "boss", "u1", "u2"};
    QTest::newRow("find name, any part") << "A_Name" << QStringList{"李"} << all << "u2" << QStringList{};
    QTest::newRow("find code, other case") << "A_Code" << QStringList{"U1"} << all << "u1" << QStringList{};
    QTest::newRow("find memo") << "A_Memo" << QStringList{"台"} << all << "clerk" << QStringList{};
    QTest::newRow("find nothing") << "A_Name" << QStringList{"无此人"} << all << "admin"
                                  << QStringList{"找不到符合查找条件的记录！"};
    QTest::newRow("filter memo") << "" << QStringList{"1:总经"} << QStringList{"boss"} << "boss" << QStringList{};
    // One condition can hold alternatives joined by "or", here matching u1 and u2 whatever the
    // case.
    QTest::newRow("filter alternatives") << "" << QStringList{"2:U1 or u2"} << QStringList{"u1", "u2"} << "u1"
                                         << QStringList{};
    // Two conditions must both hold: code containing "u" and name containing "李" leaves only u2.
    QTest::newRow("filter two fields") << "" << QStringList{"2:u", "0:李"} << QStringList{"u2"} << "u2"
                                       << QStringList{};
    // Nothing left: the current code and the code box are both empty.
    QTest::newRow("filter, none left") << "" << QStringList{"0:无此人"} << QStringList{} << "" << QStringList{};
}

void TestUserWindow::findAndFilter()
{
    QFETCH(QString, field);
    QFETCH(QStringList, conditions);
    QFETCH(QStringList, shown);
    QFETCH(QString, current);
    QFETCH(QStringList, messages);
    TFrmUser *w = openWindow();
    m_fx->messages().setModalHandler([&](QDialog *d) -> int {
        if (!field.isEmpty()) {
            auto *combo = d->findChild<QComboBox *>("FieldCombo");
            // If the combo does not offer the field, the handler gives up without searching, so
            // the row's checks fail instead of hanging.
            if (combo->findData(field) < 0)
                return int(QDialog::Rejected); // the field is not offered: the checks below fail
            combo->setCurrentIndex(combo->findData(field));
            d->findChild<QLineEdit *>("SearchText")->setText(conditions.value(0));
            d->findChild<QPushButton *>("FindFirst")->click();
            return int(QDialog::Rejected);
        }
        // Each filter entry is split at its first colon, row number before it and text after it;
        // for example, "2:U1 or u2" puts "U1 or u2" into row 2.
        for (const QString &c : conditions)
            d->findChild<QTableWidget *>("Conditions")
                ->item(c.section(':', 0, 0).toInt(), 1)
                ->setText(c.section(':', 1));
        d->findChild<QPushButton *>("OK")->click();
        return d->result();
    });
    if (field.isEmpty())
        w->filter();
    else
        w->find();
    QCOMPARE(m_fx->messages().texts(), messages);
    QStringList codes;
    // The codes in the window's current query order, which lists only the filtered rows.
    for (int r = 0; r < w->rowCount(); ++r)
        codes << w->query()->valueAt(r, "A_Code").toString();
    QCOMPARE(codes, shown);
    QCOMPARE(w->current().code, current);
    // The code box shows the current row, so it is empty when no row is left.
    QCOMPARE(child<QLineEdit>(w, "DBEdit1")->text(), current);
    // Navigation stays within the rows shown; refreshing shows every row again.
    child<QAction>(w, "Last")->trigger();
    // shown.value(-1) on an empty list gives an empty string, which matches the empty current
    // code.
    QCOMPARE(w->current().code, shown.value(shown.size() - 1));
    // First stays disabled when only one row, or none, is shown.
    QCOMPARE(child<QAction>(w, "First")->isEnabled(), shown.size() > 1);
    w->refresh();
    // refresh shows all five rows again, whatever the filter or find left behind.
    QCOMPARE(w->rowCount(), 5);
}

void TestUserWindow::administratorsDrawnRed()
{
    // admin2 gets A_Lock -1 and A_Flag -1. boss is flagged -1 too but is not drawn red, so the
    // flag alone does not make a row red.
    QVERIFY(m_fx->exec("Insert Into Employee (A_Code, A_Name, A_Lock, A_Flag) Values ('admin2', '副管理员', -1, -1)"));
    TFrmUser *w = openWindow();
    auto *grid = child<DBGrid>(w, "DBGridEh1");
    auto redRows = [&] {
        QStringList red;
        const int column = grid->logicalColumnAt(grid->findColumn("A_Code"));
        for (int r = 0; r < grid->rowCountShown(); ++r) {
            const QModelIndex i = grid->gridModel()->index(r, column);
            // Only the code cell's foreground colour is read, and it must be exactly Qt::red.
            if (i.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red))
                red << i.data().toString();
        }
        return red;
    };
    QCOMPARE(redRows(), (QStringList{"admin", "admin2"}));
    // A title click sorts the rows; the colours go with their rows.
    grid->sortByColumn(grid->logicalColumnAt(grid->findColumn("A_Code")), Qt::DescendingOrder);
    QCOMPARE(w->query()->valueAt(0, "A_Code").toString(), QStringLiteral("u2"));
    QCOMPARE(redRows(), (QStringList{"admin2", "admin"}));
    // A row being added is an ordinary user.
    QVERIFY(w->addNew());
    // The added row makes seven shown rows: five from init, admin2 and the new one. It is not red.
    QCOMPARE(grid->rowCountShown(), 7);
    QCOMPARE(redRows().size(), 2);
}

void TestUserWindow::multiDeleteIsAllOrNothing()
{
    TFrmUser *w = openWindow();
    w->selectRows({rowOf(w, "u1"), rowOf(w, "u2")});
    // Row u2 disappears in the database after it was selected, while the window still shows it.
    QVERIFY(m_fx->exec("Delete From Employee Where A_Code = 'u2'")); // by another workstation meanwhile
    m_fx->messages().queueAnswer(Answer::Yes);
    // The delete fails as a whole with the conflict message, and u1 survives even though it still
    // existed.
    QVERIFY(!w->removeRows());
    QCOMPARE(m_fx->messages().texts(), (QStringList{kAskDeleteMany, DataSet::kConflictMessage}));
    QCOMPARE(stored("A_Name", "u1"), QStringLiteral("张三"));
    // The window still shows five rows until refresh, which shows the four left.
    QCOMPARE(w->rowCount(), 5);
    w->refresh();
    QCOMPARE(w->rowCount(), 4);
}

void TestUserWindow::mainWindowActions()
{
    TFMain main;
    Shell::registerWindows(main);
    WindowOpener &opener = main.shell()->opener();
    // The four main-window actions are enabled for the administrator.
    for (const char *name : {"Act_User", "Act_UserRight", "Act_ChangePWD", "Act_Lock"})
        QVERIFY(main.action(name)->isEnabled());

    // The entry log line takes the action's current text, so the renamed caption appears in the
    // check below.
    main.action("Act_User")->setText("操作员管理"); // a renamed caption goes into the log
    main.action("Act_User")->trigger();
    auto *users = qobject_cast<TFrmUser *>(opener.openWindow("Act_User"));
    QVERIFY(users);
    QCOMPARE(users->parentWidget(), &main);

    // The rights window "权限分配" opened is the action's one instance while it is open...
    QVERIFY(users->setCurrentIndex(rowOf(users, "u1")));
    users->assignRights();
    // QPointer, because the rights window deletes itself on close and the check at 793 needs to
    // see that.
    QPointer<TFrmUserRight> rights = users->rightsWindow();
    QVERIFY(rights);
    QCOMPARE(rights->parentWidget(), users);
    main.action("Act_UserRight")->trigger();
    // The action's lookup returns the window assignRights opened, so only one rights window
    // exists.
    QCOMPARE(opener.openWindow("Act_UserRight"), rights.data());
    QCOMPARE(main.findChildren<TFrmUserRight *>().size(), 1);
    QVERIFY(rights->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rights);

    // ...and the one the action opened is the one "权限分配" moves.
    main.action("Act_UserRight")->trigger();
    rights = qobject_cast<TFrmUserRight *>(opener.openWindow("Act_UserRight"));
    QVERIFY(rights);
    QCOMPARE(rights->parentWidget(), &main);
    QVERIFY(users->setCurrentIndex(rowOf(users, "u2")));
    users->assignRights();
    QCOMPARE(users->rightsWindow(), rights.data());
    QCOMPARE(rights->currentUserCode(), QStringLiteral("u2"));
    QCOMPARE(main.findChildren<TFrmUserRight *>().size(), 1);
    // group_concat joins the entry lines with '|'; exactly two entry lines exist, the renamed user
    // window and the rights window.
    QCOMPARE(m_fx->scalar("Select group_concat(A_ActLog, '|') From SysLog Where A_Act = '进入'").toString(),
             QStringLiteral("操作员管理|用户授权"));

    m_fx->messages().clear();
    // The password dialog is recorded as a modal by the scripted runner. The lock's question
    // kAskLock is answered Cancel, so the lock is declined and no second modal appears.
    main.action("Act_ChangePWD")->trigger(); // the scripted runner cancels it
    m_fx->messages().queueAnswer(Answer::Cancel);
    main.action("Act_Lock")->trigger(); // declined
    QStringList titles;
    for (const auto &m : m_fx->messages().modals())
        titles << m.title;
    QCOMPARE(titles, QStringList{"密码更改"});
    QCOMPARE(m_fx->messages().texts(), QStringList{TFrmSysLock::kAskLock});
}

namespace {
using FocusKeys::commitText;
using FocusKeys::press;

// Object name of the widget holding focus, or an empty string when none does.
QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// Counts SysLog exit lines; tests compare the count before and after, to prove exactly one line
// per closed window.
int exitLines(TestFixture &f) { return f.scalar("Select count(*) From SysLog Where A_Act = '退出'").toInt(); }
} // namespace

void TestUserWindow::keysWhileEditing_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<int>("key"); // Esc: 关闭; Ctrl+Z: 撤销
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("question");
    // Five rows per kind, ten in all: Esc leads to the close question, Ctrl+Z to the cancel
    // question.
    for (bool adding : {true, false}) {
        const char *kind = adding ? "new user" : "edited user";
        QTest::addRow("%s, Esc, yes: saved and closed", kind)
            << adding << int(Qt::Key_Escape) << int(Answer::Yes) << true << true << kAskSaveOnClose;
        QTest::addRow("%s, Esc, no: dropped and closed", kind)
            << adding << int(Qt::Key_Escape) << int(Answer::No) << true << false << kAskSaveOnClose;
        QTest::addRow("%s, Esc, cancel: still editing", kind)
            << adding << int(Qt::Key_Escape) << int(Answer::Cancel) << false << false << kAskSaveOnClose;
        QTest::addRow("%s, Ctrl+Z, ok: dropped", kind)
            << adding << int(Qt::Key_Z) << int(Answer::Ok) << false << false << kAskCancel;
        QTest::addRow("%s, Ctrl+Z, cancel: still editing", kind)
            << adding << int(Qt::Key_Z) << int(Answer::Cancel) << false << false << kAskCancel;
    }
}

// An entry typed at the keyboard and left with Esc (the close question) or Ctrl+Z (the cancel question):
// each answer keeps, saves or drops it as it says, and a closing window writes its exit line once.
void TestUserWindow::keysWhileEditing()
{
    QFETCH(bool, adding);
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    QFETCH(QString, question);
    TFrmUser *w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const int usersBefore = m_fx->scalar("Select count(*) From Employee").toInt();
    if (adding) {
        child<QLineEdit>(w, "DBEdit2")->setFocus();
        // Ctrl+A from the name box starts a new user and moves the focus to the code box.
        press(Qt::Key_A, Qt::ControlModifier); // 新增
        QCOMPARE(w->mode(), Mode::Insert);
        QCOMPARE(focusName(), QStringLiteral("DBEdit1"));
        QTest::keyClicks(QApplication::focusWidget(), "u5");
        // Enter in the code box moves on to the name box without saving.
        press(Qt::Key_Return);
    } else {
        QVERIFY(w->setCurrentIndex(rowOf(w, "u1")));
        child<QLineEdit>(w, "DBEdit2")->setFocus();
        press(Qt::Key_E, Qt::ControlModifier); // 编辑
        QCOMPARE(w->mode(), Mode::Edit);
        QCOMPARE(focusName(), QStringLiteral("DBEdit1"));
        press(Qt::Key_Return);
    }
    QCOMPARE(focusName(), QStringLiteral("DBEdit2"));
    child<QLineEdit>(w, "DBEdit2")->clear();
    // The name arrives as an input-method commit instead of key clicks, the way such text is
    // typed.
    commitText(QStringLiteral("王五"));
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("DBEdit3"));
    QTest::keyClicks(QApplication::focusWidget(), "pw");
    // No message so far: typing and Enter never asked anything.
    QVERIFY(m_fx->messages().boxes().isEmpty());
    const int exitsBefore = exitLines(*m_fx);

    // One answer is queued for the one question the key should raise.
    m_fx->messages().queueAnswer(Answer(answer));
    press(Qt::Key(key), key == Qt::Key_Z ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(m_fx->messages().texts(), QStringList{question});
    // The entry survives only when the question was answered Cancel and the window stayed open.
    // Ctrl+Z with Ok drops the entry and returns to Browse.
    const bool stillEditing = !closed && Answer(answer) == Answer::Cancel;
    if (closed) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window);
    } else {
        QVERIFY(w->isVisible());
        QCOMPARE(w->mode(), stillEditing ? (adding ? Mode::Insert : Mode::Edit) : Mode::Browse);
    }
    // A closing window writes exactly one exit line; one left open writes none.
    QCOMPARE(exitLines(*m_fx) - exitsBefore, closed ? 1 : 0);
    const QString code = adding ? QStringLiteral("u5") : QStringLiteral("u1");
    // Unsaved: a new user does not exist, so the read gives an empty string, and an edited user
    // keeps 张三.
    QCOMPARE(stored("A_Name", code), saved ? QStringLiteral("王五") : adding ? QString() : QStringLiteral("张三"));
    QCOMPARE(PasswordHash::verify("pw", stored("A_PassWord", code)), saved);
    // Only a saved new user adds a row.
    QCOMPARE(m_fx->scalar("Select count(*) From Employee").toInt(), usersBefore + (adding && saved ? 1 : 0));
    // After Cancel, the typed name and password are still in the boxes, and Ctrl+S stores them
    // both.
    if (stillEditing) { // the entry is intact: Ctrl+S stores it
        QCOMPARE(child<QLineEdit>(w, "DBEdit2")->text(), QStringLiteral("王五"));
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w->mode(), Mode::Browse);
        QCOMPARE(stored("A_Name", code), QStringLiteral("王五"));
        QVERIFY(PasswordHash::verify("pw", stored("A_PassWord", code)));
    }
}

void TestUserWindow::enterMovesLikeTab_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("code") << "DBEdit1";
    QTest::newRow("name") << "DBEdit2";
    QTest::newRow("password") << "DBEdit3";
    QTest::newRow("memo") << "DBMemo1";
    // The disabled box (DBCheckBox1) is a check box, where Enter could tick it.
    QTest::newRow("disabled box") << "DBCheckBox1";
}

// Enter in a box of the entry goes where Tab goes and changes nothing in the entry (no line break in the
// memo, no box ticked).
void TestUserWindow::enterMovesLikeTab()
{
    QFETCH(QString, box);
    TFrmUser *w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->setCurrentIndex(rowOf(w, "u1")));
    QVERIFY(w->modify());
    auto *start = w->findChild<QWidget *>(box);
    QVERIFY(start);
    start->setFocus();
    QCOMPARE(QApplication::focusWidget(), start);
    // The Tab target is recorded first, then Enter from the same box must land on that same
    // widget.
    press(Qt::Key_Tab);
    QWidget *byTab = QApplication::focusWidget();
    QVERIFY(byTab != start);
    start->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), byTab);
    QCOMPARE(w->mode(), Mode::Edit);
    QVERIFY(m_fx->messages().texts().isEmpty());
    // The memo gets no line break, the box stays unticked, and no message is shown.
    QCOMPARE(child<QPlainTextEdit>(w, "DBMemo1")->toPlainText(), QString());
    QVERIFY(!child<UserCheckBox>(w, "DBCheckBox1")->isChecked());
    // Saving stores the unchanged entry: an empty memo and A_State 0.
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w->mode(), Mode::Browse);
    QCOMPARE(stored("A_Memo", "u1"), QString());
    QCOMPARE(stored("A_State", "u1").toInt(), 0);
}

// Esc closes a browsing window at once; a close refused while editing writes nothing, and the window
// that finally closes writes its exit line once.
void TestUserWindow::exitLineOnceByKeys()
{
    TFrmUser *w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const int before = exitLines(*m_fx);
    QVERIFY(w->setCurrentIndex(rowOf(w, "u2")));
    child<QLineEdit>(w, "DBEdit2")->setFocus();
    press(Qt::Key_E, Qt::ControlModifier);
    m_fx->messages().queueAnswer(Answer::Cancel);
    // Esc while editing asks whether to save; Cancel keeps the window and writes no exit line.
    press(Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QCOMPARE(exitLines(*m_fx), before);
    m_fx->messages().queueAnswer(Answer::Ok);
    // The queued Ok answers the cancel question and returns to browse mode.
    press(Qt::Key_Z, Qt::ControlModifier); // 撤销
    QCOMPARE(w->mode(), Mode::Browse);
    // Esc while browsing closes with no question, so only the two earlier texts are recorded.
    press(Qt::Key_Escape); // browsing: no question
    QCOMPARE(m_fx->messages().texts(), (QStringList{kAskSaveOnClose, kAskCancel}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
    QCOMPARE(exitLines(*m_fx) - before, 1);
    // The newest exit line carries the window's caption.
    QCOMPARE(m_fx->scalar("Select A_ActLog From SysLog Where A_Act = '退出' Order By A_ID Desc").toString(),
             TFrmUser::kWindowCaption);
}

// Generates main with a QApplication, which the widget tests need, and runs every slot.
QTEST_MAIN(TestUserWindow)
#include "tst_userwindow.moc"
