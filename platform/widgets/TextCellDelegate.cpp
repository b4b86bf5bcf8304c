#include "platform/widgets/TextCellDelegate.h"

void TextCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!m_cells.paint(painter, cell))
        QStyledItemDelegate::paint(painter, option, index);
}
