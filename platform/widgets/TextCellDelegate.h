#pragma once
#include "platform/widgets/TextCellPainter.h"

#include <QStyledItemDelegate>

// An item delegate whose cells of one line of text are drawn with their text laid out once
// (TextCellPainter), pixel for pixel as the style draws them; any other cell is drawn by the style.
class TextCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    mutable TextCellPainter m_cells;
};
