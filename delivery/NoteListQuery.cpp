#include "delivery/NoteListQuery.h"

#include "delivery/NoteDescription.h"
#include "platform/db/SqlConventions.h"

namespace NoteListQuery {

namespace {
void addLike(QString &where, QVariantList &binds, const QString &column, const QString &value)
{
    if (value.isEmpty())
        return;
    where += QStringLiteral(" and ") + Sql::likeContains(column);
    binds << Sql::containsPattern(value);
}

// `filterOnly` keeps the range as a filter on the rows another index found: SQLite uses no index for a
// column written as "+column".
void addRange(QString &where, QVariantList &binds, const QString &column, const PeriodRange::Range &r, bool filterOnly)
{
    // A stored date may carry a time of day; the whole last day belongs to the range.
    const QString term = filterOnly ? QLatin1Char('+') + column : column;
    where += QStringLiteral(" and %1 >= ? and %1 < ?").arg(term);
    binds << Sql::dateText(r.from) << Sql::dateText(r.to.addDays(1));
}

qint64 days(const PeriodRange::Range &r) { return r.from.daysTo(r.to); }
} // namespace

Statement build(const Conditions &c)
{
    Statement st;
    QString where;
    // With both ranges, the narrower one finds the rows (without statistics SQLite would as soon take
    // the other index and read a year of notes to list a month).
    const bool both = c.orderDates && c.makeDates;
    const bool makeDrives = both && days(*c.makeDates) < days(*c.orderDates);
    if (c.orderDates)
        addRange(where, st.binds, QStringLiteral("a.orderdate"), *c.orderDates, makeDrives);
    if (c.makeDates)
        addRange(where, st.binds, QStringLiteral("a.makedate"), *c.makeDates, both && !makeDrives);
    // Header conditions on the note; line conditions: the note is listed once when any of its lines
    // matches them all.
    QString lineWhere;
    QVariantList lineBinds;
    for (const NoteDescription::Column *column : NoteDescription::searched()) {
        const QString value = c.search.value(column->field);
        if (column->table == NoteDescription::Table::Header)
            addLike(where, st.binds, QStringLiteral("a.") + column->field, value);
        else
            addLike(lineWhere, lineBinds, QStringLiteral("b.") + column->field, value);
    }
    st.binds += lineBinds;
    if (!lineWhere.isEmpty())
        where += QStringLiteral(" and exists (select 1 from xsfh_content as b where b.mainform = a.code") + lineWhere
                 + QLatin1Char(')');

    if (c.printed)
        where += QStringLiteral(" and a.dy = -1");
    if (c.signedBack)
        where += QStringLiteral(" and a.sh = -1");
    if (c.paid)
        where += QStringLiteral(" and a.sk = -1");
    where += c.voided ? QStringLiteral(" and a.zf = -1") : QStringLiteral(" and a.zf = 0");
    if (c.onlyUnpaid)
        where += QStringLiteral(" and a.sk = 0");
    if (c.onlyUnsigned)
        where += QStringLiteral(" and a.sh = 0");
    if (c.onlyUnprinted)
        where += QStringLiteral(" and a.dy = 0");

    st.sql = QStringLiteral("select a.* from xsfh as a where a.code is not null") + where
             + QStringLiteral(" order by a.sid");
    return st;
}

Statement one(const QString &code) { return {QStringLiteral("select a.* from xsfh as a where a.code = ?"), {code}}; }

} // namespace NoteListQuery
