/*
 * Builds the shared record tool bar: nine command actions and four move actions made on the
 * window, with pictures from one process-wide image source. The window or follow() wires the
 * commands. Each move emits moveRequested with its Move value, which follow() turns into a walk
 * over the data set unless editing. setNavigation enables the moves by the static navigation rule,
 * so it must be called again whenever the row, the count or the mode changes.
 */
#include "shell/RecordToolBar.h"

#include "platform/widgets/ActionTable.h"

#include "platform/db/DataSet.h"
#include "shell/BrowseEditController.h"

#include <QAction>

namespace {
// A function-local static, so setImageSource and image share one source; it stays empty until one
// is installed.
RecordToolBar::ImageSource &imageSource()
{
    static RecordToolBar::ImageSource source;
    return source;
}
} // namespace

void RecordToolBar::setImageSource(ImageSource source) { imageSource() = std::move(source); }

QIcon RecordToolBar::image(const QString &name) { return imageSource() ? imageSource()(name) : QIcon(); }

RecordToolBar::Navigation RecordToolBar::navigation(bool browsing, int rowCount, int currentIndex)
{
    Navigation n;
    if (!browsing || rowCount <= 0)
        return n;
    const bool valid = currentIndex >= 0 && currentIndex < rowCount;
    // Example: with 5 rows, row 0 enables next and last only and row 4 first and prior only; a
    // current row of -1 enables all four.
    n.first = n.prior = !valid || currentIndex > 0;
    n.next = n.last = !valid || currentIndex < rowCount - 1;
    return n;
}

RecordToolBar::RecordToolBar(QWidget *window) : QToolBar(window)
{
    setObjectName(QStringLiteral("ToolBar1"));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Listed in Command enum order, as is `images`: m_commands is indexed by Command, so a
    // reordered entry would wire the wrong action.
    const ActionTable::Entry commands[kCommandCount] = {
        {"Action1", "新增", "Ctrl+A"}, {"Action2", "编辑", "Ctrl+E"}, {"Action3", "删除", "Ctrl+D"},
        {"Action4", "存盘", "Ctrl+S"}, {"Action5", "撤销", "Ctrl+Z"}, {"Action6", "刷新", "F5"},
        {"Action7", "查找", "Ctrl+F"}, {"Action8", "过滤", "Ctrl+M"}, {"Action9", "关闭", "Esc"},
    };
    const char *images[kCommandCount] = {"New",     "Edit", "Delete", "Save", "Cancel",
                                         "Refresh", "Find", "Filter", "Close"};
    // The actions belong to the window so their keys work wherever the focus is inside it.
    const QList<QAction *> made = ActionTable::make(window, commands, this);
    for (int i = 0; i < kCommandCount; ++i) {
        made.at(i)->setIcon(image(QString::fromLatin1(images[i])));
        m_commands[i] = made.at(i);
    }
    connect(m_commands[Close], &QAction::triggered, window, &QWidget::close);
    addSeparator();
    const ActionTable::Entry moves[] = {{"First", "首条", "F1", "快捷键(F1)"},
                                        {"Prior", "上条", "F2", "快捷键(F2)"},
                                        {"Next", "下条", "F3", "快捷键(F3)"},
                                        {"Last", "末条", "F4", "快捷键(F4)"}};
    // On the bar only: a window that hides the bar has no moves either.
    const QList<QAction *> madeMoves = ActionTable::make(window, moves, this);
    for (int i = 0; i < 4; ++i) {
        QAction *a = madeMoves.at(i);
        a->setIcon(image(QString::fromLatin1(moves[i].name)));
        // i is the position in `moves`, which follows the Move enum order.
        connect(a, &QAction::triggered, this, [this, i] { emit moveRequested(i); });
        m_moves[i] = a;
    }
}

void RecordToolBar::setNavigation(bool browsing, int rowCount, int currentIndex)
{
    const Navigation n = navigation(browsing, rowCount, currentIndex);
    const bool on[] = {n.first, n.prior, n.next, n.last};
    for (int i = 0; i < 4; ++i)
        m_moves[i]->setEnabled(on[i]);
}

void RecordToolBar::walk(DataSet *rows, int move)
{
    switch (move) {
    case First:
        rows->first();
        break;
    case Prior:
        rows->prior();
        break;
    case Next:
        rows->next();
        break;
    default:
        rows->last();
        break;
    }
}

void RecordToolBar::follow(DataSet *rows, BrowseEditController *modes)
{
    // `rows` is the connection's context, so walking stops once the data set is gone; moves
    // requested during an entry are ignored.
    connect(this, &RecordToolBar::moveRequested, rows, [rows, modes](int move) {
        if (!modes->isEditing())
            walk(rows, move);
    });
    for (Command c : {New, Edit, Delete, Refresh, Find, Filter})
        modes->addAction(command(c), BrowseEditController::BrowseOnly);
    for (Command c : {Save, Cancel})
        modes->addAction(command(c), BrowseEditController::EditOnly);
}
