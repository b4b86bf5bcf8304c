/*
 * Holds the cell-editor rules for each column kind without widgets. Stored values become editable
 * text, typing is limited by a pattern, and finished text is parsed into null, a double, a QDate
 * or the text itself; a rejected text gets a refusal message. editText, typingPattern and parse
 * share kDecimals, so an opened value always fits what may be typed.
 */
#include "platform/widgets/CellKind.h"

#include "platform/db/DataSetField.h"

#include <QDate>
#include <cmath>

namespace CellKinds {

namespace {
// The forms a typed day may take: 2026-12-15, 2026/12/15, 2026.12.15 (month and day with one or two
// digits), and 20261215.
QDate parseDay(const QString &text)
{
    // The first form that matches decides; an impossible day such as 2026-13-40 still matches and
    // yields an invalid QDate, which parse() refuses.
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    for (const QRegularExpression *form : {&separated, &packed}) {
        const QRegularExpressionMatch m = form->match(text);
        if (m.hasMatch())
            return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    return {};
}
} // namespace

bool isNumber(CellKind kind)
{
    return kind == CellKind::Number || kind == CellKind::Money || kind == CellKind::Quantity
           || kind == CellKind::Discount;
}

QString editText(CellKind kind, const QVariant &stored)
{
    if (stored.isNull())
        return {};
    if (isNumber(kind)) {
        bool ok = false;
        const double d = stored.toDouble(&ok);
        if (!ok)
            return stored.toString();
        // No more decimals than may be typed, so the text opened can be edited.
        const double scale = std::pow(10.0, kDecimals);
        return DataSetField::plainDecimal(std::round(d * scale) / scale);
    }
    if (kind == CellKind::Date) {
        const QDateTime t = DataSetField::toDateTime(stored);
        return t.isValid() ? t.date().toString(QStringLiteral("yyyy-MM-dd")) : stored.toString();
    }
    return stored.toString();
}

QRegularExpression typingPattern(CellKind kind)
{
    const QString decimals = QString::number(kDecimals);
    switch (kind) {
    case CellKind::Discount:
        // These patterns let unfinished texts such as "-", "." or "12." through while typing, so
        // they do not prove a value; parse() decides at the end. Discount has no minus sign.
        return QRegularExpression(QStringLiteral("\\d*(\\.\\d{0,%1})?").arg(decimals));
    case CellKind::Number:
    case CellKind::Money:
    case CellKind::Quantity:
        return QRegularExpression(QStringLiteral("-?\\d*(\\.\\d{0,%1})?").arg(decimals));
    case CellKind::Date:
        return QRegularExpression(QStringLiteral("[0-9./-]{0,10}"));
    case CellKind::Auto:
    case CellKind::Text:
        break;
    }
    return {};
}

bool parse(CellKind kind, const QString &text, QVariant *value)
{
    const QString t = text.trimmed();
    // A cleared number or date is no value; a cleared text is an empty text, as a typed box stores it.
    if (t.isEmpty() && (isNumber(kind) || kind == CellKind::Date)) {
        *value = QVariant();
        return true;
    }
    if (isNumber(kind)) {
        // Stricter than the typing pattern: at least one digit is required, so "-" or "." alone is
        // refused, while "12." and ".5" pass.
        static const QRegularExpression whole(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
        bool ok = whole.match(t).hasMatch();
        const double d = ok ? t.toDouble(&ok) : 0.0;
        if (!ok || (kind == CellKind::Discount && d < 0))
            return false;
        *value = d;
        return true;
    }
    if (kind == CellKind::Date) {
        const QDate day = parseDay(t);
        if (!day.isValid())
            return false;
        *value = day;
        return true;
    }
    *value = text;
    return true;
}

QString refusal(CellKind kind, const QString &text)
{
    if (kind == CellKind::Date)
        return QStringLiteral("“%1”不是有效的日期，请按“年-月-日”的格式输入！").arg(text);
    return QStringLiteral("“%1”不是有效的数值！").arg(text);
}

} // namespace CellKinds
