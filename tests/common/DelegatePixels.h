#pragma once
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QImage>

// What `view` shows with its cells drawn by `delegate` instead of its own; its own is put back after.
inline QImage drawnBy(QAbstractItemView *view, QAbstractItemDelegate *delegate)
{
    QAbstractItemDelegate *own = view->itemDelegate();
    view->setItemDelegate(delegate);
    const QImage image = view->viewport()->grab().toImage();
    view->setItemDelegate(own);
    return image;
}
