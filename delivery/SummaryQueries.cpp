/*
 * Builds SQL text with positional binds for the sales summaries and their detail lists, over the
 * notes table xsfh (alias a) and its lines xsfh_content (alias b), joined on a.code = b.mainform.
 * A Filter adds a half-open date range on a.orderdate and one state condition; each helper appends
 * " and ..." conditions with binds in the same order as its "?" marks. A detail kind's function
 * turns a Pick into a Detail, whose optional day span lets detailTotalsByDays split the totals
 * query into day parts. detailTotals and detailNoteCount get the filter back by cutting
 * kDetailSelect off the front and kDetailOrder off the end, so they accept only details built from
 * those two strings.
 */
#include "delivery/SummaryQueries.h"

#include "delivery/SaleReportSums.h"
#include "platform/db/SqlConventions.h"

#include <algorithm>

namespace SummaryQueries {

namespace {
// "a.code is not null" opens the where clause, so every condition added later can start with "
// and".
const QString kFromNotes = QStringLiteral(" from xsfh as a where a.code is not null");
// An inner join: a note with no lines gives no rows here.
const QString kFromLines =
    QStringLiteral(" from xsfh as a inner join xsfh_content as b on a.code = b.mainform where a.code is not null");
// Both tables' columns; the two columns they share come out a second time under qualified names.
const QString kDetailSelect = QStringLiteral("select a.*, b.*, a.sid as \"a.Sid\", a.bz as \"a.Bz\", "
                                             "b.sid as \"b.Sid\", b.bz as \"b.Bz\"")
                              + kFromLines;
// Always the last text of a detail statement; detailWhere relies on finding it at the end.
const QString kDetailOrder = QStringLiteral(" order by b.sid");
// The dates are text, year in characters 1 to 4 and month in 6 and 7: "2014-05-03" gives year 2014
// and month 5.
const QString kYear = QStringLiteral("cast(substr(a.orderdate, 1, 4) as integer)");
const QString kMonth = QStringLiteral("cast(substr(a.orderdate, 6, 2) as integer)");

// Binds go `leading` first, then the filter's, so every "?" in `head` must come before the
// filter's; `tail` must hold none.
Statement withFilter(const QString &head, const Filter &f, const QString &tail, QVariantList leading = {})
{
    Statement st;
    st.sql = head + f.clause() + tail;
    st.binds = std::move(leading);
    st.binds += f.binds();
    return st;
}

// "= ?" for a value, "is null" for a row whose key is empty in the database.
void addKey(Statement &st, const QString &column, const QVariant &value)
{
    // A valid but null variant matches stored nulls; an invalid variant binds as an empty string
    // and matches only ''.
    if (value.isValid() && value.isNull()) {
        st.sql += QStringLiteral(" and %1 is null").arg(column);
        return;
    }
    st.sql += QStringLiteral(" and %1 = ?").arg(column);
    st.binds << (value.isValid() ? value : QVariant(QString()));
}

// Half-open: from 2014-05-01 to 2014-06-01 takes every day of May, times of day included.
void addDays(Statement &st, const QDate &from, const QDate &toExclusive)
{
    st.sql += QStringLiteral(" and a.orderdate >= ? and a.orderdate < ?");
    st.binds << Sql::dateText(from) << Sql::dateText(toExclusive);
}

// Twelve month columns, each summing the totals of notes whose month equals its bind; the binds 1
// to 12 sit before the filter's in the SQL, so they are passed as leading binds.
Statement yearSummary(const QString &nameSelect, const QString &nameColumn, const Filter &f)
{
    QString head =
        QStringLiteral("select %1, %2 as 年份, count(*) as 总单数, sum(a.total) as 总金额").arg(nameSelect, kYear);
    QVariantList months;
    for (int m = 1; m <= 12; ++m) {
        head +=
            QStringLiteral(", sum(case when %1 = ? then a.total else 0 end) as %2").arg(kMonth, monthNames().at(m - 1));
        months << m;
    }
    head += kFromNotes;
    return withFilter(head, f, QStringLiteral(" group by %1, 年份 order by 年份, %1").arg(nameColumn), months);
}

// The line sums shared by the daily and monthly summaries.
const QString kLineSums = QStringLiteral("sum(b.countt) as 数量, sum(b.money) as 销售额, sum(b.cb) as 成本额, "
                                         "sum(b.lr) as 毛利润");
} // namespace

// The index is the month number minus one; yearSummary names its month columns from here in that
// order.
const QStringList &monthNames()
{
    static const QStringList names = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                      "七月", "八月", "九月", "十月", "十一月", "十二月"};
    return names;
}

QString monthKey(const QDate &d)
{
    // Zero-padded, so 2014-5 gives "2014年05月", the same text the monthly summary builds in SQL.
    return QStringLiteral("%1年%2月").arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> monthOfKey(const QString &key)
{
    // "2014年05月": four digits, 年, two digits, 月.
    if (key.size() != 8 || key.at(4) != QChar(u'年') || key.at(7) != QChar(u'月'))
        return std::nullopt;
    bool okYear = false, okMonth = false;
    const int year = key.left(4).toInt(&okYear);
    const int month = key.mid(5, 2).toInt(&okMonth);
    // A failed month parse becomes month 0 so that the date is invalid; "2014年13月" fails the same
    // way.
    const QDate d(year, okMonth ? month : 0, 1);
    if (!okYear || !okMonth || !d.isValid())
        return std::nullopt;
    return d;
}

// Only the first set flag counts, in the order printed, signed back, paid; with none set, only
// notes that are not void are taken.
QString Filter::stateClause() const
{
    if (printed)
        return QStringLiteral(" and a.dy = -1");
    if (signedBack)
        return QStringLiteral(" and a.sh = -1");
    if (paid)
        return QStringLiteral(" and a.sk = -1");
    return QStringLiteral(" and a.zf = 0");
}

QString Filter::clause() const { return QStringLiteral(" and a.orderdate >= ? and a.orderdate < ?") + stateClause(); }

// `to` is inclusive, so its next day is bound as the exclusive end: from = to = 3 May binds 3 May
// and 4 May.
QVariantList Filter::binds() const { return {Sql::dateText(from), Sql::dateText(to.addDays(1))}; }

namespace {
// Each summary by the name the summary-tab table gives it.
const QList<QPair<QString, Summary>> &summaryNames()
{
    // The names the summary-tab table uses; this list's order is the order allSummaries returns.
    static const QList<QPair<QString, Summary>> names = {{"customer", Summary::Customer},
                                                         {"product", Summary::Product},
                                                         {"salesman", Summary::Salesman},
                                                         {"vehicle", Summary::Vehicle},
                                                         {"customerYear", Summary::CustomerYear},
                                                         {"salesmanYear", Summary::SalesmanYear},
                                                         {"daily", Summary::Daily},
                                                         {"monthly", Summary::Monthly}};
    return names;
}
} // namespace

std::optional<Summary> summaryNamed(const QString &name)
{
    for (const auto &[n, s] : summaryNames())
        if (n == name)
            return s;
    return std::nullopt;
}

// A summary missing from the table gives an empty name.
QString nameOf(Summary s)
{
    for (const auto &[n, x] : summaryNames())
        if (x == s)
            return n;
    return {};
}

QList<Summary> allSummaries()
{
    QList<Summary> out;
    for (const auto &named : summaryNames())
        out << named.second;
    return out;
}

// Each case builds its statement through withFilter or yearSummary, so the filter's date range and
// state condition follow its own where clause.
Statement summary(Summary s, const Filter &f)
{
    switch (s) {
    case Summary::Customer:
        return withFilter(QStringLiteral("select a.clientcode, a.clientname, count(*) as zdd, sum(a.total) as zje, "
                                         "sum(a.cbtotal) as zcb, sum(a.lrtotal) as zlr")
                              + kFromNotes,
                          f,
                          QStringLiteral(" group by a.clientcode, a.clientname order by a.clientcode, a.clientname"));
    // count(*) here counts lines, not notes: a product on two lines of one note counts twice.
    case Summary::Product:
        return withFilter(QStringLiteral("select b.itemcode, b.itemname, b.spec, b.color, b.unit, count(*) as zdd, "
                                         "sum(b.countt) as zddsl, sum(b.money) as zje, sum(b.cb) as zcb, "
                                         "sum(b.lr) as zlr")
                              + kFromLines,
                          f,
                          QStringLiteral(" group by b.itemcode, b.itemname, b.spec, b.color, b.unit "
                                         "order by b.itemcode, b.itemname, b.spec, b.color, b.unit"));
    case Summary::Salesman:
        // One pick-list row per name (a salesman row first, then the oldest), so a name listed twice is
        // not counted twice. The commission is the scheme's sum times the stored fraction; the rate is
        // shown in percent. The unary plus (same value, same collation) keeps the salesman's index from
        // being read whole for its order: the period's notes through the date index are far fewer.
        return withFilter(
            QStringLiteral("select a.handman as HandMan, c.A_Scheme as A_Scheme, c.A_Points * 100 as A_Points, "
                           "count(*) as zdd, sum(b.money) as zje, sum(b.cb) as zcb, sum(b.lr) as zlr, "
                           "(case when c.A_Scheme = ? then sum(b.money) else sum(b.lr) end) * c.A_Points as SaleMoney "
                           "from (xsfh as a left join xsfh_content as b on a.code = b.mainform) "
                           "left join (select A_Name, A_Scheme, A_Points from (select A_Name, A_Scheme, A_Points, "
                           "row_number() over (partition by A_Name order by case when A_Type = ? then 0 else 1 end, "
                           "ID) as rn from Options) where rn = 1) as c on a.handman = c.A_Name "
                           "where a.code is not null"),
            f, QStringLiteral(" group by +a.handman order by +a.handman"), {kTurnoverScheme, QStringLiteral("业务员")});
    // Notes with no car number form one group of their own.
    case Summary::Vehicle:
        return withFilter(QStringLiteral("select a.CarNumber, count(*) as zdd, sum(a.total) as zje, "
                                         "sum(a.cbtotal) as zcb, sum(a.lrtotal) as zlr")
                              + kFromNotes,
                          f, QStringLiteral(" group by a.CarNumber order by a.CarNumber"));
    case Summary::CustomerYear:
        return yearSummary(QStringLiteral("a.clientname as 客户名称"), QStringLiteral("a.clientname"), f);
    case Summary::SalesmanYear:
        return yearSummary(QStringLiteral("a.handman as 业务员"), QStringLiteral("a.handman"), f);
    // The first ten characters group by day whatever the time of day.
    case Summary::Daily:
        return withFilter(QStringLiteral("select substr(a.orderdate, 1, 10) as 日期, ") + kLineSums + kFromLines, f,
                          QStringLiteral(" group by 日期 order by 日期"));
    // The month text matches monthKey, so a row's value can go back through monthOfKey.
    case Summary::Monthly:
        return withFilter(
            QStringLiteral("select substr(a.orderdate, 1, 4) || '年' || substr(a.orderdate, 6, 2) || '月' "
                           "as 月份, ")
                + kLineSums + kFromLines,
            f, QStringLiteral(" group by 月份 order by 月份"));
    }
    // Reached only for a value outside the enum; it gives an empty statement.
    return {};
}

// zfh counts the note's lines; the customer key is added after the filter, so its bind comes after
// the two dates.
Statement noteList(const Filter &f, const QVariant &clientCode)
{
    Statement st =
        withFilter(QStringLiteral("select a.clientname, a.code, a.orderdate, a.payment, sum(b.money) as zje, "
                                  "sum(b.cb) as zcb, sum(b.lr) as zlr, count(*) as zfh, a.username")
                       + kFromLines,
                   f, QString());
    addKey(st, QStringLiteral("a.clientcode"), clientCode);
    st.sql += QStringLiteral(" group by a.clientname, a.code, a.payment, a.orderdate, a.username order by a.code");
    return st;
}

namespace {
// The kinds that match one column within the period.
Detail inPeriod(const DetailKind &kind, const Filter &f, const Pick &pick)
{
    // The filter's period and state apply, with the picked value as the key; an empty pick matches
    // a key of ''.
    Detail st{withFilter(kDetailSelect, f, QString()), std::nullopt};
    // The day span is the filter's range with an exclusive end, the same range the SQL already
    // uses.
    if (kind.cutByDay)
        st.days = DaySpan{f.from, f.to.addDays(1)};
    // A unary plus keeps the comparison (and the column's collation) but takes the key's index out of the
    // planner's choice, so the date index of the notes drives.
    addKey(st, kind.choosesDrive && pick.drive == Drive::Period ? u'+' + kind.column : kind.column,
           pick.empty ? QVariant(QString()) : pick.key);
    st.sql += kDetailOrder;
    return st;
}

// The year kinds: every note of one name and year in the chosen state, whatever the period.
Detail inYear(const DetailKind &kind, const Filter &f, const Pick &pick)
{
    // Only the state condition; the year comes from the pick, not from the filter's period.
    Detail st{{kDetailSelect + f.stateClause(), {}}, std::nullopt};
    if (!pick.empty) {
        const int year = pick.year.toInt();
        // Without a pick there are no year bounds, and the key '' decides the rows alone.
        addDays(st, QDate(year, 1, 1), QDate(year + 1, 1, 1));
        if (kind.cutByDay)
            st.days = DaySpan{QDate(year, 1, 1), QDate(year + 1, 1, 1)};
    }
    addKey(st, kind.column, pick.empty ? QVariant(QString()) : pick.key);
    st.sql += kDetailOrder;
    return st;
}

// The daily summary: the row's value is the day ("yyyy-MM-dd", a time of day ignored).
Detail onDay(const DetailKind &kind, const Filter &f, const Pick &pick)
{
    Detail st{{kDetailSelect, {}}, std::nullopt};
    // Any text whose first ten characters do not parse as yyyy-MM-dd, and an empty pick, give no
    // rows.
    const QDate day =
        pick.empty ? QDate() : QDate::fromString(pick.key.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return noDetail();
    // The filter's state applies, but the picked day replaces its period.
    st.sql += f.stateClause();
    addDays(st, day, day.addDays(1));
    if (kind.cutByDay)
        st.days = DaySpan{day, day.addDays(1)};
    st.sql += kDetailOrder;
    return st;
}

// The monthly summary: the row's value is the month key ("2014年05月").
Detail inMonth(const DetailKind &kind, const Filter &f, const Pick &pick)
{
    // An empty pick or a key monthOfKey rejects gives no rows.
    const std::optional<QDate> first = pick.empty ? std::nullopt : monthOfKey(pick.key.toString());
    if (!first)
        return noDetail();
    Detail st{{kDetailSelect + f.stateClause(), {}}, std::nullopt};
    addDays(st, *first, first->addMonths(1));
    if (kind.cutByDay)
        st.days = DaySpan{*first, first->addMonths(1)};
    st.sql += kDetailOrder;
    return st;
}
} // namespace

// The day kind has no column, and its function reads none; the note and product kinds get no day
// span; only the product kind chooses between its two drives.
const QList<DetailKind> &detailKinds()
{
    // name, key, column, year field, cut by day, chooses its drive, statement
    static const QList<DetailKind> kinds = {
        {"customer", DetailKey::Customer, "a.clientcode", {}, true, false, inPeriod},
        {"note", DetailKey::Note, "a.code", {}, false, false, inPeriod},
        {"product", DetailKey::Product, "b.itemcode", {}, false, true, inPeriod},
        {"salesman", DetailKey::Salesman, "a.handman", {}, true, false, inPeriod},
        {"vehicle", DetailKey::Vehicle, "a.CarNumber", {}, true, false, inPeriod},
        {"customerYear", DetailKey::CustomerYear, "a.clientname", "年份", true, false, inYear},
        {"salesmanYear", DetailKey::SalesmanYear, "a.handman", "年份", true, false, inYear},
        {"day", DetailKey::Day, {}, {}, false, false, onDay},
        {"month", DetailKey::Month, {}, {}, true, false, inMonth},
    };
    return kinds;
}

// A key missing from the table stops the program through qFatal.
const DetailKind &detailKind(DetailKey key)
{
    for (const DetailKind &k : detailKinds())
        if (k.key == key)
            return k;
    qFatal("No detail kind %d", int(key));
}

// The pointer points into the static list and stays valid until the program ends; an unknown name
// gives nullptr.
const DetailKind *detailKindNamed(const QString &name)
{
    for (const DetailKind &k : detailKinds())
        if (k.name == name)
            return &k;
    return nullptr;
}

Detail detailOf(const DetailKind &kind, const Filter &f, const Pick &pick) { return kind.statement(kind, f, pick); }

// "1 = 0" makes it empty, but it still starts and ends with the detail strings, so detailWhere
// accepts it; with no day span, detailNoteCount gives an empty statement for it.
Detail noDetail() { return {{kDetailSelect + QStringLiteral(" and 1 = 0") + kDetailOrder, {}}, std::nullopt}; }

Detail detail(DetailKey key, const Filter &f, const QVariant &value, Drive drive)
{
    Pick pick;
    pick.empty = false;
    pick.key = value;
    pick.drive = drive;
    return detailOf(detailKind(key), f, pick);
}

// Counts the product's lines over all dates and states; "1 = 1" lets addKey append its " and".
Statement productLineCount(const QVariant &itemCode)
{
    Statement st{QStringLiteral("select count(*) from xsfh_content as b where 1 = 1"), {}};
    addKey(st, QStringLiteral("b.itemcode"), itemCode);
    return st;
}

// The limit stops counting at `cap`, so the result is at most `cap`; the state condition is not
// applied.
Statement periodNoteCount(const Filter &f, qint64 cap)
{
    return {QStringLiteral("select count(*) from (select 1 from xsfh as a where a.orderdate >= ? and a.orderdate < ? "
                           "limit ?)"),
            {Sql::dateText(f.from), Sql::dateText(f.to.addDays(1)), cap}};
}

// The period drives when its note count is under the cap periodNoteCap gives for the product's
// line count.
Drive narrower(qint64 productLines, qint64 periodNotes)
{
    return periodNotes < periodNoteCap(productLines) ? Drive::Period : Drive::Key;
}

// Every summary other than SalesmanYear takes the customer-year kind; without a year the pick is
// empty.
Detail yearDetail(Summary s, const Filter &f, std::optional<int> year, const QVariant &name)
{
    Pick pick;
    pick.empty = !year;
    pick.key = name;
    pick.year = year ? QVariant(*year) : QVariant();
    return detailOf(detailKind(s == Summary::SalesmanYear ? DetailKey::SalesmanYear : DetailKey::CustomerYear), f,
                    pick);
}

// The filter's earliest note date, or no row when the filter matches no note.
Statement firstDateOf(const Filter &f)
{
    return withFilter(QStringLiteral("select a.orderdate") + kFromNotes, f,
                      QStringLiteral(" order by a.orderdate limit 1"));
}

Statement firstNameIn(const DetailKind &kind, const Filter &f, int year)
{
    // The unary pluses take the date index out of the planner's choice: the index of the name gives the
    // names in order and the first note that passes ends the read, where the date index would sort the
    // whole year's notes by name first.
    Statement st{QStringLiteral("select %1").arg(kind.column) + kFromNotes
                     + QStringLiteral(" and +a.orderdate >= ? and +a.orderdate < ? and +a.orderdate >= ? and "
                                      "+a.orderdate < ?")
                     + f.stateClause() + QStringLiteral(" order by %1 limit 1").arg(kind.column),
                 f.binds()};
    // These come after the filter's two dates, so the name is found among notes in both the period
    // and the year.
    st.binds << Sql::dateText(QDate(year, 1, 1)) << Sql::dateText(QDate(year + 1, 1, 1));
    return st;
}

Detail dayDetail(const Filter &f, std::optional<QDate> day)
{
    Pick pick;
    pick.empty = !day;
    // The same format onDay reads back.
    pick.key = day ? day->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    return detailOf(detailKind(DetailKey::Day), f, pick);
}

Detail monthDetail(const Filter &f, std::optional<QDate> month)
{
    Pick pick;
    pick.empty = !month;
    pick.key = month ? monthKey(*month) : QString();
    return detailOf(detailKind(DetailKey::Month), f, pick);
}

namespace {
// The filter of a detail statement of the functions above (from " and ..." up to the order), or nothing.
std::optional<QString> detailWhere(const Statement &detail)
{
    // A statement that does not start with kDetailSelect and end with kDetailOrder gives no
    // filter.
    if (!detail.sql.startsWith(kDetailSelect) || !detail.sql.endsWith(kDetailOrder))
        return std::nullopt;
    return detail.sql.mid(kDetailSelect.size(), detail.sql.size() - kDetailSelect.size() - kDetailOrder.size());
}
} // namespace

// An empty statement when the detail's text cannot be taken apart.
Statement detailTotals(const Statement &detail, int pageRows)
{
    const auto where = detailWhere(detail);
    if (!where)
        return {};
    // The page's line numbers come out of the same pass as the totals: a second pass for them would read
    // the notes and the line index of the whole list once more.
    const QString sum = SaleReportSums::kExactSum;
    // The pageRows bind comes first, because its "?" sits in the select list before the where
    // clause.
    Statement st{QStringLiteral("select count(*), %1(b.countt), %1(b.money), %1(b.cb), %1(b.lr), %2(b.sid, ?)")
                         .arg(sum, SaleReportSums::kLowest)
                     + kFromLines + *where,
                 {pageRows}};
    st.binds += detail.binds;
    return st;
}

// Only kinds with a day span get a count; none of their keys is a line column, so the notes can be
// read without the lines join.
Statement detailNoteCount(const Detail &detail, qint64 cap)
{
    const auto where = detailWhere(detail);
    if (!where || !detail.days)
        return {};
    // The detail's binds first, then the cap for the closing "limit ?".
    Statement st{QStringLiteral("select count(*) from (select 1") + kFromNotes + *where + QStringLiteral(" limit ?)"),
                 detail.binds};
    st.binds << cap;
    return st;
}

QList<Statement> detailTotalsByDays(const Detail &detail, int pageRows, int parts)
{
    const Statement whole = detailTotals(detail, pageRows);
    if (whole.sql.isEmpty())
        return {};
    // The parts are split by integer division: 31 days in 4 parts end at days 7, 15, 23 and 31
    // from the start.
    const qint64 days = detail.days ? detail.days->from.daysTo(detail.days->toExclusive) : 0;
    // Never more parts than days; a single part, or no day span, gives just the whole statement.
    const qint64 count = std::min<qint64>(parts, days);
    if (count <= 1)
        return {whole};
    // The detail's own day bounds stay; each part adds its days to them.
    QList<Statement> out;
    for (qint64 i = 0; i < count; ++i) {
        // Each part copies the whole statement and appends narrower day bounds, so the part's
        // binds follow the detail's.
        Statement part = whole;
        addDays(part, detail.days->from.addDays(days * i / count), detail.days->from.addDays(days * (i + 1) / count));
        out << part;
    }
    return out;
}

Statement linesByNumber(const QList<qint64> &sids)
{
    // One placeholder per number, bound in the list's order; the rows come back ordered by line
    // number.
    Statement st{kDetailSelect + QStringLiteral(" and b.sid in ("), {}};
    for (qsizetype i = 0; i < sids.size(); ++i) {
        st.sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
        st.binds << sids.at(i);
    }
    st.sql += u')' + kDetailOrder;
    return st;
}

Statement statement(const Filter &f, const QVariant &clientCode)
{
    // Only a.* and b.*, without the qualified copies of the shared columns; the customer key is
    // added after the filter.
    Statement st = withFilter(QStringLiteral("select a.*, b.*") + kFromLines, f, QString());
    addKey(st, QStringLiteral("a.clientcode"), clientCode);
    st.sql += kDetailOrder;
    return st;
}

Statement allDetails(const Filter &f)
{
    // Ordered by customer, then note, then line.
    return withFilter(kDetailSelect, f, QStringLiteral(" order by a.clientcode, a.code, b.sid"));
}

} // namespace SummaryQueries
