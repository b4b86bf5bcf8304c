#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/FileReplace.h"
#include "platform/widgets/MessageService.h"
#include "shell/BackupOnExit.h"
#include "shell/DataModule.h"
#include "system/BackupWindows.h"
#include "system/DataMaintenance.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/ScratchDatabase.h"
#include "tests/common/TestFixture.h"
#include "tests/system/KilledRestore.h"
#include "tests/system/MarkedBackup.h"

#include <DeliveredSchema.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace DataMaintenance;
using KilledRestore::hiddenIn;

namespace {

const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 0, 0));

// Types `file` into the restore window's path field and presses Enter (the default button "确定(&O)"),
// answering the question with Yes. Returns the last message.
QString restoreThroughWindow(TestFixture &fx, const QString &file)
{
    TFrmDataRestore w(nullptr, QStringLiteral("数据恢复"));
    w.show();
    w.findChild<QLineEdit *>("LabeledEdit1")->setFocus();
    QTest::keyClicks(w.findChild<QLineEdit *>("LabeledEdit1"), file);
    fx.messages().queueAnswer(MessageService::Answer::Yes);
    QTest::keyClick(w.findChild<QLineEdit *>("LabeledEdit1"), Qt::Key_Return);
    return fx.messages().texts().isEmpty() ? QString() : fx.messages().texts().last();
}

// The part of a message before its detail line, without the names it quotes: must hold no English.
void verifyChineseFirst(QString text, const QStringList &names)
{
    text = text.section(QStringLiteral("详细信息："), 0, 0);
    QStringList sorted = names + DeliveredSchema::kSalesDBTables;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &n : sorted)
        text.remove(n);
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))), qPrintable(text));
}

void age(const QString &path, int seconds)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

void leave(const QString &path, int ageSeconds = 3600)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    age(path, ageSeconds);
}

QFile::Permissions modeOf(const QString &path)
{
    const auto user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    return QFile::permissions(path) & ~QFile::Permissions(user);
}

} // namespace

class TestRestoreSafety : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { delete TDM1::instance(); }
    void unusableBackupRefused_data();
    void unusableBackupRefused();
    void backupCopiedInUse();
    void damagedBackupWithJournal();
    void diskFullSaysSoAndNamesFolder();
    void leftoversRemovedByNextRun_data();
    void leftoversRemovedByNextRun();
    void killedRestoreLeavesNothingAfterNextStart_data();
    void killedRestoreLeavesNothingAfterNextStart();
    void createdFilesArePrivate_data();
    void createdFilesArePrivate();
    void restoreKeepsModeOfDatabase();
};

// What the restore accepts, the next start accepts too: a backup without the note tables, or made by a
// newer version of the program, is refused and the current database stays in place.
void TestRestoreSafety::unusableBackupRefused_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("says");
    QTest::newRow("without the note tables")
        << QStringList{"drop table xsfh_content", "drop table xsfh"} << QStringLiteral("缺少数据表 xsfh、xsfh_content");
    QTest::newRow("newer version")
        << QStringList{QStringLiteral("PRAGMA user_version = %1").arg(DeliveredSchema::kSalesDBVersion + 1)}
        << QStringLiteral("的版本（%1）比本程序能使用的版本（%2）新")
               .arg(DeliveredSchema::kSalesDBVersion + 1)
               .arg(DeliveredSchema::kSalesDBVersion);
}

void TestRestoreSafety::unusableBackupRefused()
{
    QFETCH(QStringList, change);
    QFETCH(QString, says);
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    const QString file = markedBackup(fx, QStringLiteral("old.dat"));
    QVERIFY(!file.isEmpty());
    QVERIFY(ScratchDatabase::execIn(file, change));
    QVERIFY(fx.exec(QStringLiteral("insert into SysLog (A_Code) values ('keep me')")));

    const QString text = restoreThroughWindow(fx, file);
    QVERIFY2(text.startsWith(QStringLiteral("数据库恢复失败！\r所选备份文件不能用于恢复：")), qPrintable(text));
    QVERIFY2(text.contains(says), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(file)), qPrintable(text)); // the file the user chose
    verifyChineseFirst(text, {QDir::toNativeSeparators(file)});
    // Nothing replaced, nothing left beside the database, and the program still starts on it.
    QVERIFY(Database::con1().isOpen());
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from SysLog where A_Code = 'keep me'")).toInt(), 1);
    QCOMPARE(fx.scalar(kMarkerCount).toInt(), 0);
    QCOMPARE(hiddenIn(fx.programDir()), QStringList());
    QString why;
    QVERIFY2(SalesDbCheck::isUsableFile(fx.programFile(Database::kSalesDbFile), &why), qPrintable(why));
}

namespace {
// A byte copy of a database taken while a write was under way: the file holds part of the write, its
// "-journal" beside it the pages as they were. Returns the copy's path; `committed` is what was in the
// database before the write.
QString copyTakenDuringWrite(TestFixture &fx, int *committed)
{
    const QString live = fx.tempDir() + QStringLiteral("live.db");
    QString error;
    if (!backup(fx.db(), live, fx.programDir(), &error))
        return {};
    if (!ScratchDatabase::execIn(live, {kMarkerRow}))
        return {};
    *committed = ScratchDatabase::scalarIn(live, QStringLiteral("select count(*) from SysLog")).toInt();
    const QString copy = fx.tempDir() + QStringLiteral("inuse.dat");
    const QString name = QStringLiteral("writer");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(live);
        if (db.open()) {
            QSqlQuery q(db);
            // A tiny cache makes SQLite write changed pages into the file before the commit.
            ok = q.exec(QStringLiteral("PRAGMA cache_size = 2")) && q.exec(QStringLiteral("begin"));
            for (int i = 0; ok && i < 2000; ++i)
                ok = q.exec(QStringLiteral("insert into SysLog (A_Code, A_ActLog) values ('half', '%1')")
                                .arg(QString(200, QLatin1Char('a' + i % 26))));
            ok = ok && q.exec(QStringLiteral("update Options set A_Name = 'half' where A_Type = '恢复标记'"));
            ok = ok && QFileInfo(live + "-journal").size() > 0;
            ok = ok && QFile::copy(live, copy) && QFile::copy(live + "-journal", copy + "-journal");
            q.exec(QStringLiteral("rollback"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok ? copy : QString();
}
} // namespace

// The journal beside a copy taken while the database was written goes with it, so SQLite rolls the
// unfinished write back: what is restored is the last committed state.
void TestRestoreSafety::backupCopiedInUse()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    int committed = -1;
    const QString copy = copyTakenDuringWrite(fx, &committed);
    QVERIFY(!copy.isEmpty());
    const QString text = restoreThroughWindow(fx, copy);
    QVERIFY2(text.startsWith(QStringLiteral("数据库恢复成功！")), qPrintable(text));
    QCOMPARE(fx.scalar(kMarkerValue).toString(), QStringLiteral("new"));
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from SysLog where A_Code = 'half'")).toInt(), 0);
    QCOMPARE(fx.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // The chosen files are left as they were; nothing is left beside the database.
    QVERIFY(QFile::exists(copy + "-journal"));
    QCOMPARE(hiddenIn(fx.programDir()), QStringList());
    QVERIFY(!QFile::exists(fx.programFile(QStringLiteral("SalesDB.db-journal"))));
}

// A damaged copy with a journal beside it was copied while in use: said so, in Chinese first.
void TestRestoreSafety::damagedBackupWithJournal()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    for (int i = 0; i < 300; ++i)
        fx.exec(QStringLiteral("insert into SysLog (A_Code, A_ActLog) values ('x', ?)"),
                {QString(40, QLatin1Char('a' + i % 26))});
    const QString file = fx.tempDir() + QStringLiteral("broken.dat");
    QString error;
    QVERIFY(backup(fx.db(), file, fx.programDir(), &error));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        for (qint64 at = 4096 * 2; at + 512 < f.size(); at += 4096 * 3) {
            f.seek(at + 100);
            f.write(QByteArray(300, '\xA5'));
        }
    }
    leave(file + "-journal", 0);
    const QString text = restoreThroughWindow(fx, file);
    QVERIFY2(text.startsWith(QStringLiteral("数据库恢复失败！\r所选备份文件是在数据库使用中复制的")), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(file)), qPrintable(text)); // the file the user chose
    verifyChineseFirst(text, {QDir::toNativeSeparators(file)});
    QCOMPARE(hiddenIn(fx.programDir()), QStringList());
    QVERIFY(Database::con1().isOpen());
}

// A write that the disk refuses is told as such, naming the folder, with the system's text only as the
// detail (never "Unknown error"). The file size limit stands in for a full disk: both stop the write.
void TestRestoreSafety::diskFullSaysSoAndNamesFolder()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    const QString file = markedBackup(fx, QStringLiteral("big.dat"));
    QVERIFY(!file.isEmpty());
    const QByteArray before = [&] {
        QFile f(fx.programFile(Database::kSalesDbFile));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QString text;
    {
        const FileSizeLimit limit(8192);
        QVERIFY(limit.isSet());
        text = restoreThroughWindow(fx, file);
    }
    QVERIFY2(text.startsWith(QStringLiteral("数据库恢复失败！\r")), qPrintable(text));
    const QString folder = QDir::toNativeSeparators(QFileInfo(fx.programFile(Database::kSalesDbFile)).absolutePath());
    QVERIFY2(text.contains(QStringLiteral("“") + folder + QStringLiteral("”")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\n详细信息：")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Unknown error")));
    verifyChineseFirst(text, {folder});
    QFile f(fx.programFile(Database::kSalesDbFile));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(hiddenIn(fx.programDir()), QStringList());

    QCOMPARE(describeFileError(ENOSPC, QStringLiteral("/srv/sale")).section('\n', 0, 0),
             QStringLiteral("磁盘空间不足，无法写入文件夹“/srv/sale”，请清理磁盘或选择其他位置后再试。"));
}

// Copies a killed restore or backup left behind are removed by the next start, backup (window or exit)
// and restore; a copy still being written (locked by its writer) and files of other names stay.
void TestRestoreSafety::leftoversRemovedByNextRun_data()
{
    QTest::addColumn<QString>("next");
    QTest::newRow("start") << "start";
    QTest::newRow("backup window") << "backup";
    QTest::newRow("restore window") << "restore";
    QTest::newRow("exit backup") << "exit";
}

void TestRestoreSafety::leftoversRemovedByNextRun()
{
    QFETCH(QString, next);
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    const QString good = markedBackup(fx, QStringLiteral("good.dat"));
    const QString prog = fx.programDir();
    const QString bak = prog + QStringLiteral("Backup/");
    QStringList stale = {prog + ".SalesDB.a1B2c3.db",
                         prog + ".SalesDB.a1B2c3.db-journal",
                         prog + ".SendDB.Qw3rTy.db",
                         prog + ".SalesDB.Zz9Yy8.db-journal", // a journal whose copy is gone
                         bak + ".Sys_2026121391503.a1B2c3.dat",
                         bak + ".Sys_20261213101503.XyZ789.dat",
                         bak + ".SalesDB_BeforeRestore_20261213100000.Ab12Cd.db"};
    QStringList kept = {prog + ".notes.AbCdEf.db", prog + ".SalesDB.toolong7.db", prog + "SalesDB.db.bak",
                        bak + ".Sys_1.a1B2c3.dat", bak + "Sys_2026121391503.dat", prog + ".SalesDB.L0cked.db"};
    // The start also removes the download of a killed update program, but not one still being worked on.
    if (next == "start") {
        stale << prog + ".Sale_Update.Xy12Ab";
        kept << prog + ".Sale_Update.L0cked";
    }
    for (const QString &f : stale + kept)
        leave(f);
    // A copy its writer still holds.
    QList<int> held;
    for (const QString &f : kept) {
        if (!f.contains(QStringLiteral(".L0cked")))
            continue;
        held << ::open(QFile::encodeName(f).constData(), O_RDONLY);
        QVERIFY(held.last() >= 0);
        QVERIFY(::flock(held.last(), LOCK_EX) == 0);
    }

    if (next == "start") {
        TDM1 dm;
        QVERIFY(dm.isCon1Connected());
    } else if (next == "backup") {
        TFrmBackupData w(nullptr, QStringLiteral("数据备份"));
        w.show();
        w.findChild<QLineEdit *>("LabeledEdit1")->setFocus();
        QTest::keyClick(w.findChild<QLineEdit *>("LabeledEdit1"), Qt::Key_Return);
        QCOMPARE(fx.messages().texts().last(), QStringLiteral("数据库备份成功！"));
    } else if (next == "restore") {
        QVERIFY(restoreThroughWindow(fx, good).startsWith(QStringLiteral("数据库恢复成功！")));
    } else {
        BackupOnExit::Settings s{QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("30"), QString()};
        QVERIFY(!BackupOnExit::run(s, nullptr, fx.db(), prog, kNow).backupFile.isEmpty());
    }
    for (const int fd : held)
        ::close(fd);
    for (const QString &f : stale)
        QVERIFY2(!QFile::exists(f), qPrintable(f));
    for (const QString &f : kept)
        QVERIFY2(QFile::exists(f), qPrintable(f));
}

// A restore killed at any step before the replace leaves its staged copy; the next start removes it.
void TestRestoreSafety::killedRestoreLeavesNothingAfterNextStart_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("after staging") << int(RestoreStep::Staged);
    QTest::newRow("after the check") << int(RestoreStep::Verified);
    QTest::newRow("after the safety copy") << int(RestoreStep::SafetyCopied);
    QTest::newRow("connections closed") << int(RestoreStep::Closed);
}

void TestRestoreSafety::killedRestoreLeavesNothingAfterNextStart()
{
    QFETCH(int, step);
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QString file = markedBackup(fx, QStringLiteral("good.dat"));
    QVERIFY(!file.isEmpty());
    QCOMPARE(KilledRestore::restoreKilledAt(fx, file, RestoreStep(step)), KilledRestore::kDiedAtStep);
    const QStringList left = hiddenIn(fx.programDir());
    QVERIFY2(!left.isEmpty(), "the killed restore leaves its staged copy");
    // The killed run is over: its copies are as old as a later start finds them.
    for (const QString &n : left)
        age(fx.programDir() + n, 60);
    TDM1 dm;
    QVERIFY(dm.isCon1Connected());
    QCOMPARE(hiddenIn(fx.programDir()), QStringList());
    QCOMPARE(hiddenIn(fx.programDir() + QStringLiteral("Backup")), QStringList());
}

// Files holding the firm's data are made readable by their owner only, or by the owner and the group of
// a folder shared through its group; whatever the umask.
void TestRestoreSafety::createdFilesArePrivate_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("expected");
    QTest::newRow("private folder") << 0755 << 0600;
    QTest::newRow("group-writable folder") << 0775 << 0660;
    QTest::newRow("set-group-id folder") << 02755 << 0660;
}

void TestRestoreSafety::createdFilesArePrivate()
{
    QFETCH(int, folderMode);
    QFETCH(int, expected);
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    const QString folder = fx.tempDir() + QStringLiteral("shared");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);
    const mode_t oldMask = ::umask(0);
    TFrmBackupData w(nullptr, QStringLiteral("数据备份"));
    w.show();
    w.findChild<QLineEdit *>("LabeledEdit1")->setFocus();
    w.findChild<QLineEdit *>("LabeledEdit1")->selectAll();
    QTest::keyClicks(w.findChild<QLineEdit *>("LabeledEdit1"), folder + QStringLiteral("/b.dat"));
    QTest::keyClick(w.findChild<QLineEdit *>("LabeledEdit1"), Qt::Key_Return);
    ::umask(oldMask);
    QCOMPARE(fx.messages().texts().last(), QStringLiteral("数据库备份成功！"));
    struct stat st
    {
    };
    QVERIFY(::stat(QFile::encodeName(folder + QStringLiteral("/b.dat")).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 07777), expected);
}

// A restore puts the restored file in place with the mode the database had (a firm may have opened it to
// its group); the safety copy of the old data is private.
void TestRestoreSafety::restoreKeepsModeOfDatabase()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    const QString good = markedBackup(fx, QStringLiteral("good.dat"));
    const QString db = fx.programFile(Database::kSalesDbFile);
    const auto groupShared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    QVERIFY(QFile::setPermissions(db, groupShared));
    const mode_t oldMask = ::umask(0);
    const QString text = restoreThroughWindow(fx, good);
    ::umask(oldMask);
    QVERIFY2(text.startsWith(QStringLiteral("数据库恢复成功！")), qPrintable(text));
    QCOMPARE(fx.scalar(kMarkerValue).toString(), QStringLiteral("new"));
    QCOMPARE(modeOf(db), groupShared);
    const QStringList safety = QDir(fx.programDir() + QStringLiteral("Backup"))
                                   .entryList({QStringLiteral("SalesDB_BeforeRestore_*.db")}, QDir::Files);
    QCOMPARE(safety.size(), 1);
    QCOMPARE(modeOf(fx.programDir() + QStringLiteral("Backup/") + safety.first()),
             QFile::ReadOwner | QFile::WriteOwner);
}

int main(int argc, char *argv[]) { return KilledRestore::restoreTestMain<TestRestoreSafety>(argc, argv); }

#include "tst_restoresafety.moc"
