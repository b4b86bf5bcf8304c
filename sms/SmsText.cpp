/*
 * Widget-free text helpers for the send windows: counting characters and message parts, splitting
 * comma lists, composing a message with its signature, filling a template and merging number
 * lists. splitCommaText is the one list parser; validNumberCount and appendNumbers both read lists
 * through it.
 */
#include "sms/SmsText.h"

namespace SmsText {

int charCount(const QString &text, const QString &signature, bool signatureOn)
{
    // Sizes are UTF-16 units; the signature adds to the count only when it is switched on.
    return int(text.size() + (signatureOn ? signature.size() : 0));
}

// Rounds up: 67 gives 1, 68 gives 2, 134 gives 2; zero or a negative count gives 0.
int partCount(int chars) { return chars <= 0 ? 0 : (chars + kPartLength - 1) / kPartLength; }

QString counterText(int chars) { return QStringLiteral("当前字符数：%1 条数：%2").arg(chars).arg(partCount(chars)); }

QStringList splitCommaText(const QString &text)
{
    QStringList items;
    // Blanks are codes 1 through 32, so spaces, tabs and line breaks all separate items.
    const auto blank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && blank(text[i]))
        ++i;
    while (i < n) {
        QString item;
        // A quoted item runs to its closing quote or to the end of the text; "" inside counts as
        // one quote, and text right after the closing quote starts a new item.
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            // An unquoted item ends at the first blank or comma.
            while (i < n && text[i].unicode() > ' ' && text[i] != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        while (i < n && blank(text[i]))
            ++i;
        if (i < n && text[i] == QLatin1Char(',')) {
            // The empty item is added only when the comma is the text's very last character: "a,"
            // gives "a" and "", while "a, " gives only "a".
            if (i + 1 == n)
                items << QString();
            // The comma and the blanks after it are skipped; a second comma is not, so "a, ,b"
            // yields "a", "" and "b".
            do
                ++i;
            while (i < n && blank(text[i]));
        }
    }
    return items;
}

int validNumberCount(const QString &numbers)
{
    int count = 0;
    // Only the length is checked, not the characters: "12345678901,123" counts 1.
    for (const QString &item : splitCommaText(numbers))
        if (item.size() == 11)
            ++count;
    return count;
}

QString compose(const QString &text, const QString &signature, bool signatureOn, bool atHead)
{
    // Without the signature the text is returned unchanged.
    if (!signatureOn)
        return text;
    return atHead ? signature + text + QStringLiteral("【】") : text + signature;
}

QString fillTemplate(const QString &templ, const QString &contact, const QString &noteCode, const QDate &noteDate)
{
    // Replacements run one after another on the result, so a template token inside the contact
    // value is replaced by the later steps too. An invalid date turns "[送货日期]" into an empty
    // string.
    QString s = templ;
    s.replace(QStringLiteral("[联系人]"), contact, Qt::CaseInsensitive);
    s.replace(QStringLiteral("[送货日期]"), noteDate.toString(QStringLiteral("yyyy年MM月dd日")), Qt::CaseInsensitive);
    s.replace(QStringLiteral("[送货单号]"), noteCode, Qt::CaseInsensitive);
    return s;
}

QString appendNumbers(const QString &list, const QStringList &numbers)
{
    QString result = list;
    // Listed items come from the parser, so a quoted entry already in the list matches the same
    // number given plainly; numbers added here join `listed`, which also drops duplicates within
    // `numbers`.
    QStringList listed = splitCommaText(list);
    for (const QString &raw : numbers) {
        const QString number = raw.trimmed();
        if (number.isEmpty() || listed.contains(number))
            continue;
        result += QLatin1Char(',') + number;
        listed << number;
    }
    // With an empty list the result starts with a comma: "" plus {"111", " 222 ", "111"} becomes
    // ",111,222" and then "111,222".
    if (result.startsWith(QLatin1Char(',')))
        result.remove(0, 1);
    return result;
}

} // namespace SmsText
