/*
 * Gives typed access and display text for one column of a data set. Reads and writes go through
 * m_ds at m_index, and the getters convert the raw value. Display text comes from a custom
 * formatter if one is set, otherwise from formatDefault, which sends floating-point values through
 * plainDecimal.
 */
#include "platform/db/DataSetField.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlConventions.h"

#include <cmath>

bool DataSetField::isNumericType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QVariant DataSetField::value() const { return m_ds->value(m_index); }

QString DataSetField::asString() const
{
    const QVariant v = value();
    return v.isNull() ? QString() : formatDefault(v);
}

// Null gives 0. A double is rounded half away from zero (2.5 gives 3, -2.5 gives -3). Text that is
// not an integer is trimmed, parsed as a double and rounded, so " 12.6 " gives 13 and unparsable
// text gives 0.
qint64 DataSetField::asInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok)
        return i;
    return qint64(std::llround(v.toString().trimmed().toDouble()));
}

double DataSetField::asDouble() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that does not convert is trimmed and parsed; unparsable text gives 0.
    return ok ? d : v.toString().trimmed().toDouble();
}

bool DataSetField::asBool() const { return toBool(value()); }

QDateTime DataSetField::asDateTime() const { return toDateTime(value()); }

void DataSetField::setValue(const QVariant &v) { m_ds->setValue(m_index, v); }

bool DataSetField::toBool(const QVariant &v) { return Sql::isYes(v); }

QDateTime DataSetField::toDateTime(const QVariant &v) { return Sql::parseDateTime(v); }

QString DataSetField::formatDefault(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return plainDecimal(v.toDouble());
    return v.toString();
}

QString DataSetField::plainDecimal(double d)
{
    if (!std::isfinite(d))
        return QString();
    // Plain decimal text, no exponent for ordinary amounts: up to ten decimals, but never more digits than
    // the fifteen a double holds, past which its binary noise would show (1234567.89 as 1234567.8899999999).
    const double magnitude = std::fabs(d);
    // For 1234567.89, log10 is about 6.09, so there are 7 whole digits and 15 - 7 = 8 decimals,
    // trimmed to "1234567.89". Values below 1 get the 10-decimal cap. For 1e20, 15 - 21 is
    // negative, so 0 decimals are used.
    const int wholeDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
    QString s = QString::number(d, 'f', qBound(0, 15 - wholeDigits, 10));
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A tiny negative value rounds to "-0.0000000000", which the trimming leaves as "-0"; this
    // shows it as "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

void DataSetField::setFormatter(Formatter f)
{
    m_formatter = std::move(f);
    // Signals the data set so that its controls redraw the column.
    if (m_ds)
        emit m_ds->formatChanged(m_index);
}

QString DataSetField::displayText(const QVariant &v) const
{
    if (m_formatter)
        return m_formatter(v);
    return formatDefault(v);
}
