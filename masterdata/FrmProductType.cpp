/*
 * Builds the product-category window and the batch-category dialog. The window shows a read-only,
 * multi-select grid of category names beside name and memo editors, all bound to the tProductType
 * rows. It checks rights before any record action starts and refuses to save an empty name. The
 * dialog writes a chosen category into the "parent" field of the products window's rows, either
 * every listed row or the selected ones. It does this in one transaction together with an
 * operation-log entry, then selects the changed rows again.
 */
#include "masterdata/FrmProductType.h"

#include "masterdata/FrmMaster.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PendingInput.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/BrowseEditController.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/OperationLog.h"
#include "shell/RecordToolBar.h"
#include "shell/RightsCheck.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

using C = RecordToolBar::Command;

namespace {
// Title of the message box shown when the name is left empty.
const QString kSystemInfo = QStringLiteral("系统信息");
}

TFrmProductType::TFrmProductType(QWidget *owner, const QString &actionCaption) : RecordWindow(owner, actionCaption)
{
    setObjectName(QStringLiteral("FrmProductType"));
    setWindowTitle(QStringLiteral("产品类别"));
    resize(568, 466);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    const TableListParts list = buildTableList(v, {QStringLiteral("Qry_ProductType"),
                                                   QStringLiteral("tProductType"),
                                                   QStringLiteral("ID"),
                                                   QStringLiteral("Select * From tProductType"),
                                                   QStringLiteral("A_Name"),
                                                   {QStringLiteral("A_Name"), QStringLiteral("A_Memo")}});
    // The rows and the record toolbar returned by the list parts are kept, and the grid, the
    // context menu and both editor bindings below all work on m_query.
    m_query = list.rows;
    m_bar = list.bar;

    auto *body = new QHBoxLayout;
    m_grid = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_query);
    m_grid->setMultiSelect(true);
    m_grid->setShowRowNumbers(true);
    m_grid->setFixedWidth(258);
    m_grid->setColumns({DBGridColumn::make(QStringLiteral("A_Name"), QStringLiteral("类别名称"), 200)});
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu holds the toolbar's own Delete action, so this item shares that button's enabled
    // state and its handler.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu;
        menu.addAction(QStringLiteral("全选"), m_grid, &QTableView::selectAll);
        menu.addSeparator();
        menu.addAction(m_bar->command(C::Delete));
        menu.exec(m_grid->viewport()->mapToGlobal(p));
    });
    modes()->addWidget(m_grid, BrowseEditController::BrowseOnly);
    attach(m_query, m_grid);
    body->addWidget(m_grid);
    auto *form = new QFormLayout;
    auto *nameLabel = new QLabel(QStringLiteral("名    称："), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("DBEdit_Name"));
    m_name->setMaxLength(50);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("DBMemo_Memo"));
    form->addRow(nameLabel, m_name);
    form->addRow(QStringLiteral("备    注："), m_memo);
    body->addLayout(form, 1);
    v->addLayout(body, 1);
    new LineEditBinding(m_name, m_query, QStringLiteral("A_Name"));
    new MemoBinding(m_memo, m_query, QStringLiteral("A_Memo"));
    for (QWidget *e : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_memo)}) {
        DataBinding::of(e)->setAutoEdit(false);
        modes()->addEditor(e);
    }
    if (TFMain *main = TFMain::instance())
        main->ApplyLabelStyle(nameLabel);
    // Rows are loaded before the window is put into the non-editing state.
    refresh();
    setEditing(false);
    WindowPlacement::centre(this);
}

void TFrmProductType::refresh() { reloadTableList(); }

bool TFrmProductType::mayStart(Start what)
{
    // New asks for right 4 and Edit for right 5; any other start kind asks for right 6, all under
    // the JCSJ tree.
    const int right = what == Start::New ? 4 : what == Start::Edit ? 5 : 6;
    return RightsCheck::check(Rights::Tree::JCSJ, right, true, this);
}

// Focus goes to the name whether a row is being added or edited.
void TFrmProductType::focusEntry(bool) { m_name->setFocus(); }

bool TFrmProductType::checkEntry()
{
    // A name of only spaces trims to nothing, so it is refused like a blank one.
    if (!m_name->text().trimmed().isEmpty())
        return true;
    MessageService::information(this, QStringLiteral("名称不能为空！"), kSystemInfo);
    m_name->setFocus();
    return false;
}

// m_products is the products window whose list and grid apply() changes.
TFrmProductTypeBatch::TFrmProductTypeBatch(TFrmMaster *products) : QDialog(products), m_products(products)
{
    setObjectName(QStringLiteral("FrmProductTypeBatch"));
    setWindowTitle(QStringLiteral("批量分类"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(307, 171);
    auto *v = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("分类名称："), this));
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("ComboBox_Category"));
    // Categories come from tProductType on con1; if the query fails the combo stays empty.
    QSqlQuery q(Database::con1());
    if (q.exec(QStringLiteral("Select A_Name From tProductType")))
        while (q.next())
            m_category->addItem(q.value(0).toString());
    // No entry is chosen at first, so currentText() is empty and apply() refuses until the clerk
    // picks a category.
    m_category->setCurrentIndex(-1);
    row->addWidget(m_category, 1);
    v->addLayout(row);
    auto *group = new QGroupBox(QStringLiteral("影响范围"), this);
    auto *g = new QHBoxLayout(group);
    m_all = new QRadioButton(QStringLiteral("表格中的所有数据"), group);
    m_selected = new QRadioButton(QStringLiteral("已选择的数据"), group);
    // The default scope is the selected rows.
    m_selected->setChecked(true);
    g->addWidget(m_all);
    g->addWidget(m_selected);
    v->addWidget(group);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("Button_Ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    // The dialog closes only when apply() succeeds; a refusal, a cancelled confirmation or a
    // failure leaves it open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (apply())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmProductTypeBatch::apply()
{
    const QString category = m_category->currentText();
    if (category.trimmed().isEmpty()) {
        MessageService::information(this, QStringLiteral("您还没有指定分类！"));
        m_category->setFocus();
        return false;
    }
    const bool all = m_all->isChecked();
    if (!MessageService::askBeforeLoss(
            this, all ? QStringLiteral("您确定将表格中的所有产品设为“") + category + QStringLiteral("”分类吗？")
                      : QStringLiteral("您确定将选中的产品设为“") + category + QStringLiteral("”分类吗？")))
        return false;
    // A batch change of products is a product edit.
    if (!RightsCheck::check(Rights::Tree::JCSJ, m_products->description().rightEdit, true, this))
        return false;
    DataSet *list = m_products->list();
    DBGrid *grid = m_products->grid();
    // Selecting every grid row first lets both scopes go through the same selectedSourceRows()
    // path.
    if (all)
        grid->selectAll();
    QList<int> rows = grid->selectedSourceRows();
    // In selected mode the current row is counted even when it is not highlighted. For example,
    // selected rows {2,5} with current row 7 give {2,5,7}, and row 7 is highlighted as well. With
    // no current row (-1) nothing is added.
    if (!all && list->currentRow() >= 0 && !rows.contains(list->currentRow())) {
        rows << list->currentRow();
        grid->selectRow(list->currentRow());
    }
    // Bookmarks are used because row numbers taken now need not hold once rows are posted; each
    // record is found again by its bookmark.
    QList<DataSet::Bookmark> marks;
    for (int r : std::as_const(rows))
        marks << list->bookmarkAt(r);
    const QSqlDatabase db = Database::con1();
    // A single transaction on con1 covers every post and the log entry.
    Transaction tr(db);
    QString error;
    try {
        ControlsFreezer freeze(*list);
        for (DataSet::Bookmark b : std::as_const(marks)) {
            if (!list->gotoBookmark(b))
                continue;
            list->edit();
            list->setValue(QStringLiteral("parent"), category);
            list->post();
        }
        // If the log write or the commit fails, a DataSetError is thrown carrying the log's error,
        // or the transaction's text when the log gave none. The catch below then handles it like a
        // failed post.
        if (!OperationLog::write(
                db, LoginContext::instance(), OperationLog::kModify,
                QStringLiteral("批量修改产品类别为“") + category + QStringLiteral("”，%1条").arg(marks.size()), &error)
            || !tr.commit())
            throw DataSetError(error.isEmpty() ? tr.errorText() : error);
    } catch (const DataSetError &e) {
        // The transaction is rolled back, any pending edit is cancelled, and the list is requeried
        // so it shows the stored values again before the error is reported.
        tr.rollback();
        list->cancel();
        list->requery();
        MessageService::error(this, e.message());
        return false;
    }
    // Moving through the rows left only the last one highlighted: the rows changed stay selected, so the
    // clerk sees what was changed and can go on with the same selection.
    QItemSelectionModel *selection = grid->selectionModel();
    QAbstractItemModel *source = grid->sourceModel();
    selection->clearSelection(); // selected again in the order the clerk chose them
    for (DataSet::Bookmark b : std::as_const(marks)) {
        // A bookmark that no longer has a row gives a negative row, and that row is skipped.
        const int row = list->rowOfBookmark(b);
        // The model's first columns may have no grid column: map through one that has.
        QModelIndex shown;
        // The search stops at the first source column that maps to a visible index. For example,
        // if column 0 has no grid column, column 1 is tried next.
        for (int c = 0; row >= 0 && c < source->columnCount() && !shown.isValid(); ++c)
            shown = grid->gridModel()->mapFromSource(source->index(row, c));
        if (shown.isValid())
            selection->select(shown, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    return true;
}
