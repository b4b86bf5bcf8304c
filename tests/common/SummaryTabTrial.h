#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// Tabs added to the delivered summary-tab table in memory, as a maintainer adds them to the file: the
// tests of the reports window run once over the delivered table and once more over it with tabs added
// (their second ctest run sets SUMMARY_TABS_ADDED), so none of them may count, number or order the tabs.
namespace SummaryTabTrial {

// A tab over `statement` with the columns, filter and cost rows of the delivered entry `like` (and its
// detail when `withDetail`), under names of its own, without a delivered layout.
QJsonObject tab(const QString &name, const QString &like, const QString &statement, bool withDetail);
// The delivered table with each entry put before the entry named beside it.
QByteArray tableWith(const QList<QPair<QJsonObject, QString>> &added);
// The trial: a tab whose rows pick no lines before the customer-by-year tab, and one that picks them as
// the daily tab does before the monthly tab.
QByteArray withAddedTabs();
// Whether this run is the one with tabs added.
bool asked();
// The table this run's tests use: the trial when asked, else the delivered one. Returns its problems.
QString install();

} // namespace SummaryTabTrial
