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
};

class QAbstractItemView;

// The list of matches a completer drops down: the row under the cursor shows as the current one (the list
// never has the focus), as the completer's own delegate shows it.
class MatchListDelegate : public TextCellDelegate
{
    Q_OBJECT
public:
    explicit MatchListDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QAbstractItemView *m_view;
};
