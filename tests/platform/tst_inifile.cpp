/*
 * Tests IniFile, which reads and writes sectioned key=value text files. Reading is driven by table
 * rows fed in as raw bytes: section and key names match case-insensitively, and the rows cover
 * trimming, quote stripping, comments, CRLF, a UTF-8 BOM and GBK text. Writing is checked byte for
 * byte against the file. A write edits one line in place and keeps the rest, keeps CRLF and BOM,
 * creates the file only on the first write, and refuses malformed names without touching the file.
 * Two objects on one path see each other's writes, and writeSecret narrows the file's permissions
 * to its owner.
 */
#include "platform/os/IniFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <QtTest>
#include <sys/stat.h>

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_counter = 0;

    // Each call gives a new name (t1.ini, t2.ini and so on) in the one temporary folder, so no
    // test or data row shares a file.
    QString freshPath() { return m_dir.filePath(QStringLiteral("t%1.ini").arg(++m_counter)); }
    QString fileWith(const QByteArray &bytes)
    {
        const QString p = freshPath();
        QFile f(p);
        // qFatal ends the whole run, since every later check would rest on a fixture that was not
        // written.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write test file");
        return p;
    }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        // An absent file reads as the text <missing>, which never equals expected contents, rather
        // than as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // What reading finds in a given file.
    void read_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // The same key sits in two sections, showing that a lookup stays within the section it
        // names.
        const QByteArray basic = "[LogParam]\nUserCode=admin\nKeepPassword=1\n[Other]\nUserCode=x\n";
        QTest::newRow("plain") << basic << "LogParam"
                               << "UserCode"
                               << "admin";
        QTest::newRow("section case") << basic << "logparam"
                                      << "UserCode"
                                      << "admin";
        QTest::newRow("key case") << basic << "LogParam"
                                  << "USERCODE"
                                  << "admin";
        QTest::newRow("key of another section") << basic << "Other"
                                                << "UserCode"
                                                << "x";
        QTest::newRow("missing key") << basic << "Other"
                                     << "KeepPassword"
                                     << "<def>";
        QTest::newRow("missing section") << basic << "Nope"
                                         << "UserCode"
                                         << "<def>";
        // Blanks around brackets, names and values are trimmed, but blanks inside a value stay.
        QTest::newRow("blanks around") << QByteArray("  [ S ]  \n  K  =  v w  \n") << "S"
                                       << "K"
                                       << "v w";
        // An empty value still counts: it is returned instead of the default, and valueExists
        // reports it.
        QTest::newRow("empty value is no default") << QByteArray("[S]\nK=\n") << "S"
                                                   << "K"
                                                   << "";
        // One pair of matching quotes, double or single, is removed, and the blanks inside them
        // survive trimming.
        QTest::newRow("double quotes stripped") << QByteArray("[S]\nK=\" a \"\n") << "S"
                                                << "K"
                                                << " a ";
        QTest::newRow("single quotes stripped") << QByteArray("[S]\nK='b'\n") << "S"
                                                << "K"
                                                << "b";
        // Quotes are stripped only when both ends match.
        QTest::newRow("unmatched quote kept") << QByteArray("[S]\nK=\"b\n") << "S"
                                              << "K"
                                              << "\"b";
        // Only the first = splits the key from the value.
        QTest::newRow("equals in value") << QByteArray("[S]\nK=a=b\n") << "S"
                                         << "K"
                                         << "a=b";
        // A later duplicate, even in a section header spelled in another case, does not override
        // the first value.
        QTest::newRow("first occurrence wins") << QByteArray("[S]\nK=1\nK=2\n[s]\nK=3\n") << "S"
                                               << "K"
                                               << "1";
        // Lines starting with ; or # are comments.
        QTest::newRow("comment is no key") << QByteArray("[S]\n;K=1\n#K=2\n") << "S"
                                           << "K"
                                           << "<def>";
        // Keys before the first section header belong to no section.
        QTest::newRow("key before any section") << QByteArray("K=1\n[S]\n") << "S"
                                                << "K"
                                                << "<def>";
        QTest::newRow("crlf") << QByteArray("[S]\r\nK=v\r\n") << "S"
                              << "K"
                              << "v";
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF[S]\nK=v\n") << "S"
                                  << "K"
                                  << "v";
        QTest::newRow("chinese utf8") << QString::fromUtf8("[FClient]\n名称=送货单\n").toUtf8() << "FClient"
                                      << QString::fromUtf8("名称") << QString::fromUtf8("送货单");
        // The GBK row exists only when this Qt build has the codec.
        QStringEncoder gbk("GBK");
        if (gbk.isValid()) {
            const QByteArray gbkBytes = gbk.encode(QString::fromUtf8("[S]\nK=送货单\n"));
            QTest::newRow("gbk file") << gbkBytes << "S"
                                      << "K" << QString::fromUtf8("送货单");
        }
        QTest::newRow("no final line break") << QByteArray("[S]\nK=v") << "S"
                                             << "K"
                                             << "v";
    }
    void read()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        IniFile ini(fileWith(file));
        QCOMPARE(ini.readString(section, key, QStringLiteral("<def>")), expected);
        // valueExists must be true exactly when the default <def> did not come back, so no row may
        // store the literal <def> as a value.
        QCOMPARE(ini.valueExists(section, key), expected != QLatin1String("<def>"));
    }

    void missingFileGivesDefaults()
    {
        IniFile ini(m_dir.filePath(QStringLiteral("absent.ini")));
        QCOMPARE(ini.readString("S", "K", "d"), QStringLiteral("d"));
        QCOMPARE(ini.readInteger("S", "K", 42), 42);
        QCOMPARE(ini.readBool("S", "K", true), true);
        QVERIFY(!ini.sectionExists("S"));
        QVERIFY(ini.sections().isEmpty());
        // Reading an absent file never creates it.
        QVERIFY(!QFile::exists(ini.path()));
    }

    void readInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "12" << 12;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("blanks") << " 7 " << 7;
        // Hex is accepted with a 0x or $ prefix. 0xFFFFFFFF fills all 32 bits and reads as -1.
        QTest::newRow("hex 0x") << "0x1F" << 31;
        QTest::newRow("hex dollar") << "$10" << 16;
        QTest::newRow("hex full 32 bits") << "0xFFFFFFFF" << -1;
        // Text that is not wholly a number, or is out of int range, gives back the default -99.
        QTest::newRow("trailing letters") << "12abc" << -99;
        QTest::newRow("word") << "abc" << -99;
        QTest::newRow("empty") << "" << -99;
        QTest::newRow("too large") << "99999999999" << -99;
        QTest::newRow("double sign") << "--1" << -99;
    }
    void readInteger()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        IniFile ini(fileWith("[S]\nK=" + text.toUtf8() + "\n"));
        QCOMPARE(ini.readInteger("S", "K", -99), expected);
    }

    void readBool_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("0") << "0" << true << false;
        // Any number other than 0 is true, words such as True and no are understood, and anything
        // else keeps the default.
        QTest::newRow("other number") << "2" << false << true;
        QTest::newRow("true word") << "True" << false << true;
        QTest::newRow("no word") << "no" << true << false;
        QTest::newRow("garbage keeps default true") << "x" << true << true;
        QTest::newRow("garbage keeps default false") << "x" << false << false;
        QTest::newRow("empty keeps default") << "" << true << true;
    }
    void readBool()
    {
        QFETCH(QString, text);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        IniFile ini(fileWith("[S]\nK=" + text.toUtf8() + "\n"));
        QCOMPARE(ini.readBool("S", "K", def), expected);
    }

    // Every value reads back exactly as written.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "admin";
        QTest::newRow("empty") << "";
        QTest::newRow("chinese") << QString::fromUtf8("某某商贸有限公司 送货单");
        // Reading trims blanks and strips matching quotes, so values with edge blanks, quotes, =,
        // ; or brackets must still be written in a form that reads back unchanged.
        QTest::newRow("leading blank") << " x";
        QTest::newRow("trailing blank") << "x ";
        QTest::newRow("only blanks") << "   ";
        QTest::newRow("quoted") << "\"q\"";
        QTest::newRow("single quoted") << "'q'";
        QTest::newRow("one quote") << "\"";
        QTest::newRow("equals and semicolon") << "a=b;c";
        QTest::newRow("brackets") << "[NotASection]";
        QTest::newRow("windows path") << "C:\\Sale\\new\\t.xls";
        QTest::newRow("hex cipher text") << "A1B2C3D4E5F60718";
    }
    void roundTrip()
    {
        QFETCH(QString, value);
        IniFile ini(freshPath());
        QVERIFY(ini.writeString("LogParam", "UserPassWord", value));
        QCOMPARE(ini.readString("LogParam", "UserPassWord", "<def>"), value);
        // And again over the existing key.
        QVERIFY(ini.writeString("LogParam", "UserPassWord", value + value));
        QCOMPARE(ini.readString("LogParam", "UserPassWord", "<def>"), value + value);
        // Rewriting a key replaces its line instead of adding a second one.
        QCOMPARE(ini.keys("LogParam"), QStringList{"UserPassWord"});
    }

    void lineBreaksBecomeBlanks()
    {
        IniFile ini(freshPath());
        // Each line break becomes one blank, CR LF counting as one. The value therefore stays on
        // its line and does not swallow Next.
        QVERIFY(ini.writeString("S", "K", "a\r\nb\nc"));
        QVERIFY(ini.writeString("S", "Next", "n"));
        QCOMPARE(ini.readString("S", "K"), QStringLiteral("a b c"));
        QCOMPARE(ini.keys("S"), (QStringList{"K", "Next"}));
    }

    void typedWrites()
    {
        const QString path = freshPath();
        IniFile ini(path);
        QVERIFY(ini.writeBool("LogParam", "KeepPassword", true));
        QVERIFY(ini.writeBool("LogParam", "Off", false));
        QVERIFY(ini.writeInteger("FSaleXSD", "RectPosition", -120));
        // Bools are written as 1 and 0. A new section is appended after a blank line, while the
        // first section of a new file gets none.
        QCOMPARE(contents(path), QByteArray("[LogParam]\nKeepPassword=1\nOff=0\n\n[FSaleXSD]\nRectPosition=-120\n"));
        QCOMPARE(ini.readBool("LogParam", "KeepPassword"), true);
        QCOMPARE(ini.readBool("LogParam", "Off", true), false);
        QCOMPARE(ini.readInteger("FSaleXSD", "RectPosition"), -120);
    }

    // A write changes its one line and leaves comments, other keys, blank lines and order alone.
    void writeKeepsTheRest_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray head = "; workstation settings\n[LogParam]\nUserCode=admin\nKeepPassword=0\n\n";
        const QByteArray tail = "[FClient]\nColumns=5\n";
        // The key matches case-insensitively, and the stored spelling UserCode and its place stay;
        // only the value changes.
        QTest::newRow("existing key, other case") << "logparam"
                                                  << "usercode"
                                                  << "boss"
                                                  << QByteArray("; workstation settings\n[LogParam]\nUserCode=boss\n"
                                                                "KeepPassword=0\n\n")
                                                         + tail;
        // A new key goes after the last key of its section, ahead of the blank line that separates
        // it from the next section.
        QTest::newRow("new key goes before the blank line")
            << "LogParam"
            << "UserPassWord"
            << "ABC"
            << QByteArray("; workstation settings\n[LogParam]\nUserCode=admin\nKeepPassword=0\nUserPassWord=ABC\n\n")
                   + tail;
        QTest::newRow("new key in last section") << "FClient"
                                                 << "RowHeight"
                                                 << "18" << head + "[FClient]\nColumns=5\nRowHeight=18\n";
        // A new section at the end of the file gets a blank line before it.
        QTest::newRow("new section at the end") << "FProduct"
                                                << "Columns"
                                                << "3" << head + tail + "\n[FProduct]\nColumns=3\n";
    }
    void writeKeepsTheRest()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        const QString path =
            fileWith("; workstation settings\n[LogParam]\nUserCode=admin\nKeepPassword=0\n\n[FClient]\nColumns=5\n");
        IniFile ini(path);
        QVERIFY(ini.writeString(section, key, value));
        QCOMPARE(contents(path), expected);
    }

    void writeKeepsCrlfAndBom()
    {
        // The BOM and the CRLF line ends carry over to the new line, and the non-ASCII value is
        // written as UTF-8.
        const QString path = fileWith("\xEF\xBB\xBF[S]\r\nA=1\r\n");
        IniFile ini(path);
        QVERIFY(ini.writeString("S", "B", QString::fromUtf8("二")));
        QCOMPARE(contents(path),
                 QByteArray("\xEF\xBB\xBF[S]\r\nA=1\r\nB=") + QString::fromUtf8("二").toUtf8() + "\r\n");
    }

    void gbkFileIsRewrittenAsUtf8()
    {
        QStringEncoder gbk("GBK");
        if (!gbk.isValid())
            QSKIP("no GBK codec");
        const QString path = fileWith(gbk.encode(QString::fromUtf8("[S]\nName=送货单\n")));
        IniFile ini(path);
        QVERIFY(ini.writeString("S", "Other", QString::fromUtf8("客户")));
        // A file read as GBK is written back entirely in UTF-8, its old lines included.
        QCOMPARE(contents(path), QString::fromUtf8("[S]\nName=送货单\nOther=客户\n").toUtf8());
    }

    void fileCreatedOnFirstWriteOnly()
    {
        const QString path = freshPath();
        IniFile ini(path);
        // Reading, deleting a key and erasing a section of an absent file write nothing.
        ini.readString("S", "K");
        ini.deleteKey("S", "K");
        ini.eraseSection("S");
        QVERIFY(!QFile::exists(path));
        QVERIFY(ini.writeString("S", "K", "v"));
        QVERIFY(QFile::exists(path));
    }

    void failedWritesReportAndChangeNothing_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // Each name here cannot be written as one valid line: an empty or blank name, a ] in a
        // section, an = or a leading ; in a key, or a line break. writeString returns false and
        // the bytes stay as they were.
        QTest::newRow("empty section") << ""
                                       << "K";
        QTest::newRow("empty key") << "S"
                                   << " ";
        QTest::newRow("bracket in section") << "a]b"
                                            << "K";
        QTest::newRow("equals in key") << "S"
                                       << "a=b";
        QTest::newRow("comment key") << "S"
                                     << ";K";
        QTest::newRow("line break in key") << "S"
                                           << "a\nb";
    }
    void failedWritesReportAndChangeNothing()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        const QString path = fileWith("[S]\nK=1\n");
        IniFile ini(path);
        QVERIFY(!ini.writeString(section, key, "v"));
        QCOMPARE(contents(path), QByteArray("[S]\nK=1\n"));
    }

    void writeIntoMissingFolderFails()
    {
        IniFile ini(m_dir.filePath(QStringLiteral("no/such/folder/Config.ini")));
        // Missing folders are not created, so the write fails and no file appears.
        QVERIFY(!ini.writeString("S", "K", "v"));
        QVERIFY(!QFile::exists(ini.path()));
    }

    void listsAndErasing()
    {
        const QString path = fileWith("[A]\nx=1\ny=2\nX=3\n[b]\nz=\n[a]\nw=4\n[C]\n");
        IniFile ini(path);
        // A repeated section is listed once, under its first spelling. Keys and values come from
        // the first [A] block only: X is dropped as a duplicate of x, and w from the later [a]
        // block is not listed.
        QCOMPARE(ini.sections(), (QStringList{"A", "b", "C"}));
        QCOMPARE(ini.keys("a"), (QStringList{"x", "y"}));
        const QList<QPair<QString, QString>> values{{"x", "1"}, {"y", "2"}};
        QCOMPARE(ini.sectionValues("A"), values);
        QVERIFY(ini.sectionExists("c"));
        // A header with no lines below it still counts as a section.
        QVERIFY(ini.keys("C").isEmpty());

        // Deleting a key removes its duplicates too, so no older value shows up afterwards.
        QVERIFY(ini.deleteKey("A", "X"));
        QVERIFY(!ini.valueExists("A", "x"));
        QCOMPARE(ini.readString("A", "y"), QStringLiteral("2"));

        // Erasing removes every block of the section, whatever its case, together with all their
        // lines.
        QVERIFY(ini.eraseSection("a"));
        QVERIFY(!ini.sectionExists("A"));
        QCOMPARE(ini.sections(), (QStringList{"b", "C"}));
        QCOMPARE(contents(path), QByteArray("[b]\nz=\n[C]\n"));
    }

    void twoObjectsOnOneFileSeeEachOther()
    {
        const QString path = freshPath();
        IniFile writer(path);
        IniFile reader(path);
        QVERIFY(writer.writeString("S", "K", "1"));
        // Each object sees the other's writes, so neither keeps an old copy of the values between
        // calls.
        QCOMPARE(reader.readString("S", "K"), QStringLiteral("1"));
        QVERIFY(reader.writeString("S", "K", "2"));
        QCOMPARE(writer.readString("S", "K"), QStringLiteral("2"));
    }

    // A file holding a secret is readable by its owner only, from the write that brings the secret on,
    // whatever the umask; later writes (through any object) keep it so. Until then the usual permissions
    // stay.
    void secretMakesTheFileOwnerOnly()
    {
        const QString path = freshPath();
        // Umask 022 leaves new files readable by others. The old mask is put back at the end.
        const mode_t old = umask(022);
        IniFile ini(path);
        QVERIFY(ini.writeString("LogParam", "UserCode", "admin"));
        QVERIFY(QFile::permissions(path) & QFileDevice::ReadOther);
        // An empty secret does not narrow the permissions.
        QVERIFY(ini.writeSecret("LogParam", "UserPassWord", QString()));
        QVERIFY(QFile::permissions(path) & QFileDevice::ReadOther);
        QVERIFY(ini.writeSecret("LogParam", "UserPassWord", "0A1B2C"));
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // The User flags depend on who runs the test, so they are masked out. What is left must be
        // read and write for the owner, with nothing for group or others.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
        // A fresh object writing a plain key, and writeValues into another section, both keep the
        // owner-only mode.
        QVERIFY(IniFile(path).writeString("LogParam", "UserCode", "clerk"));
        QVERIFY(ini.writeValues("Other", {{"a", "1"}}));
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
        QCOMPARE(ini.readString("LogParam", "UserPassWord"), QStringLiteral("0A1B2C"));
        umask(old);
    }

    void writeValuesAtOnce()
    {
        const QString path = freshPath();
        IniFile ini(path);
        QVERIFY(ini.writeString("S", "old1", "x"));
        QVERIFY(ini.writeString("S", "keep", "y"));
        // writeValues sets several keys in one call and deletes those in the third list,
        // case-insensitively, ignoring absent names. The existing keep line is updated in place,
        // and new is appended after it.
        QVERIFY(ini.writeValues("S", {{"new", "1"}, {"keep", "z"}}, {"OLD1", "absent"}));
        QCOMPARE(contents(path), QByteArray("[S]\nkeep=z\nnew=1\n"));
        // A key containing = makes the whole call report failure.
        QVERIFY(!ini.writeValues("S", {{"bad=key", "1"}}));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
