/*
 * Tests that old database files are brought up to the current schema when the program opens them,
 * and that files it cannot upgrade are left untouched. Helpers build a version-1 file from the
 * frozen fixture scripts plus extra statements, each on a private SQLite connection, and dump its
 * schema, rows, settings or raw bytes so they can be compared with the template file a current
 * build delivers. Cases open files through the program's own entry points (TDM1, SmsSendLog,
 * DatabaseUpgrade::prepareFile). They then check the schema, the kept and added rows, the snapshot
 * taken before the upgrade, and that opening again changes nothing. Each case calls
 * Database::closeAll before touching a file directly, so no program connection holds it.
 */
#include "tests/common/TestFixture.h"

#include "platform/db/Database.h"
#include "platform/db/SchemaUpgrade.h"
#include "platform/os/Clock.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/DatabaseUpgrade.h"
#include "shell/Settings.h"
#include "sms/SmsSendLog.h"
#include "system/DataMaintenance.h"

#include <DeliveredSchema.h>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QtTest>

using Kind = DatabaseUpgrade::Kind;
using SettingsRows = QHash<int, QString>;

namespace {

// Ends in a slash so that makeVersion1 can append the per-kind folder name directly.
const QString kFixtures = QStringLiteral(TEST_SOURCE_DIR "/tests/shell/fixtures/version1/");

// Any kind that is neither SalesDB nor SendDB gets the report file name, so Report is the fallback
// branch.
QString fileNameOf(Kind kind)
{
    return kind == Kind::SalesDB  ? Database::kSalesDbFile
           : kind == Kind::SendDB ? Database::kSendDbFile
                                  : Database::kReportDbFile;
}

// Runs `work` on a plain connection of its own to `file` (created when missing).
template <typename Work> bool withFile(const QString &file, Work work)
{
    // A fresh UUID in the connection name keeps this connection apart from any other connection
    // registered at the same time, including the program's own.
    const QString name = QStringLiteral("upgrade-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The enclosing block destroys this handle before removeDatabase runs; Qt warns about a
        // connection still in use if a QSqlDatabase copy outlives it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // `work` runs only when the file opened, so the result is false if either the open or the
        // work fails.
        ok = db.open() && work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Stops at the first failing statement, logs it with SQLite's error text and returns false; an
// empty list returns true.
bool execAll(QSqlDatabase db, const QStringList &statements)
{
    for (const QString &s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s)) {
            qWarning() << s << q.lastError().text();
            return false;
        }
    }
    return true;
}

// A version-1 file made from the frozen scripts, then `statements` run on it.
bool makeVersion1(Kind kind, const QString &file, const QStringList &statements)
{
    // The folder is the kind's file name up to the first dot, lower-cased, so a name like
    // SalesDB.db gives the folder salesdb.
    const QString dir = kFixtures + fileNameOf(kind).section(QLatin1Char('.'), 0, 0).toLower();
    QByteArray script;
    // Scripts are taken in name order so that numbered scripts run in sequence; each one gets a
    // newline so its last statement cannot run into the next script.
    for (const QString &f : QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile in(dir + QLatin1Char('/') + f);
        // An unreadable script fails the build before the target file is removed.
        if (!in.open(QIODevice::ReadOnly))
            return false;
        script += in.readAll() + '\n';
    }
    // The old file is removed so the scripts run on an empty database rather than on tables left
    // from an earlier run.
    QFile::remove(file);
    return withFile(file, [&](QSqlDatabase db) {
        QString error;
        // All scripts run inside one BEGIN/COMMIT pair; the extra `statements` run afterwards,
        // outside that transaction.
        if (!SchemaUpgrade::runScript(db, "BEGIN;\n" + script + "\nCOMMIT;", &error)) {
            qWarning() << error;
            return false;
        }
        return execAll(db, statements);
    });
}

// What a database file is made of: its version, every column of every table, every index.
QStringList schemaOf(const QString &file)
{
    QStringList lines;
    withFile(file, [&](QSqlDatabase db) {
        QSqlQuery q(db);
        // user_version is the schema version stored in the file header; it is the first line of
        // the result.
        q.exec(QStringLiteral("PRAGMA user_version"));
        q.next();
        lines << QStringLiteral("version %1").arg(q.value(0).toInt());
        // The LEFT JOIN on a condition that holds only for tables gives one line per column of
        // each table and a single line for each index, view or trigger, with the column fields
        // empty through coalesce. Names starting with sqlite drop SQLite's own objects.
        q.exec(QStringLiteral("SELECT m.type, m.name, m.tbl_name, coalesce(m.sql, ''), coalesce(p.name, ''), "
                              "coalesce(p.type, ''), coalesce(p.\"notnull\", ''), coalesce(p.dflt_value, ''), "
                              "coalesce(p.pk, '') FROM sqlite_master m LEFT JOIN pragma_table_info(m.name) p "
                              "ON m.type = 'table' WHERE m.name NOT LIKE 'sqlite%'"));
        while (q.next()) {
            QStringList parts;
            // 9 is the number of columns the query above selects.
            for (int i = 0; i < 9; ++i)
                parts << q.value(i).toString();
            // A table's own text differs only in comments and spacing; its columns say what it is.
            if (parts[0] == QLatin1String("table"))
                parts[3].clear();
            lines << parts.join(QLatin1Char('|'));
        }
        return true;
    });
    // Sorting makes the comparison independent of the order sqlite_master returns objects in.
    lines.sort();
    return lines;
}

// Every row of every table, in rowid order, blobs as hex.
QMap<QString, QStringList> rowsOf(const QString &file)
{
    QMap<QString, QStringList> rows;
    withFile(file, [&](QSqlDatabase db) {
        QSqlQuery tables(db);
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
        while (tables.next()) {
            const QString t = tables.value(0).toString();
            QSqlQuery q(db);
            // Rows come in rowid order, so rows an upgrade appends land at the end of each list.
            q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
            // Taking the reference creates an entry even for a table with no rows, so empty tables
            // still count among the keys compared after an upgrade.
            QStringList &list = rows[t];
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    // Blobs are turned into hex so that layout bytes compare as text without going
                    // through a string conversion.
                    values << (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                   : v.toString());
                }
                // Values are joined with '|', so a row that gained columns reads as its old text
                // followed by '|' and the new values.
                list << values.join(QLatin1Char('|'));
            }
        }
        return true;
    });
    return rows;
}

// Collects the first column of every result row; a query that fails leaves the list empty.
QStringList column(const QString &file, const QString &sql)
{
    QStringList values;
    withFile(file, [&](QSqlDatabase db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            return false;
        while (q.next())
            values << q.value(0).toString();
        return true;
    });
    return values;
}

// The settings rows of a SalesDB file: ID to A_Value.
QHash<int, QString> settingsOf(const QString &file)
{
    // The hash stays empty if the file cannot be opened.
    QHash<int, QString> rows;
    withFile(file, [&](QSqlDatabase db) {
        rows = DataBaseInfo::read(db);
        return true;
    });
    return rows;
}

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    // Gives an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList snapshotsIn(const QString &folder)
{
    // The pattern matches the names SchemaUpgrade::snapshotName produces, as checked in
    // snapshotNamesKeptWithBackups.
    return QDir(folder).entryList({QStringLiteral("*_BeforeUpgrade_*.db")}, QDir::Files);
}

// Firm data a file holds before its upgrade: a note with two lines, a customer, a changed setting and a
// layout the firm changed.
QStringList firmData(Kind kind)
{
    // These statements run after the version-1 scripts and after any `before` statements, so they
    // need the rows and tables those leave in place.
    switch (kind) {
    case Kind::SalesDB:
        return {
            QStringLiteral("INSERT INTO Client (code, name, tel) VALUES ('K001', '东方五金', '0571-8888')"),
            QStringLiteral("INSERT INTO xsfh (code, clientcode, clientname, orderdate, makedate) VALUES "
                           "('SH2026120001', 'K001', '东方五金', '2026-12-01 00:00:00', '2026-12-01 09:00:00')"),
            QStringLiteral("INSERT INTO xsfh_content (mainform, itemcode, itemname, countt, price) VALUES "
                           "('SH2026120001', 'P01', '六角螺栓', 100, 0.35)"),
            QStringLiteral("INSERT INTO xsfh_content (mainform, itemcode, itemname, countt, price) VALUES "
                           "('SH2026120001', 'P02', '平垫圈', 200, 0.05)"),
            QStringLiteral("UPDATE DataBaseInfo SET A_Value = 'Y' WHERE ID = 1046"),
            QStringLiteral("UPDATE tReportInfo SET A_Report = X'CAFE', A_ModifyMaker = '张三' WHERE A_Code = 'P001'")};
    case Kind::SendDB:
        return {QStringLiteral("INSERT INTO tSendList (fUserID, fUser, fMobNO, fSTime, fMSB) VALUES "
                               "('admin', '系统管理员', '13800000000', '2026-12-01 09:00:00', '您的货已发出')")};
    case Kind::Report:
        return {QStringLiteral("UPDATE ReportInfo SET A_ReportContent = X'CAFE', A_ModifyMaker = '张三' "
                               "WHERE A_ReportName = 'A4 送货单'")};
    }
    // Reached only for a Kind value outside the three cases.
    return {};
}

// The tables an upgrade adds delivered rows to, and the key each row is found by.
QString rowsTable(Kind kind)
{
    // SendDB also maps to ReportInfo, a name no SendDB table has, so the row trimming in
    // oldFilesUpgraded does nothing there and the key check skips SendDB.
    return kind == Kind::SalesDB ? QStringLiteral("tReportInfo") : QStringLiteral("ReportInfo");
}
QString rowsKey(Kind kind)
{
    // Report layouts are keyed by class and name joined with '/', giving keys such as 'A/A4 送货单';
    // SalesDB layouts are keyed by A_Code.
    return kind == Kind::SalesDB ? QStringLiteral("A_Code") : QStringLiteral("A_ClassName || '/' || A_ReportName");
}

} // namespace

// Each slot with a _data twin runs once for every row that twin adds.
class TestDatabaseUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void oldFilesUpgraded_data();
    void oldFilesUpgraded();
    void restoredOldBackupUpgraded();
    void unchangedDeliveredLayoutsRenewed_data();
    void unchangedDeliveredLayoutsRenewed();
    void refusedFilesLeftAlone_data();
    void refusedFilesLeftAlone();
    void snapshotNamesKeptWithBackups();
    void settingsRowsDelivered_data();
    void settingsRowsDelivered();
    void settingsDisagreementsNamed_data();
    void settingsDisagreementsNamed();
};

// The `before` statements change the version-1 file so that it stands for an earlier build; the
// firm's data is added after them.
void TestDatabaseUpgrade::oldFilesUpgraded_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("before"); // run on the version-1 file before the firm's data
    QTest::newRow("SalesDB as delivered at version 1") << int(Kind::SalesDB) << QStringList{};
    // Keeping P001 keeps the row firmData changes, so its UPDATE still touches a row.
    QTest::newRow("SalesDB of an early build: no list layouts, no number indexes")
        << int(Kind::SalesDB)
        << QStringList{QStringLiteral("DELETE FROM tReportInfo WHERE A_Code <> 'P001'"),
                       QStringLiteral("DROP INDEX xsfh_month_number"), QStringLiteral("DROP INDEX xsfh_code_number")};
    // The snapshot check below still expects the _V1_ name for this row, so a file without a
    // version has to be taken as version 1.
    QTest::newRow("SalesDB without a version")
        << int(Kind::SalesDB) << QStringList{QStringLiteral("PRAGMA user_version = 0")};
    QTest::newRow("SendDB as delivered at version 1") << int(Kind::SendDB) << QStringList{};
    QTest::newRow("Report.db as delivered at version 1") << int(Kind::Report) << QStringList{};
    // The firm removed the three-part note and the statement and made its own note layout the default.
    QTest::newRow("Report.db of an early build, layouts of the firm's own")
        << int(Kind::Report)
        << QStringList{QStringLiteral("DROP INDEX IDCard_BM"),
                       QStringLiteral("DELETE FROM ReportInfo WHERE A_ClassName = 'B' OR A_ReportName LIKE '三联%'"),
                       QStringLiteral("INSERT INTO ReportInfo (A_ClassName, A_ReportName, A_ReportContent, A_Default) "
                                      "VALUES ('A', '本厂送货单', X'BEEF', '1')")};
}

// Each database is opened where the program opens it: SalesDB.db at start-up, SendDB.db by the send log,
// Report.db after the login.
void TestDatabaseUpgrade::oldFilesUpgraded()
{
    QFETCH(int, kind);
    QFETCH(QStringList, before);
    const Kind k = Kind(kind);
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QString name = fileNameOf(k);
    // Report.db lives in the fixture's system folder; the other two files live in the program
    // folder.
    const QString file = k == Kind::Report ? fx.systemFile(name) : fx.programFile(name);
    // Closing first ensures no program connection holds the file that makeVersion1 removes and
    // rebuilds.
    Database::closeAll();
    QVERIFY(makeVersion1(k, file, before + firmData(k)));
    // Rows and settings are captured now, before any program code opens the file.
    const QMap<QString, QStringList> rowsBefore = rowsOf(file);
    const QHash<int, QString> settingsBefore = settingsOf(file);

    QString error;
    if (k == Kind::SalesDB) {
        // Constructing TDM1 is what opens SalesDB here; the upgrade must succeed without showing a
        // message box.
        TDM1 dm;
        QVERIFY2(dm.isCon1Connected(), qPrintable(fx.messages().texts().join(QLatin1Char('\n'))));
        QVERIFY(fx.messages().boxes().isEmpty());
    } else if (k == Kind::SendDB) {
        QVERIFY2(SmsSendLog::database(&error).isOpen(), qPrintable(error));
        // The log's connection is released so that closeAll and the direct reads below find the
        // file free.
        SmsSendLog::release();
    } else {
        QVERIFY2(DatabaseUpgrade::prepareFile(file, k, &error), qPrintable(error));
    }
    // Closing again lets the private connections below read what the upgrade wrote.
    Database::closeAll();

    // The same tables, columns, indexes and version as a file the build makes today.
    const QString fresh = PlatformFixture::templateDir() + QLatin1Char('/') + name;
    QCOMPARE(schemaOf(file), schemaOf(fresh));

    // Every row the file had is there as it was (the firm's changed layout too); only delivered rows that
    // were missing are added. A column an upgrade adds comes after the columns the row had.
    const QMap<QString, QStringList> rowsAfter = rowsOf(file);
    // The same table names before and after, so in these files an upgrade changes columns, indexes
    // and rows but adds or drops no table.
    QCOMPARE(rowsAfter.keys(), rowsBefore.keys());
    for (auto it = rowsBefore.cbegin(); it != rowsBefore.cend(); ++it) {
        if (it.key() == QLatin1String("DataBaseInfo"))
            continue; // by ID below: new settings rows come between the old ones
        QStringList now = rowsAfter.value(it.key());
        // Delivered layout rows are appended after the existing rows, so only as many leading rows
        // as the file had before are compared.
        if (it.key() == rowsTable(k))
            now = now.mid(0, it.value().size());
        QCOMPARE(now.size(), it.value().size());
        // A row extended by added columns is cut back to its old text: "K001|…|0571-8888" read as
        // "K001|…|0571-8888|" plus new values compares as the old row.
        for (int i = 0; i < now.size(); ++i)
            if (now.at(i) != it.value().at(i) && now.at(i).startsWith(it.value().at(i) + QLatin1Char('|')))
                now[i] = it.value().at(i);
        QCOMPARE(now, it.value());
    }
    // Settings: every row keeps its text (the firm's changed row 1046 too); the rows an upgrade adds are
    // those a fresh file has, with their delivered texts.
    if (k == Kind::SalesDB) {
        // Three checks: every old row keeps its text, every added row has the text of a fresh
        // file, and no row of a fresh file is missing.
        const QHash<int, QString> settingsAfter = settingsOf(file);
        const QHash<int, QString> delivered = settingsOf(fresh);
        for (auto it = settingsBefore.cbegin(); it != settingsBefore.cend(); ++it)
            QVERIFY2(settingsAfter.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("row %1 was %2, is %3 after the upgrade")
                                    .arg(it.key())
                                    .arg(it.value(), settingsAfter.value(it.key()))));
        for (auto it = settingsAfter.cbegin(); it != settingsAfter.cend(); ++it)
            if (!settingsBefore.contains(it.key()))
                QVERIFY2(delivered.value(it.key()) == it.value(),
                         qPrintable(QStringLiteral("row %1 added as %2, delivered as %3")
                                        .arg(it.key())
                                        .arg(it.value(), delivered.value(it.key()))));
        for (auto it = delivered.cbegin(); it != delivered.cend(); ++it)
            QVERIFY2(settingsAfter.contains(it.key()),
                     qPrintable(QStringLiteral("row %1 is in a fresh file but not in an upgraded one: deliver it "
                                               "with INSERT OR IGNORE INTO DataBaseInfo in an upgrade script "
                                               "(resources/db/salesdb/upgrade/NNN.sql), not in the version-1 "
                                               "scripts")
                                    .arg(it.key())));
    }
    if (k != Kind::SendDB) {
        // For SalesDB this reads `SELECT A_Code FROM tReportInfo ORDER BY 1`.
        const QString keys = QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(rowsKey(k), rowsTable(k));
        const QStringList had = column(file, keys);
        // Each key of a fresh file must occur exactly once in the upgraded file: a missing key
        // gives 0 and a doubled insert gives 2.
        for (const QString &delivered : column(fresh, keys))
            QVERIFY2(had.count(delivered) == 1, qPrintable(delivered)); // each delivered layout once
    }
    if (k == Kind::Report) {
        // One default per class: the firm's own stays the default, a class without one gets the delivered one.
        const QStringList defaults =
            before.isEmpty() ? QStringList{QStringLiteral("A/三联送货单 241×140"), QStringLiteral("B/A4 对账单")}
                             : QStringList{QStringLiteral("A/本厂送货单"), QStringLiteral("B/A4 对账单")};
        QCOMPARE(column(file, QStringLiteral("SELECT A_ClassName || '/' || A_ReportName FROM ReportInfo "
                                             "WHERE A_Default = '1' ORDER BY A_ClassName")),
                 defaults);
    }

    // The file as it was is kept in the backup folder, named after the file, its version and the time.
    const QString snapshot = fx.programDir() + QStringLiteral("Backup/") + name.section(QLatin1Char('.'), 0, 0)
                             + QStringLiteral("_V1_BeforeUpgrade_20261214100000.db");
    QVERIFY2(QFile::exists(snapshot), qPrintable(snapshotsIn(fx.programDir() + QStringLiteral("Backup")).join(',')));
    // The snapshot holds the rows exactly as they were before the upgrade.
    QCOMPARE(rowsOf(snapshot), rowsBefore);

    // Opened again, nothing more happens.
    QVERIFY(QFile::remove(snapshot));
    const QByteArray upgraded = bytesOf(file);
    // Opening an up-to-date file must leave every byte alone and take no snapshot.
    QVERIFY2(DatabaseUpgrade::prepareFile(file, k, &error), qPrintable(error));
    QCOMPARE(bytesOf(file), upgraded);
    QVERIFY(snapshotsIn(fx.programDir() + QStringLiteral("Backup")).isEmpty());
}

// A backup of version 1 is restored as this program works with it; the backup file itself stays as it was.
void TestDatabaseUpgrade::restoredOldBackupUpgraded()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    // The backup is a version-1 SalesDB under a .dat name in the temporary folder, so it is not
    // the program's own file.
    const QString backup = fx.tempDir() + QStringLiteral("/Sys_202612010900.dat");
    QVERIFY(makeVersion1(Kind::SalesDB, backup, firmData(Kind::SalesDB)));
    const QByteArray backupBytes = bytesOf(backup);

    // restore copies the backup into the program folder; the checks below show that the upgrade
    // ran on that copy.
    const DataMaintenance::RestoreResult r = DataMaintenance::restore(backup, fx.programDir(), Clock::instance().now());
    QVERIFY2(r.ok, qPrintable(r.error));
    Database::closeAll();
    const QString file = fx.programFile(Database::kSalesDbFile);
    QCOMPARE(schemaOf(file), schemaOf(PlatformFixture::templateDir() + QStringLiteral("/SalesDB.db")));
    // The two note lines come back in sid order with their texts.
    QCOMPARE(column(file, QStringLiteral("SELECT itemname FROM xsfh_content ORDER BY sid")),
             (QStringList{QStringLiteral("六角螺栓"), QStringLiteral("平垫圈")}));
    QCOMPARE(bytesOf(backup), backupBytes);
}

void TestDatabaseUpgrade::unchangedDeliveredLayoutsRenewed_data()
{
    // Data rows give the layout bytes delivered earlier, the row they go in, and whether the firm
    // changed them.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("earlier"); // the bytes delivered before, under resources/
    QTest::addColumn<QString>("where");   // the delivered row
    QTest::addColumn<bool>("changedByFirm");
    const QString a4 = QStringLiteral("A_ClassName = 'A' AND A_ReportName = 'A4 送货单'");
    const QString statement = QStringLiteral("A_ClassName = 'B' AND A_ReportName = 'A4 对账单'");
    QTest::newRow("A4 note as delivered") << int(Kind::Report) << "layouts/earlier/note-a4.rmf" << a4 << false;
    QTest::newRow("statement as delivered")
        << int(Kind::Report) << "layouts/earlier/statement-a4.rmf" << statement << false;
    QTest::newRow("A4 note changed by the firm") << int(Kind::Report) << "layouts/earlier/note-a4.rmf" << a4 << true;
    QTest::newRow("year summary as delivered")
        << int(Kind::SalesDB) << "listlayouts/earlier/R006.rmf" << QStringLiteral("A_Code = 'R006'") << false;
    QTest::newRow("send log changed by the firm")
        << int(Kind::SalesDB) << "listlayouts/earlier/E001.rmf" << QStringLiteral("A_Code = 'E001'") << true;
    // a layout renewed once already (the bytes a later version delivered) is renewed again
    QTest::newRow("A4 note as version 3 delivered")
        << int(Kind::Report) << "layouts/earlier/3/note-a4.rmf" << a4 << false;
    QTest::newRow("send log as version 3 delivered")
        << int(Kind::SalesDB) << "listlayouts/earlier/3/E001.rmf" << QStringLiteral("A_Code = 'E001'") << false;
    QTest::newRow("system log of version 3 changed by the firm")
        << int(Kind::SalesDB) << "listlayouts/earlier/3/S001.rmf" << QStringLiteral("A_Code = 'S001'") << true;
}

// A delivered layout the firm never changed takes the layout delivered now; one it changed is kept.
void TestDatabaseUpgrade::unchangedDeliveredLayoutsRenewed()
{
    QFETCH(int, kind);
    QFETCH(QString, earlier);
    QFETCH(QString, where);
    QFETCH(bool, changedByFirm);
    const Kind k = Kind(kind);
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QString name = fileNameOf(k);
    const QString file = k == Kind::Report ? fx.systemFile(name) : fx.programFile(name);
    Database::closeAll();

    // The earlier bytes are read from the source tree, not from the program's resources.
    QFile in(QStringLiteral(TEST_SOURCE_DIR "/resources/") + earlier);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray delivered = in.readAll();
    QByteArray had = delivered;
    if (changedByFirm)
        had.replace("</", "<!-- 本厂改过 --></"); // a change of the firm's, anywhere in the file
    const QString content = k == Kind::SalesDB ? QStringLiteral("A_Report") : QStringLiteral("A_ReportContent");
    // The bytes go into the row as a hex blob literal: bytes 0x41 0x42 become X'4142'.
    QVERIFY(makeVersion1(k, file,
                         {QStringLiteral("UPDATE %1 SET %2 = X'%3' WHERE %4")
                              .arg(rowsTable(k), content, QString::fromLatin1(had.toHex()), where)}));

    QString error;
    QVERIFY2(DatabaseUpgrade::prepareFile(file, k, &error), qPrintable(error));
    Database::closeAll();

    // SQLite's hex() returns upper-case digits, which is why the expected bytes below are
    // upper-cased before comparing.
    const QString query = QStringLiteral("SELECT hex(%1) FROM %2 WHERE %3").arg(content, rowsTable(k), where);
    const QString fresh = PlatformFixture::templateDir() + QLatin1Char('/') + name;
    const QStringList now = column(file, query);
    // The `where` condition must pick exactly one row.
    QCOMPARE(now.size(), 1);
    const QString deliveredNow = column(fresh, query).value(0);
    // Without a change between the earlier and the current layout, the test could not tell a
    // renewed row from an untouched one.
    QVERIFY(deliveredNow != QString::fromLatin1(delivered.toHex().toUpper())); // the layout did change
    QCOMPARE(now.first(), changedByFirm ? QString::fromLatin1(had.toHex().toUpper()) : deliveredNow);
}

void TestDatabaseUpgrade::refusedFilesLeftAlone_data()
{
    // The columns give the file to start from, the statements that damage it, whether a second
    // connection holds the write lock, and fragments the error message must contain.
    QTest::addColumn<bool>("version1"); // start from a version-1 file (else from today's file)
    QTest::addColumn<QStringList>("damage");
    QTest::addColumn<bool>("locked"); // another workstation holds the write lock
    QTest::addColumn<QStringList>("reason");
    // Dropping the indexes and taking one of their names for a table makes script 002.sql fail
    // partway through the upgrade.
    QTest::newRow("a script meets an object in its way")
        << true
        << QStringList{QStringLiteral("DROP INDEX xsfh_code_number"), QStringLiteral("DROP INDEX xsfh_month_number"),
                       QStringLiteral("CREATE TABLE xsfh_month_number (x)")}
        << false
        << QStringList{QStringLiteral("从第1版升级到第%1版失败（步骤：002.sql），文件未作任何改动。")
                           .arg(DeliveredSchema::kSalesDBVersion),
                       QStringLiteral("\n详细信息：there is already a table named xsfh_month_number")};
    QTest::newRow("another workstation is writing")
        << true << QStringList{} << true
        << QStringList{QStringLiteral("升级到第%1版失败").arg(DeliveredSchema::kSalesDBVersion),
                       QStringLiteral("数据库正被其他用户或工作站占用"), QStringLiteral("\n详细信息：")};
    // One version above what the program knows must be refused rather than downgraded or opened.
    QTest::newRow("newer than the program")
        << true << QStringList{QStringLiteral("PRAGMA user_version = %1").arg(DeliveredSchema::kSalesDBVersion + 1)}
        << false
        << QStringList{QStringLiteral("的版本（%1）比本程序能使用的版本（%2）新")
                           .arg(DeliveredSchema::kSalesDBVersion + 1)
                           .arg(DeliveredSchema::kSalesDBVersion)};
    // A current-version file missing two columns; the expected message names both, xsfh_content
    // first.
    QTest::newRow("a column missing") << false
                                      << QStringList{QStringLiteral("ALTER TABLE Client DROP COLUMN TaxNumber"),
                                                     QStringLiteral("ALTER TABLE xsfh_content DROP COLUMN color")}
                                      << false
                                      << QStringList{QStringLiteral(
                                             "数据表 xsfh_content 缺少字段 color；数据表 Client 缺少字段 TaxNumber")};
}

void TestDatabaseUpgrade::refusedFilesLeftAlone()
{
    QFETCH(bool, version1);
    QFETCH(QStringList, damage);
    QFETCH(bool, locked);
    QFETCH(QStringList, reason);
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QString file = fx.programFile(Database::kSalesDbFile);
    Database::closeAll();
    // A version-1 file is built from the fixtures; otherwise the damage runs on the file the
    // fixture put at that path.
    if (version1)
        QVERIFY(makeVersion1(Kind::SalesDB, file, damage));
    else
        QVERIFY(withFile(file, [&](QSqlDatabase db) { return execAll(db, damage); }));
    // The bytes are captured so the test can show the refused file was not touched at all.
    const QByteArray before = bytesOf(file);

    const QString holder = QStringLiteral("other-workstation");
    if (locked) {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
        other.setDatabaseName(file);
        QVERIFY(other.open());
        // BEGIN IMMEDIATE takes SQLite's reserved lock, so no other connection can write the file
        // until it ends.
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
    }
    {
        // TDM1 is scoped so that it is destroyed, with its connection attempt, before the lock is
        // released and the results are checked.
        TDM1 dm;
        QVERIFY(!dm.isCon1Connected());
    }
    if (locked) {
        {
            // The `false` argument fetches the registered connection without opening it again; the
            // rollback frees the lock and the block ends the handle before removeDatabase.
            QSqlDatabase other = QSqlDatabase::database(holder, false);
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase(holder);
    }
    // A refusal shows exactly one box, even when the reason has several parts.
    QCOMPARE(fx.messages().boxes().size(), 1);
    const auto box = fx.messages().boxes().first();
    QCOMPARE(box.caption, QStringLiteral("错误"));
    // The text starts with a fixed prefix and a carriage return, names the file in native
    // separators and contains every reason fragment.
    QVERIFY2(box.text.startsWith(QStringLiteral("连接数据库失败，原因：\r")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(file)), qPrintable(box.text));
    for (const QString &r : reason)
        QVERIFY2(box.text.contains(r), qPrintable(box.text));
    QCOMPARE(bytesOf(file), before);
    // A refused upgrade takes no snapshot.
    QVERIFY(snapshotsIn(fx.programDir() + QStringLiteral("Backup")).isEmpty());
}

// The snapshots lie among the backups: the clean-up of stale partial copies knows them, so a snapshot killed
// part-way is removed like any other.
void TestDatabaseUpgrade::snapshotNamesKeptWithBackups()
{
    const QDateTime at(QDate(2026, 12, 14), QTime(9, 5, 7));
    // The name is the file's stem, _V, the version, _BeforeUpgrade_ and the time as year, month,
    // day, hours, minutes and seconds, then .db.
    QCOMPARE(SchemaUpgrade::snapshotName(QStringLiteral("SalesDB.db"), 1, at),
             QStringLiteral("SalesDB_V1_BeforeUpgrade_20261214090507.db"));
    // Any folder in the path is dropped from the name.
    QCOMPARE(SchemaUpgrade::snapshotName(QStringLiteral("/x/Report.db"), 3, at),
             QStringLiteral("Report_V3_BeforeUpgrade_20261214090507.db"));
}

// The declared settings rows (shell/SettingsRowList.h) are the rows a database delivers, fresh or brought up
// from version 1, with the declared texts. A row declared but not delivered, or delivered but not declared,
// is named with what to add where.
void TestDatabaseUpgrade::settingsRowsDelivered_data()
{
    QTest::addColumn<bool>("upgraded");
    QTest::newRow("a fresh SalesDB") << false;
    QTest::newRow("SalesDB of version 1 brought up to date") << true;
}

void TestDatabaseUpgrade::settingsRowsDelivered()
{
    QFETCH(bool, upgraded);
    TestFixture fx;
    QVERIFY(fx.isValid());
    // A fresh file is the template itself; an upgraded one is a version-1 copy in the temporary
    // folder.
    QString file = PlatformFixture::templateDir() + QStringLiteral("/SalesDB.db");
    if (upgraded) {
        file = fx.tempDir() + QStringLiteral("/SalesDB_version1.db");
        QVERIFY(makeVersion1(Kind::SalesDB, file, {}));
        QString error;
        QVERIFY2(DatabaseUpgrade::prepareFile(file, Kind::SalesDB, &error), qPrintable(error));
    }
    // Any message fails the case, and all of them are printed.
    const QStringList problems = SettingsRow::disagreements(settingsOf(file));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// What the comparison says for a row added on one side only, or delivered with another text.
void TestDatabaseUpgrade::settingsDisagreementsNamed_data()
{
    QTest::addColumn<SettingsRows>("rows");
    QTest::addColumn<QStringList>("said"); // parts of the one message expected; none: they agree
    // These texts match the two declarations the test passes in, so this row yields no message.
    const SettingsRows both{{1011, QStringLiteral("1")}, {1125, QStringLiteral("time.nist.gov")}};
    QTest::newRow("agree") << both << QStringList{};
    SettingsRows lacking = both;
    lacking.remove(1125);
    // With 1125 gone, the message names the row, its declaration and the SQL to add in an upgrade
    // script.
    QTest::newRow("declared, not delivered")
        << lacking
        << QStringList{QStringLiteral("row 1125 (kClockServer)"), QStringLiteral("upgrade/NNN.sql"),
                       QStringLiteral("INSERT OR IGNORE INTO DataBaseInfo (ID, A_Value) VALUES (1125, "
                                      "'time.nist.gov');")};
    SettingsRows extra = both;
    // The apostrophe is doubled inside the SQL-style quotes of the expected message but not inside
    // the C++-style string of the suggestion.
    extra.insert(1148, QStringLiteral("它's"));
    QTest::newRow("delivered, not declared")
        << extra
        << QStringList{QStringLiteral("row 1148 = '它''s'"),
                       QStringLiteral("add SETTINGS_ROW(kName, 1148, \"它's\", No) to shell/SettingsRowList.h")};
    SettingsRows other = both;
    // Inserting an existing key replaces its text, giving a row declared as "1" but delivered as
    // '0'.
    other.insert(1011, QStringLiteral("0"));
    QTest::newRow("delivered with another text")
        << other << QStringList{QStringLiteral("row 1011 (kPriceSource) is delivered as '0' but declared as \"1\"")};
}

void TestDatabaseUpgrade::settingsDisagreementsNamed()
{
    QFETCH(SettingsRows, rows);
    QFETCH(QStringList, said);
    // Only these two declarations are compared against, so any other row in `rows` counts as
    // delivered but not declared.
    const SettingsRow::Declaration declared[] = {*SettingsRow::declaration(SettingsRow::kPriceSource),
                                                 *SettingsRow::declaration(SettingsRow::kClockServer)};
    const QStringList problems = SettingsRow::disagreements(rows, declared);
    // Each disagreement row expects exactly one message, and that message must contain every
    // listed part.
    QCOMPARE(problems.size(), said.isEmpty() ? 0 : 1);
    for (const QString &part : said)
        QVERIFY2(problems.first().contains(part), qPrintable(problems.first()));
}

QTEST_MAIN(TestDatabaseUpgrade)
#include "tst_databaseupgrade.moc"
