#include "platform/report/ReportPreparer.h"
#include "platform/report/ReportLayoutCheck.h"
#include "platform/report/ReportObjectRenderer.h"

#include <QHash>
#include <QSet>
#include <map>
#include <unordered_map>

using namespace ReportUnits;

namespace {

const QString kTotalPagesToken = QStringLiteral("\x01TOTALPAGES\x01");

struct SourceEntry
{
    std::shared_ptr<ReportRowSource> src;
    int row = 0;
    QHash<QString, int> fieldIndex;
};

struct Agg
{
    const ReportExprNode *node = nullptr;
    const ReportBand *host = nullptr;
    const ReportBand *target = nullptr;
    double sum = 0, min = 0, max = 0;
    int count = 0;
    void reset()
    {
        sum = min = max = 0;
        count = 0;
    }
};

// One master band with what belongs to it.
struct DataGroup
{
    const ReportBand *master = nullptr;
    std::vector<const ReportBand *> headers; // outer first
    std::vector<const ReportBand *> footers; // in layout order: inner first
    std::vector<const ReportBand *> details;
};

class Run : public ReportRenderContext
{
public:
    Run(const ReportLayout &layout, const ReportDataRegistry &data, const ReportVariables &vars,
        const ReportFunctions &fns, const QDateTime &now, const std::vector<int> &pageTotals)
        : m_layout(layout)
        , m_data(data)
        , m_vars(vars)
        , m_fns(fns)
        , m_now(now)
        , m_pageTotals(pageTotals)
    {}

    QSet<QString> warnings;
    std::vector<PreparedPage> pages;
    std::vector<int> pageGroups; // per page: the numbering group it belongs to (a new one per reset)
    bool usedToken = false;
    // When set, pages leave `pages` as soon as their numbering group is closed (its page count known).
    const std::function<void(PreparedPage &)> *sink = nullptr;
    int sentPages = 0;

    // Hands every page before the current one to the sink once the current page opened a new numbering
    // group: those groups can get no further page. With `all`, the last page and its group too.
    void sendFinished(bool all)
    {
        if (!sink || pages.empty())
            return;
        const size_t n = all ? pages.size() : pages.size() - 1;
        if (n == 0 || (!all && pageGroups[n] == pageGroups[n - 1]))
            return;
        fillTotalPages(0, n);
        for (size_t p = 0; p < n; ++p)
            (*sink)(pages[p]);
        pages.erase(pages.begin(), pages.begin() + qsizetype(n));
        pageGroups.erase(pageGroups.begin(), pageGroups.begin() + qsizetype(n));
        sentPages += int(n);
    }

    // Puts each page's count into the texts that printed TOTALPAGES before it was known; the pages
    // [from, to) hold whole numbering groups.
    void fillTotalPages(size_t from, size_t to)
    {
        if (!usedToken)
            return;
        std::unordered_map<int, int> count;
        for (size_t p = from; p < to; ++p)
            ++count[pageGroups[p]];
        for (size_t p = from; p < to; ++p) {
            const QString total = QString::number(count[pageGroups[p]]);
            for (auto &i : pages[p].items)
                if (auto *t = std::get_if<PrimText>(&i.data))
                    if (t->text.contains(QChar(1))) {
                        t->text.replace(kTotalPagesToken, total);
                        // the count is never wider than the token its lines were laid out with
                        bool whole = true;
                        for (QString &line : t->lines)
                            whole = !line.replace(kTotalPagesToken, total).contains(QChar(1)) && whole;
                        if (!whole) // a token broken over two lines: the text's own lines
                            t->lines = t->text.split(u'\n');
                    }
        }
    }

    void run()
    {
        for (const auto &p : m_layout.pages())
            runDesignPage(*p);
    }

    // ---- ReportEvalContext ------------------------------------------------------------------------------
    QVariant field(const QString &dataSet, const QString &field, bool *ok) override
    {
        SourceEntry *e = dataSet.isEmpty() ? m_bandSource : entry(dataSet);
        if (!e || !e->src) {
            *ok = false;
            return {};
        }
        auto it = e->fieldIndex.constFind(field);
        int idx;
        if (it == e->fieldIndex.constEnd()) {
            idx = e->src->fieldIndex(field);
            e->fieldIndex.insert(field, idx);
        } else {
            idx = *it;
        }
        *ok = idx >= 0;
        if (idx < 0 || e->row < 0 || e->row >= e->src->rowCount())
            return {};
        return e->src->value(e->row, idx);
    }
    QVariant variable(const QString &name, bool *found) override { return m_vars.value(name, found); }
    QVariant special(const QString &n, bool *found) override
    {
        *found = true;
        if (n == u"PAGE#" || n == u"PAGE")
            return m_pageNo;
        if (n == u"TOTALPAGES") {
            const size_t page = size_t(sentPages) + pages.size();
            if (page <= m_pageTotals.size())
                return m_pageTotals[page - 1];
            usedToken = true;
            return kTotalPagesToken;
        }
        if (n == u"LINE#" || n == u"LINE")
            return m_lineNo;
        if (n == u"DATE")
            return m_now.date();
        if (n == u"TIME")
            return m_now.time();
        if (n == u"NOW")
            return m_now;
        *found = false;
        return {};
    }
    QVariant aggregate(const ReportExprNode *node) override
    {
        auto it = m_aggIndex.find(node);
        if (it == m_aggIndex.end())
            return 0.0;
        const Agg &a = m_aggs[it->second];
        if (node->name == u"SUM")
            return a.sum;
        if (node->name == u"COUNT")
            return double(a.count);
        if (node->name == u"AVG")
            return a.count ? a.sum / a.count : 0.0;
        if (node->name == u"MIN")
            return a.count ? a.min : 0.0;
        if (node->name == u"MAX")
            return a.count ? a.max : 0.0;
        return 0.0;
    }
    QVariant callFunction(const QString &name, const QVariantList &args, bool *found) override
    {
        const ReportFunctions::Fn *fn = m_fns.find(name);
        *found = fn != nullptr;
        return fn ? (*fn)(args) : QVariant();
    }
    void warn(const QString &m) override { warnings.insert(m); }
    std::shared_ptr<ReportRowSource> dataSource(const QString &name) override
    {
        SourceEntry *e = entry(name);
        return e ? e->src : nullptr;
    }
    const ReportTemplate &objectTemplate(const ReportObject &o) override
    {
        auto it = m_objTemplates.find(&o);
        if (it != m_objTemplates.end())
            return it->second;
        ReportTemplate t = ReportTemplate::parse(ReportLayoutCheck::objectExpressionText(o));
        for (const QString &e : t.errors())
            warn(QStringLiteral("%1：%2").arg(o.name, e));
        return m_objTemplates.emplace(&o, std::move(t)).first->second;
    }

private:
    SourceEntry *entry(const QString &name)
    {
        auto it = m_byName.constFind(name);
        if (it != m_byName.constEnd())
            return *it;
        SourceEntry *e = nullptr;
        const QString key = m_data.resolveKey(name).toLower();
        if (!key.isEmpty()) {
            auto found = m_entries.find(key);
            if (found == m_entries.end()) {
                auto fresh = std::make_unique<SourceEntry>();
                fresh->src = m_data.source(key);
                if (fresh->src)
                    fresh->row = fresh->src->currentRow();
                found = m_entries.emplace(key, std::move(fresh)).first;
            }
            e = found->second->src ? found->second.get() : nullptr;
        }
        if (!e)
            warn(QStringLiteral("数据集 %1 不存在或没有打开").arg(name));
        m_byName.insert(name, e);
        return e;
    }

    // ---- geometry ---------------------------------------------------------------------------------------
    double pageBottomLimit() const
    {
        double limit = m_page->pageHeightMm() - m_page->marginBottom;
        if (m_pageFooter && m_pageFooter->visible)
            limit -= pxToMm(m_pageFooter->height);
        if (m_inData && m_columnFooter && m_columnFooter->visible)
            limit -= pxToMm(m_columnFooter->height);
        if (m_inData)
            limit -= m_totalsRoomMm;
        return limit;
    }

    // ---- pages ------------------------------------------------------------------------------------------
    void startPage(bool firstOfDesign)
    {
        if (!pages.empty())
            m_lastPageItems = pages.back().items.size();
        PreparedPage p;
        p.widthMm = m_page->pageWidthMm();
        p.heightMm = m_page->pageHeightMm();
        p.printOffsetMm = QPointF(m_page->printOffsetLeft, m_page->printOffsetTop);
        p.background = m_page->background();
        // pages of a batch hold about as many items as the one before: grown once, not item by item
        p.items.reserve(m_lastPageItems);
        pages.push_back(std::move(p));
        if (m_pendingReset || pageGroups.empty()) {
            m_pendingReset = false;
            m_pageNo = 0;
            ++m_pageGroup;
        }
        ++m_pageNo;
        pageGroups.push_back(m_pageGroup);
        sendFinished(false);
        m_firstPageOfDesign = firstOfDesign;
        m_y = m_page->marginTop;
        m_pageHasBody = false;
        m_columnHeaderDone = false;
        m_pageMarks.clear();
        if (firstOfDesign && m_title)
            emitBand(m_title, false);
        if (m_pageHeader && (!firstOfDesign || m_pageHeader->printOnFirstPage))
            emitBand(m_pageHeader, false);
        if (m_inData) {
            printColumnHeader();
            // continuation sheets carry the running groups' headers (note number, customer, table heading)
            for (const auto &[level, header] : m_repeating)
                emitBand(header);
        }
    }

    void finishPage(bool last)
    {
        if (m_pageFooter && (!m_firstPageOfDesign || m_pageFooter->printOnFirstPage)
            && (!last || m_pageFooter->printOnLastPage)) {
            m_y = m_page->pageHeightMm() - m_page->marginBottom - pxToMm(m_pageFooter->height);
            // The footer shows the rows last printed on its page, never the row that is about to start the
            // next page (the next note's first line).
            std::vector<RowMark> now;
            for (const RowMark &m : m_pageMarks) {
                now.push_back({m.entry, m.entry->row});
                m.entry->row = m.row;
            }
            const int line = m_lineNo;
            if (!m_pageMarks.empty())
                m_lineNo = m_pageMarkLine;
            emitBand(m_pageFooter, false);
            for (const RowMark &m : now)
                m.entry->row = m.row;
            m_lineNo = line;
        }
        for (Agg &a : m_aggs) {
            const BandType t = a.host->type;
            if (!a.node->running
                && (t == BandType::PageFooter || t == BandType::PageHeader || t == BandType::ColumnFooter
                    || t == BandType::ColumnHeader))
                a.reset();
        }
    }

    void breakPage()
    {
        if (m_inData && m_columnHeaderDone)
            printColumnFooter();
        finishPage(false);
        startPage(false);
    }

    void printColumnHeader()
    {
        if (!m_columnHeader || m_columnHeaderDone)
            return;
        if (m_pageHasBody && m_y + pxToMm(m_columnHeader->height) > pageBottomLimit() + 1e-6) {
            // no room for the header and a row: the new page prints it (startPage while data runs)
            finishPage(false);
            startPage(false);
            return;
        }
        m_columnHeaderDone = true;
        if (m_columnHeader->visible)
            emitBand(m_columnHeader);
    }
    void printColumnFooter()
    {
        if (m_columnFooter && m_columnHeaderDone)
            emitBand(m_columnFooter, false);
        m_columnHeaderDone = false;
    }

    // ---- bands ------------------------------------------------------------------------------------------
    bool hasStretch(const ReportBand *b) const
    {
        for (const auto &o : b->objects())
            if (o->visible && o->type() == ReportObjectType::Memo && static_cast<const MemoObject &>(*o).stretch)
                return true;
        return false;
    }

    // Prints `b` at the current position, breaking the page first when it does not fit.
    void printBand(const ReportBand *b, bool dataRow)
    {
        if (m_pendingNewPage) {
            m_pendingNewPage = false;
            if (m_pageHasBody)
                breakPage();
            else if (m_pendingReset) { // nothing on this page yet: it becomes the group's first page
                m_pendingReset = false;
                m_pageNo = 1;
                pageGroups.back() = ++m_pageGroup;
                sendFinished(false);
            }
        }
        if (!b->visible) {
            if (dataRow)
                accumulate(b);
            return;
        }
        double heightPx = b->height;
        const bool stretch = hasStretch(b);
        if (stretch)
            heightPx = stretchedHeight(b);
        if (m_y + pxToMm(heightPx) > pageBottomLimit() + 1e-6 && m_pageHasBody)
            breakPage();
        if (dataRow)
            accumulate(b);
        if (stretch && m_y + pxToMm(heightPx) > pageBottomLimit() + 1e-6) {
            emitSplit(b); // longer than a page: continues on the next pages
        } else {
            if (b->printAtBottom && (b->type == BandType::GroupFooter || b->type == BandType::ReportSummary))
                m_y = qMax(m_y, pageBottomLimit() - pxToMm(heightPx)); // the totals box of a pre-printed form
            emitBand(b, stretch, heightPx);
        }
        if (b->type != BandType::ColumnHeader)
            m_pageHasBody = true;
        markPrinted();
        if (b->newPageAfter)
            m_pendingNewPage = true;
    }

    // Remembers which rows the page shows, for its footer.
    void markPrinted()
    {
        if (m_walked.empty())
            return;
        m_pageMarks.clear();
        for (SourceEntry *e : m_walked)
            m_pageMarks.push_back({e, e->row});
        m_pageMarkLine = m_lineNo;
    }

    // A band whose stretching memos need more than the page: each memo prints what fits, the rest goes on at
    // the top of the next page, until every text is out. Objects that do not stretch print once.
    void emitSplit(const ReportBand *b)
    {
        struct Piece
        {
            const MemoObject *memo;
            QString rest;
        };
        std::vector<Piece> pieces;
        const QPointF origin(m_page->marginLeft, m_y);
        auto &items = pages.back().items; // the first page only: breaking a page adds to `pages`
        double used = b->height;
        for (const auto &o : b->objects()) {
            const auto *m = o->type() == ReportObjectType::Memo ? static_cast<const MemoObject *>(o.get()) : nullptr;
            if (!m || !m->stretch || !o->visible) {
                ReportObjectRenderer::render(*o, origin, o->geometry.height(), *this, items);
                continue;
            }
            pieces.push_back({m, ReportObjectRenderer::memoText(*m, *this)});
        }
        double top = m_y;
        bool firstPiece = true;
        while (true) {
            bool more = false;
            double bottomPx = firstPiece ? used : 0;
            for (Piece &p : pieces) {
                if (p.rest.isEmpty())
                    continue;
                const double yPx = firstPiece ? p.memo->geometry.y() : 0;
                const double roomPx = mmToPx(pageBottomLimit() - top) - yPx;
                QString part;
                QString rest;
                ReportObjectRenderer::splitText(*p.memo, p.rest, roomPx, &part, &rest);
                double h = qMax(firstPiece ? p.memo->geometry.height() : 0.0,
                                ReportObjectRenderer::textHeightPx(*p.memo, part));
                if (!rest.isEmpty())
                    h = qMin(h, qMax(roomPx, 0.0)); // a piece that goes on fills its page, never the footer
                MemoObject shown(*p.memo);
                shown.geometry.moveTop(yPx);
                ReportObjectRenderer::render(shown, QPointF(m_page->marginLeft, top), h, *this, pages.back().items,
                                             &part);
                bottomPx = qMax(bottomPx, yPx + h);
                p.rest = rest;
                more = more || !rest.isEmpty();
            }
            m_y = top + pxToMm(bottomPx);
            if (!more)
                break;
            m_pageHasBody = true;
            markPrinted();
            breakPage();
            top = m_y;
            firstPiece = false;
        }
    }

    // Empty rows of the data band down to `limitMm`, so the grid of a pre-printed form is filled.
    void fillEmptyRows(const ReportBand *master, double limitMm)
    {
        if (!master || !master->fillEmptyRows || !master->visible || master->height <= 0)
            return;
        const double h = pxToMm(master->height);
        auto &items = pages.back().items;
        int rows = 0;
        while (m_y + h * (rows + 1) <= limitMm + 1e-6)
            ++rows;
        // The room left under the grid would print as a doubled rule or a strip above the totals: the last
        // empty row takes it up, so the grid meets the totals box.
        const double sliver = limitMm - m_y - h * rows;
        const double lastGrowsPx = sliver > 1e-6 ? mmToPx(sliver) : 0;
        for (int i = 0; i < rows; ++i) {
            const double grow = i + 1 == rows ? lastGrowsPx : 0;
            for (const auto &o : master->objects())
                ReportObjectRenderer::renderBlank(
                    *o, QPointF(m_page->marginLeft, m_y),
                    o->geometry.height() + (grow > 0 && growsWithRow(*o, master->height) ? grow : 0), items);
            m_y += h + pxToMm(grow);
        }
    }

    // The footers that close groups: when the data band fills empty rows, they follow the filled grid, on
    // a new page when they do not fit below the data. `belowMm`: room kept under them (a totals band at
    // the bottom that follows the data).
    void printFooters(const std::vector<const ReportBand *> &footers, const ReportBand *master, double belowMm = 0)
    {
        if (master && master->fillEmptyRows) {
            double need = belowMm;
            for (const ReportBand *f : footers)
                if (f->visible)
                    need += pxToMm(f->height);
            if (m_y + need > pageBottomLimit() + 1e-6 && m_pageHasBody)
                breakPage();
            fillEmptyRows(master, pageBottomLimit() - need);
        }
        for (const ReportBand *f : footers) {
            printBand(f, false);
            resetHostedBy(f);
        }
    }

    double stretchedHeight(const ReportBand *b)
    {
        double h = b->height;
        for (const auto &o : b->objects()) {
            if (!o->visible || o->type() != ReportObjectType::Memo)
                continue;
            const auto &m = static_cast<const MemoObject &>(*o);
            if (!m.stretch)
                continue;
            const double need = ReportObjectRenderer::textHeightPx(m, ReportObjectRenderer::memoText(m, *this));
            h = qMax(h, m.geometry.y() + qMax(m.geometry.height(), need));
        }
        return h;
    }

    // A cell, box or upright rule that ends at the bottom of its band (a horizontal rule stays put).
    static bool growsWithRow(const ReportObject &o, double bandHeightPx)
    {
        if (o.geometry.height() <= 0 || qAbs(o.geometry.bottom() - bandHeightPx) > 0.5)
            return false;
        switch (o.type()) {
        case ReportObjectType::Memo:
        case ReportObjectType::Rectangle:
            return true;
        case ReportObjectType::Line:
            return o.geometry.width() == 0;
        default:
            return false;
        }
    }

    void emitBand(const ReportBand *b, bool stretch = false, double heightPx = -1)
    {
        if (!b->visible)
            return; // a hidden band takes no room
        if (heightPx < 0)
            heightPx = b->height;
        const QPointF origin(m_page->marginLeft, m_y);
        auto &items = pages.back().items;
        for (const auto &o : b->objects()) {
            double h = o->geometry.height();
            // The cells of a row that reach its bottom grow with it, so the rules of a grown row meet.
            if (stretch && heightPx > b->height && growsWithRow(*o, b->height))
                h = heightPx - o->geometry.y();
            if (stretch && o->type() == ReportObjectType::Memo && static_cast<const MemoObject &>(*o).stretch
                && o->visible) {
                const auto &m = static_cast<const MemoObject &>(*o);
                const QString text = ReportObjectRenderer::memoText(m, *this);
                h = qMax(h, ReportObjectRenderer::textHeightPx(m, text));
                ReportObjectRenderer::render(*o, origin, h, *this, items, &text);
                continue;
            }
            ReportObjectRenderer::render(*o, origin, h, *this, items);
        }
        m_y += pxToMm(heightPx);
    }

    // ---- aggregates -------------------------------------------------------------------------------------
    void registerAggregates(const ReportPage &page, const ReportBand *defaultTarget)
    {
        m_aggs.clear();
        m_aggIndex.clear();
        m_aggsByTarget.clear();
        for (const auto &b : page.bands()) {
            for (const auto &o : b->objects()) {
                std::vector<const ReportExprNode *> nodes;
                const ReportTemplate *t = nullptr;
                if (o->type() == ReportObjectType::Memo)
                    t = &static_cast<const MemoObject &>(*o).compiled();
                else if (o->type() == ReportObjectType::Barcode || o->type() == ReportObjectType::CheckBox
                         || o->type() == ReportObjectType::MoneyBox)
                    t = &objectTemplate(*o);
                if (!t)
                    continue;
                if (o->type() == ReportObjectType::Memo)
                    for (const QString &e : t->errors())
                        warn(QStringLiteral("%1：%2").arg(o->name, e));
                for (const auto &s : t->segments())
                    if (s.expr)
                        s.expr->collectAggregates(nodes);
                for (const ReportExprNode *n : nodes) {
                    Agg a;
                    a.node = n;
                    a.host = b.get();
                    a.target = defaultTarget;
                    if (!n->bandName.isEmpty()) {
                        a.target = page.band(n->bandName);
                        if (!a.target) {
                            warn(QStringLiteral("%1：统计函数引用的区域 %2 不存在").arg(o->name, n->bandName));
                            a.target = defaultTarget;
                        }
                    }
                    m_aggIndex[n] = m_aggs.size();
                    m_aggs.push_back(a);
                }
            }
        }
        for (size_t i = 0; i < m_aggs.size(); ++i)
            if (m_aggs[i].target)
                m_aggsByTarget[m_aggs[i].target].push_back(i);
    }

    void accumulate(const ReportBand *b)
    {
        auto it = m_aggsByTarget.find(b);
        if (it == m_aggsByTarget.end())
            return;
        for (size_t i : it->second) {
            Agg &a = m_aggs[i];
            if (a.node->name == u"COUNT" && a.node->children.empty()) {
                ++a.count;
                continue;
            }
            const QVariant v = ReportExpression::evaluateAggregateArgument(*a.node, *this);
            const double d = ReportExpression::toNumber(v);
            a.sum += d;
            a.min = a.count ? qMin(a.min, d) : d;
            a.max = a.count ? qMax(a.max, d) : d;
            ++a.count;
        }
    }

    void resetHostedBy(const ReportBand *b)
    {
        for (Agg &a : m_aggs)
            if (a.host == b && !a.node->running)
                a.reset();
    }

    // ---- data -------------------------------------------------------------------------------------------
    QString groupValue(const ReportBand *header)
    {
        auto it = m_groupTemplates.find(header);
        if (it == m_groupTemplates.end()) {
            it = m_groupTemplates.emplace(header, ReportTemplate::parse(ReportLayoutCheck::groupConditionText(*header)))
                     .first;
            for (const QString &e : it->second.errors())
                warn(QStringLiteral("%1：%2").arg(header->name, e));
        }
        return it->second.evaluate(*this, QString());
    }

    // One walk over a master band's rows, with the group headers and footers around it.
    struct GroupWalk
    {
        const DataGroup &g;
        SourceEntry *e = nullptr;  // the master's data set; none: the master band prints once
        size_t levels = 0;         // the group headers around the master, outer first
        bool summaryBelow = false; // the report's totals band follows at the bottom of the last sheet
        double totalsRoomMm = 0;   // kept free on every sheet of a pre-printed form
        std::vector<QString> prev; // the group values of the row before
        int lineBase = 0;          // the row the line numbers count from
    };

    // A master band with its groups: for each row, the footers of the groups that end and the headers of
    // the groups that begin, then the row and its detail bands; the last footers after the last row.
    void runGroup(const DataGroup &g, bool lastGroup)
    {
        GroupWalk w{g};
        const int rows = masterRows(w);
        if (rows <= 0)
            return;
        SourceEntry *savedBand = m_bandSource;
        if (w.e)
            m_bandSource = w.e;
        const int savedRow = w.e ? w.e->row : 0;
        m_inData = true;
        printColumnHeader();
        keepTotalsRoom(w, lastGroup);
        if (w.e)
            m_walked.push_back(w.e);
        for (int r = 0; r < rows; ++r)
            printMasterRow(w, r);
        // a totals band at the bottom after the last data: the empty rows stop above it
        closeGroups(w, 0, rows - 1, w.summaryBelow ? pxToMm(m_summary->height) : 0);
        m_repeating.clear();
        printColumnFooter();
        m_inData = false;
        if (w.e) {
            w.e->row = savedRow;
            m_walked.pop_back();
        }
        m_bandSource = savedBand;
    }

    // The master's data set and how many rows it walks (a master without a data set prints once).
    int masterRows(GroupWalk &w)
    {
        w.levels = w.g.headers.size();
        w.prev.assign(w.levels, QString());
        if (w.g.master->dataSet.trimmed().isEmpty())
            return 1;
        w.e = entry(w.g.master->dataSet.trimmed());
        return w.e ? w.e->src->rowCount() : 0;
    }

    // A pre-printed form (rows filled down to a totals box at the bottom) keeps the box's room on every
    // sheet: each sheet has the same grid, and the last lines always share their sheet with the totals
    // instead of leaving them a sheet of empty rows.
    void keepTotalsRoom(GroupWalk &w, bool lastGroup)
    {
        w.summaryBelow = lastGroup && m_summary && m_summary->visible && m_summary->printAtBottom;
        w.totalsRoomMm = 0;
        if (w.g.master->fillEmptyRows) {
            for (const ReportBand *f : w.g.footers)
                if (f->visible && f->printAtBottom)
                    w.totalsRoomMm += pxToMm(f->height);
            if (w.summaryBelow)
                w.totalsRoomMm += pxToMm(m_summary->height);
        }
        m_totalsRoomMm = w.totalsRoomMm;
    }

    const ReportBand *footerFor(const GroupWalk &w, size_t level) const
    {
        const size_t idx = w.levels - 1 - level;
        return idx < w.g.footers.size() ? w.g.footers[idx] : nullptr;
    }

    // The first group level whose value differs from the row before; `levels` when none does.
    static size_t firstChanged(const GroupWalk &w, const std::vector<QString> &values)
    {
        for (size_t j = 0; j < w.levels; ++j)
            if (values[j] != w.prev[j])
                return j;
        return w.levels;
    }

    void printMasterRow(GroupWalk &w, int r)
    {
        if (w.e)
            w.e->row = r;
        m_lineNo = r - w.lineBase + 1;
        std::vector<QString> values(w.levels);
        for (size_t j = 0; j < w.levels; ++j)
            values[j] = groupValue(w.g.headers[j]);
        const size_t changed = r == 0 ? 0 : firstChanged(w, values);
        if (changed < w.levels) {
            if (r > 0) {
                closeGroups(w, changed, r - 1, 0);
                m_totalsRoomMm = w.totalsRoomMm;
                if (w.e)
                    w.e->row = r;
            }
            openGroups(w, changed, r);
        }
        printBand(w.g.master, true);
        for (const ReportBand *d : w.g.details)
            runDetail(d, w.e);
        w.prev = std::move(values);
    }

    // The footers of the groups from `level` inwards, innermost first, printed on the values of `lastRow`
    // (the last row of those groups). Footers take no totals room of their own.
    void closeGroups(GroupWalk &w, size_t level, int lastRow, double belowMm)
    {
        if (w.e)
            w.e->row = lastRow;
        m_lineNo = lastRow - w.lineBase + 1;
        std::vector<const ReportBand *> closing;
        for (size_t j = w.levels; j-- > level;)
            if (const ReportBand *f = footerFor(w, j))
                closing.push_back(f);
        m_totalsRoomMm = 0;
        printFooters(closing, w.g.master, belowMm);
    }

    // The headers of the groups from `level` inwards that begin at row `r`: their line numbering, page
    // breaks, aggregates and repeating on every page.
    void openGroups(GroupWalk &w, size_t level, int r)
    {
        while (!m_repeating.empty() && m_repeating.back().first >= level)
            m_repeating.pop_back();
        for (size_t j = level; j < w.levels; ++j)
            if (w.g.headers[j]->resetLineNumbers)
                w.lineBase = r;
        m_lineNo = r - w.lineBase + 1;
        for (size_t j = level; j < w.levels; ++j) {
            const ReportBand *h = w.g.headers[j];
            if (r > 0 && (h->startNewPage || h->resetPageNumbers))
                m_pendingNewPage = true;
            if (r > 0 && h->resetPageNumbers)
                m_pendingReset = true;
            resetHostedBy(h);
            printBand(h, false);
            if (h->repeatOnEveryPage)
                m_repeating.emplace_back(j, h);
        }
    }

    void runDetail(const ReportBand *d, SourceEntry *master)
    {
        SourceEntry *e = entry(d->dataSet.trimmed());
        if (!e)
            return;
        std::vector<std::pair<int, int>> links; // detail field, master field
        if (!d->linkFields.trimmed().isEmpty() && master) {
            for (const QString &pair : d->linkFields.split(u';', Qt::SkipEmptyParts)) {
                const QStringList lr = pair.split(u'=');
                if (lr.size() != 2)
                    continue;
                links.emplace_back(e->src->fieldIndex(lr[0].trimmed()), master->src->fieldIndex(lr[1].trimmed()));
            }
        }
        SourceEntry *saved = m_bandSource;
        const int savedLine = m_lineNo, savedRow = e->row;
        m_bandSource = e;
        m_walked.push_back(e);
        int line = 0;
        for (int r = 0; r < e->src->rowCount(); ++r) {
            bool match = true;
            for (const auto &[df, mf] : links)
                if (df < 0 || mf < 0
                    || ReportExpression::toText(e->src->value(r, df))
                           != ReportExpression::toText(master->src->value(master->row, mf))) {
                    match = false;
                    break;
                }
            if (!match)
                continue;
            e->row = r;
            m_lineNo = ++line;
            printBand(d, true);
        }
        e->row = savedRow;
        m_walked.pop_back();
        m_bandSource = saved;
        m_lineNo = savedLine;
    }

    void runDesignPage(const ReportPage &page)
    {
        m_page = &page;
        m_title = m_pageHeader = m_pageFooter = m_columnHeader = m_columnFooter = m_summary = nullptr;
        std::vector<DataGroup> groups;
        std::vector<const ReportBand *> pendingHeaders;
        for (const auto &bp : page.bands()) {
            const ReportBand *b = bp.get();
            switch (b->type) {
            case BandType::ReportTitle:
                if (!m_title)
                    m_title = b;
                break;
            case BandType::PageHeader:
                if (!m_pageHeader)
                    m_pageHeader = b;
                break;
            case BandType::PageFooter:
                if (!m_pageFooter)
                    m_pageFooter = b;
                break;
            case BandType::ColumnHeader:
                if (!m_columnHeader)
                    m_columnHeader = b;
                break;
            case BandType::ColumnFooter:
                if (!m_columnFooter)
                    m_columnFooter = b;
                break;
            case BandType::ReportSummary:
                if (!m_summary)
                    m_summary = b;
                break;
            case BandType::GroupHeader:
                pendingHeaders.push_back(b);
                break;
            case BandType::MasterData:
                groups.push_back(DataGroup{b, std::move(pendingHeaders), {}, {}});
                pendingHeaders.clear();
                break;
            case BandType::DetailData:
                if (groups.empty()) // a detail band without a master walks its rows on its own
                    groups.push_back(DataGroup{b, std::move(pendingHeaders), {}, {}}), pendingHeaders.clear();
                else
                    groups.back().details.push_back(b);
                break;
            case BandType::GroupFooter:
                if (!groups.empty())
                    groups.back().footers.push_back(b);
                break;
            }
        }
        if (!pendingHeaders.empty())
            warn(QStringLiteral("页面 %1 的分组页眉后没有主数据区域").arg(page.name));
        registerAggregates(page, groups.empty() ? nullptr : groups.front().master);
        m_inData = false;
        m_pendingNewPage = false;
        startPage(true);
        for (size_t i = 0; i < groups.size(); ++i)
            runGroup(groups[i], i + 1 == groups.size());
        if (m_summary)
            printBand(m_summary, false);
        finishPage(true);
    }

    const ReportLayout &m_layout;
    const ReportDataRegistry &m_data;
    const ReportVariables &m_vars;
    const ReportFunctions &m_fns;
    QDateTime m_now;
    const std::vector<int> &m_pageTotals; // per page, from a first pass; empty: TOTALPAGES is filled in after

    std::map<QString, std::unique_ptr<SourceEntry>> m_entries;
    QHash<QString, SourceEntry *> m_byName;
    SourceEntry *m_bandSource = nullptr;
    std::unordered_map<const ReportObject *, ReportTemplate> m_objTemplates;
    std::unordered_map<const ReportBand *, ReportTemplate> m_groupTemplates;
    std::vector<Agg> m_aggs;
    std::unordered_map<const ReportExprNode *, size_t> m_aggIndex;
    std::unordered_map<const ReportBand *, std::vector<size_t>> m_aggsByTarget;

    const ReportPage *m_page = nullptr;
    const ReportBand *m_title = nullptr, *m_pageHeader = nullptr, *m_pageFooter = nullptr;
    const ReportBand *m_columnHeader = nullptr, *m_columnFooter = nullptr, *m_summary = nullptr;
    struct RowMark
    {
        SourceEntry *entry;
        int row;
    };
    double m_y = 0;
    int m_pageNo = 0;
    int m_pageGroup = -1;
    size_t m_lastPageItems = 0;
    bool m_pendingReset = false;
    std::vector<SourceEntry *> m_walked; // data sets whose rows the bands are walking now, outer first
    std::vector<RowMark> m_pageMarks;    // their rows at the last band printed on this page
    int m_pageMarkLine = 0;
    std::vector<std::pair<size_t, const ReportBand *>> m_repeating; // group headers repeated per page, by level
    int m_lineNo = 0;
    bool m_inData = false;
    double m_totalsRoomMm = 0; // kept free under the rows of a pre-printed form for its totals
    bool m_pageHasBody = false;
    bool m_columnHeaderDone = false;
    bool m_pendingNewPage = false;
    bool m_firstPageOfDesign = true;
};

// TOTALPAGES used inside arithmetic needs the page count before the texts are made.
bool needsSecondPass(const ReportLayout &layout)
{
    for (ReportObject *o : layout.allObjects()) {
        if (o->type() != ReportObjectType::Memo)
            continue;
        for (const auto &s : static_cast<MemoObject *>(o)->compiled().segments()) {
            if (!s.expr || !s.expr->usesTotalPages())
                continue;
            const bool plain = s.expr->kind == ReportExprNode::Kind::Identifier;
            if (!plain)
                return true;
        }
    }
    return false;
}

// The page count each page prints: the pages of its numbering group (all pages when no group restarts).
std::vector<int> pageTotals(const std::vector<int> &groups)
{
    std::unordered_map<int, int> count;
    for (int g : groups)
        ++count[g];
    std::vector<int> out;
    out.reserve(groups.size());
    for (int g : groups)
        out.push_back(count[g]);
    return out;
}

} // namespace

ReportPreparer::ReportPreparer(const ReportLayout &layout, const ReportDataRegistry &data,
                               const ReportVariables &variables, const ReportFunctions &functions)
    : m_layout(layout)
    , m_data(data)
    , m_vars(variables)
    , m_fns(functions)
    , m_now(QDateTime::currentDateTime())
{}

bool ReportPreparer::prepare(PreparedReport *out, QString *error)
{
    m_warnings.clear();
    if (m_layout.pages().empty()) {
        if (error)
            *error = QStringLiteral("报表样式中没有页面，无法生成报表。");
        return false;
    }
    std::vector<int> totals;
    if (needsSecondPass(m_layout)) {
        Run first(m_layout, m_data, m_vars, m_fns, m_now, totals);
        first.run();
        totals = pageTotals(first.pageGroups);
    }
    Run run(m_layout, m_data, m_vars, m_fns, m_now, totals);
    if (m_sink)
        run.sink = &m_sink;
    run.run();
    if (m_sink)
        run.sendFinished(true);
    else
        run.fillTotalPages(0, run.pages.size());
    m_sentPages = run.sentPages;
    m_warnings = QStringList(run.warnings.begin(), run.warnings.end());
    m_warnings.sort();
    out->name = m_name;
    out->pages = std::move(run.pages);
    return true;
}
