/*
 * Lists the schema objects of a database from sqlite_master and keeps those that are neither in
 * the delivered list nor made by SQLite itself, then words them for the clerk. read() fills the
 * objects in rowid order. foreign() compares their lower-cased "type:name" keys with the delivered
 * entries. describe() names each type and cleans each name before joining them.
 */
#include "platform/db/SchemaObjects.h"

#include "platform/db/Database.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace SchemaObjects {

namespace {
// A longer name is cut to this many UTF-16 units and given an ellipsis.
constexpr int kLongestShownName = 60;

// Both parts are lower-cased, so "TABLE:Orders" and "table:orders" meet, as in the delivered set.
QString key(const QString &type, const QString &name) { return type.toLower() + QLatin1Char(':') + name.toLower(); }

QString shownName(const QString &name)
{
    QString shown;
    // Control and format characters become "?", so a name from a handed-in file cannot disturb the
    // text around it.
    for (const QChar c : name)
        shown += (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) ? QLatin1Char('?') : c;
    if (shown.size() > kLongestShownName)
        shown = shown.left(kLongestShownName) + QStringLiteral("…");
    return shown;
}

// Expects a lower-case type; any other type is called a plain object.
QString typeWord(const QString &type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("数据表");
    if (type == QLatin1String("index"))
        return QStringLiteral("索引");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    return QStringLiteral("对象");
}
} // namespace

bool read(QSqlDatabase db, QList<Object> *objects, QString *error)
{
    // Cleared first, so a failed read leaves the list empty.
    objects->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master ORDER BY rowid"))) {
        if (error)
            *error = Database::describeError(q.lastError());
        return false;
    }
    while (q.next())
        objects->append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return true;
}

QList<Object> foreign(const QList<Object> &present, const QStringList &delivered)
{
    QSet<QString> known;
    QSet<QString> deliveredTables;
    // An entry "table:x" also marks x as a delivered table; mid(6) drops the six characters of
    // "table:".
    for (const QString &d : delivered) {
        known.insert(d.toLower());
        if (d.startsWith(QLatin1String("table:"), Qt::CaseInsensitive))
            deliveredTables.insert(d.mid(6).toLower());
    }
    // Tables SQLite keeps for itself: the last numbers of the autonumber keys and the statistics an
    // ANALYZE leaves. They hold rows SQLite reads, never statements it runs.
    static const QStringList ownTables{QStringLiteral("sqlite_sequence"), QStringLiteral("sqlite_stat1"),
                                       QStringLiteral("sqlite_stat2"), QStringLiteral("sqlite_stat3"),
                                       QStringLiteral("sqlite_stat4")};
    QList<Object> result;
    for (const Object &o : present) {
        const QString type = o.type.toLower();
        if (known.contains(key(type, o.name)))
            continue;
        if (type == QLatin1String("table") && ownTables.contains(o.name.toLower()))
            continue;
        // An autoindex is passed over only when its table is delivered. One on a foreign table
        // stays in the result, beside that table.
        if (type == QLatin1String("index") && o.name.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive)
            && deliveredTables.contains(o.table.toLower()))
            continue;
        result << o;
    }
    return result;
}

QString describe(const QList<Object> &objects, int shown)
{
    QStringList parts;
    for (int i = 0; i < objects.size() && i < shown; ++i)
        parts << typeWord(objects.at(i).type.toLower()) + QStringLiteral("“") + shownName(objects.at(i).name)
                     + QStringLiteral("”");
    QString text = parts.join(QStringLiteral("、"));
    // With 10 objects and `shown` 8, eight are named and "等 10 个" follows; the number is the total
    // count, not the remainder.
    if (objects.size() > shown)
        text += QStringLiteral("等 %1 个").arg(objects.size());
    return text;
}

} // namespace SchemaObjects
