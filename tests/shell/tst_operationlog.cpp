/*
 * Tests OperationLog: how it reads its limits from numbered settings, the date range it keeps, and
 * how each write trims older SysLog rows and then adds one row. Settings and the host are supplied
 * through lookup functions that init installs and cleanup removes; the settings hash lives in the
 * test object, so each data row can replace it before calling write. Database tests use a fresh
 * TestFixture, log in as admin, empty SysLog and seed rows with addRows, then compare the row
 * count and the distinct time stamps that remain. Failure tests drop the table, or add a trigger
 * that refuses one kind of action after the trim has run.
 */
#include "platform/os/Clock.h"
#include "shell/LoginContext.h"
#include "shell/OperationLog.h"
#include "tests/common/TestFixture.h"

#include <QHash>
#include <QSqlQuery>
#include <QtTest>

namespace {
// The installed lookup captures this, so the object must outlive the lookup and stay in place; as
// a member of the test object it does, and cleanup removes the lookup.
struct Settings
{
    QHash<int, QString> rows;
    void install()
    {
        // Unknown rows give an empty QString, which readLimits treats as unset.
        OperationLog::setSettingLookup([this](int row) { return rows.value(row); });
    }
};

bool addRows(TestFixture &f, int count, const QString &when)
{
    // The recursive count runs from 1 up to count and inserts that many identical rows; the seed
    // row is always produced, so a count of 0 still inserts one row.
    return f.exec(QStringLiteral("With Recursive c(x) As (Select 1 Union All Select x + 1 From c Where x < ?) "
                                 "Insert Into SysLog (A_Code, A_Act, A_ActDateTime) Select 'old', '进入', ? From c"),
                  {count, when});
}

int rowCount(TestFixture &f) { return f.scalar(QStringLiteral("Select Count(*) From SysLog")).toInt(); }

QStringList remainingTimes(TestFixture &f)
{
    QStringList out;
    QSqlQuery q(f.db());
    // The time stamps are fixed-width text, so ordering by text sorts them by time; Distinct turns
    // each seeded batch into one entry.
    q.exec(QStringLiteral("Select Distinct A_ActDateTime From SysLog Order By A_ActDateTime"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}
} // namespace

class TestOperationLog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readLimits_data();
    void readLimits();
    void keptRange();
    void writesOneRow();
    void trimming_data();
    void trimming();
    void unreadableModeNeverStopsTheLog();
    void failureIsReported();
    void failedWriteKeepsTheTrimmedRows_data();
    void failedWriteKeepsTheTrimmedRows();

private:
    Settings m_settings;
};

void TestOperationLog::init()
{
    m_settings.rows.clear();
    m_settings.install();
    OperationLog::setHostLookup([] {
        return OperationLog::Host{QStringLiteral("WS-01"), QStringLiteral("192.168.1.20")};
    });
}

void TestOperationLog::cleanup()
{
    OperationLog::setSettingLookup({});
    OperationLog::setHostLookup({});
}

void TestOperationLog::readLimits_data()
{
    QTest::addColumn<QString>("maxRows");
    QTest::addColumn<QString>("keepDays");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("expMax");
    QTest::addColumn<int>("expDays");
    QTest::addColumn<bool>("expKeepRecent");
    // Empty settings give the defaults: 100 rows, one day, keep recent.
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << 100 << 1 << true;
    // A row limit of 0 is kept as 0, which trimming treats as no limit (see the "no limit" row
    // below).
    QTest::newRow("delivered style") << "0"
                                     << "7"
                                     << "-1" << 0 << 7 << true;
    QTest::newRow("empty the table") << "500"
                                     << "3"
                                     << "0" << 500 << 3 << false;
    // Non-numeric values fall back to the defaults, and "1.5" is not an integer, so the days fall
    // back to 1.
    QTest::newRow("not numbers") << "abc"
                                 << "1.5"
                                 << "0" << 100 << 1 << false;
    QTest::newRow("blanks around") << " 50 "
                                   << " 2"
                                   << " -1 " << 50 << 2 << true;
    // A negative row limit is kept as it is, while negative days become 0; the mode "False" means
    // emptying the table, like "0".
    QTest::newRow("negative days") << "-5"
                                   << "-3"
                                   << "False" << -5 << 0 << false;
    // A mode that is not understood means keeping recent days, not emptying the table.
    QTest::newRow("mode not a boolean") << "10"
                                        << "1"
                                        << "abc" << 10 << 1 << true;
}

void TestOperationLog::readLimits()
{
    QFETCH(QString, maxRows);
    QFETCH(QString, keepDays);
    QFETCH(QString, mode);
    QFETCH(int, expMax);
    QFETCH(int, expDays);
    QFETCH(bool, expKeepRecent);
    // Row 1031 holds the row limit, 1032 the days to keep and 1033 the mode.
    const QHash<int, QString> rows{{1031, maxRows}, {1032, keepDays}, {1033, mode}};
    const auto l = OperationLog::readLimits([&rows](int r) { return rows.value(r); });
    QCOMPARE(l.maxRows, expMax);
    QCOMPARE(l.keepDays, expDays);
    QCOMPARE(l.keepRecent, expKeepRecent);
}

void TestOperationLog::keptRange()
{
    // The range starts keepDays days before the given date at 00:00:00 and ends at 23:59:59 on
    // that date, so seven days span eight calendar dates.
    const auto r = OperationLog::keptRange(QDate(2026, 3, 2), 7);
    QCOMPARE(r.first, QStringLiteral("2026-02-23 00:00:00"));
    QCOMPARE(r.second, QStringLiteral("2026-03-02 23:59:59"));
}

void TestOperationLog::writesOneRow()
{
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec(QStringLiteral("Delete From SysLog")));
    // Sixty copies of one CJK character, longer than the 50-character cut.
    const QString longText = QString(60, QChar(0x6587));
    QString error;
    QVERIFY2(OperationLog::write(OperationLog::kEnter, QStringLiteral("送货单管理系统"), &error), qPrintable(error));
    QVERIFY(OperationLog::write(OperationLog::kExport, longText));
    // A character outside the BMP at the cut is dropped whole, not halved.
    const QString pairAtCut = QString(49, QLatin1Char('x')) + QStringLiteral("😀tail");
    QVERIFY(OperationLog::write(OperationLog::kExport, pairAtCut));

    QSqlQuery q(f.db());
    QVERIFY(q.exec(QStringLiteral("Select A_Code, A_Name, A_HostName, A_HostIP, A_ActDateTime, A_Act, A_ActLog "
                                  "From SysLog Order By A_ID")));
    QVERIFY(q.next());
    // The code and name come from LoginContext after loginAdmin.
    QCOMPARE(q.value(0).toString(), LoginContext::instance().CurUserCode);
    QCOMPARE(q.value(1).toString(), LoginContext::instance().CurUserName);
    QCOMPARE(q.value(2).toString(), QStringLiteral("WS-01"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("192.168.1.20"));
    // Compared exactly: this is the same fixed instant that trimming_data calls now.
    QCOMPARE(q.value(4).toString(), QStringLiteral("2026-12-14 10:00:00"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("进入"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("送货单管理系统"));
    QVERIFY(q.next());
    QCOMPARE(q.value(6).toString(), longText.left(50));
    QVERIFY(q.next());
    QCOMPARE(q.value(6).toString(), QString(49, QLatin1Char('x')));
    QVERIFY(!q.next());
}

void TestOperationLog::trimming_data()
{
    QTest::addColumn<QString>("maxRows");
    QTest::addColumn<QString>("keepDays");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("times"); // existing rows, "count@date-time"
    QTest::addColumn<int>("expectedRows");
    QTest::addColumn<QStringList>("expectedTimes");
    // The time stamp the new row gets.
    const QString now = QStringLiteral("2026-12-14 10:00:00");
    // With no limit nothing is trimmed: 150 + 1 = 151.
    QTest::newRow("no limit") << "0"
                              << "1"
                              << "0" << QStringList{"150@2026-01-01 08:00:00"} << 151
                              << QStringList{"2026-01-01 08:00:00", now};
    // The 99 existing rows are below 100, so nothing goes and the write makes 100; trimming starts
    // only once the existing rows have reached the limit.
    QTest::newRow("below the limit") << "100"
                                     << "1"
                                     << "0" << QStringList{"99@2026-01-01 08:00:00"} << 100
                                     << QStringList{"2026-01-01 08:00:00", now};
    // The 100 existing rows reach the limit, and mode 0 empties the table before the insert,
    // leaving only the new row.
    QTest::newRow("limit reached, empty the table")
        << "100"
        << "1"
        << "0" << QStringList{"100@2026-12-14 09:00:00"} << 1 << QStringList{now};
    // The 100 rows reach the default limit; keeping one day keeps the 40 rows at the range start
    // and drops the 60 rows one second earlier: 40 + 1 = 41.
    QTest::newRow("defaults: 100 rows, keep one day")
        << ""
        << ""
        << "-1" << QStringList{"60@2026-12-12 23:59:59", "40@2026-12-13 00:00:00"} << 41
        << QStringList{"2026-12-13 00:00:00", now};
    // Limit 5 with 14 existing rows: the row one second before the range start and the row at
    // midnight after the range end both go, so 12 remain and the write makes 13. The new row sorts
    // before the same day's 23:59:59 row.
    QTest::newRow("keep seven days") << "5"
                                     << "7"
                                     << "-1"
                                     << QStringList{"1@2026-12-06 23:59:59", "1@2026-12-07 00:00:00",
                                                    "10@2026-12-10 12:00:00", "1@2026-12-14 23:59:59",
                                                    "1@2026-12-15 00:00:00"}
                                     << 13
                                     << QStringList{"2026-12-07 00:00:00", "2026-12-10 12:00:00", now,
                                                    "2026-12-14 23:59:59"};
}

void TestOperationLog::trimming()
{
    QFETCH(QString, maxRows);
    QFETCH(QString, keepDays);
    QFETCH(QString, mode);
    QFETCH(QStringList, times);
    QFETCH(int, expectedRows);
    QFETCH(QStringList, expectedTimes);
    TestFixture f;
    QVERIFY(f.isValid());
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec(QStringLiteral("Delete From SysLog")));
    for (const QString &t : times)
        QVERIFY(addRows(f, t.section('@', 0, 0).toInt(), t.section('@', 1)));
    // Set after seeding; write reads the settings when it is called.
    m_settings.rows = {{1031, maxRows}, {1032, keepDays}, {1033, mode}};
    QString error;
    QVERIFY2(OperationLog::write(OperationLog::kEnter, QStringLiteral("客户资料"), &error), qPrintable(error));
    QCOMPARE(rowCount(f), expectedRows);
    QCOMPARE(remainingTimes(f), expectedTimes);
}

void TestOperationLog::unreadableModeNeverStopsTheLog()
{
    TestFixture f;
    QVERIFY(f.isValid());
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec(QStringLiteral("Delete From SysLog")));
    // Three rows fall outside the one-day range and three fall inside it.
    QVERIFY(addRows(f, 3, QStringLiteral("2026-12-01 08:00:00")));
    QVERIFY(addRows(f, 3, QStringLiteral("2026-12-14 08:00:00")));
    m_settings.rows = {{1031, QStringLiteral("5")}, {1032, QStringLiteral("1")}, {1033, QStringLiteral("是")}};
    // Trace: the first write finds 6 ≥ 5, drops the 3 old rows and makes 4; the second makes 5;
    // the later writes find the limit reached, but every row is in range, so nothing goes and the
    // total reaches 8.
    for (int i = 0; i < 5; ++i) {
        QString error;
        QVERIFY2(OperationLog::write(OperationLog::kModify, QString::number(i), &error), qPrintable(error));
    }
    // Old rows went, today's stayed, every write arrived.
    QCOMPARE(rowCount(f), 3 + 5);
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From SysLog Where A_Act = '修改'")).toInt(), 5);
}

void TestOperationLog::failureIsReported()
{
    TestFixture f;
    QVERIFY(f.isValid());
    // No login is needed here; with SysLog gone the write must fail.
    QVERIFY(f.exec(QStringLiteral("Drop Table SysLog")));
    QString error;
    QVERIFY(!OperationLog::write(OperationLog::kEnter, QStringLiteral("x"), &error));
    QVERIFY(!error.isEmpty());
}

void TestOperationLog::failedWriteKeepsTheTrimmedRows_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("insideTransaction");
    QTest::newRow("empty the table") << "0" << false;
    QTest::newRow("keep recent days") << "-1" << false;
    QTest::newRow("inside the caller's transaction") << "0" << true;
}

void TestOperationLog::failedWriteKeepsTheTrimmedRows()
{
    QFETCH(QString, mode);
    QFETCH(bool, insideTransaction);
    TestFixture f;
    QVERIFY(f.isValid());
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec(QStringLiteral("Delete From SysLog")));
    // The 10 old rows reach the limit of 10, so the write trims before it inserts.
    QVERIFY(addRows(f, 10, QStringLiteral("2026-01-01 08:00:00")));
    // The new row is refused after the trim has run.
    QVERIFY(f.exec(QStringLiteral("Create Trigger refuse Before Insert On SysLog When NEW.A_Act = '删除' "
                                  "Begin Select Raise(Abort, 'refused'); End")));
    m_settings.rows = {{1031, QStringLiteral("10")}, {1032, QStringLiteral("1")}, {1033, mode}};
    if (insideTransaction)
        QVERIFY(f.exec(QStringLiteral("Begin Immediate")));
    QString error;
    QVERIFY(!OperationLog::write(OperationLog::kDelete, QStringLiteral("x"), &error));
    // The error text carries the trigger's Raise message.
    QVERIFY(error.contains(QStringLiteral("refused")));
    if (insideTransaction) {
        // The caller's transaction is still open and usable.
        QVERIFY(OperationLog::write(OperationLog::kEnter, QStringLiteral("y"), &error));
        QVERIFY(f.exec(QStringLiteral("Commit")));
        // The count is 1 whether or not the failed write's trim was undone, because mode "0" makes
        // the second write empty the table anyway.
        QCOMPARE(rowCount(f), 1);
        return;
    }
    // All 10 rows remain: the trim was undone together with the refused insert.
    QCOMPARE(rowCount(f), 10);
    // The next write goes through and trims as usual.
    QVERIFY2(OperationLog::write(OperationLog::kEnter, QStringLiteral("y"), &error), qPrintable(error));
    // Both modes drop all 10 old rows: "0" empties the table and "-1" finds them outside the
    // one-day range.
    QCOMPARE(rowCount(f), 1);
}

QTEST_GUILESS_MAIN(TestOperationLog)
#include "tst_operationlog.moc"
