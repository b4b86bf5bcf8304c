#include "shell/Settings.h"

#include "platform/db/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace DataBaseInfo {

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
    if (q.numRowsAffected() < 1) {
        if (error)
            *error = QStringLiteral("DataBaseInfo has no row %1").arg(id);
        return false;
    }
    return true;
}

} // namespace DataBaseInfo

const QList<int> &SysParamsCache::cachedRows()
{
    static const QList<int> rows = [] {
        QList<int> r{1011, 1024, 1025, 1026};
        for (int i = 1027; i <= 1033; ++i)
            r << i;
        r << 1041;
        for (int i = 1068; i <= 1071; ++i)
            r << i;
        for (int i = 1073; i <= 1080; ++i)
            r << i;
        for (int i = 1082; i <= 1085; ++i)
            r << i;
        for (int i = 1124; i <= 1127; ++i)
            r << i;
        return r;
    }();
    return rows;
}

bool SysParamsCache::isCached(int row) { return cachedRows().contains(row); }

void SysParamsCache::set(int row, const QString &text)
{
    if (isCached(row))
        m_values.insert(row, text);
}

QString SysFieldsList::at(int position) const
{
    if (position < 1 || position > m_words.size())
        return QString();
    return m_words.at(position - 1);
}

void SysFieldsList::assign(const QStringList &words) { m_words = words.mid(0, kCount); }

QString renameCaption(const QString &caption, const QString &word, const QString &replacement)
{
    if (replacement.isEmpty())
        return caption;
    QString out = caption;
    out.replace(word, replacement);
    out.remove(QLatin1Char(' '));
    return out;
}
