/*
 * Checks the note rules that run without printing: date ranges for named periods, the note list
 * statement built from search conditions, price lookups by source, line amounts and sums, the line
 * limit, when the number box is editable, copied fields, salesman and remark fill-in, and state
 * colours. Database tests each build a TestFixture and seed only the rows they need through
 * addNote and addLine. The other tests call the rules directly with data-driven rows. listed runs
 * a built statement the way a window would, binding values in order, and returns the codes it
 * finds.
 */
#include "delivery/NoteDescription.h"
#include "delivery/NoteHeaderRules.h"
#include "delivery/NoteLineMath.h"
#include "delivery/NoteListQuery.h"
#include "delivery/NotePricing.h"
#include "delivery/NoteStateColours.h"
#include "shell/PeriodRange.h"
#include "tests/common/TestFixture.h"

#include <QSqlQuery>
#include <QtTest>

using PeriodRange::Period;
using PeriodRange::Range;

namespace {
// Inserts a note header through bound values. clientname is the client code with 公司 appended, and
// makedate equals orderdate, so date ranges on either column see the same days. zf -1 makes a void
// note, as the void-only list shows.
bool addNote(TestFixture &f, const QString &code, const QString &client, const QString &orderdate,
             const QString &handman = {}, const QString &bz = {}, int zf = 0)
{
    return f.exec(
        QStringLiteral("Insert Into xsfh (code, clientcode, clientname, orderdate, makedate, handman, bz, zf) "
                       "Values (?, ?, ?, ?, ?, ?, ?, ?)"),
        {code, client, client + QStringLiteral("公司"), orderdate, orderdate, handman, bz, zf});
}

// One line with quantity 1, whose item code also serves as its name; only price and colour vary
// between calls.
bool addLine(TestFixture &f, const QString &note, const QString &item, double price, const QString &colour = {})
{
    return f.exec(QStringLiteral("Insert Into xsfh_content (mainform, itemcode, itemname, price, countt, color) "
                                 "Values (?, ?, ?, ?, 1, ?)"),
                  {note, item, item, price, colour});
}

// Returns codes in the order the statement yields them, so each expected list also fixes the list
// order. A failed exec yields the single entry error, which no expected list contains.
QStringList listed(TestFixture &f, const NoteListQuery::Conditions &c)
{
    const NoteListQuery::Statement st = NoteListQuery::build(c);
    QSqlQuery q(f.db());
    q.prepare(st.sql);
    // Bind values are positional and go in the order build listed them.
    for (const QVariant &v : st.binds)
        q.addBindValue(v);
    if (!q.exec())
        return {QStringLiteral("error")};
    QStringList codes;
    while (q.next())
        codes << q.value(QStringLiteral("code")).toString();
    return codes;
}
} // namespace

class TestNoteRules : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot supplies the rows for the test of the same name.
    void periodRanges_data();
    void periodRanges();
    void listQuery_data();
    void listQuery();
    void listQueryBindsTypedText();
    void listQueryNarrowerRangeDrives_data();
    void listQueryNarrowerRangeDrives();
    void priceRule_data();
    void priceRule();
    void amounts_data();
    void amounts();
    void lineLimit_data();
    void lineLimit();
    void sums();
    void numberBox_data();
    void numberBox();
    void copyFields();
    void clientFillSources_data();
    void clientFillSources();
    void stateColours_data();
    void stateColours();
};

void TestNoteRules::periodRanges_data()
{
    QTest::addColumn<QDate>("today");
    // The period travels as an int and is cast back to Period, so no metatype has to be
    // registered.
    QTest::addColumn<int>("period");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    const QDate d(2026, 12, 14); // a Monday
    QTest::newRow("today") << d << int(Period::Today) << d << d;
    QTest::newRow("yesterday over a year end")
        << QDate(2027, 1, 1) << int(Period::Yesterday) << QDate(2026, 12, 31) << QDate(2026, 12, 31);
    // Weeks run Monday to Sunday. From Monday 14 December the week ends on Sunday 20, and on that
    // Sunday it still starts on the 14th.
    QTest::newRow("week from Monday") << d << int(Period::ThisWeek) << d << QDate(2026, 12, 20);
    QTest::newRow("week on Sunday") << QDate(2026, 12, 20) << int(Period::ThisWeek) << d << QDate(2026, 12, 20);
    // From Wednesday 16 December, last week is Monday 7 to Sunday 13.
    QTest::newRow("last week") << QDate(2026, 12, 16) << int(Period::LastWeek) << QDate(2026, 12, 7)
                               << QDate(2026, 12, 13);
    // 2028 is a leap year, so its February ends on the 29th; 2027's ends on the 28th.
    QTest::newRow("February of a leap year")
        << QDate(2028, 2, 10) << int(Period::ThisMonth) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
    QTest::newRow("February of a common year")
        << QDate(2027, 2, 28) << int(Period::ThisMonth) << QDate(2027, 2, 1) << QDate(2027, 2, 28);
    QTest::newRow("31-day month") << QDate(2026, 1, 31) << int(Period::ThisMonth) << QDate(2026, 1, 1)
                                  << QDate(2026, 1, 31);
    // From 31 March, last month is all of February, not the span back to a 31 February that does
    // not exist.
    QTest::newRow("last month of a leap March")
        << QDate(2028, 3, 31) << int(Period::LastMonth) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
    // January's last month lies in the year before.
    QTest::newRow("last month in January")
        << QDate(2027, 1, 5) << int(Period::LastMonth) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    QTest::newRow("this year") << d << int(Period::ThisYear) << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("last year") << d << int(Period::LastYear) << QDate(2025, 1, 1) << QDate(2025, 12, 31);
}

void TestNoteRules::periodRanges()
{
    QFETCH(QDate, today);
    QFETCH(int, period);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const auto r = PeriodRange::range(Period(period), today);
    QVERIFY(r.has_value());
    QCOMPARE(r->from, from);
    QCOMPARE(r->to, to);
    // Period::All gives no range at all, whatever the day.
    QVERIFY(!PeriodRange::range(Period::All, today).has_value());
    // Each period's caption maps back to the same period.
    QCOMPARE(PeriodRange::fromCaption(PeriodRange::caption(Period(period))), Period(period));
}

void TestNoteRules::listQuery_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("expected");
    // The seeded notes are N1 on 1 Dec, N2 on 31 Dec at 17:30 and printed, N3 on 30 Nov, N4 on 15
    // Dec, N5 on 2 Dec and void, and N6 on 1 Jan. December takes N2 despite its time of day and
    // leaves out void N5.
    QTest::newRow("month, inclusive last day, no void") << "month" << QStringList{"N1", "N2", "N4"};
    QTest::newRow("everything not void") << "all" << QStringList{"N1", "N2", "N3", "N4", "N6"};
    QTest::newRow("void only") << "void" << QStringList{"N5"};
    // The code search '1' matches anywhere in the number; of N1 to N6, only N1 contains a 1.
    QTest::newRow("number anywhere") << "code" << QStringList{"N1"};
    // 'P-10' matches N1's P-100 twice and its P-101, and N3's XP-10, yet N1 is listed only once.
    QTest::newRow("line condition lists a note once") << "item" << QStringList{"N1", "N3"};
    QTest::newRow("printed") << "printed" << QStringList{"N2"};
    // onlyUnprinted drops printed N2, and void N5 stays out as well.
    QTest::newRow("first list hides printed") << "unprinted" << QStringList{"N1", "N3", "N4", "N6"};
    // A blank search text still filters: no client name contains a space, so nothing is listed.
    QTest::newRow("blank box still counts") << "blank" << QStringList{};
}

void TestNoteRules::listQuery()
{
    QFETCH(QString, what);
    QFETCH(QStringList, expected);
    TestFixture f;
    // The fixture is checked first, so a setup failure shows its own error.
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QVERIFY(addNote(f, "N1", "C1", "2026-12-01 00:00:00"));
    QVERIFY(addNote(f, "N2", "C2", "2026-12-31 17:30:00")); // last day, with a time of day
    QVERIFY(addNote(f, "N3", "C1", "2026-11-30 00:00:00"));
    QVERIFY(addNote(f, "N4", "C3", "2026-12-15 00:00:00"));
    // zf -1 makes N5 the only void note.
    QVERIFY(addNote(f, "N5", "C1", "2026-12-02 00:00:00", {}, {}, -1));
    QVERIFY(addNote(f, "N6", "C1", "2027-01-01 00:00:00"));
    // dy -1 marks N2 as printed.
    QVERIFY(f.exec("Update xsfh Set dy = -1 Where code = 'N2'"));
    // N1 gets two lines with the same item code to check that a line condition does not repeat the
    // note.
    QVERIFY(addLine(f, "N1", "P-100", 1));
    QVERIFY(addLine(f, "N1", "P-100", 2));
    QVERIFY(addLine(f, "N1", "P-101", 3));
    QVERIFY(addLine(f, "N3", "XP-10", 3));
    QVERIFY(addLine(f, "N4", "Q-1", 3));

    NoteListQuery::Conditions c;
    // Each row sets a single condition; the others keep their defaults.
    if (what == "month")
        c.orderDates = Range{QDate(2026, 12, 1), QDate(2026, 12, 31)};
    else if (what == "void")
        c.voided = true;
    else if (what == "code")
        c.search.insert("code", "1");
    else if (what == "item")
        c.search.insert("itemcode", "P-10");
    else if (what == "printed")
        c.printed = true;
    else if (what == "unprinted")
        c.onlyUnprinted = true;
    else if (what == "blank")
        c.search.insert("clientname", " ");
    QCOMPARE(listed(f, c), expected);
}

void TestNoteRules::listQueryBindsTypedText()
{
    TestFixture f;
    QVERIFY(addNote(f, "O'Brien-1", "C1", "2026-12-01 00:00:00"));
    NoteListQuery::Conditions c;
    // A quote in the search text must reach the database as a bound value, so the statement's text
    // must not contain it.
    c.search.insert("code", "O'Brien");
    // The note has no lines, so any item-name condition leaves it out. The point is that text
    // shaped like SQL runs as a plain value rather than failing or widening the list.
    c.search.insert("itemname", "x') or 1=1 --");
    const auto st = NoteListQuery::build(c);
    QVERIFY(!st.sql.contains("O'Brien"));
    QCOMPARE(listed(f, c), QStringList{});
    c.search.remove("itemname");
    // Without the item-name condition, the code search finds O'Brien-1 by its quoted text.
    QCOMPARE(listed(f, c), QStringList{"O'Brien-1"});
}

void TestNoteRules::listQueryNarrowerRangeDrives_data()
{
    QTest::addColumn<int>("orderDays"); // 0: no delivery-date range
    QTest::addColumn<int>("makeDays");  // 0: no make-date range
    QTest::addColumn<QString>("index");
    // The range covering fewer days picks the index, and equal ranges go to the delivery date.
    QTest::newRow("month of deliveries in a year of making") << 31 << 365 << "xsfh_orderdate";
    QTest::newRow("a day made in a year of deliveries") << 365 << 1 << "xsfh_makedate";
    QTest::newRow("equal ranges: delivery date") << 31 << 31 << "xsfh_orderdate";
    QTest::newRow("make date alone") << 0 << 31 << "xsfh_makedate";
    QTest::newRow("delivery date alone") << 31 << 0 << "xsfh_orderdate";
}

void TestNoteRules::listQueryNarrowerRangeDrives()
{
    QFETCH(int, orderDays);
    QFETCH(int, makeDays);
    QFETCH(QString, index);
    TestFixture f;
    // Enough notes over two years that either index is worth taking.
    QVERIFY(f.db().transaction());
    for (int i = 0; i < 200; ++i) {
        const QString day = QDate(2025, 1, 1).addDays(i * 3).toString("yyyy-MM-dd 00:00:00");
        QVERIFY(addNote(f, QString("N%1").arg(i), "C1", day));
    }
    QVERIFY(f.db().commit());
    const QDate end(2026, 12, 31);
    NoteListQuery::Conditions c;
    // Ranges end on 31 Dec 2026 and start days − 1 earlier; 31 days gives 1 to 31 December.
    if (orderDays)
        c.orderDates = Range{end.addDays(1 - orderDays), end};
    if (makeDays)
        c.makeDates = Range{end.addDays(1 - makeDays), end};
    const NoteListQuery::Statement st = NoteListQuery::build(c);
    QSqlQuery q(f.db());
    // SQLite's query plan puts its detail text in column 3, for example USING INDEX name (...),
    // which is what the check looks for.
    QVERIFY(q.prepare("explain query plan " + st.sql));
    for (const QVariant &v : st.binds)
        q.addBindValue(v);
    QVERIFY(q.exec());
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + '\n';
    QVERIFY2(plan.contains("INDEX " + index + " "), qPrintable(plan));
}

void TestNoteRules::priceRule_data()
{
    QTest::addColumn<QString>("row1011");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("product");
    QTest::addColumn<double>("price");
    // row1011 picks the price source: 1 is the customer's last sale, 2 the product's last sale to
    // anyone, 3 the customer's quotation, and 0 or any other text the preset 20.
    QTest::newRow("customer's last price") << "1"
                                           << "C"
                                           << "P" << 12.5;
    // 11 is A2's price of P to D.
    QTest::newRow("product's last price to anyone") << "2"
                                                    << "C"
                                                    << "P" << 11.0;
    // C has two quotations for P, 8 and then 9.5, and 9.5 is expected.
    QTest::newRow("quotation") << "3"
                               << "C"
                               << "P" << 9.5;
    QTest::newRow("preset") << "0"
                            << "C"
                            << "P" << 20.0;
    QTest::newRow("other text is preset") << "x"
                                          << "C"
                                          << "P" << 20.0;
    QTest::newRow("no sale to this customer") << "1"
                                              << "E"
                                              << "P" << 20.0;
    // D has a quotation only for Q, so P falls back to the preset.
    QTest::newRow("no quotation") << "3"
                                  << "D"
                                  << "P" << 20.0;
    // R was never sold, so the preset is used.
    QTest::newRow("never sold") << "2"
                                << "C"
                                << "R" << 20.0;
    // F's line of P has a NULL price. It is found but empty, so it counts as 0 instead of falling
    // back to 20.
    QTest::newRow("empty price found counts 0") << "1"
                                                << "F"
                                                << "P" << 0.0;
}

void TestNoteRules::priceRule()
{
    QFETCH(QString, row1011);
    QFETCH(QString, customer);
    QFETCH(QString, product);
    QFETCH(double, price);
    TestFixture f;
    QVERIFY(addNote(f, "A1", "C", "2026-12-01 00:00:00"));
    QVERIFY(addLine(f, "A1", "P", 12.5));
    QVERIFY(addNote(f, "A3", "F", "2026-12-02 00:00:00"));
    QVERIFY(f.exec("Insert Into xsfh_content (mainform, itemcode, price) Values ('A3', 'P', NULL)"));
    QVERIFY(addNote(f, "A2", "D", "2026-12-02 00:00:00"));
    QVERIFY(addLine(f, "A2", "P", 11));
    QVERIFY(
        f.exec("Insert Into tQuotation (fCCode, fPCode, fPrice) Values ('C', 'P', 8), ('C', 'P', 9.5), ('D', 'Q', 1)"));
    // sourceOf turns the settings text into a source, and 20.0 is the preset used when nothing is
    // found.
    const auto r = NotePricing::price(f.db(), NotePricing::sourceOf(row1011), customer, product, 20.0);
    // ok holds whichever source supplied the price, including the preset.
    QVERIFY(r.ok);
    QCOMPARE(r.price, price);
}

void TestNoteRules::amounts_data()
{
    QTest::addColumn<QVariant>("countt");
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QVariant>("zk");
    QTest::addColumn<QVariant>("cbj");
    QTest::addColumn<QVariant>("money");
    QTest::addColumn<QVariant>("cb");
    QTest::addColumn<QVariant>("lr");
    // A null QVariant stands for an empty field, both as input and as an expected result.
    const QVariant null;
    // 3 × 10 = 30, and × 90/100 gives money 27. Cost is 3 × 4 = 12, and profit is 27 − 12 = 15.
    QTest::newRow("discounted") << QVariant(3.0) << QVariant(10.0) << QVariant(90.0) << QVariant(4.0) << QVariant(27.0)
                                << QVariant(12.0) << QVariant(15.0);
    // Without a quantity, nothing is computed.
    QTest::newRow("no quantity") << null << QVariant(10.0) << QVariant(100.0) << QVariant(4.0) << null << null << null;
    // With no cost price, money is 20 but cost and profit stay empty.
    QTest::newRow("no cost price") << QVariant(2.0) << QVariant(10.0) << QVariant(100.0) << null << QVariant(20.0)
                                   << null << null;
    // With no discount, money and profit stay empty, but cost is still 2 × 1 = 2.
    QTest::newRow("no discount") << QVariant(2.0) << QVariant(10.0) << null << QVariant(1.0) << null << QVariant(2.0)
                                 << null;
    // The order of the doubles: (countt * price) * (zk / 100).
    QTest::newRow("order of operations") << QVariant(0.07) << QVariant(6976.7852) << QVariant(100.0) << QVariant(0.0)
                                         << QVariant((0.07 * 6976.7852) * (100.0 / 100.0)) << QVariant(0.0)
                                         << QVariant((0.07 * 6976.7852) * (100.0 / 100.0));
}

void TestNoteRules::amounts()
{
    QFETCH(QVariant, countt);
    QFETCH(QVariant, price);
    QFETCH(QVariant, zk);
    QFETCH(QVariant, cbj);
    QFETCH(QVariant, money);
    QFETCH(QVariant, cb);
    QFETCH(QVariant, lr);
    const auto a = NoteLineMath::compute(countt, price, zk, cbj);
    // Emptiness is compared first, and values only where one is expected; QCOMPARE on doubles
    // compares fuzzily.
    QCOMPARE(a.money.isNull(), money.isNull());
    QCOMPARE(a.cb.isNull(), cb.isNull());
    QCOMPARE(a.lr.isNull(), lr.isNull());
    if (!money.isNull())
        QCOMPARE(a.money.toDouble(), money.toDouble());
    if (!cb.isNull())
        QCOMPARE(a.cb.toDouble(), cb.toDouble());
    if (!lr.isNull())
        QCOMPARE(a.lr.toDouble(), lr.toDouble());
}

void TestNoteRules::lineLimit_data()
{
    QTest::addColumn<QString>("row1074");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("reached");
    // The limit is reached once the line count equals it: 5 lines against a limit of 5.
    QTest::newRow("below") << "5" << 4 << false;
    QTest::newRow("reached") << "5" << 5 << true;
    // Zero, empty text and text that is not a number all mean no limit.
    QTest::newRow("zero is no limit") << "0" << 100 << false;
    QTest::newRow("empty is no limit") << "" << 100 << false;
    QTest::newRow("not a number is no limit") << "五" << 100 << false;
    // 2.5 is not a whole number, so there is no limit even at 3 lines.
    QTest::newRow("fraction is not a whole number") << "2.5" << 3 << false;
    // Blanks around the number are ignored, so ' 2 ' limits at 2 lines.
    QTest::newRow("blanks around") << " 2 " << 2 << true;
}

void TestNoteRules::lineLimit()
{
    QFETCH(QString, row1074);
    QFETCH(int, lines);
    QFETCH(bool, reached);
    QCOMPARE(NoteLineMath::limitReached(NoteLineMath::wholeNumber(row1074), lines), reached);
}

void TestNoteRules::sums()
{
    NoteLineMath::SumList s;
    // The third line has no code, so linesWithCode is 2. The last argument adds up to the profit:
    // 2 + empty + (−8) = −6.
    s.add(QVariant("P1"), 0.1, 0.00005, 1.0, 2.0);
    s.add(QVariant("P2"), 0.2, 0.00005, QVariant(), QVariant());
    s.add(QVariant(), QVariant(), QVariant(), 3.0, -8.0);
    QCOMPARE(s.sums().linesWithCode, 2);
    QCOMPARE(s.sums().money.units(), 1); // summed exactly, rounded once: 0.0001
    // 0.1 + 0.2 is checked against 0.3 with QCOMPARE's fuzzy double comparison.
    QCOMPARE(s.sums().quantity, 0.3);
    // A negative amount puts its minus sign before ￥.
    QCOMPARE(NoteLineMath::currencyText(s.sums().profit), QStringLiteral("-￥6.00"));
    QCOMPARE(NoteLineMath::countFooter(2), QStringLiteral("合计：2"));
    // A third shows ten decimals.
    QCOMPARE(NoteLineMath::quantityText(1.0 / 3.0), QStringLiteral("0.3333333333"));
    // Text with two points, or only a point, gives no default quantity; 2.5 does.
    QVERIFY(!NoteLineMath::defaultQuantity("1.2.3").has_value());
    QVERIFY(!NoteLineMath::defaultQuantity(".").has_value());
    QCOMPARE(NoteLineMath::defaultQuantity("2.5").value(), 2.5);
}

void TestNoteRules::numberBox_data()
{
    using E = NoteHeaderRules::Entry;
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("autoCode");
    QTest::addColumn<bool>("allowEdit");
    QTest::addColumn<bool>("enabled");
    // Every combination of entry, auto-numbering and edit permission. On Edit the box follows
    // allowEdit; on New or Copy it is enabled only without auto-numbering.
    for (int e : {int(E::New), int(E::Copy), int(E::Edit)})
        for (bool autoCode : {false, true})
            for (bool allowEdit : {false, true}) {
                const bool expected = e == int(E::Edit) ? allowEdit : !autoCode;
                QTest::addRow("entry %d auto %d allow %d", e, autoCode, allowEdit)
                    << e << autoCode << allowEdit << expected;
            }
}

void TestNoteRules::numberBox()
{
    QFETCH(int, entry);
    QFETCH(bool, autoCode);
    QFETCH(bool, allowEdit);
    QFETCH(bool, enabled);
    using NoteHeaderRules::Entry;
    // The first argument decides whether the rules apply at all; with false the box is enabled in
    // every combination.
    QCOMPARE(NoteHeaderRules::numberBoxEnabled(true, Entry(entry), autoCode, allowEdit), enabled);
    QVERIFY(NoteHeaderRules::numberBoxEnabled(false, Entry(entry), autoCode, allowEdit));
}

void TestNoteRules::copyFields()
{
    // The copy takes what the description marks as copied, of each table, and never the note's number,
    // its dates or its remarks.
    for (const auto table : {NoteDescription::Table::Header, NoteDescription::Table::Line}) {
        const bool header = table == NoteDescription::Table::Header;
        // Each list must equal, in the same order, the columns that the description marks as
        // copied for that table.
        const QStringList copied = header ? NoteHeaderRules::copiedHeaderFields() : NoteHeaderRules::copiedLineFields();
        QStringList described;
        for (const NoteDescription::Column &c : NoteDescription::columns())
            if (c.table == table && c.copied)
                described << c.field;
        QCOMPARE(copied, described);
    }
    const QStringList header = NoteHeaderRules::copiedHeaderFields();
    // The courier and contract numbers carry over, while the remark, number and delivery date do
    // not.
    QVERIFY(header.contains("ExpressNo") && header.contains("ContractNo"));
    QVERIFY(!header.contains("bz") && !header.contains("code") && !header.contains("orderdate"));
    const QStringList lines = NoteHeaderRules::copiedLineFields();
    QVERIFY(lines.contains("itemcode") && lines.contains("countt") && lines.contains("money"));
    // None of these line fields go into a copy.
    for (const char *kept : {"bz", "OrderNo", "TypeName", "Custom1", "Custom5", "mainform", "sid"})
        QVERIFY2(!lines.contains(kept), kept);
}

void TestNoteRules::clientFillSources_data()
{
    QTest::addColumn<QString>("row1091");
    QTest::addColumn<QString>("row1092");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("salesman");
    QTest::addColumn<QString>("remark"); // "<keep>" when the remark stays
    // row1091 picks the salesman source and row1092 the remark source. 0 gives the ywgd passed in
    // and keeps the remark, 1 the customer's last note, 2 anyone's last note, and 3 the customer
    // memo. Other text acts like 0.
    QTest::newRow("customer's salesman, remark kept") << "0"
                                                      << "0"
                                                      << "C"
                                                      << "ywgd"
                                                      << "<keep>";
    // C's last note is A2, whose handman is empty, and the empty value is taken as it is.
    QTest::newRow("customer's last note, even empty") << "1"
                                                      << "1"
                                                      << "C"
                                                      << ""
                                                      << "c-remark";
    // N has no notes, so the salesman falls back to ywgd and the remark stays.
    QTest::newRow("no note of this customer") << "1"
                                              << "1"
                                              << "N"
                                              << "ywgd"
                                              << "<keep>";
    // Anyone's last note is A3 of 3 December: li and d-remark.
    QTest::newRow("anyone's last note") << "2"
                                        << "2"
                                        << "N"
                                        << "li"
                                        << "d-remark";
    QTest::newRow("customer memo") << "9"
                                   << "3"
                                   << "C"
                                   << "ywgd"
                                   << "memo";
    // An empty memo still replaces the remark, with empty text.
    QTest::newRow("empty customer memo clears") << "0"
                                                << "3"
                                                << "C"
                                                << "ywgd"
                                                << "";
}

void TestNoteRules::clientFillSources()
{
    QFETCH(QString, row1091);
    QFETCH(QString, row1092);
    QFETCH(QString, customer);
    QFETCH(QString, salesman);
    QFETCH(QString, remark);
    TestFixture f;
    QVERIFY(addNote(f, "A1", "C", "2026-12-01 00:00:00", "wang", "old"));
    QVERIFY(addNote(f, "A2", "C", "2026-12-02 00:00:00", "", "c-remark"));
    QVERIFY(addNote(f, "A3", "D", "2026-12-03 00:00:00", "li", "d-remark"));
    // The memo is empty only for the row whose tag contains 'empty'.
    const QString memo = QString(QTest::currentDataTag()).contains("empty") ? QString() : QStringLiteral("memo");
    const auto s = NoteHeaderRules::salesman(f.db(), NoteHeaderRules::salesmanSource(row1091), customer, "ywgd");
    QVERIFY(s.error.isEmpty());
    // value_or turns no value into a marker, so no value and a found empty string stay distinct.
    QCOMPARE(s.value.value_or("<none>"), salesman);
    const auto r = NoteHeaderRules::remark(f.db(), NoteHeaderRules::remarkSource(row1092), customer, memo);
    QCOMPARE(r.value.value_or("<keep>"), remark);
}

void TestNoteRules::stateColours_data()
{
    QTest::addColumn<QString>("states"); // d printed, s signed back, k paid, z void
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("background");
    // No state gives no colour at all.
    QTest::newRow("none") << ""
                          << ""
                          << "";
    QTest::newRow("printed") << "d"
                             << "#0000ff"
                             << "#ffffff";
    // A note both signed back and paid gets the paid colours.
    QTest::newRow("signed back and paid shows paid") << "sk"
                                                     << "#800080"
                                                     << "#00ff00";
    // Void wins over every other state.
    QTest::newRow("void whatever else") << "dskz"
                                        << "#ff0000"
                                        << "#000080";
}

void TestNoteRules::stateColours()
{
    QFETCH(QString, states);
    QFETCH(QString, font);
    QFETCH(QString, background);
    // The settings text is read with the blue byte first: $00800000 gives #000080, and $00FF0000
    // gives #0000ff.
    const QHash<int, QString> rows{{1093, "$00FFFFFF"}, {1094, "$00FFFFFF"}, {1095, "$0000FF00"}, {1096, "$00800000"},
                                   {1097, "$00FF0000"}, {1098, "$00008000"}, {1099, "$00800080"}, {1100, "$000000FF"}};
    // Rows missing from the hash come back as empty text.
    const auto c = NoteStateColours::forNote(states.contains('d'), states.contains('s'), states.contains('k'),
                                             states.contains('z'), [&](int r) { return rows.value(r); });
    // An absent colour compares as an empty name.
    QCOMPARE(c.font ? c.font->name() : QString(), font);
    QCOMPARE(c.background ? c.background->name() : QString(), background);
}

// Nothing here creates widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestNoteRules)
#include "tst_noterules.moc"
