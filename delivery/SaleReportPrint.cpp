// Tools of the reports window: find, filter, Excel exports, summary layouts and customer statements.
#include "delivery/SaleReport.h"

#include "delivery/BatchStatementSetup.h"
#include "delivery/FrmBatchPrintAccount.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/office/GridExcelExport.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FilterDialog.h"
#include "platform/widgets/LocateDialog.h"
#include "platform/widgets/MessageService.h"
#include "shell/LayoutStore.h"
#include "shell/ListLayoutRun.h"
#include "shell/LoginContext.h"
#include "shell/PrintServices.h"
#include "shell/RightsCheck.h"
#include "shell/RightsTree.h"
#include "shell/SelectReportLayout.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QTabWidget>
#include <memory>

namespace {
const QString kStatementClass = QStringLiteral("B");

QString firstVisibleField(const DBGrid *grid)
{
    for (const DBGridColumn &c : grid->columns())
        if (c.visible)
            return c.fieldName;
    return {};
}
} // namespace

void TFSaleXSD_Report::findIn(DBGrid *grid)
{
    if (!grid)
        return;
    if (grid == m_detailGrid)
        completeDetails();
    const int pos = grid->currentIndex().isValid() ? grid->currentIndex().column() : -1;
    LocateDialog::run(grid,
                      pos >= 0 && pos < grid->columnCount() ? grid->columnAt(pos).fieldName : firstVisibleField(grid));
}

void TFSaleXSD_Report::filterIn(DBGrid *grid, const QStringList &fields, const QString &defaultField)
{
    if (!grid)
        return;
    if (grid == m_detailGrid)
        completeDetails();
    // The default field first, the others as designed; fields the grid no longer shows are left out.
    QStringList offered{defaultField};
    for (const QString &f : fields)
        if (f.compare(defaultField, Qt::CaseInsensitive) != 0)
            offered << f;
    offered.removeIf([grid](const QString &f) { return grid->findColumn(f) < 0; });
    FilterDialog::run(grid, offered, QStringLiteral("过滤"));
}

void TFSaleXSD_Report::exportGrid(DBGrid *grid, const QString &title)
{
    if (grid == m_detailGrid)
        completeDetails();
    if (grid)
        ExportGridToExcel(grid, title, windowTitle());
}

void TFSaleXSD_Report::exportDetails()
{
    DataSet *customers = m_summaries.value(SummaryTabs::tabOf(SummaryQueries::Summary::Customer));
    const QString name = customers && customers->isActive() && !customers->isEmpty()
                             ? customers->value(QStringLiteral("clientname")).toString()
                             : QString();
    exportGrid(m_detailGrid, TabDetails->tabText(0) + u'(' + name + u')');
}

void TFSaleXSD_Report::exportAllDetails()
{
    // A grid of its own with the detail grid's columns over every line of the period and state; freed on
    // every way out.
    auto data = std::make_unique<DataSet>(Database::con1());
    auto grid = std::make_unique<DBGrid>();
    grid->setObjectName(m_detailGrid->objectName());
    auto *model = new DataSetModel(data.get(), grid.get());
    grid->setSourceModel(model);
    grid->setColumns(m_detailGrid->columns());
    try {
        openData(data.get(), SummaryQueries::allDetails(m_filter));
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
        return;
    }
    exportGrid(grid.get(), TabDetails->tabText(0) + QStringLiteral("(所有客户)"));
}

void TFSaleXSD_Report::PrepareStatementReport()
{
    const int customerTab = SummaryTabs::tabOf(SummaryQueries::Summary::Customer);
    if (m_summaryTabs->currentIndex() != customerTab)
        m_summaryTabs->setCurrentIndex(customerTab); // runs the customer summary
    LoginContext &ctx = LoginContext::instance();
    ctx.PrintName = QStringLiteral("[对账单]");
    // The period of the figures: the filter the last run built, which the statement query uses as well.
    ReportVariables &vars = ReportVariables::global();
    vars.set(QStringLiteral("开始时间"), shortDate(m_filter.from));
    vars.set(QStringLiteral("截止时间"), shortDate(m_filter.to));
    vars.set(QStringLiteral("制单人"), ctx.CurUserName);
    DataSet *customers = m_summaries.value(customerTab);
    const QVariant code = customers && customers->isActive() && !customers->isEmpty()
                              ? customers->value(QStringLiteral("clientcode"))
                              : QVariant(QString());
    try {
        openData(m_statement, SummaryQueries::statement(m_filter, code));
    } catch (const DataSetError &e) {
        m_statement->close();
        MessageService::error(this, e.message());
    }
}

void TFSaleXSD_Report::printStatement(bool print, bool choose)
{
    PrepareStatementReport();
    // What is printed is the statement's own lines, so their count decides whether there is anything.
    const qint64 rows = m_statement->isActive() ? m_statement->recordCount() : 0;
    if (choose)
        SelectReportLayout::open(kStatementClass, print, rows, this);
    else
        PrintServices::PrintDefaultReport(kStatementClass, rows, print, this);
}

void TFSaleXSD_Report::batchStatements()
{
    // Without the layout store there is no statement layout to print with.
    if (!LayoutStore().exists())
        return;
    openBatchStatements();
}

void TFSaleXSD_Report::openBatchStatements()
{
    BatchStatementSetup setup;
    setup.from = m_fromDate->date();
    setup.to = m_toDate->date();
    setup.printed = m_printedBox->isChecked();
    setup.signedBack = m_signedBackBox->isChecked();
    setup.paid = m_paidBox->isChecked();
    TFrmBatchPrintAccount::openFrom(setup, this);
}

void TFSaleXSD_Report::runLayout(const SummaryTabs::Tab &tab, int index, int kind)
{
    const bool notes = index < 0;
    DataSet *ds = dataOf(tab);
    if (!ds->isActive() || ds->isEmpty()) {
        MessageService::information(this, PrintServices::kEmptyMessage, QStringLiteral("提示"));
        return;
    }
    // Designing a stored layout is a right of the layout maintenance.
    if (kind == 2 && !RightsCheck::check(Rights::Tree::XTWH, Rights::XTWH::PrintStyleEdit, true, this))
        return;

    ListLayoutRun::Request request;
    request.code = kind == 3 ? tab.chartCode : tab.layoutCode;
    // The title is the caption as shown of the tab the entry names (the note list prints under the
    // customer summary's caption).
    const SummaryTabs::Tab *titled = SummaryTabs::named(tab.layoutTitleOf);
    const int titleIndex = titled ? int(SummaryTabs::summaries().indexOf(titled)) : -1;
    request.title = (titleIndex >= 0 ? m_summaryTabs->tabText(titleIndex) : tab.caption)
                    + (kind == 3 ? QStringLiteral("(图形)") : QString());
    request.mode = kind == 1   ? ListLayoutRun::Mode::Print
                   : kind == 2 ? ListLayoutRun::Mode::Design
                               : ListLayoutRun::Mode::Preview;
    request.owner = this;
    // The period printed is that of the figures: the filter their query was built from.
    request.variables = {{QStringLiteral("开始时间"), shortDate(m_filter.from)},
                         {QStringLiteral("截止时间"), shortDate(m_filter.to)},
                         {QStringLiteral("制单人"), LoginContext::instance().CurUserName}};
    if (!ListLayoutRun::exists(request.code)) {
        ListLayoutRun::run(request); // tells the user the layout is missing; nothing else happens
        return;
    }
    {
        // The layout walks the summary's rows; the details follow once afterwards, also after an error.
        ScrollHandlerGuard guard(*ds, ScrollHandlerGuard::AttachOnly);
        try {
            ListLayoutRun::run(request);
        } catch (const DataSetError &e) {
            MessageService::error(this, e.message());
        }
    }
    if (notes)
        refreshNoteDetails();
    else
        refreshDetails(index);
}
