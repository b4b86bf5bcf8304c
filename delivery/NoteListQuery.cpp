#include "delivery/NoteListQuery.h"

#include "platform/db/SqlConventions.h"

namespace NoteListQuery {

namespace {
void addLike(QString &where, QVariantList &binds, const QString &column, const QString &value)
{
    if (value.isEmpty())
        return;
    where += QStringLiteral(" and %1 like '%' || ? || '%'").arg(column);
    binds << value;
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
    addLike(where, st.binds, QStringLiteral("a.code"), c.code);
    addLike(where, st.binds, QStringLiteral("a.clientcode"), c.clientCode);
    addLike(where, st.binds, QStringLiteral("a.clientname"), c.clientName);
    addLike(where, st.binds, QStringLiteral("a.tel"), c.tel);
    addLike(where, st.binds, QStringLiteral("a.address"), c.address);
    addLike(where, st.binds, QStringLiteral("a.contactman"), c.contact);
    addLike(where, st.binds, QStringLiteral("a.handman"), c.salesman);

    // Line conditions: the note is listed once when any of its lines matches them all.
    QString lineWhere;
    addLike(lineWhere, st.binds, QStringLiteral("b.itemcode"), c.itemCode);
    addLike(lineWhere, st.binds, QStringLiteral("b.itemname"), c.itemName);
    addLike(lineWhere, st.binds, QStringLiteral("b.spec"), c.spec);
    addLike(lineWhere, st.binds, QStringLiteral("b.color"), c.colour);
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
