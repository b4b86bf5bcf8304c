// Running the summaries of the reports window: the report filter, each tab's query, the detail list that
// follows the current row, field formats, cost columns and the firm's terms.
#include "delivery/SaleReport.h"
#include "delivery/SaleReportSums.h"
#include "delivery/SaleReportWait.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/Database.h"
#include "platform/db/ParallelReads.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/DisplayFormats.h"
#include "shell/MainWindow.h"
#include "shell/Relabel.h"
#include "shell/SettingsService.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <optional>

namespace {
QString percent(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2).remove(QRegularExpression("\\.?0+$")) + u'%';
}

// How a column reads: the summaries' money figures, as their entries give them, as amounts; the note
// columns as the note description shows them (amounts, prices with their decimals, discounts as typed).
std::function<QString(const QVariant &)> formatOf(const QString &name)
{
    for (const SummaryTabs::Tab &tab : SummaryTabs::all())
        for (const NoteDescription::GridColumn &c : tab.columns)
            if (c.figure && c.footer == NoteDescription::Footer::Money
                && c.name.compare(name, Qt::CaseInsensitive) == 0)
                return DisplayFormats::money;
    return NoteDescription::displayFormat(NoteDescription::shownAs(name));
}

void setTitle(DBGrid *grid, const QString &field, const std::function<QString(const QString &)> &title)
{
    const int pos = grid->findColumn(field);
    if (pos >= 0)
        grid->setColumnTitleAt(pos, title(grid->columnAt(pos).title));
}
} // namespace

void TFSaleXSD_Report::runStatistics() { runTab(m_summaryTabs->currentIndex()); }

void TFSaleXSD_Report::Query() { runTab(m_summaryTabs->currentIndex()); }

void TFSaleXSD_Report::BuildReportFilter()
{
    m_filter.from = m_fromDate->date();
    m_filter.to = m_toDate->date();
    m_filter.printed = m_printedBox->isChecked();
    m_filter.signedBack = m_signedBackBox->isChecked();
    m_filter.paid = m_paidBox->isChecked();
}

void TFSaleXSD_Report::openData(DataSet *ds, const SummaryQueries::Statement &st)
{
    ds->close();
    ds->open(st.sql, st.binds);
    formatFields(ds);
}

void TFSaleXSD_Report::runTab(int tab)
{
    if (tab < 0 || tab >= SummaryTabs::summaries().size())
        return;
    const SummaryTabs::Tab &entry = *SummaryTabs::summaries().at(tab);
    BuildReportFilter();
    DataSet *ds = m_summaries.value(tab);
    std::optional<DetailsAhead> ahead;
    {
        // Joined before the details are refreshed, whichever way the summary ends.
        const std::jthread aheadPass = passAhead(entry, &ahead);
        // The row-change refreshes wait while the summary reopens; they are attached again on every way
        // out, an error included, so the next row change refreshes the details again.
        ScrollHandlerGuard summaryGuard(*ds, ScrollHandlerGuard::AttachOnly);
        ScrollHandlerGuard noteGuard(*m_noteList, ScrollHandlerGuard::AttachOnly);
        try {
            SlowQueryWait wait(this, Database::con1());
            openData(ds, SummaryQueries::summary(*entry.summary, m_filter));
        } catch (const DataSetError &e) {
            MessageService::error(this, e.message());
        }
    }
    refreshDetails(tab, ahead ? &*ahead : nullptr);
    if (DBGrid *grid = m_summaryGrids.value(tab); grid && isVisible())
        grid->setFocus();

    // A summary whose row opens the note list (the customer summary) shows the notes beside it; the
    // others take the whole width.
    const QList<int> sizes = m_topSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (entry.opensNoteList && sizes.value(1) == 0)
        m_topSplitter->setSizes({total * 45 / 100, total - total * 45 / 100});
    else if (!entry.opensNoteList && sizes.value(1) != 0)
        m_topSplitter->setSizes({total, 0});

    // The run has shown a page and refilled grids, which leave layout and paint requests for the next turn
    // of the event loop. Taken at once they join the window's next paint, instead of painting the page and
    // the grids' scroll bars a second time right after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (DBGrid *g : findChildren<DBGrid *>())
        g->settleLayout();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

void TFSaleXSD_Report::refreshDetails(int tab, const DetailsAhead *ahead)
{
    DataSet *ds = m_summaries.value(tab);
    if (!ds)
        return;
    const SummaryTabs::Tab &entry = *SummaryTabs::summaries().at(tab);
    try {
        const SummaryQueries::Pick pick = pickOf(*ds, entry);
        if (entry.opensNoteList) {
            // The customer's lines replace whatever the note list's own refresh would show.
            ScrollHandlerGuard noteGuard(*m_noteList, ScrollHandlerGuard::AttachOnly);
            openData(m_noteList, SummaryQueries::noteList(m_filter, pick.key));
        }
        // A summary whose rows pick no lines leaves no other summary's lines under it.
        openDetails(entry.detail ? SummaryQueries::detailOf(*entry.detail, m_filter, pick) : SummaryQueries::noDetail(),
                    ahead);
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
}

SummaryQueries::Pick TFSaleXSD_Report::pickOf(const DataSet &ds, const SummaryTabs::Tab &entry) const
{
    // The row's values that pick the lines; an empty summary picks by an empty value.
    SummaryQueries::Pick pick;
    pick.empty = !ds.isActive() || ds.isEmpty();
    pick.key = QString();
    if (pick.empty)
        return pick;
    if (!entry.detailField.isEmpty())
        pick.key = ds.value(entry.detailField);
    if (!entry.detail)
        return pick;
    if (!entry.detail->yearField.isEmpty())
        pick.year = ds.value(entry.detail->yearField);
    if (entry.detail->choosesDrive)
        pick.drive = productDrive(pick.key);
    return pick;
}

namespace {
// The one row of a count or totals statement, or a DataSetError with the database's reason.
QSqlQuery oneRow(QSqlDatabase db, const SummaryQueries::Statement &st)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(st.sql))
        throw DataSetError(Database::describeError(q.lastError()));
    for (const QVariant &v : st.binds)
        q.addBindValue(DataSet::toStorage(v));
    if (!q.exec() || !q.next())
        throw DataSetError(Database::describeError(q.lastError()));
    return q;
}

qint64 countOf(const SummaryQueries::Statement &st, QSqlDatabase db = Database::con1())
{
    return oneRow(std::move(db), st).value(0).toLongLong();
}

// The totals of the detail `st` from its pass cut into `parts` (one part: the whole pass) over `db`, the
// program's connection or one of its own to `file`. Tens of thousands of lines are counted and added in
// parts read at once on connections of their own when `mayCut`; else, or when a part cannot be read, the
// one pass runs on `db`.
SaleReportSums::Totals passTotals(QSqlDatabase db, const QString &file, bool mayCut, const SummaryQueries::Detail &st,
                                  const QList<SummaryQueries::Statement> &parts, int pageRows)
{
    if (!SaleReportSums::install(db))
        throw DataSetError(QStringLiteral("明细合计无法计算：数据库连接不可用"));
    std::optional<QList<QVariantList>> rows;
    if (parts.size() > 1 && mayCut
        && countOf(SummaryQueries::detailNoteCount(st, SummaryQueries::kNotesWorthCutting), db)
               >= SummaryQueries::kNotesWorthCutting) {
        QList<ParallelReads::Read> reads;
        for (const SummaryQueries::Statement &part : parts)
            reads << ParallelReads::Read{part.sql, part.binds};
        rows = ParallelReads::firstRows(file, reads, &SaleReportSums::install);
    }
    if (!rows) {
        const QSqlQuery q = oneRow(db, parts.size() == 1 ? parts.first() : SummaryQueries::detailTotals(st, pageRows));
        QVariantList row;
        for (int i = 0; i < 6; ++i)
            row << q.value(i);
        rows = QList<QVariantList>{row};
    }
    SaleReportSums::Totals all;
    for (const QVariantList &row : *rows) {
        const auto part = SaleReportSums::totalsOf(row);
        if (!part)
            throw DataSetError(QStringLiteral("明细列表无法读取：合计无效"));
        all.add(*part, pageRows);
    }
    return all;
}
} // namespace

SummaryQueries::Drive TFSaleXSD_Report::productDrive(const QVariant &itemCode) const
{
    // Both counts read index entries only, and the second stops where the answer is known.
    const qint64 lines = countOf(SummaryQueries::productLineCount(itemCode));
    const qint64 cap = SummaryQueries::periodNoteCap(lines);
    if (cap <= 0)
        return SummaryQueries::Drive::Key;
    return SummaryQueries::narrower(lines, countOf(SummaryQueries::periodNoteCount(m_filter, cap)));
}

void TFSaleXSD_Report::refreshNoteDetails()
{
    const SummaryTabs::Tab &entry = SummaryTabs::noteList();
    try {
        openDetails(entry.detail ? SummaryQueries::detailOf(*entry.detail, m_filter, pickOf(*m_noteList, entry))
                                 : SummaryQueries::noDetail());
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
}

namespace {
int g_detailPageRows = 200;
int g_detailParts = 0; // the machine's
} // namespace

int TFSaleXSD_Report::detailPageRows() { return g_detailPageRows; }

void TFSaleXSD_Report::setDetailPageRows(int rows) { g_detailPageRows = std::max(1, rows); }

int TFSaleXSD_Report::detailParts() { return g_detailParts > 0 ? g_detailParts : ParallelReads::parts(); }

void TFSaleXSD_Report::setDetailParts(int parts) { g_detailParts = std::max(0, parts); }

std::jthread TFSaleXSD_Report::passAhead(const SummaryTabs::Tab &entry, std::optional<DetailsAhead> *out) const
{
    // A year summary's first row is its earliest year and the first name in it, which the notes' indexes
    // give at once; the summary itself adds up every note of the period before it shows a row. Its lines
    // are read meanwhile on a connection of the pass's own, unless the program's connection holds
    // changes of an open transaction that only it sees.
    if (!entry.detail || entry.detail->yearField.isEmpty() || entry.detail->choosesDrive
        || Database::inTransaction(Database::con1()))
        return {};
    const SummaryQueries::DetailKind &kind = *entry.detail;
    const SummaryQueries::Filter filter = m_filter;
    const QString file = Database::fileName(Database::kCon1);
    const int pageRows = g_detailPageRows + 1;
    const int parts = detailParts();
    return ParallelReads::alongside(
        file,
        [=, &kind](const QSqlDatabase &db) {
            try {
                const QString date = oneRow(db, SummaryQueries::firstDateOf(filter)).value(0).toString();
                bool ok = false;
                const int year = date.left(4).toInt(&ok);
                if (!ok)
                    return;
                SummaryQueries::Pick pick;
                pick.empty = false;
                pick.key = oneRow(db, SummaryQueries::firstNameIn(kind, filter, year)).value(0);
                pick.year = year;
                const SummaryQueries::Detail detail = SummaryQueries::detailOf(kind, filter, pick);
                const QList<SummaryQueries::Statement> cut =
                    SummaryQueries::detailTotalsByDays(detail, pageRows, parts);
                if (!cut.isEmpty())
                    *out = DetailsAhead{detail, passTotals(db, file, true, detail, cut, pageRows)};
            } catch (const DataSetError &) {
                // No rows, or a read that failed: the details are read after the summary as always.
            }
        },
        nullptr);
}

void TFSaleXSD_Report::openDetails(const SummaryQueries::Detail &st, const DetailsAhead *ahead)
{
    m_detailStatement = st;
    m_detailsPartial = false;
    // One line more than a page tells whether there are more.
    const int pageRows = g_detailPageRows + 1;
    const QList<SummaryQueries::Statement> parts = SummaryQueries::detailTotalsByDays(st, pageRows, detailParts());
    if (parts.isEmpty()) {
        openData(m_details, st);
        return;
    }
    // One pass over the lines gives the footer totals and the first page's line numbers; the page itself
    // is then read by number.
    // A pass made ahead for this very statement stands for it (the summary's first row was as told).
    const bool made = ahead && ahead->detail.sql == st.sql && ahead->detail.binds == st.binds;
    QSqlDatabase db = Database::con1();
    const QList<qint64> page = keepDetailTotals(
        made ? ahead->totals
             : passTotals(db, Database::fileName(Database::kCon1), !Database::inTransaction(db), st, parts, pageRows));
    openData(m_details, SummaryQueries::linesByNumber(page));
    if (m_detailRows <= g_detailPageRows)
        return;
    m_detailsPartial = true;
    m_detailGrid->updateFooter();
}

QList<qint64> TFSaleXSD_Report::keepDetailTotals(const SaleReportSums::Totals &totals)
{
    m_detailRows = int(totals.lines);
    m_detailSums.clear();
    for (int i = 0; i < 4; ++i)
        m_detailSums << totals.sum(i);
    return totals.firstNumbers;
}

double TFSaleXSD_Report::detailFigure(const DBGrid &grid, int total, const QString &field) const
{
    // The totals kept from the pass belong to the detail list on screen, not to a grid made with its
    // columns (the export of every line), which holds all of its rows.
    const bool partial = m_detailsPartial && &grid == m_detailGrid;
    if (total < 0)
        return partial ? m_detailRows : grid.model()->rowCount();
    return partial ? m_detailSums.value(total) : grid.footerSum(0, grid.findColumn(field));
}

QString TFSaleXSD_Report::detailFooterText(int total, double figure)
{
    if (total < 0)
        return QString::number(qint64(figure));
    return total == 0 ? QString::number(figure, 'g', 15) : DisplayFormats::money(figure);
}

void TFSaleXSD_Report::completeDetailsLater()
{
    if (!m_detailsPartial || m_completeQueued)
        return;
    m_completeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_completeQueued = false;
            completeDetails();
        },
        Qt::QueuedConnection);
}

void TFSaleXSD_Report::completeDetails()
{
    if (!m_detailsPartial)
        return;
    m_detailsPartial = false;
    // The user stays on the line and at the place of the list where they were.
    const int row = m_details->currentRow();
    QScrollBar *bar = m_detailGrid->verticalScrollBar();
    const int pos = bar->value();
    const QModelIndex at = m_detailGrid->currentIndex();
    try {
        openData(m_details, m_detailStatement);
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
        return;
    }
    if (row > 0 && row < m_details->recordCount()) {
        m_details->setCurrentRow(row);
        m_detailGrid->setCurrentIndex(m_detailGrid->model()->index(row, at.isValid() ? at.column() : 0));
    }
    bar->setValue(pos);
}

void TFSaleXSD_Report::formatFields(DataSet *ds)
{
    for (int i = 0; i < ds->fieldCount(); ++i) {
        DataSetField *f = ds->field(i);
        const QString name = f->name();
        if (auto format = formatOf(name))
            f->setFormatter(std::move(format));
        else if (name.compare(QStringLiteral("A_Points"), Qt::CaseInsensitive) == 0)
            f->setFormatter(percent);
        else if (name.compare(QStringLiteral("orderdate"), Qt::CaseInsensitive) == 0)
            f->setFormatter(DisplayFormats::storedDate);
        else if (name == QStringLiteral("dy") || name == QStringLiteral("sh") || name == QStringLiteral("sk")
                 || name == QStringLiteral("zf"))
            f->setCheckBox(true);
    }
}

QString TFSaleXSD_Report::shortDate(const QDate &d) const { return d.toString(QStringLiteral("yyyy-MM-dd")); }

DBGrid *TFSaleXSD_Report::gridOf(const SummaryTabs::Tab &tab) const
{
    if (&tab == &SummaryTabs::noteList())
        return m_noteGrid;
    if (&tab == &SummaryTabs::details())
        return m_detailGrid;
    return m_summaryGrids.value(int(SummaryTabs::summaries().indexOf(&tab)));
}

DataSet *TFSaleXSD_Report::dataOf(const SummaryTabs::Tab &tab) const
{
    if (&tab == &SummaryTabs::noteList())
        return m_noteList;
    if (&tab == &SummaryTabs::details())
        return m_details;
    if (&tab == &SummaryTabs::statement())
        return m_statement;
    return m_summaries.value(int(SummaryTabs::summaries().indexOf(&tab)));
}

void TFSaleXSD_Report::hideCostColumns()
{
    // Cost and profit columns the firm keeps from view. They leave the grid altogether, so neither
    // "显示所有字段" nor an export brings them back.
    for (const SummaryTabs::Tab &tab : SummaryTabs::all()) {
        DBGrid *grid = gridOf(tab);
        for (const SummaryTabs::CostRow &hide : tab.costRows) {
            if (!grid || !Settings::switchedOff(hide.row))
                continue;
            QList<DBGridColumn> cols = grid->columns();
            cols.removeIf(
                [&](const DBGridColumn &c) { return c.fieldName.compare(hide.field, Qt::CaseInsensitive) == 0; });
            grid->setColumns(cols);
        }
    }
}

void TFSaleXSD_Report::ApplyFieldCaptions()
{
    const QString date = Settings::term(Settings::Term::DeliveryDate);
    if (!date.isEmpty())
        Relabel::apply(m_dateLabel, date, QStringLiteral("："));
    // Tab captions and column titles, each as its entry says.
    const QList<const SummaryTabs::Tab *> &summaries = SummaryTabs::summaries();
    for (int index = 0; index < summaries.size(); ++index) {
        const SummaryTabs::Tab &tab = *summaries.at(index);
        if (int(tab.captionTerm) == 0)
            continue;
        const QString t = Settings::term(tab.captionTerm);
        if (!t.isEmpty())
            m_summaryTabs->setTabText(index, QString(t).remove(QLatin1Char(' ')) + tab.captionSuffix);
    }
    for (const SummaryTabs::Tab &tab : SummaryTabs::all()) {
        DBGrid *grid = gridOf(tab);
        // The note list and the detail list show note columns: the description says which take the word.
        for (const NoteDescription::GridColumn &c : tab.columns)
            if (c.termed && grid)
                setTitle(grid, c.name, [&](const QString &designed) {
                    const QString t = NoteDescription::termedTitle(c, designed);
                    return t.isEmpty() ? designed : t;
                });
        for (const SummaryTabs::Relabel &r : tab.relabels) {
            const QString t = Settings::term(r.term);
            if (t.isEmpty() || !grid)
                continue;
            setTitle(grid, r.field, [&](const QString &designed) {
                return r.word.isEmpty() ? Relabel::title(designed, t) : Relabel::replaced(designed, r.word, t);
            });
        }
    }
}
