/*
 * String helpers: replaceAll copies the text and lets QString::replace do the work, and
 * reverseString walks the text backwards, copying each surrogate pair with its high half first.
 */
#include "shell/TextUtils.h"

namespace TextUtils {

QString replaceAll(const QString &text, const QString &before, const QString &after)
{
    if (before.isEmpty())
        return text;
    QString out = text;
    out.replace(before, after, Qt::CaseSensitive);
    return out;
}

QString reverseString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size(); i > 0;) {
        --i;
        if (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) {
            out += text.at(i - 1);
            out += text.at(i);
            --i;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

} // namespace TextUtils
