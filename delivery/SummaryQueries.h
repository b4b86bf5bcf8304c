#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

// Every statement of the reports window as text plus bound values: the summaries, the note list of a
// customer, the detail list behind each summary row, the customer statement and the export of all
// details. Nothing read from a row or typed by the user is ever spliced into the text.
//
// Dates are stored as 'yyyy-MM-dd HH:mm:ss' text; a period covers whole days, so a note of the last day
// that carries a time of day belongs to it.
namespace SummaryQueries {

struct Statement
{
    QString sql;
    QVariantList binds;
};

// The period and state boxes of the window as they were when the report filter was last built.
struct Filter
{
    QDate from;
    QDate to; // inclusive
    bool printed = false;
    bool signedBack = false;
    bool paid = false;

    // Exactly one state clause, tested in this order: printed, signed back, paid, else not void.
    QString stateClause() const;
    // The period (two bound day bounds) followed by the state clause.
    QString clause() const;
    QVariantList binds() const;
};

// The summary statements this file holds. Which tabs show them, and in what order, is the summary-tab
// table's business (SummaryTabs): nothing here depends on the order of the values.
enum class Summary { Customer, Product, Salesman, Vehicle, CustomerYear, SalesmanYear, Daily, Monthly };

Statement summary(Summary s, const Filter &f);
// The summary an entry of the summary-tab table names ("customer" ... "monthly"), or none.
std::optional<Summary> summaryNamed(const QString &name);
// The name of a summary, as the summary-tab table spells it.
QString nameOf(Summary s);
// Every summary this file has a statement for.
QList<Summary> allSummaries();

// Commission schemes of the salesman pick list.
inline const QString kTurnoverScheme = QStringLiteral("营业额");

// The note list of one customer (beside the customer summary).
Statement noteList(const Filter &f, const QVariant &clientCode);

// A detail list's statement, with the delivery days its notes lie in where a pass over it can be cut by
// day into parts that read separate notes (nothing where one part would still read every line: one note,
// one day, a product's own lines; nor for the product's lines of a period's notes, which the notes alone
// cannot count).
struct DaySpan
{
    QDate from;
    QDate toExclusive;
};
struct Detail : Statement
{
    std::optional<DaySpan> days;
};

// How a summary row picks the lines of the detail list: one row of detailKinds() per kind.
enum class DetailKey { Customer, Note, Product, Salesman, Vehicle, CustomerYear, SalesmanYear, Day, Month };
// What the product's lines are found through: the product's own lines of every date (the period then
// filters them), or the notes of the period (the product then filters their lines). Lines carry no date,
// so no index reads only one product's lines of one period; the narrower of the two is read instead.
enum class Drive { Key, Period };

// What a summary row hands its detail kind.
struct Pick
{
    bool empty = true; // the summary has no rows: the kind picks by an empty value
    QVariant key;      // the row's value of the entry's detail field
    QVariant year;     // the row's value of the kind's yearField (the year kinds)
    Drive drive = Drive::Key;
};

// One detail kind. Everything that goes through the kinds (the summary-tab table's "detail.by", the
// window's detail refresh, the statements) reads this row and nothing else.
struct DetailKind
{
    QString name;  // as the summary-tab table's "detail.by" spells it
    DetailKey key; // as code names it
    // The column of the lines the row's value is matched with; empty where the value is a day or month.
    QString column;
    // The row's field that holds the year, for the kinds that list a whole year of one name.
    QString yearField;
    // The pass that counts and adds the lines may be cut by day into parts that read separate notes (not
    // where every part would read the same note, nor for a product's lines, which notes cannot count).
    bool cutByDay = false;
    // The product's kind: whether the product's lines or the period's notes are read first is chosen by
    // counting both (the window does: TFSaleXSD_Report::productDrive).
    bool choosesDrive = false;
    // The statement: the lines the row picks.
    Detail (*statement)(const DetailKind &kind, const Filter &f, const Pick &pick) = nullptr;
};

const QList<DetailKind> &detailKinds();
const DetailKind &detailKind(DetailKey key);
const DetailKind *detailKindNamed(const QString &name);
// The lines `pick` chooses by `kind`.
Detail detailOf(const DetailKind &kind, const Filter &f, const Pick &pick);
// An empty detail list that still has every column (a summary whose rows pick no lines).
Detail noDetail();

// The detail list for one key of a summary row within the period: the kinds that match a column within
// the period (customer, note, product, salesman, vehicle).
Detail detail(DetailKey key, const Filter &f, const QVariant &value, Drive drive = Drive::Key);
// The product's lines of every date (one row: the count), and the notes of the period, counted up to `cap`.
Statement productLineCount(const QVariant &itemCode);
Statement periodNoteCount(const Filter &f, qint64 cap);
// The period drives when it has fewer than half as many notes as the product has lines: a note of the
// period costs its row and its lines, a line of the product its row and its note.
Drive narrower(qint64 productLines, qint64 periodNotes);
inline qint64 periodNoteCap(qint64 productLines) { return productLines / 2; }
// The year summaries: all notes of that name and year in the chosen state, whatever the period. `year`
// empty: the summary is empty (no year limit, an empty name).
Detail yearDetail(Summary s, const Filter &f, std::optional<int> year, const QVariant &name);
// The first row of a year summary told without running it, so that its lines can be read meanwhile: the
// earliest delivery date of the period and state (its year is the first row's year), then the first value
// of `kind`'s column, in the summary's order, among that year's notes of the period and state.
Statement firstDateOf(const Filter &f);
Statement firstNameIn(const DetailKind &kind, const Filter &f, int year);
// The daily summary: the lines of one day in the chosen state; nothing when the summary is empty.
Detail dayDetail(const Filter &f, std::optional<QDate> day);
// The monthly summary: the lines of one month (its key "2014年05月") in the chosen state.
Detail monthDetail(const Filter &f, std::optional<QDate> month);

// One pass over the lines of a detail statement of the functions above, one row: the line count, the
// exact sums of countt, money, cb and lr as exact decimal text, and the numbers (b.sid) of the list's first
// `pageRows` lines as comma-separated text (SaleReportSums must be installed on the connection). Empty when
// `detail` is not one of them.
Statement detailTotals(const Statement &detail, int pageRows);
// The same pass cut into at most `parts` passes over consecutive days of the detail's span, which
// together count every line once (SaleReportSums::Totals adds their rows up); the one pass of
// detailTotals() when the detail has no span or `parts` is 1. Empty when `detail` is not a detail statement.
QList<Statement> detailTotalsByDays(const Detail &detail, int pageRows, int parts);
// The detail's notes, counted up to `cap` from the notes' index alone; empty for a detail without a span.
// Each part of a cut pass reads on a connection of its own, which costs about a millisecond to open: a
// pass over fewer notes than kNotesWorthCutting is quicker whole.
Statement detailNoteCount(const Detail &detail, qint64 cap);
inline constexpr qint64 kNotesWorthCutting = 400;
// Those lines with every column of a detail statement, in list order.
Statement linesByNumber(const QList<qint64> &sids);

// The customer statement: the lines of one customer in the period and state, header and line columns.
Statement statement(const Filter &f, const QVariant &clientCode);
// Every line of the period and state (the export of all customers' details).
Statement allDetails(const Filter &f);

// The month key of the monthly summary and back; the key is read in code, never through a locale.
QString monthKey(const QDate &d);
std::optional<QDate> monthOfKey(const QString &key); // the first day of that month

// Month names of the year tabs, "一月" ... "十二月".
const QStringList &monthNames();

} // namespace SummaryQueries
