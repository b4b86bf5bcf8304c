/*
 * Provides text matching for locating and filtering rows. textMatches decides whether one value
 * meets a pattern, and both locateRow and FilterCriteria::matches go through it, so a "%" in a
 * typed text overrides the chosen TextMatch in either use.
 */
#include "platform/widgets/GridSearch.h"

#include <QAbstractItemModel>
#include <QRegularExpression>

#include <algorithm>

bool textMatches(const QString &value, const QString &pattern, TextMatch match, Qt::CaseSensitivity cs)
{
    // With a "%" present, the match mode is ignored. "ab%c" becomes "ab.*c.*", and chop(2) leaves
    // "ab.*c", which is anchored to the whole value. A lone "%" becomes ".*" and meets every
    // value.
    if (pattern.contains(QLatin1Char('%'))) {
        QString re;
        for (const QString &piece : pattern.split(QLatin1Char('%')))
            re += QRegularExpression::escape(piece) + QStringLiteral(".*");
        re.chop(2);
        QRegularExpression rx(QRegularExpression::anchoredPattern(re), cs == Qt::CaseInsensitive
                                                                           ? QRegularExpression::CaseInsensitiveOption
                                                                           : QRegularExpression::NoPatternOption);
        return rx.match(value).hasMatch();
    }
    // An empty pattern meets every value under AnyPart and FromStart, but only an empty value
    // under Whole.
    switch (match) {
    case TextMatch::AnyPart:
        return value.contains(pattern, cs);
    case TextMatch::FromStart:
        return value.startsWith(pattern, cs);
    case TextMatch::Whole:
        return value.compare(pattern, cs) == 0;
    }
    return false;
}

int locateRow(const QAbstractItemModel *model, int column, const QString &text, TextMatch match, Qt::CaseSensitivity cs,
              int fromRow, bool forward)
{
    if (!model || column < 0 || column >= model->columnCount())
        return -1;
    const int rows = model->rowCount();
    // A backward search starting beyond the last row steps down through the missing rows without
    // reading them. A negative fromRow starts at row 0, so a backward search then checks row 0
    // only.
    for (int r = qMax(0, fromRow); forward ? r < rows : r >= 0; forward ? ++r : --r) {
        if (r >= rows)
            continue;
        if (textMatches(model->index(r, column).data(Qt::DisplayRole).toString(), text, match, cs))
            return r;
    }
    return -1;
}

bool FilterCriteria::matches(const std::function<QString(const QString &)> &valueOf) const
{
    static const QRegularExpression kOr(QStringLiteral("\\s+or\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kAnd(QStringLiteral("\\s+and\\s+"), QRegularExpression::CaseInsensitiveOption);
    for (const FilterCondition &c : conditions) {
        const QString value = valueOf(c.field);
        const auto meets = [&](const QString &term) {
            const QString t = term.trimmed();
            // The term "null", in any case, meets only an empty value.
            return t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0
                       ? value.isEmpty()
                       : textMatches(value, t, match, caseSensitivity);
        };
        // "and" binds closer than "or": "a and b or c" is (a and b) or c.
        bool any = false;
        // An empty condition text yields no alternatives and fails every row. The separators need
        // whitespace on both sides, so "a or" is read as one term.
        for (const QString &alt : c.text.split(kOr, Qt::SkipEmptyParts)) {
            const QStringList terms = alt.split(kAnd, Qt::SkipEmptyParts);
            if (!terms.isEmpty() && std::all_of(terms.begin(), terms.end(), meets)) {
                any = true;
                break;
            }
        }
        if (!any)
            return false;
    }
    return true;
}
