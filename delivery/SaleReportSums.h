#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Footer totals of the detail list added inside SQLite, one row for all lines, the same way the grid's
// footer adds the lines it holds: each value as the decimal it stands for (15 significant digits), added
// exactly, the sum rounded once to the nearest double. A plain sum() would drift in the last digits.
namespace SaleReportSums {

// The aggregate's name in SQL: exact_decimal_sum(x); nulls are skipped, no rows give 0.
inline const QString kFunction = QStringLiteral("exact_decimal_sum");

// The aggregate lowest_numbers(x, n): the n lowest whole numbers among the rows' x (n is the same on
// every row), ascending and joined by commas; "" when there are none, nulls skipped. It finds the line
// numbers of a list's first page in the same pass as the totals.
inline const QString kLowest = QStringLiteral("lowest_numbers");
// Its text read back; nothing when the text is not such a list.
std::optional<QList<qint64>> numbersOf(const QString &text);

// Makes the aggregates known to the SQLite connection under `db` (again is harmless). False when `db`
// is not an open SQLite connection.
bool install(const QSqlDatabase &db);

} // namespace SaleReportSums
