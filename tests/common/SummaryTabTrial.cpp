/*
 * Builds variants of the delivered summary-tab JSON table in memory. tab() copies one delivered
 * entry's columns, filter, cost rows and, if asked, its detail, under new object names.
 * tableWith() splices such entries into the delivered tab list. install() hands SummaryTabs either
 * the trial table or the delivered one, depending on an environment variable.
 */
#include "tests/common/SummaryTabTrial.h"

#include "delivery/SummaryTabs.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace SummaryTabTrial {

QJsonObject tab(const QString &name, const QString &like, const QString &statement, bool withDetail)
{
    QJsonObject delivered;
    // With no delivered entry named `like`, `delivered` stays empty; the copied keys then hold
    // undefined values, which QJsonObject::insert drops. When several entries share the name, the
    // last one wins.
    for (const QJsonValue &v : QJsonDocument::fromJson(SummaryTabs::deliveredTable()).object().value("tabs").toArray())
        if (v.toObject().value("name").toString() == like)
            delivered = v.toObject();
    QJsonObject t;
    t.insert("name", name);
    t.insert("summary", statement);
    t.insert("sheet", "TabSheet_" + name);
    t.insert("caption", QStringLiteral("试用") + delivered.value("caption").toString());
    t.insert("query", "qry_" + name);
    t.insert("grid", "DBGridEh_" + name);
    t.insert("reportData", "fhrbb_" + name);
    for (const char *key : {"columns", "filter", "costRows"})
        t.insert(key, delivered.value(key));
    if (withDetail)
        t.insert("detail", delivered.value("detail"));
    return t;
}

QByteArray tableWith(const QList<QPair<QJsonObject, QString>> &added)
{
    QJsonObject root = QJsonDocument::fromJson(SummaryTabs::deliveredTable()).object();
    QJsonArray tabs = root.value("tabs").toArray();
    // Each entry goes before the first tab named `before`. When no tab has that name, `at` reaches
    // the end and the entry is appended. Entries go in list order, so an earlier added entry can
    // be the `before` of a later one.
    for (const auto &[entry, before] : added) {
        qsizetype at = 0;
        while (at < tabs.size() && tabs.at(at).toObject().value("name").toString() != before)
            ++at;
        tabs.insert(at, entry);
    }
    root.insert("tabs", tabs);
    return QJsonDocument(root).toJson();
}

QByteArray withAddedTabs()
{
    return tableWith({{tab("vehicleWithoutDetail", "vehicle", "vehicle", false), "customerYear"},
                      {tab("dailyWithDetail", "daily", "daily", true), "monthly"}});
}

// Any non-empty value of SUMMARY_TABS_ADDED selects the trial run.
bool asked() { return !qEnvironmentVariableIsEmpty("SUMMARY_TABS_ADDED"); }

QString install()
{
    // The trial passes on what useTable returns; the delivered path asks problems() afterwards.
    if (asked())
        return SummaryTabs::useTable(withAddedTabs());
    SummaryTabs::useDeliveredTable();
    return SummaryTabs::problems();
}

} // namespace SummaryTabTrial
