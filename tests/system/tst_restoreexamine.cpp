// What a restore looks at before it copies or asks: the objects a backup carries, the size its header
// declares against the file's size, the free space; and the question comes only for a file that can be
// restored.
#include "platform/db/Database.h"
#include "platform/db/SchemaObjects.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "system/BackupWindows.h"
#include "system/DataMaintenance.h"
#include "tests/common/ScratchDatabase.h"
#include "tests/common/TestFixture.h"
#include "tests/system/MarkedBackup.h"

#include <DeliveredSchema.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStorageInfo>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kQuestion = QStringLiteral("当前数据将会删除且不可恢复，是否继续恢复数据？");

struct WindowRun
{
    QString last;   // the last message
    bool asked;     // whether the question was put
    bool stillOpen; // the window stayed open
};

// Types `text` into `box` as the user does: plain characters by key, Chinese as the input method commits it.
void typeInto(QWidget *box, const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        qsizetype j = i;
        const bool ascii = text.at(i).unicode() < 128;
        while (j < text.size() && (text.at(j).unicode() < 128) == ascii)
            ++j;
        if (ascii) {
            QTest::keyClicks(box, text.mid(i, j - i));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text.mid(i, j - i));
            QApplication::sendEvent(box, &commit);
        }
        i = j;
    }
}

// Types `file` into the restore window's path field and presses Enter on it, with `answer` ready for the
// question.
WindowRun restoreThroughWindow(TestFixture &fx, const QString &file, MessageService::Answer answer)
{
    TFrmDataRestore w(nullptr, QStringLiteral("数据恢复"));
    w.show();
    auto *path = w.findChild<QLineEdit *>("LabeledEdit1");
    path->setFocus();
    typeInto(path, file);
    if (path->text() != file)
        return {QStringLiteral("typed text differs: ") + path->text(), false, true};
    fx.messages().queueAnswer(answer);
    QTest::keyClick(path, Qt::Key_Return);
    WindowRun run{fx.messages().texts().isEmpty() ? QString() : fx.messages().texts().last(), false, w.isVisible()};
    for (const auto &box : fx.messages().boxes())
        run.asked = run.asked || box.text == kQuestion;
    return run;
}

QStringList hiddenIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString &n) { return !n.startsWith('.'); }),
                names.end());
    return names;
}

qint64 allocatedBytes(const QString &folder)
{
    qint64 total = 0;
    for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(fi.absoluteFilePath()).constData(), &st) == 0)
            total += qint64(st.st_blocks) * 512;
    }
    return total;
}

// Writes the big-endian page count of a database header (and the change counter copy that makes it count).
bool setDeclaredPages(const QString &file, quint32 pages)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray head = f.read(100);
    if (head.size() < 100)
        return false;
    for (int i = 0; i < 4; ++i)
        head[28 + i] = char((pages >> (24 - 8 * i)) & 0xFF);
    head.replace(92, 4, head.mid(24, 4));
    return f.seek(0) && f.write(head) == 100;
}

} // namespace

class TestRestoreExamine : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { delete TDM1::instance(); }
    void foreignObjects_data();
    void foreignObjects();
    void backupCarryingObjectsRefused_data();
    void backupCarryingObjectsRefused();
    void deliveredFileAccepted();
    void hugeFileRefusedBeforeCopy_data();
    void hugeFileRefusedBeforeCopy();
    void declinedQuestionChangesNothing();
};

// The rule alone: what counts as delivered, what as SQLite's own, and what is foreign.
void TestRestoreExamine::foreignObjects_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("foreign");
    QTest::newRow("delivered table, other case") << "table"
                                                 << "CLIENT"
                                                 << "CLIENT" << false;
    QTest::newRow("delivered index") << "index"
                                     << "xsfh_day_number"
                                     << "xsfh" << false;
    QTest::newRow("autonumber bookkeeping") << "table"
                                            << "sqlite_sequence"
                                            << "sqlite_sequence" << false;
    QTest::newRow("statistics of ANALYZE") << "table"
                                           << "sqlite_stat1"
                                           << "sqlite_stat1" << false;
    QTest::newRow("unique constraint of a delivered table") << "index"
                                                            << "sqlite_autoindex_Client_1"
                                                            << "Client" << false;
    QTest::newRow("unique constraint of a table of its own") << "index"
                                                             << "sqlite_autoindex_Extra_1"
                                                             << "Extra" << true;
    QTest::newRow("trigger on a delivered table") << "trigger"
                                                  << "xsfh_after_insert"
                                                  << "xsfh" << true;
    QTest::newRow("view named like a delivered table") << "view"
                                                       << "Client"
                                                       << "Client" << true;
    QTest::newRow("table of its own") << "table"
                                      << "客户备份表_2026"
                                      << "客户备份表_2026" << true;
    QTest::newRow("index of its own") << "index"
                                      << "Client_phone_idx"
                                      << "Client" << true;
}

void TestRestoreExamine::foreignObjects()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, table);
    QFETCH(bool, foreign);
    const QList<SchemaObjects::Object> found =
        SchemaObjects::foreign({{type, name, table}}, DeliveredSchema::kSalesDBObjects);
    QCOMPARE(found.size(), foreign ? 1 : 0);
}

// A backup that carries a trigger, a view or a table of its own is refused before it is installed or
// the question is put, naming the file and every such object; the database stays as it was.
void TestRestoreExamine::backupCarryingObjectsRefused_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("says");
    const QString trigger = QStringLiteral("CREATE TRIGGER wipe_on_save AFTER INSERT ON xsfh BEGIN DELETE FROM Client; "
                                           "UPDATE Employee SET A_PassWord = ''; END");
    QTest::newRow("trigger") << QStringList{trigger} << QStringLiteral("触发器“wipe_on_save”");
    QTest::newRow("view") << QStringList{QStringLiteral("CREATE VIEW 客户名单视图 AS SELECT * FROM Client")}
                          << QStringLiteral("视图“客户名单视图”");
    QTest::newRow("extra table") << QStringList{QStringLiteral("CREATE TABLE 上海浦东华润管材有限公司往来账 (x)")}
                                 << QStringLiteral("数据表“上海浦东华润管材有限公司往来账”");
    QTest::newRow("all three") << QStringList{trigger, QStringLiteral("CREATE VIEW v1 AS SELECT 1"),
                                              QStringLiteral("CREATE TABLE t9 (x)")}
                               << QStringLiteral("触发器“wipe_on_save”、视图“v1”、数据表“t9”");
    QTest::newRow("name with a line break")
        << QStringList{QStringLiteral("CREATE TRIGGER \"a\nb\" AFTER DELETE ON Client BEGIN SELECT 1; END")}
        << QStringLiteral("触发器“a?b”");
}

void TestRestoreExamine::backupCarryingObjectsRefused()
{
    QFETCH(QStringList, added);
    QFETCH(QString, says);
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    const QString file = markedBackup(fx, QStringLiteral("送货单备份_带触发器.dat"));
    QVERIFY(!file.isEmpty());
    QVERIFY(ScratchDatabase::execIn(file, added));
    QVERIFY(
        fx.exec(QStringLiteral("insert into Client (code, name) values ('KH0000000001', '上海浦东华润管材有限公司')")));
    const qint64 clients = fx.scalar(QStringLiteral("select count(*) from Client")).toLongLong();

    const WindowRun run = restoreThroughWindow(fx, file, MessageService::Answer::Yes);
    QVERIFY2(run.last.startsWith(QStringLiteral("数据库恢复失败！\r所选备份文件不能用于恢复：")), qPrintable(run.last));
    QVERIFY2(run.last.contains(QStringLiteral("“") + QDir::toNativeSeparators(file) + QStringLiteral("”")),
             qPrintable(run.last));
    QVERIFY2(run.last.contains(says), qPrintable(run.last));
    QVERIFY(!run.asked);
    QVERIFY(run.stillOpen);
    // Nothing installed: the database, its customers and its password as they were.
    QCOMPARE(fx.scalar(kMarkerCount).toInt(), 0);
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from Client")).toLongLong(), clients);
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from sqlite_master where type in ('trigger', 'view')")).toInt(),
             0);
    QCOMPARE(hiddenIn(fx.programDir()), QStringList());
    QVERIFY(
        !QDir(fx.programDir() + QStringLiteral("Backup")).entryList(QDir::Files).join(',').contains("BeforeRestore"));
}

// A backup with exactly the delivered objects is put to the user and restored.
void TestRestoreExamine::deliveredFileAccepted()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    const QString file = markedBackup(fx, QStringLiteral("good.dat"));
    QVERIFY(!file.isEmpty());
    QVERIFY(ScratchDatabase::execIn(file, {QStringLiteral("ANALYZE")})); // SQLite's statistics are no code
    QString why;
    QVERIFY2(DataMaintenance::checkDatabaseFile(file, &why) == DataMaintenance::FileCheck::Ok, qPrintable(why));
    const WindowRun run = restoreThroughWindow(fx, file, MessageService::Answer::Yes);
    QVERIFY2(run.last.startsWith(QStringLiteral("数据库恢复成功！")), qPrintable(run.last));
    QVERIFY(run.asked);
    QCOMPARE(fx.messages().pendingAnswers(), 0);
    QCOMPARE(fx.scalar(kMarkerValue).toString(), QStringLiteral("new"));
}

// A huge file with a database header in front is refused at once, before a byte of it is copied and
// before the question: larger than the database its header describes, or larger than the free space.
void TestRestoreExamine::hugeFileRefusedBeforeCopy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("3 GB behind a small database")
        << "padded" << QStringLiteral("”已损坏，不能用于恢复！\r文件有 3221225472 字节，文件头记载的数据库只有");
    QTest::newRow("declares more than the disk holds")
        << "beyond free space" << QStringLiteral("磁盘空间不足：恢复所选备份文件“");
}

void TestRestoreExamine::hugeFileRefusedBeforeCopy()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    const QString file = markedBackup(fx, QStringLiteral("Sys_20261215093000.dat"));
    QVERIFY(!file.isEmpty());
    const qint64 pageSize = ScratchDatabase::scalarIn(file, QStringLiteral("PRAGMA page_size")).toLongLong();
    QVERIFY(pageSize > 0);
    if (kind == QLatin1String("padded")) {
        QVERIFY(::truncate(QFile::encodeName(file).constData(), qint64(3) << 30) == 0); // sparse: no disk taken
    } else {
        // Page count and size as a database larger than the free space of the program's disk would have.
        const qint64 free = QStorageInfo(fx.programDir()).bytesAvailable();
        const qint64 pages = free / pageSize + (qint64(1) << 30) / pageSize;
        if (pages > 0xFFFFFFFFLL || pages * pageSize > (qint64(8) << 40))
            QSKIP("the disk is too large for a sparse file beyond its free space");
        QVERIFY(setDeclaredPages(file, quint32(pages)));
        QVERIFY(::truncate(QFile::encodeName(file).constData(), pages * pageSize) == 0);
    }
    const qint64 before = allocatedBytes(fx.programDir());
    const WindowRun run = restoreThroughWindow(fx, file, MessageService::Answer::Yes);
    QVERIFY2(run.last.startsWith(QStringLiteral("数据库恢复失败！\r")), qPrintable(run.last));
    QVERIFY2(run.last.contains(QDir::toNativeSeparators(file)), qPrintable(run.last));
    QVERIFY2(run.last.contains(says), qPrintable(run.last));
    QVERIFY(!run.asked);
    // Nothing was copied: no working copy, no more disk taken beside the database.
    QCOMPARE(hiddenIn(fx.programDir()), QStringList());
    QVERIFY(allocatedBytes(fx.programDir()) <= before + 64 * 1024);
    QVERIFY(Database::con1().isOpen());
    QCOMPARE(fx.scalar(kMarkerCount).toInt(), 0);
}

// "No" to the question of a sound backup changes nothing and leaves nothing behind; the window stays.
void TestRestoreExamine::declinedQuestionChangesNothing()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    const QString file = markedBackup(fx, QStringLiteral("good.dat"));
    QVERIFY(!file.isEmpty());
    const WindowRun run = restoreThroughWindow(fx, file, MessageService::Answer::No);
    QVERIFY(run.asked);
    QCOMPARE(run.last, kQuestion);
    QVERIFY(run.stillOpen);
    QCOMPARE(fx.scalar(kMarkerCount).toInt(), 0);
    QCOMPARE(hiddenIn(fx.programDir()), QStringList());
    QCOMPARE(QDir(fx.programDir() + QStringLiteral("Backup")).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestRestoreExamine)
#include "tst_restoreexamine.moc"
