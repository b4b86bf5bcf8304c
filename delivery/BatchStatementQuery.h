#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class ReportMemoryRows;

// The statement lines of many customers at once: every line of the notes in a period and state, of all
// customers or of the listed ones, one customer's lines after another (by customer code, then line order)
// so that a layout grouped by customer prints each customer's statement in one piece.
namespace BatchStatementQuery {

inline const QString kDataSet = QStringLiteral("FSaleXSD_Report.DZReport");

struct Conditions
{
    QDate from;
    QDate to;                   // inclusive: a note of that day counts whatever its time
    bool printed = false;       // the first ticked state box wins: printed, signed back, paid; with one
    bool signedBack = false;    // ticked, void notes in that state count, with none only notes that are not
    bool paid = false;          // void
    bool someCustomers = false; // "按指定客户": only the customers of `customerCodes`
    QStringList customerCodes;
};

struct Statement
{
    QString sql;
    QVariantList binds;
};

// Each customer code is bound on its own. With `someCustomers` and no code, the caller has nothing to
// ask for (it tells the user first); the statement then finds no line.
Statement build(const Conditions &c);

// Runs the statement: the header columns then the line columns as the query names them. nullptr on a
// database error (`error` set).
std::shared_ptr<ReportMemoryRows> rows(QSqlDatabase db, const Statement &st, QString *error = nullptr);

} // namespace BatchStatementQuery
