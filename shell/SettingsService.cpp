/*
 * Reads settings rows and a firm's terms, taking them from the main window's cache when it holds
 * them and otherwise from the database through Database::con1(). text, Snapshot::read and termAt
 * decide the source; the typed readers only interpret that text through SettingsEncoding.
 */
#include "shell/SettingsService.h"

#include "platform/db/Database.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/SettingsEncoding.h"

#include <QSqlQuery>
#include <QVariant>

namespace Settings {

namespace {
// Only the exact text "N" is off, so an empty or missing row counts as switched on.
bool isSwitchedOff(const QString &text) { return text == QLatin1String("N"); }
} // namespace

QString text(int row)
{
    if (TFMain *main = TFMain::instance(); main && main->SysParams().holds(row))
        return main->SysParam(row);
    // A missing row and a failed read both give the empty text.
    return DataBaseInfo::value(Database::con1(), row).value_or(QString());
}

bool flag(int row) { return SettingsEncoding::isFlagOn(text(row)); }

bool switchedOff(int row) { return isSwitchedOff(text(row)); }

int number(int row, int fallback) { return SettingsEncoding::toInt(text(row), fallback); }

Snapshot Snapshot::read(const QList<int> &rows)
{
    Snapshot s;
    TFMain *main = TFMain::instance();
    QList<int> fromTable;
    // Rows in the cache are taken one by one, and the rest are collected for a single read of the
    // table.
    for (int row : rows) {
        if (main && main->SysParams().holds(row))
            s.m_rows.insert(row, main->SysParam(row));
        else
            fromTable << row;
    }
    if (!fromTable.isEmpty()) {
        const QHash<int, QString> table = DataBaseInfo::read(Database::con1(), fromTable);
        // Every requested row is inserted, with the empty text when the table lacks it.
        for (int row : std::as_const(fromTable))
            s.m_rows.insert(row, table.value(row));
    }
    return s;
}

bool Snapshot::flag(int row) const { return SettingsEncoding::isFlagOn(text(row)); }

bool Snapshot::switchedOff(int row) const { return isSwitchedOff(text(row)); }

int Snapshot::number(int row, int fallback) const { return SettingsEncoding::toInt(text(row), fallback); }

// The enum's number is compared as text: AfterPrint matches only "2".
bool smsWanted(SmsMoment moment) { return text(SettingsRow::kSmsMode) == QString::number(int(moment)); }

QString term(Term term) { return termAt(int(term)); }

QString termAt(int position)
{
    if (position < 1 || position > SysFieldsList::kCount)
        return QString();
    // A non-empty list counts as filled, and the position indexes it directly.
    if (TFMain *main = TFMain::instance(); main && main->SysFields().size() > 0)
        return main->SysFields().at(position);
    QSqlQuery q(Database::con1());
    q.prepare(QStringLiteral("Select fNameB From tSysField Order By fCode Limit 1 Offset ?"));
    // Position 1 becomes offset 0, the first row in fCode order.
    q.addBindValue(position - 1);
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString();
}

} // namespace Settings
