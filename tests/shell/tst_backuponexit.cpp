/*
 * Exercises the exit backup: how backup files are named and recognised, the age in days used for
 * pruning, pruning one folder, and run, which reads the settings, prunes, snapshots the database
 * behind a wait box and reports through a message box. The pure functions are driven by data rows
 * against the fixed day kToday. run is driven through a TestFixture whose clock, program folder,
 * database and recorded message boxes the checks read back. The touch helper backdates files so
 * their age is known, and settingsRowsIn opens a finished backup as a database to prove it is a
 * complete copy.
 */
#include "platform/db/Maintenance.h"
#include "platform/widgets/MessageService.h"
#include "shell/BackupOnExit.h"
#include "shell/WaitWindow.h"
#include "tests/common/ScratchDatabase.h"
#include "tests/common/TestFixture.h"
#include "tests/common/WindowGrab.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using namespace BackupOnExit;

namespace {
// The fixed day that every age and name is judged against; the tests that call run set the fixture
// clock from it, so run sees the same day.
const QDate kToday(2026, 12, 14);

// Creates or overwrites path with one byte and backdates its modification time. A failing QVERIFY
// here returns from this helper only, so the calling test goes on and fails at a later check.
void touch(const QString &path, const QDateTime &modified)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush(); // a later write would stamp the file with the real time again
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Rows in DataBaseInfo of a backup file, read through its own connection (-1 when it cannot be read).
int settingsRowsIn(const QString &file)
{
    const QVariant rows = ScratchDatabase::scalarIn(file, QStringLiteral("Select Count(*) From DataBaseInfo"));
    return rows.isValid() ? rows.toInt() : -1;
}
} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without it. The tests
// that touch the database each build their own TestFixture.
class TestBackupOnExit : public QObject
{
    Q_OBJECT
private slots:
    void naming_data();
    void naming();
    void recognisedNames_data();
    void recognisedNames();
    void age_data();
    void age();
    void pruning_data();
    void pruning();
    void exitBackup_data();
    void exitBackup();
    void backupReplacesFileOfSameSecond();
    void failedBackupIsReported();
    void waitBoxStaysDrawnDuringTheBackup();
    void backupsAreOwnerOnly_data();
    void backupsAreOwnerOnly();
    void stalePartialsRemoved_data();
    void stalePartialsRemoved();
};

void TestBackupOnExit::naming_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    // The hour is not zero-padded: 9:05:03 gives 90503, so the name has 13 digits, while 10:05:03
    // gives 100503 and 14 digits. A trailing slash on the folder is not doubled.
    QTest::newRow("five past nine: 13 digits") << QDateTime(kToday, QTime(9, 5, 3)) << "/b"
                                               << "/b/Sys_2026121490503.dat";
    QTest::newRow("after ten: 14 digits") << QDateTime(kToday, QTime(10, 5, 3)) << "/b/"
                                          << "/b/Sys_20261214100503.dat";
    // At midnight the hour is a single 0 followed by 0000, which gives 13 digits again.
    QTest::newRow("midnight") << QDateTime(QDate(2027, 1, 2), QTime(0, 0, 0)) << "/b"
                              << "/b/Sys_2027010200000.dat";
    // Minute 59 and month 03 differ here, so a name built with the month in place of the minutes
    // would fail this row.
    QTest::newRow("minutes are not the month") << QDateTime(QDate(2026, 3, 4), QTime(23, 59, 58)) << "/b"
                                               << "/b/Sys_20260304235958.dat";
}

void TestBackupOnExit::naming()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(backupFileName(folder, when), path);
    // Every name produced must also be accepted by isBackupFileName, so naming and recognition
    // cannot drift apart.
    QVERIFY(isBackupFileName(QFileInfo(path).fileName()));
}

void TestBackupOnExit::recognisedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("backup");
    // An accepted name is the prefix, 13 or 14 digits and the extension, compared without case.
    // Fewer digits, another extension or any text after the extension is rejected.
    QTest::newRow("13 digits") << "Sys_2026121490503.dat" << true;
    QTest::newRow("14 digits") << "Sys_20261214100503.dat" << true;
    QTest::newRow("upper case") << "SYS_20261214100503.DAT" << true;
    QTest::newRow("12 digits") << "Sys_202612149050.dat" << false;
    QTest::newRow("other extension") << "Sys_20261214100503.db" << false;
    QTest::newRow("firm's own file") << "报价单.xls" << false;
    QTest::newRow("database") << "SalesDB.db" << false;
    QTest::newRow("suffix after name") << "Sys_20261214100503.dat.bak" << false;
}

void TestBackupOnExit::recognisedNames()
{
    QFETCH(QString, name);
    QFETCH(bool, backup);
    QCOMPARE(isBackupFileName(name), backup);
}

void TestBackupOnExit::age_data()
{
    QTest::addColumn<QDateTime>("fileTime");
    QTest::addColumn<int>("days");
    // The rows fit counting whole days from the file time up to the start of today, rounded down.
    // Yesterday at 15:00 is 9 hours short of a day, so 0. Yesterday at midnight is exactly 1. 31
    // days back at noon is 30.5, so 30. A time earlier today also gives 0.
    QTest::newRow("earlier today") << QDateTime(kToday, QTime(8, 0)) << 0;
    QTest::newRow("yesterday afternoon") << QDateTime(kToday.addDays(-1), QTime(15, 0)) << 0;
    QTest::newRow("yesterday midnight") << QDateTime(kToday.addDays(-1), QTime(0, 0)) << 1;
    QTest::newRow("30 days and a bit") << QDateTime(kToday.addDays(-31), QTime(12, 0)) << 30;
    QTest::newRow("29 days and a bit") << QDateTime(kToday.addDays(-30), QTime(12, 0)) << 29;
}

void TestBackupOnExit::age()
{
    QFETCH(QDateTime, fileTime);
    QFETCH(int, days);
    QCOMPARE(ageInDays(fileTime, kToday), days);
}

void TestBackupOnExit::pruning_data()
{
    QTest::addColumn<QString>("daysText");
    QTest::addColumn<QStringList>("deleted");
    // With 30, the 33-day-old backup and the oldest one go, while the 0-day one and today's stay.
    // So a backup is deleted once its age reaches the setting, and 0 deletes every backup, even
    // today's. Blanks around the number are ignored; an empty or non-numeric setting deletes
    // nothing.
    QTest::newRow("30 days") << "30" << QStringList{"Sys_2026111090503.dat", "Sys_20260101100000.dat"};
    QTest::newRow("blanks around the number")
        << " 30 " << QStringList{"Sys_2026111090503.dat", "Sys_20260101100000.dat"};
    QTest::newRow("0 days: every backup") << "0"
                                          << QStringList{"Sys_2026111090503.dat", "Sys_20261213150000.dat",
                                                         "Sys_20261214080000.dat", "Sys_20260101100000.dat"};
    QTest::newRow("empty setting") << "" << QStringList{};
    QTest::newRow("not a number") << "abc" << QStringList{};
}

void TestBackupOnExit::pruning()
{
    QFETCH(QString, daysText);
    QFETCH(QStringList, deleted);
    // The temporary folder and everything in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString d = dir.path() + QStringLiteral("/");
    touch(d + "Sys_2026111090503.dat", QDateTime(QDate(2026, 11, 10), QTime(9, 5, 3))); // 33 days
    touch(d + "Sys_20261213150000.dat", QDateTime(QDate(2026, 12, 13), QTime(15, 0)));  // 0 days
    touch(d + "Sys_20261214080000.dat", QDateTime(kToday, QTime(8, 0)));                // today
    touch(d + "Sys_20260101100000.dat", QDateTime(QDate(2026, 1, 1), QTime(10, 0)));    // old
    // Old non-backup files and a folder carrying a backup's name show that only regular files with
    // backup names are ever deleted.
    touch(d + "报价单.xls", QDateTime(QDate(2020, 1, 1), QTime(10, 0)));                // old, not a backup
    touch(d + "SalesDB.db", QDateTime(QDate(2020, 1, 1), QTime(10, 0)));
    QVERIFY(QDir(d).mkdir("Sys_20200101100000.dat")); // a folder

    // Both lists are sorted before comparing, because a directory listing has no fixed order.
    QStringList got = deleteOldBackups(d, daysText, kToday);
    got.sort();
    deleted.sort();
    QCOMPARE(got, deleted);
    for (const QString &name : deleted)
        QVERIFY(!QFile::exists(d + name));
    QVERIFY(QFile::exists(d + "报价单.xls"));
    QVERIFY(QFile::exists(d + "SalesDB.db"));
    QVERIFY(QFileInfo(d + "Sys_20200101100000.dat").isDir());
}

void TestBackupOnExit::exitBackup_data()
{
    // The rows fit flag1027 switching the backup on and flag1028 switching the pruning on; only an
    // upper-case Y counts as on.
    QTest::addColumn<QString>("flag1027");
    QTest::addColumn<QString>("flag1028");
    QTest::addColumn<bool>("ownFolder"); // row 1030 names an existing folder
    QTest::addColumn<bool>("backedUp");
    QTest::addColumn<bool>("oldPruned");
    QTest::newRow("backup into the program's folder") << "Y"
                                                      << "N" << false << true << false;
    QTest::newRow("backup into the chosen folder") << "Y"
                                                   << "N" << true << true << false;
    QTest::newRow("prune and back up") << "Y"
                                       << "Y" << false << true << true;
    QTest::newRow("prune only") << "N"
                                << "Y" << false << false << true;
    QTest::newRow("neither") << "N"
                             << "N" << false << false << false;
    QTest::newRow("lower-case y is off") << "y"
                                         << "y" << false << false << false;
}

void TestBackupOnExit::exitBackup()
{
    QFETCH(QString, flag1027);
    QFETCH(QString, flag1028);
    QFETCH(bool, ownFolder);
    QFETCH(bool, backedUp);
    QFETCH(bool, oldPruned);

    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // The clock is set to 9:05:03 so the expected backup name has the 13-digit form.
    const QDateTime now(kToday, QTime(9, 5, 3));
    fx.setNow(now);
    QVERIFY(QDir().mkpath(fx.programFile("Backup")));
    // An old backup in the program's Backup folder, so pruning with a 30-day setting visibly
    // removes it.
    const QString old = fx.programFile("Backup/Sys_20260101100000.dat");
    touch(old, QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
    QTemporaryDir chosen;
    const QString row1030 = ownFolder ? chosen.path() : QString();
    // The stored row matches the folder passed in s. The written-back value can then be told
    // apart: empty when the program's folder is the fallback, the chosen path otherwise.
    QVERIFY(fx.exec("Update DataBaseInfo Set A_Value = ? Where ID = 1030", {row1030}));

    Settings s{flag1027, flag1028, QStringLiteral("30"), row1030};
    QWidget owner;
    // run gets the owner widget for its wait box and message boxes, plus the fixture's database,
    // program folder and the same now.
    const Outcome out = run(s, &owner, fx.db(), fx.programDir(), now);

    QCOMPARE(!QFile::exists(old), oldPruned);
    QCOMPARE(!out.backupFile.isEmpty(), backedUp);
    QVERIFY(out.error.isEmpty());
    // Whether or not a wait box was used, it must be hidden or gone once run returns.
    QVERIFY(FrmWaitShow.isNull() || !FrmWaitShow->isVisible());
    const QString folder = ownFolder ? chosen.path() : fx.programFile("Backup");
    const QString expected = folder + QStringLiteral("/Sys_2026121490503.dat");
    if (backedUp) {
        QCOMPARE(out.backupFile, expected);
        // A real database with the settings in it, not an empty or partial file.
        QCOMPARE(settingsRowsIn(expected), fx.scalar("Select Count(*) From DataBaseInfo").toInt());
        // Exactly one message box is recorded, the success notice, and its text ends with the full
        // backup path.
        QCOMPARE(fx.messages().boxes().size(), 1);
        const auto box = fx.messages().boxes().first();
        QCOMPARE(box.caption, QStringLiteral("提示"));
        QCOMPARE(box.icon, MessageService::Icon::Information);
        QCOMPARE(box.text, QStringLiteral("备份数据成功！备份文件路径为：\r\n\r\n") + expected);
        // Only the fallback folder is written back to the settings.
        QCOMPARE(fx.scalar("Select A_Value From DataBaseInfo Where ID = 1030").toString(),
                 ownFolder ? row1030 : fx.programFile("Backup"));
    } else {
        // Without a backup, no file of that name appears and no message box is recorded, even when
        // pruning removed a file.
        QVERIFY(!QFile::exists(expected));
        QVERIFY(fx.messages().boxes().isEmpty());
    }
}

void TestBackupOnExit::backupReplacesFileOfSameSecond()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QDateTime now(kToday, QTime(10, 0, 0));
    const QString folder = fx.programFile("Backup");
    QVERIFY(QDir().mkpath(folder));
    // target is the name run would pick for now. A file already sits there, as if an earlier exit
    // in the same second had written it.
    const QString target = backupFileName(folder, now);
    touch(target, now);
    QString error;
    // snapshot must replace the one-byte file with a full copy and must not fail because the name
    // is taken.
    QVERIFY2(Database::snapshot(fx.db(), target, &error), qPrintable(error));
    QVERIFY(settingsRowsIn(target) > 0);
    // No leftovers beside the backup.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
}

void TestBackupOnExit::failedBackupIsReported()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QDateTime now(kToday, QTime(10, 0, 0));
    // A file where the Backup folder should be: the folder cannot be made.
    touch(fx.programFile("Backup"), now);
    Settings s{QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("30"), QString()};
    // With no owner widget, run still records a single error box whose text starts with the
    // failure prefix; backupFile stays empty and error carries the reason.
    const Outcome out = run(s, nullptr, fx.db(), fx.programDir(), now);
    QVERIFY(out.backupFile.isEmpty());
    QVERIFY(!out.error.isEmpty());
    QCOMPARE(fx.messages().boxes().size(), 1);
    QCOMPARE(fx.messages().boxes().first().caption, QStringLiteral("错误"));
    QVERIFY(fx.messages().boxes().first().text.startsWith(QStringLiteral("备份数据失败，原因：")));

    // A closed connection: nothing is written under the backup's name.
    QSqlDatabase closed;
    QString error;
    const QString target = fx.programFile("x.dat");
    // A default-constructed QSqlDatabase is not open, so snapshot must fail and leave no file at
    // the target path.
    QVERIFY(!Database::snapshot(closed, target, &error));
    QVERIFY(!QFile::exists(target));
}

void TestBackupOnExit::waitBoxStaysDrawnDuringTheBackup()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QDateTime now(kToday, QTime(10, 0, 0));
    QTemporaryDir chosen;
    Settings s{QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("30"), chosen.path()};
    // grabbed records that the box was seen visible, and textDrawn that its Panel1 label was seen
    // on screen. Once true, textDrawn stays true across later looks.
    bool grabbed = false, textDrawn = false;
    QString shownText;
    Outcome out;
    {
        // A writer holds the file, so the backup waits until the test has looked at the box.
        QSqlDatabase blocker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blocker"));
        blocker.setDatabaseName(fx.programFile("SalesDB.db"));
        QVERIFY(blocker.open());
        // BEGIN EXCLUSIVE takes SQLite's exclusive lock on the file, so the snapshot cannot read
        // the database until this connection commits.
        QVERIFY(QSqlQuery(blocker).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // The first lambda looks at the wait box and returns true once the label has been seen
        // drawn. The second lambda commits, which releases the lock so the backup can finish.
        WindowGrab::LookWhileHeld look(
            [&] {
                if (FrmWaitShow && FrmWaitShow->isVisible()) {
                    grabbed = true;
                    shownText = FrmWaitShow->findChild<QLabel *>("Panel1")->text();
                    textDrawn =
                        textDrawn
                        || WindowGrab::showsDrawn(FrmWaitShow, FrmWaitShow->findChild<QLabel *>("Panel1")->geometry());
                }
                return textDrawn;
            },
            [&] { QSqlQuery(blocker).exec(QStringLiteral("COMMIT")); });
        QWidget owner;
        out = run(s, &owner, fx.db(), fx.programDir(), now);
    }
    // By this point the blocker handle and the look object have died at the end of the inner
    // block. Qt warns if removeDatabase is called while a handle to the connection still exists.
    QSqlDatabase::removeDatabase(QStringLiteral("blocker"));
    QVERIFY(grabbed);
    // The text was read while the box was visible, so it is the text shown during the backup and
    // not one set afterwards.
    QCOMPARE(shownText, QStringLiteral("备份数据中，请稍后..."));
    QVERIFY(textDrawn);
    QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
    QVERIFY(settingsRowsIn(out.backupFile) > 0);
}

// A backup holds the whole database: its file, and the program's Backup folder, are open to their owner
// only, whatever the umask and whatever an earlier version left. A folder the firm chose keeps its own
// permissions.
void TestBackupOnExit::backupsAreOwnerOnly_data()
{
    // folderExisted creates the folder beforehand and opens it to group and others, so run must
    // tighten a folder that already exists and not only create a private one.
    QTest::addColumn<bool>("ownFolder");
    QTest::addColumn<bool>("folderExisted");
    QTest::newRow("new Backup folder") << false << false;
    QTest::newRow("Backup folder left open by an earlier version") << false << true;
    QTest::newRow("chosen folder") << true << true;
}

void TestBackupOnExit::backupsAreOwnerOnly()
{
    QFETCH(bool, ownFolder);
    QFETCH(bool, folderExisted);
    // A umask of 022 would give new files 644 and folders 755, so owner-only permissions must come
    // from run itself. The old mask is put back right after run.
    const mode_t oldMask = umask(022);
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QDateTime now(kToday, QTime(10, 0, 0));
    QTemporaryDir chosen;
    const QString folder = ownFolder ? chosen.path() : fx.programFile("Backup");
    // open is the 755 set: the owner may read, write and execute, while group and others may read
    // and execute.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                      | QFile::ReadOther | QFile::ExeOther;
    if (folderExisted) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, open));
    }
    Settings s{QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("30"), ownFolder ? folder : QString()};
    const Outcome out = run(s, nullptr, fx.db(), fx.programDir(), now);
    umask(oldMask);
    QVERIFY2(!out.backupFile.isEmpty(), qPrintable(out.error));
    const auto user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    // The User flags describe the current user, who owns these files, so they are masked out
    // before comparing. The backup must be 600, the program's Backup folder 700, and a chosen
    // folder keeps the 755 it was given.
    QCOMPARE(QFile::permissions(out.backupFile) & ~user, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(QFile::permissions(folder) & ~user,
             ownFolder ? open : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A backup killed part-way leaves its hidden partial copy behind; the next backup into that folder, or
// the next pruning of the Backup folder, removes it. Partial copies still being written (recently
// touched) and files of other names stay.
void TestBackupOnExit::stalePartialsRemoved_data()
{
    // Either switch on its own must trigger the cleanup of stale partial copies in the Backup
    // folder.
    QTest::addColumn<QString>("flag1027");
    QTest::addColumn<QString>("flag1028");
    QTest::newRow("next backup") << "Y"
                                 << "N";
    QTest::newRow("next pruning") << "N"
                                  << "Y";
}

void TestBackupOnExit::stalePartialsRemoved()
{
    QFETCH(QString, flag1027);
    QFETCH(QString, flag1028);
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QDateTime now(kToday, QTime(10, 0, 0));
    const QString folder = fx.programFile("Backup");
    QVERIFY(QDir().mkpath(folder));
    // The partial files are backdated from the real clock, not from now. Their ages are therefore
    // one hour, three days and zero against the moment run actually executes.
    const QDateTime realNow = QDateTime::currentDateTime();
    // A partial name is a dot, a backup name without its extension, a dot, six letters and digits,
    // and .dat.
    const QString stale = folder + "/.Sys_2026121391503.a1B2c3.dat";
    const QString stale2 = folder + "/.Sys_20261213101503.XyZ789.dat";
    const QString writing = folder + "/.Sys_2026121410000.Qw3rTy.dat";
    const QString foreign = folder + "/.notes.AbCdEf.dat";
    touch(stale, realNow.addSecs(-3600));
    touch(stale2, realNow.addDays(-3));
    touch(writing, realNow);
    touch(foreign, realNow.addDays(-3));
    // foreign has the partial shape but no backup name inside it, and a plain backup name has no
    // leading dot, so neither counts as a partial.
    QVERIFY(isPartialBackupName(QFileInfo(stale).fileName()));
    QVERIFY(!isPartialBackupName(QFileInfo(foreign).fileName()));
    QVERIFY(!isPartialBackupName(QStringLiteral("Sys_2026121391503.dat")));

    Settings s{flag1027, flag1028, QStringLiteral("30"), QString()};
    const Outcome out = run(s, nullptr, fx.db(), fx.programDir(), now);
    // Partials one hour and three days old are both stale and removed. The one touched just now is
    // kept as still being written, and foreign is left alone.
    QVERIFY(!QFile::exists(stale));
    QVERIFY(!QFile::exists(stale2));
    QVERIFY(QFile::exists(writing));
    QVERIFY(QFile::exists(foreign));
    // Removed partials are reported in out.deleted by file name.
    QVERIFY(out.deleted.contains(QFileInfo(stale).fileName()));
}

QTEST_MAIN(TestBackupOnExit)
#include "tst_backuponexit.moc"
