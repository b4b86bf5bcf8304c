#pragma once
#include "platform/widgets/DBGridColumn.h"

#include <QHash>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <functional>
#include <memory>

class DataSet;
class DBGridModel;
class DBGridHeader;
class DBGridDelegate;
class DBGridFooterBar;
class DBGridFooterSums;
namespace ColumnFit {
class TextWidths;
}

// The list grid of every window: a table over any item model with
//  - columns bound to fields by name (title, width, visibility, order; "A|B" two-level titles),
//  - a footer row (fixed text, sum or count per column, or a text the window computes),
//  - local sorting by title click, local row filter,
//  - whole-row selection of one or several rows, remembering the order in which rows were selected,
//  - alternate row colours and row colours from a callback, frozen columns on the left,
//  - check-box columns whose clicks the window sees (and may refuse) before the value changes,
//  - read-only or editable cells, pick-list and "..." editors,
//  - a title menu behind the top-left corner button and on the titles.
// Positions ("pos") count the grid's columns in display order; rows are rows of the source model unless
// a name says otherwise.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    // A DataSetModel brings its data set along: the grid's current row and the data set's stay in step,
    // title clicks sort the data set, and columns made without definitions take the fields' labels,
    // widths and visibility.
    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;
    DBGridModel *gridModel() const { return m_model; }

    // Columns. Without setColumns the grid shows every field of the model under its own name.
    void setColumns(const QList<DBGridColumn> &columns);
    const QList<DBGridColumn> &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    const DBGridColumn &columnAt(int pos) const { return m_columns.at(pos); }
    int findColumn(const QString &field) const; // position, -1 when the grid has no such column
    const DBGridColumn *columnForField(const QString &field) const;
    void moveColumn(int fromPos, int toPos);
    void setColumnVisibleAt(int pos, bool visible);
    void setColumnWidthAt(int pos, int width);
    void setColumnTitleAt(int pos, const QString &title);
    void setColumnPickListAt(int pos, const QStringList &items);
    void setColumnDropDownRowsAt(int pos, int rows);
    // The column's multi-column drop-down (LookupList): titles and widths as given, over records its
    // owner keeps (each editor the column opens shows them; a record changed there is shown at once).
    void setColumnLookupAt(int pos, const LookupList &lookup);
    void setColumnReadOnlyAt(int pos, bool readOnly);
    void setColumnHintAt(int pos, const QString &hint);
    // The model column of the column at `pos`, -1 when the model has no such field.
    int logicalColumnAt(int pos) const;
    // Fits the width of the column at `pos` to its title and widest value.
    void fitColumnWidthAt(int pos);
    // Widens the figure columns (DBGridColumn::fitValues) to their widest value and every column with a
    // figure in its footer to that figure. The grid does it by itself when rows are read, added or changed
    // and when the footer is drawn anew (updateFooter).
    void fitToValues();
    // Keeps the widths of the texts its fitted columns showed, so that a refill with the rows shown before
    // (a summary chosen again, another period of the same customers) lays out only the texts new to it. For
    // a grid refilled often with many texts; the widths take some memory for as long as the grid lives.
    void keepTextWidths();

    // Does now the layout work a refill leaves for the next turn of the event loop (the rows' geometry,
    // showing or hiding the scroll bars for their new ranges), so that a window that has just refilled
    // its grids paints them once, in their final shape, rather than once now and again right after.
    // Delivers the grid's queued calls early: nothing may queue a call to a grid that must wait for the
    // event loop.
    void settleLayout();

    // Footer.
    int footerRowCount() const;
    QString footerText(int footerRow, int pos) const;
    double footerSum(int footerRow, int pos) const;
    // The footer text as the footer draws it: whole, or elided with "…" where the column is too narrow.
    QString footerShownText(int footerRow, int pos) const;
    // Draws the footer again with its sums read anew from every row (after a change the model did not
    // signal); the model's own row signals keep the sums without it.
    void updateFooter();

    // Rows.
    int rowCountShown() const;
    int sourceRowAt(int shownRow) const;
    int currentSourceRow() const;
    void setCurrentSourceRow(int sourceRow);
    QList<int> selectedSourceRows() const; // in the order the rows were selected
    void setMultiSelect(bool on);
    bool multiSelect() const;
    void setRowFilter(std::function<bool(int sourceRow)> filter);
    bool hasRowFilter() const;
    void clearRowFilter() { setRowFilter({}); }

    // Looks and behaviour.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setRowColorCallback(std::function<void(int sourceRow, QColor *font, QColor *background)> cb);
    // Called when a check-box cell is clicked, before the value changes; false keeps the old value.
    void setCheckBoxHandler(std::function<bool(int sourceRow, const QString &field, bool newValue)> handler);
    void setFrozenColumnCount(int count);
    int frozenColumnCount() const { return m_frozenCount; }
    void setDefaultRowHeight(int pixels); // 0: fitted to the font
    int defaultRowHeight() const { return m_rowHeight; }
    void setRowLines(int lines); // lines of text a row shows
    int rowLines() const { return m_rowLines; }
    void setShowRowNumbers(bool on);
    bool showRowNumbers() const { return m_showRowNumbers; }
    void setTitleMenu(QMenu *menu);
    QMenu *titleMenu() const { return m_titleMenu; }
    QTableView *frozenView() const { return m_frozenView; }

    // Entering rows by keyboard: Enter (also the number pad's) takes what was typed into the cell and
    // moves to the next editable, visible cell of the row in column order; from the row's last such cell
    // to the first of the next row. Past the last row `appendRow` is asked for a new row (the data set's
    // own rules apply); without it, or when it refuses, the cursor stays.
    void setEnterMovesToNextCell(bool on, std::function<bool()> appendRow = {});
    bool enterMovesToNextCell() const { return m_enterMoves; }
    // Moves the current cell as Enter does; false when it did not move.
    bool moveToNextEditableCell();
    // True when the cell at shown row `row` and position `pos` is shown and can be typed into.
    bool isCellEditable(int row, int pos) const;

signals:
    void ellipsisClicked(int sourceRow, const QString &field);
    void layoutChangedByUser();

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class DBGridModel;
    friend class DBGridFooterBar;

    void modelStructureChanged();
    void applyColumnsToHeader();
    void onSectionMoved();
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void forgetRemovedRows();
    void applyRowHeight();
    void syncFrozenView();
    void placeFooter();
    void popupTitleMenu(const QPoint &globalPos);
    void followDataSetRow();
    void onCurrentRowChanged(const QModelIndex &current);
    int columnIndexOfField(const QString &field) const;
    int footerWidthNeeded(int pos) const;
    // Rows first..last of the view (none when last < first); `anew`: the rows were read again, the
    // widths their values need are measured afresh.
    void fitRows(int first, int last, bool anew, const QString &onlyField = QString());

    DBGridModel *m_model = nullptr;
    DBGridHeader *m_header = nullptr;
    DBGridDelegate *m_delegate = nullptr;
    DBGridFooterBar *m_footer = nullptr;
    std::unique_ptr<DBGridFooterSums> m_sums;
    QTableView *m_frozenView = nullptr;
    QPointer<QMenu> m_titleMenu;

    QList<DBGridColumn> m_columns;
    bool m_autoColumns = true;
    bool m_applying = false;
    bool m_readOnly = false;
    bool m_showRowNumbers = true;
    int m_frozenCount = 0;
    int m_rowHeight = 0;
    int m_rowLines = 1;
    std::function<void(int, QColor *, QColor *)> m_rowColors;
    std::function<bool(int, const QString &, bool)> m_checkBoxHandler;
    QList<QPersistentModelIndex> m_selectionOrder; // the rows selected, in the order they were selected
    QSet<QPersistentModelIndex> m_selectedRows;    // the same rows, to tell quickly whether one is among them
    QPointer<DataSet> m_dataSet; // the data set behind a DataSetModel, whose current row the grid follows
    bool m_syncingRow = false;
    bool m_enterMoves = false;
    std::function<bool()> m_appendRow;
    QHash<QString, int> m_valueWidths; // figure columns (by lower-case field): the width their values need
    std::unique_ptr<ColumnFit::TextWidths> m_textWidths; // see keepTextWidths
};
