/*
 * Tests compaction of SQLite files. One helper builds a file with many wide rows and then deletes
 * most of them, leaving free pages; another counts rows through its own connection. The tests
 * check that compactFile shrinks the file, keeps the rows and removes a leftover .tmp copy, and
 * that it refuses a missing or non-database file without creating or altering it. They also check
 * that it fails while another connection holds a write transaction and succeeds afterwards.
 * Finally, the main window must compact both program databases and keep its wait box drawn while a
 * reader holds the file.
 */
#include "platform/db/Database.h"
#include "shell/Compaction.h"
#include "shell/MainWindow.h"
#include "shell/WaitWindow.h"
#include "tests/common/TestFixture.h"
#include "tests/common/WindowGrab.h"

#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestCompaction : public QObject
{
    Q_OBJECT

private slots:
    void shrinksAndKeepsData();
    void refusals_data();
    void refusals();
    void lockedFileStaysIntact();
    void mainWindowCompactsBothDatabases();
    void waitBoxStaysDrawnDuringTheWork();

private:
    static bool makeDb(const QString &path, int rows, int keep);
    static int countRows(const QString &path);
};

// The connection lives inside a block so the QSqlDatabase and its query are destroyed before
// removeDatabase. For example, rows 2000 and keep 10 write 2000 rows of 500 characters each, then
// delete 1990, so most of the file's pages are left free.
bool TestCompaction::makeDb(const QString &path, int rows, int keep)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec("PRAGMA journal_mode=DELETE") && q.exec("Create Table T (ID Integer Primary Key, V Text)");
        db.transaction();
        q.prepare("Insert Into T (V) Values (?)");
        for (int i = 0; i < rows && ok; ++i) {
            // The letter cycles with i % 26, so neighbouring rows hold different text.
            q.addBindValue(QString(500, QChar(u'a' + i % 26)));
            ok = q.exec();
        }
        db.commit();
        // An integer primary key numbers the rows 1..rows in insert order, so deleting IDs above
        // keep leaves exactly keep rows.
        ok = ok && q.exec(QString("Delete From T Where ID > %1").arg(keep));
        db.close();
    }
    QSqlDatabase::removeDatabase("make");
    return ok;
}

int TestCompaction::countRows(const QString &path)
{
    // -1 stands for "could not open or count", which keeps a failure apart from an empty table.
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec("Select Count(*) From T") && q.next())
                n = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("count");
    return n;
}

void TestCompaction::shrinksAndKeepsData()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SalesDB.db");
    QVERIFY(makeDb(path, 2000, 10));
    const qint64 before = QFileInfo(path).size();
    // A copy left over from an interrupted compaction of the old kind is cleared away.
    QFile stale(path + ".tmp");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    QString error;
    QVERIFY2(Compaction::compactFile(path, &error), qPrintable(error));
    // With 1990 of 2000 rows deleted, the compacted file must be smaller than a tenth of its size
    // before.
    QVERIFY(QFileInfo(path).size() < before / 10);
    QCOMPARE(countRows(path), 10);
    QVERIFY(!QFile::exists(path + ".tmp"));
}

void TestCompaction::refusals_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("not a database") << QByteArray("this is not a database file, just some text padding it out");
}

void TestCompaction::refusals()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("SendDB.db");
    // Empty content means no file is written, which is the missing-file case.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString error;
    QVERIFY(!Compaction::compactFile(path, &error));
    QVERIFY(!error.isEmpty());
    if (content.isEmpty()) {
        QVERIFY(!QFile::exists(path)); // never created
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The non-database file must be byte-for-byte unchanged after the refusal.
        QCOMPARE(f.readAll(), content);
    }
}

void TestCompaction::lockedFileStaysIntact()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SalesDB.db");
    QVERIFY(makeDb(path, 200, 50));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery q(other);
        // BEGIN IMMEDIATE takes the write lock at once, and the uncommitted insert keeps it held
        // while compaction is tried.
        QVERIFY(q.exec("BEGIN IMMEDIATE"));
        QVERIFY(q.exec("Insert Into T (V) Values ('pending')"));
        QString error;
        QVERIFY(!Compaction::compactFile(path, &error)); // waits out the busy time-out, then gives up
        QVERIFY(!error.isEmpty());
        QVERIFY(q.exec("COMMIT"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other");
    // The 50 kept rows plus the committed pending row make 51, so the failed attempt lost nothing.
    QCOMPARE(countRows(path), 51);
    QVERIFY(Compaction::compactFile(path));
    QCOMPARE(countRows(path), 51);
}

void TestCompaction::mainWindowCompactsBothDatabases()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    // A distinctive company name, read back after compaction, shows the data survived the closed
    // and reopened connections.
    QVERIFY(fx.exec("Update Company Set CPName = ?", {QStringLiteral("乙公司")}));
    QString error;
    // The second connection is opened too, so both databases have a live connection when they are
    // compacted.
    QVERIFY(Database::openCon2(&error));
    TFMain main;
    for (const char *file : {"SalesDB.db", "SendDB.db"}) {
        QVERIFY2(main.CompactDatabase(fx.programFile(QString::fromLatin1(file)), &error), qPrintable(error));
    }
    // The connections were closed for the work and come back on the next use.
    QCOMPARE(fx.scalar("Select CPName From Company").toString(), QStringLiteral("乙公司"));
    // An unknown file is refused, and it must not be created by the attempt.
    QVERIFY(!main.CompactDatabase(fx.programFile("NoSuch.db"), &error));
    QVERIFY(!QFile::exists(fx.programFile("NoSuch.db")));
}

void TestCompaction::waitBoxStaysDrawnDuringTheWork()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    TFMain main;
    const QString file = fx.programFile("SalesDB.db");
    bool grabbed = false, textDrawn = false, pictureDrawn = false;
    {
        // Another reader holds the file, so the compaction waits until the test has looked at the box.
        QSqlDatabase blocker = QSqlDatabase::addDatabase("QSQLITE", "blocker");
        blocker.setDatabaseName(file);
        QVERIFY(blocker.open());
        QSqlQuery q(blocker);
        QVERIFY(q.exec("BEGIN"));
        QVERIFY(q.exec("Select Count(*) From DataBaseInfo") && q.next());
        q.finish(); // the read lock stays until the transaction ends
        WindowGrab::LookWhileHeld look(
            [&] {
                if (FrmWaitShow && FrmWaitShow->isVisible()) {
                    grabbed = true;
                    textDrawn =
                        textDrawn
                        || WindowGrab::showsDrawn(FrmWaitShow, FrmWaitShow->findChild<QLabel *>("Panel1")->geometry());
                    pictureDrawn =
                        pictureDrawn
                        || WindowGrab::showsDrawn(FrmWaitShow, FrmWaitShow->findChild<QLabel *>("Image1")->geometry());
                }
                return textDrawn && pictureDrawn;
            },
            [&] { QSqlQuery(blocker).exec("COMMIT"); });
        QString error;
        bool ok = false;
        {
            // The box lives only for the scope that holds the CompactDatabase call, so it is up
            // for the whole of the work.
            WaitBox wait(&main); // as the compaction command does
            ok = main.CompactDatabase(file, &error);
        }
        QVERIFY2(ok, qPrintable(error));
    }
    QSqlDatabase::removeDatabase("blocker");
    // grabbed shows the box was seen at all; the next two show that both its text and its picture
    // were drawn.
    QVERIFY(grabbed);
    QVERIFY(textDrawn);
    QVERIFY(pictureDrawn);
}

QTEST_MAIN(TestCompaction)
#include "tst_compaction.moc"
