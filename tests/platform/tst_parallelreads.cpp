/*
 * Checks reading several statements at once against the database file: firstRows takes the file, a
 * list of statements with their bound values, a callback that readies each connection and an error
 * string, and gives either one first row per statement in the given order or nothing. The first
 * test fills 300 customers, then checks each row, the callback count, that the file's bytes are
 * unchanged and that no connection remains. The second puts one failing case among good statements
 * and expects no rows and a message.
 */
#include "platform/db/Database.h"
#include "platform/db/ParallelReads.h"
#include "tests/common/PlatformFixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

// Reads run side by side on connections of their own: each gives its own first row, in order, with its
// own bound values; any failure gives nothing (the caller then reads on its own connection), and the
// file is only ever read.
class TestParallelReads : public QObject
{
    Q_OBJECT
private slots:
    void rowsInOrder();
    void failuresGiveNothing_data();
    void failuresGiveNothing();
};

namespace {
// Adds customers K1 to K300 through a recursive count, so the numeric part of each code runs 1 to
// 300.
const QString kSetUp = QStringLiteral(
    "Insert Into Client (Code, Name) With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 300) "
    "Select 'K' || i, '客户' || i From n");
}

void TestParallelReads::rowsInOrder()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QVERIFY(fx.exec(kSetUp));
    const QString file = Database::fileName(Database::kCon1);
    // The file's bytes before the reads, compared at the end to show the reads wrote nothing.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QList<ParallelReads::Read> reads;
    // Each read counts codes above i*50, takes the smallest and echoes i from its first bound
    // value; for i = 2 that is 200 rows above 100, smallest 101, so the row is {200, 101, 2}.
    for (int i = 0; i < 6; ++i)
        reads << ParallelReads::Read{
            QStringLiteral("select count(*), min(cast(substr(Code, 2) as integer)), ? from Client "
                           "where cast(substr(Code, 2) as integer) > ?"),
            {i, i * 50}};
    // A read without rows gives an empty row.
    reads << ParallelReads::Read{QStringLiteral("select Name from Client where Code = ?"), {QStringLiteral("无")}};
    int prepared = 0;
    QMutex mutex;
    QString error;
    const auto rows = ParallelReads::firstRows(
        file, reads,
        [&](const QSqlDatabase &db) {
            // The count is guarded because reads running side by side can call the callback at the
            // same time; it must run once per read.
            QMutexLocker lock(&mutex);
            ++prepared;
            // Readying succeeds only when the connection handed over is open.
            return db.isOpen();
        },
        &error);
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(prepared, int(reads.size()));
    QCOMPARE(rows->size(), reads.size());
    for (int i = 0; i < 6; ++i)
        QCOMPARE(rows->at(i), (QVariantList{300 - i * 50, i * 50 + 1, i}));
    QVERIFY(rows->at(6).isEmpty());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // No connection is left behind.
    for (const QString &name : QSqlDatabase::connectionNames())
        QVERIFY2(!name.startsWith(QStringLiteral("parallel_read_")), qPrintable(name));
}

void TestParallelReads::failuresGiveNothing_data()
{
    QTest::addColumn<QString>("file"); // "" for the program's SalesDB.db
    QTest::addColumn<QString>("bad");  // a statement among good ones
    QTest::addColumn<bool>("prepares");
    QTest::newRow("statement fails") << ""
                                     << "select nosuchcolumn from Client" << true;
    QTest::newRow("writes refused") << ""
                                    << "insert into Client (Code, Name) values ('X', 'Y') returning Code" << true;
    QTest::newRow("connection not readied") << ""
                                            << "select 1" << false;
    QTest::newRow("file gone") << "gone.db"
                               << "select 1" << true;
}

void TestParallelReads::failuresGiveNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, bad);
    QFETCH(bool, prepares);
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // An empty file column means the program's own database; otherwise a name in the fixture's
    // temporary folder, which for gone.db does not exist.
    const QString path = file.isEmpty() ? Database::fileName(Database::kCon1) : fx.tempDir() + file;
    const QList<ParallelReads::Read> reads = {
        {QStringLiteral("select count(*) from Client"), {}}, {bad, {}}, {QStringLiteral("select 2"), {}}};
    QString error;
    const auto rows = ParallelReads::firstRows(
        path, reads, [prepares](const QSqlDatabase &) { return prepares; }, &error);
    QVERIFY(!rows);
    QVERIFY(!error.isEmpty());
    // Trying to read the missing file must not have created it.
    QVERIFY(!QFile::exists(fx.tempDir() + QStringLiteral("gone.db")));
    // The refused insert left no customer X behind.
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from Client where Code = 'X'")).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestParallelReads)
#include "tst_parallelreads.moc"
