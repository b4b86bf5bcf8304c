/*
 * Paints cells through TextCellPainter and falls back to the style's own painting when it declines
 * the cell.
 */
#include "platform/widgets/TextCellDelegate.h"

#include <QAbstractItemView>

void TextCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!TextCellPainter::paint(painter, cell))
        QStyledItemDelegate::paint(painter, option, index);
}

MatchListDelegate::MatchListDelegate(QAbstractItemView *view) : TextCellDelegate(view), m_view(view) {}

void MatchListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem shown = option;
    shown.showDecorationSelected = true;
    // With HasFocus set, TextCellPainter declines the cell, so the current row is always drawn by
    // the style.
    if (m_view->currentIndex() == index)
        shown.state |= QStyle::State_HasFocus;
    TextCellDelegate::paint(painter, shown, index);
}
