/*
 * Checks what a fresh install delivers in its databases: the one protected administrator and the
 * login, the settings rows in DataBaseInfo and the encoding of their values, note numbering in
 * BillInfo, the list of terms, the single company row, rows of the attached report schema, and the
 * column types of every table. Each case builds its own TestFixture and reads through fx.db(). The
 * report schema is attached to that connection, while SendDB is read through Database::con2().
 */
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "shell/LoginContext.h"
#include "shell/PasswordHash.h"
#include "tests/common/TestFixture.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {
// A range of setting IDs that includes both ends.
struct Range
{
    int from;
    int to;
};

// Expands the ranges in order, so {{1024, 1026}} gives 1024, 1025, 1026; a range with `from`
// greater than `to` adds nothing.
QList<int> ids(std::initializer_list<Range> ranges)
{
    QList<int> out;
    for (const Range &r : ranges)
        for (int i = r.from; i <= r.to; ++i)
            out << i;
    return out;
}

QString settingValue(const TestFixture &fx, int id)
{
    // Reads the value as text, so flags, numbers and colours are all checked by the patterns in
    // settingEncodings.
    return fx.scalar(QStringLiteral("SELECT A_Value FROM DataBaseInfo WHERE ID = ?"), {id}).toString();
}

// Tables of a database (main schema or an attached one) with their CREATE statements.
QMap<QString, QString> tables(QSqlDatabase db, const QString &schema)
{
    QMap<QString, QString> out;
    QSqlQuery q(db);
    // The schema name is placed in front of sqlite_master, so this reads either the main database
    // or an attached one.
    q.exec(QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' "
                          "AND name NOT LIKE 'sqlite_%'")
               .arg(schema));
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}
} // namespace

class TestDeliveredDb : public QObject
{
    Q_OBJECT

private slots:
    void administrator();
    void settingFamilies_data();
    void settingFamilies();
    void settingEncodings_data();
    void settingEncodings();
    void billInfo_data();
    void billInfo();
    void terms();
    void companyHasOneRow();
    void reportDbRows();
    void tablesAndConventions_data();
    void tablesAndConventions();
};

void TestDeliveredDb::administrator()
{
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QSqlQuery q(fx.db());
    // A_Lock <> 0 selects the protected accounts; the loop end below requires exactly one.
    QVERIFY(q.exec(QStringLiteral("SELECT A_Code, A_Name, A_PassWord, A_State, A_Flag, A_Lock, A_XTWH, A_JCSJ, A_XSGL "
                                  "FROM Employee WHERE A_Lock <> 0")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), TestFixture::kAdminCode);
    QCOMPARE(q.value(1).toString(), TestFixture::kAdminName);
    const QString stored = q.value(2).toString();
    QVERIFY(PasswordHash::isHashed(stored));
    QVERIFY(PasswordHash::verify(TestFixture::kAdminPassword, stored));
    // The upper-cased password must fail, so verification is case-sensitive.
    QVERIFY(!PasswordHash::verify(TestFixture::kAdminPassword.toUpper(), stored));
    QCOMPARE(q.value(3).toInt(), 0);  // not disabled
    QCOMPARE(q.value(4).toInt(), -1); // super user
    QCOMPARE(q.value(5).toInt(), -1); // protected
    // The two permission columns must be 32 characters long and the one after them 24.
    QCOMPARE(q.value(6).toString().size(), 32);
    QCOMPARE(q.value(7).toString().size(), 32);
    QCOMPARE(q.value(8).toString().size(), 24);
    QVERIFY(!q.next()); // exactly one protected administrator

    QVERIFY(fx.loginAdmin());
    const LoginContext &ctx = LoginContext::instance();
    QCOMPARE(ctx.CurUserCode, TestFixture::kAdminCode);
    QCOMPARE(ctx.CurUserName, TestFixture::kAdminName);
    QVERIFY(ctx.IsSuperUser);
    // An unknown code must not log in.
    QVERIFY(!fx.loginAs(QStringLiteral("nobody")));
}

void TestDeliveredDb::settingFamilies_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("delivery-note parameters")
        << ids({{1011, 1011}, {1024, 1026}, {1046, 1092}, {1102, 1121}, {1132, 1137}});
    QTest::newRow("system parameters") << ids(
        {{1012, 1012}, {1027, 1033}, {1093, 1101}, {1124, 1131}, {1138, 1143}, {1146, 1147}});
    QTest::newRow("SMS settings") << ids({{1034, 1041}, {1045, 1045}});
    QTest::newRow("window state") << ids({{1042, 1044}, {1122, 1123}});
}

void TestDeliveredDb::settingFamilies()
{
    QFETCH(QList<int>, rows);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    for (int id : rows) {
        const QVariant v = fx.scalar(QStringLiteral("SELECT A_Value FROM DataBaseInfo WHERE ID = ?"), {id});
        QVERIFY2(v.isValid() && !v.isNull(), qPrintable(QStringLiteral("row %1 missing").arg(id)));
    }
    // Pins the size of the first group: 1 + 3 + 47 + 20 + 6 = 77 IDs.
    QCOMPARE(ids({{1011, 1011}, {1024, 1026}, {1046, 1092}, {1102, 1121}, {1132, 1137}}).size(), 77);
}

void TestDeliveredDb::settingEncodings_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("pattern");
    // The flag ranges are listed out of numeric order; they include window-state rows 1042–1043
    // and 1122–1123.
    QTest::newRow("flags") << ids({{1027, 1028},
                                   {1046, 1066},
                                   {1068, 1069},
                                   {1080, 1090},
                                   {1101, 1121},
                                   {1124, 1124},
                                   {1128, 1128},
                                   {1130, 1143},
                                   {1042, 1043},
                                   {1122, 1123}})
                           << "^[YN]$";
    // These booleans are stored as the texts -1 and 0, not as Y/N.
    QTest::newRow("boolean texts") << ids({{1033, 1033}, {1045, 1045}}) << "^(-1|0)$";
    QTest::newRow("whole numbers") << ids({{1011, 1012},
                                           {1026, 1026},
                                           {1029, 1029},
                                           {1031, 1032},
                                           {1041, 1041},
                                           {1067, 1067},
                                           {1070, 1071},
                                           {1073, 1074},
                                           {1091, 1092}})
                                   << "^-?[0-9]+$";
    // A colour is '$' followed by eight upper-case hex digits.
    QTest::newRow("colours") << ids({{1093, 1100}, {1127, 1127}}) << "^\\$[0-9A-F]{8}$";
    QTest::newRow("label style") << ids({{1126, 1126}}) << "^[01]{3}$";
    // Rows 1011 and 1012 are also whole numbers, and are narrowed here to their allowed choices.
    QTest::newRow("choice indexes in range") << ids({{1011, 1011}}) << "^[0-3]$";
    QTest::newRow("numbering restart mode") << ids({{1012, 1012}}) << "^[123]$";
}

void TestDeliveredDb::settingEncodings()
{
    QFETCH(QList<int>, rows);
    QFETCH(QString, pattern);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    const QRegularExpression re(pattern);
    for (int id : rows) {
        const QString v = settingValue(fx, id);
        QVERIFY2(re.match(v).hasMatch(), qPrintable(QStringLiteral("row %1 = '%2'").arg(id).arg(v)));
    }
}

void TestDeliveredDb::billInfo_data()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("A notes") << "A";
    QTest::newRow("B products") << "B";
    QTest::newRow("C customers") << "C";
}

void TestDeliveredDb::billInfo()
{
    QFETCH(QString, className);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QSqlQuery q(fx.db());
    // Each class must have exactly one BillInfo row, as the final next() check shows.
    q.prepare(QStringLiteral("SELECT A_CodePre, A_CodeRule, A_CodeMax, A_AllowEdit, A_AutoCode, A_BillName "
                             "FROM BillInfo WHERE A_ClassName = ?"));
    q.addBindValue(className);
    QVERIFY(q.exec());
    QVERIFY(q.next());
    QVERIFY(q.value(0).toString().size() <= 5);
    const QStringList rules{"年月日", "年-月-日", "月日", "月-日", ""};
    QVERIFY(rules.contains(q.value(1).toString()));
    // The maximum code is two to six zeros followed by 1, such as "0001".
    QVERIFY(QRegularExpression(QStringLiteral("^0{2,6}1$")).match(q.value(2).toString()).hasMatch());
    // The edit and auto-code columns hold the flags -1 or 0.
    for (int c : {3, 4})
        QVERIFY(q.value(c).toInt() == -1 || q.value(c).toInt() == 0);
    QVERIFY(!q.value(5).toString().isEmpty());
    // Delivery-note numbers carry a date part: the numbering finds the last number by the "-" in front
    // of it, which only a date part puts there.
    if (className == QLatin1String("A"))
        QVERIFY(!q.value(1).toString().isEmpty());
    QVERIFY(!q.next());
}

void TestDeliveredDb::terms()
{
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QSqlQuery q(fx.db());
    // Terms are read in fCode order, because the checks below look them up by position.
    QVERIFY(q.exec(QStringLiteral("SELECT fCode, fNameA, fNameB FROM tSysField ORDER BY fCode")));
    QStringList words;
    while (q.next()) {
        QVERIFY(!q.value(1).toString().isEmpty());
        QCOMPARE(q.value(2).toString(), QString());
        words << q.value(1).toString();
    }
    // The count must stay between 37 and 102; index 36 is the last position the windows use.
    QVERIFY(words.size() >= 37 && words.size() <= 102);
    // Positions the windows rely on.
    QCOMPARE(words.at(0), QStringLiteral("送货"));
    QCOMPARE(words.at(1), QStringLiteral("送货单"));
    QCOMPARE(words.at(2), QStringLiteral("客户"));
    QCOMPARE(words.at(9), QStringLiteral("业务员"));
    QCOMPARE(words.at(10), QStringLiteral("产品"));
    QCOMPARE(words.at(17), QStringLiteral("金额"));
    QCOMPARE(words.at(27), QStringLiteral("自定义字段一"));
    QCOMPARE(words.at(31), QStringLiteral("自定义字段五"));
    QCOMPARE(words.at(36), QStringLiteral("产品类别"));
}

void TestDeliveredDb::companyHasOneRow()
{
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // Exactly one company row, delivered without a logo.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM Company")).toInt(), 1);
    QVERIFY(fx.scalar(QStringLiteral("SELECT CPLogo FROM Company")).isNull());
    // The login context carries the same company name as the delivered row.
    QCOMPARE(LoginContext::instance().CurCompanyName,
             fx.scalar(QStringLiteral("SELECT CPName FROM Company")).toString());
}

void TestDeliveredDb::reportDbRows()
{
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QString error;
    // Attaching makes the report file readable under the `report.` prefix on the same connection.
    QVERIFY2(Database::attachReportDb(fx.db(), &error), qPrintable(error));
    QSqlQuery q(fx.db());
    QVERIFY(q.exec(QStringLiteral("SELECT ID, Name FROM report.Modules ORDER BY ID")));
    QStringList modules;
    while (q.next())
        modules << QString::number(q.value(0).toInt()) + q.value(1).toString();
    QCOMPARE(modules, (QStringList{"1系统维护", "2基础资料", "3送货管理"}));

    QCOMPARE(fx.scalar(QStringLiteral("SELECT County FROM report.PostCode WHERE PostCode = ?"), {"100000"}).toString(),
             QStringLiteral("北京市"));
    // Division codes are looked up as numbers.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT DQ FROM report.IDCard WHERE BM = 310101")).toString(),
             QStringLiteral("上海市黄浦区"));
    // The report copy of the note lines table is delivered empty.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM report.Xsfh_Content1")).toInt(), 0);
    // The note-layout table exists (its rows come with the layouts).
    QVERIFY(fx.scalar(QStringLiteral("SELECT count(*) FROM report.ReportInfo")).isValid());
}

void TestDeliveredDb::tablesAndConventions_data()
{
    QTest::addColumn<QString>("database"); // sales | send | report
    QTest::addColumn<QStringList>("required");
    // Each database must contain at least these tables; other tables are also checked for types
    // below.
    QTest::newRow("SalesDB") << "sales" << QStringList{"DataBaseInfo", "tSysField", "Employee",   "SysLog",
                                                       "BillInfo",     "Company",   "tReportInfo"};
    QTest::newRow("SendDB") << "send" << QStringList{"tSendList"};
    QTest::newRow("Report") << "report" << QStringList{"ReportInfo", "Modules", "Xsfh_Content1", "PostCode", "IDCard"};
}

void TestDeliveredDb::tablesAndConventions()
{
    QFETCH(QString, database);
    QFETCH(QStringList, required);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QSqlDatabase db = fx.db();
    QString schema = QStringLiteral("main");
    // SendDB is a separate connection read in its main schema; Report is attached to the SalesDB
    // connection under its own schema name.
    if (database == QLatin1String("send")) {
        QVERIFY(Database::openCon2());
        db = Database::con2();
    } else if (database == QLatin1String("report")) {
        QVERIFY(Database::attachReportDb(db));
        schema = Database::kReportSchema;
    }
    const QMap<QString, QString> all = tables(db, schema);
    for (const QString &t : required)
        QVERIFY2(all.contains(t), qPrintable(t + " missing"));

    // Every text column compares without regard to case; yes/no and dates are never declared with
    // types SQLite would turn into something else.
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        QSqlQuery info(db);
        // table_info gives the column name in field 1 and its declared type in field 2.
        QVERIFY(info.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, it.key())));
        while (info.next()) {
            const QString column = info.value(1).toString();
            const QString type = info.value(2).toString().toUpper();
            // Only the four type names are allowed, compared in upper case.
            QVERIFY2(QStringList({"TEXT", "INTEGER", "REAL", "BLOB"}).contains(type),
                     qPrintable(it.key() + "." + column + " has type " + type));
            if (type != QLatin1String("TEXT"))
                continue;
            // The CREATE statement must declare the column as `name TEXT COLLATE NOCASE`, in any
            // letter case and with any spacing between the words.
            const QRegularExpression decl(QStringLiteral("\\b%1\\s+TEXT\\s+COLLATE\\s+NOCASE\\b").arg(column),
                                          QRegularExpression::CaseInsensitiveOption);
            QVERIFY2(decl.match(it.value()).hasMatch(), qPrintable(it.key() + "." + column + " lacks COLLATE NOCASE"));
        }
    }
}

QTEST_GUILESS_MAIN(TestDeliveredDb)
#include "tst_delivereddb.moc"
