/*
 * Implements the report layout tree, in which a layout owns pages, a page owns bands and a band
 * owns objects, each held by unique_ptr. The add calls take ownership and set the child's
 * back-pointer to its owner. The take calls hand ownership back and clear that pointer. The copy
 * constructors rebuild the whole subtree through those same add calls, so every back-pointer in a
 * copy points into the copy. Name lookups ignore case and return the first match in page, band and
 * object order; the layout-level add and rename calls keep object names unique across the layout.
 * Fixed tables map paper names to sizes, and band and object types to their stored names.
 */
#include "platform/report/ReportModel.h"
#include "platform/report/ReportTemplate.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

// ---- memo -------------------------------------------------------------------------------------------

MemoObject::MemoObject() : ReportObject(ReportObjectType::Memo) {}
// Defined here rather than in the header because destroying m_compiled needs the complete
// ReportTemplate type, which only this file includes.
MemoObject::~MemoObject() = default;

// m_compiled is not carried over, so the copy parses its own text on its first compiled() call.
MemoObject::MemoObject(const MemoObject &other)
    : ReportObject(other)
    , font(other.font)
    , hAlign(other.hAlign)
    , vAlign(other.vAlign)
    , wordWrap(other.wordWrap)
    , stretch(other.stretch)
    , displayFormat(other.displayFormat)
    , lineSpacing(other.lineSpacing)
    , m_text(other.m_text)
    , m_literal(other.m_literal)
{}

void MemoObject::setText(const QString &text, bool literal)
{
    m_text = text;
    m_literal = literal;
    // Dropping the cached template makes the next compiled() call parse the new text; without this
    // it would keep returning the old one.
    m_compiled.reset();
}

// Fills the mutable cache lazily from a const method. Literal text becomes a single literal
// template and is never scanned for bracketed expressions.
const ReportTemplate &MemoObject::compiled() const
{
    if (!m_compiled)
        m_compiled = std::make_unique<ReportTemplate>(m_literal ? ReportTemplate::literal(m_text)
                                                                : ReportTemplate::parse(m_text));
    return *m_compiled;
}

// The image is cleared before decoding, so empty or undecodable bytes leave a null image instead
// of the previous picture, while the bytes are still kept as given.
void PictureObject::setImageData(const QByteArray &bytes)
{
    m_bytes = bytes;
    m_image = QImage();
    if (!bytes.isEmpty())
        m_image.loadFromData(bytes);
}

// ---- band ---------------------------------------------------------------------------------------------

ReportBand::ReportBand(const ReportBand &o)
    : type(o.type)
    , name(o.name)
    , height(o.height)
    , dataSet(o.dataSet)
    , groupCondition(o.groupCondition)
    , linkFields(o.linkFields)
    , startNewPage(o.startNewPage)
    , newPageAfter(o.newPageAfter)
    , visible(o.visible)
    , printOnFirstPage(o.printOnFirstPage)
    , printOnLastPage(o.printOnLastPage)
    , resetPageNumbers(o.resetPageNumbers)
    , resetLineNumbers(o.resetLineNumbers)
    , repeatOnEveryPage(o.repeatOnEveryPage)
    , printAtBottom(o.printAtBottom)
    , fillEmptyRows(o.fillEmptyRows)
{
    // Each clone goes through addObject so its band pointer names this new band, not the source
    // band. The band's own page pointer stays null until a page adopts it.
    for (const auto &obj : o.m_objects)
        addObject(obj->clone());
}

// The band takes ownership and the returned pointer lives as long as the band holds the object.
// Names are not checked here; ReportLayout::addObject makes them unique.
ReportObject *ReportBand::addObject(std::unique_ptr<ReportObject> object)
{
    object->m_band = this;
    m_objects.push_back(std::move(object));
    return m_objects.back().get();
}

// Returns null when the object is not on this band. Otherwise the caller owns it, detached from
// any band.
std::unique_ptr<ReportObject> ReportBand::takeObject(ReportObject *object)
{
    auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](const auto &p) { return p.get() == object; });
    if (it == m_objects.end())
        return nullptr;
    auto out = std::move(*it);
    m_objects.erase(it);
    out->m_band = nullptr;
    return out;
}

// The first case-insensitive match wins, so "memo1" finds an object named "Memo1".
ReportObject *ReportBand::object(const QString &name) const
{
    for (const auto &o : m_objects)
        if (o->name.compare(name, Qt::CaseInsensitive) == 0)
            return o.get();
    return nullptr;
}

// ---- page ---------------------------------------------------------------------------------------------

ReportPage::ReportPage(const ReportPage &o)
    : name(o.name)
    , paper(o.paper)
    , landscape(o.landscape)
    , marginLeft(o.marginLeft)
    , marginTop(o.marginTop)
    , marginRight(o.marginRight)
    , marginBottom(o.marginBottom)
    , printOffsetLeft(o.printOffsetLeft)
    , printOffsetTop(o.printOffsetTop)
    , m_backgroundBytes(o.m_backgroundBytes)
    , m_background(o.m_background)
{
    // Each band is copied, which also clones its objects, and then re-parented to this page by
    // addBand.
    for (const auto &b : o.m_bands)
        addBand(std::make_unique<ReportBand>(*b));
}

// Follows the same pattern as PictureObject::setImageData: the bytes are kept as given, and the
// image is null when they are empty or cannot be decoded.
void ReportPage::setBackground(const QByteArray &bytes)
{
    m_backgroundBytes = bytes;
    m_background = QImage();
    if (!bytes.isEmpty())
        m_background.loadFromData(bytes);
}

ReportBand *ReportPage::addBand(std::unique_ptr<ReportBand> band)
{
    band->m_page = this;
    m_bands.push_back(std::move(band));
    return m_bands.back().get();
}

ReportBand *ReportPage::addBand(BandType type, const QString &name, double height)
{
    auto b = std::make_unique<ReportBand>(type);
    b->name = name;
    b->height = height;
    return addBand(std::move(b));
}

// Returns null when the band is not on this page; on success the band's page pointer is cleared.
std::unique_ptr<ReportBand> ReportPage::takeBand(ReportBand *band)
{
    auto it = std::find_if(m_bands.begin(), m_bands.end(), [&](const auto &p) { return p.get() == band; });
    if (it == m_bands.end())
        return nullptr;
    auto out = std::move(*it);
    m_bands.erase(it);
    out->m_page = nullptr;
    return out;
}

ReportBand *ReportPage::band(const QString &name) const
{
    for (const auto &b : m_bands)
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

// Sizes are in millimetres, in portrait order with width no greater than height; ReportPage swaps
// them for landscape.
struct StdPaper
{
    const char *name;
    double w, h;
};
static const StdPaper kPapers[] = {
    {"A3", 297, 420},
    {"A4", 210, 297},
    {"A5", 148, 210},
    {"A6", 105, 148},
    {"B4", 250, 353},
    {"B5", 176, 250},
    {"Letter", 215.9, 279.4},
    {"Legal", 215.9, 355.6},
    // Continuous stationery commonly used for delivery notes (241 mm wide, full and split heights).
    {"241x280", 241, 280},
    {"241x140", 241, 140},
    {"241x93", 241, 93},
};

// The match ignores case, but `out` receives the table's spelling; for example "a4" yields the
// name "A4" at 210 x 297. `out` is left untouched when the name is unknown.
bool PaperSize::standard(const QString &name, PaperSize *out)
{
    for (const auto &p : kPapers)
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            out->name = QLatin1String(p.name);
            out->widthMm = p.w;
            out->heightMm = p.h;
            return true;
        }
    return false;
}

QStringList PaperSize::standardNames()
{
    QStringList out;
    for (const auto &p : kPapers)
        out << QLatin1String(p.name);
    return out;
}

// ---- layout -------------------------------------------------------------------------------------------

ReportLayout::ReportLayout(const ReportLayout &o) : title(o.title)
{
    for (const auto &p : o.m_pages)
        m_pages.push_back(std::make_unique<ReportPage>(*p));
}

// The full copy is built before the current pages are replaced. Moving the unique_ptrs keeps each
// page at the same address, so its bands' page pointers stay valid.
ReportLayout &ReportLayout::operator=(const ReportLayout &o)
{
    if (this != &o) {
        ReportLayout copy(o);
        m_pages = std::move(copy.m_pages);
        title = o.title;
    }
    return *this;
}

// An empty name is numbered from the page count plus one, skipping names already taken in any
// case. With pages "Page1" and "Page3", the count of 2 tries Page3, which is taken, and settles on
// Page4. A given name is used as it stands, even if it is a duplicate.
ReportPage *ReportLayout::addPage(const QString &name)
{
    QString n = name;
    if (n.isEmpty()) {
        int i = int(m_pages.size()) + 1;
        while (page(QStringLiteral("Page%1").arg(i)))
            ++i;
        n = QStringLiteral("Page%1").arg(i);
    }
    m_pages.push_back(std::make_unique<ReportPage>(n));
    return m_pages.back().get();
}

std::unique_ptr<ReportPage> ReportLayout::takePage(ReportPage *p)
{
    // The page's bands still point at the page, which stays alive in the returned pointer.
    auto it = std::find_if(m_pages.begin(), m_pages.end(), [&](const auto &x) { return x.get() == p; });
    if (it == m_pages.end())
        return nullptr;
    auto out = std::move(*it);
    m_pages.erase(it);
    return out;
}

ReportPage *ReportLayout::page(const QString &name) const
{
    for (const auto &p : m_pages)
        if (p->name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

// Searches page by page and band by band, returning the first object with that name.
ReportObject *ReportLayout::findObject(const QString &name) const
{
    for (const auto &p : m_pages)
        for (const auto &b : p->bands())
            if (auto *o = b->object(name))
                return o;
    return nullptr;
}

// Returns null when the page is unknown; only that page's bands are searched.
ReportObject *ReportLayout::findObject(const QString &pageName, const QString &name) const
{
    ReportPage *p = page(pageName);
    if (!p)
        return nullptr;
    for (const auto &b : p->bands())
        if (auto *o = b->object(name))
            return o;
    return nullptr;
}

// Gives a flat list in page, band and object order; the pointers remain owned by the layout.
std::vector<ReportObject *> ReportLayout::allObjects() const
{
    std::vector<ReportObject *> out;
    for (const auto &p : m_pages)
        for (const auto &b : p->bands())
            for (const auto &o : b->objects())
                out.push_back(o.get());
    return out;
}

ReportBand *ReportLayout::findBand(const QString &name) const
{
    for (const auto &p : m_pages)
        if (auto *b = p->band(name))
            return b;
    return nullptr;
}

// Counts upward from 1 until a name is free; with Memo1 and Memo2 present, the prefix "Memo" gives
// Memo3.
QString ReportLayout::uniqueObjectName(const QString &prefix) const
{
    for (int i = 1;; ++i) {
        QString n = prefix + QString::number(i);
        if (!findObject(n))
            return n;
    }
}

// A taken name becomes its own prefix plus a number, so a second "Total" becomes "Total1". An
// empty name takes the type name, for example "Memo1". The band is not checked to belong to this
// layout.
ReportObject *ReportLayout::addObject(ReportBand *band, std::unique_ptr<ReportObject> object)
{
    if (object->name.isEmpty() || findObject(object->name)) {
        QString prefix = object->name.isEmpty() ? objectTypeName(object->type()) : object->name;
        object->name = uniqueObjectName(prefix);
    }
    return band->addObject(std::move(object));
}

// The object is destroyed along with the unique_ptr that takeObject returns. Returns false when no
// object has that name or the object sits on no band.
bool ReportLayout::removeObject(const QString &name)
{
    ReportObject *o = findObject(name);
    if (!o || !o->band())
        return false;
    o->band()->takeObject(o);
    return true;
}

// Because a match on the object itself is allowed, "memo1" can be renamed to "Memo1". Only blank
// names are refused, and newName is stored untrimmed.
bool ReportLayout::renameObject(const QString &oldName, const QString &newName)
{
    ReportObject *o = findObject(oldName);
    if (!o || newName.trimmed().isEmpty())
        return false;
    ReportObject *other = findObject(newName);
    if (other && other != o)
        return false;
    o->name = newName;
    return true;
}

// ---- names -------------------------------------------------------------------------------------------

static const std::pair<BandType, const char *> kBandNames[] = {
    {BandType::ReportTitle, "ReportTitle"},   {BandType::PageHeader, "PageHeader"},
    {BandType::ColumnHeader, "ColumnHeader"}, {BandType::MasterData, "MasterData"},
    {BandType::DetailData, "DetailData"},     {BandType::GroupHeader, "GroupHeader"},
    {BandType::GroupFooter, "GroupFooter"},   {BandType::ColumnFooter, "ColumnFooter"},
    {BandType::PageFooter, "PageFooter"},     {BandType::ReportSummary, "ReportSummary"},
};

// Returns an empty string for a value missing from the table.
QString bandTypeName(BandType t)
{
    for (const auto &[k, n] : kBandNames)
        if (k == t)
            return QLatin1String(n);
    return {};
}

// Unlike name lookups in the layout, this match is exact and case-sensitive; `out` is left
// unchanged on false.
bool bandTypeFromName(const QString &name, BandType *out)
{
    for (const auto &[k, n] : kBandNames)
        if (name == QLatin1String(n)) {
            *out = k;
            return true;
        }
    return false;
}

static const std::pair<ReportObjectType, const char *> kObjectNames[] = {
    {ReportObjectType::Memo, "Memo"},           {ReportObjectType::Line, "Line"},
    {ReportObjectType::Rectangle, "Rectangle"}, {ReportObjectType::Picture, "Picture"},
    {ReportObjectType::Barcode, "Barcode"},     {ReportObjectType::CheckBox, "CheckBox"},
    {ReportObjectType::MoneyBox, "MoneyBox"},   {ReportObjectType::Chart, "Chart"},
};

// Returns the stored name, which also serves as the default prefix for new object names in
// ReportLayout::addObject.
QString objectTypeName(ReportObjectType t)
{
    for (const auto &[k, n] : kObjectNames)
        if (k == t)
            return QLatin1String(n);
    return {};
}

// The match is exact and case-sensitive; `out` is left unchanged when the name is not in the
// table.
bool objectTypeFromName(const QString &name, ReportObjectType *out)
{
    for (const auto &[k, n] : kObjectNames)
        if (name == QLatin1String(n)) {
            *out = k;
            return true;
        }
    return false;
}

// Objects are default-constructed; Rectangle, CheckBox, MoneyBox and Chart start with a frame on
// all four sides.
std::unique_ptr<ReportObject> createReportObject(ReportObjectType t)
{
    switch (t) {
    case ReportObjectType::Memo:
        return std::make_unique<MemoObject>();
    case ReportObjectType::Line:
        return std::make_unique<LineObject>();
    case ReportObjectType::Rectangle:
        return std::make_unique<RectangleObject>();
    case ReportObjectType::Picture:
        return std::make_unique<PictureObject>();
    case ReportObjectType::Barcode:
        return std::make_unique<BarcodeObject>();
    case ReportObjectType::CheckBox:
        return std::make_unique<CheckBoxObject>();
    case ReportObjectType::MoneyBox:
        return std::make_unique<MoneyBoxObject>();
    case ReportObjectType::Chart:
        return std::make_unique<ChartObject>();
    }
    // Reached only for a value outside the enumerators listed in the switch.
    return nullptr;
}
