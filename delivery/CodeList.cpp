/*
 * Converts between a list of codes and the quoted, comma-separated text of the boxes, and merges
 * lists without adding duplicates.
 */
#include "delivery/CodeList.h"

namespace CodeList {

QString text(const QStringList &codes)
{
    QStringList quoted;
    for (const QString &c : codes)
        quoted << QLatin1Char('\'') + c + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

QStringList parse(const QString &text)
{
    QString plain = text;
    // Every apostrophe is removed, including one inside a code, so text of O'B parses back to OB.
    plain.remove(QLatin1Char('\''));
    QStringList codes;
    for (const QString &part : plain.split(QLatin1Char(','))) {
        const QString code = part.trimmed();
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

QStringList merged(const QStringList &codes, const QStringList &more)
{
    QStringList out = codes;
    for (const QString &code : more) {
        // Codes are trimmed before the comparison, so " C1" counts as C1.
        const QString c = code.trimmed();
        if (!c.isEmpty() && !out.contains(c, Qt::CaseInsensitive))
            out << c;
    }
    return out;
}

} // namespace CodeList
