#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class BrowseEditController;
class DBGrid;
class DataSet;
class QVBoxLayout;
class RecordToolBar;

// A maintenance window over one data set: a list grid beside the editors of its current row, browsed
// until the clerk starts an entry with 新增 or 编辑 and ends it with 存盘 or 撤销. The protocol is the same
// in every such window and lives here:
//   - 新增 / 编辑 / 删除 only while browsing and only when the window allows it (rights, pending work);
//     编辑 and 删除 of an empty list are refused, with "数据记录为空，操作无效！" where the window says so;
//   - 存盘 checks the entry, stores it and goes back to browsing; a refused or failed save keeps the entry;
//   - 撤销 asks "您确定要取消修改吗？" (OK/Cancel) and drops the entry only on OK;
//   - closing while editing asks "是否保存当前修改？" (CloseQuestion); leaving writes the window's "退出" line
//     to the operation log once;
//   - Enter moves on to the next control as Tab does; Esc is left to the window's close action;
//   - the keys of the window's commands (its actions and tool bars) are the window's even when a text box
//     has the focus: Ctrl+Z there is 撤销, not the box's undo (WindowKeyClaim).
// A window derives from it, builds its controls, hands over its data set and grid with attach(), and
// overrides the hooks for what is its own.
//
//   class TFrmX : public RecordWindow {
//       TFrmX(QWidget *owner) : RecordWindow(owner, caption) { ...build...; attach(m_query, m_grid); }
//       bool mayStart(Start s) override { return RightsCheck::check(..., s == Start::New ? 1 : ..., true, this); }
//       bool checkEntry() override { ...name not empty...; }
//   };
class RecordWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Start { New, Edit, Delete };
    ~RecordWindow() override;

    BrowseEditController *modes() const { return m_modes; }
    bool isEditing() const;

    bool addNew();     // 新增
    bool modify();     // 编辑
    bool removeRows(); // 删除
    bool save();       // 存盘
    bool cancelEdit(); // 撤销 (asks first)

protected:
    struct Options
    {
        // Enter without modifiers moves on to the next control (the window's own filter may do it instead).
        bool enterAsTab = true;
        // 编辑 and 删除 of an empty list say "数据记录为空，操作无效！" instead of doing nothing.
        bool sayWhenEmpty = false;
        // Leaving the window writes "退出" with the action's caption to the operation log.
        bool writeExitLine = true;
    };

    // `exitCaption`: the caption the "退出" log line names.
    RecordWindow(QWidget *owner, const QString &exitCaption, Options options);
    RecordWindow(QWidget *owner, const QString &exitCaption) : RecordWindow(owner, exitCaption, Options{}) {}

    // The data set the entries are made in and the grid that lists it; called once while building.
    void attach(DataSet *rows, DBGrid *grid);

    // The list of one table under the record tool bar (the layouts, the product categories): the data set
    // named `dataSetName` over `table`, keyed by `key` and read by `statement`; the bar on top of `layout`
    // running the record protocol, 刷新 reading the list again, 查找 by `findColumn`, 过滤 over
    // `filterColumns`, the F1-F4 moves and their counts following the list and the mode. The window then
    // makes its grid over the data set and attach()es both.
    struct TableList
    {
        QString dataSetName;
        QString table;
        QString key;
        QString statement;
        QString findColumn;
        QStringList filterColumns;
    };
    struct TableListParts
    {
        DataSet *rows;
        RecordToolBar *bar;
    };
    TableListParts buildTableList(QVBoxLayout *layout, const TableList &list);
    // 刷新 of a table list: its grid's filter off, the statement read again (an error is shown).
    void reloadTableList();
    // 新增 编辑 删除 存盘 撤销 of `bar` run the record protocol above.
    void connectRecordCommands(RecordToolBar *bar);
    DataSet *records() const { return m_rows; }
    void setEditing(bool on);
    QString exitCaption() const { return m_exitCaption; }
    void setExitCaption(const QString &caption) { m_exitCaption = caption; }

    // Whether 新增 / 编辑 / 删除 may start now (rights; work pending elsewhere). Asked while browsing.
    virtual bool mayStart(Start) { return true; }
    // Fills a freshly appended row (inside the append's error handling).
    virtual void newRow() {}
    // The entry has begun (a row appended or put in edit), just before the window turns to editing.
    virtual void entryBegun(bool /*adding*/) {}
    // Where the entry starts, once the window is editing (focus, a drawn number).
    virtual void focusEntry(bool /*adding*/) {}
    // False refuses the entry as it stands (the window says why and focuses the box).
    virtual bool checkEntry() { return true; }
    // Writes the entry; false keeps it open (the window has said why). By default: fillRow(), then post.
    virtual bool store();
    virtual void fillRow() {}
    // Deletes the chosen rows once 删除 may go ahead; by default the selected rows with their question.
    virtual bool removeChosen();
    // After every change of mode and after a deletion: states the window derives itself (navigation).
    virtual void statesChanged() {}
    // After an entry was saved or dropped by 撤销.
    virtual void entryClosed() {}
    // Further questions before the window closes (asked after the entry is settled); false keeps it open.
    virtual bool mayClose() { return true; }
    // The window is closing: keeps what it remembers (layouts, choices); the exit line follows.
    virtual void leaving() {}

    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool refuseEmpty();
    void updateMoves();

    QString m_exitCaption;
    Options m_options;
    BrowseEditController *m_modes;
    DataSet *m_rows = nullptr;
    DBGrid *m_grid = nullptr;
    RecordToolBar *m_tableBar = nullptr;
    TableList m_tableList;
};
