/*
 * Tests SchemaUpgrade::run against small SQLite files. Each file is built straight through the
 * QSQLITE driver at a chosen user_version, then opened with Database::open under kConnection. Each
 * case checks the outcome, the user_version left behind, the error text and what lands in the
 * backup folder. plan() gives a two-step path to version 3 plus a guarded row insert, and
 * makeShop() must finish and release its own connection before the file is opened. On any failure
 * the file must stay byte-for-byte as it was with no snapshot kept, and a process file-size limit
 * makes the disk refuse writes part-way.
 */
#include "platform/db/Database.h"
#include "platform/db/SchemaUpgrade.h"
#include "tests/common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using SchemaUpgrade::Outcome;

namespace {

// One connection name is shared by Database::open, run, scalar and close, so each test removes it
// at its end to let the next test add it again.
const QString kConnection = QStringLiteral("upgrade-under-test");
const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 0, 0));

// A small database's way forward: version 2 adds a table, version 3 a column; the delivered row is keyed.
SchemaUpgrade::Plan plan(const QByteArray &step3, const QByteArray &rows)
{
    SchemaUpgrade::Plan p;
    p.fileName = QStringLiteral("Shop.db");
    p.version = 3;
    p.baseTables = {QStringLiteral("Item")};
    // Each step carries its version, the name the error shows as the step, and its SQL. Step 2
    // creates Price, so it fails on any file that already has it, and the version-2 case relies on
    // that.
    p.steps = {
        {2, QStringLiteral("002.sql"), "CREATE TABLE Price (item TEXT);\nCREATE INDEX Price_item ON Price (item);"},
        {3, QStringLiteral("003.sql"), step3}};
    // When the row insert fails, the error names this as the step, as the "delivered rows fail"
    // case expects.
    p.rowsName = QStringLiteral("补充系统自带的样式");
    p.rows = rows;
    return p;
}

const QByteArray kStep3 = "ALTER TABLE Price ADD COLUMN amount REAL;";
// The NOT EXISTS guard means running the insert leaves exactly one STD row, which the Upgraded
// branch counts as 1.
const QByteArray kRows =
    "INSERT INTO Item (code) SELECT 'STD' WHERE NOT EXISTS (SELECT 1 FROM Item WHERE code = 'STD');";

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    // An unopenable file yields an empty array, so a comparison with bytes read earlier differs
    // unless both reads failed.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Database::open() never makes a database: a new file of the given version is made here, with `items`
// rows of a trader's length when it is one of ours.
bool makeShop(const QString &file, int fileVersion, bool ours, int items = 0)
{
    bool ok = false;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        raw.setDatabaseName(file);
        if (raw.open()) {
            QSqlQuery q(raw);
            // A file that is not ours lacks Item, which the refusal case expects to be named as
            // the missing table.
            ok = q.exec(ours ? QStringLiteral("CREATE TABLE Item (code TEXT)")
                             : QStringLiteral("CREATE TABLE Other (x)"));
            // The schema is built as the earlier steps would have left it, so only the later steps
            // have anything left to do.
            if (fileVersion >= 2)
                ok = ok && q.exec(QStringLiteral("CREATE TABLE Price (item TEXT)"));
            if (fileVersion >= 3)
                ok = ok && q.exec(QStringLiteral("ALTER TABLE Price ADD COLUMN amount REAL"));
            // All row inserts go in one transaction, which keeps the 2000 rows of the full-disk
            // test quick to write.
            ok = ok && raw.transaction();
            for (int i = 0; ok && i < items; ++i)
                ok = q.exec(
                    QStringLiteral("INSERT INTO Item (code) VALUES ('%1 不锈钢六角头螺栓 M12×150 全牙 镀锌 8.8级')")
                        .arg(100000 + i));
            ok = ok && raw.commit();
            // user_version is written last. fileVersion 0 leaves it at 0, which run treats as
            // version 1.
            ok = ok && q.exec(QStringLiteral("PRAGMA user_version = %1").arg(fileVersion));
            raw.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    return ok;
}

// A folder holding the database file and the backup folder its snapshot goes to.
struct ShopFolder
{
    QTemporaryDir dir;
    // Members initialise in declaration order, so dir exists before file and folder are derived
    // from its path.
    QString file = dir.filePath(QStringLiteral("Shop.db"));
    QString folder = dir.filePath(QStringLiteral("Backup"));
    // Checking validity also creates the Backup folder. mkpath returns true when the folder is
    // already there.
    bool isValid() const { return dir.isValid() && QDir().mkpath(folder); }
};

QVariant scalar(const QString &sql)
{
    // Passing false reuses the connection the test opened instead of opening it again.
    QSqlQuery q(QSqlDatabase::database(kConnection, false));
    // A failed query or no row gives a null QVariant, whose toInt() is 0.
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void cases_data();
    void cases();
    void columnsChecked();
    void fullDiskLeavesNothing_data();
    void fullDiskLeavesNothing();
};

void TestSchemaUpgrade::cases_data()
{
    QTest::addColumn<int>("fileVersion");
    QTest::addColumn<bool>("ours"); // the file has the base tables
    QTest::addColumn<QByteArray>("step3");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<bool>("withFolder");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("versionAfter");
    QTest::addColumn<QString>("message");

    QTest::newRow("version 1: both steps and the rows")
        << 1 << true << kStep3 << kRows << true << int(Outcome::Upgraded) << 3 << QString();
    QTest::newRow("no version counts as 1")
        << 0 << true << kStep3 << kRows << true << int(Outcome::Upgraded) << 3 << QString();
    // Step 2 would fail on this file (the table is there): only step 3 may run.
    QTest::newRow("version 2: the last step only")
        << 2 << true << kStep3 << kRows << true << int(Outcome::Upgraded) << 3 << QString();
    QTest::newRow("current: nothing") << 3 << true << kStep3 << kRows << true << int(Outcome::Current) << 3
                                      << QString();
    QTest::newRow("newer: refused") << 4 << true << kStep3 << kRows << true << int(Outcome::Refused) << 4
                                    << QStringLiteral("的版本（4）比本程序能使用的版本（3）新");
    QTest::newRow("not the system's: refused")
        << 1 << false << kStep3 << kRows << true << int(Outcome::Refused) << 1 << QStringLiteral("缺少数据表 Item");
    // The first statement of the step (and all of step 2) ran before the failure: all of it is undone.
    QTest::newRow("a step fails half-way")
        << 1 << true << QByteArray(kStep3 + "\nINSERT INTO Nowhere VALUES (1);") << kRows << true
        << int(Outcome::Failed) << 1
        << QStringLiteral("“%1”从第1版升级到第3版失败（步骤：003.sql），文件未作任何改动。\n数据库中缺少所需的数据表，"
                          "数据库文件不是本系统的或版本不符。\n详细信息：no such table: Nowhere");
    QTest::newRow("the delivered rows fail")
        << 1 << true << kStep3 << QByteArray("INSERT INTO Item (nocolumn) VALUES (1);") << true << int(Outcome::Failed)
        << 1 << QStringLiteral("（步骤：补充系统自带的样式），文件未作任何改动。");
    // withFolder false makes the test pass an empty folder string to run.
    QTest::newRow("no backup folder") << 1 << true << kStep3 << kRows << false << int(Outcome::Failed) << 1
                                      << QStringLiteral("没有保存升级前副本的备份文件夹，文件未作任何改动。");
}

void TestSchemaUpgrade::cases()
{
    QFETCH(int, fileVersion);
    QFETCH(bool, ours);
    QFETCH(QByteArray, step3);
    QFETCH(QByteArray, rows);
    QFETCH(bool, withFolder);
    QFETCH(int, outcome);
    QFETCH(int, versionAfter);
    QFETCH(QString, message);
    const ShopFolder shop;
    QVERIFY(shop.isValid());
    const QString &file = shop.file;
    const QString &folder = shop.folder;
    QVERIFY(makeShop(file, fileVersion, ours));
    // The bytes are taken before opening, so failure cases can compare the whole file afterwards.
    const QByteArray before = bytesOf(file);

    QString error;
    QVERIFY2(Database::open(kConnection, file, &error), qPrintable(error));
    const SchemaUpgrade::Result r = SchemaUpgrade::run(QSqlDatabase::database(kConnection, false), plan(step3, rows),
                                                       withFolder ? folder : QString(), kNow);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(scalar(QStringLiteral("PRAGMA user_version")).toInt(), versionAfter);
    QVERIFY2(
        r.error.contains(message.contains(QLatin1String("%1")) ? message.arg(QDir::toNativeSeparators(file)) : message),
        qPrintable(r.error));
    // The folder always exists because ShopFolder made it, even when run was given none, so an
    // empty listing proves no snapshot was written.
    const QStringList snapshots = QDir(folder).entryList(QDir::Files);
    if (r.outcome == Outcome::Upgraded) {
        QVERIFY(r.error.isEmpty());
        QCOMPARE(
            scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('Price') WHERE name = 'amount'")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Item WHERE code = 'STD'")).toInt(), 1);
        // qMax maps version 0 to 1 in the name, and the timestamp part comes from kNow.
        const QString name = QStringLiteral("Shop_V%1_BeforeUpgrade_20261214100000.db").arg(qMax(fileVersion, 1));
        QCOMPARE(snapshots, QStringList{name});
        QCOMPARE(r.snapshot, folder + QLatin1Char('/') + name);
        QCOMPARE(r.fromVersion, qMax(fileVersion, 1));
    } else {
        // Nothing written, nothing kept.
        Database::close(kConnection);
        // The connection is closed first, so the bytes compared are what is on disk once it has
        // let go of the file.
        QCOMPARE(bytesOf(file), before);
        QCOMPARE(snapshots, QStringList{});
    }
    Database::close(kConnection);
    QSqlDatabase::removeDatabase(kConnection);
}

// The columns a program needs are named when missing; a missing table is left to the table check.
void TestSchemaUpgrade::columnsChecked()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Shop.db"));
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        QVERIFY(QSqlQuery(raw).exec(QStringLiteral("CREATE TABLE Item (code TEXT, Name TEXT)")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    QVERIFY(Database::open(kConnection, file));
    const QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    QString error;
    // Gone does not exist, yet the check passes: a missing table is not reported here.
    QVERIFY(SchemaUpgrade::checkColumns(db,
                                        {{QStringLiteral("Item"), {QStringLiteral("code"), QStringLiteral("name")}},
                                         {QStringLiteral("Gone"), {QStringLiteral("x")}}},
                                        &error));
    // The last argument is the file name shown in the message, and missing columns are listed in
    // the order asked.
    QVERIFY(!SchemaUpgrade::checkColumns(
        db, {{QStringLiteral("Item"), {QStringLiteral("code"), QStringLiteral("price"), QStringLiteral("unit")}}},
        &error, QStringLiteral("商店.db")));
    QCOMPARE(error,
             QStringLiteral("数据库文件“商店.db”不是本系统的数据库，或版本不符：数据表 Item 缺少字段 price、unit。"));
    Database::close(kConnection);
    QSqlDatabase::removeDatabase(kConnection);
}

// An upgrade the disk refuses, at the snapshot or at the upgrade itself, leaves the file as it was and
// nothing beside it or in the backup folder, hidden files (journals of a copy) included. The file size
// limit stands in for a full disk: both stop the write.
void TestSchemaUpgrade::fullDiskLeavesNothing_data()
{
    QTest::addColumn<int>("limitPages"); // the file size limit, in pages of the file: -1 its own size
    QTest::addColumn<QString>("message");
    QTest::newRow("snapshot refused at its first page") << 1 << QStringLiteral("无法保存升级前的副本");
    QTest::newRow("snapshot cut off half-way") << 16 << QStringLiteral("无法保存升级前的副本");
    QTest::newRow("upgrade cut off") << -1 << QStringLiteral("（步骤：");
}

void TestSchemaUpgrade::fullDiskLeavesNothing()
{
    QFETCH(int, limitPages);
    QFETCH(QString, message);
    const ShopFolder shop;
    QVERIFY(shop.isValid());
    QVERIFY(makeShop(shop.file, 1, true, 2000));
    const QByteArray before = bytesOf(shop.file);
    // The SQLite header stores the page size big-endian at offsets 16 and 17. For example, bytes
    // 0x10 and 0x00 give 4096.
    const qint64 pageSize = (quint8(before.at(16)) << 8) | quint8(before.at(17));
    QVERIFY(before.size() >= 32 * pageSize); // the snapshot needs more pages than either limit allows
    QString error;
    QVERIFY2(Database::open(kConnection, shop.file, &error), qPrintable(error));

    SchemaUpgrade::Result r;
    {
        // With limit -1 the cap equals the file's own size, so a same-size snapshot fits but
        // growing the file during the steps does not. The limit lasts only for this block.
        const FileSizeLimit limit(rlim_t(limitPages < 0 ? before.size() : limitPages * pageSize));
        QVERIFY(limit.isSet());
        r = SchemaUpgrade::run(QSqlDatabase::database(kConnection, false), plan(kStep3, kRows), shop.folder, kNow);
    }

    QCOMPARE(int(r.outcome), int(Outcome::Failed));
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
    Database::close(kConnection);
    QSqlDatabase::removeDatabase(kConnection);
    QCOMPARE(bytesOf(shop.file), before);
    // Hidden and System are included so that journal files left by a cut-off copy would also show
    // up.
    QCOMPARE(QDir(shop.folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    // Only Files are listed, so the Backup directory itself does not appear, and Shop.db must be
    // the only file.
    QCOMPARE(QDir(shop.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("Shop.db")});
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
