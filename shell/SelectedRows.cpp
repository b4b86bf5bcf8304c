/*
 * Asks before deleting and then deletes grid rows from their data set inside one transaction. If
 * any step fails, the transaction is rolled back, the data set is queried again and the error is
 * shown.
 */
#include "shell/SelectedRows.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"

namespace SelectedRows {

bool remove(QWidget *owner, DBGrid *grid, DataSet *rows, const QString &caption)
{
    const QList<int> selected = grid->selectedSourceRows();
    // One or no selected row means the current record alone. Only two or more switch to the
    // selection.
    const bool many = selected.size() >= 2;
    if (!MessageService::askBeforeLoss(owner,
                                       many ? QStringLiteral("您确定将所选择的数据删除? 注意：删除后不可恢复！")
                                            : QStringLiteral("你确定要删除当前记录吗？"),
                                       caption))
        return false;
    // Every row to delete is marked before the first removal, so the loop below does not depend on
    // row positions while rows disappear.
    QList<DataSet::Bookmark> marks;
    if (many)
        for (int r : selected)
            marks << rows->bookmarkAt(r);
    else
        marks << rows->bookmark();
    Transaction tr(rows->database());
    try {
        ControlsFreezer freeze(*rows);
        // A bookmark that can no longer be reached is skipped, not treated as an error.
        for (DataSet::Bookmark b : std::as_const(marks))
            if (rows->gotoBookmark(b))
                rows->remove();
        if (!tr.commit())
            throw DataSetError(tr.errorText());
    } catch (const DataSetError &e) {
        // After the rollback the data set is queried again, so it shows the database's rows rather
        // than the ones removed in memory.
        tr.rollback();
        rows->requery();
        MessageService::error(owner, e.message());
        return false;
    }
    grid->clearSelection();
    return true;
}

} // namespace SelectedRows
