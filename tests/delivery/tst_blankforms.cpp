/*
 * Checks BlankForms against BillNumbering. nextNumbers must predict, without writing anything, the
 * codes that the following draws hand out, across numbering modes and date rollovers. fill must
 * replace the scratch rows in a separate report database. The numbering test first sets the bill
 * rule in BillInfo and the mode in DataBaseInfo, then seeds saved notes by drawing on the last
 * saved day.
 */
#include "delivery/BlankForms.h"
#include "platform/db/Database.h"
#include "shell/BillNumbering.h"
#include "tests/common/TestFixture.h"

#include <QSqlQuery>
#include <QtTest>

// Blank forms carry exactly the numbers the next saved notes receive, across restarts by month and day,
// and reserve nothing.
class TestBlankForms : public QObject
{
    Q_OBJECT
private slots:
    void numbersOfTheNextNotes_data();
    void numbersOfTheNextNotes();
    void fillReplacesTheScratchRows();
};

void TestBlankForms::numbersOfTheNextNotes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("lastMade");
    QTest::addColumn<QDate>("today");
    // Each row pairs a mode value with a code rule; the last saved time and today sit either on
    // both sides of the boundary the row name gives, or inside it.
    QTest::newRow("monthly, new month") << "2"
                                        << "年月日"
                                        << "2026-02-28 18:00:00" << QDate(2026, 3, 1);
    QTest::newRow("monthly, same month") << "2"
                                         << "年月日"
                                         << "2026-03-01 08:00:00" << QDate(2026, 3, 31);
    QTest::newRow("daily, next day") << "3"
                                     << "月日"
                                     << "2026-03-04 23:59:00" << QDate(2026, 3, 5);
    QTest::newRow("daily, same day") << "3"
                                     << "月-日"
                                     << "2026-03-05 07:00:00" << QDate(2026, 3, 5);
    QTest::newRow("never, new year") << "1"
                                     << ""
                                     << "2025-12-31 12:00:00" << QDate(2026, 1, 1);
}

void TestBlankForms::numbersOfTheNextNotes()
{
    QFETCH(QString, mode);
    QFETCH(QString, rule);
    QFETCH(QString, lastMade);
    QFETCH(QDate, today);
    TestFixture fx;
    // Prefix XSD and the row's rule for class A, with the counter column reset.
    QVERIFY(fx.exec("Update BillInfo Set A_CodePre = 'XSD', A_CodeRule = ?, A_CodeMax = '001' Where A_ClassName = 'A'",
                    {rule}));
    QVERIFY(fx.exec("Update DataBaseInfo Set A_Value = ? Where ID = 1012", {mode}));
    // Notes already saved: draw their numbers on their own day.
    const QDate lastDay = QDate::fromString(lastMade.left(10), Qt::ISODate);
    // Two saved notes move the counter past its start before anything is predicted.
    for (int i = 0; i < 2; ++i) {
        const auto r = BillNumbering::draw(Database::con1(), "1012", "A", "xsfh", lastDay);
        QVERIFY2(r.ok, qPrintable(r.error));
        // Each drawn code is saved with the last day's time, so the next draw and nextNumbers both
        // see it.
        QVERIFY(fx.exec("Insert Into xsfh (code, makedate) Values (?, ?)", {r.code, lastMade}));
    }
    const int before = fx.scalar("Select Count(*) From xsfh").toInt();
    QString error;
    const QStringList blanks = BlankForms::nextNumbers(Database::con1(), 4, today, &error);
    QVERIFY2(blanks.size() == 4, qPrintable(error));
    QCOMPARE(fx.scalar("Select Count(*) From xsfh").toInt(), before); // nothing reserved
    // All four predicted numbers differ.
    QCOMPARE(QSet<QString>(blanks.begin(), blanks.end()).size(), 4);

    // The notes saved next, one after another, get the same numbers.
    const QString made = today.toString(Qt::ISODate) + QStringLiteral(" 09:30:00");
    // Drawn one by one, each saved before the next draw, they must match the blanks in order.
    for (const QString &expected : blanks) {
        const auto r = BillNumbering::draw(Database::con1(), "1012", "A", "xsfh", today);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.code, expected);
        QVERIFY(fx.exec("Insert Into xsfh (code, makedate) Values (?, ?)", {r.code, made}));
    }
}

void TestBlankForms::fillReplacesTheScratchRows()
{
    TestFixture fx;
    QString error;
    // The report file is opened under its own connection name, kept apart from con1.
    QVERIFY2(Database::open(QStringLiteral("blankforms"), fx.systemFile(QStringLiteral("Report.db")), &error),
             qPrintable(error));
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("blankforms"));
    // The first fill leaves a row that the second fill must not keep.
    QVERIFY(BlankForms::fill(db, {"OLD1"}, "甲", &error));
    QVERIFY2(BlankForms::fill(db, {"XSD001", "XSD002"}, "乙", &error), qPrintable(error));
    QSqlQuery q(db);
    QVERIFY(q.exec("Select Code, UserName From Xsfh_Content1 Order By Code"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u'/' + q.value(1).toString();
    // OLD1 is gone, and both new rows carry the second call's user name.
    QCOMPARE(rows, (QStringList{"XSD001/乙", "XSD002/乙"}));
    // Closing frees the connection name for later runs.
    Database::close(QStringLiteral("blankforms"));
}

QTEST_MAIN(TestBlankForms)
#include "tst_blankforms.moc"
