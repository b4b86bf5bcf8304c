/*
 * Builds the batch statement query from the window's conditions and reads its result into
 * in-memory report rows. build starts from one select of note headers (xsfh) joined to their lines
 * (xsfh_content) and only appends to it. Binds are added in the same order as the ? marks. rows
 * then runs the statement and copies every row.
 */
#include "delivery/BatchStatementQuery.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/report/ReportData.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace BatchStatementQuery {

Statement build(const Conditions &c)
{
    Statement st;
    st.sql = QStringLiteral("select a.*, b.* from xsfh as a inner join xsfh_content as b on a.code = b.mainform "
                            "where a.code is not null and a.orderdate >= ? and a.orderdate < ?");
    // The upper bound is the day after `to`, used exclusively: to = 2025-03-31 binds 2025-04-01,
    // so a note made at 18:00 on the 31st still counts.
    st.binds << Sql::dateText(c.from) << Sql::dateText(c.to.addDays(1));
    // Because this is an else-if chain, with printed and paid both ticked only a.dy is tested.
    if (c.printed)
        st.sql += QStringLiteral(" and a.dy = -1");
    else if (c.signedBack)
        st.sql += QStringLiteral(" and a.sh = -1");
    else if (c.paid)
        st.sql += QStringLiteral(" and a.sk = -1");
    else
        st.sql += QStringLiteral(" and a.zf = 0");
    if (c.someCustomers) {
        QStringList marks;
        for (const QString &code : c.customerCodes) {
            marks << QStringLiteral("?");
            st.binds << code;
        }
        // With no codes, 1 = 0 replaces an empty in-list; otherwise the codes follow the two dates
        // in the binds, one per mark.
        st.sql += marks.isEmpty()
                      ? QStringLiteral(" and 1 = 0")
                      : QStringLiteral(" and a.clientcode in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    st.sql += QStringLiteral(" order by a.clientcode, b.sid");
    return st;
}

std::shared_ptr<ReportMemoryRows> rows(QSqlDatabase db, const Statement &st, QString *error)
{
    QSqlQuery q(db);
    // Forward-only is enough because each row is read once, in order.
    q.setForwardOnly(true);
    if (!Database::execute(q, st.sql, st.binds, error))
        return nullptr;
    const QSqlRecord record = q.record();
    QStringList fields;
    // The column names are taken from the result, so the rows carry the columns of both tables as
    // the query names them.
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    auto out = std::make_shared<ReportMemoryRows>(fields);
    while (q.next()) {
        QVariantList values;
        values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            values << q.value(i);
        out->addRow(values);
    }
    return out;
}

} // namespace BatchStatementQuery
