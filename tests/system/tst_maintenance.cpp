/*
 * Tests for the data maintenance layer: backup, checking a database file, restore, and
 * initialisation, both through the free functions and through the backup, restore and
 * initialisation windows. Each test builds its own TestFixture, which provides a scratch program
 * folder, a temp folder, an open database and a message service whose answers are queued in
 * advance. The helpers in the anonymous namespaces create the delivery-note tables, insert notes
 * with their lines, and write backup files in many damaged or foreign shapes. Those files feed the
 * check and restore tests, which assert the reported FileCheck value and the error text. A killed
 * restore runs in a separate process and must leave a usable database.
 */
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "system/BackupWindows.h"
#include "system/DataMaintenance.h"
#include "system/SysInitWindow.h"
#include "tests/common/ScratchDatabase.h"
#include "tests/common/TestFixture.h"
#include "tests/system/KilledRestore.h"
#include "tests/system/MarkedBackup.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <unistd.h>

using namespace DataMaintenance;

namespace {

// The delivery-note tables as the notes and master-data windows define them, for databases that do not
// carry them yet.
void ensureNoteTables(TestFixture &fx)
{
    // IF NOT EXISTS lets this run on a database that already has some of these tables without
    // failing; all text columns use NOCASE so that lookups behave as in the delivered schema.
    const char *ddl[] = {
        "CREATE TABLE IF NOT EXISTS xsfh (sid INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT COLLATE NOCASE, "
        "clientname TEXT COLLATE NOCASE, orderdate TEXT)",
        "CREATE TABLE IF NOT EXISTS xsfh_content (ID INTEGER PRIMARY KEY AUTOINCREMENT, MainForm TEXT COLLATE NOCASE, "
        "itemname TEXT COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS Client (ID INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS ItemCode (ID INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS tProductType (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS Options (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS tQuotation (ID INTEGER PRIMARY KEY AUTOINCREMENT, ClientCode TEXT COLLATE NOCASE)",
    };
    // QVERIFY2 reports the failing statement as its message, so a broken DDL line is named in the
    // test output.
    for (const char *s : ddl)
        QVERIFY2(fx.exec(QString::fromLatin1(s)), s);
}

// Adds one note header with the given code and order date, plus `lines` content rows whose
// MainForm holds that code; the code is the only link between a note and its lines.
void addNote(TestFixture &fx, const QString &code, const QString &date, int lines)
{
    QVERIFY(fx.exec(QStringLiteral("insert into xsfh (code, clientname, orderdate) values (?, 'c', ?)"), {code, date}));
    for (int i = 0; i < lines; ++i)
        QVERIFY(fx.exec(QStringLiteral("insert into xsfh_content (MainForm, itemname) values (?, 'p')"), {code}));
}

// Table names are concatenated into the SQL rather than bound, because SQLite cannot bind
// identifiers; callers pass only fixed names.
int count(TestFixture &fx, const QString &table)
{
    return fx.scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

} // namespace

// Each `_data` slot supplies the rows that QtTest runs through the slot of the same name without
// the suffix.
class TestMaintenance : public QObject
{
    Q_OBJECT
private slots:
    void suggestedName();
    void backupWhileWritten();
    void backupFolders();
    void checks_data();
    void checks();
    void restoreGoodBackup();
    void restoreRefusesBadFiles_data();
    void restoreRefusesBadFiles();
    void restoreKilledPartWay_data();
    void restoreKilledPartWay();
    void initialisation_data();
    void initialisation();
    void initialisationAllOrNothing();
    void initialisationWindow();
    void restoreWindow();
    void backupWindow();
};

void TestMaintenance::suggestedName()
{
    // The expected name puts the file under the Backup folder of the given program path. The hour
    // appears as a single digit, while minutes and seconds keep two digits each.
    const QString name = suggestedBackupFile(QStringLiteral("/p/"), QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    QCOMPARE(name, QStringLiteral("/p/Backup/Sys_2026121490507.dat"));
}

void TestMaintenance::backupWhileWritten()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    // Rows of a delivered table: a backup carries no table of its own.
    QVERIFY(fx.exec(QStringLiteral("insert into Options (A_Type, A_Name) values ('探测', '1')")));
    // Another connection is half-way through a write when the backup starts.
    const QString other = QStringLiteral("writer");
    {
        // A second connection to the same database file holds an uncommitted write while the
        // backup runs, so the backup must read a consistent snapshot and must not block.
        QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        w.setDatabaseName(fx.programFile(Database::kSalesDbFile));
        QVERIFY(w.open());
        QSqlQuery q(w);
        // BEGIN IMMEDIATE takes the write lock at once, so the insert that follows stays
        // uncommitted until the commit after the backup.
        QVERIFY(q.exec(QStringLiteral("begin immediate")));
        QVERIFY(q.exec(QStringLiteral("insert into Options (A_Type, A_Name) values ('探测', '2')")));

        const QString file = fx.programDir() + QStringLiteral("Backup/b.dat");
        QString error;
        // The backup succeeds while the other write is still open; the only committed 探测 row is
        // the one inserted through fx.
        QVERIFY2(backup(fx.db(), file, fx.programDir(), &error), qPrintable(error));
        QVERIFY(q.exec(QStringLiteral("commit")));
        // Committing only after the backup means the second row cannot be in the file, so the
        // count of 1 below proves the backup saw committed data only.
        QCOMPARE(checkDatabaseFile(file), FileCheck::Ok);
        // The snapshot holds what was committed when it was taken.
        QCOMPARE(ScratchDatabase::scalarIn(file, QStringLiteral("select count(*) from Options where A_Type = '探测'"))
                     .toInt(),
                 1);
        // The connection object must go out of scope before removeDatabase, or Qt warns that the
        // connection is still in use; the inner block ensures that.
        w.close();
    }
    QSqlDatabase::removeDatabase(other);
}

void TestMaintenance::backupFolders()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QString error;
    // A target folder that does not exist makes the backup fail without creating the folder. The
    // program's Backup folder is not created as a side effect either, as the next two checks
    // confirm.
    QVERIFY(!backup(fx.db(), fx.tempDir() + QStringLiteral("nowhere/x.dat"), fx.programDir(), &error));
    QVERIFY(error.contains(QStringLiteral("不存在")));
    QVERIFY(!QDir(fx.tempDir() + QStringLiteral("nowhere")).exists());
    QVERIFY(!QDir(fx.programDir() + QStringLiteral("Backup")).exists());
    // This call succeeds although the program's Backup folder was missing just before, so the
    // backup function makes that folder itself.
    QVERIFY(backup(fx.db(), fx.programDir() + QStringLiteral("Backup/x.dat"), fx.programDir(), &error));
    // Never over the database in use.
    fx.exec(QStringLiteral("insert into SysLog (A_Code) values ('still here')"));
    // Targeting the live database file is refused, and the row inserted just before survives, so
    // the file was not overwritten.
    QVERIFY(!backup(fx.db(), fx.programFile(Database::kSalesDbFile), fx.programDir(), &error));
    QVERIFY(error.contains(QStringLiteral("正在使用")));
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from SysLog where A_Code = 'still here'")).toInt(), 1);
}

void TestMaintenance::checks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    // Each row pairs a kind understood by makeFile with the FileCheck value expected. The enum is
    // stored as int because QTest columns need a registered type.
    QTest::newRow("good") << "good" << int(FileCheck::Ok);
    QTest::newRow("missing") << "missing" << int(FileCheck::Missing);
    QTest::newRow("text file") << "text" << int(FileCheck::NotDatabase);
    QTest::newRow("other database") << "foreign" << int(FileCheck::Foreign);
    QTest::newRow("damaged") << "damaged" << int(FileCheck::Damaged);
    QTest::newRow("empty") << "empty" << int(FileCheck::NotDatabase);
    QTest::newRow("truncated") << "cut:half" << int(FileCheck::Incomplete);
}

namespace {
// Writes a file of the given kind into `dir` and returns its path.
QString makeFile(TestFixture &fx, const QString &kind)
{
    // Every kind writes `<tempDir><kind>.dat`. The "missing" kind matches no branch, so its path
    // is returned without a file being created.
    const QString file = fx.tempDir() + kind + QStringLiteral(".dat");
    if (kind == QLatin1String("good")) {
        QString error;
        // "good" is a real backup of the fixture database, so it must check as Ok.
        backup(fx.db(), file, fx.programDir(), &error);
    } else if (kind == QLatin1String("text")) {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("这不是数据库\n");
    } else if (kind == QLatin1String("foreign")) {
        const QString name = QStringLiteral("foreign");
        {
            // A SQLite file holding only an unrelated table, valid as a database but not one of
            // this system's; checks() expects the detail text to mention the DataBaseInfo table.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            db.open();
            QSqlQuery(QStringLiteral("create table Other (a text)"), db);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    } else if (kind == QLatin1String("newer")) {
        QString error;
        backup(fx.db(), file, fx.programDir(), &error);
        // A real backup whose user_version is raised above any version the program supports, which
        // restore reports as a newer version.
        ScratchDatabase::execIn(file, {QStringLiteral("PRAGMA user_version = 999")});
    } else if (kind == QLatin1String("empty") || kind == QLatin1String("random") || kind == QLatin1String("zeros")) {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        QByteArray bytes;
        if (kind == QLatin1String("random")) {
            // A fixed seed makes the "random" file the same on every run, so the expected header
            // rejection is reproducible.
            QRandomGenerator gen(20261214);
            for (int i = 0; i < 64 * 1024; ++i)
                bytes += char(gen.bounded(256));
        } else if (kind == QLatin1String("zeros")) {
            bytes = QByteArray(64 * 1024, '\0');
        }
        f.write(bytes);
    } else if (kind.startsWith(QLatin1String("cut:")) || kind == QLatin1String("bad page size")) {
        // A sound backup, then cut or changed: "cut:16" keeps 16 bytes, "cut:page" the first page,
        // "cut:half" half of its pages, "cut:1000" all but 1000 bytes.
        QString error;
        // The sound backup goes to a separate file first, then is read whole and written,
        // shortened or altered, to the target path.
        const QString whole = fx.tempDir() + QStringLiteral("whole.dat");
        QFile::remove(whole);
        backup(fx.db(), whole, fx.programDir(), &error);
        QFile in(whole);
        in.open(QIODevice::ReadOnly);
        QByteArray bytes = in.readAll();
        // Bytes 16 and 17 of a SQLite header hold the page size in big-endian order; the cut
        // lengths below are measured in pages of that size.
        const int page = (quint8(bytes.at(16)) << 8) | quint8(bytes.at(17));
        // For "bad page size" there is no colon, so section() returns an empty string and the
        // final else branch rewrites the page size field.
        const QString how = kind.section(QLatin1Char(':'), 1);
        // Example for "half": a file of 10 pages of 4096 bytes gives 40960 / 4096 / 2 * 4096 =
        // 20480 bytes, exactly five whole pages.
        if (how == QLatin1String("page"))
            bytes.truncate(page);
        else if (how == QLatin1String("half"))
            bytes.truncate(bytes.size() / page / 2 * page);
        else if (how == QLatin1String("1000"))
            bytes.chop(1000);
        else if (!how.isEmpty())
            bytes.truncate(how.toInt());
        else
            bytes.replace(16, 2, QByteArray("\x03\x00", 2)); // 768: no page size at all
        // The shortened or altered bytes replace any earlier content of the target, because
        // WriteOnly truncates the file.
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    } else if (kind == QLatin1String("damaged")) {
        // A sound backup with pages in the middle overwritten.
        QString error;
        // 300 rows of 40 characters make the file span enough pages for the overwrite loop below
        // to hit several of them.
        for (int i = 0; i < 300; ++i)
            fx.exec(QStringLiteral("insert into SysLog (A_Code, A_ActLog) values ('x', ?)"),
                    {QString(40, QLatin1Char('a' + i % 26))});
        backup(fx.db(), file, fx.programDir(), &error);
        QFile f(file);
        f.open(QIODevice::ReadWrite);
        const qint64 size = f.size();
        // Starting at byte 8192 and stepping 12288, each pass overwrites 300 bytes from 100 bytes
        // into the page. For a 40960-byte file that means writes at 8292, 20580 and 32868, after
        // which 45056 ends the loop. The first two pages stay intact, so the header still reads as
        // a database.
        for (qint64 at = 4096 * 2; at + 512 < size; at += 4096 * 3) {
            f.seek(at + 100);
            f.write(QByteArray(300, '\xA5'));
        }
    }
    return file;
}
} // namespace

void TestMaintenance::checks()
{
    QFETCH(QString, kind);
    QFETCH(int, expected);
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QString file = makeFile(fx, kind);
    QString detail;
    // The detail text is filled in by the check; it is inspected only for the foreign case.
    QCOMPARE(int(checkDatabaseFile(file, &detail)), expected);
    if (expected == int(FileCheck::Foreign))
        QVERIFY(detail.contains(QStringLiteral("DataBaseInfo")));
}

void TestMaintenance::restoreGoodBackup()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    // markedBackup and the kMarker queries come from MarkedBackup.h. After restore, the marker
    // value must read "new" and the marker count 1, while the live database before restore has
    // count 0.
    const QString file = markedBackup(fx, QStringLiteral("good.dat"));
    QVERIFY(!file.isEmpty());
    // A row added after the backup must vanish on restore and must reappear in the safety copy,
    // which proves which file holds what.
    QVERIFY(fx.exec(QStringLiteral("insert into SysLog (A_Code) values ('after the backup')")));
    // The time is passed in, so the names of files the restore creates depend on it rather than on
    // the clock.
    const RestoreResult r = restore(file, fx.programDir(), QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    QVERIFY2(r.ok, qPrintable(r.error));
    // con1 is open again, on the restored data.
    QVERIFY(Database::con1().isOpen());
    QCOMPARE(fx.scalar(kMarkerValue).toString(), QStringLiteral("new"));
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from SysLog where A_Code = 'after the backup'")).toInt(), 0);
    // The database as it was is kept.
    QVERIFY(QFile::exists(r.safetyCopy));
    QCOMPARE(ScratchDatabase::scalarIn(r.safetyCopy,
                                       QStringLiteral("select count(*) from SysLog where A_Code = 'after the backup'"))
                 .toInt(),
             1);
    // A leftover rollback journal beside the restored file would mean the replacement was left
    // half done.
    QVERIFY(!QFile::exists(fx.programFile(QStringLiteral("SalesDB.db-journal"))));
}

// Every file that cannot serve is refused with the file named and the cause told; the database stays
// as it was and nothing is left beside it.
void TestMaintenance::restoreRefusesBadFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    // Both prefixes begin with the closing quote that follows the quoted file name in the error,
    // so a match shows the cause directly follows the named file.
    const QString notDatabase = QStringLiteral("”不是数据库文件（");
    const QString incomplete = QStringLiteral("”不完整（");
    QTest::newRow("empty") << "empty" << notDatabase + QStringLiteral("文件是空的");
    QTest::newRow("random bytes") << "random" << notDatabase + QStringLiteral("文件开头没有数据库文件的标记");
    QTest::newRow("zeros") << "zeros" << notDatabase + QStringLiteral("文件开头没有数据库文件的标记");
    QTest::newRow("text file") << "text" << notDatabase + QStringLiteral("文件开头没有数据库文件的标记");
    QTest::newRow("the mark only") << "cut:16"
                                   << incomplete
                                          + QStringLiteral("文件只有 16 字节，连数据库的文件头（100 字节）都不完整");
    // A 100-byte file holds the whole header but not a full first page, so it gets a different
    // explanation than the 16-byte file.
    QTest::newRow("header only") << "cut:100" << incomplete + QStringLiteral("文件只有 100 字节，连第一页（");
    QTest::newRow("first page only") << "cut:page" << incomplete + QStringLiteral("文件头记载的大小为");
    QTest::newRow("truncated to half its pages") << "cut:half" << incomplete + QStringLiteral("文件头记载的大小为");
    QTest::newRow("cut within a page") << "cut:1000" << incomplete + QStringLiteral("文件头记载的大小为");
    // 768 is not a power of two, so the header cannot describe a valid database even though the
    // file length is unchanged.
    QTest::newRow("impossible page size")
        << "bad page size" << QStringLiteral("”已损坏，不能用于恢复！\r文件头中的页大小（768）");
    QTest::newRow("damaged pages") << "damaged" << QStringLiteral("”已损坏，不能用于恢复！");
    QTest::newRow("other database") << "foreign" << QStringLiteral("不是本系统的数据库");
    QTest::newRow("newer version") << "newer" << QStringLiteral("的版本（999）比本程序能使用的版本");
    QTest::newRow("missing") << "missing" << QStringLiteral("”不存在，请选择正确的备份文件！");
}

void TestMaintenance::restoreRefusesBadFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QString file = makeFile(fx, kind);
    // The row inserted before the failed restore must still be there afterwards, proving the live
    // database was not replaced or reopened on other data.
    QVERIFY(fx.exec(QStringLiteral("insert into SysLog (A_Code) values ('keep me')")));
    const RestoreResult r = restore(file, fx.programDir(), QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    QVERIFY(!r.ok);
    // The path is compared in native separators, because the error shows it that way.
    QVERIFY2(r.error.contains(QDir::toNativeSeparators(file)), qPrintable(r.error)); // the file
    QVERIFY2(r.error.contains(says), qPrintable(r.error));                           // and the cause
    QVERIFY(Database::con1().isOpen());
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from SysLog where A_Code = 'keep me'")).toInt(), 1);
    QCOMPARE(checkDatabaseFile(fx.programFile(Database::kSalesDbFile)), FileCheck::Ok);
    // No hidden working files may be left in the program folder after a refused restore.
    QCOMPARE(KilledRestore::hiddenIn(fx.programDir()), QStringList());
}

void TestMaintenance::restoreKilledPartWay_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("newData");
    // For each step before Replaced the old data must survive, so newData is false; once the file
    // has been replaced, the restored data is what remains.
    QTest::newRow("after staging") << int(RestoreStep::Staged) << false;
    QTest::newRow("after the check") << int(RestoreStep::Verified) << false;
    QTest::newRow("after the safety copy") << int(RestoreStep::SafetyCopied) << false;
    QTest::newRow("connections closed") << int(RestoreStep::Closed) << false;
    QTest::newRow("file replaced") << int(RestoreStep::Replaced) << true;
}

void TestMaintenance::restoreKilledPartWay()
{
    QFETCH(int, step);
    QFETCH(bool, newData);
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QString file = markedBackup(fx, QStringLiteral("good.dat"));
    QVERIFY(!file.isEmpty());
    const QString dbFile = fx.programFile(Database::kSalesDbFile);
    // The restore runs in a process of its own that dies at the step.
    QCOMPARE(KilledRestore::restoreKilledAt(fx, file, RestoreStep(step)), KilledRestore::kDiedAtStep);
    // Whatever the step, the file on disk must check as a whole database, never a half-written
    // one.
    QCOMPARE(checkDatabaseFile(dbFile), FileCheck::Ok);
    QCOMPARE(ScratchDatabase::scalarIn(dbFile, kMarkerCount).toInt(), newData ? 1 : 0);
}

void TestMaintenance::initialisation_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("notesLeft");
    QTest::addColumn<int>("linesLeft");
    QTest::addColumn<int>("baseLeft");
    // Columns: the initialise choice as int, the notes and lines expected to remain, and whether
    // master tables keep their rows (1) or are emptied (0).
    QTest::newRow("notes") << 1 << 0 << 0 << 1;
    QTest::newRow("everything") << 2 << 0 << 0 << 0;
    // With the range choice, notes A2 and A3 fall inside the dates and go with their 4 lines. A1
    // and A4 stay, so 2 notes remain, and 3 lines remain: one each for A1 and A4, plus the orphan.
    QTest::newRow("range") << 3 << 2 << 3 << 1;
}

void TestMaintenance::initialisation()
{
    QFETCH(int, choice);
    QFETCH(int, notesLeft);
    QFETCH(int, linesLeft);
    QFETCH(int, baseLeft);
    TestFixture fx;
    QVERIFY(fx.isValid());
    ensureNoteTables(fx);
    addNote(fx, QStringLiteral("A1"), QStringLiteral("2025-12-31 00:00:00"), 1); // before the range
    addNote(fx, QStringLiteral("A2"), QStringLiteral("2026-01-01 00:00:00"), 2);
    addNote(fx, QStringLiteral("A3"), QStringLiteral("2026-12-31 00:00:00"), 2);
    addNote(fx, QStringLiteral("A4"), QStringLiteral("2027-01-01 00:00:00"), 1); // after it
    // An orphan line whose MainForm matches no note tests that range deletion removes only the
    // lines of deleted notes.
    QVERIFY(fx.exec(QStringLiteral("insert into xsfh_content (MainForm, itemname) values ('gone', 'orphan')")));
    // The delivered database may hold rows of its own (pick lists): what is kept is what was there.
    QHash<QString, int> before;
    for (const char *t : {"Client", "ItemCode", "tProductType", "Options", "tQuotation"}) {
        // One default row per master table; the count taken after it is what must remain when
        // master data is kept.
        QVERIFY(fx.exec(QStringLiteral("insert into %1 default values").arg(QString::fromLatin1(t))));
        before[QString::fromLatin1(t)] = count(fx, QString::fromLatin1(t));
    }
    // User accounts and settings must survive every choice, so their counts are captured to
    // compare afterwards.
    const int users = count(fx, QStringLiteral("Employee"));
    const int settings = count(fx, QStringLiteral("DataBaseInfo"));

    QString error;
    QVERIFY2(initialise(fx.db(), InitChoice(choice), QDate(2026, 1, 1), QDate(2026, 12, 31), &error),
             qPrintable(error));
    QCOMPARE(count(fx, QStringLiteral("xsfh")), notesLeft);
    QCOMPARE(count(fx, QStringLiteral("xsfh_content")), linesLeft);
    for (const char *t : {"Client", "ItemCode", "tProductType", "Options", "tQuotation"})
        QCOMPARE(count(fx, QString::fromLatin1(t)), baseLeft ? before.value(QString::fromLatin1(t)) : 0);
    // Grouping the sorted codes proves exactly which notes survived the range deletion.
    if (choice == 3) {
        QCOMPARE(fx.scalar(QStringLiteral("select group_concat(code) from (select code from xsfh order by code)"))
                     .toString(),
                 QStringLiteral("A1,A4"));
        // The lines of the notes kept stay with them, and so does the orphan line.
        QCOMPARE(fx.scalar(QStringLiteral("select count(*) from xsfh_content where MainForm = 'gone'")).toInt(), 1);
    }
    // Only the everything choice also clears the system log.
    if (choice == 2)
        QCOMPARE(count(fx, QStringLiteral("SysLog")), 0);
    QCOMPARE(count(fx, QStringLiteral("Employee")), users);
    QCOMPARE(count(fx, QStringLiteral("DataBaseInfo")), settings);
}

void TestMaintenance::initialisationAllOrNothing()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    ensureNoteTables(fx);
    addNote(fx, QStringLiteral("A1"), QStringLiteral("2026-05-01 00:00:00"), 2);
    QVERIFY(fx.exec(QStringLiteral("insert into Client default values")));
    // Dropping Options makes one of initialise's statements fail, so the whole initialisation must
    // roll back.
    QVERIFY(fx.exec(QStringLiteral("drop table Options"))); // the fourth statement fails
    QString error;
    QVERIFY(!initialise(fx.db(), InitChoice::Everything, QDate(), QDate(), &error));
    // The error names the table whose statement failed, and the rows deleted before the failure
    // come back: Client keeps 1 row and xsfh_content keeps 2.
    QVERIFY(error.contains(QStringLiteral("Options")));
    QCOMPARE(count(fx, QStringLiteral("Client")), 1);
    QCOMPARE(count(fx, QStringLiteral("xsfh_content")), 2);
}

void TestMaintenance::initialisationWindow()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    ensureNoteTables(fx);
    addNote(fx, QStringLiteral("A1"), QStringLiteral("2026-05-01 00:00:00"), 1);
    TFrmSysinitialize w(nullptr, QStringLiteral("系统初始化"));
    // The date fields open on the first and last day of the year and stay disabled until the
    // date-range option is chosen.
    QCOMPARE(w.findChild<QDateEdit *>("fromDate")->date(), QDate(2026, 1, 1));
    QCOMPARE(w.findChild<QDateEdit *>("toDate")->date(), QDate(2026, 12, 31));
    QVERIFY(!w.findChild<QDateEdit *>("fromDate")->isEnabled());
    w.findChild<QRadioButton *>("notesBetween")->setChecked(true);
    QVERIFY(w.findChild<QDateEdit *>("fromDate")->isEnabled() && w.findChild<QDateEdit *>("toDate")->isEnabled());
    // Answering No to the confirmation must leave the note in place; only the Yes that follows
    // deletes it.
    fx.messages().queueAnswer(MessageService::Answer::No);
    w.findChild<QPushButton *>("okButton")->click();
    QCOMPARE(count(fx, QStringLiteral("xsfh")), 1);
    fx.messages().queueAnswer(MessageService::Answer::Yes);
    w.findChild<QPushButton *>("okButton")->click();
    QCOMPARE(count(fx, QStringLiteral("xsfh")), 0);
    // The database as it was is kept first, and the result names the copy.
    const QString safety = fx.programDir() + QStringLiteral("Backup/SalesDB_BeforeInit_20261214100000.db");
    QCOMPARE(fx.messages().texts().last(),
             QStringLiteral("数据删除完毕！\r删除前的数据已另存为：") + QDir::toNativeSeparators(safety));
    QCOMPARE(ScratchDatabase::scalarIn(safety, QStringLiteral("select count(*) from xsfh where code = 'A1'")).toInt(),
             1);
    // The last log entry concatenates action and detail, and records leaving the initialisation
    // window.
    QCOMPARE(fx.scalar(QStringLiteral("select A_Act || A_ActLog from SysLog order by A_ID desc limit 1")).toString(),
             QStringLiteral("退出系统初始化"));
}

void TestMaintenance::restoreWindow()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    const QString good = markedBackup(fx, QStringLiteral("good.dat"));
    TFrmDataRestore w(nullptr, QStringLiteral("数据恢复"));
    // Pressing the button with an empty path only asks for a file; nothing is restored.
    w.findChild<QPushButton *>("RzBitBtn2")->click();
    QCOMPARE(fx.messages().texts().last(), QStringLiteral("请选择一个备份文件！"));
    w.findChild<QLineEdit *>("LabeledEdit1")->setText(fx.tempDir() + QStringLiteral("gone.dat"));
    fx.messages().queueAnswer(MessageService::Answer::Yes);
    w.findChild<QPushButton *>("RzBitBtn2")->click();
    QCOMPARE(fx.messages().texts().last(), QStringLiteral("文件不存在，请选择正确的备份文件！"));
    // A foreign database passes the existence check but fails the restore, shown with an error
    // icon.
    w.findChild<QLineEdit *>("LabeledEdit1")->setText(makeFile(fx, QStringLiteral("foreign")));
    fx.messages().queueAnswer(MessageService::Answer::Yes);
    w.findChild<QPushButton *>("RzBitBtn2")->click();
    QVERIFY(fx.messages().texts().last().startsWith(QStringLiteral("数据库恢复失败！\r")));
    QCOMPARE(fx.messages().boxes().last().icon, MessageService::Icon::Error);
    // Only the good backup, confirmed with Yes, yields the success message and the restored marker
    // value.
    w.findChild<QLineEdit *>("LabeledEdit1")->setText(good);
    fx.messages().queueAnswer(MessageService::Answer::Yes);
    w.findChild<QPushButton *>("RzBitBtn2")->click();
    QVERIFY(fx.messages().texts().last().startsWith(QStringLiteral("数据库恢复成功！")));
    QCOMPARE(fx.scalar(kMarkerValue).toString(), QStringLiteral("new"));
}

void TestMaintenance::backupWindow()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    TFrmBackupData w(nullptr, QStringLiteral("数据备份"));
    // The window proposes a path under the program's Backup folder. The text is converted back to
    // forward slashes before comparing, because the field shows native separators.
    const QString suggested = fx.programDir() + QStringLiteral("Backup/Sys_20261214100000.dat");
    QCOMPARE(QDir::fromNativeSeparators(w.findChild<QLineEdit *>("LabeledEdit1")->text()), suggested);
    w.findChild<QPushButton *>("RzBitBtn2")->click();
    QCOMPARE(fx.messages().texts().last(), QStringLiteral("数据库备份成功！"));
    QCOMPARE(checkDatabaseFile(suggested), FileCheck::Ok);

    // A second window is used so that the field starts from its default again, before the
    // nonexistent nested folder is typed in.
    TFrmBackupData w2(nullptr, QStringLiteral("数据备份"));
    w2.findChild<QLineEdit *>("LabeledEdit1")->setText(fx.tempDir() + QStringLiteral("no/such/folder/x.dat"));
    w2.findChild<QPushButton *>("RzBitBtn2")->click();
    QVERIFY(fx.messages().texts().last().startsWith(QStringLiteral("数据库备份失败！")));
}

int main(int argc, char *argv[]) { return KilledRestore::restoreTestMain<TestMaintenance>(argc, argv); }

#include "tst_maintenance.moc"
