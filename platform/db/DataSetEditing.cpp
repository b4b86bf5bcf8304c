/*
 * Implements the edit cycle of a data set. edit(), insert() and append() copy a row into m_buffer
 * and enter Edit or Insert state; post() writes the buffer back and returns to Browse; cancel()
 * discards it; remove() drops the current row. Without cached updates, each post and remove writes
 * through DataSetWriter at once. With cached updates, rows only get an Inserted, Modified or
 * Deleted status until applyUpdates() writes them all inside one savepoint, or cancelUpdates()
 * restores them. m_rows owns every row, m_view holds the pointers in display order, and m_editRow
 * marks the row being edited.
 */
#include "platform/db/DataSet.h"
#include "platform/db/DataSetPrivate.h"
#include "platform/db/DataSetWriter.h"
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

// Editing rows, posting them and the cached updates of a data set.

// --- editing -------------------------------------------------------------------------------------------

void DataSet::setState(State s)
{
    // Returning early keeps stateChanged from firing when nothing changes.
    if (m_state == s)
        return;
    m_state = s;
    EMIT_CONTROLS(stateChanged(s));
}

// Leaves edit or insert state before an operation that needs Browse. A modified buffer is posted
// and its result returned, so a refused post also stops the caller. An untouched buffer is
// cancelled, which removes an empty new row.
bool DataSet::checkBrowseMode()
{
    if (!isEditing())
        return true;
    if (m_modified)
        return post();
    cancel();
    return true;
}

bool DataSet::edit()
{
    requireActive();
    if (isEditing())
        return true;
    // With no current row (an empty view) there is nothing to edit.
    if (m_cur < 0)
        return false;
    m_editRow = m_view[m_cur];
    // Edits go to this copy; the row itself keeps its values until post.
    m_buffer = heldValues(m_editRow);
    m_modified = false;
    setState(State::Edit);
    return true;
}

bool DataSet::insert() { return insertRowAt(false); }

bool DataSet::append() { return insertRowAt(true); }

bool DataSet::insertRowAt(bool atEnd)
{
    requireActive();
    if (!checkBrowseMode())
        return false;
    if (m_beforeInsert && !m_beforeInsert())
        return false;
    // Remembers the row that was current before the insert, so that cancel() can return to it.
    const Bookmark back = bookmark();
    // insert() places the row at the current position (0 when there is none); append() places it
    // after the last row. With 5 rows and the cursor on 2, insert uses 2 and append uses 5.
    const int pos = atEnd ? int(m_view.size()) : (m_cur < 0 ? 0 : m_cur);
    auto r = std::make_unique<Row>();
    r->id = m_nextId++;
    r->status = Row::Inserted;
    setValues(r.get(), QList<QVariant>(m_dataFields));
    Row *row = r.get();
    // m_rows takes ownership before m_view receives the raw pointer.
    m_rows.push_back(std::move(r));
    // The notifications bracket the view change, so controls see indices that are valid before and
    // after it.
    EMIT_CONTROLS(aboutToInsertRow(pos));
    m_view.insert(m_view.begin() + pos, row);
    m_editRow = row;
    m_buffer = heldValues(row);
    m_modified = false;
    m_insertReturn = back;
    EMIT_CONTROLS(rowInserted(pos));
    m_cur = pos;
    m_bof = m_eof = false;
    setState(State::Insert);
    if (m_afterInsert)
        m_afterInsert();
    moveTo(pos, true);
    return true;
}

bool DataSet::post()
{
    requireActive();
    if (!isEditing())
        return true;
    // Lets controls flush pending editor text into the buffer. A handler may also end editing,
    // hence the re-check.
    emit updateRecordRequested();
    if (!isEditing())
        return true;
    // Runs the before-post handler only while no guard has detached it. Calling a copy keeps the
    // callable alive even if the handler replaces m_beforePost.
    if (m_beforePost.fn && m_beforePost.detached == 0) {
        auto fn = m_beforePost.fn;
        if (!fn())
            return false;
    }
    if (!isEditing())
        return true;
    Row *r = m_editRow;
    QList<QVariant> values = m_buffer;
    // The values the row held before the edit: the key for an immediate update and the original
    // kept by a cached edit.
    const QList<QVariant> before = heldValues(r);
    if (!m_cached) {
        const auto &t = target();
        // The writer returns (field index, value) pairs that the database stored, such as
        // generated values; they overwrite the posted values.
        const auto stored = m_state == State::Insert ? DataSetWriter::insertRow(m_db, t, values)
                                                     : DataSetWriter::updateRow(m_db, t, before, values);
        for (const auto &p : stored)
            values[p.first] = p.second;
        r->status = Row::Unchanged;
    } else if (m_state == State::Edit) {
        bool changed = false;
        // Compares field by field and stops at the first difference. Only an Unchanged row saves
        // its original, so a row edited twice keeps its earliest values as the key. A cached
        // insert keeps its Inserted status.
        for (int i = 0; i < m_dataFields && !changed; ++i)
            changed = !sameValue(before.value(i), values.value(i));
        if (changed && r->status == Row::Unchanged) {
            r->owned().original = before;
            r->status = Row::Modified;
        }
    }
    setValues(r, std::move(values));
    m_editRow = nullptr;
    m_buffer.clear();
    m_modified = false;
    setState(State::Browse);
    EMIT_CONTROLS(rowChanged(viewIndexOf(r)));
    if (m_afterPost)
        m_afterPost();
    return true;
}

// Erasing destroys the row, because m_rows owns it; m_view must no longer point to it. A row that
// is not found leaves m_rows unchanged.
void DataSet::purgeRow(Row *r)
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->get() == r) {
            m_rows.erase(it);
            return;
        }
    }
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    Row *r = m_editRow;
    const bool inserting = m_state == State::Insert;
    m_editRow = nullptr;
    m_buffer.clear();
    m_modified = false;
    // Cancelling an edit only drops the buffer; the row's held values were never touched.
    if (!inserting) {
        setState(State::Browse);
        EMIT_CONTROLS(rowChanged(m_cur));
        return;
    }
    const int pos = viewIndexOf(r);
    if (pos >= 0) {
        EMIT_CONTROLS(aboutToRemoveRow(pos));
        m_view.erase(m_view.begin() + pos);
        EMIT_CONTROLS(rowRemoved(pos));
    }
    purgeRow(r);
    setState(State::Browse);
    // Back to the row that was current before the insert.
    int back = rowOfBookmark(m_insertReturn);
    // If the bookmark no longer resolves, falls back to the insert position clamped to the view.
    // An insert at 5 into a view now 5 rows long lands on row 4; an empty view gives -1.
    if (back < 0)
        back = m_view.empty() ? -1 : std::clamp(pos, 0, int(m_view.size()) - 1);
    m_eof = m_bof = m_view.empty();
    moveTo(back, true);
}

bool DataSet::refreshRecord()
{
    requireActive();
    if (m_cur < 0 || isEditing())
        return false;
    return refreshRecordAt(m_cur);
}

// Rereads one row from the database, using its held values to find it. Only Unchanged rows are
// reread, so pending cached changes are never overwritten. An empty result counts as failure.
bool DataSet::refreshRecordAt(int row)
{
    requireActive();
    if (row < 0 || row >= int(m_view.size()) || isEditing())
        return false;
    Row *r = m_view[row];
    if (r->status != Row::Unchanged)
        return false;
    const QList<QPair<int, QVariant>> stored = DataSetWriter::readRow(m_db, target(), heldValues(r));
    if (stored.isEmpty())
        return false;
    QList<QVariant> &values = ownValues(r);
    for (const auto &[field, value] : stored)
        values[field] = value;
    EMIT_CONTROLS(rowChanged(row));
    if (row == m_cur)
        EMIT_CONTROLS(currentRowChanged(m_cur));
    return true;
}

bool DataSet::remove()
{
    requireActive();
    // Removing a new row that was never posted is the same as cancelling it.
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (m_cur < 0)
        throw DataSetError(QStringLiteral("数据记录为空，不能删除。"));
    if (m_beforeDelete && !m_beforeDelete())
        return false;
    Row *r = m_view[m_cur];
    if (!m_cached) {
        // In immediate mode the database delete comes first. If it throws, the row stays in
        // memory.
        DataSetWriter::deleteRow(m_db, target(), heldValues(r));
    }
    if (m_state == State::Edit) {
        m_editRow = nullptr;
        m_buffer.clear();
        m_modified = false;
        setState(State::Browse);
    }
    const int pos = m_cur;
    EMIT_CONTROLS(aboutToRemoveRow(pos));
    m_view.erase(m_view.begin() + pos);
    EMIT_CONTROLS(rowRemoved(pos));
    // With cached updates, a row that came from the database stays in m_rows as Deleted. An
    // Unchanged row saves its values as the key for the later delete; a Modified row keeps its
    // earlier original. A cached insert never reached the database, so it is destroyed.
    if (m_cached && r->status != Row::Inserted) {
        if (r->status == Row::Unchanged)
            r->owned().original = heldValues(r);
        r->status = Row::Deleted;
    } else {
        purgeRow(r);
    }
    // The row after the removed one becomes current. Removing the last row moves back one and sets
    // eof: removing index 4 of 5 leaves index 3 current.
    if (m_view.empty()) {
        m_eof = m_bof = true;
        m_cur = -1;
    } else if (pos < int(m_view.size())) {
        m_eof = m_bof = false;
        m_cur = pos;
    } else {
        m_eof = true;
        m_bof = false;
        m_cur = int(m_view.size()) - 1;
    }
    EMIT_CONTROLS(currentRowChanged(m_cur));
    doAfterScroll();
    return true;
}

// --- cached updates -------------------------------------------------------------------------------------

void DataSet::setCachedUpdates(bool on)
{
    if (on == m_cached)
        return;
    // Cached updates cannot be switched off while changes are pending; the call throws instead.
    if (!on && updatesPending())
        throw DataSetError(QStringLiteral("还有未保存的修改，不能关闭缓存更新。"));
    m_cached = on;
}

// Pending means a modified edit buffer, or any row not Unchanged. The exception is the row being
// inserted while its buffer is untouched.
bool DataSet::updatesPending() const
{
    if (m_state == State::Edit && m_modified)
        return true;
    for (const auto &r : m_rows) {
        if (r->status == Row::Unchanged)
            continue;
        if (r.get() == m_editRow && !m_modified)
            continue; // a new row nobody typed into yet
        return true;
    }
    return false;
}

bool DataSet::applyUpdates()
{
    requireActive();
    if (!checkBrowseMode())
        return false;
    if (!m_cached)
        return true;
    // Sorts the rows by status, each list in m_rows order.
    std::vector<Row *> deletes, updates, inserts;
    for (const auto &r : m_rows) {
        switch (r->status) {
        case Row::Deleted:
            deletes.push_back(r.get());
            break;
        case Row::Modified:
            updates.push_back(r.get());
            break;
        case Row::Inserted:
            inserts.push_back(r.get());
            break;
        default:
            break;
        }
    }
    if (deletes.empty() && updates.empty() && inserts.empty())
        return true;
    const auto &t = target();

    // One savepoint: a transaction of its own, or a nested one inside the caller's transaction.
    QSqlQuery tx(m_db);
    if (!tx.exec(QStringLiteral("SAVEPOINT dataset_apply")))
        throw DataSetError(Database::describeError(tx.lastError()));
    // Collects the values each write returns, to be merged only after the savepoint is released.
    std::vector<std::pair<Row *, QList<QPair<int, QVariant>>>> written;
    try {
        // Deletes first, so that a row deleted and entered again does not collide with itself.
        for (Row *r : deletes)
            DataSetWriter::deleteRow(m_db, t, r->owned().original);
        for (Row *r : updates)
            written.emplace_back(r, DataSetWriter::updateRow(m_db, t, r->owned().original, heldValues(r)));
        for (Row *r : inserts)
            written.emplace_back(r, DataSetWriter::insertRow(m_db, t, heldValues(r)));
        if (!tx.exec(QStringLiteral("RELEASE dataset_apply")))
            throw DataSetError(Database::describeError(tx.lastError()));
    } catch (...) {
        QSqlQuery rb(m_db);
        rb.exec(QStringLiteral("ROLLBACK TO dataset_apply"));
        rb.exec(QStringLiteral("RELEASE dataset_apply"));
        throw;
    }
    // Only now does memory follow the database.
    for (Row *r : deletes)
        purgeRow(r);
    for (auto &w : written) {
        QList<QVariant> &values = ownValues(w.first);
        for (const auto &p : w.second)
            values[p.first] = p.second;
        // Written rows lose their saved original and count as loaded from the database.
        w.first->dropOriginal();
        w.first->status = Row::Unchanged;
        EMIT_CONTROLS(rowChanged(viewIndexOf(w.first)));
    }
    return true;
}

// Ends any edit, then rebuilds m_rows. New rows are dropped and are destroyed with the old vector
// after the swap. Edited and deleted rows get their original values back and become Unchanged
// again, so deleted rows reappear in the rebuilt view.
void DataSet::cancelUpdates()
{
    requireActive();
    cancel();
    const Bookmark b = bookmark();
    {
        ResetScope reset(this);
        std::vector<std::unique_ptr<Row>> kept;
        kept.reserve(m_rows.size());
        for (auto &r : m_rows) {
            if (r->status == Row::Inserted)
                continue;
            if (r->hasOriginal()) // edited, or edited and then deleted
                setValues(r.get(), r->own->original);
            r->dropOriginal();
            r->status = Row::Unchanged;
            kept.push_back(std::move(r));
        }
        m_rows.swap(kept);
        rebuildView();
    }
    returnToBookmark(b);
}

// --- handlers and controls ----------------------------------------------------------------------------------
