// The working copy of a backup killed part-way, under any name and in any folder, is removed by the next
// start, backup and restore; a copy still being written stays.
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/FileReplace.h"
#include "platform/widgets/MessageService.h"
#include "shell/BackupOnExit.h"
#include "shell/DataModule.h"
#include "system/BackupWindows.h"
#include "system/DataMaintenance.h"
#include "tests/common/TestFixture.h"
#include "tests/system/MarkedBackup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

const char kChildFlag[] = "--backup-and-be-killed";

QStringList hiddenIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString &n) { return !n.startsWith('.'); }),
                names.end());
    return names;
}

// Sets the last write of every file of `names` in `folder` back an hour: a copy just left is given a few
// seconds before anyone takes it for abandoned.
void ageAll(const QString &folder, const QStringList &names)
{
    for (const QString &n : names) {
        QFile f(folder + n);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
}

} // namespace

class TestWorkingCopies : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { delete TDM1::instance(); }
    void killedBackupUnderAnyNameRemoved_data();
    void killedBackupUnderAnyNameRemoved();
    void copyBeingWrittenKept();
};

void TestWorkingCopies::killedBackupUnderAnyNameRemoved_data()
{
    QTest::addColumn<QString>("next");
    QTest::newRow("start") << "start";
    QTest::newRow("backup window") << "backup";
    QTest::newRow("restore window") << "restore";
}

void TestWorkingCopies::killedBackupUnderAnyNameRemoved()
{
    QFETCH(QString, next);
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    // Enough rows that the copy is killed while it is written.
    for (int i = 0; i < 400; ++i)
        QVERIFY(fx.exec(QStringLiteral("insert into SysLog (A_Code, A_ActLog) values ('admin', ?)"),
                        {QStringLiteral("修改送货单 XSD-2026-12-15-%1 DN160×7.7×4000").arg(i, 4, 10, QLatin1Char('0'))
                         + QString(120, QLatin1Char('x'))}));
    const QString good = markedBackup(fx, QStringLiteral("good.dat"));
    QVERIFY(!good.isEmpty());
    const QString folder = fx.tempDir() + QStringLiteral("我的备份/");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("送货单_十二月对账前.dat");

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildFlag), fx.programDir(), AppPaths::systemDir(), target});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit); // killed by the file size limit part-way
    QVERIFY(!QFile::exists(target));
    const QStringList left = hiddenIn(folder);
    QVERIFY2(!left.isEmpty(), "the killed backup left no working copy");
    ageAll(folder, left);

    if (next == "start") {
        TDM1 dm;
        QVERIFY(dm.isCon1Connected());
    } else if (next == "backup") {
        TFrmBackupData w(nullptr, QStringLiteral("数据备份"));
        w.show();
        w.findChild<QLineEdit *>("LabeledEdit1")->setFocus();
        QTest::keyClick(w.findChild<QLineEdit *>("LabeledEdit1"), Qt::Key_Return);
        QCOMPARE(fx.messages().texts().last(), QStringLiteral("数据库备份成功！"));
    } else {
        TFrmDataRestore w(nullptr, QStringLiteral("数据恢复"));
        w.show();
        auto *path = w.findChild<QLineEdit *>("LabeledEdit1");
        path->setFocus();
        QTest::keyClicks(path, good);
        fx.messages().queueAnswer(MessageService::Answer::Yes);
        QTest::keyClick(path, Qt::Key_Return);
        QVERIFY2(fx.messages().texts().last().startsWith(QStringLiteral("数据库恢复成功！")),
                 qPrintable(fx.messages().texts().last()));
    }
    QCOMPARE(hiddenIn(folder), QStringList());
    // Nothing is recorded any more: the next run has nothing to look at.
    QCOMPARE(removeRecordedWorkingCopies(), QStringList());
}

// A copy its writer is still writing is left alone, whatever runs the clean-up meanwhile.
void TestWorkingCopies::copyBeingWrittenKept()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QString folder = fx.tempDir() + QStringLiteral("导出/");
    QVERIFY(QDir().mkpath(folder));
    QStringList removedMeanwhile;
    QString copy;
    const FileReplaceResult done =
        writeFileReplacing(folder + QStringLiteral("华东区客户对账单.xlsx"), [&](const QString &temp) {
            copy = temp;
            QFile f(temp);
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(8192, 'k')) != 8192 || !f.flush())
                return false;
            // Old enough that only its writer's lock tells it is still being written.
            f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
            f.close();
            removedMeanwhile = BackupOnExit::removeLeftovers(fx.programDir());
            return QFile::exists(temp);
        });
    QVERIFY(done);
    QCOMPARE(removedMeanwhile, QStringList());
    QVERIFY(QFile::exists(folder + QStringLiteral("华东区客户对账单.xlsx")));
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(hiddenIn(folder), QStringList());
}

// The child: backs the database up to the target it was given and is killed part-way by a file size
// limit (the signal's default action, as abrupt as a kill).
static int backupChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    AppPaths::setProgramDir(args.at(2));
    AppPaths::setSystemDir(args.at(3));
    if (!Database::openCon1())
        return 2;
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 64 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0)
        return 3;
    QString error;
    DataMaintenance::backup(Database::con1(), args.at(4), args.at(2), &error);
    return 1;
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0)
        return backupChild(argc, argv);
    QApplication app(argc, argv);
    TestWorkingCopies t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_workingcopies.moc"
