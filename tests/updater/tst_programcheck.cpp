// Reading a program file's ELF header, and keeping the installed program aside while it is replaced.
#include "TestPrograms.h"

#include "updater/ProgramCheck.h"
#include "updater/ProgramSwap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// An ELF identification and the type and machine fields, in the given byte order.
QByteArray header(int fileClass, int byteOrder, int type, int machine)
{
    // Bytes past the set fields stay zero. 64 bytes covers an ELF64 header, and the type and
    // machine fields sit at offsets 16 to 19 in both classes, so one layout serves the 32-bit and
    // 64-bit rows.
    QByteArray h(64, '\0');
    h[0] = '\x7f';
    h[1] = 'E';
    h[2] = 'L';
    h[3] = 'F';
    h[4] = char(fileClass);
    h[5] = char(byteOrder);
    // The identification version byte is 1 in every row, so only the fields a row varies can
    // decide its result.
    h[6] = 1;
    // Each 16-bit field is written low byte first for little-endian and swapped for big-endian.
    // For example, machine 0x1234 gives h[18] = 0x12 and h[19] = 0x34 in big-endian, and the
    // reverse in little-endian.
    const bool big = byteOrder == 2;
    h[big ? 17 : 16] = char(type & 0xff);
    h[big ? 16 : 17] = char(type >> 8);
    h[big ? 19 : 18] = char(machine & 0xff);
    h[big ? 18 : 19] = char(machine >> 8);
    return h;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // Succeeds only when the whole of data was written, so a short write fails the calling
    // QVERIFY.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file reads as empty rather than failing here, and the callers compare
    // contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestProgramCheck : public QObject
{
    Q_OBJECT

private slots:
    // Types 2 and 3 are accepted and types 1 and 4 refused. A class or byte order outside 1 and 2,
    // a header shorter than the machine field, and text that is not ELF all give no kind.
    void elfKind_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("program");
        QTest::addColumn<int>("machine");
        QTest::newRow("64-bit little-endian executable") << header(2, 1, 2, 62) << true << 62;
        QTest::newRow("position-independent executable") << header(2, 1, 3, 183) << true << 183;
        // A big-endian header with an unlisted machine number still comes back with the number as
        // written, so the field is read in the file's own byte order.
        QTest::newRow("32-bit big-endian executable") << header(1, 2, 2, 0x1234) << true << 0x1234;
        QTest::newRow("relocatable object") << header(2, 1, 1, 62) << false << 0;
        QTest::newRow("core file") << header(2, 1, 4, 62) << false << 0;
        QTest::newRow("unknown class") << header(3, 1, 2, 62) << false << 0;
        QTest::newRow("unknown byte order") << header(2, 0, 2, 62) << false << 0;
        // Nineteen bytes stop one byte short of the end of the machine field, so a header cut
        // inside the fields being read must be refused.
        QTest::newRow("cut short") << header(2, 1, 2, 62).left(19) << false << 0;
        QTest::newRow("web page") << QByteArray("<html><body>sign in</body></html>") << false << 0;
        QTest::newRow("script") << QByteArray("#!/bin/sh\necho 2.0.1.5000\n") << false << 0;
        QTest::newRow("empty") << QByteArray() << false << 0;
    }
    void elfKind()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, program);
        QFETCH(int, machine);
        const std::optional<ProgramCheck::ElfKind> k = ProgramCheck::elfKind(head);
        QCOMPARE(k.has_value(), program);
        // The machine column is only read when a kind is returned.
        if (k)
            QCOMPARE(k->machine, machine);
    }

    void runsHere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("runs");
        QTest::newRow("this program") << TestPrograms::program(QStringLiteral("1.0")) << true;
        QTest::newRow("this program for another processor")
            << TestPrograms::otherMachine(QStringLiteral("1.0")) << false;
        QTest::newRow("this program with the other word size")
            << TestPrograms::otherClass(QStringLiteral("1.0")) << false;
        QTest::newRow("a page") << QByteArray("<html></html>") << false;
    }
    void runsHere()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, runs);
        // Each row gets its own folder, which is removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("candidate"));
        QVERIFY(writeFile(path, bytes));
        QString why;
        // why is filled with a reason exactly when the file is refused, and stays empty when the
        // file runs here.
        QCOMPARE(ProgramCheck::runsHere(path, &why), runs);
        QCOMPARE(why.isEmpty(), runs);
    }

    // What differs is named, each part with the file's value and this machine's.
    void kindDifference_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("own");
        QTest::addColumn<QString>("says");
        const QByteArray x64 = header(2, 1, 2, 62);
        // The types differ (3 against 2), yet the text is empty: only word size, byte order and
        // processor are compared.
        QTest::newRow("same kind") << header(2, 1, 3, 62) << x64 << QString();
        QTest::newRow("32-bit of the same processor")
            << header(1, 1, 2, 62) << x64 << QStringLiteral("程序为 32 位，本机为 64 位");
        QTest::newRow("64-bit on a 32-bit machine")
            << header(2, 1, 2, 3) << header(1, 1, 2, 3) << QStringLiteral("程序为 64 位，本机为 32 位");
        QTest::newRow("other byte order") << header(2, 2, 2, 62) << x64 << QStringLiteral("字节序为大端，本机为小端");
        QTest::newRow("other processor") << header(
            2, 1, 2, 183) << x64 << QStringLiteral("处理器为 AArch64（机器类型 183），本机为 x86-64（机器类型 62）");
        // 0x1234 is 4660 in decimal. A machine number with no known name still gets a text that
        // includes its number.
        QTest::newRow("unknown processor")
            << header(2, 1, 2, 0x1234) << x64
            << QStringLiteral("处理器为 未知处理器（机器类型 4660），本机为 x86-64（机器类型 62）");
        // All three differences appear, in the order word size, byte order, processor, joined by
        // the full-width semicolon.
        QTest::newRow("everything") << header(1, 2, 2, 20) << x64
                                    << QStringLiteral("程序为 32 位，本机为 64 位；字节序为大端，本机为小端；"
                                                      "处理器为 PowerPC（机器类型 20），本机为 x86-64（机器类型 62）");
    }
    void kindDifference()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, own);
        QFETCH(QString, says);
        const std::optional<ProgramCheck::ElfKind> got = ProgramCheck::elfKind(file);
        const std::optional<ProgramCheck::ElfKind> here = ProgramCheck::elfKind(own);
        // Both headers must parse, or the dereferences below would read an empty optional.
        QVERIFY(got && here);
        QCOMPARE(ProgramCheck::kindDifference(*got, *here), says);
    }

    void versionText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("version");
        QTest::newRow("four parts") << QByteArray("2.0.1.5000") << true;
        QTest::newRow("one number") << QByteArray("7") << true;
        // Digits are required, not just a dot-separated shape, and a program that echoes its
        // argument back does not pass either.
        QTest::newRow("dots only") << QByteArray("..") << false;
        QTest::newRow("the argument echoed") << QByteArray("--print-version") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void versionText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, version);
        QCOMPARE(VersionMarker::isVersionText(text), version);
    }

    // The side copy is the old program as it was; replacing the program does not change it, and moving
    // it back restores the program.
    void keepAsideAndBack()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Sale"));
        // The side copy's name comes from ProgramSwap itself, so the test follows whatever name it
        // derives.
        const QString side = ProgramSwap::sideName(program);
        const QString fresh = dir.filePath(QStringLiteral(".Sale_Update.abc123"));
        QVERIFY(writeFile(program, "old"));
        // Owner execute is set here so that the check after the swap can see that the side copy
        // kept it.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // A leftover side copy already exists, so keepAside must overwrite it rather than fail.
        QVERIFY(writeFile(side, "stale side copy of an earlier run"));
        QVERIFY(writeFile(fresh, "new"));
        QString why;
        QVERIFY(ProgramSwap::keepAside(program, side, &why));
        // After keepAside the side copy holds the old bytes and the program is still in place, so
        // a program stays installed between the two steps.
        QCOMPARE(readFile(side), QByteArray("old"));
        QCOMPARE(readFile(program), QByteArray("old"));
        QVERIFY(ProgramSwap::moveOver(fresh, program, &why));
        QCOMPARE(readFile(program), QByteArray("new"));
        // Replacing the program leaves the side copy's contents as they were.
        QCOMPARE(readFile(side), QByteArray("old"));
        QVERIFY(QFile::permissions(side) & QFile::ExeOwner);
        QVERIFY(ProgramSwap::moveOver(side, program, &why));
        QCOMPARE(readFile(program), QByteArray("old"));
        // Only the program is left, because moveOver consumed both the fresh file and the side
        // copy. Hidden is needed to list the dot-named download.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Sale")});
    }

    void keepAsideRefusesWhatIsNoFile()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Sale"));
        // A directory takes the program's place, so there is no file to keep aside.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Sale")));
        QString why;
        QVERIFY(!ProgramSwap::keepAside(program, ProgramSwap::sideName(program), &why));
        QVERIFY(!why.isEmpty());
        // A refused keepAside creates no side copy.
        QVERIFY(!QFileInfo::exists(ProgramSwap::sideName(program)));
    }
};

UPDATE_TEST_MAIN(TestProgramCheck)
#include "tst_programcheck.moc"
