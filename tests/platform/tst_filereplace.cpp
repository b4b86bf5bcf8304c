/*
 * Tests writeFileReplacing and its helpers. The writer callback gets a separate path in the
 * target's folder, and the target changes only when the callback returns true. The result's step
 * tells where a failure happened. Further cases cover the modes of new and replaced files under a
 * zero umask, mapping working-copy names back to their targets, and sweeping stale copies that no
 * writer still locks. They also cover the lock held while writing and the Chinese messages built
 * from errno values. Each case works inside its own QTemporaryDir.
 */
#include "platform/os/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

class TstFileReplace : public QObject
{
    Q_OBJECT
private:
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        // The "<missing>" marker keeps a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static bool put(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // True only when the file opens and every byte is written. WriteOnly truncates, so a
        // second put replaces the first one's bytes.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

private slots:
    // A writer that fails, or fails half-way, leaves the earlier file as it was and no stray file
    // beside it; one that succeeds replaces it in one step.
    void replacesOnlyWhenComplete_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("new file") << false << true;
        QTest::newRow("over an earlier file") << true << true;
        QTest::newRow("failure keeps the earlier file") << true << false;
        QTest::newRow("failure writes nothing") << false << false;
    }

    void replacesOnlyWhenComplete()
    {
        QFETCH(bool, earlier);
        QFETCH(bool, succeeds);
        QTemporaryDir dir;
        const QString path = dir.filePath("book.xlsx");
        if (earlier)
            QVERIFY(put(path, "old"));
        QString seen;
        // The writer puts "half" into the working copy first, so a failed write leaves partial
        // content that must never reach the target.
        const FileReplaceResult r = writeFileReplacing(path, [&](const QString &temp) {
            seen = temp;
            put(temp, "half");
            if (!succeeds)
                return false;
            return put(temp, "new");
        });
        QCOMPARE(bool(r), succeeds);
        // A failed writer is reported at the Write step, a success as Done.
        QCOMPARE(r.step, succeeds ? FileReplaceResult::Step::Done : FileReplaceResult::Step::Write);
        QCOMPARE(QFileInfo(seen).absolutePath(), QFileInfo(path).absolutePath()); // same folder: one-step rename
        QVERIFY(seen != path);
        // The target holds "new" on success. On failure it holds the earlier "old" when there was
        // one, and is absent otherwise.
        QCOMPARE(contents(path), succeeds ? QByteArray("new") : earlier ? QByteArray("old") : QByteArray("<missing>"));
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        // The hidden entries are listed too, so no working copy may be left in any row.
        QCOMPARE(left, (succeeds || earlier) ? QStringList{"book.xlsx"} : QStringList{});
    }

    void keepsPermissionsOfReplacedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("shared.xlsx");
        QVERIFY(put(path, "old"));
        const QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
        QVERIFY(QFile::setPermissions(path, perms));
        QVERIFY(writeFileReplacing(path, [](const QString &temp) { return put(temp, "new"); }));
        QCOMPARE(contents(path), QByteArray("new"));
        // The current-user bits are masked off, leaving the group read and write bits to be
        // compared exactly.
        QCOMPARE(QFile(path).permissions() & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 perms);
    }

    // A new file of the firm's data is readable by its owner only, or by owner and group where the folder
    // is shared through its group; a file it replaces keeps its mode; the umask does not matter.
    void privateNewFiles_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("existing"); // mode of a file already there, 0: none
        QTest::addColumn<int>("expected");
        // A 0755 folder gives 0600. A group-writable 0770 folder gives 0660, and so does a
        // set-group-id 02750 folder. An existing 0644 or 0600 file keeps its mode whatever the
        // folder's mode.
        QTest::newRow("owner's folder") << 0755 << 0 << 0600;
        QTest::newRow("group-writable folder") << 0770 << 0 << 0660;
        QTest::newRow("set-group-id folder") << 02750 << 0 << 0660;
        QTest::newRow("existing file keeps its mode") << 0755 << 0644 << 0644;
        QTest::newRow("existing private file stays private") << 0775 << 0600 << 0600;
    }

    void privateNewFiles()
    {
        QFETCH(int, folderMode);
        QFETCH(int, existing);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString folder = dir.filePath("f");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);
        const QString path = folder + "/SalesDB.db";
        if (existing) {
            QVERIFY(put(path, "old"));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(existing)) == 0);
        }
        // With umask 0 the mode comes only from what writeFileReplacing sets. The mask is restored
        // before any check can return early.
        const mode_t oldMask = ::umask(0);
        const bool ok = bool(writeFileReplacing(
            path, [](const QString &temp) { return put(temp, "new"); }, NewFileAccess::Private));
        ::umask(oldMask);
        QVERIFY(ok);
        struct stat st
        {
        };
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits.
        QCOMPARE(int(st.st_mode & 07777), expected);
    }

    void workingCopyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        // A working copy is a dot, the target's base name, a dot, six letters or digits, and the
        // target's suffix. A "-journal" ending still maps to the database, while a five-character
        // tag, a name without the dot, or the target itself gives an empty string.
        QTest::newRow("database") << ".SalesDB.a1B2c3.db"
                                  << "SalesDB.db";
        QTest::newRow("its journal") << ".SalesDB.a1B2c3.db-journal"
                                     << "SalesDB.db";
        QTest::newRow("backup") << ".Sys_2026121491503.Qw3rTy.dat"
                                << "Sys_2026121491503.dat";
        QTest::newRow("no suffix") << ".Sale.Ab12Cd"
                                   << "Sale";
        QTest::newRow("five letters") << ".SalesDB.a1B2c.db"
                                      << "";
        QTest::newRow("not hidden") << "SalesDB.a1B2c3.db"
                                    << "";
        QTest::newRow("the file itself") << "SalesDB.db"
                                         << "";
    }

    void workingCopyNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QCOMPARE(workingCopyTarget(name), target);
    }

    // A copy whose writer is gone is removed; one still locked by its writer, a young one, and files of
    // other names stay.
    void staleWorkingCopies()
    {
        QTemporaryDir dir;
        // Makes a one-byte file whose modification time lies ageSeconds in the past.
        auto make = [&](const QString &name, int ageSeconds) {
            const QString p = dir.filePath(name);
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.flush();
            QVERIFY(
                f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        };
        make(".book.a1B2c3.xlsx", 3600);
        make(".book.a1B2c3.xlsx-journal", 3600);
        make(".book.Held01.xlsx", 3600);
        make(".book.Young1.xlsx", 0);
        make(".other.a1B2c3.xlsx", 3600);
        make("book.xlsx", 3600);
        const int held = ::open(QFile::encodeName(dir.filePath(".book.Held01.xlsx")).constData(), O_RDONLY);
        // An exclusive flock on the open descriptor marks this copy as still held by its writer.
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
        QStringList removed =
            removeStaleWorkingCopies(dir.path(), [](const QString &t) { return t == QLatin1String("book.xlsx"); });
        ::close(held);
        removed.sort();
        // Only the old, unlocked copy and its journal go. The copy with age 0 stays.
        QCOMPARE(removed, (QStringList{".book.a1B2c3.xlsx", ".book.a1B2c3.xlsx-journal"}));
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, (QStringList{".book.Held01.xlsx", ".book.Young1.xlsx", ".other.a1B2c3.xlsx", "book.xlsx"}));
    }

    // While it is written, the working copy is locked by its writer.
    void workingCopyLockedWhileWritten()
    {
        QTemporaryDir dir;
        bool lockedMeanwhile = false;
        QVERIFY(writeFileReplacing(dir.filePath("a.db"), [&](const QString &temp) {
            const int fd = ::open(QFile::encodeName(temp).constData(), O_RDONLY);
            // A second open gives a separate descriptor, so a non-blocking exclusive flock fails
            // while the writer holds its lock, even within one process. A failed open also counts
            // as not locked.
            lockedMeanwhile = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            ::close(fd);
            return put(temp, "new");
        }));
        QVERIFY(lockedMeanwhile);
    }

    void fileErrorsInChinese_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("starts");
        // Each errno picks its lead sentence naming the folder, and EBADF stands for any code
        // without a sentence of its own.
        QTest::newRow("disk full") << ENOSPC << "磁盘空间不足，无法写入文件夹“/srv/sale”";
        QTest::newRow("no permission") << EACCES << "没有写入文件夹“/srv/sale”的权限";
        QTest::newRow("read-only disk") << EROFS << "文件夹“/srv/sale”所在的磁盘是只读的";
        QTest::newRow("other") << EBADF << "无法写入文件夹“/srv/sale”";
    }

    void fileErrorsInChinese()
    {
        QFETCH(int, code);
        QFETCH(QString, starts);
        const QString text = describeFileError(code, QStringLiteral("/srv/sale"));
        QVERIFY2(text.startsWith(starts), qPrintable(text));
        // After the lead sentence comes a details line with the system's strerror text for the
        // code.
        QVERIFY2(text.contains(QStringLiteral("\n详细信息：") + QString::fromLocal8Bit(std::strerror(code))),
                 qPrintable(text));
    }

    void missingFolderIsReported()
    {
        bool called = false;
        // The folder is missing, so the result must stop at the Create step with a detail, and the
        // writer must never be called.
        const FileReplaceResult r = writeFileReplacing(QStringLiteral("/nonexistent-dir/x.xlsx"), [&](const QString &) {
            called = true;
            return true;
        });
        QVERIFY(!r);
        QCOMPARE(r.step, FileReplaceResult::Step::Create);
        QVERIFY(!r.detail.isEmpty());
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(TstFileReplace)
#include "tst_filereplace.moc"
