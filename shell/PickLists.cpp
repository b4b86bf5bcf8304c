/*
 * Reads and extends the pick lists of table Options. values() lists the names of one type, and
 * learn() looks a value up and inserts it only when the lookup finds no row.
 */
#include "shell/PickLists.h"

#include "platform/db/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace PickLists {

const QStringList &editableTypes()
{
    static const QStringList types{kUnit, kProvince,     kCity,    kColour, kSalesman,
                                   kCar,  kCustomerType, kPayment, kCarrier};
    return types;
}

QStringList values(const QSqlDatabase &db, const QString &type, QString *error)
{
    QStringList out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Ordering by ID returns the values in the order they were added.
    q.prepare(QStringLiteral("Select A_Name From Options Where A_Type = ? Order By ID"));
    q.addBindValue(type);
    if (!q.exec()) {
        if (error)
            *error = Database::describeError(q.lastError());
        return out;
    }
    while (q.next())
        out << q.value(0).toString();
    return out;
}

Learned learn(const QSqlDatabase &db, const QString &type, const QString &value, QString *error)
{
    // Trimming only decides whether the value is blank; the value itself is looked up and stored
    // untrimmed.
    if (value.trimmed().isEmpty())
        return Learned::Blank;
    QSqlQuery q(db);
    // Compared like every text key (without regard to case), blanks included.
    q.prepare(QStringLiteral("Select A_Name From Options Where A_Name = ? And A_Type = ?"));
    q.addBindValue(value);
    q.addBindValue(type);
    if (!q.exec()) {
        if (error)
            *error = Database::describeError(q.lastError());
        return Learned::Failed;
    }
    if (q.next())
        return Learned::Known;
    // Frees the lookup's result before the same query object is prepared again for the insert.
    q.finish();
    q.prepare(QStringLiteral("Insert Into Options (A_Type, A_Name) Values (?, ?)"));
    q.addBindValue(type);
    q.addBindValue(value);
    // Either query failing gives Failed, with the database's description in error; a found row
    // returned Known above without any write.
    if (!q.exec()) {
        if (error)
            *error = Database::describeError(q.lastError());
        return Learned::Failed;
    }
    return Learned::Added;
}

} // namespace PickLists
