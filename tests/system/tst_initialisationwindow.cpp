// "系统初始化" as a clerk drives it by keyboard: the third choice, the dates typed into its date boxes,
// Enter, the question; the notes of the typed range go, a copy of the database as it was is kept first.
#include "platform/db/Database.h"
#include "platform/widgets/MessageService.h"
#include "system/SysInitWindow.h"
#include "tests/common/ScratchDatabase.h"
#include "tests/common/TestFixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QRadioButton>
#include <QtTest>

namespace {

// Adds one note to xsfh with its order date at midnight, and one line in xsfh_content tied to it
// by mainform, so each note brings exactly one content row.
void addNote(TestFixture &fx, const QString &code, const QString &day)
{
    QVERIFY(fx.exec(QStringLiteral("insert into xsfh (code, clientname, orderdate) values (?, ?, ?)"),
                    {code, QStringLiteral("上海浦东华润管材有限公司"), day + QStringLiteral(" 00:00:00")}));
    QVERIFY(fx.exec(QStringLiteral("insert into xsfh_content (mainform, itemname) values (?, ?)"),
                    {code, QStringLiteral("PE给水管 DN160×9.5×6000")}));
}

// Returns the codes of the notes still in xsfh, sorted so that they compare directly with the
// expected list.
QStringList notesLeft(TestFixture &fx)
{
    QStringList codes;
    QSqlQuery q(fx.db());
    q.exec(QStringLiteral("select code from xsfh order by code"));
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

} // namespace

class TestInitialisationWindow : public QObject
{
    Q_OBJECT
private slots:
    void typedRangeDeleted_data();
    void typedRangeDeleted();
};

// Dates typed whole into a box: wherever the caret stood in it (the box reached by Tab, or the caret left
// at its end by a click), the typed digits make the date.
void TestInitialisationWindow::typedRangeDeleted_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("caretAtEnd");
    QTest::addColumn<QStringList>("left");
    // Deleting 1 to 31 March keeps only the notes of 28 February and 1 April, so both ends of the
    // range are inclusive.
    const QStringList outsideMarch{QStringLiteral("XSD-2026-02-28-017"), QStringLiteral("XSD-2026-04-01-001")};
    QTest::newRow("packed digits") << "20260301"
                                   << "20260331" << false << outsideMarch;
    QTest::newRow("with dashes") << "2026-03-01"
                                 << "2026-03-31" << false << outsideMarch;
    // The End key moves the caret to the end of each box before typing.
    QTest::newRow("caret at the end") << "20260301"
                                      << "20260331" << true << outsideMarch;
    // A one-day range, typed without zero padding, deletes only the note of the 15th.
    QTest::newRow("one day") << "2026-3-15"
                             << "2026-3-15" << true
                             << QStringList{QStringLiteral("XSD-2026-02-28-017"), QStringLiteral("XSD-2026-03-01-002"),
                                            QStringLiteral("XSD-2026-03-31-044"), QStringLiteral("XSD-2026-04-01-001")};
}

void TestInitialisationWindow::typedRangeDeleted()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, caretAtEnd);
    QFETCH(QStringList, left);
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    addNote(fx, QStringLiteral("XSD-2026-02-28-017"), QStringLiteral("2026-02-28"));
    addNote(fx, QStringLiteral("XSD-2026-03-01-002"), QStringLiteral("2026-03-01"));
    addNote(fx, QStringLiteral("XSD-2026-03-15-009"), QStringLiteral("2026-03-15"));
    addNote(fx, QStringLiteral("XSD-2026-03-31-044"), QStringLiteral("2026-03-31"));
    addNote(fx, QStringLiteral("XSD-2026-04-01-001"), QStringLiteral("2026-04-01"));

    TFrmSysinitialize w(nullptr, QStringLiteral("系统初始化"));
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *choice = w.findChild<QRadioButton *>("notesBetween");
    // Focus goes to the third choice, and Space checks it, as the keyboard does.
    choice->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(choice, Qt::Key_Space);
    QVERIFY(choice->isChecked());
    // Each pass tabs from the focused widget to the next date box, so the tab order must run from
    // the choice to fromDate to toDate.
    for (const auto &[boxName, typed] : {std::pair{"fromDate", from}, std::pair{"toDate", to}}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto *box = w.findChild<QDateEdit *>(boxName);
        QCOMPARE(QApplication::focusWidget(), box);
        if (caretAtEnd)
            QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, typed);
    }
    // The range rows keep two notes and start on 1 March; the one-day row keeps four and starts on
    // the 15th.
    const QDate firstDay = left.size() == 2 ? QDate(2026, 3, 1) : QDate(2026, 3, 15);
    QCOMPARE(w.findChild<QDateEdit *>("fromDate")->date(), firstDay);
    // The Yes answer is queued before Enter so the question gets it; no pending answer afterwards
    // proves the question was asked.
    fx.messages().queueAnswer(MessageService::Answer::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fx.messages().pendingAnswers(), 0);
    // The last message names the copy's path after 另存为：, and that path is cut out below.
    QVERIFY2(fx.messages().texts().last().startsWith(QStringLiteral("数据删除完毕！\r删除前的数据已另存为：")),
             qPrintable(fx.messages().texts().last()));
    QCOMPARE(notesLeft(fx), left);
    // There is one content row per note, so this shows that each deleted note took its line with
    // it.
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from xsfh_content")).toInt(), left.size());
    // The copy holds every note as it was.
    const QString copy =
        QDir::fromNativeSeparators(fx.messages().texts().last().section(QStringLiteral("另存为："), 1));
    // The copy was made before the deletion, so it still has all five notes.
    QCOMPARE(ScratchDatabase::scalarIn(copy, QStringLiteral("select count(*) from xsfh")).toInt(), 5);
}

QTEST_MAIN(TestInitialisationWindow)
#include "tst_initialisationwindow.moc"
