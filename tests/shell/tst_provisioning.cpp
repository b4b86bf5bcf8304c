#include "shell/ReportDbProvisioning.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportDbProvisioning;

class TestProvisioning : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cases_data();
    void cases();
    void failures();

private:
    static QByteArray resourceBytes()
    {
        QFile f(kResource);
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
        QVERIFY(QFile::link(elsewhere, path));
    }

    QString error;
    QCOMPARE(int(ensure(&error, path)), outcome);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QFile result(path);
    QVERIFY(result.open(QIODevice::ReadOnly));
    const QByteArray bytes = result.readAll();
    if (outcome == int(Outcome::Written)) {
        QVERIFY(!resourceBytes().isEmpty());
        QCOMPARE(bytes, resourceBytes());
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        QVERIFY(QFileInfo(path).permission(QFile::WriteOwner)); // not read-only like a resource copy
    } else {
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
    QCOMPARE(ensure(&error, sys.filePath("blocker/Report.db")), Outcome::Failed);
    QVERIFY(!error.isEmpty());

    error.clear();
    QCOMPARE(ensure(&error, sys.filePath("Report.db"), QStringLiteral(":/no/such/resource")), Outcome::Failed);
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(sys.filePath("Report.db")));
}

QTEST_GUILESS_MAIN(TestProvisioning)
#include "tst_provisioning.moc"
