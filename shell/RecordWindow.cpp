/*
 * Runs the browse/edit protocol of a record window. The tool bar commands call addNew, modify,
 * removeRows, save and cancelEdit. These check the mode and mayStart, drive the data set through
 * append, edit, post or cancel, and call the virtual hooks in a fixed order. setEditing switches
 * the BrowseEditController, refreshes the moves and calls statesChanged; the controller enables
 * each command for its mode. attach or buildTableList must set the data set and grid before any
 * command runs, since the methods use both.
 */
#include "shell/RecordWindow.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FilterDialog.h"
#include "platform/widgets/LocateDialog.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PendingInput.h"
#include "shell/BrowseEditController.h"
#include "shell/CloseQuestion.h"
#include "shell/OperationLog.h"
#include "shell/RecordToolBar.h"
#include "shell/SelectedRows.h"
#include "shell/WindowKeyClaim.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>

using Mode = BrowseEditController::Mode;

namespace {
const QString kSystemInfo = QStringLiteral("系统信息");
} // namespace

RecordWindow::RecordWindow(QWidget *owner, const QString &exitCaption, Options options)
    : QDialog(owner)
    , m_exitCaption(exitCaption)
    , m_options(options)
    , m_modes(new BrowseEditController(this))
{
    // Parented to the window, which owns it; it keeps the window's command keys working while a
    // text box has the focus.
    new WindowKeyClaim(this);
}

RecordWindow::~RecordWindow() = default;

void RecordWindow::attach(DataSet *rows, DBGrid *grid)
{
    m_rows = rows;
    m_grid = grid;
}

RecordWindow::TableListParts RecordWindow::buildTableList(QVBoxLayout *layout, const TableList &list)
{
    using C = RecordToolBar::Command;
    m_tableList = list;
    m_rows = new DataSet(Database::kCon1, this);
    m_rows->setObjectName(list.dataSetName);
    m_rows->setUpdateTable(list.table);
    m_rows->setKeyFields({list.key});
    // Every scroll of the list refreshes the moves for the new row.
    m_rows->setAfterScroll([this] { updateMoves(); });

    m_tableBar = new RecordToolBar(this);
    layout->addWidget(m_tableBar);
    connectRecordCommands(m_tableBar);
    connect(m_tableBar->command(C::Refresh), &QAction::triggered, this, &RecordWindow::reloadTableList);
    // m_grid is read only when the action fires, so the window must attach its grid before 查找 or
    // 过滤 can be pressed.
    connect(m_tableBar->command(C::Find), &QAction::triggered, this,
            [this] { LocateDialog::run(m_grid, m_tableList.findColumn); });
    connect(m_tableBar->command(C::Filter), &QAction::triggered, this,
            [this] { FilterDialog::run(m_grid, m_tableList.filterColumns); });
    m_tableBar->follow(m_rows, m_modes);
    return {m_rows, m_tableBar};
}

void RecordWindow::reloadTableList()
{
    // Ignored while editing; the filter is cleared first so the reread list is shown whole.
    if (isEditing())
        return;
    m_grid->clearRowFilter();
    try {
        m_rows->close();
        m_rows->open(m_tableList.statement);
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
    // Runs after an error too, so the moves match whatever the data set holds.
    updateMoves();
}

void RecordWindow::updateMoves()
{
    if (m_tableBar)
        m_tableBar->setNavigation(!isEditing(), m_rows->recordCount(), m_rows->currentRow());
}

void RecordWindow::connectRecordCommands(RecordToolBar *bar)
{
    using C = RecordToolBar::Command;
    connect(bar->command(C::New), &QAction::triggered, this, &RecordWindow::addNew);
    connect(bar->command(C::Edit), &QAction::triggered, this, &RecordWindow::modify);
    connect(bar->command(C::Delete), &QAction::triggered, this, &RecordWindow::removeRows);
    connect(bar->command(C::Save), &QAction::triggered, this, &RecordWindow::save);
    connect(bar->command(C::Cancel), &QAction::triggered, this, &RecordWindow::cancelEdit);
}

bool RecordWindow::isEditing() const { return m_modes->isEditing(); }

void RecordWindow::setEditing(bool on)
{
    // The mode changes first, so updateMoves and statesChanged read the new mode.
    m_modes->setMode(on ? Mode::Edit : Mode::Browse);
    updateMoves();
    statesChanged();
}

bool RecordWindow::refuseEmpty()
{
    if (!m_rows->isEmpty())
        return false;
    if (m_options.sayWhenEmpty)
        MessageService::information(this, QStringLiteral("数据记录为空，操作无效！"), kSystemInfo);
    return true;
}

bool RecordWindow::addNew()
{
    if (isEditing() || !mayStart(Start::New))
        return false;
    m_grid->clearSelection();
    // newRow runs inside the try, so a DataSetError it raises is shown and the entry never begins.
    try {
        if (!m_rows->append())
            return false;
        newRow();
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
        return false;
    }
    entryBegun(true);
    setEditing(true);
    focusEntry(true);
    return true;
}

bool RecordWindow::modify()
{
    if (isEditing() || !mayStart(Start::Edit) || refuseEmpty())
        return false;
    m_grid->clearSelection();
    if (!m_rows->edit())
        return false;
    entryBegun(false);
    setEditing(true);
    focusEntry(false);
    return true;
}

bool RecordWindow::removeRows()
{
    if (isEditing() || !mayStart(Start::Delete) || refuseEmpty())
        return false;
    // Moves and derived states are refreshed whether or not anything was removed.
    const bool removed = removeChosen();
    updateMoves();
    statesChanged();
    return removed;
}

bool RecordWindow::removeChosen() { return SelectedRows::remove(this, m_grid, m_rows, kSystemInfo); }

bool RecordWindow::save()
{
    if (!isEditing())
        return false;
    // Commits the input still being typed, so checkEntry and fillRow see it.
    PendingInput::commit(this);
    if (!checkEntry() || !store())
        return false;
    setEditing(false);
    entryClosed();
    return true;
}

bool RecordWindow::store()
{
    try {
        // fillRow is inside the try, so its DataSetError is reported like a failed post.
        fillRow();
        return m_rows->post();
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
        return false;
    }
}

bool RecordWindow::cancelEdit()
{
    if (!isEditing()
        || !MessageService::askBeforeLoss(this, QStringLiteral("您确定要取消修改吗？"), kSystemInfo,
                                          MessageService::Buttons::OkCancel))
        return false;
    m_rows->cancel();
    setEditing(false);
    entryClosed();
    return true;
}

// Routes the dialog's reject through close(), so rejecting runs the close protocol in closeEvent.
void RecordWindow::reject() { close(); }

void RecordWindow::closeEvent(QCloseEvent *event)
{
    // The save lambda hands save()'s result to settle; the discard lambda checks isEditing again
    // before cancelling.
    if (isEditing()
        && !CloseQuestion::settle(
            this, [this] { return save(); },
            [this] {
                if (isEditing()) {
                    m_rows->cancel();
                    setEditing(false);
                }
            })) {
        event->ignore();
        return;
    }
    if (!mayClose()) {
        event->ignore();
        return;
    }
    // Reached only once any entry is settled and mayClose agreed; the data set is closed last,
    // before the dialog ends as Rejected.
    leaving();
    if (m_options.writeExitLine)
        OperationLog::write(OperationLog::kExit, m_exitCaption);
    m_rows->close();
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void RecordWindow::keyPressEvent(QKeyEvent *event)
{
    // Only Enter with no modifiers; Ctrl+Enter and the like still reach the dialog.
    if (m_options.enterAsTab && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    // Esc belongs to the window's close action, never to the dialog's own reject.
    if (event->key() == Qt::Key_Escape) {
        // Returning here skips QDialog::keyPressEvent and its own Esc handling.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
