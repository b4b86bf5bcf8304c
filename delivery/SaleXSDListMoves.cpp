// The note list's rows: the query with the quick-search conditions, the moves, a note read again in
// place and the saved note's row.
#include "delivery/NoteDescription.h"
#include "delivery/SaleXSDListPanel.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/widgets/DBGrid.h"
#include "shell/BrowseEditController.h"
#include "shell/DisplayFormats.h"
#include "shell/PeriodMenu.h"
#include "shell/RecordToolBar.h"
#include "shell/SettingsRows.h"
#include "shell/SettingsService.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

namespace {
QString textOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    return {};
}
} // namespace

NoteListQuery::Conditions SaleXSDListPanel::conditions() const
{
    NoteListQuery::Conditions c;
    c.orderDates = m_orderPeriod->range();
    c.makeDates = m_makePeriod->range();
    for (auto it = m_search.cbegin(); it != m_search.cend(); ++it)
        c.search.insert(it.key(), textOf(it.value()));
    c.printed = m_stateSearch[0]->isChecked();
    c.signedBack = m_stateSearch[1]->isChecked();
    c.paid = m_stateSearch[2]->isChecked();
    c.voided = m_stateSearch[3]->isChecked();
    return c;
}

void SaleXSDListPanel::openFirst()
{
    m_orderPeriod->choose(PeriodRange::Period::ThisMonth);
    m_makePeriod->choose(PeriodRange::Period::ThisYear);
    // Only the first list leaves out what rows 1083 to 1085 ask for.
    NoteListQuery::Conditions c = conditions();
    c.onlyUnpaid = Settings::flag(SettingsRow::kHidePaid);
    c.onlyUnsigned = Settings::flag(SettingsRow::kHideSignedBack);
    c.onlyUnprinted = Settings::flag(SettingsRow::kHidePrinted);
    const NoteListQuery::Statement st = NoteListQuery::build(c);
    try {
        ScrollHandlerGuard scroll(*m_list);
        m_list->open(st.sql, st.binds);
        formatFields();
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
}

void SaleXSDListPanel::runQuery()
{
    if (m_modes.isEditing())
        return;
    const NoteListQuery::Statement st = NoteListQuery::build(conditions());
    try {
        ScrollHandlerGuard scroll(*m_list);
        m_list->close();
        m_list->open(st.sql, st.binds);
        formatFields();
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
    updateNavigation();
}

void SaleXSDListPanel::formatFields()
{
    for (const char *f : {"orderdate"})
        if (DataSetField *field = m_list->findField(QString::fromLatin1(f)))
            field->setFormatter(DisplayFormats::storedDate);
    for (const NoteDescription::Column &c : NoteDescription::columns())
        if (c.table == NoteDescription::Table::Header)
            if (auto format = NoteDescription::displayFormat(c.shown))
                if (DataSetField *field = m_list->findField(c.field))
                    field->setFormatter(std::move(format));
    for (const char *f : {"dy", "sh", "sk", "zf"})
        if (DataSetField *field = m_list->findField(QString::fromLatin1(f)))
            field->setCheckBox(true);
}

void SaleXSDListPanel::moveTo(int how)
{
    if (m_modes.isEditing() || !m_list->isActive() || m_list->isEmpty())
        return;
    RecordToolBar::walk(m_list, how);
    updateNavigation();
}

void SaleXSDListPanel::updateNavigation()
{
    if (!m_moves[0])
        return;
    const bool browse = !m_modes.isEditing() && m_list->isActive() && !m_list->isEmpty();
    const int row = m_list->currentRow();
    const int last = m_list->recordCount() - 1;
    m_moves[0]->setEnabled(browse && row > 0);
    m_moves[1]->setEnabled(browse && row > 0);
    m_moves[2]->setEnabled(browse && row < last);
    m_moves[3]->setEnabled(browse && row < last);
}

void SaleXSDListPanel::refreshCurrentNote()
{
    // A state command changes only the current note: it stays where it is, so a mistaken 作废 can be
    // taken back at once; the conditions apply again at the next query.
    bool shown = false;
    try {
        shown = m_list->isActive() && !m_list->isEmpty() && m_list->refreshRecord();
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
    if (!shown)
        runQuery();
    updateNavigation();
}

void SaleXSDListPanel::showSavedNote(const QString &code, bool added)
{
    // Only the saved note's row is read: the other rows are as the last query left them. A new note goes
    // where the list's order puts it (the highest sid, the end), also when the conditions would not find
    // it, like a note refreshed in place; the conditions apply again at the next query.
    bool shown = false;
    try {
        if (added) {
            const NoteListQuery::Statement st = NoteListQuery::one(code);
            const int pos = m_list->isActive() ? m_list->appendRecords(st.sql, st.binds) : -1;
            shown = pos >= 0 && m_list->setCurrentRow(pos);
        } else if (m_list->isActive() && !m_list->isEmpty() && m_list->refreshRecord()) {
            shown = true;
            emit noteReread(); // its lines as saved
        }
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
    if (!shown) {
        runQuery();
        if (!m_list->locate(QStringLiteral("code"), code))
            emit noteReread();
    }
    updateNavigation();
}

bool SaleXSDListPanel::canPlaceSavedNote() const
{
    return m_list->state() == DataSet::State::Insert && !m_list->isFiltered() && m_list->sortKeys().isEmpty()
           && m_list->currentRow() == m_list->recordCount() - 1;
}

bool SaleXSDListPanel::placeSavedNote(const QString &code)
{
    if (!canPlaceSavedNote())
        return false;
    try {
        const NoteListQuery::Statement st = NoteListQuery::one(code);
        return m_list->replaceInsertedRecord(st.sql, st.binds);
    } catch (const DataSetError &) {
        // The caller takes the other way (the row dropped, the note added), which tells what failed.
        return false;
    }
}

void SaleXSDListPanel::chosenNotes(QStringList *all, QStringList *selected) const
{
    QList<int> rows = m_grid->selectedSourceRows();
    if (!rows.contains(m_list->currentRow()))
        rows << m_list->currentRow();
    std::sort(rows.begin(), rows.end());
    for (int r = 0; r < m_list->recordCount(); ++r)
        *all << m_list->valueAt(r, QStringLiteral("code")).toString();
    for (int r : std::as_const(rows))
        *selected << all->value(r);
}

void SaleXSDListPanel::clearSelection() { m_grid->clearSelection(); }
