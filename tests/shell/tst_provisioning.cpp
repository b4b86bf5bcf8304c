/*
 * Checks ReportDbProvisioning::ensure, which puts the delivered layout database at a path and
 * reports Written, Kept or Failed. Each test works in its own temporary folder. cases sets up what
 * already stands at the path, from nothing to links, and checks both the result and that nothing
 * outside is touched. failures, writtenPrivately and staleCopiesRemoved cover blocked folders, a
 * missing resource, file modes and leftover temporary copies, and the last test runs the build's
 * CMake copy script and checks the modes it leaves.
 */
#include "shell/ReportDbProvisioning.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace ReportDbProvisioning;

class TestProvisioning : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test; m_dir only proves a temporary directory can be made, and each
    // test makes its own.
    void init() { QVERIFY(m_dir.isValid()); }
    void cases_data();
    void cases();
    void failures();
    void writtenPrivately_data();
    void writtenPrivately();
    void staleCopiesRemoved();
    void deliveredCopiesPrivate();

private:
    static QByteArray resourceBytes()
    {
        QFile f(kResource);
        // An unreadable resource gives empty bytes; cases checks for that first, so two empty
        // arrays cannot pass as equal.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

void TestProvisioning::cases_data()
{
    QTest::addColumn<QString>("before"); // what stands at the path: none, file, dir, dirlink, filelink
    QTest::addColumn<int>("outcome");
    QTest::newRow("missing: written") << "none" << int(Outcome::Written);
    QTest::newRow("existing file kept") << "file" << int(Outcome::Kept);
    QTest::newRow("directory replaced") << "dir" << int(Outcome::Written);
    QTest::newRow("link to a directory replaced, target kept") << "dirlink" << int(Outcome::Written);
    QTest::newRow("link to a file kept") << "filelink" << int(Outcome::Kept);
}

void TestProvisioning::cases()
{
    QFETCH(QString, before);
    QFETCH(int, outcome);
    QTemporaryDir sys;
    const QString path = sys.filePath("Report.db");
    const QString elsewhere = sys.filePath("elsewhere");
    QDir().mkpath(elsewhere + "/inner");
    QFile keep(elsewhere + "/inner/keep.txt");
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("precious");
    keep.close();

    if (before == "file" || before == "filelink") {
        QFile f(before == "file" ? path : elsewhere + "/old.db");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("an older layout database");
        f.close();
        if (before == "filelink")
            QVERIFY(QFile::link(elsewhere + "/old.db", path));
    } else if (before == "dir") {
        QDir().mkpath(path + "/sub");
        QFile f(path + "/sub/x.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    } else if (before == "dirlink") {
        // The path becomes a link to the folder holding keep.txt, so replacing it must remove the
        // link and not the folder it points to.
        QVERIFY(QFile::link(elsewhere, path));
    }

    QString error;
    QCOMPARE(int(ensure(&error, path)), outcome);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QFile result(path);
    QVERIFY(result.open(QIODevice::ReadOnly));
    const QByteArray bytes = result.readAll();
    // A written file must hold the resource's bytes, be a plain file rather than a link, and be
    // writable by its owner.
    if (outcome == int(Outcome::Written)) {
        QVERIFY(!resourceBytes().isEmpty());
        QCOMPARE(bytes, resourceBytes());
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        QVERIFY(QFileInfo(path).permission(QFile::WriteOwner)); // not read-only like a resource copy
    } else {
        // Kept files, the one reached through a link too, still read as the older content.
        QCOMPARE(bytes, QByteArray("an older layout database"));
    }
    // Nothing outside the path is touched.
    QVERIFY(QFile::exists(elsewhere + "/inner/keep.txt"));
    // A second run keeps what the first one wrote.
    QCOMPARE(int(ensure(nullptr, path)), int(Outcome::Kept));
}

void TestProvisioning::failures()
{
    QTemporaryDir sys;
    // The folder cannot exist: a file stands where it should be.
    QFile blocker(sys.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    // The folder for Report.db would have to stand where the plain file blocker is, so ensure
    // fails and sets an error.
    QCOMPARE(ensure(&error, sys.filePath("blocker/Report.db")), Outcome::Failed);
    QVERIFY(!error.isEmpty());

    error.clear();
    // The third argument names the resource to copy; when it does not exist ensure fails and
    // leaves no file at the path.
    QCOMPARE(ensure(&error, sys.filePath("Report.db"), QStringLiteral(":/no/such/resource")), Outcome::Failed);
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(sys.filePath("Report.db")));
}

namespace {
int modeOf(const QString &path)
{
    struct stat st
    {
    };
    // The mask 07777 keeps the permission bits together with setuid, setgid and sticky; -1 means
    // stat failed.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
} // namespace

// Report.db holds the firm's layouts: written for its owner only (and the folder's group where the folder
// is shared through its group), whatever the umask; an existing file keeps its mode.
void TestProvisioning::writtenPrivately_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("expected");
    // A setgid folder also gives the folder's group read and write on the new file.
    QTest::newRow("new, owner's folder") << 0755 << 0 << 0600;
    QTest::newRow("new, group's folder") << 02770 << 0 << 0660;
    QTest::newRow("existing file kept as it is") << 0755 << 0644 << 0644;
}

void TestProvisioning::writtenPrivately()
{
    QFETCH(int, folderMode);
    QFETCH(int, existing);
    QFETCH(int, expected);
    QTemporaryDir sys;
    const QString folder = sys.filePath("data");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);
    const QString path = folder + "/Report.db";
    if (existing) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(existing)) == 0);
    }
    // With umask 0 a file created with default permissions would come out wider than owner-only,
    // so 0600 shows ensure sets the mode itself; the old mask is put back right after.
    const mode_t oldMask = ::umask(0);
    const Outcome out = ensure(nullptr, path);
    ::umask(oldMask);
    QCOMPARE(out, existing ? Outcome::Kept : Outcome::Written);
    QCOMPARE(modeOf(path), expected);
}

// A copy left by a provisioning that was killed goes with the next one; other files stay.
void TestProvisioning::staleCopiesRemoved()
{
    QTemporaryDir sys;
    const QString stale = sys.filePath(".Report.a1B2c3.db");
    const QString other = sys.filePath(".Other.a1B2c3.db");
    for (const QString &p : {stale, other}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half");
        f.flush();
        // Both files are dated an hour back; only the one named after Report.db is expected to be
        // gone after ensure writes.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QCOMPARE(ensure(nullptr, sys.filePath("Report.db")), Outcome::Written);
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(other));
}

// The build's copy of the delivered databases into the program folder makes them owner-only; a file the
// folder already has is left as it is.
void TestProvisioning::deliveredCopiesPrivate()
{
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    // Skipped, not failed, where cmake cannot be found.
    if (cmake.isEmpty())
        QSKIP("cmake is not on the path");
    QTemporaryDir dir;
    const QString from = dir.filePath("from"), to = dir.filePath("to");
    QVERIFY(QDir().mkpath(from) && QDir().mkpath(to));
    for (const char *n : {"A.db", "B.db"}) {
        QFile f(from + "/" + n);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("data");
        f.close();
        QVERIFY(::chmod(QFile::encodeName(f.fileName()).constData(), 0644) == 0);
    }
    {
        QFile f(to + "/B.db");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("firm's own");
        f.close();
        QVERIFY(::chmod(QFile::encodeName(f.fileName()).constData(), 0640) == 0);
    }
    QProcess p;
    // -P runs CopyIfMissing.cmake as a script with FROM, TO and NAMES set as variables; NAMES is a
    // CMake list, separated by semicolons.
    p.start(cmake, {"-DFROM=" + from, "-DTO=" + to, "-DNAMES=A.db;B.db", "-P",
                    QStringLiteral(TEST_SOURCE_DIR "/cmake/CopyIfMissing.cmake")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // A.db arrives as 0600 though its source is 0644; B.db already existed, so its 0640 mode and
    // its content stay.
    QCOMPARE(modeOf(to + "/A.db"), 0600);
    QCOMPARE(modeOf(to + "/B.db"), 0640);
    QFile b(to + "/B.db");
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), QByteArray("firm's own"));
}

QTEST_GUILESS_MAIN(TestProvisioning)
#include "tst_provisioning.moc"
