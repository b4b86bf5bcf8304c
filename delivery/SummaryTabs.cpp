/*
 * Reads the summary-tab table, a JSON text built into the program or handed to useTable(), into
 * Tab entries, and keeps one parsed table for the whole process. read() turns each entry into a
 * Tab with readTab(), gives the note list and the detail list the note description's columns, and
 * collects every inconsistency into one problems text instead of failing. install() then gathers
 * pointers to the entries that name a summary, and table() installs the delivered text on first
 * use. Each later install replaces the table, so references and pointers returned earlier no
 * longer hold.
 */
#include "delivery/SummaryTabs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <memory>

// Q_INIT_RESOURCE must not be called inside a namespace, so it is wrapped in a file-scope
// function.
static void loadSummaryTabsResource() { Q_INIT_RESOURCE(summarytabs); }

namespace SummaryTabs {

namespace {
const QString kFile = QStringLiteral(":/summarytabs/summarytabs.json");

// tabs keeps the file's order; summaries points into tabs at the entries with a summary, in that
// same order; problems holds newline-joined faults and is empty when everything reads.
struct Table
{
    QList<Tab> tabs;
    QList<const Tab *> summaries;
    QString problems;
};

using Foot = NoteDescription::Footer;

// The spelling match is case-sensitive; an unknown spelling gives nullopt so that readTab can
// report it.
std::optional<Foot> footerNamed(const QString &name)
{
    static const QList<QPair<QString, Foot>> names = {{"none", Foot::None},
                                                      {"total", Foot::Total},
                                                      {"count", Foot::Count},
                                                      {"sum", Foot::Sum},
                                                      {"money", Foot::Money}};
    for (const auto &[n, f] : names)
        if (n == name)
            return f;
    return std::nullopt;
}

// A value that is not an array gives an empty list, and elements that are not strings become empty
// strings.
QStringList texts(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << x.toString();
    return out;
}

// One entry; what does not read is added to `problems`.
Tab readTab(const QJsonObject &o, QStringList &problems)
{
    Tab t;
    t.name = o.value("name").toString();
    // Without a "summary" key, the entry's own name is the summary it shows.
    t.statementName = o.value("summary").toString(t.name);
    auto fault = [&](const QString &what) { problems << t.name + QStringLiteral(": ") + what; };
    t.sheet = o.value("sheet").toString();
    t.caption = o.value("caption").toString();
    t.query = o.value("query").toString();
    t.grid = o.value("grid").toString();
    t.reportData = o.value("reportData").toString();

    const QJsonValue cols = o.value("columns");
    if (cols.isArray()) {
        for (const QJsonValue &v : cols.toArray()) {
            const QJsonArray c = v.toArray();
            NoteDescription::GridColumn g;
            g.name = c.at(0).toString();
            g.title = c.at(1).toString();
            g.width = c.at(2).toInt();
            g.figure = true; // a figure or key of the summary's statement
            const std::optional<Foot> foot = footerNamed(c.at(3).toString());
            // A column must be exactly [name, title, width, footer]. A faulty one is still added
            // with footer None, so the grid keeps its shape while the fault is reported:
            // ["qty","数量",80,"avg"] gives "qty: column qty does not read".
            if (c.size() != 4 || g.name.isEmpty() || !foot)
                fault(QStringLiteral("column %1 does not read").arg(g.name));
            g.footer = foot.value_or(Foot::None);
            t.columns << g;
        }
    }

    const QJsonObject detail = o.value("detail").toObject();
    if (!detail.isEmpty()) {
        // An unknown "by" leaves detail null but still reads the field, and the missing-field
        // check is skipped for it.
        t.detail = SummaryQueries::detailKindNamed(detail.value("by").toString());
        if (!t.detail)
            fault(QStringLiteral("unknown detail ") + detail.value("by").toString());
        t.detailField = detail.value("field").toString();
        if (t.detail && t.detailField.isEmpty())
            fault(QStringLiteral("detail without a field"));
        t.opensNoteList = detail.value("noteList").toBool();
    }
    const QJsonObject filter = o.value("filter").toObject();
    t.filterFields = texts(filter.value("fields"));
    t.filterDefault = filter.value("default").toString();
    t.buttons = texts(o.value("buttons"));
    t.layoutCode = o.value("layout").toObject().value("code").toString();
    t.chartCode = o.value("chart").toObject().value("code").toString();
    t.layoutTitleOf = o.value("layoutTitle").toString(t.name);
    // Each cost row is [number, text]; missing elements read as 0 and an empty string.
    for (const QJsonValue &v : o.value("costRows").toArray())
        t.costRows << CostRow{v.toArray().at(0).toInt(), v.toArray().at(1).toString()};
    t.monthColours = o.value("monthColours").toBool();

    const QJsonObject relabel = o.value("relabel").toObject();
    const QJsonArray caption = relabel.value("caption").toArray();
    // The caption is relabelled only when the array has elements: the term number first, then the
    // suffix.
    if (!caption.isEmpty()) {
        t.captionTerm = Settings::Term(caption.at(0).toInt());
        t.captionSuffix = caption.at(1).toString();
    }
    for (const QJsonValue &v : relabel.value("columns").toArray()) {
        const QJsonArray r = v.toArray();
        t.relabels << Relabel{Settings::Term(r.at(0).toInt()), r.at(1).toString(), r.at(2).toString()};
    }
    return t;
}

QByteArray deliveredText()
{
    loadSummaryTabsResource();
    QFile file(kFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Table read(const QByteArray &json)
{
    Table table;
    QStringList problems;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A failed parse yields an empty object, so no tabs are read and the later checks also report
    // every named entry and every summary as missing.
    if (doc.isNull())
        problems << kFile + QStringLiteral(": ") + error.errorString();
    for (const QJsonValue &v : doc.object().value("tabs").toArray())
        table.tabs << readTab(v.toObject(), problems);

    // The note list and the detail list show note columns, as the note description gives them.
    static const QStringList named = {"noteList", "details", "statement"};
    // Whatever columns the JSON gives these two entries is replaced; the statement entry keeps its
    // own.
    for (Tab &t : table.tabs) {
        if (t.name == "noteList")
            t.columns = NoteDescription::reportNoteList();
        else if (t.name == "details")
            t.columns = NoteDescription::reportDetails();
    }
    // A row picks its lines by values of its own columns.
    for (const Tab &t : std::as_const(table.tabs)) {
        // This check runs after the replacement above, so those entries are checked against the
        // note description's columns, ignoring case.
        if (!t.detail)
            continue;
        const QStringList fields = t.fields();
        for (const QString &field : {t.detailField, t.detail->yearField})
            if (!field.isEmpty() && !fields.contains(field, Qt::CaseInsensitive))
                problems << t.name
                                + QStringLiteral(": the detail reads %1, which is not one of its columns").arg(field);
    }
    for (const QString &n : named)
        if (std::none_of(table.tabs.cbegin(), table.tabs.cend(), [&](const Tab &t) { return t.name == n; }))
            problems << QStringLiteral("no entry ") + n;
    // Both entries of a duplicated name are kept; named() finds the first one.
    QSet<QString> names;
    for (const Tab &t : std::as_const(table.tabs)) {
        if (names.contains(t.name))
            problems << t.name + QStringLiteral(": named twice");
        names.insert(t.name);
    }
    QList<SummaryQueries::Summary> shown;
    // The named entries get no summary, so they never appear in summaries().
    for (Tab &t : table.tabs) {
        if (named.contains(t.name))
            continue;
        t.summary = SummaryQueries::summaryNamed(t.statementName);
        if (!t.summary)
            problems << t.name + QStringLiteral(": no such summary in SummaryQueries: ") + t.statementName;
        else
            shown << *t.summary;
    }
    // A summary shown by two tabs is not reported; tabOf() returns the first of them.
    for (SummaryQueries::Summary s : SummaryQueries::allSummaries())
        if (!shown.contains(s))
            problems << QStringLiteral("no tab shows the summary ") + SummaryQueries::nameOf(s);
    table.problems = problems.join(QLatin1Char('\n'));
    return table;
}

std::unique_ptr<Table> &current()
{
    static std::unique_ptr<Table> t;
    return t;
}

void install(const QByteArray &json)
{
    // The summaries point into the table where it stays.
    auto t = std::make_unique<Table>(read(json));
    // The pointers are taken once the table sits on the heap, where moving the unique_ptr does not
    // move it.
    for (const Tab &x : t->tabs)
        if (x.summary)
            t->summaries << &x;
    current() = std::move(t);
}

const Table &table()
{
    // A missing resource gives empty text, which fails to parse and shows up only as problems.
    if (!current())
        install(deliveredText());
    return *current();
}

// The window cannot be built without its named entries; the table travels inside the program, so their
// absence is a fault of the build (the table test finds it first).
const Tab &required(const QString &name)
{
    if (const Tab *t = named(name))
        return *t;
    // qFatal ends the program, so nothing returns from here.
    qFatal("The summary-tab table has no entry %s", qPrintable(name));
}
} // namespace

QStringList Tab::fields() const
{
    QStringList out;
    for (const NoteDescription::GridColumn &c : columns)
        out << c.name;
    return out;
}

const QList<Tab> &all() { return table().tabs; }

const QList<const Tab *> &summaries() { return table().summaries; }

int tabOf(SummaryQueries::Summary summary)
{
    // The index counts only summary tabs in table order; -1 when no tab shows the summary.
    const QList<const Tab *> &tabs = summaries();
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs.at(i)->summary == summary)
            return i;
    return -1;
}

const Tab *named(const QString &name)
{
    for (const Tab &t : all())
        if (t.name == name)
            return &t;
    return nullptr;
}

const Tab &noteList() { return required(QStringLiteral("noteList")); }

const Tab &details() { return required(QStringLiteral("details")); }

const Tab &statement() { return required(QStringLiteral("statement")); }

QString problems() { return table().problems; }

QByteArray deliveredTable() { return deliveredText(); }

// Returns an empty string when the text reads without a fault.
QString useTable(const QByteArray &json)
{
    install(json);
    return problems();
}

// Rereads the built-in resource even when it is already installed.
void useDeliveredTable() { install(deliveredText()); }

} // namespace SummaryTabs
