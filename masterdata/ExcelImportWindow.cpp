/*
 * A dialog that loads one worksheet of a workbook into a grid, lets the clerk map sheet columns to
 * the import fields, and runs ExcelImport::run over the rows. chooseFile and openWorkbook open the
 * reader and list its sheets, and loadSheet fills the row model and offers its column names in
 * every mapping list. importRows turns the lists' indexes into a Plan, runs the import with a
 * progress bar, shows the failures, logs the count and refreshes the owner window.
 * TFrmClientImport changes only the kind, the object name and relabelTerms. openFor checks the
 * right to add records and shows the dialog modally, and hook ties it to the owner's "act_dr"
 * command.
 */
#include "masterdata/ExcelImportWindow.h"

#include "masterdata/FrmMaster.h"
#include "masterdata/SheetRowsModel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/office/WorkbookReader.h"
#include "platform/os/Clock.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PendingInput.h"
#include "shell/MessageWindow.h"
#include "shell/OperationLog.h"
#include "shell/Relabel.h"
#include "shell/RightsCheck.h"
#include "shell/SettingsService.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using ExcelImport::Kind;

namespace {
// Put in front of the code's mapping list only. importRows reads index 0 there as autoCode and
// shifts that list's sheet columns by one.
const QString kAutoCode = QStringLiteral("自动编号");
} // namespace

TFrmProductImport::TFrmProductImport(QWidget *owner, const QString &caption, std::function<void()> refreshOwner)
    : TFrmProductImport(owner, caption, std::move(refreshOwner), Kind::Products)
{}

TFrmProductImport::TFrmProductImport(QWidget *owner, const QString &caption, std::function<void()> refreshOwner,
                                     Kind kind)
    : QDialog(owner)
    , m_kind(kind)
    , m_refreshOwner(std::move(refreshOwner))
{
    // The kind picks the object name here and, in build, the field list the mapping lists are made
    // from.
    setObjectName(kind == Kind::Products ? QStringLiteral("FrmProductImport") : QStringLiteral("FrmClientImport"));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(805, 527);
    build();
}

TFrmProductImport::~TFrmProductImport() = default;

TFrmClientImport::TFrmClientImport(QWidget *owner, const QString &caption, std::function<void()> refreshOwner)
    : TFrmProductImport(owner, caption, std::move(refreshOwner), Kind::Customers)
{}

void TFrmProductImport::build()
{
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *pathLabel = new QLabel(QStringLiteral("Excel文档路径："), this);
    pathLabel->setStyleSheet(QStringLiteral("color: blue"));
    top->addWidget(pathLabel);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("LabeledEdit1"));
    m_path->setReadOnly(true);
    // The tooltip follows the read-only path, so a path too long for the box can still be read in
    // full.
    connect(m_path, &QLineEdit::textChanged, m_path, &QWidget::setToolTip);
    top->addWidget(m_path, 1);
    auto *choose = new QToolButton(this);
    choose->setObjectName(QStringLiteral("SpeedButton1"));
    choose->setText(QStringLiteral("..."));
    connect(choose, &QToolButton::clicked, this, &TFrmProductImport::chooseFile);
    top->addWidget(choose);
    top->addWidget(new QLabel(QStringLiteral("工作表："), this));
    m_sheets = new QComboBox(this);
    m_sheets->setObjectName(QStringLiteral("ComboBox1"));
    m_sheets->setMinimumWidth(140);
    // Only a choice by the clerk reloads through this signal. openWorkbook calls loadSheet itself
    // after filling the list.
    connect(m_sheets, &QComboBox::activated, this, &TFrmProductImport::loadSheet);
    top->addWidget(m_sheets);
    v->addLayout(top);

    auto *group = new QGroupBox(QStringLiteral("Excel列与数据库字段对应关系指定"), this);
    auto *g = new QGridLayout(group);
    const QList<ExcelImport::Field> &fs = ExcelImport::fields(m_kind);
    for (int i = 0; i < fs.size(); ++i) {
        // Four lists in the first row, three in each further row.
        const int row = i < 4 ? 0 : 1 + (i - 4) / 3;
        const int col = i < 4 ? i : (i - 4) % 3;
        auto *label = new QLabel(fs.at(i).label, group);
        label->setObjectName(QStringLiteral("Label_%1").arg(i + 1));
        auto *box = new QComboBox(group);
        // ComboBox1 is the sheet list, so the mapping lists start at ComboBox2. m_labels and
        // m_maps keep index i in step with fields(kind)[i].
        box->setObjectName(QStringLiteral("ComboBox%1").arg(i + 2));
        box->setMinimumWidth(100);
        g->addWidget(label, row, col * 2);
        g->addWidget(box, row, col * 2 + 1);
        m_labels << label;
        m_maps << box;
    }
    v->addWidget(group);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_rows = new SheetRowsModel(m_grid);
    m_grid->setModel(m_rows);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideRight);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu;
        QAction *del = menu.addAction(QStringLiteral("将选择的数据删除"));
        del->setObjectName(QStringLiteral("N1"));
        // The delete entry is offered but disabled while the grid is empty.
        del->setEnabled(m_rows->rowCount() > 0);
        if (menu.exec(m_grid->viewport()->mapToGlobal(p)) == del)
            removeSelectedRows();
    });
    v->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    m_fit = new QRadioButton(QStringLiteral("自适应表格列宽"), this);
    m_fit->setObjectName(QStringLiteral("RadioButton1"));
    m_even = new QRadioButton(QStringLiteral("平均分布各列宽"), this);
    m_even->setObjectName(QStringLiteral("RadioButton2"));
    m_even->setChecked(true);
    for (QRadioButton *b : {m_fit, m_even}) {
        connect(b, &QRadioButton::clicked, this, &TFrmProductImport::applyColumnWidths);
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("Btn_Ok"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TFrmProductImport::importRows);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    v->addLayout(bottom);
}

QList<QPair<QString, int>> TFrmProductImport::relabelTerms() const
{
    // Pairs of a field's column name and a term position for Settings::termAt. They are matched
    // against the fields case-insensitively when the dialog is shown.
    return {{"code", 12}, {"name", 13}, {"spec", 14}, {"unit", 15}, {"color", 25}};
}

QList<QPair<QString, int>> TFrmClientImport::relabelTerms() const { return {{"code", 4}, {"name", 5}, {"simple", 26}}; }

void TFrmProductImport::showEvent(QShowEvent *event)
{
    // The labels are relabelled on the first show only, so showing the dialog again does not apply
    // the terms twice.
    if (!m_relabelled) {
        m_relabelled = true;
        const QList<ExcelImport::Field> &fs = ExcelImport::fields(m_kind);
        for (const auto &[column, position] : relabelTerms())
            for (int i = 0; i < fs.size(); ++i)
                if (fs.at(i).column.compare(column, Qt::CaseInsensitive) == 0)
                    Relabel::apply(m_labels.at(i), Settings::termAt(position), QStringLiteral("："));
    }
    QDialog::showEvent(event);
}

void TFrmProductImport::chooseFile()
{
    const QString path = FileDialogs::instance().getOpenFileName(
        this, QString(), QString(), QStringLiteral("Excel 表格 (*.xls *.xlsx *.XLS *.XLSX)"));
    if (!path.isEmpty())
        openWorkbook(path);
}

bool TFrmProductImport::openWorkbook(const QString &path)
{
    // The path is shown first and the previous reader and sheet list are dropped. If the open
    // fails, the error is shown, no sheet is listed and false is returned.
    m_path->setText(path);
    m_reader.reset();
    m_sheets->clear();
    QString error;
    m_reader = WorkbookReader::open(path, &error);
    if (!m_reader) {
        MessageService::error(this, error);
        return false;
    }
    m_sheets->addItems(m_reader->sheetNames());
    m_sheets->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the first sheet is loaded by an explicit call.
    loadSheet();
    return true;
}

void TFrmProductImport::loadSheet()
{
    m_grid->setSortingEnabled(false); // rows go in in sheet order; the user may sort them afterwards
    m_rows->clear();
    for (QComboBox *box : std::as_const(m_maps))
        box->clear();
    // With no reader or no sheet chosen, the grid and the mapping lists stay empty.
    if (!m_reader || m_sheets->currentIndex() < 0)
        return;
    QString error;
    SheetCells cells;
    if (!m_reader->readCells(m_sheets->currentIndex(), &cells, &error)) {
        MessageService::error(this, error);
        return;
    }
    m_rows->setSheet(std::move(cells));
    const QStringList columns = m_rows->columns();
    // No column is sorted yet: enabling the sort must not reorder the rows it just received.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_grid->setSortingEnabled(true);
    // Sorting stays available through header clicks, but no indicator shows until the clerk sorts.
    m_grid->horizontalHeader()->setSortIndicatorShown(false);
    applyColumnWidths();
    for (QComboBox *box : std::as_const(m_maps)) {
        box->addItems(columns);
        // Index -1 leaves every list unmapped until the clerk chooses a column.
        box->setCurrentIndex(-1);
    }
    // From here on the code list's sheet columns sit one index further on than in the other lists.
    m_maps.first()->insertItem(0, kAutoCode);
    m_maps.first()->setCurrentIndex(-1);
}

void TFrmProductImport::applyColumnWidths()
{
    if (m_fit->isChecked()) {
        // "自适应表格列宽" sizes each column to its content; otherwise each column gets 70 pixels.
        m_grid->resizeColumnsToContents();
        return;
    }
    for (int c = 0; c < m_rows->columnCount(); ++c)
        m_grid->setColumnWidth(c, 70);
}

void TFrmProductImport::removeSelectedRows()
{
    if (m_rows->rowCount() == 0)
        return;
    QList<int> rows;
    for (const QModelIndex &i : m_grid->selectionModel()->selectedRows())
        rows << i.row();
    // With fewer than two selected rows, the current row is removed rather than the selection,
    // after a lighter question than the one for several rows.
    if (rows.size() < 2) {
        if (!MessageService::askBeforeLoss(this, QStringLiteral("你确定要删除当前选择记录吗？"),
                                           QStringLiteral("系统信息")))
            return;
        if (m_grid->currentIndex().isValid())
            m_rows->removeRows(m_grid->currentIndex().row(), 1);
        return;
    }
    if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定将所选择的数据删除? 注意：删除后不可恢复！"),
                                       QStringLiteral("系统信息")))
        return;
    // Removing from the highest row down keeps the indexes still to remove valid. For rows 2 and
    // 5, row 5 goes first and row 2 does not move.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : std::as_const(rows))
        m_rows->removeRows(r, 1);
}

bool TFrmProductImport::importRows()
{
    // A correction still open in its cell is imported as the clerk sees it.
    PendingInput::commit(this);
    const QString w = ExcelImport::word(m_kind);
    if (m_path->text().isEmpty()) {
        MessageService::information(this, QStringLiteral("请选择一个Excel文件！"));
        return false;
    }
    // Code and name must both be mapped. With "自动编号" chosen the code list's text is not empty, so
    // it passes.
    for (int i : {0, 1}) {
        if (m_maps.at(i)->currentText().isEmpty()) {
            MessageService::information(this, QStringLiteral("必须指定那一列为") + w
                                                  + (i == 0 ? QStringLiteral("编号！") : QStringLiteral("名称！")));
            m_maps.at(i)->setFocus();
            return false;
        }
    }
    if (!MessageService::askYesNo(this, QStringLiteral("您确定要将表格内的数据导入到系统中吗？")))
        return false;

    ExcelImport::Plan plan;
    plan.kind = m_kind;
    plan.autoCode = m_maps.first()->currentIndex() == 0;
    for (int i = 0; i < m_maps.size(); ++i) {
        // The code list holds "自动编号" first: its sheet columns start one further on.
        const int index = m_maps.at(i)->currentIndex();
        // Example: code list at index 0 ("自动编号") gives -1, and at index 3 gives sheet column 2.
        // Any other list at index 2 gives column 2, and an unmapped list (-1) gives -1.
        plan.sheetColumn << (index < 0 ? -1 : i == 0 ? index - 1 : index);
    }
    TFrmMessage *messages = TFrmMessage::obtain(this);
    const int rows = m_rows->recordCount();
    m_progress = new QProgressBar(m_grid);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // The range is at least 1, so an empty sheet still gives the bar a valid range.
    m_progress->setRange(0, std::max<int>(1, rows));
    m_progress->resize(200, m_progress->sizeHint().height());
    m_progress->move((m_grid->width() - 200) / 2, (m_grid->height() - m_progress->height()) / 2);
    m_progress->show();
    // The grid stops repainting while the rows are read from it.
    m_grid->setUpdatesEnabled(false);
    // The bar moves in steps of a hundredth so that a long import keeps the window alive at little cost.
    const int step = std::max<int>(1, rows / 100);
    // The records go one at a time from the grid's cells: the sheet is never laid out whole.
    const auto recordAt = [this](int r) { return m_rows->record(r); };
    m_last = ExcelImport::run(Database::con1(), plan, rows, recordAt, Clock::instance().today(), [this, step](int n) {
        if (n % step == 0) {
            m_progress->setValue(n);
            // Paints and timers are processed, while clicks and keys wait until the import is
            // over.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
    // Every failed row's line goes to the message window before the window is shown.
    for (const QString &line : std::as_const(m_last.failures))
        messages->addLine(line);
    delete m_progress;
    m_progress = nullptr;
    m_grid->setUpdatesEnabled(true);

    // Failures are shown in the message window along with their count in a box. A database error
    // gets its own box, and the success box appears only when there are neither failures nor an
    // error.
    if (!m_last.failures.isEmpty())
        messages->showIfText();
    if (!m_last.error.isEmpty())
        MessageService::error(this, m_last.error);
    if (!m_last.failures.isEmpty()) {
        MessageService::information(
            this, QStringLiteral("外部资料导入完成，\r\n\r\n共[%1]条数据导入失败！").arg(m_last.failures.size()));
        // The box gave the focus back to this dialog: the list of failed rows comes to the front again,
        // so that the clerk sees the rows and not only their count.
        if (FrmMessage)
            FrmMessage->bringToFront();
    } else if (m_last.error.isEmpty()) {
        MessageService::information(this, QStringLiteral("外部资料导入成功！"));
    }
    // Only an import that inserted rows is logged, with the word for the kind and the count.
    if (m_last.inserted > 0)
        OperationLog::write(OperationLog::kImport, w + QStringLiteral("资料导入%1条").arg(m_last.inserted));
    // The owner is refreshed whatever the outcome. The method returns true once the import has run
    // and false only for the refusals before it.
    if (m_refreshOwner)
        m_refreshOwner();
    return true;
}

void TFrmProductImport::openFor(TFrmMaster *owner)
{
    // The kind follows the owner's table: "ItemCode", in any case, opens the product import, and
    // every other table opens the customer import.
    const bool products = owner->description().table.compare(QLatin1String("ItemCode"), Qt::CaseInsensitive) == 0;
    // Importing adds records: it asks for the same right as adding one by hand.
    if (!RightsCheck::check(Rights::Tree::JCSJ, owner->description().rightNew, true, owner))
        return;
    const QString t = Settings::term(products ? Settings::Term::Product : Settings::Term::Customer);
    // The firm's term for products or customers titles the dialog, and the fixed captions are used
    // when that term is empty.
    const QString caption = t.isEmpty() ? (products ? QStringLiteral("产品资料导入") : QStringLiteral("客户资料导入"))
                                        : t + QStringLiteral("资料导入");
    // The owner's list read again, back on the row it showed, its footer sums recomputed.
    auto refresh = [owner] {
        DataSet *list = owner->list();
        if (!list->isActive())
            return;
        // The current row's code is remembered, so the list can return to that row after the
        // requery.
        const QVariant code = list->isEmpty() ? QVariant() : list->value(QStringLiteral("code"));
        try {
            list->requery();
            if (code.isValid())
                list->locate(QStringLiteral("code"), code);
        } catch (const DataSetError &e) {
            // A failed requery is reported on the owner, and the footer is still recomputed after
            // it.
            MessageService::error(owner, e.message());
        }
        owner->grid()->updateFooter();
    };
    // The firm's word for what is imported, else the window's caption: the log row always says which.
    OperationLog::write(OperationLog::kEnter, t.isEmpty() ? caption : t);
    // The dialog is owned here and destroyed when openFor returns after the modal run.
    std::unique_ptr<TFrmProductImport> dialog;
    if (products)
        dialog = std::make_unique<TFrmProductImport>(owner, caption, refresh);
    else
        dialog = std::make_unique<TFrmClientImport>(owner, caption, refresh);
    MessageService::modal(dialog.get());
}

void TFrmProductImport::hook(TFrmMaster *owner)
{
    QAction *act = owner->command(QStringLiteral("act_dr"));
    // The connection's context is the owner, so the command stops opening the import once the
    // owner is gone.
    QObject::connect(act, &QAction::triggered, owner, [owner] { openFor(owner); });
}
