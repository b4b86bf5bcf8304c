#include "platform/os/VersionMarker.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestVersionMarker : public QObject
{
    Q_OBJECT

private slots:
    void builtProgramCarriesItsVersion()
    {
        // TEST_PROGRAM_DIR is a compile-time path string, joined to "/Sale" by literal
        // concatenation.
        const QString sale = QStringLiteral(TEST_PROGRAM_DIR "/Sale");
        QVERIFY2(QFile::exists(sale), qPrintable(sale));
        // The built program's marker and the test's own ownVersion() must report the same version
        // string.
        QCOMPARE(VersionMarker::getFileVersion(sale), QStringLiteral("2.0.1.4001"));
        QCOMPARE(VersionMarker::ownVersion(), QStringLiteral("2.0.1.4001"));
    }

    // Only the program marks itself: a program that merely reads markers (like this test) carries none.
    void readerCarriesNoMarker()
    {
        QCOMPARE(VersionMarker::getFileVersion(QCoreApplication::applicationFilePath()), QStringLiteral("0.0.0.0"));
    }

    void files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // The explicit length 26 is needed because the literal holds zero bytes, and without it
        // the array would end at the first one. The tag name inside is preceded by a space rather
        // than \x01 and has no "=", so it is not a marker.
        const QByteArray junk("\x7f"
                              "ELF\0\0\x01\x02 LCSaleFileVersion",
                              26);
        // A bare opening tag, used to build markers that are never closed or are closed too late.
        const QByteArray tag = QByteArray("\x01") + "LCSaleFileVersion=";
        QTest::newRow("empty file") << QByteArray() << "0.0.0.0";
        QTest::newRow("no marker") << junk << "0.0.0.0";
        QTest::newRow("tag without equals") << junk + "\x01LCSaleFileVersion\x01"
                                            << "0.0.0.0";
        QTest::newRow("marker among bytes") << junk + VersionMarker::markerFor("3.1.0.7") + junk << "3.1.0.7";
        QTest::newRow("marker at the very end") << junk + VersionMarker::markerFor("1.0") << "1.0";
        QTest::newRow("first marker wins")
            << VersionMarker::markerFor("1.2.3.4") + junk + VersionMarker::markerFor("9.9.9.9") << "1.2.3.4";
        // An opening with a version but no closing byte counts as no marker at all.
        QTest::newRow("never closed") << junk + tag + "2.0.1.4001"
                                      << "0.0.0.0";
        // The 100 digits put the closing \x01 too far from the opening, so that opening is passed
        // over and the scan goes on to the real marker that follows.
        QTest::newRow("closed too far away, then a real one")
            << tag + QByteArray(100, '1') + "\x01" + VersionMarker::markerFor("2.0") << "2.0";
        // A marker is there but its version cannot be read: nothing, rather than the "no marker" answer.
        QTest::newRow("marker with letters") << junk + VersionMarker::markerFor("2.0beta") << "";
        QTest::newRow("marker with no version") << junk + VersionMarker::markerFor("") << "";
        QTest::newRow("marker of dots only") << junk + VersionMarker::markerFor("..") << "";
    }
    void files()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Sale"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The file path and the in-memory bytes must give the same answer for every row.
        QCOMPARE(VersionMarker::getFileVersion(path), expected);
        QCOMPARE(VersionMarker::versionInBytes(bytes), expected);
    }

    void missingFile()
    {
        QTemporaryDir dir;
        QCOMPARE(VersionMarker::getFileVersion(dir.filePath(QStringLiteral("Sale"))), QStringLiteral("0.0.0.0"));
        // A directory path also reads as having no marker.
        QCOMPARE(VersionMarker::getFileVersion(dir.path()), QStringLiteral("0.0.0.0"));
    }
};

QTEST_GUILESS_MAIN(TestVersionMarker)
#include "tst_versionmarker.moc"
