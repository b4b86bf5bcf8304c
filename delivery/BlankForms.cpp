#include "delivery/BlankForms.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/db/Transaction.h"
#include "shell/BillNumbering.h"

#include <QSqlQuery>

namespace BlankForms {

QStringList nextNumbers(QSqlDatabase db, int count, const QDate &today, QString *error)
{
    QStringList numbers;
    if (count <= 0)
        return numbers;
    Transaction tr(db);
    if (!tr.isActive()) {
        if (error)
            *error = Database::describeError(tr.errorText());
        return {};
    }
    // A stand-in made on `today` at noon, so the restarts by day and month count it like a saved note.
    const QString made = Sql::dateTimeText(QDateTime(today, QTime(12, 0)));
    QSqlQuery q(db);
    for (int i = 0; i < count; ++i) {
        const auto r = BillNumbering::draw(db, QStringLiteral("1012"), QStringLiteral("A"), QStringLiteral("xsfh"), today);
        if (!r.ok) {
            if (error)
                *error = r.error;
            return {};
        }
        numbers << r.code;
        if (i + 1 < count
            && !Database::execute(q, QStringLiteral("Insert Into xsfh (code, makedate, orderdate) Values (?, ?, ?)"),
                                  {r.code, made, made}, error))
            return {};
    }
    tr.rollback(); // nothing is reserved
    return numbers;
}

bool fill(QSqlDatabase reportDb, const QStringList &numbers, const QString &user, QString *error)
{
    Transaction tr(reportDb);
    if (!tr.isActive()) {
        if (error)
            *error = Database::describeError(tr.errorText());
        return false;
    }
    QSqlQuery q(reportDb);
    if (!Database::execute(q, QStringLiteral("Delete From Xsfh_Content1"), {}, error))
        return false;
    for (const QString &n : numbers) {
        if (!Database::execute(q, QStringLiteral("Insert Into Xsfh_Content1 (Code, UserName) Values (?, ?)"), {n, user},
                               error))
            return false;
    }
    if (!tr.commit()) {
        if (error)
            *error = Database::describeError(tr.errorText());
        return false;
    }
    return true;
}

} // namespace BlankForms
