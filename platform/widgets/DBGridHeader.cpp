/*
 * Draws a horizontal header in which a title may carry a group caption before a "|". When any
 * visible title has one, the header doubles its height. Each grouped section then paints the
 * caption across the run of adjacent visible sections that share it in the top half, and its own
 * text in the bottom half. groupSpan walks visual positions outward from a section, skipping
 * hidden ones, to find that run. paintSection turns the run's ends into viewport pixels and clips
 * to its own rect, so each neighbour paints only its slice of the caption. Titles are read from
 * the model on every call; nothing is cached.
 */
#include "platform/widgets/DBGridHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

DBGridHeader::DBGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QString DBGridHeader::title(int logicalIndex) const
{
    // Without a model every title is empty, so no section counts as grouped.
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

bool DBGridHeader::twoLevel() const
{
    // Scans every section on each call, and both sizeHint and each paintSection reach it. A hidden
    // grouped column alone does not make the header two-level.
    for (int i = 0; i < count(); ++i) {
        if (!isSectionHidden(i) && title(i).contains(QLatin1Char('|')))
            return true;
    }
    return false;
}

QPair<int, int> DBGridHeader::groupSpan(int logical) const
{
    const int v = visualIndex(logical);
    const QString t = title(logical);
    if (!t.contains(QLatin1Char('|')))
        return {v, v};
    // The group is the text before the first '|': "Money|Paid" gives "Money", and "A|B|C" gives
    // "A".
    const QString group = t.section(QLatin1Char('|'), 0, 0);
    auto sameGroup = [&](int visual) {
        const int l = logicalIndex(visual);
        if (l < 0)
            return false;
        const QString other = title(l);
        return other.contains(QLatin1Char('|')) && other.section(QLatin1Char('|'), 0, 0) == group;
    };
    // Hidden neighbours neither join nor split a group: they take no room.
    int first = v, last = v;
    // Example in visual order: "Money|Paid", hidden "Money|Tax", "Money|Due", "Code". From visual
    // 0 the right-hand walk skips 1, takes 2 and stops at 3, giving (0, 2).
    for (int i = v - 1; i >= 0; --i) {
        if (isSectionHidden(logicalIndex(i)))
            continue;
        if (!sameGroup(i))
            break;
        first = i;
    }
    for (int i = v + 1; i < count(); ++i) {
        if (isSectionHidden(logicalIndex(i)))
            continue;
        if (!sameGroup(i))
            break;
        last = i;
    }
    return {first, last};
}

QSize DBGridHeader::sizeHint() const
{
    // Doubled only when two levels exist, so each half gets the one-level height.
    QSize s = QHeaderView::sizeHint();
    if (twoLevel())
        s.setHeight(s.height() * 2);
    return s;
}

void DBGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QString t = title(logicalIndex);
    QStyleOptionHeader opt;
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.textAlignment = Qt::AlignCenter;

    auto drawCell = [&](const QRect &cell, const QString &text, bool withSortIndicator) {
        QStyleOptionHeader o = opt;
        o.rect = cell;
        o.text = text;
        if (!withSortIndicator)
            o.sortIndicator = QStyleOptionHeader::None;
        painter->save();
        painter->setClipRect(rect);
        style()->drawControl(QStyle::CE_Header, &o, painter, this);
        painter->restore();
    };

    // An ungrouped title in a two-level header fills the full height with its sort indicator.
    if (!twoLevel() || !t.contains(QLatin1Char('|'))) {
        drawCell(rect, t, true);
        return;
    }
    // Integer half: a height of 41 gives a top of 20 and a bottom of 21.
    const int half = rect.height() / 2;
    const QPair<int, int> span = groupSpan(logicalIndex);
    // Left is where the first spanned section starts in viewport pixels; right is where the last
    // one starts plus its width.
    const int left = sectionViewportPosition(this->logicalIndex(span.first));
    const int lastLogical = this->logicalIndex(span.second);
    const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
    // The group caption is drawn over the whole span and clipped to this section, so the neighbours'
    // pieces join into one cell.
    QStyleOptionHeader groupOpt = opt;
    // Styled as a middle piece with no sort arrow, so the slices join and the arrow shows only in
    // the lower cell.
    groupOpt.position = QStyleOptionHeader::Middle;
    groupOpt.sortIndicator = QStyleOptionHeader::None;
    groupOpt.rect = QRect(left, rect.top(), right - left, half);
    groupOpt.text = t.section(QLatin1Char('|'), 0, 0);
    painter->save();
    painter->setClipRect(rect);
    style()->drawControl(QStyle::CE_Header, &groupOpt, painter, this);
    painter->restore();
    drawCell(QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), t.section(QLatin1Char('|'), 1),
             true);
}
