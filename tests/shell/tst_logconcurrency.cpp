#include "platform/db/Database.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/OperationLog.h"
#include "tests/common/TestFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Several workstations write one operation log at once. The test binary starts copies of itself as
// writers ("--log-writer <database> <count> <tag>"), each a process of its own with its own connection,
// as workstations sharing the program folder would.
namespace {
constexpr int kWriters = 4;
constexpr int kWritesEach = 300;
constexpr int kRowLimit = 100;
const char *const kWriterSwitch = "--log-writer";

// One writer: `count` entries; the exit code is the number of writes that failed (each printed).
int runWriter(const QString &file, int count, const QString &tag)
{
    QString error;
    if (!Database::open(Database::kCon1, file, &error)) {
        fprintf(stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(error));
        return 255;
    }
    // The log sits at its limit and keeps the recent days: every write counts and trims first.
    OperationLog::setSettingLookup([](int row) {
        return row == 1031 ? QString::number(kRowLimit) : row == 1032 ? QStringLiteral("1") : QStringLiteral("-1");
    });
    OperationLog::setHostLookup([tag] { return OperationLog::Host{tag, QStringLiteral("127.0.0.1")}; });
    LoginContext ctx;
    ctx.CurUserCode = tag;
    ctx.CurUserName = tag;
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        QString error;
        QElapsedTimer t;
        t.start();
        if (!OperationLog::write(Database::con1(), ctx, OperationLog::kEnter, QString::number(i), &error)) {
            fprintf(stderr, "%s (after %lld ms)\n", qPrintable(error), t.elapsed());
            ++failed;
        }
    }
    Database::closeAll();
    return qMin(failed, 254);
}
} // namespace

class TestLogConcurrency : public QObject
{
    Q_OBJECT
private slots:
    void fourWorkstationsLoseNothing();
    void lockHeldPastTheTimeOutIsAnError();
};

void TestLogConcurrency::fourWorkstationsLoseNothing()
{
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // At the row limit before the first write.
    QVERIFY(fx.exec("With Recursive c(x) As (Select 1 Union All Select x + 1 From c Where x < ?) "
                    "Insert Into SysLog (A_Code, A_Act, A_ActDateTime) Select 'old', '进入', ? From c",
                    {kRowLimit, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")}));
    const QString file = fx.programFile(Database::kSalesDbFile);
    Database::closeAll();

    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(
            QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(kWriterSwitch), file, QString::number(kWritesEach), QStringLiteral("ws%1").arg(w)});
        writers.push_back(std::move(p));
    }
    for (auto &p : writers) {
        QVERIFY(p->waitForFinished(240000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0); // no write failed
    }

    QVERIFY(Database::openCon1());
    QCOMPARE(fx.scalar("Select Count(*) From SysLog Where A_Code Like 'ws%'").toInt(), kWriters * kWritesEach);
    for (int w = 0; w < kWriters; ++w)
        QCOMPARE(
            fx.scalar("Select Count(Distinct A_ActLog) From SysLog Where A_Code = ?", {QStringLiteral("ws%1").arg(w)})
                .toInt(),
            kWritesEach);
}

// Another workstation keeps the write lock longer than the busy time-out: the write fails, and the
// caller gets the failure with a Chinese message and SQLite's text as the detail.
void TestLogConcurrency::lockHeldPastTheTimeOutIsAnError()
{
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QVERIFY(fx.loginAdmin());
    const QString file = fx.programFile(Database::kSalesDbFile);
    QVERIFY(Database::open(QStringLiteral("holder"), file));
    {
        QSqlDatabase holder = QSqlDatabase::database(QStringLiteral("holder"));
        QSqlQuery lock(holder);
        QVERIFY(lock.exec("BEGIN IMMEDIATE"));
        QVERIFY(QSqlQuery(Database::con1()).exec("PRAGMA busy_timeout = 200"));
        const qint64 before = fx.scalar("Select Count(*) From SysLog").toLongLong();
        QString error;
        QVERIFY(!OperationLog::write(OperationLog::kEnter, QStringLiteral("x"), &error));
        QVERIFY2(error.startsWith(QStringLiteral("操作日志未能写入：数据库正被其他用户或工作站占用")),
                 qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("\n详细信息：")) && error.contains("locked"), qPrintable(error));
        // The window's way: the same failure shown in the error box.
        QVERIFY(!OperationLog::writeOrReport(nullptr, OperationLog::kEnter, QStringLiteral("x")));
        QCOMPARE(fx.messages().boxes().size(), 1);
        QCOMPARE(fx.messages().boxes().first().caption, QStringLiteral("错误"));
        QCOMPARE(fx.messages().boxes().first().text, error);
        QVERIFY(lock.exec("ROLLBACK"));
        QVERIFY(OperationLog::write(OperationLog::kEnter, QStringLiteral("x"), &error));
        QCOMPARE(fx.scalar("Select Count(*) From SysLog").toLongLong(), before + 1);
    }
    Database::close(QStringLiteral("holder"));
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], kWriterSwitch) == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]).toInt(),
                         QString::fromLocal8Bit(argv[4]));
    TestLogConcurrency t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_logconcurrency.moc"
