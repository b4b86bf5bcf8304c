/*
 * Reads and changes rows of the DataBaseInfo settings table with bound parameters. It checks
 * delivered rows against the declarations in SettingsRows.h and reports mismatches. The settings
 * cache takes only rows declared as cached. SysFieldsList gives 1-based access to the firm's
 * words, and renameCaption swaps those words into captions.
 */
#include "shell/Settings.h"

#include "platform/db/Database.h"
#include "shell/SettingsRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace DataBaseInfo {

// Puts one placeholder into the SQL for each ID. For example, ids {3, 7} gives "Where ID In
// (?,?)", and 3 and 7 are bound in that order. With no ids there is no Where clause. On failure
// the hash comes back empty.
QHash<int, QString> read(const QSqlDatabase &db, const QList<int> &ids, QString *error)
{
    QHash<int, QString> rows;
    QSqlQuery q(db);
    QString sql = QStringLiteral("Select ID, A_Value From DataBaseInfo");
    if (!ids.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < ids.size(); ++i)
            marks << QStringLiteral("?");
        sql += QStringLiteral(" Where ID In (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    q.prepare(sql);
    for (int id : ids)
        q.addBindValue(id);
    if (!q.exec()) {
        if (error)
            *error = Database::describeError(q.lastError());
        return rows;
    }
    while (q.next())
        rows.insert(q.value(0).toInt(), q.value(1).toString());
    return rows;
}

// A read error also yields nullopt, because read() then returns an empty hash. Only `error` tells
// the two cases apart.
std::optional<QString> value(const QSqlDatabase &db, int id, QString *error)
{
    const auto rows = read(db, {id}, error);
    const auto it = rows.constFind(id);
    if (it == rows.constEnd())
        return std::nullopt;
    return *it;
}

bool write(const QSqlDatabase &db, int id, const QString &value, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"));
    q.addBindValue(value);
    q.addBindValue(id);
    if (!q.exec()) {
        if (error)
            *error = Database::describeError(q.lastError());
        return false;
    }
    // An Update that matched no row counts as a failure, so a missing row is reported rather than
    // silently ignored.
    if (q.numRowsAffected() < 1) {
        if (error)
            *error = QStringLiteral("DataBaseInfo has no row %1").arg(id);
        return false;
    }
    return true;
}

} // namespace DataBaseInfo

namespace SettingsRow {

namespace {
// Makes an SQL string literal for the messages by doubling quotes. For example, it's becomes
// 'it''s'.
QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}
QString cppText(const QString &text)
{
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\\\"")) + QLatin1Char('"');
}
} // namespace

// The first pass checks each declaration against the delivered rows. The second pass reports
// delivered IDs that no declaration names.
QStringList disagreements(const QHash<int, QString> &rows, std::span<const Declaration> declared)
{
    QStringList out;
    QList<int> ids;
    for (const Declaration &d : declared) {
        ids << d.id;
        const QString text = QString::fromUtf8(d.delivered);
        const auto it = rows.constFind(d.id);
        if (it == rows.constEnd())
            out << QStringLiteral("row %1 (%2) is declared in shell/SettingsRowList.h but the database does not "
                                  "deliver it: add an upgrade script resources/db/salesdb/upgrade/NNN.sql with "
                                  "INSERT OR IGNORE INTO DataBaseInfo (ID, A_Value) VALUES (%1, %3);")
                       .arg(d.id)
                       .arg(QString::fromUtf8(d.name), sqlText(text));
        else if (*it != text)
            out << QStringLiteral("row %1 (%2) is delivered as %3 but declared as %4 in shell/SettingsRowList.h: "
                                  "firms' files keep the delivered text, so the declaration says %3")
                       .arg(d.id)
                       .arg(QString::fromUtf8(d.name), sqlText(*it), cppText(text));
    }
    QList<int> undeclared;
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        if (!ids.contains(it.key()))
            undeclared << it.key();
    // Sorted because QHash iteration order is unspecified, so the messages come out in ID order.
    std::sort(undeclared.begin(), undeclared.end());
    for (int id : undeclared)
        out << QStringLiteral("row %1 = %2 is delivered but not declared: add SETTINGS_ROW(kName, %1, %3, No) "
                              "to shell/SettingsRowList.h (Login or LoginAndSave when the settings cache keeps it)")
                   .arg(id)
                   .arg(sqlText(rows.value(id)), cppText(rows.value(id)));
    return out;
}

} // namespace SettingsRow

// Built once, on first use, from the declarations whose cache kind is not No.
const QList<int> &SysParamsCache::cachedRows()
{
    // The rows declared as cached, by number: the order the login reads them in.
    static const QList<int> rows = [] {
        QList<int> r;
        for (const SettingsRow::Declaration &d : SettingsRow::kDeclared)
            if (d.cache != SettingsRow::Cache::No)
                r << d.id;
        std::sort(r.begin(), r.end());
        return r;
    }();
    return rows;
}

bool SysParamsCache::isCached(int row) { return cachedRows().contains(row); }

// Rows outside cachedRows() are dropped, so the cache never holds undeclared rows.
void SysParamsCache::set(int row, const QString &text)
{
    if (isCached(row))
        m_values.insert(row, text);
}

// Positions are 1-based: position 1 reads m_words[0]. Zero, negative or past-the-end positions
// give an empty text, which callers read as keeping the built-in word.
QString SysFieldsList::at(int position) const
{
    if (position < 1 || position > m_words.size())
        return QString();
    return m_words.at(position - 1);
}

// Keeps at most the first kCount words; fewer leave the later positions empty.
void SysFieldsList::assign(const QStringList &words) { m_words = words.mid(0, kCount); }

// For example, "客户 管理" with word "客户" and replacement "顾客" gives "顾客管理". Blanks are removed only
// when a replacement is given.
QString renameCaption(const QString &caption, const QString &word, const QString &replacement)
{
    if (replacement.isEmpty())
        return caption;
    QString out = caption;
    out.replace(word, replacement);
    out.remove(QLatin1Char(' '));
    return out;
}
