#include "delivery/SummaryTabs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

static void loadSummaryTabsResource() { Q_INIT_RESOURCE(summarytabs); }

namespace SummaryTabs {

namespace {
const QString kFile = QStringLiteral(":/summarytabs/summarytabs.json");

struct Table
{
    QList<Tab> tabs;
    QList<const Tab *> summaries;
    QString problems;
};

using Foot = NoteDescription::Footer;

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

std::optional<DetailBy> detailNamed(const QString &name)
{
    static const QList<QPair<QString, DetailBy>> names = {
        {"customer", DetailBy::Customer}, {"note", DetailBy::Note},       {"product", DetailBy::Product},
        {"salesman", DetailBy::Salesman}, {"vehicle", DetailBy::Vehicle}, {"year", DetailBy::Year},
        {"day", DetailBy::Day},           {"month", DetailBy::Month}};
    for (const auto &[n, d] : names)
        if (n == name)
            return d;
    return std::nullopt;
}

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
            if (c.size() != 4 || g.name.isEmpty() || !foot)
                fault(QStringLiteral("column %1 does not read").arg(g.name));
            g.footer = foot.value_or(Foot::None);
            t.columns << g;
        }
    }

    const QJsonObject detail = o.value("detail").toObject();
    if (!detail.isEmpty()) {
        const std::optional<DetailBy> by = detailNamed(detail.value("by").toString());
        if (!by)
            fault(QStringLiteral("unknown detail ") + detail.value("by").toString());
        t.detailBy = by.value_or(DetailBy::None);
        t.detailField = detail.value("field").toString();
        t.opensNoteList = detail.value("noteList").toBool();
    }
    const QJsonObject filter = o.value("filter").toObject();
    t.filterFields = texts(filter.value("fields"));
    t.filterDefault = filter.value("default").toString();
    t.buttons = texts(o.value("buttons"));
    t.layoutCode = o.value("layout").toObject().value("code").toString();
    t.chartCode = o.value("chart").toObject().value("code").toString();
    t.layoutTitleOf = o.value("layoutTitle").toString(t.name);
    for (const QJsonValue &v : o.value("costRows").toArray())
        t.costRows << CostRow{v.toArray().at(0).toInt(), v.toArray().at(1).toString()};
    t.monthColours = o.value("monthColours").toBool();

    const QJsonObject relabel = o.value("relabel").toObject();
    const QJsonArray caption = relabel.value("caption").toArray();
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

Table read()
{
    loadSummaryTabsResource();
    Table table;
    QStringList problems;
    QFile file(kFile);
    QJsonParseError error{};
    const QJsonDocument doc =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
    if (doc.isNull())
        problems << kFile + QStringLiteral(": ") + (file.isOpen() ? error.errorString() : file.errorString());
    for (const QJsonValue &v : doc.object().value("tabs").toArray())
        table.tabs << readTab(v.toObject(), problems);

    // The note list and the detail list show note columns, as the note description gives them.
    static const QStringList named = {"noteList", "details", "statement"};
    for (Tab &t : table.tabs) {
        if (t.name == "noteList")
            t.columns = NoteDescription::reportNoteList();
        else if (t.name == "details")
            t.columns = NoteDescription::reportDetails();
    }
    for (const QString &n : named)
        if (std::none_of(table.tabs.cbegin(), table.tabs.cend(), [&](const Tab &t) { return t.name == n; }))
            problems << QStringLiteral("no entry ") + n;
    int position = 0;
    for (Tab &t : table.tabs) {
        if (named.contains(t.name))
            continue;
        t.summary = SummaryQueries::summaryNamed(t.name);
        if (!t.summary)
            problems << t.name + QStringLiteral(": no such summary in SummaryQueries");
        else if (int(*t.summary) != position)
            problems << t.name + QStringLiteral(": out of the summaries' order");
        ++position;
    }
    if (position != SummaryQueries::kSummaryCount)
        problems << QStringLiteral("%1 summary tabs, SummaryQueries has %2")
                        .arg(position)
                        .arg(SummaryQueries::kSummaryCount);
    table.problems = problems.join(QLatin1Char('\n'));
    return table;
}

const Table &table()
{
    static Table t = read();
    // The summaries point into the table where it stays.
    static const bool linked = [] {
        for (const Tab &x : t.tabs)
            if (x.summary)
                t.summaries << &x;
        return true;
    }();
    Q_UNUSED(linked);
    return t;
}

// The window cannot be built without its named entries; the table travels inside the program, so their
// absence is a fault of the build (the table test finds it first).
const Tab &required(const QString &name)
{
    if (const Tab *t = named(name))
        return *t;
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

} // namespace SummaryTabs
