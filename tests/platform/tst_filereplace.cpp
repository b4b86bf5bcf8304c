#include "platform/os/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstFileReplace : public QObject
{
    Q_OBJECT
private:
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static bool put(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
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
        const FileReplaceResult r = writeFileReplacing(path, [&](const QString &temp) {
            seen = temp;
            put(temp, "half");
            if (!succeeds)
                return false;
            return put(temp, "new");
        });
        QCOMPARE(bool(r), succeeds);
        QCOMPARE(r.step, succeeds ? FileReplaceResult::Step::Done : FileReplaceResult::Step::Write);
        QCOMPARE(QFileInfo(seen).absolutePath(), QFileInfo(path).absolutePath()); // same folder: one-step rename
        QVERIFY(seen != path);
        QCOMPARE(contents(path), succeeds ? QByteArray("new") : earlier ? QByteArray("old") : QByteArray("<missing>"));
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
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
        QCOMPARE(QFile(path).permissions() & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 perms);
    }

    void missingFolderIsReported()
    {
        bool called = false;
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
