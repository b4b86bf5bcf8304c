#pragma once
#include "delivery/SaleReportSums.h"
#include "delivery/SummaryQueries.h"
#include "delivery/SummaryTabs.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <optional>
#include <thread>

class DBGrid;
class DataSet;
class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class TPeriodButton;

// "送货报表统计": the summaries of the delivery notes over a period and a note state, the note list of
// the customer under the cursor, the lines behind the current summary row, exports, summary layouts and
// customer statements.
//
// The tabs, their data sets, grids, tool bars, layouts, hidden cost columns and captions are built from
// the summary-tab table (SummaryTabs): summary tab i is the table's i-th summary. Data sets and grids
// carry the table's object names (qry_fhrbb_kh ... qry_fhrbb_mx, DBGridEh1 ... DBGridEh10), so layouts
// and tests find them. Selecting a tab of m_summaryTabs runs that
// summary; runStatistics() ("统计(F1)") runs the current one. Each run rebuilds the report filter from the
// pickers and boxes; the detail list follows the summary's current row.
class TFSaleXSD_Report : public QDialog
{
    Q_OBJECT
public:
    inline static const QString kCaption = QStringLiteral("送货报表统计");
    inline static const QString kSection = QStringLiteral("FSaleXSD_Report");
    inline static const QString kAction = QStringLiteral("Act_SaleReport");

    explicit TFSaleXSD_Report(QWidget *owner);
    ~TFSaleXSD_Report() override;
    // The open window, or nullptr (what layouts read their data sets from).
    static TFSaleXSD_Report *instance();
    // The window's report data sets ("FSaleXSD_Report.fhrbb_kh" ... "FSaleXSD_Report.DZReport") in the
    // report engine's registry, with their fields, read from the open window (none open: no rows).
    static void registerReportData();
    static QStringList reportDataNames();

    // "统计(F1)": the current tab again.
    void runStatistics();
    // The tab control's change handler: runs the current tab.
    void Query();
    // Rebuilds the report filter from the pickers and the state boxes.
    void BuildReportFilter();
    const SummaryQueries::Filter &reportFilter() const { return m_filter; }
    // The firm's terms on tab captions, labels and column titles.
    void ApplyFieldCaptions();
    // Runs the statement query for the customer under the cursor of the customer summary (switching to
    // that tab first) and sets the report variables.
    void PrepareStatementReport();

    // The detail list is read one page at a time: a summary row may stand for tens of thousands of lines
    // while the grid shows a screenful. The rest is read when the user goes past the page, sorts, finds,
    // filters, exports or prints it; the footer shows the totals of every line from the start.
    static int detailPageRows();
    static void setDetailPageRows(int rows);
    // The pass that counts and adds the lines is cut by day into this many parts read at once (as many as
    // the machine has cores, at most four; 0 restores that).
    static int detailParts();
    static void setDetailParts(int parts);
    bool detailsComplete() const { return !m_detailsPartial; }
    // Reads the lines the detail list does not hold yet (nothing when it holds them all).
    void completeDetails();
    // Whether the product summary's detail list reads through the product's lines or the period's notes,
    // for the period of the report filter.
    SummaryQueries::Drive productDrive(const QVariant &itemCode) const;

    DataSet *summaryData(int tab) const { return m_summaries.value(tab); }
    DBGrid *summaryGrid(int tab) const { return m_summaryGrids.value(tab); }
    DataSet *noteList() const { return m_noteList; }
    DataSet *details() const { return m_details; }
    DataSet *statementData() const { return m_statement; }
    // The data set of an entry of the summary-tab table (nullptr for an entry of no such window).
    DataSet *dataOf(const SummaryTabs::Tab &tab) const;
    DBGrid *noteGrid() const { return m_noteGrid; }
    DBGrid *detailGrid() const { return m_detailGrid; }
    QAction *action(const QString &name) const { return m_actions.value(name); }

    // The month cell colour of the year tabs: red for an amount of zero, blue otherwise; the text as
    // shown (currency sign and thousands separators are ignored).
    static QColor monthCellColour(const QString &shownText);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTabWidget *TabNotes = nullptr;   // "单据列表"
    QTabWidget *TabDetails = nullptr; // "送货明细列表"
    TPeriodButton *PopupDate = nullptr;
    QDateEdit *m_fromDate = nullptr;
    QDateEdit *m_toDate = nullptr;
    QCheckBox *m_printedBox = nullptr;    // 已打印
    QCheckBox *m_signedBackBox = nullptr; // 已签回
    QCheckBox *m_paidBox = nullptr;       // 已收款
    QTabWidget *m_summaryTabs = nullptr;
    QLabel *m_dateLabel = nullptr;

    // construction (SaleReport.cpp)
    void buildActions();
    QWidget *buildRangeGroup();
    void buildSummaryTabs();
    // index: the summary's tab, -1 the note list.
    QToolBar *tabToolBar(const SummaryTabs::Tab &tab, int index, DBGrid *grid);
    void buildGrids();
    DataSet *makeDataSet(const QString &name);
    void FormShow();

    // running (SaleReportRun.cpp)
    void runTab(int tab);
    // A detail pass made while the summary ran, and the detail statement it was made for.
    struct DetailsAhead
    {
        SummaryQueries::Detail detail;
        SaleReportSums::Totals totals;
    };
    // Reads, alongside the summary of `entry` that is about to run, the totals of the lines its first row
    // will pick, where that row can be told without the summary (the year summaries); into `out`, left
    // empty when it cannot be told or read. An empty thread where there is nothing to read.
    std::jthread passAhead(const SummaryTabs::Tab &entry, std::optional<DetailsAhead> *out) const;
    void refreshDetails(int tab, const DetailsAhead *ahead = nullptr);
    void refreshNoteDetails();
    // What the current row of `ds`, the data set of `entry`, hands the entry's detail kind.
    SummaryQueries::Pick pickOf(const DataSet &ds, const SummaryTabs::Tab &entry) const;
    // `ahead`: a pass already made, used when it was made for `st`.
    void openDetails(const SummaryQueries::Detail &st, const DetailsAhead *ahead = nullptr);
    void openData(DataSet *ds, const SummaryQueries::Statement &st);
    void formatFields(DataSet *ds);
    // Keeps the line count and sums of the detail list's totals and gives the first page's line numbers.
    QList<qint64> keepDetailTotals(const SaleReportSums::Totals &totals);
    // A footer figure of the detail list: total -1 the line count, 0..3 the sums of countt, money, cb
    // and lr (over every line, also those not read yet); and how it is shown.
    double detailFigure(const DBGrid &grid, int total, const QString &field) const;
    static QString detailFooterText(int total, double figure);
    void completeDetailsLater();
    void hideCostColumns();
    DBGrid *gridOf(const SummaryTabs::Tab &tab) const;
    QString shortDate(const QDate &d) const;

    // tools, exports, printing (SaleReportPrint.cpp)
    void findIn(DBGrid *grid);
    void filterIn(DBGrid *grid, const QStringList &fields, const QString &defaultField);
    void exportGrid(DBGrid *grid, const QString &title);
    void exportDetails();
    void exportAllDetails();
    // kind: 0 preview, 1 print, 2 design, 3 chart.
    void runLayout(const SummaryTabs::Tab &tab, int index, int kind);
    void printStatement(bool print, bool choose);
    void batchStatements();
    void openBatchStatements();

    SummaryQueries::Filter m_filter;
    QHash<int, DataSet *> m_summaries;
    QHash<int, DBGrid *> m_summaryGrids;
    DataSet *m_noteList = nullptr;
    DataSet *m_details = nullptr;
    DataSet *m_statement = nullptr;
    DBGrid *m_noteGrid = nullptr;
    DBGrid *m_detailGrid = nullptr;
    QSplitter *m_topSplitter = nullptr; // summaries | note list
    QHash<QString, QAction *> m_actions;
    QMenu *m_previewMenu = nullptr;
    QMenu *m_printMenu = nullptr;
    QAction *m_printChosenAction = nullptr;   // "选择格式打印" in the print menu
    QAction *m_previewChosenAction = nullptr; // "选择格式预览" in the preview menu
    // The detail statement of the current row and, while only its first page is held, its totals.
    SummaryQueries::Detail m_detailStatement;
    bool m_detailsPartial = false;
    bool m_completeQueued = false;
    int m_detailRows = 0;
    QList<double> m_detailSums; // countt, money, cb, lr
    bool m_shown = false;
    bool m_running = false;
};
