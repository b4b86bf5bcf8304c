#include "platform/report/TextLineBreaks.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace TextLineBreaks {

namespace {

bool digitAt(QStringView t, qsizetype i) { return i >= 0 && i < t.size() && t[i].isDigit(); }

// Marks inside a figure: a decimal point (also full-width) between digits, and a thousands comma: one that
// follows a digit and is followed by exactly three (a list of numbers, "13800000001,13900000002", is not one
// figure and may break after its commas).
bool pointAt(QStringView t, qsizetype i)
{
    if (i < 0 || i >= t.size())
        return false;
    const char16_t c = t[i].unicode();
    if (c == u'.' || c == u'．')
        return true;
    if (c != u',')
        return false;
    return digitAt(t, i + 1) && digitAt(t, i + 2) && digitAt(t, i + 3) && !digitAt(t, i + 4);
}

bool signAt(QStringView t, qsizetype i)
{
    if (i < 0 || i >= t.size())
        return false;
    const char16_t c = t[i].unicode();
    return c == u'-' || c == u'+' || c == u'−' || c == u'－' || c == u'＋';
}

// Characters that join the parts of a size, a code or a range; a line may end after one of them.
bool joinerAt(QStringView t, qsizetype i)
{
    if (i < 0 || i >= t.size())
        return false;
    switch (t[i].unicode()) {
    case u'×':
    case u'✕':
    case u'*':
    case u'＊':
    case u'/':
    case u'／':
    case u'\\':
    case u'-':
    case u'－':
    case u'‐':
    case u'‑':
    case u'–':
    case u'—':
    case u'~':
    case u'～':
    case u'_':
    case u'+':
    case u'＋':
    case u'·':
    case u',':
    case u';':
        return true;
    default:
        return false;
    }
}

bool blankAt(QStringView t, qsizetype i) { return i < 0 || i >= t.size() || t[i].isSpace(); }

// A position in the middle of one character (a surrogate pair or a combining mark after its base).
bool withinCharacter(QStringView t, qsizetype pos)
{
    return pos > 0 && pos < t.size() && (t[pos].isLowSurrogate() || t[pos].isMark());
}

} // namespace

bool insideNumber(QStringView t, qsizetype pos)
{
    if (pos <= 0 || pos >= t.size())
        return false;
    if (digitAt(t, pos - 1) && digitAt(t, pos))
        return true;
    if (pointAt(t, pos - 1) && digitAt(t, pos - 2) && digitAt(t, pos))
        return true;
    if (pointAt(t, pos) && digitAt(t, pos - 1) && digitAt(t, pos + 1))
        return true;
    // the sign of a figure that stands alone: "-0.068", "温度 -5"
    if (signAt(t, pos - 1) && blankAt(t, pos - 2) && (digitAt(t, pos) || pointAt(t, pos)))
        return true;
    return false;
}

std::vector<qsizetype> breaks(QStringView t)
{
    const qsizetype n = t.size();
    std::vector<bool> may(size_t(n + 1), false);
    if (n > 1) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, t.toString());
        for (qsizetype p = finder.toNextBoundary(); p != -1 && p < n; p = finder.toNextBoundary())
            if (p > 0)
                may[size_t(p)] = true;
    }
    // after a joiner between two parts: "5.3×" / "6000", "UHMWPE-" / "20mm", "13800000001," / "13900000002"
    for (qsizetype p = 2; p < n; ++p)
        if (joinerAt(t, p - 1) && !blankAt(t, p - 2) && !blankAt(t, p) && !joinerAt(t, p))
            may[size_t(p)] = true;
    std::vector<qsizetype> out;
    for (qsizetype p = 1; p < n; ++p)
        if (may[size_t(p)] && !insideNumber(t, p) && !withinCharacter(t, p))
            out.push_back(p);
    return out;
}

bool mayBreakBefore(QStringView t, qsizetype pos)
{
    const std::vector<qsizetype> all = breaks(t);
    return std::binary_search(all.begin(), all.end(), pos);
}

std::vector<Line> wrap(QStringView t, double width, const std::function<double(qsizetype, qsizetype)> &advance,
                       bool *clean)
{
    if (clean)
        *clean = true;
    std::vector<Line> lines;
    const qsizetype n = t.size();
    if (n == 0)
        return lines;
    std::vector<qsizetype> ends = breaks(t);
    ends.push_back(n);
    // blanks at a line's end take no room
    auto fits = [&](qsizetype from, qsizetype to) {
        while (to > from && t[to - 1].isSpace())
            --to;
        return to == from || advance(from, to) <= width;
    };
    size_t next = 0; // the first end after the line's start
    qsizetype start = 0;
    while (start < n) {
        while (ends[next] <= start)
            ++next;
        qsizetype end = -1;
        for (size_t j = next; j < ends.size() && fits(start, ends[j]); ++j)
            end = ends[j];
        if (end < 0) { // the first piece alone is too wide: break inside it, outside a figure if that fits
            if (clean)
                *clean = false;
            const qsizetype pieceEnd = ends[next];
            qsizetype anyFit = -1, outsideFit = -1;
            for (qsizetype p = start + 1; p < pieceEnd; ++p) {
                if (withinCharacter(t, p))
                    continue;
                if (!fits(start, p))
                    break;
                anyFit = p;
                if (!insideNumber(t, p))
                    outsideFit = p;
            }
            end = outsideFit > 0 ? outsideFit : anyFit;
            if (end < 0) { // not even one character fits: it takes a line of its own
                end = start + 1;
                while (end < n && withinCharacter(t, end))
                    ++end;
            }
        }
        lines.push_back({start, end - start});
        start = end;
    }
    return lines;
}

} // namespace TextLineBreaks
