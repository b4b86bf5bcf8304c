/*
 * Provides a table view that reads a source model through a proxy and binds a list of column
 * descriptions to the model's fields by name. Under the viewport it keeps a footer bar of texts,
 * counts and sums, and it can lay a second view of frozen left columns over the cells. Model
 * signals feed the incremental sums and the width fitting. Header signals write the user's drags
 * and resizes back into m_columns, applyColumnsToHeader pushes m_columns out to the header, and
 * m_applying keeps these two directions from feeding each other. When the source is a
 * DataSetModel, the grid's current row and the data set's current row follow each other, guarded
 * by m_syncingRow.
 */
#include "platform/widgets/DBGrid.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/RealDecimal.h"

#include "platform/widgets/ColumnFit.h"
#include "platform/widgets/DBGridDelegate.h"
#include "platform/widgets/DBGridFooterSums.h"
#include "platform/widgets/DBGridHeader.h"
#include "platform/widgets/DBGridModel.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

// The footer rows under the grid's viewport, drawn in the columns' places.
class DBGridFooterBar : public QWidget
{
public:
    // The bar is a child of the grid, so placeFooter positions it in the grid's coordinates and
    // m_footer->update() repaints it.
    explicit DBGridFooterBar(DBGrid *grid) : QWidget(grid), m_grid(grid) { setObjectName(QStringLiteral("Footer")); }

    // One footer line in the bar's font plus 8 pixels of padding; placeFooter multiplies this by
    // the footer row count to get the bottom margin.
    int rowHeight() const { return fontMetrics().height() + 8; }
    // The text's distance from either side of its cell.
    static constexpr int kInset = 3;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const int rows = m_grid->footerRowCount();
        const int h = rowHeight();
        QHeaderView *header = m_grid->horizontalHeader();
        p.setPen(palette().color(QPalette::Mid));
        // Columns are walked in m_columns order, and each is placed at its header section's
        // viewport position, so horizontal scrolling shifts the footer cells with the grid;
        // unbound or hidden columns are skipped.
        for (int pos = 0; pos < m_grid->columnCount(); ++pos) {
            const int logical = m_grid->logicalColumnAt(pos);
            if (logical < 0 || header->isSectionHidden(logical))
                continue;
            const int x = header->sectionViewportPosition(logical);
            const int w = header->sectionSize(logical);
            for (int r = 0; r < rows; ++r) {
                const QRect cell(x, r * h, w, h);
                p.setPen(palette().color(QPalette::Mid));
                p.drawRect(cell.adjusted(0, 0, -1, -1));
                p.setPen(palette().color(QPalette::ButtonText));
                const DBGridColumn &c = m_grid->columnAt(pos);
                Qt::Alignment align = c.alignment;
                // A Sum footer is right aligned whatever the column's own alignment; vertical
                // centring is added for every cell below.
                if (r < c.footers.size() && c.footers.at(r).kind == DBGridFooter::Kind::Sum)
                    align = Qt::AlignRight | Qt::AlignVCenter;
                p.drawText(cell.adjusted(kInset, 0, -kInset, 0), int(align | Qt::AlignVCenter),
                           m_grid->footerShownText(r, pos));
            }
        }
    }

private:
    DBGrid *m_grid;
};

// Order matters here: the model and header are installed before sorting and signals are set up,
// and selectionModel() exists only after setModel().
DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    m_footer = new DBGridFooterBar(this);
    m_footer->hide();
    m_model = new DBGridModel(this);
    m_header = new DBGridHeader(this);
    setHorizontalHeader(m_header);
    setModel(m_model);
    m_delegate = new DBGridDelegate(this);
    setItemDelegate(m_delegate);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows keep their own order until a title is clicked (a header's default indicator would sort at once).
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    m_header->setSortIndicatorShown(false);
    // The indicator appears at the first title click and stays shown from then on.
    connect(m_header, &QHeaderView::sectionClicked, this, [this] { m_header->setSortIndicatorShown(true); });
    setWordWrap(false);
    verticalHeader()->setMinimumWidth(12);
    applyRowHeight();

    connect(m_header, &QHeaderView::sectionMoved, this, [this] { onSectionMoved(); });
    connect(m_header, &QHeaderView::sectionResized, this, &DBGrid::onSectionResized);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { popupTitleMenu(m_header->mapToGlobal(p)); });

    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::modelStructureChanged);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &DBGrid::modelStructureChanged);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, &DBGrid::modelStructureChanged);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { m_header->viewport()->update(); });
    // The footer's sums follow the rows changed; anything that rearranges the rows reads them again.
    m_sums = std::make_unique<DBGridFooterSums>(m_model);
    auto redraw = [this] {
        placeFooter();
        m_footer->update();
    };
    // Only the inserted rows are added to the sums and measured; with anew false, widths only grow
    // here.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this, redraw](const QModelIndex &, int first, int last) {
        m_sums->rowsInserted(first, last);
        fitRows(first, last, false);
        redraw();
    });
    // The sums subtract the rows while their values can still be read, before the model drops
    // them.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { m_sums->rowsAboutToBeRemoved(first, last); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this, redraw] {
        // After a removal no row is re-measured (0..-1 is empty), so the footer widths are checked
        // again and the value widths remembered so far are kept.
        fitRows(0, -1, false);
        redraw();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this, redraw](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // A change reported with invalid corners has no known range, so all sums are read
                // again and no row is measured.
                if (topLeft.isValid() && bottomRight.isValid()) {
                    m_sums->dataChanged(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
                    fitRows(topLeft.row(), bottomRight.row(), false);
                } else {
                    m_sums->clear();
                    fitRows(0, -1, false);
                }
                redraw();
            });
    // A reset and added or removed columns are read again by modelStructureChanged.
    auto readAgain = [this] { updateFooter(); };
    connect(m_model, &QAbstractItemModel::layoutChanged, this, readAgain);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, readAgain);
    connect(m_model, &QAbstractItemModel::columnsMoved, this, readAgain);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &DBGrid::onSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onCurrentRowChanged(current); });
}

void DBGrid::followDataSetRow()
{
    // Nothing moves when the data set has controls disabled, has no current row, already matches,
    // or when this is already inside a row change, so the two sides do not bounce the row back and
    // forth.
    if (!m_dataSet || m_syncingRow || m_dataSet->controlsDisabled() || m_dataSet->currentRow() < 0
        || m_dataSet->currentRow() == currentSourceRow())
        return;
    m_syncingRow = true;
    setCurrentSourceRow(m_dataSet->currentRow());
    m_syncingRow = false;
}

void DBGrid::onCurrentRowChanged(const QModelIndex &current)
{
    if (!m_dataSet || m_syncingRow || !current.isValid())
        return;
    // The view row is mapped to the source row because the proxy may sort or filter.
    const int row = m_model->mapToSource(current).row();
    if (row == m_dataSet->currentRow())
        return;
    bool moved = false;
    // setCurrentRow may post the edited row first; an error thrown there is reported and treated
    // as not moved.
    try {
        moved = m_dataSet->setCurrentRow(row);
    } catch (const DataSetError &e) {
        DataSet::reportError(e.message());
    }
    if (!moved) // a refused or failed post keeps the user on the edited row
        followDataSetRow();
}

DBGrid::~DBGrid()
{
    // The model outlives the sums it feeds while the view is taken down.
    disconnect(m_model, nullptr, this, nullptr);
}

void DBGrid::setSourceModel(QAbstractItemModel *model)
{
    // Everything the old model and data set connected to this grid is cut before the new ones are
    // wired, so no old signal reaches the grid later.
    if (QAbstractItemModel *old = m_model->sourceModel())
        disconnect(old, nullptr, this, nullptr);
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    auto *dsm = qobject_cast<DataSetModel *>(model);
    m_dataSet = dsm ? dsm->dataSet() : nullptr;
    if (m_dataSet) {
        connect(m_dataSet, &DataSet::currentRowChanged, this, [this] { followDataSetRow(); });
        // A format given after the rows were read changes what they show: fit the column to it.
        connect(m_dataSet, &DataSet::formatChanged, this, [this](int field) {
            // Field numbers outside the data set are ignored. The fit is anew but limited to that
            // field's column, so other columns keep their widths.
            if (field >= 0 && field < m_dataSet->fieldCount())
                fitRows(0, m_model->rowCount() - 1, true, m_dataSet->field(field)->name());
        });
    }
    // The persistent indexes of the previous model are dropped together with it.
    m_selectionOrder.clear();
    m_selectedRows.clear();
    m_model->setSourceModel(model);
    if (model) {
        // Columns are bound by their titles: when a title arrives or changes, bind again.
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
            if (o != Qt::Horizontal)
                return;
            m_model->refilterColumns();
            modelStructureChanged();
        });
    }
    modelStructureChanged();
}

QAbstractItemModel *DBGrid::sourceModel() const { return m_model->sourceModel(); }

void DBGrid::setColumns(const QList<DBGridColumn> &columns)
{
    // Given columns replace the automatic ones for good: modelStructureChanged no longer rebuilds
    // them from the model's fields.
    m_columns = columns;
    m_autoColumns = false;
    // The proxy's column matching is reset and computed again before modelStructureChanged
    // reapplies widths, order and footer.
    m_model->forgetColumnMatch();
    m_model->refilterColumns();
    modelStructureChanged();
}

int DBGrid::findColumn(const QString &field) const { return columnIndexOfField(field); }

// Field names match case-insensitively and the first match wins; -1 when no column is bound to the
// field.
int DBGrid::columnIndexOfField(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const DBGridColumn *DBGrid::columnForField(const QString &field) const
{
    const int i = columnIndexOfField(field);
    // The pointer points into m_columns and stays valid only until that list changes.
    return i < 0 ? nullptr : &m_columns.at(i);
}

// pos counts in m_columns order; -1 for a position out of range or for a column whose field the
// model lacks.
int DBGrid::logicalColumnAt(int pos) const
{
    if (pos < 0 || pos >= m_columns.size())
        return -1;
    return m_model->proxyColumnAtPos(pos);
}

void DBGrid::moveColumn(int fromPos, int toPos)
{
    if (fromPos < 0 || fromPos >= m_columns.size() || toPos < 0 || toPos >= m_columns.size() || fromPos == toPos)
        return;
    // The order of m_columns is the shown order, so moving the entry and reapplying it moves the
    // header section too.
    m_columns.move(fromPos, toPos);
    m_model->forgetColumnMatch();
    applyColumnsToHeader();
}

void DBGrid::setColumnVisibleAt(int pos, bool visible)
{
    if (pos < 0 || pos >= m_columns.size())
        return;
    m_columns[pos].visible = visible;
    applyColumnsToHeader();
}

void DBGrid::setColumnWidthAt(int pos, int width)
{
    if (pos < 0 || pos >= m_columns.size() || width <= 0)
        return;
    // A figure column stays wide enough for the figures it shows (a layout saved before they came).
    if (m_columns.at(pos).fitValues)
        width = qMax(width, m_valueWidths.value(m_columns.at(pos).fieldName.toLower()));
    m_columns[pos].width = width;
    applyColumnsToHeader();
}

void DBGrid::setColumnTitleAt(int pos, const QString &title)
{
    if (pos < 0 || pos >= m_columns.size())
        return;
    m_columns[pos].title = title;
    // Only the title changed, so the header is measured and redrawn again without touching widths
    // or order.
    m_header->updateGeometry();
    m_header->viewport()->update();
    updateGeometries();
}

void DBGrid::setColumnPickListAt(int pos, const QStringList &items)
{
    if (pos >= 0 && pos < m_columns.size())
        m_columns[pos].pickList = items;
}

void DBGrid::setColumnDropDownRowsAt(int pos, int rows)
{
    if (pos >= 0 && pos < m_columns.size())
        m_columns[pos].dropDownRows = rows;
}

void DBGrid::setColumnLookupAt(int pos, const LookupList &lookup)
{
    if (pos < 0 || pos >= m_columns.size())
        return;
    m_columns[pos].lookup = lookup;
    // The first key typed into such a cell drops the matches down: their index is best made before.
    if (lookup.rows && lookup.dropsDownWhileTyping)
        lookup.rows->indexWhenIdle();
}

void DBGrid::setColumnHintAt(int pos, const QString &hint)
{
    if (pos >= 0 && pos < m_columns.size())
        m_columns[pos].hint = hint;
}

void DBGrid::setColumnReadOnlyAt(int pos, bool readOnly)
{
    if (pos >= 0 && pos < m_columns.size())
        m_columns[pos].readOnly = readOnly;
}

void DBGrid::fitColumnWidthAt(int pos)
{
    const int logical = logicalColumnAt(pos);
    if (logical < 0)
        return;
    // A hidden section is shown just for the measure and hidden again, so it gets a fitted width
    // yet keeps its hidden state.
    const bool hidden = m_header->isSectionHidden(logical);
    if (hidden)
        m_header->showSection(logical);
    resizeColumnToContents(logical);
    const QFontMetrics fm(m_header->font());
    // Only the part after the last '|' is measured: a title "A|B" is measured as "B", and the
    // column is at least that text plus 16 pixels.
    const QString title = m_columns.at(pos).title.section(QLatin1Char('|'), -1);
    const int width = qMax(columnWidth(logical), fm.horizontalAdvance(title) + 16);
    if (hidden)
        m_header->hideSection(logical);
    m_columns[pos].width = width;
    applyColumnsToHeader();
}

void DBGrid::settleLayout()
{
    // The pending item layout runs now instead of at the next turn of the event loop.
    executeDelayedItemsLayout();
    // The scroll area shows and hides its scroll bars in a queued call after every range change; each
    // also restacks them, which paints them again.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// --- footer -----------------------------------------------------------------------------------------------

int DBGrid::footerRowCount() const
{
    // The most footers any one column has; 0 hides the footer bar.
    int rows = 0;
    for (const DBGridColumn &c : m_columns)
        rows = qMax(rows, int(c.footers.size()));
    return rows;
}

double DBGrid::footerSum(int footerRow, int pos) const
{
    // All footer rows of a column share one sum, which m_sums keeps for each model column.
    Q_UNUSED(footerRow);
    const int logical = logicalColumnAt(pos);
    if (logical < 0)
        return 0.0;
    // Each value is added as the decimal it stands for, exactly, so that adding many prices does not drift
    // and the sum is rounded only once, by the footer's format.
    return RealDecimal::toDouble(m_sums->sum(logical));
}

QString DBGrid::footerText(int footerRow, int pos) const
{
    if (pos < 0 || pos >= m_columns.size() || footerRow < 0 || footerRow >= m_columns.at(pos).footers.size())
        return {};
    const DBGridFooter &f = m_columns.at(pos).footers.at(footerRow);
    switch (f.kind) {
    case DBGridFooter::Kind::None:
        return {};
    case DBGridFooter::Kind::Text:
        return f.text;
    case DBGridFooter::Kind::Count:
        // Counts the rows the proxy shows, so rows taken out by the row filter are not counted.
        return QString::number(m_model->rowCount());
    case DBGridFooter::Kind::Sum: {
        const double s = footerSum(footerRow, pos);
        // Without a format, a sum is written with up to 15 significant digits: 1234.5 stays
        // "1234.5".
        return f.format ? f.format(s) : QString::number(s, 'g', 15);
    }
    case DBGridFooter::Kind::Custom:
        return f.compute ? f.compute(*this) : QString();
    }
    return {};
}

QString DBGrid::footerShownText(int footerRow, int pos) const
{
    const QString text = footerText(footerRow, pos);
    const int logical = logicalColumnAt(pos);
    if (logical < 0 || text.isEmpty())
        return text;
    // A text wider than its cell is elided with a visible mark: cut off at the cell's edge, a sum of
    // 1,236,263,870.36 would read as 236,263,870.36.
    const int room = qMax(0, m_header->sectionSize(logical) - 2 * DBGridFooterBar::kInset);
    return m_footer->fontMetrics().elidedText(text, Qt::ElideRight, room);
}

void DBGrid::updateFooter()
{
    // Reads all sums again and checks the widths, without measuring any row again.
    m_sums->clear();
    fitRows(0, -1, false);
    placeFooter();
    m_footer->update();
}

int DBGrid::footerWidthNeeded(int pos) const
{
    int needed = 0;
    const DBGridColumn &c = m_columns.at(pos);
    for (int r = 0; r < c.footers.size(); ++r) {
        // A designed caption ("合计：") keeps the column's designed width; figures are fitted.
        const DBGridFooter::Kind kind = c.footers.at(r).kind;
        if (kind == DBGridFooter::Kind::None || kind == DBGridFooter::Kind::Text)
            continue;
        const QString text = footerText(r, pos);
        // A figure needs its text, both insets and one extra digit's width of slack, as cellWidth
        // gives cells.
        if (!text.isEmpty())
            needed = qMax(needed, m_footer->fontMetrics().horizontalAdvance(text) + 2 * DBGridFooterBar::kInset
                                      + m_footer->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    }
    return needed;
}

// Caching widths is opt-in: until this is called, each fit lays texts out through a cache of its
// own that lives only for that call.
void DBGrid::keepTextWidths()
{
    if (!m_textWidths)
        m_textWidths = std::make_unique<ColumnFit::TextWidths>();
}

// anew drops the remembered value widths and measures every shown row; the column itself is still
// only ever widened.
void DBGrid::fitToValues() { fitRows(0, m_model->rowCount() - 1, true); }

// For each bound column, the needed width is the larger of its footer texts and, for fitValues
// columns, the widest value text seen. That value width is remembered per lowercased field name
// and grows across calls unless anew. Example: remembered 80 and rows 5..9 measure 95, so 95 is
// stored; anew with the same rows stores 95 even if earlier rows were wider.
void DBGrid::fitRows(int first, int last, bool anew, const QString &onlyField)
{
    bool changed = false;
    for (int pos = 0; pos < m_columns.size(); ++pos) {
        const int logical = logicalColumnAt(pos);
        if (logical < 0
            || (!onlyField.isEmpty() && m_columns.at(pos).fieldName.compare(onlyField, Qt::CaseInsensitive) != 0))
            continue;
        DBGridColumn &c = m_columns[pos];
        int needed = footerWidthNeeded(pos);
        if (c.fitValues) {
            const QString key = c.fieldName.toLower();
            int values = anew ? 0 : m_valueWidths.value(key);
            // An empty range such as 0..-1 measures nothing and reuses the remembered width.
            if (last >= first) {
                const int widest =
                    ColumnFit::widestShown(m_model, logical, first, last, font(), fontMetrics(), m_textWidths.get());
                if (widest > 0)
                    values = qMax(values, ColumnFit::cellWidth(this, widest));
            }
            m_valueWidths.insert(key, values);
            needed = qMax(needed, values);
        }
        // Columns are only widened here; a smaller need never shrinks a width the user or the
        // layout set.
        if (needed > c.width) {
            c.width = needed;
            changed = true;
        }
    }
    if (changed)
        applyColumnsToHeader();
}

void DBGrid::placeFooter()
{
    const int rows = footerRowCount();
    const int h = rows * m_footer->rowHeight();
    // Only the bottom margin is the footer's: left and top belong to the row and title headers.
    const QMargins m = viewportMargins();
    // The margins are set only when they differ, since placeFooter runs from every
    // updateGeometries and resize.
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    m_footer->setVisible(rows > 0);
    if (rows > 0) {
        const QRect vp = viewport()->geometry();
        // The bar sits directly under the viewport, with the same left edge and width, inside the
        // bottom margin reserved above.
        m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), h);
    }
}

void DBGrid::updateGeometries()
{
    // The base geometry comes first, so the viewport is in its final place before the footer and
    // frozen view follow it.
    QTableView::updateGeometries();
    placeFooter();
    syncFrozenView();
}

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFooter();
    syncFrozenView();
}

void DBGrid::paintEvent(QPaintEvent *event)
{
    // The frozen columns' own view lies over the left of the cells and paints all of its area; the cells
    // under it are not drawn twice.
    if (m_frozenView && m_frozenView->isVisible()) {
        // The area covered in viewport coordinates: the frozen view's top-left is mapped from the
        // grid into the viewport.
        const QRect covered(viewport()->mapFrom(this, m_frozenView->geometry().topLeft()), m_frozenView->size());
        const QRegion rest = event->region() - covered;
        if (rest.isEmpty())
            return;
        // Only a partly covered region is narrowed; a region that misses the frozen view is
        // painted as it came.
        if (rest != event->region()) {
            QPaintEvent narrowed(rest);
            QTableView::paintEvent(&narrowed);
            return;
        }
    }
    QTableView::paintEvent(event);
}

void DBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Footer cells follow the header sections' positions, so only horizontal scrolling moves them.
    if (dx != 0)
        m_footer->update();
}

// --- entering rows by keyboard ---------------------------------------------------------------------------

void DBGrid::setEnterMovesToNextCell(bool on, std::function<bool()> appendRow)
{
    m_enterMoves = on;
    // appendRow is asked for a new row when Enter passes the last editable cell, and returns
    // whether one was added.
    m_appendRow = std::move(appendRow);
}

bool DBGrid::isCellEditable(int row, int pos) const
{
    const int logical = logicalColumnAt(pos);
    // A cell counts only if its column is bound, visible both in m_columns and in the header, its
    // row exists, and the model flags it editable.
    if (logical < 0 || row < 0 || row >= m_model->rowCount() || !m_columns.at(pos).visible
        || m_header->isSectionHidden(logical))
        return false;
    return m_model->flags(m_model->index(row, logical)) & Qt::ItemIsEditable;
}

bool DBGrid::moveToNextEditableCell()
{
    const QModelIndex cur = currentIndex();
    const int row = cur.isValid() ? cur.row() : -1;
    int pos = -1;
    // Finds the current column's position in m_columns. With no current cell it stays -1, and the
    // row is -1 too, so the search starts at row 0, position 0.
    for (int p = 0; cur.isValid() && p < m_columns.size() && pos < 0; ++p)
        if (logicalColumnAt(p) == cur.column())
            pos = p;
    auto firstEditable = [this](int r, int from) {
        for (int p = from; p < m_columns.size(); ++p)
            if (isCellEditable(r, p))
                return p;
        return -1;
    };
    auto go = [this](int r, int p) {
        const QModelIndex target = m_model->index(r, logicalColumnAt(p));
        setCurrentIndex(target);
        scrollTo(target);
        // Moving to another row posts the row left; a refused post keeps the cursor where it was.
        return currentIndex() == target;
    };
    // Order: the rest of this row, then the next row's first editable cell, then a new row.
    // Example: at row 2, position 3, with editable positions 1 and 4, Enter goes to (2,4), and
    // from there to (3,1).
    if (row >= 0) {
        if (const int p = firstEditable(row, pos + 1); p >= 0)
            return go(row, p);
    }
    // When the next row has no editable cell the search stops there; further rows are not tried.
    if (row + 1 < m_model->rowCount()) {
        const int p = firstEditable(row + 1, 0);
        return p >= 0 && go(row + 1, p);
    }
    if (!m_appendRow || !m_appendRow())
        return false;
    const QModelIndex now = currentIndex();
    // The new row is the current one if appendRow moved the cursor; otherwise it is the last shown
    // row.
    const int newRow = now.isValid() ? now.row() : m_model->rowCount() - 1;
    const int p = firstEditable(newRow, 0);
    return p >= 0 && go(newRow, p);
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Enter, from the main keyboard or the keypad, qualifies; with Shift or Ctrl it
    // goes to the base class.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // While an editor is open, Enter is left to QTableView and the editor.
    if (enter && m_enterMoves && !m_readOnly && state() != QAbstractItemView::EditingState) {
        moveToNextEditableCell();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// --- rows and selection -------------------------------------------------------------------------------------

int DBGrid::rowCountShown() const { return m_model->rowCount(); }

// A shown row is mapped to the source through column 0 of the proxy.
int DBGrid::sourceRowAt(int shownRow) const { return m_model->mapToSource(m_model->index(shownRow, 0)).row(); }

int DBGrid::currentSourceRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? m_model->mapToSource(i).row() : -1;
}

void DBGrid::setCurrentSourceRow(int sourceRow)
{
    if (!sourceModel() || sourceRow < 0 || sourceRow >= sourceModel()->rowCount())
        return;
    // The model's first column may have no grid column: map through one that has.
    QModelIndex i;
    for (int c = 0; c < sourceModel()->columnCount() && !i.isValid(); ++c)
        i = m_model->mapFromSource(sourceModel()->index(sourceRow, c));
    if (!i.isValid())
        return;
    // The current cell lands on the first column in m_columns order, if that column is bound.
    const int logical = logicalColumnAt(0);
    if (logical >= 0)
        i = i.siblingAtColumn(logical);
    setCurrentIndex(i);
    scrollTo(i);
}

QList<int> DBGrid::selectedSourceRows() const
{
    QList<int> rows;
    // Rows come back in the order they were selected, each one once.
    for (const QPersistentModelIndex &i : m_selectionOrder) {
        if (i.isValid() && !rows.contains(i.row()))
            rows.append(i.row());
    }
    return rows;
}

void DBGrid::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Row by row, not cell by cell (a row is as many indexes as the grid has columns), and whether a row is
    // already held is a look-up, not a scan of every row selected (a long list selected whole).
    const auto sourceRow = [this](int row) {
        // A row is keyed by its source index in column 0, so it is the same key whichever column
        // or sort order it was selected in.
        return QPersistentModelIndex(m_model->mapToSource(m_model->index(row, 0)).siblingAtColumn(0));
    };
    QSet<QPersistentModelIndex> gone;
    for (const QItemSelectionRange &range : deselected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // A row that is still selected through another range stays held.
            if (selectionModel()->isRowSelected(row, QModelIndex()))
                continue;
            const QPersistentModelIndex src = sourceRow(row);
            if (m_selectedRows.remove(src))
                gone.insert(src);
        }
    }
    if (!gone.isEmpty())
        m_selectionOrder.removeIf([&gone](const QPersistentModelIndex &i) { return gone.contains(i); });
    for (const QItemSelectionRange &range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QPersistentModelIndex src = sourceRow(row);
            if (src.isValid() && !m_selectedRows.contains(src)) {
                m_selectedRows.insert(src);
                m_selectionOrder.append(src);
            }
        }
    }
    forgetRemovedRows();
}

void DBGrid::forgetRemovedRows()
{
    // A row removed from the model leaves an index that no longer points anywhere.
    if (m_selectionOrder.removeIf([](const QPersistentModelIndex &i) { return !i.isValid(); }) == 0)
        return;
    // The set is rebuilt from the ordered list, so both hold the same rows again.
    m_selectedRows = QSet<QPersistentModelIndex>(m_selectionOrder.cbegin(), m_selectionOrder.cend());
}

void DBGrid::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool DBGrid::multiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void DBGrid::setRowFilter(std::function<bool(int)> filter)
{
    m_model->setRowFilter(std::move(filter));
    // Filtering changes which rows are counted and summed, so the footer is read again.
    updateFooter();
}

bool DBGrid::hasRowFilter() const { return m_model->hasRowFilter(); }

// --- looks ----------------------------------------------------------------------------------------------------

void DBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Editing starts on a double click, on the platform's edit key, or on any typed key, unless
    // the grid is read-only; the frozen view gets the same triggers.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
    if (m_frozenView)
        m_frozenView->setEditTriggers(editTriggers());
}

void DBGrid::setRowColorCallback(std::function<void(int, QColor *, QColor *)> cb)
{
    m_rowColors = std::move(cb);
    viewport()->update();
}

void DBGrid::setCheckBoxHandler(std::function<bool(int, const QString &, bool)> handler)
{
    m_checkBoxHandler = std::move(handler);
}

void DBGrid::setDefaultRowHeight(int pixels)
{
    m_rowHeight = qMax(0, pixels);
    applyRowHeight();
}

void DBGrid::setRowLines(int lines)
{
    m_rowLines = qMax(1, lines);
    setWordWrap(m_rowLines > 1);
    applyRowHeight();
}

void DBGrid::applyRowHeight()
{
    const QFontMetrics fm(font());
    // One line of the font plus 6 pixels is one fitted row.
    const int fitted = fm.height() + 6;
    // Example: font height 17, line spacing 18, 3 lines and no default height give fitted 23 and h
    // = max(23, 2*18+23) = 59.
    const int h = qMax(m_rowHeight > 0 ? m_rowHeight : fitted, (m_rowLines - 1) * fm.lineSpacing() + fitted);
    // The minimum never exceeds one fitted line, so rows can still be shrunk to that.
    verticalHeader()->setMinimumSectionSize(qMin(h, fitted));
    verticalHeader()->setDefaultSectionSize(h);
    if (m_frozenView) {
        m_frozenView->verticalHeader()->setMinimumSectionSize(qMin(h, fitted));
        m_frozenView->verticalHeader()->setDefaultSectionSize(h);
    }
}

void DBGrid::setShowRowNumbers(bool on)
{
    m_showRowNumbers = on;
    // The vertical titles are announced as changed on the proxy, so row numbers appear or vanish
    // without resetting the model.
    emit m_model->headerDataChanged(Qt::Vertical, 0, qMax(0, m_model->rowCount() - 1));
}

void DBGrid::setTitleMenu(QMenu *menu)
{
    m_titleMenu = menu;
    // The button in the top-left corner opens the title menu instead of selecting every cell.
    for (QAbstractButton *b : findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The corner button is found by its class name, since QTableView offers no accessor for
        // it. Its connections to this grid are cut first, which removes select-all and keeps
        // repeated calls from stacking handlers.
        if (qstrcmp(b->metaObject()->className(), "QTableCornerButton") != 0)
            continue;
        disconnect(b, nullptr, this, nullptr);
        connect(b, &QAbstractButton::clicked, this,
                [this, b] { popupTitleMenu(b->mapToGlobal(QPoint(0, b->height()))); });
    }
}

void DBGrid::popupTitleMenu(const QPoint &globalPos)
{
    if (m_titleMenu)
        m_titleMenu->popup(globalPos);
}

// --- keeping the header in step with the columns ---------------------------------------------------------------

void DBGrid::modelStructureChanged()
{
    // In automatic mode the column list is rebuilt in the model's field order; columns of fields
    // the model no longer has are dropped.
    if (m_autoColumns && sourceModel()) {
        // Every field of the model, keeping what is known of fields seen before.
        QList<DBGridColumn> cols;
        for (int c = 0; c < sourceModel()->columnCount(); ++c) {
            const QString field = m_model->sourceFieldName(c);
            const int known = columnIndexOfField(field);
            if (known >= 0) {
                cols.append(m_columns.at(known));
                continue;
            }
            // A new field gets width 70 unless the model gives a display width above 0, and the
            // visibility from make() unless the model gives a bool.
            DBGridColumn col = DBGridColumn::make(field, sourceModel()->headerData(c, Qt::Horizontal).toString(), 70);
            const int width = sourceModel()->headerData(c, Qt::Horizontal, DataSetModel::DisplayWidthRole).toInt();
            if (width > 0)
                col.width = width;
            const QVariant visible = sourceModel()->headerData(c, Qt::Horizontal, DataSetModel::FieldVisibleRole);
            if (visible.typeId() == QMetaType::Bool)
                col.visible = visible.toBool();
            cols.append(col);
        }
        m_columns = cols;
        m_model->forgetColumnMatch();
    }
    forgetRemovedRows();
    // The sums read again once, before the widths that depend on them.
    m_sums->clear();
    // With anew, widths remembered for the old rows are discarded.
    fitRows(0, m_model->rowCount() - 1, true);
    applyColumnsToHeader();
    placeFooter();
    m_footer->update();
    // Last, the current cell is put on the data set's current row.
    followDataSetRow();
}

void DBGrid::applyColumnsToHeader()
{
    // m_applying tells onSectionMoved, onSectionResized and the frozen header's resize handler to
    // ignore the signals these calls raise.
    m_applying = true;
    int visual = 0;
    for (int pos = 0; pos < m_columns.size(); ++pos) {
        const int logical = logicalColumnAt(pos);
        if (logical < 0)
            continue;
        // Bound columns take consecutive visual indexes in m_columns order and unbound ones take
        // none: with positions 0, 1, 2 and position 1 unbound, position 2 goes to visual 1.
        const int from = m_header->visualIndex(logical);
        if (from != visual)
            m_header->moveSection(from, visual);
        ++visual;
        const DBGridColumn &c = m_columns.at(pos);
        m_header->setSectionHidden(logical, !c.visible);
        // A hidden column's section is not resized, so its width in m_columns is kept for when it
        // is shown again.
        if (c.visible)
            m_header->resizeSection(logical, c.width);
    }
    m_applying = false;
    m_header->updateGeometry();
    updateGeometries();
    syncFrozenView();
    m_footer->update();
}

void DBGrid::onSectionMoved()
{
    if (m_applying)
        return;
    // The user dragged a title: the columns take the header's order; columns the model lacks stay last.
    QList<QPair<int, DBGridColumn>> present;
    QList<DBGridColumn> absent;
    for (int pos = 0; pos < m_columns.size(); ++pos) {
        const int logical = logicalColumnAt(pos);
        if (logical < 0)
            absent.append(m_columns.at(pos));
        else
            present.append({m_header->visualIndex(logical), m_columns.at(pos)});
    }
    std::stable_sort(present.begin(), present.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    m_columns.clear();
    for (const auto &p : present)
        m_columns.append(p.second);
    m_columns.append(absent);
    m_model->forgetColumnMatch();
    syncFrozenView();
    m_footer->update();
    emit layoutChangedByUser();
}

void DBGrid::onSectionResized(int logical, int, int newSize)
{
    // Sizes set while applying, sizes of hidden sections and zero sizes are not written back, so
    // hiding a column does not record a width of 0.
    if (!m_applying && newSize > 0 && !m_header->isSectionHidden(logical)) {
        // The model column is traced back to m_columns through its field name.
        const int pos = columnIndexOfField(m_model->fieldName(logical));
        if (pos >= 0)
            m_columns[pos].width = newSize;
        emit layoutChangedByUser();
    }
    m_footer->update();
    syncFrozenView();
}

// --- frozen columns ----------------------------------------------------------------------------------------------

void DBGrid::setFrozenColumnCount(int count)
{
    m_frozenCount = qMax(0, count);
    if (m_frozenCount > 0 && !m_frozenView) {
        // The view is made once, at the first count above zero; a later count of zero only hides
        // it.
        m_frozenView = new QTableView(this);
        m_frozenView->setObjectName(QStringLiteral("FrozenColumns"));
        m_frozenView->setHorizontalHeader(new DBGridHeader(m_frozenView));
        m_frozenView->setModel(m_model);
        // It shares the model, the selection model and the delegate, so selection and editing in
        // either view show in both.
        m_frozenView->setSelectionModel(selectionModel());
        m_frozenView->setItemDelegate(m_delegate);
        m_frozenView->setSelectionBehavior(selectionBehavior());
        m_frozenView->setSelectionMode(selectionMode());
        m_frozenView->setEditTriggers(editTriggers());
        m_frozenView->setWordWrap(wordWrap());
        m_frozenView->setAlternatingRowColors(alternatingRowColors());
        m_frozenView->verticalHeader()->hide();
        m_frozenView->horizontalHeader()->setSectionsMovable(false);
        m_frozenView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        m_frozenView->setSortingEnabled(true);
        m_frozenView->setFocusPolicy(Qt::NoFocus);
        m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozenView->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        // The two vertical scroll bars drive each other; setValue with an unchanged value emits
        // nothing, so the pair settles instead of looping.
        connect(m_frozenView->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozenView->verticalScrollBar(),
                &QAbstractSlider::setValue);
        // A sort clicked on a frozen title is mirrored on the main header's indicator.
        connect(m_frozenView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                [this](int logical, Qt::SortOrder order) {
                    m_header->setSortIndicatorShown(true);
                    m_header->setSortIndicator(logical, order);
                });
        connect(m_frozenView->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int logical, int, int newSize) {
                    // A frozen column resized by the user goes through setColumnWidthAt, which
                    // applies the width to the main header and then brings the frozen view back in
                    // step.
                    if (m_applying || newSize <= 0)
                        return;
                    const int pos = columnIndexOfField(m_model->fieldName(logical));
                    if (pos >= 0)
                        setColumnWidthAt(pos, newSize);
                });
        applyRowHeight();
    }
    syncFrozenView();
}

void DBGrid::syncFrozenView()
{
    if (!m_frozenView)
        return;
    if (m_frozenCount <= 0) {
        m_frozenView->hide();
        return;
    }
    // The first `m_frozenCount` shown columns stay in place over the left of the grid.
    QHeaderView *fh = m_frozenView->horizontalHeader();
    // The previous m_applying is restored rather than cleared, because onSectionResized calls this
    // even while applyColumnsToHeader is resizing sections.
    const bool wasApplying = m_applying;
    m_applying = true;
    // Every section is hidden first; then only the first m_frozenCount visible bound columns are
    // shown, in m_columns order and at the main header's widths.
    for (int l = 0; l < m_model->columnCount(); ++l)
        fh->setSectionHidden(l, true);
    int width = 0, frozen = 0, visual = 0;
    for (int pos = 0; pos < m_columns.size() && frozen < m_frozenCount; ++pos) {
        const int logical = logicalColumnAt(pos);
        if (logical < 0 || !m_columns.at(pos).visible)
            continue;
        fh->moveSection(fh->visualIndex(logical), visual++);
        fh->setSectionHidden(logical, false);
        fh->resizeSection(logical, m_header->sectionSize(logical));
        width += m_header->sectionSize(logical);
        ++frozen;
    }
    m_applying = wasApplying;
    fh->setFixedHeight(m_header->height());
    // x skips the frame and the row header when shown, so the overlay starts where the cells do;
    // its height covers the title row and the viewport.
    const int x = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    m_frozenView->setGeometry(x, frameWidth(), width, viewport()->height() + m_header->height());
    // The view is shown only when the frozen columns have some width.
    m_frozenView->setVisible(width > 0);
    // Lines the frozen rows up with the grid's current vertical scroll.
    m_frozenView->verticalScrollBar()->setValue(verticalScrollBar()->value());
}
