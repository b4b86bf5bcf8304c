/*
 * Fills a layout drop-down from one class's LayoutStore rows and returns the filtered list, so a
 * caller can map the box's index back to its row.
 */
#include "shell/LayoutBox.h"

#include <QComboBox>

namespace LayoutBox {

QList<StoredLayout> fill(QComboBox *box, const LayoutStore &store, const QString &className, bool onlyDefault,
                         QString *error)
{
    QList<StoredLayout> offered;
    for (const StoredLayout &l : store.layouts(className, error))
        if (!onlyDefault || l.isDefault())
            offered << l;
    box->clear();
    int current = -1;
    for (int i = 0; i < offered.size(); ++i) {
        box->addItem(offered[i].name);
        box->setItemData(i, offered[i].memo, Qt::ToolTipRole);
        if (current < 0 && offered[i].isDefault())
            current = i;
    }
    // With no rows nothing is selected. Otherwise the first default row is chosen; when no row is
    // default, current stays -1 and qMax turns it into 0.
    box->setCurrentIndex(offered.isEmpty() ? -1 : qMax(current, 0));
    return offered;
}

} // namespace LayoutBox
