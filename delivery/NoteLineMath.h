#pragma once
#include "shell/Money.h"
#include "shell/NotePickTarget.h"

#include <QString>
#include <QVariant>
#include <optional>

// Arithmetic of note lines and their totals.
namespace NoteLineMath {

struct Amounts
{
    QVariant money; // null when an operand is null
    QVariant cb;
    QVariant lr;
};

// money = (countt * price) * (zk / 100); cb = cbj * countt; lr = money - cb, in doubles and in that
// order. A null operand makes its results null.
Amounts compute(const QVariant &countt, const QVariant &price, const QVariant &zk, const QVariant &cbj);
// Profit when the amount was typed: money - cb (null when either is null).
QVariant profit(const QVariant &money, const QVariant &cb);

// A whole number from a settings text; anything that is not one counts as 0.
int wholeNumber(const QString &text);

// The default-quantity box: its text as a number, nothing when it is empty or not a number. The pickers
// read the box the same way, so the rule lives with the pick target.
inline std::optional<double> defaultQuantity(const QString &text) { return NotePickTarget::defaultQuantity(text); }
// The keys the default-quantity box accepts: digits, the point and backspace.
bool isQuantityKey(const QString &text, int key);

// The line limit: `maxLines` (row 1074 read by wholeNumber) > 0 and `linesWithCode` reached it.
bool limitReached(int maxLines, int linesWithCode);

// The sums of the line grid, each value rounded to 1/10000 as it is added.
struct Sums
{
    Money money;
    int linesWithCode = 0;
    double quantity = 0; // accumulated in 1/10000 as well
    Money cost;
    Money profit;
};
class SumList
{
public:
    void add(const QVariant &itemcode, const QVariant &countt, const QVariant &money, const QVariant &cb,
             const QVariant &lr);
    const Sums &sums() const { return m_sums; }

private:
    Sums m_sums;
    qint64 m_quantityUnits = 0;
};

// Footer texts of the line grid.
QString countFooter(int lines);        // "合计：" + count
QString quantityText(double quantity); // general format, at most 10 significant digits
QString currencyText(Money m);         // "￥,0.00;-￥,0.00"

} // namespace NoteLineMath
