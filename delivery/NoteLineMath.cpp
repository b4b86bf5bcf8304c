/*
 * Computes one line's amount, cost and profit from quantity, price, discount percent and cost
 * price. It also totals the line grid in fixed steps through Money. compute() reuses profit() for
 * the last step. SumList::add is called once per grid row and keeps running sums, with the
 * quantity held as whole units so that repeated additions do not accumulate double rounding.
 */
#include "delivery/NoteLineMath.h"

#include <QKeySequence>
#include <cmath>

namespace NoteLineMath {

namespace {
// A variant that is invalid or null counts as missing.
bool isNull(const QVariant &v) { return v.isNull() || !v.isValid(); }
} // namespace

Amounts compute(const QVariant &countt, const QVariant &price, const QVariant &zk, const QVariant &cbj)
{
    Amounts a;
    // zk is a percentage: countt 3, price 10, zk 90 gives (3 * 10) * 0.9 = 27.
    if (!isNull(countt) && !isNull(price) && !isNull(zk))
        a.money = (countt.toDouble() * price.toDouble()) * (zk.toDouble() / 100.0);
    if (!isNull(cbj) && !isNull(countt))
        a.cb = cbj.toDouble() * countt.toDouble();
    // lr stays null when either money or cb was left null.
    a.lr = profit(a.money, a.cb);
    return a;
}

QVariant profit(const QVariant &money, const QVariant &cb)
{
    if (isNull(money) || isNull(cb))
        return QVariant();
    return money.toDouble() - cb.toDouble();
}

int wholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // " 7 " gives 7; "", "7.5" or "12abc" all give 0.
    return ok ? n : 0;
}

bool isQuantityKey(const QString &text, int key)
{
    // Backspace passes whatever text it carries; other keys need exactly one character.
    if (key == Qt::Key_Backspace)
        return true;
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

// A maxLines of 0 or less means no limit; maxLines 5 with 5 coded lines is reached.
bool limitReached(int maxLines, int linesWithCode) { return maxLines > 0 && linesWithCode >= maxLines; }

void SumList::add(const QVariant &itemcode, const QVariant &countt, const QVariant &money, const QVariant &cb,
                  const QVariant &lr)
{
    if (!isNull(itemcode))
        ++m_sums.linesWithCode;
    if (!isNull(money))
        m_sums.money += Money::fromDoubleOrZero(money.toDouble());
    if (!isNull(cb))
        m_sums.cost += Money::fromDoubleOrZero(cb.toDouble());
    if (!isNull(lr))
        m_sums.profit += Money::fromDoubleOrZero(lr.toDouble());
    // Summing integer units means three lines of 0.1 total the same as one line of 0.3.
    if (!isNull(countt))
        m_quantityUnits += Money::fromDoubleOrZero(countt.toDouble()).units();
    // Recomputed from the integer total on each add rather than accumulated as a double.
    m_sums.quantity = double(m_quantityUnits) / double(Money::kScale);
}

QString countFooter(int lines) { return QStringLiteral("合计：") + QString::number(lines); }

QString quantityText(double quantity) { return QString::number(quantity, 'g', 10); }

QString currencyText(Money m) { return m.toCurrencyText(); }

} // namespace NoteLineMath
