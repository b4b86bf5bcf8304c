/*
 * Implements the designer's layout edits as free functions over the report model. Objects are
 * found by name through the layout, and bands by page index and band index. An object's stored
 * geometry is relative to its band; paperRect and bandOrigin turn it into paper coordinates by
 * stacking band heights below the top margin. Bands and objects are placed at a chosen index by
 * taking out the tail of the page's or band's list, appending the new entry, then re-appending the
 * tail. Copy and paste carry objects through a throwaway one-page layout serialized with
 * ReportLayoutIO, and the out-of-paper check and its message build on paperRect and clerkLabel.
 */
#include "platform/report/designer/DesignerOps.h"
#include "platform/report/ReportLayoutIO.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace DesignerOps {

namespace {

// One row of the band table: the type, its place in the usual top-to-bottom order, and the UTF-8
// caption shown for it.
struct BandInfo
{
    BandType type;
    int rank;
    const char *caption;
};

// Ranks run 0..9 in listed order; bandRank and bandCaption scan this table linearly, so a type
// absent here gets rank 4 and its plain type name.
const BandInfo kBands[] = {
    {BandType::ReportTitle, 0, "报表标题"},   {BandType::PageHeader, 1, "页眉"},
    {BandType::ColumnHeader, 2, "栏头"},      {BandType::GroupHeader, 3, "分组头"},
    {BandType::MasterData, 4, "主数据"},      {BandType::DetailData, 5, "明细数据"},
    {BandType::GroupFooter, 6, "分组尾"},     {BandType::ColumnFooter, 7, "栏尾"},
    {BandType::ReportSummary, 8, "报表合计"}, {BandType::PageFooter, 9, "页脚"},
};

// Bounds-checked lookup: a negative or too-large index yields null instead of indexing out of
// range.
ReportPage *pageAt(const ReportLayout &layout, int index)
{
    if (index < 0 || index >= int(layout.pages().size()))
        return nullptr;
    return layout.pages()[size_t(index)].get();
}

// Null when either the page or the band index is out of range, so callers need a single null
// check.
ReportBand *bandAtIndex(const ReportLayout &layout, int pageIndex, int bandIndex)
{
    ReportPage *p = pageAt(layout, pageIndex);
    if (!p || bandIndex < 0 || bandIndex >= int(p->bands().size()))
        return nullptr;
    return p->bands()[size_t(bandIndex)].get();
}

// The named objects that exist, in the order given (duplicates dropped).
std::vector<ReportObject *> objectsOf(const ReportLayout &layout, const QStringList &names)
{
    std::vector<ReportObject *> out;
    // An object named twice, or reached by two names, appears once, so a move or resize is never
    // applied to it twice.
    QSet<ReportObject *> seen;
    for (const QString &n : names)
        if (ReportObject *o = layout.findObject(n); o && !seen.contains(o)) {
            seen.insert(o);
            out.push_back(o);
        }
    return out;
}

// Sizes in layout pixels; a Line starts 100 wide with zero height, i.e. horizontal. The return
// after the switch covers values outside the listed cases.
QSizeF defaultSize(ReportObjectType t)
{
    switch (t) {
    case ReportObjectType::Memo:
        return {96, 20};
    case ReportObjectType::Line:
        return {100, 0};
    case ReportObjectType::Rectangle:
        return {100, 50};
    case ReportObjectType::Picture:
        return {80, 80};
    case ReportObjectType::Barcode:
        return {160, 48};
    case ReportObjectType::CheckBox:
        return {16, 16};
    case ReportObjectType::MoneyBox:
        return {220, 40};
    case ReportObjectType::Chart:
        return {300, 200};
    }
    return {96, 20};
}

} // namespace

int bandRank(BandType t)
{
    for (const auto &b : kBands)
        if (b.type == t)
            return b.rank;
    // 4 is MasterData's rank, so addBand places an unlisted type as it would master data.
    return 4;
}

QString bandCaption(BandType t)
{
    for (const auto &b : kBands)
        if (b.type == t)
            return QString::fromUtf8(b.caption);
    return bandTypeName(t);
}

QString objectCaption(ReportObjectType t)
{
    switch (t) {
    case ReportObjectType::Memo:
        return QStringLiteral("文本");
    case ReportObjectType::Line:
        return QStringLiteral("线条");
    case ReportObjectType::Rectangle:
        return QStringLiteral("矩形");
    case ReportObjectType::Picture:
        return QStringLiteral("图片");
    case ReportObjectType::Barcode:
        return QStringLiteral("条码");
    case ReportObjectType::CheckBox:
        return QStringLiteral("复选框");
    case ReportObjectType::MoneyBox:
        return QStringLiteral("金额栏");
    case ReportObjectType::Chart:
        return QStringLiteral("图表");
    }
    return objectTypeName(t);
}

// An object without a band, or whose band has no page, reports its stored geometry unchanged.
QRectF paperRect(const ReportObject *o)
{
    const ReportBand *b = o->band();
    const ReportPage *p = b ? b->page() : nullptr;
    if (!p)
        return o->geometry;
    return o->geometry.translated(bandOrigin(*p, bandIndexOf(*p, b)));
}

// Only the position changes. Example: paper top-left (50, 80), wanted (60, 80): the stored
// geometry shifts 10 right, keeping its size.
void setPaperPos(ReportObject *o, QPointF paperTopLeft)
{
    const QRectF now = paperRect(o);
    o->geometry.translate(paperTopLeft - now.topLeft());
}

// x is the left margin for every band; y starts at the top margin and adds the heights of earlier
// bands. Example: top margin 40 px, bands 40 and 24 tall: band 2 starts at y = 104. An index past
// the end gives the bottom of the last band.
QPointF bandOrigin(const ReportPage &page, int bandIndex)
{
    double y = ReportUnits::mmToPx(page.marginTop);
    const auto &bands = page.bands();
    for (int i = 0; i < bandIndex && i < int(bands.size()); ++i)
        y += bands[size_t(i)]->height;
    return {ReportUnits::mmToPx(page.marginLeft), y};
}

// Matches by pointer identity; -1 when the band is not on this page.
int bandIndexOf(const ReportPage &page, const ReportBand *band)
{
    const auto &bands = page.bands();
    for (size_t i = 0; i < bands.size(); ++i)
        if (bands[i].get() == band)
            return int(i);
    return -1;
}

// A y in the top margin maps to band 0 and one below all bands to the last band. Example: top 40,
// heights 40 and 24: y = 70 gives 0, y = 90 gives 1, y = 500 gives 1.
int bandAt(const ReportPage &page, double y)
{
    const auto &bands = page.bands();
    if (bands.empty())
        return -1;
    double top = ReportUnits::mmToPx(page.marginTop);
    if (y < top)
        return 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        top += bands[i]->height;
        if (y < top)
            return int(i);
    }
    return int(bands.size()) - 1;
}

// Tries suffixes 1, 2, ... until findBand finds no band of that name anywhere in the layout.
QString uniqueBandName(const ReportLayout &layout, BandType type)
{
    const QString prefix = bandTypeName(type);
    for (int i = 1;; ++i) {
        const QString n = prefix + QString::number(i);
        if (!layout.findBand(n))
            return n;
    }
}

// Returns -1 when the page index is invalid.
int addBand(ReportLayout &layout, int pageIndex, BandType type)
{
    ReportPage *p = pageAt(layout, pageIndex);
    if (!p)
        return -1;
    // After the last band that usually stands above or level with it.
    int at = 0;
    const auto &bands = p->bands();
    for (size_t i = 0; i < bands.size(); ++i)
        if (bandRank(bands[i]->type) <= bandRank(type))
            at = int(i) + 1;
    // Named while every band is still on the page, so the names of bands about to be taken out
    // still count as used.
    const QString name = uniqueBandName(layout, type);
    std::vector<std::unique_ptr<ReportBand>> tail;
    // Taking bands from `at` onward in order and re-adding them after the new band leaves the new
    // band at index `at`.
    while (int(p->bands().size()) > at)
        tail.push_back(p->takeBand(p->bands()[size_t(at)].get()));
    auto band = std::make_unique<ReportBand>(type);
    band->name = name;
    // Data bands start 24 px tall, every other kind 40 px.
    band->height = type == BandType::MasterData || type == BandType::DetailData ? 24 : 40;
    p->addBand(std::move(band));
    for (auto &b : tail)
        p->addBand(std::move(b));
    return at;
}

bool removeBand(ReportLayout &layout, int pageIndex, int bandIndex)
{
    ReportBand *b = bandAtIndex(layout, pageIndex, bandIndex);
    if (!b)
        return false;
    // The owning pointer returned by takeBand is dropped here, so the band is destroyed.
    b->page()->takeBand(b);
    return true;
}

QString addObject(ReportLayout &layout, int pageIndex, int bandIndex, ReportObjectType type, QPointF pos,
                  const QString &memoText)
{
    // An invalid page or band yields an empty name.
    ReportBand *b = bandAtIndex(layout, pageIndex, bandIndex);
    if (!b)
        return {};
    auto obj = createReportObject(type);
    obj->geometry = QRectF(pos, defaultSize(type));
    // The cast relies on createReportObject producing a MemoObject for the Memo type; an empty
    // memoText keeps the new memo's own text.
    if (type == ReportObjectType::Memo && !memoText.isEmpty())
        static_cast<MemoObject *>(obj.get())->setText(memoText);
    // The name comes from the layout's addObject, not from this function.
    return layout.addObject(b, std::move(obj))->name;
}

bool removeObjects(ReportLayout &layout, const QStringList &names)
{
    bool any = false;
    for (const QString &n : names)
        any = layout.removeObject(n) || any;
    return any;
}

void insertObjectAt(ReportBand *band, int index, std::unique_ptr<ReportObject> object)
{
    // An index past the end appends and a negative one puts the object first; the tail is then
    // re-added behind it.
    index = std::clamp(index, 0, int(band->objects().size()));
    std::vector<std::unique_ptr<ReportObject>> tail;
    while (int(band->objects().size()) > index)
        tail.push_back(band->takeObject(band->objects()[size_t(index)].get()));
    band->addObject(std::move(object));
    for (auto &o : tail)
        band->addObject(std::move(o));
}

bool moveObjects(ReportLayout &layout, const QStringList &names, double dx, double dy)
{
    const auto objs = objectsOf(layout, names);
    // Moving stored band-relative geometry keeps each object in its band; no objects or a zero
    // move reports no change.
    if (objs.empty() || (dx == 0 && dy == 0))
        return false;
    for (ReportObject *o : objs)
        o->geometry.translate(dx, dy);
    return true;
}

bool resizeObjects(ReportLayout &layout, const QStringList &names, double dw, double dh)
{
    bool any = false;
    for (ReportObject *o : objectsOf(layout, names)) {
        // Sizes never go below zero. Example: width 10 with dw = -15 becomes 0; a width already 0
        // stays unchanged and counts as no change.
        const double w = std::max(0.0, o->geometry.width() + dw);
        const double h = std::max(0.0, o->geometry.height() + dh);
        if (w != o->geometry.width() || h != o->geometry.height()) {
            o->geometry.setSize({w, h});
            any = true;
        }
    }
    return any;
}

// `geometry` is band-relative; false for an unknown name or an identical rectangle.
bool setGeometry(ReportLayout &layout, const QString &name, const QRectF &geometry)
{
    ReportObject *o = layout.findObject(name);
    if (!o || o->geometry == geometry)
        return false;
    o->geometry = geometry;
    return true;
}

// Only bands of the object's own page are targets; an invalid index or the current band gives
// false.
bool moveToBand(ReportLayout &layout, const QString &name, int bandIndex)
{
    ReportObject *o = layout.findObject(name);
    if (!o || !o->band() || !o->band()->page())
        return false;
    ReportPage *p = o->band()->page();
    if (bandIndex < 0 || bandIndex >= int(p->bands().size()))
        return false;
    ReportBand *target = p->bands()[size_t(bandIndex)].get();
    if (target == o->band())
        return false;
    // Read before the take, while the object still belongs to its band and its paper position can
    // be computed.
    const QPointF paper = paperRect(o).topLeft();
    auto owned = o->band()->takeObject(o);
    // Re-expressed against the target band. Example: paper top 120, target origin y 104: the
    // stored top becomes 16.
    owned->geometry.moveTopLeft(paper - bandOrigin(*p, bandIndex));
    target->addObject(std::move(owned));
    return true;
}

// Fewer than two distinct objects gives false; the reference is the first found name, since
// objectsOf keeps the given order.
bool align(ReportLayout &layout, const QStringList &names, Align how)
{
    const auto objs = objectsOf(layout, names);
    if (objs.size() < 2)
        return false;
    const QRectF ref = paperRect(objs.front());
    bool any = false;
    for (size_t i = 1; i < objs.size(); ++i) {
        const QRectF r = paperRect(objs[i]);
        QPointF to = r.topLeft();
        switch (how) {
        case Align::Left:
            to.setX(ref.left());
            break;
        case Align::Right:
            // Example: reference right edge 200, width 50: the object's left moves to 150.
            to.setX(ref.right() - r.width());
            break;
        case Align::Top:
            to.setY(ref.top());
            break;
        case Align::Bottom:
            to.setY(ref.bottom() - r.height());
            break;
        case Align::HCenter:
            to.setX(ref.center().x() - r.width() / 2);
            break;
        case Align::VCenter:
            to.setY(ref.center().y() - r.height() / 2);
            break;
        }
        if (to != r.topLeft()) {
            setPaperPos(objs[i], to);
            any = true;
        }
    }
    return any;
}

bool sameSize(ReportLayout &layout, const QStringList &names, SameSize how)
{
    const auto objs = objectsOf(layout, names);
    if (objs.size() < 2)
        return false;
    // Sizes are band-independent, so stored sizes are compared directly.
    const QSizeF ref = objs.front()->geometry.size();
    bool any = false;
    for (size_t i = 1; i < objs.size(); ++i) {
        QSizeF s = objs[i]->geometry.size();
        // Width and Both copy the width; Height and Both copy the height.
        if (how != SameSize::Height)
            s.setWidth(ref.width());
        if (how != SameSize::Width)
            s.setHeight(ref.height());
        if (s != objs[i]->geometry.size()) {
            objs[i]->geometry.setSize(s);
            any = true;
        }
    }
    return any;
}

static bool restack(ReportLayout &layout, const QStringList &names, bool front)
{
    bool any = false;
    const auto objs = objectsOf(layout, names);
    // Keep the chosen objects' order among themselves.
    std::vector<ReportObject *> ordered = objs;
    // Groups the chosen objects by band (by band address) and within a band by drawing order.
    std::sort(ordered.begin(), ordered.end(), [](ReportObject *a, ReportObject *b) {
        if (a->band() != b->band())
            return a->band() < b->band();
        const auto &v = a->band()->objects();
        auto ia = std::find_if(v.begin(), v.end(), [&](const auto &p) { return p.get() == a; });
        auto ib = std::find_if(v.begin(), v.end(), [&](const auto &p) { return p.get() == b; });
        return ia < ib;
    });
    // Each sent object goes to index 0, so walking in reverse keeps their order: A before B
    // becomes B first, then A in front of it, giving A, B at the start.
    if (!front)
        std::reverse(ordered.begin(), ordered.end());
    for (ReportObject *o : ordered) {
        ReportBand *band = o->band();
        const auto &v = band->objects();
        // Checked before the move: whether the object already stood at that end of its band.
        const bool already = front ? v.back().get() == o : v.front().get() == o;
        auto owned = band->takeObject(o);
        // After the take, the size is the end position, so a front move appends.
        insertObjectAt(band, front ? int(band->objects().size()) : 0, std::move(owned));
        any = any || !already;
    }
    return any;
}

bool bringToFront(ReportLayout &layout, const QStringList &names) { return restack(layout, names, true); }
bool sendToBack(ReportLayout &layout, const QStringList &names) { return restack(layout, names, false); }

// A non-positive grid returns the value unchanged. Example: 13 on grid 5: round(2.6) = 3, giving
// 15.
double snap(double value, double grid)
{
    if (grid <= 0)
        return value;
    return std::round(value / grid) * grid;
}

QByteArray copyObjects(const ReportLayout &layout, const QStringList &names)
{
    const auto objs = objectsOf(layout, names);
    if (objs.empty())
        return {};
    // The clip layout holds one page with one band; band-relative positions are kept, and the band
    // height is the lowest stored bottom among the copies.
    ReportLayout clip;
    ReportPage *p = clip.addPage();
    ReportBand *b = p->addBand(BandType::MasterData, QStringLiteral("Clip"), 0);
    double maxBottom = 0;
    for (ReportObject *o : objs) {
        b->addObject(o->clone());
        maxBottom = std::max(maxBottom, o->geometry.bottom());
    }
    b->height = maxBottom;
    return ReportLayoutIO::save(clip);
}

// Empty when the band is invalid, the data is empty, loading fails or the clip has no page;
// objects of every band on the clip's first page are pasted.
QStringList pasteObjects(ReportLayout &layout, int pageIndex, int bandIndex, const QByteArray &data, QPointF offset)
{
    ReportBand *target = bandAtIndex(layout, pageIndex, bandIndex);
    ReportLayout clip;
    QString error;
    if (!target || data.isEmpty() || !ReportLayoutIO::load(data, &clip, &error) || clip.pages().empty())
        return {};
    QStringList out;
    for (const auto &b : clip.pages().front()->bands())
        for (const auto &o : b->objects()) {
            auto copy = o->clone();
            // The offset is added to each copy's stored, band-relative geometry.
            copy->geometry.translate(offset);
            out << layout.addObject(target, std::move(copy))->name;
        }
    return out;
}

bool locate(const ReportLayout &layout, const QString &name, int *pageIndex, int *bandIndex)
{
    ReportObject *o = layout.findObject(name);
    if (!o || !o->band() || !o->band()->page())
        return false;
    // Null out-pointers are skipped, so callers can ask for only one index.
    if (pageIndex)
        *pageIndex = pageIndexOf(layout, o->band()->page());
    if (bandIndex)
        *bandIndex = bandIndexOf(*o->band()->page(), o->band());
    return true;
}

// Matches by pointer; -1 when the page is not in the layout.
int pageIndexOf(const ReportLayout &layout, const ReportPage *page)
{
    const auto &pages = layout.pages();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].get() == page)
            return int(i);
    return -1;
}

QStringList objectsOutsidePaper(const ReportLayout &layout, int pageIndex)
{
    // Example: on a page W px wide, a right edge at W + 0.4 is not listed, one at W + 0.6 is.
    constexpr double kTolerance = 0.5; // a rounding of the pixel grid is no overrun
    QStringList out;
    const auto &pages = layout.pages();
    for (int pi = 0; pi < int(pages.size()); ++pi) {
        if (pageIndex >= 0 && pi != pageIndex)
            continue;
        const ReportPage &page = *pages[size_t(pi)];
        const double width = ReportUnits::mmToPx(page.pageWidthMm());
        const double height = ReportUnits::mmToPx(page.pageHeightMm());
        for (const auto &band : page.bands())
            for (const auto &o : band->objects()) {
                // Normalized so a rectangle with negative width or height is checked by its real
                // edges.
                const QRectF r = paperRect(o.get()).normalized();
                if (r.left() < -kTolerance || r.top() < -kTolerance || r.right() > width + kTolerance
                    || r.bottom() > height + kTolerance)
                    out << o->name;
            }
    }
    return out;
}

QString clerkLabel(const ReportObject &o)
{
    QString shown;
    switch (o.type()) {
    case ReportObjectType::Memo:
        shown = static_cast<const MemoObject &>(o).text();
        break;
    case ReportObjectType::Barcode:
        shown = static_cast<const BarcodeObject &>(o).expression;
        break;
    case ReportObjectType::CheckBox:
        shown = static_cast<const CheckBoxObject &>(o).expression;
        break;
    case ReportObjectType::MoneyBox:
        shown = static_cast<const MoneyBoxObject &>(o).expression;
        break;
    case ReportObjectType::Chart:
        shown = static_cast<const ChartObject &>(o).title;
        break;
    default:
        break;
    }
    // Whitespace runs collapse to single spaces; with no text left, the trimmed data field is
    // shown instead.
    shown = shown.simplified();
    if (shown.isEmpty())
        shown = o.dataField.trimmed();
    constexpr int kLongest = 24;
    // Text over 24 characters keeps 23 and gains an ellipsis, so labels stay at most 24 long.
    if (shown.size() > kLongest)
        shown = shown.left(kLongest - 1) + QStringLiteral("…");
    // Position in millimetres with one decimal, from the paper rectangle.
    const QRectF at = paperRect(&o);
    const QString where = QStringLiteral("左 %1 毫米，上 %2 毫米")
                              .arg(ReportUnits::pxToMm(at.left()), 0, 'f', 1)
                              .arg(ReportUnits::pxToMm(at.top()), 0, 'f', 1);
    if (shown.isEmpty())
        return QStringLiteral("%1（%2）").arg(objectCaption(o.type()), where);
    return QStringLiteral("%1“%2”（%3）").arg(objectCaption(o.type()), shown, where);
}

QString outsidePaperMessage(const ReportLayout &layout, const QStringList &names)
{
    if (names.isEmpty())
        return {};
    // At most 20 objects are described; names not found in the layout are skipped silently.
    constexpr int kListed = 20;
    QStringList lines;
    for (const QString &n : names.mid(0, kListed))
        if (const ReportObject *o = layout.findObject(n))
            lines << clerkLabel(*o);
    if (names.size() > kListed)
        lines << QStringLiteral("等%1个对象").arg(names.size());
    return QStringLiteral("以下对象超出了纸张范围，超出的部分不会打印：\n%1\n请移动这些对象，或加大纸张。")
        .arg(lines.join(QLatin1Char('\n')));
}

} // namespace DesignerOps
