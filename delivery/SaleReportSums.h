#pragma once
#include <QSqlDatabase>
#include <QString>

// Footer totals of the detail list added inside SQLite, one row for all lines, the same way the grid's
// footer adds the lines it holds: each value as the decimal it stands for (15 significant digits), added
// exactly, the sum rounded once to the nearest double. A plain sum() would drift in the last digits.
namespace SaleReportSums {

// The aggregate's name in SQL: exact_decimal_sum(x); nulls are skipped, no rows give 0.
inline const QString kFunction = QStringLiteral("exact_decimal_sum");

// Makes the aggregate known to the SQLite connection under `db` (again is harmless). False when `db`
// is not an open SQLite connection.
bool install(const QSqlDatabase &db);

} // namespace SaleReportSums
