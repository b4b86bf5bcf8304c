/*
 * Tests bill-code numbering. It covers the date part a rule adds after its prefix, the padding of
 * a number to its mask, how numberIn reads the number back out of an existing code, and draw. draw
 * reads the numbering mode and a class's rule from the database and returns the next free code for
 * a table. Small helpers write rules into BillInfo and the mode into DataBaseInfo, and create
 * throwaway tables with case-insensitive Code columns for draw to scan. Later tests drive draw
 * through the fixture's clock and default connection, and check that two connections drawing
 * inside transactions at once never get the same code.
 */
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/os/Clock.h"
#include "shell/BillNumbering.h"
#include "tests/common/TestFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

using BillNumbering::Rule;

namespace {
// Tables of their own, shaped like the note, product and customer tables in what numbering reads.
const QString kNotes = QStringLiteral("tst_notes");
const QString kProducts = QStringLiteral("tst_products");

// Both Code columns use COLLATE NOCASE, so lower-case codes such as cp00003 compare and sort
// together with upper-case ones.
bool prepareTables(TestFixture &f)
{
    return f.exec(QStringLiteral("Create Table %1 (Code TEXT COLLATE NOCASE, makedate TEXT)").arg(kNotes))
           && f.exec(QStringLiteral("Create Table %1 (Code TEXT COLLATE NOCASE)").arg(kProducts));
}

// Writes the prefix, date rule and mask into the BillInfo row of class cls. This is an update
// only, so a class with no row stays without one.
bool setRule(TestFixture &f, const QString &cls, const Rule &r)
{
    return f.exec(
        QStringLiteral("Update BillInfo Set A_CodePre = ?, A_CodeRule = ?, A_CodeMax = ? Where A_ClassName = ?"),
        {r.prefix, r.dateRule, r.mask, cls});
}

// The mode lives in row 1012 of DataBaseInfo, the same ID that every draw call in these tests is
// handed.
bool setMode(TestFixture &f, const QString &mode)
{
    return f.exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = 1012"), {mode});
}

bool addNote(TestFixture &f, const QString &code, const QString &makedate)
{
    return f.exec(QStringLiteral("Insert Into %1 (Code, makedate) Values (?, ?)").arg(kNotes), {code, makedate});
}

// Draws for class A on the notes table and turns a failure into an error: string, so QCOMPARE
// prints the reason instead of an empty code.
QString drawNote(TestFixture &f, const QDate &today)
{
    const auto r = BillNumbering::draw(f.db(), QStringLiteral("1012"), QStringLiteral("A"), kNotes, today);
    return r.ok ? r.code : QStringLiteral("error: ") + r.error;
}

// A fresh database with the test tables, numbering mode `mode` and - for a class given - its rule.
bool prepare(TestFixture &f, const QString &mode, const QString &cls = QString(), const Rule &rule = {})
{
    // Stops at the first failing step; the class rule is written only when cls is given.
    return f.isValid() && prepareTables(f) && setMode(f, mode) && (cls.isEmpty() || setRule(f, cls, rule));
}

// Notes already numbered, each "code|makedate".
bool addNotes(TestFixture &f, const QStringList &notes)
{
    for (const QString &n : notes) {
        // Splits on the bar. An entry without exactly one bar fails the whole call instead of
        // inserting a half-filled row.
        const QStringList parts = n.split(QLatin1Char('|'));
        if (parts.size() != 2 || !addNote(f, parts.at(0), parts.at(1)))
            return false;
    }
    return true;
}

// Codes made under several rules over time: the number after the date's "-" is what counts. The days
// 2026-11-30 go up to 015, 2026-12-01 up to 004, 2026-12-14 up to 002.
const QStringList kHistory = {
    QStringLiteral("XSD-20261130-015|2026-11-30 23:59:59"), QStringLiteral("XSD-2026-11-30-014|2026-11-30 08:00:00"),
    QStringLiteral("XSD-12-01-004|2026-12-01 00:00:00"),    QStringLiteral("XSD-1201-003|2026-12-01 17:30:00"),
    QStringLiteral("XSD-20261214-002|2026-12-14 09:00:00"), QStringLiteral("XSD-2026-12-14-001|2026-12-14 08:00:00"),
    QStringLiteral("手工999|2026-12-14 08:30:00")};
} // namespace

// The pure functions run against fixed rows, while each database test builds its own TestFixture
// and test tables.
class TestBillNumbering : public QObject
{
    Q_OBJECT
private slots:
    void datePart_data();
    void datePart();
    void formatNumber_data();
    void formatNumber();
    void numberIn_data();
    void numberIn();
    void drawsNoteNumbers_data();
    void drawsNoteNumbers();
    void productsAndCustomers();
    void failures();
    void newBillCodeUsesTheClockAndCon1();
    void twoConnectionsNeverDrawTheSameNumber();
};

void TestBillNumbering::datePart_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("expected");
    // Each rule places the date between dashes after the prefix: 年月日 as yyyyMMdd, 年-月-日 with
    // dashes, and 月日 or 月-日 without the year. No rule, or one not recognised, gives nothing, and
    // an empty or blank prefix drops the leading dash.
    QTest::newRow("年月日") << "XSD"
                            << "年月日"
                            << "-20260304-";
    QTest::newRow("年-月-日") << "XSD"
                              << "年-月-日"
                              << "-2026-03-04-";
    QTest::newRow("月日") << "XSD"
                          << "月日"
                          << "-0304-";
    QTest::newRow("月-日") << "XSD"
                           << "月-日"
                           << "-03-04-";
    QTest::newRow("no rule") << "XSD"
                             << ""
                             << "";
    QTest::newRow("unknown rule") << "XSD"
                                  << "年月"
                                  << "";
    QTest::newRow("empty prefix") << ""
                                  << "年月日"
                                  << "20260304-";
    QTest::newRow("blank prefix") << "   "
                                  << "月日"
                                  << "0304-";
}

void TestBillNumbering::datePart()
{
    QFETCH(QString, prefix);
    QFETCH(QString, rule);
    QFETCH(QString, expected);
    // The mask has no bearing on the date part, so a fixed 001 is passed.
    QCOMPARE(BillNumbering::datePart(Rule{prefix, rule, QStringLiteral("001")}, QDate(2026, 3, 4)), expected);
}

void TestBillNumbering::formatNumber_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    // The mask's length sets the minimum width, padded with zeros, so 42 with 0000001 gives
    // 0000042. A number wider than its mask prints in full, so 10000 with 0001 stays 10000. An
    // empty mask, or one of optional places, adds no padding.
    QTest::newRow("001") << qint64(1) << "001"
                         << "001";
    QTest::newRow("0000001") << qint64(42) << "0000001"
                             << "0000042";
    QTest::newRow("outgrown") << qint64(10000) << "0001"
                              << "10000";
    QTest::newRow("no mask") << qint64(7) << ""
                             << "7";
    QTest::newRow("optional places") << qint64(5) << "##0"
                                     << "5";
}

void TestBillNumbering::formatNumber()
{
    QFETCH(qint64, number);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(BillNumbering::formatNumber(number, mask), expected);
}

void TestBillNumbering::numberIn_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("notes");
    QTest::addColumn<qint64>("expected"); // -1: not a code of the rule
    // For notes with a date rule, the number is the tail after the last dash. It must be all
    // digits and at least as wide as the mask: 007 gives 7 and 1000 gives 1000, but 12 is shorter
    // than 001 and fails. The prefix is not checked, so FHD-1214-003 still gives 3.
    QTest::newRow("note") << "XSD-20261214-007"
                          << "XSD"
                          << "年月日"
                          << "001" << true << qint64(7);
    QTest::newRow("note, outgrown") << "XSD-20261214-1000"
                                    << "XSD"
                                    << "年月日"
                                    << "001" << true << qint64(1000);
    QTest::newRow("note, dashed date") << "XSD-2026-12-14-010"
                                       << "XSD"
                                       << "年-月-日"
                                       << "001" << true << qint64(10);
    QTest::newRow("note, other prefix") << "FHD-1214-003"
                                        << "XSD"
                                        << "月日"
                                        << "001" << true << qint64(3);
    QTest::newRow("note, number shorter than mask") << "XSD-20261214-12"
                                                    << "XSD"
                                                    << "年月日"
                                                    << "001" << true << qint64(-1);
    QTest::newRow("note, date only") << "XSD-20261214"
                                     << "XSD"
                                     << "年月日"
                                     << "001" << true << qint64(-1);
    QTest::newRow("note, tail not digits") << "XSD-2026-12-14-0a1"
                                           << "XSD"
                                           << "年-月-日"
                                           << "001" << true << qint64(-1);
    QTest::newRow("note, typed by hand") << "手工单号ABC"
                                         << "XSD"
                                         << "年月日"
                                         << "001" << true << qint64(-1);
    QTest::newRow("note, digits by hand") << "20261214999"
                                          << "XSD"
                                          << "年月日"
                                          << "001" << true << qint64(-1);
    // A twenty-digit tail does not fit in qint64, and it counts as no number at all instead of
    // wrapping.
    QTest::newRow("note, absurd number") << "XSD-20261214-99999999999999999999"
                                         << "XSD"
                                         << "年月日"
                                         << "001" << true << qint64(-1);
    // Without a date rule, the prefix itself must lead the code and the digits after it are the
    // number. XSD0042 gives 42 and ABC0042 fails. P1005 with prefix P1 gives 5, not 1005.
    QTest::newRow("note, no date rule") << "XSD0042"
                                        << "XSD"
                                        << ""
                                        << "0001" << true << qint64(42);
    QTest::newRow("note, no date rule, outgrown") << "XSD1000"
                                                  << "XSD"
                                                  << ""
                                                  << "001" << true << qint64(1000);
    QTest::newRow("note, no date rule, foreign") << "ABC0042"
                                                 << "XSD"
                                                 << ""
                                                 << "0001" << true << qint64(-1);
    QTest::newRow("prefix ending in a digit") << "P1005"
                                              << "P1"
                                              << ""
                                              << "001" << true << qint64(5);
    // For products the rows fit ignoring the prefix and reading the last mask-width characters,
    // which must all be digits. CP00012 with 00001 gives 12 and HAND99999 gives 99999. CP0001X
    // fails on the X, and X123 is too short. P12345 with mask 001 gives 345.
    QTest::newRow("product") << "CP00012"
                             << "CP"
                             << ""
                             << "00001" << false << qint64(12);
    QTest::newRow("product, hand-made digits") << "HAND99999"
                                               << "CP"
                                               << ""
                                               << "00001" << false << qint64(99999);
    QTest::newRow("product, hand-made letters") << "CP0001X"
                                                << "CP"
                                                << ""
                                                << "00001" << false << qint64(-1);
    QTest::newRow("product, too few digits") << "X123"
                                             << "CP"
                                             << ""
                                             << "00001" << false << qint64(-1);
    QTest::newRow("product, dated") << "CP-20261214-00003"
                                    << "CP"
                                    << "年月日"
                                    << "00001" << false << qint64(3);
    QTest::newRow("product, dated rule, hand-made") << "P12345"
                                                    << "CP"
                                                    << "年月日"
                                                    << "001" << false << qint64(345);
}

void TestBillNumbering::numberIn()
{
    QFETCH(QString, code);
    QFETCH(QString, prefix);
    QFETCH(QString, rule);
    QFETCH(QString, mask);
    QFETCH(bool, notes);
    QFETCH(qint64, expected);
    const auto n = BillNumbering::numberIn(code, Rule{prefix, rule, mask}, notes);
    // An empty optional becomes -1, the rows' marker for a code that does not follow the rule.
    QCOMPARE(n.value_or(-1), expected);
}

void TestBillNumbering::drawsNoteNumbers_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("notes"); // already there, each "code|makedate"
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");
    const QString mask = QStringLiteral("001");
    // Mode 3 restarts each day. On the day holding 002 and 001 the next code is 003, and the
    // hand-typed 手工999 on that day is ignored. A day with no notes starts at 001.
    QTest::newRow("first of the day") << "3"
                                      << "年月日" << mask << kHistory << QDate(2026, 12, 15) << "XSD-20261215-001";
    QTest::newRow("daily, same day") << "3"
                                     << "年月日" << mask << kHistory << QDate(2026, 12, 14) << "XSD-20261214-003";
    QTest::newRow("daily, across midnight") << "3"
                                            << "月-日" << mask << kHistory << QDate(2026, 12, 2) << "XSD-12-02-001";
    // Mode 2 restarts each month, judged by makedate rather than by the code's format. This
    // month's notes reach 004 under three different rules, so any day of it gets 005.
    QTest::newRow("monthly, first day of month")
        << "2"
        << "年-月-日" << mask << kHistory << QDate(2026, 12, 1) << "XSD-2026-12-01-005";
    QTest::newRow("monthly, later in month")
        << "2"
        << "年-月-日" << mask << kHistory << QDate(2026, 12, 31) << "XSD-2026-12-31-005";
    QTest::newRow("monthly, new month") << "2"
                                        << "年-月-日" << mask << kHistory << QDate(2027, 1, 1) << "XSD-2027-01-01-001";
    // A month is taken together with its year, so the same month a year later starts again at 001
    // despite the earlier 015.
    QTest::newRow("monthly, same month a year on")
        << "2"
        << "年月日" << mask << kHistory << QDate(2027, 11, 30) << "XSD-20271130-001";
    // Mode 1, and any unknown mode such as 9, never restarts: the highest number ever drawn, 015,
    // gives 016.
    QTest::newRow("never restarts") << "1"
                                    << "年月日" << mask << kHistory << QDate(2027, 1, 1) << "XSD-20270101-016";
    QTest::newRow("unknown mode counts on") << "9"
                                            << "年月日" << mask << kHistory << QDate(2027, 1, 1) << "XSD-20270101-016";
    // A number past its mask's width keeps counting, wider.
    const QStringList outgrown = {QStringLiteral("XSD-20261214-9999|2026-12-14 09:00:00")};
    // 9999 and 10000 must be compared as numbers. Compared as text, 9999 would sort above 10000
    // and the sequence would stick.
    QTest::newRow("outgrown mask") << "3"
                                   << "年月日"
                                   << "0001" << outgrown << QDate(2026, 12, 14) << "XSD-20261214-10000";
    QTest::newRow("outgrown mask, counting on")
        << "3"
        << "年月日"
        << "0001" << (outgrown + QStringList{QStringLiteral("XSD-20261214-10000|2026-12-14 09:01:00")})
        << QDate(2026, 12, 14) << "XSD-20261214-10001";
    // Without a date rule the code is only the prefix and the padded number, counting on from
    // XSD002.
    QTest::newRow("no date rule") << "1"
                                  << "" << mask
                                  << QStringList{QStringLiteral("XSD001|2026-12-13 09:00:00"),
                                                 QStringLiteral("XSD002|2026-12-14 09:00:00")}
                                  << QDate(2026, 12, 14) << "XSD003";
}

void TestBillNumbering::drawsNoteNumbers()
{
    QFETCH(QString, mode);
    QFETCH(QString, rule);
    QFETCH(QString, mask);
    QFETCH(QStringList, notes);
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    TestFixture f;
    // The class A rule always uses the prefix XSD; only its date rule and mask come from the row.
    QVERIFY2(prepare(f, mode, QStringLiteral("A"), Rule{QStringLiteral("XSD"), rule, mask}),
             qPrintable(f.errorString()));
    QVERIFY(addNotes(f, notes));
    QCOMPARE(drawNote(f, today), expected);
}

void TestBillNumbering::productsAndCustomers()
{
    TestFixture f;
    // A mode that is not a number concerns notes only.
    QVERIFY(prepare(f, QStringLiteral("x")));
    // Draws for class B on the products table at day d, turning failures into readable strings as
    // drawNote does.
    auto draw = [&f](const QDate &d) {
        const auto r = BillNumbering::draw(f.db(), QStringLiteral("1012"), QStringLiteral("B"), kProducts, d);
        return r.ok ? r.code : QStringLiteral("error: ") + r.error;
    };
    QVERIFY(setRule(f, QStringLiteral("B"), Rule{QStringLiteral("CP"), QString(), QStringLiteral("00001")}));
    // An empty table starts the sequence at 1, padded to the mask.
    QCOMPARE(draw(QDate(2026, 12, 14)), QStringLiteral("CP00001"));
    // Of these, only CP00007 and cp00003 end in five digits. ZZZZZ and CP0001X do not and are
    // skipped, so the next code is 8.
    for (const char *code : {"CP00007", "ZZZZZ", "CP0001X", "cp00003"})
        QVERIFY(f.exec(QStringLiteral("Insert Into %1 (Code) Values (?)").arg(kProducts), {QString::fromUtf8(code)}));
    // A hand-made code that sorts above the digits does not reset the sequence.
    QCOMPARE(draw(QDate(2026, 12, 14)), QStringLiteral("CP00008"));

    // With a date rule the date is part of the code but the sequence runs on across dates.
    QVERIFY(
        setRule(f, QStringLiteral("B"), Rule{QStringLiteral("CP"), QStringLiteral("月日"), QStringLiteral("00001")}));
    // A product numbered 00020 under another day's date makes the next one 00021, even though
    // today's date differs.
    QVERIFY(f.exec(QStringLiteral("Insert Into %1 (Code) Values ('CP-1213-00020')").arg(kProducts)));
    QCOMPARE(draw(QDate(2026, 12, 14)), QStringLiteral("CP-1214-00021"));
}

void TestBillNumbering::failures()
{
    TestFixture f;
    QVERIFY(prepare(f, QStringLiteral("abc")));
    // A mode that is not a number fails for notes, and the error quotes the stored text.
    auto r = BillNumbering::draw(f.db(), QStringLiteral("1012"), QStringLiteral("A"), kNotes, QDate(2026, 12, 14));
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains(QStringLiteral("abc")));

    QVERIFY(setMode(f, QStringLiteral("1")));
    // A table name carrying a second statement must fail without running it, so BillInfo still has
    // rows afterwards.
    r = BillNumbering::draw(f.db(), QStringLiteral("1012"), QStringLiteral("A"),
                            QStringLiteral("xsfh; Drop Table BillInfo"), QDate(2026, 12, 14));
    QVERIFY(!r.ok);
    QVERIFY(f.scalar(QStringLiteral("Select Count(*) From BillInfo")).toInt() > 0);

    // A table that does not exist fails with a non-empty error rather than an empty code.
    r = BillNumbering::draw(f.db(), QStringLiteral("1012"), QStringLiteral("A"), QStringLiteral("NoSuchTable"),
                            QDate(2026, 12, 14));
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());

    // A class without a rule row gets bare numbers.
    r = BillNumbering::draw(f.db(), QStringLiteral("1012"), QStringLiteral("Z"), kProducts, QDate(2026, 12, 14));
    QVERIFY(r.ok);
    // With no rule, the code is just the number, with no prefix, date or padding.
    QCOMPARE(r.code, QStringLiteral("1"));
}

void TestBillNumbering::newBillCodeUsesTheClockAndCon1()
{
    TestFixture f;
    QVERIFY(prepare(f, QStringLiteral("3"), QStringLiteral("A"),
                    Rule{QStringLiteral("XSD"), QStringLiteral("年月日"), QStringLiteral("001")}));
    // At 23:59:59 it is still the day that already holds 001, so the next code is 002.
    f.setNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    QVERIFY(addNote(f, QStringLiteral("XSD-20261231-001"), QStringLiteral("2026-12-31 23:59:00")));
    // newBillCode takes neither a connection nor a date. These results show it uses the fixture's
    // database and clock.
    QCOMPARE(BillNumbering::newBillCode(QStringLiteral("1012"), QStringLiteral("A"), kNotes).code,
             QStringLiteral("XSD-20261231-002"));
    // One second later it is a new day, and mode 3 restarts at 001.
    f.setNow(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)));
    QCOMPARE(BillNumbering::newBillCode(QStringLiteral("1012"), QStringLiteral("A"), kNotes).code,
             QStringLiteral("XSD-20270101-001"));
}

void TestBillNumbering::twoConnectionsNeverDrawTheSameNumber()
{
    TestFixture f;
    QVERIFY(prepare(f, QStringLiteral("3"), QStringLiteral("A"),
                    Rule{QStringLiteral("XSD"), QStringLiteral("年月日"), QStringLiteral("001")}));
    const QString file = f.programFile(QStringLiteral("SalesDB.db"));
    const QDate today(2026, 12, 14);
    // Each of the two stations draws this many codes, so the table must end with 40 distinct ones.
    constexpr int kPerStation = 20;

    // Each workstation draws and inserts inside one transaction, as saving a note does.
    auto station = [&](const QString &name, QStringList *errors) {
        {
            QString err;
            // Each thread opens its own named connection to the shared file, because a Qt
            // connection may only be used in the thread that created it.
            if (!Database::open(name, file, &err)) {
                errors->append(err);
                return;
            }
            QSqlDatabase db = QSqlDatabase::database(name);
            for (int i = 0; i < kPerStation; ++i) {
                Transaction tr(db);
                // If the transaction cannot start, the error is recorded and that round is
                // skipped, so a lost round shows up as an error rather than a silently missing
                // row.
                if (!tr.isActive()) {
                    errors->append(tr.errorText());
                    continue;
                }
                const auto r = BillNumbering::draw(db, QStringLiteral("1012"), QStringLiteral("A"), kNotes, today);
                QThread::msleep(1); // the other station gets every chance to draw in between
                QSqlQuery q(db);
                q.prepare(QStringLiteral("Insert Into %1 (Code, makedate) Values (?, ?)").arg(kNotes));
                q.addBindValue(r.code);
                q.addBindValue(QStringLiteral("2026-12-14 10:00:00"));
                // A failed draw, insert or commit is recorded with all three error texts joined.
                if (!r.ok || !q.exec() || !tr.commit())
                    errors->append(r.error + q.lastError().text() + tr.errorText());
            }
            Database::close(name);
        }
        // The inner block has ended, so db, the only handle in this thread, is gone. Qt warns when
        // a connection is removed while a handle to it still exists.
        QSqlDatabase::removeDatabase(name);
    };
    // Each thread writes only its own list, and the lists are read only after both threads have
    // finished.
    QStringList errorsA, errorsB;
    std::unique_ptr<QThread> a(QThread::create(station, QStringLiteral("stationA"), &errorsA));
    std::unique_ptr<QThread> b(QThread::create(station, QStringLiteral("stationB"), &errorsB));
    a->start();
    b->start();
    QVERIFY(a->wait(60000));
    QVERIFY(b->wait(60000));
    QVERIFY2(errorsA.isEmpty(), qPrintable(errorsA.join('\n')));
    QVERIFY2(errorsB.isEmpty(), qPrintable(errorsB.join('\n')));

    QSqlQuery q(f.db());
    // Equal counts of rows and distinct codes show no code was handed out twice. Since every code
    // shares the date and a three-digit width, the text maximum equals the numeric one, 040.
    QVERIFY(q.exec(QStringLiteral("Select Count(*), Count(Distinct Code), Max(Code) From %1").arg(kNotes)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2 * kPerStation);
    QCOMPARE(q.value(1).toInt(), 2 * kPerStation);
    QCOMPARE(q.value(2).toString(), QStringLiteral("XSD-20261214-%1").arg(2 * kPerStation, 3, 10, QLatin1Char('0')));
}

QTEST_GUILESS_MAIN(TestBillNumbering)
#include "tst_billnumbering.moc"
