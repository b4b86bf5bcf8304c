/*
 * Builds and caches the large benchmark database. ensure validates the count and returns the
 * cached file when one exists. Otherwise it copies the delivered SalesDB.db to a ".partial" file,
 * fills it through generate, and renames it only when generation succeeded, so an interrupted run
 * never leaves a finished-looking file. generate uses its own named QSQLITE connection, reads the
 * delivered indexes of the two note tables, and runs one ordered list of statements. notesArgument
 * turns command-line text into a note count.
 */
#include "benchmarks/LargeSalesDb.h"

#include "tests/common/TestFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace LargeSalesDb {
namespace {
// Bump when the generated content changes: the cached file of an older generator is rebuilt.
constexpr int kGeneratorVersion = 4;
// Where the statements below build the indexes the note totals need.
const QString kEarlyIndexes = QStringLiteral("-- early indexes");

// On failure, error gets the driver's message followed by the statement itself, so the failing
// step shows in the report.
bool run(QSqlQuery &q, const QString &sql, QString *error)
{
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text() + QStringLiteral("\n") + sql;
    return false;
}

// The usual size keeps the name it always had, so files generated before sizes could be chosen stay in use.
QString cacheFile(int notes)
{
    // cacheFile(kNotes) ends in "LargeSalesDB-v4.db", and cacheFile(10000) ends in
    // "LargeSalesDB-v4-10000notes.db", both inside BENCH_CACHE_DIR.
    const QString size = notes == kNotes ? QString() : QStringLiteral("-%1notes").arg(notes);
    return QStringLiteral(BENCH_CACHE_DIR) + QStringLiteral("/LargeSalesDB-v%1%2.db").arg(kGeneratorVersion).arg(size);
}

// The database and query handles live in an inner block, so they are gone before removeDatabase is
// called on the connection name.
bool generate(const QString &file, int notes, QString *error)
{
    const QString connection = QStringLiteral("large_sales_db_generator");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
            QSqlDatabase::removeDatabase(connection);
            return false;
        }
        QSqlQuery q(db);
        // Both end days count, so the span is 1826 days. Note i lands on day (i - 1) * 1826 /
        // notes in integer arithmetic. With 1,000,000 notes, note 548 gives 547 * 1826 / 1000000 =
        // 0 (the first day), and note 549 gives 1,000,648 / 1,000,000 = 1. The NOTES, FIRSTDAY and
        // DAYS placeholders are replaced case-sensitively, so the lower-case ' days' modifier
        // stays intact.
        const int days = int(kFirstDay.daysTo(kLastDay)) + 1;
        // The journal and syncing are off for the bulk load, and journal_mode returns to DELETE
        // after COMMIT. Every generated note gets five lines, one for each k from 1 to 5, and the
        // UPDATE then writes each note's totals from its lines.
        const QStringList statements = {
            QStringLiteral("PRAGMA journal_mode = OFF"),
            QStringLiteral("PRAGMA synchronous = OFF"),
            QStringLiteral("BEGIN"),
            QStringLiteral("INSERT INTO Client (code, name, address, tel, contactman, ywgd, simple, postcode, Flags) "
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                           "SELECT printf('KH%05d', i), '客户' || i || '有限公司', '广州市天河区' || i || '号', "
                           "printf('020-%08d', i), '联系人' || (i % 97), '业务员' || (i % 20), '月结', '物流' || (i % "
                           "10), -1 FROM n"),
            QStringLiteral(
                "INSERT INTO ItemCode (code, name, spec, color, unit, parent, tysj, cbj, BarCode, Flags) "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
                "SELECT printf('CP%05d', i), '产品' || i, 'S' || (i % 300) || '-' || (i % 7), '颜色' || (i % 12), "
                "'个', '类别' || (i % 40), 10 + (i % 200) * 0.5, 6 + (i % 200) * 0.3, printf('69%011d', i), -1 FROM n"),
            QStringLiteral(
                "INSERT INTO xsfh (code, clientcode, clientname, tel, address, contactman, orderdate, payment, "
                "handman, username, postname, CarNumber, ContractNo, ExpressNo, bz, makedate, Total, cbtotal, "
                "lrtotal, dy, dyman, dyrq, sh, shman, shrq, sk, skman, skrq, zf, zfman, zfrq) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < NOTES), "
                "d(i, day, c) AS (SELECT i, date('FIRSTDAY', '+' || ((i - 1) * DAYS / NOTES) || ' days'), "
                "(i * 7919) % 2000 FROM n) "
                "SELECT 'XSD-' || day || '-' || printf('%03d', i), printf('KH%05d', c), '客户' || c || '有限公司', "
                "printf('020-%08d', c), '广州市天河区' || c || '号', '联系人' || (c % 97), day || ' 00:00:00', '月结', "
                "'业务员' || (c % 20), '系统管理员', '物流' || (c % 10), '粤A' || (c % 1000), 'HT' || i, 'YD' || i, "
                "CASE WHEN i % 5 = 0 THEN '备注' || i END, day || printf(' %02d:%02d:00', 8 + i % 10, i % 60), "
                "0, 0, 0, "
                "CASE WHEN i % 3 = 0 THEN -1 ELSE 0 END, CASE WHEN i % 3 = 0 THEN '系统管理员' END, "
                "CASE WHEN i % 3 = 0 THEN day || ' 18:00:00' END, "
                "CASE WHEN i % 4 = 0 THEN -1 ELSE 0 END, CASE WHEN i % 4 = 0 THEN '系统管理员' END, "
                "CASE WHEN i % 4 = 0 THEN day || ' 19:00:00' END, "
                "CASE WHEN i % 6 = 0 THEN -1 ELSE 0 END, CASE WHEN i % 6 = 0 THEN '系统管理员' END, "
                "CASE WHEN i % 6 = 0 THEN day || ' 20:00:00' END, "
                "CASE WHEN i % 50 = 0 THEN -1 ELSE 0 END, CASE WHEN i % 50 = 0 THEN '系统管理员' END, "
                "CASE WHEN i % 50 = 0 THEN day || ' 21:00:00' END FROM d")
                .replace(QStringLiteral("NOTES"), QString::number(notes))
                .replace(QStringLiteral("FIRSTDAY"), kFirstDay.toString(QStringLiteral("yyyy-MM-dd")))
                .replace(QStringLiteral("DAYS"), QString::number(days)),
            QStringLiteral(
                "INSERT INTO xsfh_content (mainform, itemcode, itemname, spec, color, unit, countt, price, zk, "
                "money, cbj, cb, lr, TypeName) "
                "SELECT code, printf('CP%05d', p), '产品' || p, 'S' || (p % 300) || '-' || (p % 7), '颜色' || (p % "
                "12), "
                "'个', q, 10 + (p % 200) * 0.5, 100, q * (10 + (p % 200) * 0.5), 6 + (p % 200) * 0.3, "
                "q * (6 + (p % 200) * 0.3), q * ((10 + (p % 200) * 0.5) - (6 + (p % 200) * 0.3)), '类别' || (p % 40) "
                "FROM (SELECT a.code AS code, (a.sid * 31 + k * 977) % 5000 AS p, 1 + (a.sid + k) % 9 AS q "
                "FROM xsfh AS a CROSS JOIN (SELECT column1 AS k FROM (VALUES (1), (2), (3), (4), (5))))"),
            // The totals below find each note and its lines through these two (built here).
            kEarlyIndexes,
            QStringLiteral("UPDATE xsfh SET Total = t.m, cbtotal = t.c, lrtotal = t.l FROM "
                           "(SELECT mainform, sum(money) AS m, sum(cb) AS c, sum(lr) AS l FROM xsfh_content "
                           "GROUP BY mainform) AS t WHERE t.mainform = xsfh.code"),
            QStringLiteral("COMMIT"),
            QStringLiteral("PRAGMA journal_mode = DELETE"),
        };
        // The delivered indexes of the two note tables, whatever they are, are dropped before the rows go
        // in and built from their own definitions once the rows are there (the two the totals need before
        // the others), so the file has exactly the delivered indexes and the bulk insert maintains none.
        QStringList early, late, drops;
        // Automatic indexes of UNIQUE or PRIMARY KEY constraints have a null sql, so only declared
        // indexes are dropped and rebuilt.
        ok = run(q,
                 QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                "AND tbl_name IN ('xsfh', 'xsfh_content') ORDER BY name"),
                 error);
        while (ok && q.next()) {
            const QString name = q.value(0).toString();
            drops << QStringLiteral("DROP INDEX \"%1\"").arg(name);
            (name == QStringLiteral("xsfh_code") || name == QStringLiteral("xsfh_content_mainform") ? early : late)
                << q.value(1).toString();
        }
        // Without both early indexes, the totals UPDATE would have no index to find the lines by,
        // so generation stops here.
        if (ok && early.size() != 2) {
            ok = false;
            if (error)
                *error = QStringLiteral("the delivered file lacks xsfh_code or xsfh_content_mainform");
        }
        QStringList steps;
        for (const QString &sql : statements) {
            if (sql == kEarlyIndexes) {
                steps += early;
                continue;
            }
            if (sql == QStringLiteral("COMMIT"))
                steps += late;
            steps << sql;
            if (sql == QStringLiteral("BEGIN"))
                steps += drops;
        }
        // Once ok is false, nothing more runs, including when the index check above already
        // failed.
        for (const QString &sql : steps)
            if (ok && !(ok = run(q, sql, error)))
                break;
        // The query is finished and the database closed before the block ends, so no statement
        // stays open on the connection.
        q.finish();
        db.close();
    }
    // Called outside the block, once every handle using the connection has been destroyed.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
} // namespace

QString ensure(QString *error, int notes)
{
    // Zero or a negative count is refused before any file is touched.
    if (notes < 1) {
        if (error)
            *error = QStringLiteral("a database of %1 notes cannot be generated").arg(notes);
        return {};
    }
    const QString file = cacheFile(notes);
    // An existing file is taken as it is, with no check of its content. Only the generator version
    // and size in its name distinguish it from others.
    if (QFile::exists(file))
        return file;
    QDir().mkpath(QStringLiteral(BENCH_CACHE_DIR));
    const QString partial = file + QStringLiteral(".partial");
    // A leftover from an interrupted run is removed first, since QFile::copy does not overwrite an
    // existing file.
    QFile::remove(partial);
    if (!QFile::copy(TestFixture::templateDir() + QStringLiteral("SalesDB.db"), partial)) {
        if (error)
            *error = QStringLiteral("cannot copy the delivered SalesDB.db");
        return {};
    }
    // The copied template may carry read-only permissions, and generate has to write to it.
    QFile(partial).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    std::fprintf(stderr, "Generating %s (once; about a minute) ...\n", qPrintable(file));
    // The rename happens only after a successful generate, and either failure removes the partial
    // file, so no cached name ever holds an incomplete file.
    if (!generate(partial, notes, error) || !QFile::rename(partial, file)) {
        QFile::remove(partial);
        return {};
    }
    return file;
}

// Examples: "100k" gives unit 1,000 and digits "100", so 100,000. "5M" gives 5,000,000. A
// lower-case "5m" leaves "5m" unparsed and returns 0, and "20M" passes the 10,000,000 ceiling and
// also returns 0. The product is computed in qint64 before the range check.
int notesArgument(const QString &text)
{
    QString digits = text.trimmed();
    int unit = 1;
    if (digits.endsWith(QLatin1Char('k'), Qt::CaseInsensitive))
        unit = 1'000;
    else if (digits.endsWith(QLatin1Char('M')))
        unit = 1'000'000;
    if (unit > 1)
        digits.chop(1);
    bool ok = false;
    const qint64 notes = digits.toLongLong(&ok) * unit;
    return ok && notes > 0 && notes <= 10'000'000 ? int(notes) : 0;
}

} // namespace LargeSalesDb
