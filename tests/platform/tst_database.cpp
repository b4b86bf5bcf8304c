#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/db/Transaction.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "tests/common/PlatformFixture.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <future>
#include <thread>

#include <sqlite3.h>

namespace {
// Name of a second connection opened straight onto a database file, used to look at on-disk state
// and lock contention from outside con1; cleanup closes and removes it after each test.
const QString kOther = QStringLiteral("other_writer");

// Returns the row count of table, or -1 when the query fails, e.g. the table is absent or the
// connection is closed. The name is appended unquoted, so a schema-qualified name such as
// report.Modules works.
int countRows(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}

QVariant pragma(QSqlDatabase db, const QString &name)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA ") + name) || !q.next())
        return QVariant();
    return q.value(0);
}

int reportAttachments(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA database_list"));
    int n = 0;
    while (q.next())
        n += q.value(1).toString() == Database::kReportSchema ? 1 : 0;
    return n;
}
} // namespace

// Qt Test runs these slots in declaration order, and a slot with a matching _data slot runs once
// per row added there.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function, and after each data row of a data-driven one.
    void cleanup();

    // connections
    void refusedFiles_data();
    void refusedFiles();
    void con1ReopensAfterClose();
    void connectionSettings();
    void con2OnSendDb();
    void unusualFolderNames_data();
    void unusualFolderNames();

    // Report.db
    void attachReportDb();
    void attachFollowsSystemFolder();
    void missingReportDbIsNotCreated();
    void attachRefusedInsideTransaction();

    // transactions
    void rollbackUnlessCommitted();
    void commitPersists();
    void beginImmediateBlocksOtherWriter();
    void failedCommitRollsBack();

    // conventions
    void dateTimeTexts();
    void parseDateTime_data();
    void parseDateTime();
    void yesNoStoredAsMinusOne();
    void isYes_data();
    void isYes();
    void parseBoolText_data();
    void parseBoolText();
    void gbkLength_data();
    void gbkLength();
    void gbkLengthOutsideBmp_data();
    void gbkLengthOutsideBmp();
    void failuresToldInChinese();
    void truncateToWidth_data();
    void truncateToWidth();
};

void TestDatabase::cleanup()
{
    // The connection is fetched with open set to false, so a name that was never opened is not
    // opened just to be closed. The handle is a temporary that is gone before removeDatabase frees
    // the name.
    if (QSqlDatabase::contains(kOther)) {
        QSqlDatabase::database(kOther, false).close();
        QSqlDatabase::removeDatabase(kOther);
    }
}

// Each row names the connection to open and the file to spoil, and how: deleted, replaced by a
// folder, or replaced by 4096 bytes of 'x' that are not an SQLite file.
void TestDatabase::refusedFiles_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind"); // missing | directory | garbage

    QTest::newRow("SalesDB missing") << Database::kCon1 << Database::kSalesDbFile << "missing";
    QTest::newRow("SendDB missing") << Database::kCon2 << Database::kSendDbFile << "missing";
    QTest::newRow("SalesDB is a folder") << Database::kCon1 << Database::kSalesDbFile << "directory";
    QTest::newRow("SalesDB is not a database") << Database::kCon1 << Database::kSalesDbFile << "garbage";
}

void TestDatabase::refusedFiles()
{
    QFETCH(QString, connection);
    QFETCH(QString, file);
    QFETCH(QString, kind);
    // openCon1 is off so that the test makes the first open attempt itself, after spoiling the
    // file.
    PlatformFixture::Options o;
    o.openCon1 = false;
    PlatformFixture fx(o);
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    const QString path = fx.programFile(file);
    // The file is removed in every case. The directory and garbage rows then put something else at
    // the same path, while the missing row leaves it absent.
    QVERIFY(QFile::remove(path));
    QByteArray garbage(4096, 'x');
    if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("garbage")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }

    QString error;
    const bool ok = connection == Database::kCon1 ? Database::openCon1(&error) : Database::openCon2(&error);
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    // The silent reopen must not make a file either.
    QSqlDatabase db = connection == Database::kCon1 ? Database::con1() : Database::con2();
    QVERIFY(!db.isOpen());
    QSqlQuery q(db);
    QVERIFY(!q.exec(QStringLiteral("CREATE TABLE x (a)")));

    // The path must end up exactly as the test left it: still absent, still a folder, or still the
    // same 4096 garbage bytes. This shows no open attempt overwrote it.
    const QFileInfo fi(path);
    if (kind == QLatin1String("missing")) {
        QVERIFY(!fi.exists());
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(fi.isDir());
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), garbage);
    }
}

void TestDatabase::con1ReopensAfterClose()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // One SysLog row is written before the close, so a count of 1 after the reopen shows that the
    // same file is used and not a fresh one.
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO SysLog (A_Code, A_Act) VALUES (?, ?)"), {"u1", "进入"}));
    Database::close(Database::kCon1);
    QVERIFY(!QSqlDatabase::database(Database::kCon1, false).isOpen());

    QSqlDatabase db = Database::con1();
    QVERIFY(db.isOpen());
    QCOMPARE(countRows(db, QStringLiteral("SysLog")), 1);
    QCOMPARE(Database::fileName(Database::kCon1), fx.programFile(Database::kSalesDbFile));

    // Reopening re-applies the connection settings.
    Database::closeAll();
    // SQLite starts every new connection with foreign_keys off. Reading 1 here after closeAll
    // shows the reopen applied the setting again.
    QCOMPARE(pragma(Database::con1(), QStringLiteral("foreign_keys")).toInt(), 1);
}

void TestDatabase::connectionSettings()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QSqlDatabase db = fx.db();
    // Another workstation holds the write lock for a moment: a writer here waits for it (the connection
    // has a busy handler of its own, fairer than SQLite's, for the same 5 s) instead of failing.
    {
        // The promise makes the main thread wait until the raw sqlite3 handle holds the write lock
        // through BEGIN IMMEDIATE, so the update below surely meets a locked file. The raw API
        // bypasses the Database layer, and the lock is held for 400 ms.
        std::promise<void> locked;
        std::thread other([&] {
            sqlite3 *h = nullptr;
            sqlite3_open_v2(QFile::encodeName(fx.programFile(Database::kSalesDbFile)).constData(), &h,
                            SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        });
        locked.get_future().wait();
        QString error;
        // Setting each CPName to itself is a real write that needs the lock but leaves the data
        // unchanged.
        const bool written = fx.exec(QStringLiteral("Update Company Set CPName = CPName"), {}, &error);
        // The thread is joined before the check, because a failing QVERIFY returns at once and a
        // still-joinable std::thread would terminate the program when destroyed.
        other.join();
        QVERIFY2(written, qPrintable(error));
    }
    // Delete mode uses a rollback journal file beside the database rather than a WAL.
    QCOMPARE(pragma(db, QStringLiteral("journal_mode")).toString().toLower(), QStringLiteral("delete"));
    QCOMPARE(pragma(db, QStringLiteral("foreign_keys")).toInt(), 1);
    // Text compares without regard to case, like the old database.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM Employee WHERE A_Code = ?"), {"ADMIN"}).toInt(), 1);
}

// con2 opens SendDB, where tSendList exists and is empty. The same query on con1 gives -1, showing
// that the two connections use different files.
void TestDatabase::con2OnSendDb()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QString error;
    QVERIFY2(Database::openCon2(&error), qPrintable(error));
    QCOMPARE(countRows(Database::con2(), QStringLiteral("tSendList")), 0);
    QCOMPARE(countRows(Database::con1(), QStringLiteral("tSendList")), -1); // not in SalesDB
}

// Folder names with a blank and Chinese, and with characters that carry meaning in a file: URI (#,
// ?, %20, &). The path has to be used as given, without being decoded.
void TestDatabase::unusualFolderNames_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("chinese and blank") << "送货 数据";
    QTest::newRow("uri characters") << "a#b?c%20d&e";
}

void TestDatabase::unusualFolderNames()
{
    QFETCH(QString, folder);
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // The copies live in a folder of their own under the fixture's temp dir, apart from the
    // fixture's program folder.
    const QString dir = fx.tempDir() + folder + QLatin1Char('/');
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(QFile::copy(PlatformFixture::templateDir() + Database::kSalesDbFile, dir + Database::kSalesDbFile));
    QVERIFY(QFile::copy(PlatformFixture::templateDir() + Database::kReportDbFile, dir + Database::kReportDbFile));
    // Write permission is set explicitly, because the copies may carry over template permissions
    // that need not include writing.
    for (const QString &f : {Database::kSalesDbFile, Database::kReportDbFile})
        QFile::setPermissions(dir + f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QString error;
    // The file is opened under kOther, so con1 stays on the fixture's own SalesDB.
    QVERIFY2(Database::open(kOther, dir + Database::kSalesDbFile, &error), qPrintable(error));
    QSqlDatabase db = QSqlDatabase::database(kOther, false);
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("INSERT INTO SysLog (A_Act) VALUES ('x')")));
    // Report.db is looked up in the system folder, so pointing that folder here makes the attach
    // use the copy in the unusual folder.
    AppPaths::setSystemDir(dir);
    QVERIFY2(Database::attachReportDb(db, &error), qPrintable(error));
    QCOMPARE(countRows(db, QStringLiteral("report.Modules")), 3);
    QVERIFY(Database::detachReportDb(db));
    db.close();
    // The files named were used; nothing was made beside them.
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 2);
    // The fixture's SalesDB still has no SysLog rows, so the insert through kOther went into the
    // copy and not into the fixture's file.
    QCOMPARE(countRows(fx.db(), QStringLiteral("SysLog")), 0);
}

void TestDatabase::attachReportDb()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QSqlDatabase db = fx.db();
    // A fresh con1 starts without the attachment.
    QVERIFY(!Database::isReportDbAttached(db));
    QString error;
    QVERIFY2(Database::attachReportDb(db, &error), qPrintable(error));
    // SQLite refuses a second ATTACH under a schema name already in use. A true result together
    // with a single report entry in database_list shows that the call left the existing attachment
    // alone.
    QVERIFY(Database::attachReportDb(db, &error)); // twice is harmless
    QCOMPARE(reportAttachments(db), 1);
    QCOMPARE(countRows(db, QStringLiteral("report.Modules")), 3);

    // Writes through the attachment reach Report.db.
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO report.Xsfh_Content1 (Code, UserName) VALUES (?, ?)"),
                    {"XSD-1", "系统管理员"}));
    // The row written through report. is read back after a detach and a re-attach, so it was
    // stored in the Report.db file and not in the main database.
    QVERIFY(Database::detachReportDb(db, &error));
    QVERIFY(!Database::isReportDbAttached(db));
    QVERIFY(Database::detachReportDb(db, &error)); // detaching again is harmless
    QVERIFY(Database::attachReportDb(db, &error));
    QCOMPARE(countRows(db, QStringLiteral("report.Xsfh_Content1")), 1);

    // A reopened connection starts without the attachment and attaches again on demand.
    Database::closeAll();
    db = Database::con1();
    QVERIFY(!Database::isReportDbAttached(db));
    QVERIFY(Database::attachReportDb(db, &error));
    QCOMPARE(countRows(db, QStringLiteral("report.Xsfh_Content1")), 1);
}

void TestDatabase::attachFollowsSystemFolder()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QSqlDatabase db = fx.db();
    QVERIFY(Database::attachReportDb(db));
    // Deleting module 3 leaves 2 rows in this Report.db, so a later count of 3 can only come from
    // the other file.
    QVERIFY(fx.exec(QStringLiteral("DELETE FROM report.Modules WHERE ID = 3")));

    // Another system folder with its own Report.db: attaching again must use that file.
    QTemporaryDir other;
    QVERIFY(
        QFile::copy(PlatformFixture::templateDir() + Database::kReportDbFile, other.filePath(Database::kReportDbFile)));
    QFile::setPermissions(other.filePath(Database::kReportDbFile), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    AppPaths::setSystemDir(other.path());
    QString error;
    // Re-attaching must switch to the new folder's file without adding a second report entry.
    QVERIFY2(Database::attachReportDb(db, &error), qPrintable(error));
    QCOMPARE(reportAttachments(db), 1);
    QCOMPARE(countRows(db, QStringLiteral("report.Modules")), 3);
    QVERIFY(Database::detachReportDb(db));
}

// Built with withReportDb off. An SQLite ATTACH of a missing path would by default create an empty
// file, so the attach must fail with a message and leave no file behind.
void TestDatabase::missingReportDbIsNotCreated()
{
    PlatformFixture::Options o;
    o.withReportDb = false;
    PlatformFixture fx(o);
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QString error;
    QVERIFY(!Database::attachReportDb(fx.db(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(fx.systemFile(Database::kReportDbFile)));
    QVERIFY(!Database::isReportDbAttached(fx.db()));

    // Removed after being attached once: the next attach is refused too, and nothing is created.
    QVERIFY(fx.installReportDb());
    QVERIFY(Database::attachReportDb(fx.db()));
    // The file is removed while attached, so the next attach has to look at the path again instead
    // of relying on the existing attachment.
    QVERIFY(fx.removeReportDb());
    QVERIFY(!Database::attachReportDb(fx.db(), &error));
    QVERIFY(!QFile::exists(fx.systemFile(Database::kReportDbFile)));
}

// SQLite allows no DETACH inside a transaction, and a re-attach after a system folder change would
// need one. Both calls must fail with a message and must neither end nor spoil the open
// transaction.
void TestDatabase::attachRefusedInsideTransaction()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QVERIFY(Database::attachReportDb(fx.db()));
    QVERIFY(!Database::inTransaction(fx.db()));
    Transaction tr(fx.db());
    QVERIFY(tr.isActive());
    QVERIFY(Database::inTransaction(fx.db()));
    QString error;
    QVERIFY(!Database::detachReportDb(fx.db(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(Database::isReportDbAttached(fx.db()));
    AppPaths::setSystemDir(fx.programDir()); // would need a re-attach
    error.clear();
    QVERIFY(!Database::attachReportDb(fx.db(), &error));
    QVERIFY(!error.isEmpty());
    // The refused calls left the transaction as it was.
    QVERIFY(Database::inTransaction(fx.db()));
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO SysLog (A_Act) VALUES ('x')")));
    QVERIFY2(tr.commit(), qPrintable(tr.errorText()));
    QCOMPARE(countRows(fx.db(), QStringLiteral("SysLog")), 1);
}

// A Transaction that is destroyed without commit rolls back. Both the SysLog insert and the
// DataBaseInfo update made in the block are gone, and row 1027 still reads N.
void TestDatabase::rollbackUnlessCommitted()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    {
        Transaction tr(fx.db());
        QVERIFY2(tr.isActive(), qPrintable(tr.errorText()));
        QVERIFY(fx.exec(QStringLiteral("INSERT INTO SysLog (A_Act) VALUES ('a')")));
        QVERIFY(fx.exec(QStringLiteral("UPDATE DataBaseInfo SET A_Value = 'Y' WHERE ID = 1027")));
    }
    QVERIFY(!Database::inTransaction(fx.db()));
    QCOMPARE(countRows(fx.db(), QStringLiteral("SysLog")), 0);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT A_Value FROM DataBaseInfo WHERE ID = 1027")).toString(),
             QStringLiteral("N"));

    // An explicit rollback ends the guard: isActive turns false, and a later commit returns false
    // and commits nothing.
    Transaction tr(fx.db());
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO SysLog (A_Act) VALUES ('b')")));
    tr.rollback();
    QVERIFY(!tr.isActive());
    QVERIFY(!tr.commit());
    QCOMPARE(countRows(fx.db(), QStringLiteral("SysLog")), 0);
    // The connection is usable again afterwards (no transaction left open).
    Transaction again(fx.db());
    QVERIFY2(again.isActive(), qPrintable(again.errorText()));
}

void TestDatabase::commitPersists()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    {
        // The commit happens inside the scope, and the guard's destructor must not undo it when
        // the scope ends.
        Transaction tr(fx.db());
        QVERIFY(fx.exec(QStringLiteral("INSERT INTO SysLog (A_Act) VALUES ('a')")));
        QVERIFY(fx.exec(QStringLiteral("INSERT INTO SysLog (A_Act) VALUES ('b')")));
        QVERIFY2(tr.commit(), qPrintable(tr.errorText()));
        QVERIFY(tr.isCommitted());
    }
    // Seen from a connection of its own, i.e. on disk.
    QString error;
    // A separate connection sees only committed data, so two rows there prove the commit reached
    // the file.
    QVERIFY2(Database::open(kOther, fx.programFile(Database::kSalesDbFile), &error), qPrintable(error));
    QCOMPARE(countRows(QSqlDatabase::database(kOther, false), QStringLiteral("SysLog")), 2);
}

// The first Transaction takes the write lock when it begins. A second Transaction on another
// connection to the same file therefore fails at once with a locked error, even before the first
// has written anything.
void TestDatabase::beginImmediateBlocksOtherWriter()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QString error;
    QVERIFY2(Database::open(kOther, fx.programFile(Database::kSalesDbFile), &error), qPrintable(error));
    QSqlDatabase other = QSqlDatabase::database(kOther, false);
    QSqlQuery(other).exec(QStringLiteral("PRAGMA busy_timeout = 0")); // fail at once instead of waiting

    // Held in a unique_ptr so it can be destroyed at a chosen point, after its commit and before
    // the other connection tries again.
    auto first = std::make_unique<Transaction>(fx.db());
    QVERIFY(first->isActive());
    {
        // Before the first transaction has written anything, the lock is already held.
        Transaction second(other);
        QVERIFY(!second.isActive());
        QVERIFY(second.errorText().contains(QStringLiteral("locked"), Qt::CaseInsensitive));
        QSqlQuery w(other);
        // A plain INSERT on the other connection fails too while the lock is held.
        QVERIFY(!w.exec(QStringLiteral("INSERT INTO SysLog (A_Act) VALUES ('other')")));
    }
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO SysLog (A_Act) VALUES ('first')")));
    QVERIFY(first->commit());
    first.reset();

    // Once the first guard has committed and been destroyed, the lock is free. The other
    // connection can begin, write and commit, and con1 then counts both rows, 2.
    Transaction second(other);
    QVERIFY2(second.isActive(), qPrintable(second.errorText()));
    QSqlQuery w(other);
    QVERIFY(w.exec(QStringLiteral("INSERT INTO SysLog (A_Act) VALUES ('other')")));
    QVERIFY(second.commit());
    QCOMPARE(countRows(fx.db(), QStringLiteral("SysLog")), 2);
}

// A deferred foreign key is checked only at COMMIT, so inserting pid 42 with no parent row
// succeeds and the commit fails. The guard must then roll back, keep neither the SysLog row nor
// the child row, and leave the connection free for a new transaction.
void TestDatabase::failedCommitRollsBack()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // The tables are created before the Transaction begins, so they survive its rollback.
    QVERIFY(fx.exec(QStringLiteral("CREATE TABLE parent_t (id INTEGER PRIMARY KEY)")));
    QVERIFY(fx.exec(QStringLiteral("CREATE TABLE child_t (pid INTEGER REFERENCES parent_t(id) "
                                   "DEFERRABLE INITIALLY DEFERRED)")));
    Transaction tr(fx.db());
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO SysLog (A_Act) VALUES ('a')")));
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO child_t (pid) VALUES (42)"))); // checked at commit
    QVERIFY(!tr.commit());
    QVERIFY(!tr.errorText().isEmpty());
    QVERIFY(!tr.isActive());
    QCOMPARE(countRows(fx.db(), QStringLiteral("SysLog")), 0);
    QCOMPARE(countRows(fx.db(), QStringLiteral("child_t")), 0);
    Transaction next(fx.db());
    QVERIFY2(next.isActive(), qPrintable(next.errorText()));
}

// The fixture fixes the clock, so nowText and todayText can be predicted, and setNow moves it.
// Texts are zero-padded yyyy-MM-dd HH:mm:ss, and a date alone gives midnight. An invalid QDate
// gives an empty string and an invalid QDateTime a null QVariant.
void TestDatabase::dateTimeTexts()
{
    PlatformFixture fx;
    QCOMPARE(Sql::nowText(), QStringLiteral("2026-12-14 10:00:00"));
    QCOMPARE(Sql::todayText(), QStringLiteral("2026-12-14 00:00:00"));
    fx.setNow(QDateTime(QDate(2027, 1, 2), QTime(23, 59, 58)));
    QCOMPARE(Sql::nowText(), QStringLiteral("2027-01-02 23:59:58"));
    QCOMPARE(Sql::dateText(QDate(2026, 3, 5)), QStringLiteral("2026-03-05 00:00:00"));
    QCOMPARE(Sql::dateText(QDate()), QString());
    QVERIFY(Sql::dateTimeValue(QDateTime()).isNull());
    QCOMPARE(Sql::dateValue(QDate(2026, 3, 5)).toString(), QStringLiteral("2026-03-05 00:00:00"));

    // Stored texts sort and compare as dates do.
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO SysLog (A_Act, A_ActDateTime) VALUES ('a', ?), ('b', ?)"),
                    {Sql::dateTimeText(QDateTime(QDate(2026, 12, 9), QTime(9, 5))), Sql::nowText()}));
    // Fixed-width zero-padded texts compare as strings in date order. Row a's day lies before the
    // midnight bound, and b carries the moved clock's now, which lies after it, so only b matches.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT A_Act FROM SysLog WHERE A_ActDateTime >= ?"),
                       {Sql::dateText(QDate(2026, 12, 10))})
                 .toString(),
             QStringLiteral("b"));
}

// Accepted forms are an ISO date with a space or a T, with seconds or only minutes, a date alone
// as midnight, surrounding blanks, a QDate value, milliseconds, and a trailing Z as UTC. Empty,
// null, a day that does not exist and a day/month/year text each give an invalid QDateTime.
void TestDatabase::parseDateTime_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime t(QDate(2026, 12, 14), QTime(10, 5, 6));
    QTest::newRow("full") << QVariant("2026-12-14 10:05:06") << t;
    QTest::newRow("with T") << QVariant("2026-12-14T10:05:06") << t;
    QTest::newRow("minutes") << QVariant("2026-12-14 10:05") << QDateTime(QDate(2026, 12, 14), QTime(10, 5));
    QTest::newRow("date only is midnight") << QVariant("2026-12-14") << QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    QTest::newRow("blanks around") << QVariant(" 2026-12-14 10:05:06 ") << t;
    QTest::newRow("QDate value") << QVariant(QDate(2026, 12, 14)) << QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    QTest::newRow("empty") << QVariant("") << QDateTime();
    QTest::newRow("null") << QVariant() << QDateTime();
    QTest::newRow("no such day") << QVariant("2026-02-30 10:00:00") << QDateTime();
    QTest::newRow("other format") << QVariant("14/12/2026") << QDateTime();
    QTest::newRow("milliseconds") << QVariant("2026-12-14 10:05:06.250")
                                  << QDateTime(QDate(2026, 12, 14), QTime(10, 5, 6, 250));
    QTest::newRow("zone") << QVariant("2026-12-14T10:05:06Z")
                          << QDateTime(QDate(2026, 12, 14), QTime(10, 5, 6), Qt::UTC);
}

void TestDatabase::parseDateTime()
{
    QFETCH(QVariant, value);
    QFETCH(QDateTime, expected);
    QCOMPARE(Sql::parseDateTime(value), expected);
    // parseDate must agree with the date part of parseDateTime, so each invalid row must also give
    // an invalid QDate.
    QCOMPARE(Sql::parseDate(value), expected.date());
}

void TestDatabase::yesNoStoredAsMinusOne()
{
    PlatformFixture fx;
    // The flag columns are written through Sql::yesNo and read back as -1 for true and 0 for
    // false.
    QVERIFY(fx.exec(QStringLiteral("UPDATE BillInfo SET A_AllowEdit = ?, A_AutoCode = ? WHERE A_ClassName = 'A'"),
                    {Sql::yesNo(true), Sql::yesNo(false)}));
    QCOMPARE(fx.scalar(QStringLiteral("SELECT A_AllowEdit FROM BillInfo WHERE A_ClassName = 'A'")).toInt(), -1);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT A_AutoCode FROM BillInfo WHERE A_ClassName = 'A'")).toInt(), 0);
    // Queries written with "= -1" find the row.
    QCOMPARE(
        fx.scalar(QStringLiteral("SELECT count(*) FROM BillInfo WHERE A_AllowEdit = -1 AND A_ClassName = 'A'")).toInt(),
        1);
}

// Any nonzero number counts as yes, also as text ('2', '2.5', '-1'), while '0.0' is no. 'True',
// 'Y' and bool true are yes. Null, empty, 'N', lower-case 'n' and unrelated text are no.
void TestDatabase::isYes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("-1") << QVariant(-1) << true;
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("longlong -1") << QVariant(qlonglong(-1)) << true;
    QTest::newRow("null") << QVariant() << false;
    QTest::newRow("text -1") << QVariant("-1") << true;
    QTest::newRow("text 0") << QVariant("0") << false;
    QTest::newRow("text empty") << QVariant("") << false;
    QTest::newRow("text True") << QVariant("True") << true;
    QTest::newRow("text Y") << QVariant("Y") << true;
    QTest::newRow("text N") << QVariant("N") << false;
    QTest::newRow("double 0") << QVariant(0.0) << false;
    QTest::newRow("text 2") << QVariant("2") << true;
    QTest::newRow("text 0.0") << QVariant("0.0") << false;
    QTest::newRow("text 2.5") << QVariant("2.5") << true;
    QTest::newRow("text n") << QVariant("n") << false;
    QTest::newRow("other text") << QVariant("abc") << false;
    QTest::newRow("bool true") << QVariant(true) << true;
}

void TestDatabase::isYes()
{
    QFETCH(QVariant, value);
    QFETCH(bool, expected);
    QCOMPARE(Sql::isYes(value), expected);
}

// Unlike isYes, parseBoolText returns no value for empty or unknown text, and 'Y' is not a boolean
// text here. Numbers are true when nonzero, e.g. '5', and blanks are trimmed.
void TestDatabase::parseBoolText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1 none, 0 false, 1 true
    QTest::newRow("-1") << "-1" << 1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("5") << "5" << 1;
    QTest::newRow("true") << "true" << 1;
    QTest::newRow("FALSE") << "FALSE" << 0;
    QTest::newRow("blanks") << " -1 " << 1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("Y is not a boolean text") << "Y" << -1;
    QTest::newRow("garbage") << "abc" << -1;
}

void TestDatabase::parseBoolText()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<bool> b = Sql::parseBoolText(text);
    QCOMPARE(b.has_value() ? int(*b) : -1, expected);
    // boolText writes true as -1, matching yesNo. isFlagOn accepts only upper-case Y.
    QCOMPARE(Sql::boolText(true), QStringLiteral("-1"));
    QCOMPARE(Sql::boolText(false), QStringLiteral("0"));
    QVERIFY(Sql::isFlagOn(QStringLiteral("Y")));
    QVERIFY(!Sql::isFlagOn(QStringLiteral("y")));
}

// bytes is the GBK length, limit a byte budget, and truncated the longest prefix that fits.
// Chinese takes 2 bytes and ASCII 1. '送货单' is 6 bytes, and with limit 5 the third character would
// need bytes 5–6, so 4 bytes are kept. For 'a送b' with limit 2, '送' would reach byte 3, so only 'a'
// is kept.
void TestDatabase::gbkLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("truncated");
    QTest::newRow("ascii") << "abc" << 3 << 2 << "ab";
    QTest::newRow("chinese") << "送货单" << 6 << 5 << "送货";
    QTest::newRow("mixed") << "a送b" << 4 << 2 << "a";
    QTest::newRow("full-width point") << "NO．" << 4 << 4 << "NO．";
    QTest::newRow("empty") << "" << 0 << 3 << "";
}

void TestDatabase::gbkLength()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(int, limit);
    QFETCH(QString, truncated);
    // Without a GBK codec every comparison below would fail on every row, so its absence is
    // reported first.
    QVERIFY(Sql::gbkAvailable());
    QCOMPARE(Sql::gbkByteLength(text), qsizetype(bytes));
    QCOMPARE(Sql::toGbk(text).size(), qsizetype(bytes));
    // Encoding and decoding must give back the same text, so no character is lost on the way.
    QCOMPARE(Sql::fromGbk(Sql::toGbk(text)), text);
    QCOMPARE(Sql::truncateToGbkBytes(text, limit), truncated);
}

// Characters outside the BMP (emoji, rare CJK of extension B) are four bytes in GB18030, GBK's extension;
// a byte-limited cut keeps or drops such a character whole, never half of its surrogate pair.
void TestDatabase::gbkLengthOutsideBmp_data()
{
    // 'a'+smile+'b' is 1+4+1 = 6 bytes. With limit 4 the emoji would need bytes 2–5, so only 'a'
    // stays, and limit 5 fits it. '送'+extB+'货' is 2+4+2 = 8, and limit 6 keeps the first two. The
    // thumb is two code points of 4 bytes each, so 'x'+thumb is 9 and limit 8 keeps only 'x'. A
    // lone high surrogate counts as 1 byte and is kept.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("truncated");
    const QString smile = QString::fromUcs4(U"\U0001F600");
    const QString extB = QString::fromUcs4(U"\U00020000");
    const QString thumb = QString::fromUcs4(U"\U0001F44D\U0001F3FD"); // one sign with its skin tone
    QTest::newRow("emoji") << smile << 4 << 4 << smile;
    QTest::newRow("emoji over the limit") << smile << 4 << 3 << "";
    QTest::newRow("emoji one byte short") << "a" + smile + "b" << 6 << 4 << "a";
    QTest::newRow("emoji fits exactly") << "a" + smile + "b" << 6 << 5 << "a" + smile;
    QTest::newRow("extension B beside Chinese") << "送" + extB + "货" << 8 << 6 << "送" + extB;
    QTest::newRow("two emoji") << smile + smile << 8 << 7 << smile;
    QTest::newRow("emoji sequence stays whole") << "x" + thumb << 9 << 8 << "x";
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + "a" << 2 << 2 << QString(QChar(0xD83D)) + "a";
}

void TestDatabase::gbkLengthOutsideBmp()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(int, limit);
    QFETCH(QString, truncated);
    QCOMPARE(Sql::gbkByteLength(text), qsizetype(bytes));
    const QString cut = Sql::truncateToGbkBytes(text, limit);
    QCOMPARE(cut, truncated);
    QVERIFY(Sql::gbkByteLength(cut) <= limit);
    // Whenever something was cut off, the kept part must not end in a high surrogate, i.e. half a
    // pair. The lone-surrogate row is not cut, so this check skips it.
    if (!cut.isEmpty() && text.size() > cut.size())
        QVERIFY(!cut.back().isHighSurrogate());
}

// A statement that cannot be prepared is reported with its own cause (not what binding to it afterwards
// says), in Chinese first, with SQLite's text as the detail line.
void TestDatabase::failuresToldInChinese()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QSqlQuery q(fx.db());
    QString error;
    // The missing table makes preparing fail. Binding the one value afterwards would produce a
    // parameter-count error, and its absence from the text shows that error did not replace the
    // real cause.
    QVERIFY(!Database::execute(q, QStringLiteral("Select A_Code From NoSuchTable Where A_Code = ?"), {"x"}, &error));
    QVERIFY2(error.startsWith(QStringLiteral("数据库中缺少所需的数据表")), qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("\n详细信息：no such table: NoSuchTable")), qPrintable(error));
    QVERIFY(!error.contains(QStringLiteral("Parameter count")));

    // DataSet on con1 reports the same way but throws DataSetError instead. QFAIL catches an open
    // that succeeds when it should not.
    DataSet ds(Database::kCon1);
    try {
        ds.open(QStringLiteral("Select NoSuchColumn From Employee Where A_Code = ?"), {"admin"});
        QFAIL("opened");
    } catch (const DataSetError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("数据库中的数据表缺少所需的字段")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("详细信息：no such column: NoSuchColumn")));
    }
    // describeError maps a raw SQLite text by itself: a locked database and a read-only file each
    // get their own Chinese lead.
    QVERIFY(Database::describeError(QStringLiteral("database is locked"))
                .startsWith(QStringLiteral("数据库正被其他用户或工作站占用")));
    QVERIFY(Database::describeError(QStringLiteral("attempt to write a readonly database"))
                .startsWith(QStringLiteral("数据库文件是只读的")));
}

// Cuts keep whole characters: never half of a surrogate pair, an accent without its letter or part of
// an emoji sequence.
void TestDatabase::truncateToWidth_data()
{
    // width counts UTF-16 units. The smile is two units, so with width 3 only 'ab' fits, and with
    // width 4 'ab'+smile is kept. For 'x'+e+accent+'y' at width 2, keeping 'e' would split it from
    // its accent, so only 'x' stays. The family sequence is 5 units, so width 4 keeps just 'a'.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("cut");
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two units
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"); // man ZWJ woman
    const QString accented = QStringLiteral("e") + QChar(0x0301);
    QTest::newRow("fits") << "送货单" << 3 << "送货单";
    QTest::newRow("chinese") << "送货单" << 2 << "送货";
    QTest::newRow("emoji at the limit") << QString(QStringLiteral("ab") + smile) << 3 << "ab";
    QTest::newRow("emoji inside the limit")
        << QString(QStringLiteral("ab") + smile + "c") << 4 << QString("ab" + smile);
    QTest::newRow("accent stays with its letter") << QString("x" + accented + "y") << 2 << "x";
    QTest::newRow("emoji sequence whole or not at all") << QString("a" + family) << 4 << "a";
    QTest::newRow("zero width") << "abc" << 0 << "";
}

void TestDatabase::truncateToWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, cut);
    const QString got = Sql::truncateToWidth(text, width);
    QCOMPARE(got, cut);
    QVERIFY(got.size() <= width);
    // A split surrogate pair would not survive the trip through UTF-8 unchanged, so equality shows
    // no pair was cut.
    QCOMPARE(QString::fromUtf8(got.toUtf8()), got); // valid UTF-8 once stored
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication without a GUI. The moc include
// supplies the meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
