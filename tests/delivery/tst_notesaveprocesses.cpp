// Saving from several processes into one SalesDB.db: two writers at once, and a writer killed at random
// moments. The test executable runs itself as the writer (argument --writer <file> <seconds> <tag>).
#include "delivery/NoteSave.h"
#include "platform/db/Database.h"
#include "shell/LoginContext.h"
#include "tests/common/TestFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <cstdio>

namespace {
// The writer: saves notes of 1 to 7 lines until the time is up. Each note's remark says how many lines it
// was saved with and each line's name "tag/n/k". Prints "saved N failed M locked L" and exits 0.
int runWriter(const QString &file, int seconds, const QString &tag)
{
    QString error;
    if (!Database::open(Database::kCon1, file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    LoginContext &ctx = LoginContext::instance();
    ctx.CurUserCode = QStringLiteral("admin");
    ctx.CurUserName = tag;
    int saved = 0, failed = 0, locked = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; seconds <= 0 || timer.elapsed() < seconds * 1000; ++i) {
        NoteSave::Note n;
        n.autoCode = true;
        const int lines = i % 7 + 1;
        n.header = {{QStringLiteral("code"), NoteSave::kAutoNumberText},
                    {QStringLiteral("clientname"), tag},
                    {QStringLiteral("bz"), QString::number(lines)},
                    {QStringLiteral("makedate"), QDateTime(QDate(2026, 12, 14), QTime(10, 0))}};
        for (int k = 0; k < lines; ++k)
            n.lines << QVariantMap{{QStringLiteral("itemname"), QStringLiteral("%1/%2/%3").arg(tag).arg(i).arg(k)},
                                   {QStringLiteral("countt"), 1}};
        const NoteSave::Result r = NoteSave::write(Database::con1(), ctx, n, {}, QStringLiteral("送货开单"),
                                                   QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        if (r.ok) {
            // A writer that runs until it is killed says when its first note is in, so the killer can
            // wait for real work before choosing its moment, however slow the machine is.
            if (++saved == 1 && seconds <= 0) {
                std::printf("first\n");
                std::fflush(stdout);
            }
        } else {
            ++failed;
            if (r.error.contains(QStringLiteral("locked"), Qt::CaseInsensitive))
                ++locked;
            std::fprintf(stderr, "%s\n", qPrintable(r.error));
        }
    }
    std::printf("saved %d failed %d locked %d\n", saved, failed, locked);
    std::fflush(stdout);
    return 0;
}

QProcess *startWriter(QObject *parent, const QString &file, int seconds, const QString &tag)
{
    auto *p = new QProcess(parent);
    p->setProgram(QCoreApplication::applicationFilePath());
    p->setArguments({QStringLiteral("--writer"), file, QString::number(seconds), tag});
    p->start();
    return p;
}

// Every note has exactly the lines it was saved with (its remark), named after it, and no number twice.
void verifyNotes(TestFixture &f)
{
    QCOMPARE(f.scalar(QStringLiteral("Pragma integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From (Select code From xsfh Group By code Having Count(*) > 1)"))
                 .toInt(),
             0);
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From xsfh h Where (Select Count(*) From xsfh_content c "
                                     "Where c.mainform = h.code) <> Cast(h.bz As Integer)"))
                 .toInt(),
             0);
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From xsfh_content c Where Not Exists "
                                     "(Select 1 From xsfh h Where h.code = c.mainform)"))
                 .toInt(),
             0);
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From xsfh_content c Join xsfh h On h.code = c.mainform "
                                     "Where c.itemname Not Like h.clientname || '/%'"))
                 .toInt(),
             0);
}
} // namespace

class TestNoteSaveProcesses : public QObject
{
    Q_OBJECT

private slots:
    void twoWritersAtOnce();
    void writerKilledAtRandomMoments();
};

void TestNoteSaveProcesses::twoWritersAtOnce()
{
    TestFixture f;
    QVERIFY(f.isValid());
    const QString file = f.programFile(QStringLiteral("SalesDB.db"));
    QProcess *a = startWriter(this, file, 3, QStringLiteral("A"));
    QProcess *b = startWriter(this, file, 3, QStringLiteral("B"));
    QVERIFY(a->waitForFinished(30000) && b->waitForFinished(30000));
    int total = 0;
    for (QProcess *p : {a, b}) {
        const QString out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        QCOMPARE(p->exitCode(), 0);
        const QStringList parts = out.split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 6);
        QVERIFY2(parts.at(3) == QLatin1String("0"), qPrintable(out + QString::fromUtf8(p->readAllStandardError())));
        QVERIFY(parts.at(1).toInt() > 0);
        total += parts.at(1).toInt();
    }
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From xsfh")).toInt(), total);
    verifyNotes(f);
}

void TestNoteSaveProcesses::writerKilledAtRandomMoments()
{
    TestFixture f;
    QVERIFY(f.isValid());
    const QString file = f.programFile(QStringLiteral("SalesDB.db"));
    Database::close(Database::kCon1);
    for (int round = 0; round < 5; ++round) {
        QProcess *p = startWriter(this, file, 0, QStringLiteral("K"));
        QVERIFY(p->waitForStarted());
        QVERIFY(p->waitForReadyRead(60000));
        QTest::qWait(int(QRandomGenerator::global()->bounded(350)));
        ::kill(pid_t(p->processId()), SIGKILL);
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitStatus(), QProcess::CrashExit);
    }
    QVERIFY(f.scalar(QStringLiteral("Select Count(*) From xsfh")).toInt() > 0);
    verifyNotes(f);
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestNoteSaveProcesses t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_notesaveprocesses.moc"
