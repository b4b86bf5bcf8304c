#pragma once
#include "platform/db/RealDecimal.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>

// Footer totals of the detail list added inside SQLite, the same way the grid's footer adds the lines it
// holds: each value as the decimal it stands for (15 significant digits), added exactly, the sum rounded
// once to the nearest double. A plain sum() would drift in the last digits.
namespace SaleReportSums {

// The aggregate exact_decimal_sum(x): the exact sum as RealDecimal text, so that the sums of several parts
// of a list still add up exactly before the one rounding; nulls are skipped, no rows give 0.
inline const QString kExactSum = QStringLiteral("exact_decimal_sum");

// The aggregate lowest_numbers(x, n): the n lowest whole numbers among the rows' x (n is the same on
// every row), ascending and joined by commas; "" when there are none, nulls skipped. It finds the line
// numbers of a list's first page in the same pass as the totals.
inline const QString kLowest = QStringLiteral("lowest_numbers");
// Its text read back; nothing when the text is not such a list.
std::optional<QList<qint64>> numbersOf(const QString &text);

// What a pass over a detail list, or over a part of it, gives: the line count, the exact sums of countt,
// money, cb and lr, and the numbers of its first lines.
struct Totals
{
    qint64 lines = 0;
    std::array<RealDecimal::Scaled, 4> sums{};
    QList<qint64> firstNumbers;

    // Adds the totals of another part of the same list; the first numbers stay the `pageRows` lowest.
    void add(const Totals &part, int pageRows);
    double sum(int i) const { return RealDecimal::toDouble(sums.at(i)); }
};
// A row of a totals pass: count, the four exact sums, the first numbers. Nothing when a value is not such.
std::optional<Totals> totalsOf(const QVariantList &row);

// Makes the aggregates known to the SQLite connection under `db` (again is harmless). False when `db`
// is not an open SQLite connection.
bool install(const QSqlDatabase &db);

} // namespace SaleReportSums
