/*
 * Saves a report layout as a signature line followed by XML, and loads it back. The XML nests
 * report, page, band and object elements; type-specific settings are attributes of the object,
 * with frame, font, text, expression and image as children. load checks the signature, then runs
 * checkStructure over the XML's shape before Reader builds anything. Reader stops at the first
 * fault it records and refuses paper, margins, band heights, object geometry, fonts or names that
 * cannot print. readFile caps how many bytes it reads and then hands them to load.
 */
#include "platform/report/ReportLayoutIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace {

// save writes this before the XML and load requires it at the start; its final "\n" is also
// accepted as "\r\n".
const char kSignature[] = "SALE-REPORT-LAYOUT\n";

QString num(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }
// Reader::flg counts only "1" as true, so these two strings are the whole contract.
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
// #AARRGGBB keeps the alpha; an invalid color is written as empty text, which Reader::col reads
// back as an invalid QColor.
QString colorText(const QColor &c) { return c.isValid() ? c.name(QColor::HexArgb) : QString(); }

// Names matched by readObject; an enum value outside the switch is written as "left", the same
// fallback the reader uses for unknown names.
const char *hAlignName(ReportHAlign a)
{
    switch (a) {
    case ReportHAlign::Left:
        return "left";
    case ReportHAlign::Right:
        return "right";
    case ReportHAlign::Center:
        return "center";
    case ReportHAlign::Justify:
        return "justify";
    }
    return "left";
}
// Same contract as hAlignName, with "top" as the fallback on both sides.
const char *vAlignName(ReportVAlign a)
{
    switch (a) {
    case ReportVAlign::Top:
        return "top";
    case ReportVAlign::Center:
        return "center";
    case ReportVAlign::Bottom:
        return "bottom";
    }
    return "top";
}

// Every attribute is always written, so the defaults in readFont only apply to files that lack
// them.
void writeFont(QXmlStreamWriter &w, const ReportFont &f)
{
    w.writeStartElement(QStringLiteral("font"));
    w.writeAttribute(QStringLiteral("family"), f.family);
    w.writeAttribute(QStringLiteral("size"), num(f.pointSize));
    w.writeAttribute(QStringLiteral("bold"), flag(f.bold));
    w.writeAttribute(QStringLiteral("italic"), flag(f.italic));
    w.writeAttribute(QStringLiteral("underline"), flag(f.underline));
    w.writeAttribute(QStringLiteral("strikeOut"), flag(f.strikeOut));
    w.writeAttribute(QStringLiteral("color"), colorText(f.color));
    w.writeEndElement();
}

// Attributes must all be written before the first child element, hence two switches on the type:
// the first adds type attributes to the object element, the second writes the frame, font and text
// children after them.
void writeObject(QXmlStreamWriter &w, const ReportObject &o)
{
    w.writeStartElement(QStringLiteral("object"));
    w.writeAttribute(QStringLiteral("type"), objectTypeName(o.type()));
    w.writeAttribute(QStringLiteral("name"), o.name);
    w.writeAttribute(QStringLiteral("x"), num(o.geometry.x()));
    w.writeAttribute(QStringLiteral("y"), num(o.geometry.y()));
    w.writeAttribute(QStringLiteral("width"), num(o.geometry.width()));
    w.writeAttribute(QStringLiteral("height"), num(o.geometry.height()));
    w.writeAttribute(QStringLiteral("visible"), flag(o.visible));
    // Omitted when empty or invalid; the reader's defaults (empty text, invalid QColor) give the
    // same values back.
    if (!o.dataField.isEmpty())
        w.writeAttribute(QStringLiteral("dataField"), o.dataField);
    if (o.fillColor.isValid())
        w.writeAttribute(QStringLiteral("fill"), colorText(o.fillColor));

    switch (o.type()) {
    case ReportObjectType::Memo: {
        const auto &m = static_cast<const MemoObject &>(o);
        w.writeAttribute(QStringLiteral("hAlign"), QLatin1String(hAlignName(m.hAlign)));
        w.writeAttribute(QStringLiteral("vAlign"), QLatin1String(vAlignName(m.vAlign)));
        w.writeAttribute(QStringLiteral("wordWrap"), flag(m.wordWrap));
        w.writeAttribute(QStringLiteral("stretch"), flag(m.stretch));
        // Saved so that readObject can pass the flag to setText together with the text.
        w.writeAttribute(QStringLiteral("literal"), flag(m.isLiteral()));
        if (!m.displayFormat.isEmpty())
            w.writeAttribute(QStringLiteral("format"), m.displayFormat);
        // Omitted at 0, which is the reader's default.
        if (m.lineSpacing != 0)
            w.writeAttribute(QStringLiteral("lineSpacing"), num(m.lineSpacing));
        break;
    }
    case ReportObjectType::Picture: {
        const auto &p = static_cast<const PictureObject &>(o);
        w.writeAttribute(QStringLiteral("keepAspect"), flag(p.keepAspect));
        w.writeAttribute(QStringLiteral("stretch"), flag(p.stretch));
        break;
    }
    case ReportObjectType::Barcode: {
        const auto &b = static_cast<const BarcodeObject &>(o);
        // Any symbology other than Code39 is saved as "Code128"; on reading, an unknown name is a
        // fault.
        w.writeAttribute(QStringLiteral("symbology"),
                         b.symbology == BarcodeType::Code39 ? QStringLiteral("Code39") : QStringLiteral("Code128"));
        w.writeAttribute(QStringLiteral("showText"), flag(b.showText));
        break;
    }
    case ReportObjectType::CheckBox: {
        const auto &c = static_cast<const CheckBoxObject &>(o);
        w.writeAttribute(QStringLiteral("checked"), flag(c.checked));
        break;
    }
    case ReportObjectType::MoneyBox: {
        const auto &c = static_cast<const MoneyBoxObject &>(o);
        w.writeAttribute(QStringLiteral("digits"), QString::number(c.digits));
        w.writeAttribute(QStringLiteral("showCaptions"), flag(c.showCaptions));
        w.writeAttribute(QStringLiteral("showCurrency"), flag(c.showCurrency));
        break;
    }
    case ReportObjectType::Chart: {
        const auto &c = static_cast<const ChartObject &>(o);
        // Any kind other than Bar or Line is saved as "pie"; the reader maps unknown names to Bar.
        const char *k = c.kind == ChartKind::Bar ? "bar" : (c.kind == ChartKind::Line ? "line" : "pie");
        w.writeAttribute(QStringLiteral("kind"), QLatin1String(k));
        w.writeAttribute(QStringLiteral("dataSet"), c.dataSet);
        w.writeAttribute(QStringLiteral("categoryField"), c.categoryField);
        w.writeAttribute(QStringLiteral("valueField"), c.valueField);
        w.writeAttribute(QStringLiteral("title"), c.title);
        break;
    }
    case ReportObjectType::Line:
    case ReportObjectType::Rectangle:
        break;
    }
    // Sides as an integer bit mask and style as a Qt::PenStyle number; the reader masks sides with
    // ReportFrame::All and clamps style to 0..5.
    w.writeStartElement(QStringLiteral("frame"));
    w.writeAttribute(QStringLiteral("sides"), QString::number(o.frame.sides));
    w.writeAttribute(QStringLiteral("width"), num(o.frame.width));
    w.writeAttribute(QStringLiteral("color"), colorText(o.frame.color));
    w.writeAttribute(QStringLiteral("style"), QString::number(int(o.frame.style)));
    w.writeEndElement();

    switch (o.type()) {
    case ReportObjectType::Memo: {
        const auto &m = static_cast<const MemoObject &>(o);
        writeFont(w, m.font);
        // Read back into a local and applied with setText only after all children, whatever order
        // they come in.
        w.writeTextElement(QStringLiteral("text"), m.text());
        break;
    }
    case ReportObjectType::Picture: {
        const auto &p = static_cast<const PictureObject &>(o);
        // Base64 keeps the binary image inside XML text; the reader fails on data that does not
        // decode.
        w.writeTextElement(QStringLiteral("image"), QString::fromLatin1(p.imageData().toBase64()));
        break;
    }
    case ReportObjectType::Barcode: {
        const auto &b = static_cast<const BarcodeObject &>(o);
        writeFont(w, b.font);
        w.writeTextElement(QStringLiteral("expression"), b.expression);
        break;
    }
    case ReportObjectType::CheckBox: {
        const auto &c = static_cast<const CheckBoxObject &>(o);
        w.writeTextElement(QStringLiteral("expression"), c.expression);
        break;
    }
    case ReportObjectType::MoneyBox: {
        const auto &c = static_cast<const MoneyBoxObject &>(o);
        writeFont(w, c.font);
        w.writeTextElement(QStringLiteral("expression"), c.expression);
        break;
    }
    case ReportObjectType::Chart: {
        const auto &c = static_cast<const ChartObject &>(o);
        writeFont(w, c.font);
        break;
    }
    case ReportObjectType::Line:
    case ReportObjectType::Rectangle:
        break;
    }
    w.writeEndElement();
}

// ---- reading ----------------------------------------------------------------------------------------

// A first pass over the XML that only looks at its shape, so that a truncated or malformed stream, or
// one nested or repeated beyond any layout of ours, is refused before anything is built from it.
bool checkStructure(const QByteArray &xml, QString *error)
{
    // Depth goes up on each start tag and down on each end tag, and elements are counted over the
    // whole document; the loop stops at the first limit exceeded.
    QXmlStreamReader r(xml);
    int depth = 0, elements = 0;
    QString reason;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            // The root is depth 1, so with kMaxDepth set to N an element at depth N+1 is refused.
            if (++depth > ReportLayoutIO::kMaxDepth) {
                reason = QStringLiteral("元素嵌套超过%1层").arg(ReportLayoutIO::kMaxDepth);
                break;
            }
            if (++elements > ReportLayoutIO::kMaxElements) {
                reason = QStringLiteral("元素超过%1个").arg(ReportLayoutIO::kMaxElements);
                break;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // A limit stops the loop before the end, so a reason set there takes precedence; otherwise
    // Qt's own error is reported, with a truncated stream told apart from other bad XML and Qt's
    // message added.
    if (reason.isEmpty() && r.hasError()) {
        if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            reason = QStringLiteral("文件不完整，可能被截断");
        else
            reason = QStringLiteral("XML 格式错误");
        *error = QStringLiteral("报表样式已损坏，无法读取（第%1行：%2）。\n详细信息：%3")
                     .arg(r.lineNumber())
                     .arg(reason, r.errorString());
        return false;
    }
    // A limit was hit in XML that may be well-formed: the message gives the limit and the line
    // where reading stopped.
    if (!reason.isEmpty()) {
        *error = QStringLiteral("报表样式已损坏，无法读取（第%1行：%2）。").arg(r.lineNumber()).arg(reason);
        return false;
    }
    return true;
}

// Reads one layout with a single QXmlStreamReader, moving down through readNextStartElement. Each
// read loop stops as soon as m_error is set, and fail keeps only the first message, so the
// reported line is where reading stopped at the first fault.
class Reader
{
public:
    explicit Reader(const QByteArray &xml) : r(xml) {}

    // Builds into a local layout and moves it into *out only when every check passes, so *out is
    // untouched on any failure.
    bool read(ReportLayout *out, QString *error)
    {
        ReportLayout layout;
        // readNextStartElement skips the XML declaration and moves to the first element, which
        // must be "report".
        if (!r.readNextStartElement() || r.name() != u"report") {
            fail(QStringLiteral("缺少报表根元素"));
        } else {
            bool ok = false;
            // A missing or non-numeric version, or one below 1, is a fault. A version above
            // kFormatVersion gets its own "upgrade" message and nothing is read.
            const int version = r.attributes().value(QStringLiteral("version")).toInt(&ok);
            if (!ok || version < 1)
                fail(QStringLiteral("缺少版本号"));
            else if (version > ReportLayoutIO::kFormatVersion)
                m_versionTooNew = true;
            else {
                layout.title = attr(QStringLiteral("title"));
                // Unknown children of report are skipped rather than refused.
                while (m_error.isEmpty() && r.readNextStartElement()) {
                    if (r.name() == u"page")
                        readPage(layout);
                    else
                        r.skipCurrentElement();
                }
            }
        }
        if (m_versionTooNew) {
            *error = QStringLiteral("该报表样式由更新版本的程序保存，请升级程序后再打开。");
            return false;
        }
        // The stream's own error is used only when no fault was recorded first.
        if (m_error.isEmpty() && r.hasError())
            m_error = r.errorString();
        if (!m_error.isEmpty()) {
            *error = QStringLiteral("报表样式已损坏，无法读取（第%1行：%2）。").arg(r.lineNumber()).arg(m_error);
            return false;
        }
        // A file with no page element is refused even when its XML is sound.
        if (layout.pages().empty()) {
            *error = QStringLiteral("报表样式已损坏，无法读取（没有页面）。");
            return false;
        }
        // Names are compared in lower case across all pages, so "Memo1" and "memo1" collide; an
        // empty name is refused as well.
        QSet<QString> names;
        for (ReportObject *o : layout.allObjects()) {
            const QString key = o->name.toLower();
            if (o->name.isEmpty() || names.contains(key)) {
                *error = QStringLiteral("报表样式已损坏，无法读取（对象名称“%1”重复或为空）。").arg(o->name);
                return false;
            }
            names.insert(key);
        }
        *out = std::move(layout);
        return true;
    }

private:
    // Keeps the first fault only: later ones usually follow from it.
    void fail(const QString &e)
    {
        if (m_error.isEmpty())
            m_error = e;
    }
    // Attribute of the element the reader stands on; a missing one reads as empty text.
    QString attr(const QString &n) const { return r.attributes().value(n).toString(); }
    bool has(const QString &n) const { return r.attributes().hasAttribute(n); }
    // A missing attribute gives def without a fault; present but not a number records a fault and
    // also returns def. A parsed value is returned without range checks, which whole and the check
    // functions apply.
    double dbl(const QString &n, double def)
    {
        if (!has(n))
            return def;
        bool ok = false;
        double v = attr(n).toDouble(&ok);
        if (!ok) {
            fail(QStringLiteral("属性 %1 不是数字").arg(n));
            return def;
        }
        return v;
    }
    // A whole number attribute; a value that is not a finite number in int's range is a fault, never
    // converted (that conversion is undefined).
    int whole(const QString &n, int def)
    {
        // When the attribute is missing, def comes back from dbl and passes the checks below.
        const double v = dbl(n, def);
        // The 1e9 bound stays well inside int's range, so the cast below is always defined.
        if (!std::isfinite(v) || std::fabs(v) > 1e9) {
            fail(QStringLiteral("属性 %1 超出范围").arg(n));
            return def;
        }
        // Truncates toward zero: "2.7" gives 2 and "-2.7" gives -2.
        return int(v);
    }
    // Only exactly "1" is true when present: "true" or "yes" read as false.
    bool flg(const QString &n, bool def) const { return has(n) ? attr(n) == u"1" : def; }
    QColor col(const QString &n, const QColor &def) const
    {
        if (!has(n))
            return def;
        // An empty value reads as an invalid QColor, as colorText writes one; text that
        // QColor::fromString cannot parse also yields an invalid color, without a fault.
        const QString s = attr(n);
        return s.isEmpty() ? QColor() : QColor::fromString(s);
    }

    // The page is added to the layout before it is checked; on a fault read discards the whole
    // layout. Defaults: A4 size 210 by 297 mm and 10 mm margins.
    void readPage(ReportLayout &layout)
    {
        ReportPage *p = layout.addPage(attr(QStringLiteral("name")));
        p->paper.name = attr(QStringLiteral("paper"));
        p->paper.widthMm = dbl(QStringLiteral("width"), 210);
        p->paper.heightMm = dbl(QStringLiteral("height"), 297);
        p->landscape = flg(QStringLiteral("landscape"), false);
        p->marginLeft = dbl(QStringLiteral("marginLeft"), 10);
        p->marginTop = dbl(QStringLiteral("marginTop"), 10);
        p->marginRight = dbl(QStringLiteral("marginRight"), 10);
        p->marginBottom = dbl(QStringLiteral("marginBottom"), 10);
        p->printOffsetLeft = dbl(QStringLiteral("printOffsetLeft"), 0);
        p->printOffsetTop = dbl(QStringLiteral("printOffsetTop"), 0);
        // Written negated so that NaN, for which every comparison is false, is refused too.
        if (!(p->paper.widthMm >= 1 && p->paper.widthMm <= 10000 && p->paper.heightMm >= 1
              && p->paper.heightMm <= 10000))
            fail(QStringLiteral("纸张尺寸无效"));
        // Must run before any band is read: checkBand and checkObject use the pixel sizes it
        // stores.
        checkPage(*p);
        while (m_error.isEmpty() && r.readNextStartElement()) {
            if (r.name() == u"band")
                readBand(*p);
            else if (r.name() == u"background") {
                // fromBase64Encoding reports bad input through its result, which converts to
                // false.
                auto res = QByteArray::fromBase64Encoding(r.readElementText().toLatin1());
                if (!res)
                    fail(QStringLiteral("背景图片数据已损坏"));
                else
                    p->setBackground(*res);
            } else
                r.skipCurrentElement();
        }
    }

    // ---- geometry that cannot print is refused, like absurd paper --------------------------------------
    static bool finite(double v) { return std::isfinite(v); }

    // Skipped after an earlier fault, since the sizes may then be defaults. The margins must be
    // finite and not negative, and each opposite pair must leave some paper: with width 210, left
    // 100 and right 110 give 210 and fail.
    void checkPage(const ReportPage &p)
    {
        if (!m_error.isEmpty())
            return;
        const double w = p.pageWidthMm(), h = p.pageHeightMm();
        const double margins[] = {p.marginLeft, p.marginTop, p.marginRight, p.marginBottom};
        for (double m : margins)
            if (!finite(m) || m < 0) {
                fail(QStringLiteral("页面 %1 的页边距无效").arg(p.name));
                return;
            }
        if (p.marginLeft + p.marginRight >= w || p.marginTop + p.marginBottom >= h) {
            fail(QStringLiteral("页面 %1 的页边距超出纸张").arg(p.name));
            return;
        }
        // A print offset may be negative, but neither may exceed kMaxPrintOffsetMm either way.
        if (!finite(p.printOffsetLeft) || !finite(p.printOffsetTop)
            || std::fabs(p.printOffsetLeft) > ReportPage::kMaxPrintOffsetMm
            || std::fabs(p.printOffsetTop) > ReportPage::kMaxPrintOffsetMm)
            fail(QStringLiteral("页面 %1 的打印偏移无效").arg(p.name));
        // Positions are judged against the larger side of the paper: the preview may turn the paper later.
        m_pageWidthPx = m_pageHeightPx = ReportUnits::mmToPx(std::max(w, h));
        // The printable height uses the page height as it is, less both margins: 297 mm with 10
        // and 10 leaves 277 mm, in pixels. This is the bound checkBand applies.
        m_printableHeightPx = ReportUnits::mmToPx(h - p.marginTop - p.marginBottom);
    }

    // The 1e-6 lets through a band exactly as tall as the printable area despite rounding in the
    // conversion to pixels. Heights are compared in pixels.
    void checkBand(const ReportBand &b)
    {
        if (m_error.isEmpty() && (!finite(b.height) || b.height < 0 || b.height > m_printableHeightPx + 1e-6))
            fail(QStringLiteral("区域 %1 的高度无效或超出页面").arg(b.name));
    }

    // Checks geometry first, then frame width (0 to 50), then memo line spacing (within ±1000) and
    // font size (1 to 300 points).
    void checkObject(const ReportObject &o)
    {
        if (!m_error.isEmpty())
            return;
        const QRectF g = o.geometry;
        const bool line = o.type() == ReportObjectType::Line; // a line may run up or left: signed extent
        const bool numbers = finite(g.x()) && finite(g.y()) && finite(g.width()) && finite(g.height());
        // Only a line may have a negative width or height; other objects need both to be zero or
        // more.
        const bool sizes = line || (g.width() >= 0 && g.height() >= 0);
        // Width and height may reach twice the larger paper side in pixels, and no more.
        const bool bounded = std::fabs(g.width()) <= 2 * m_pageWidthPx && std::fabs(g.height()) <= 2 * m_pageHeightPx;
        // Wholly off the paper it can never print; slightly outside (a negative top the program moves back
        // onto the page) is kept.
        const bool onPaper =
            g.x() > -m_pageWidthPx && g.x() < m_pageWidthPx && g.y() > -m_pageHeightPx && g.y() < m_pageHeightPx;
        // Example: if the larger side comes to P pixels, x = -1 passes but x = -P fails, being
        // wholly off the paper.
        if (!(numbers && sizes && bounded && onPaper)) {
            fail(QStringLiteral("对象 %1 的位置或尺寸无法打印").arg(o.name));
            return;
        }
        if (!finite(o.frame.width) || o.frame.width < 0 || o.frame.width > 50) {
            fail(QStringLiteral("对象 %1 的边框宽度无效").arg(o.name));
            return;
        }
        // Only memos, bar codes, money boxes and charts have a font to check; other types leave
        // this null.
        const ReportFont *font = nullptr;
        switch (o.type()) {
        case ReportObjectType::Memo: {
            const auto &m = static_cast<const MemoObject &>(o);
            font = &m.font;
            if (!finite(m.lineSpacing) || std::fabs(m.lineSpacing) > 1000)
                fail(QStringLiteral("对象 %1 的行距无效").arg(o.name));
            break;
        }
        case ReportObjectType::Barcode:
            font = &static_cast<const BarcodeObject &>(o).font;
            break;
        case ReportObjectType::MoneyBox:
            font = &static_cast<const MoneyBoxObject &>(o).font;
            break;
        case ReportObjectType::Chart:
            font = &static_cast<const ChartObject &>(o).font;
            break;
        default:
            break;
        }
        if (font && (!finite(font->pointSize) || font->pointSize < 1 || font->pointSize > 300))
            fail(QStringLiteral("对象 %1 的字号无效").arg(o.name));
    }

    // An unknown band type is a fault and no band is added. The height default of 24 is in the
    // units checkBand compares with pixels.
    void readBand(ReportPage &page)
    {
        BandType t;
        if (!bandTypeFromName(attr(QStringLiteral("type")), &t)) {
            fail(QStringLiteral("未知的区域类型“%1”").arg(attr(QStringLiteral("type"))));
            return;
        }
        ReportBand *b = page.addBand(t, attr(QStringLiteral("name")), dbl(QStringLiteral("height"), 24));
        b->dataSet = attr(QStringLiteral("dataSet"));
        b->groupCondition = attr(QStringLiteral("groupCondition"));
        b->linkFields = attr(QStringLiteral("linkFields"));
        b->startNewPage = flg(QStringLiteral("startNewPage"), false);
        b->newPageAfter = flg(QStringLiteral("newPageAfter"), false);
        b->visible = flg(QStringLiteral("visible"), true);
        b->printOnFirstPage = flg(QStringLiteral("printOnFirstPage"), true);
        b->printOnLastPage = flg(QStringLiteral("printOnLastPage"), true);
        b->resetPageNumbers = flg(QStringLiteral("resetPageNumbers"), false);
        b->resetLineNumbers = flg(QStringLiteral("resetLineNumbers"), false);
        b->repeatOnEveryPage = flg(QStringLiteral("repeatOnEveryPage"), false);
        b->printAtBottom = flg(QStringLiteral("printAtBottom"), false);
        b->fillEmptyRows = flg(QStringLiteral("fillEmptyRows"), false);
        // Checked after its attributes and before its objects, so a bad band stops reading before
        // any of its children.
        checkBand(*b);
        while (m_error.isEmpty() && r.readNextStartElement()) {
            if (r.name() == u"object")
                readObject(*b);
            else
                r.skipCurrentElement();
        }
    }

    // Only attributes are read, so the element is then skipped to its end to leave the reader
    // after it. Defaults: 9 points, black.
    void readFont(ReportFont &f)
    {
        f.family = attr(QStringLiteral("family"));
        f.pointSize = dbl(QStringLiteral("size"), 9);
        f.bold = flg(QStringLiteral("bold"), false);
        f.italic = flg(QStringLiteral("italic"), false);
        f.underline = flg(QStringLiteral("underline"), false);
        f.strikeOut = flg(QStringLiteral("strikeOut"), false);
        f.color = col(QStringLiteral("color"), Qt::black);
        r.skipCurrentElement();
    }

    // Common attributes come first, then the attributes of the concrete type found by
    // dynamic_cast, then the child elements. Text and expression are held in locals and set once
    // after all children, so a memo's setText receives its text with the literal flag from the
    // attributes.
    void readObject(ReportBand &band)
    {
        ReportObjectType t;
        // An unknown object type is a fault and nothing is created.
        if (!objectTypeFromName(attr(QStringLiteral("type")), &t)) {
            fail(QStringLiteral("未知的对象类型“%1”").arg(attr(QStringLiteral("type"))));
            return;
        }
        auto obj = createReportObject(t);
        ReportObject &o = *obj;
        o.name = attr(QStringLiteral("name"));
        o.geometry = QRectF(dbl(QStringLiteral("x"), 0), dbl(QStringLiteral("y"), 0), dbl(QStringLiteral("width"), 0),
                            dbl(QStringLiteral("height"), 0));
        o.visible = flg(QStringLiteral("visible"), true);
        o.dataField = attr(QStringLiteral("dataField"));
        o.fillColor = col(QStringLiteral("fill"), QColor());

        // type-specific attributes sit on the object element
        QString memoText, expression;
        bool literal = false;
        if (auto *m = dynamic_cast<MemoObject *>(&o)) {
            const QString h = attr(QStringLiteral("hAlign")), v = attr(QStringLiteral("vAlign"));
            // Unknown or missing alignment names fall back to Left and Top, as the writer does.
            m->hAlign = h == u"right"     ? ReportHAlign::Right
                        : h == u"center"  ? ReportHAlign::Center
                        : h == u"justify" ? ReportHAlign::Justify
                                          : ReportHAlign::Left;
            m->vAlign = v == u"center"   ? ReportVAlign::Center
                        : v == u"bottom" ? ReportVAlign::Bottom
                                         : ReportVAlign::Top;
            // A memo with no wordWrap attribute wraps: the default is true.
            m->wordWrap = flg(QStringLiteral("wordWrap"), true);
            m->stretch = flg(QStringLiteral("stretch"), false);
            literal = flg(QStringLiteral("literal"), false);
            m->displayFormat = attr(QStringLiteral("format"));
            m->lineSpacing = dbl(QStringLiteral("lineSpacing"), 0);
        } else if (auto *p = dynamic_cast<PictureObject *>(&o)) {
            p->keepAspect = flg(QStringLiteral("keepAspect"), true);
            p->stretch = flg(QStringLiteral("stretch"), true);
        } else if (auto *b = dynamic_cast<BarcodeObject *>(&o)) {
            const QString s = attr(QStringLiteral("symbology"));
            // A missing or empty symbology reads as Code128; any other unknown name is a fault.
            if (s == u"Code39")
                b->symbology = BarcodeType::Code39;
            else if (s.isEmpty() || s == u"Code128")
                b->symbology = BarcodeType::Code128;
            else
                fail(QStringLiteral("未知的条码类型“%1”").arg(s));
            b->showText = flg(QStringLiteral("showText"), true);
        } else if (auto *c = dynamic_cast<CheckBoxObject *>(&o)) {
            c->checked = flg(QStringLiteral("checked"), false);
        } else if (auto *c = dynamic_cast<MoneyBoxObject *>(&o)) {
            // Clamped after whole: "20" gives 15 and "1" gives 3, while text that is not a number,
            // or beyond ±1e9, is a fault.
            c->digits = qBound(3, whole(QStringLiteral("digits"), 10), 15);
            c->showCaptions = flg(QStringLiteral("showCaptions"), true);
            c->showCurrency = flg(QStringLiteral("showCurrency"), true);
        } else if (auto *c = dynamic_cast<ChartObject *>(&o)) {
            const QString k = attr(QStringLiteral("kind"));
            // Any kind other than "line" or "pie", including a missing one, reads as Bar.
            c->kind = k == u"line" ? ChartKind::Line : k == u"pie" ? ChartKind::Pie : ChartKind::Bar;
            c->dataSet = attr(QStringLiteral("dataSet"));
            c->categoryField = attr(QStringLiteral("categoryField"));
            c->valueField = attr(QStringLiteral("valueField"));
            c->title = attr(QStringLiteral("title"));
        }

        // Children may come in any order, and unknown ones are skipped.
        while (m_error.isEmpty() && r.readNextStartElement()) {
            const auto n = r.name();
            if (n == u"frame") {
                // Bits outside ReportFrame::All are dropped rather than refused.
                o.frame.sides = whole(QStringLiteral("sides"), 0) & ReportFrame::All;
                o.frame.width = dbl(QStringLiteral("width"), 1);
                o.frame.color = col(QStringLiteral("color"), Qt::black);
                // Clamped to 0..5, the range from Qt::NoPen to Qt::DashDotDotLine, before the
                // cast; a missing style gives 1, a solid line.
                o.frame.style = Qt::PenStyle(qBound(0, whole(QStringLiteral("style"), 1), 5));
                // Only the frame's attributes matter; this moves the reader past its end tag.
                r.skipCurrentElement();
            } else if (n == u"font") {
                // A font element on a type without a font is skipped without a fault.
                if (auto *m = dynamic_cast<MemoObject *>(&o))
                    readFont(m->font);
                else if (auto *b = dynamic_cast<BarcodeObject *>(&o))
                    readFont(b->font);
                else if (auto *c = dynamic_cast<MoneyBoxObject *>(&o))
                    readFont(c->font);
                else if (auto *c = dynamic_cast<ChartObject *>(&o))
                    readFont(c->font);
                else
                    r.skipCurrentElement();
            } else if (n == u"text") {
                // readElementText reads through the end tag; a repeated text element replaces the
                // earlier one.
                memoText = r.readElementText();
            } else if (n == u"expression") {
                expression = r.readElementText();
            } else if (n == u"image") {
                // An image element on anything but a picture is ignored.
                if (auto *p = dynamic_cast<PictureObject *>(&o)) {
                    auto res = QByteArray::fromBase64Encoding(r.readElementText().toLatin1());
                    if (!res)
                        fail(QStringLiteral("图片数据已损坏"));
                    else
                        p->setImageData(*res);
                } else
                    r.skipCurrentElement();
            } else {
                r.skipCurrentElement();
            }
        }
        // Check boxes, money boxes and bar codes get the expression; charts and the others keep
        // none.
        if (auto *m = dynamic_cast<MemoObject *>(&o))
            m->setText(memoText, literal);
        else if (auto *b = dynamic_cast<BarcodeObject *>(&o))
            b->expression = expression;
        else if (auto *c = dynamic_cast<CheckBoxObject *>(&o))
            c->expression = expression;
        else if (auto *c = dynamic_cast<MoneyBoxObject *>(&o))
            c->expression = expression;
        // Runs after the children, so the frame and font just read are checked too. The object is
        // added even after a fault; read then drops the whole layout.
        checkObject(o);
        band.addObject(std::move(obj));
    }

    // Holds the element being read, which attr, has and the read functions all refer to.
    QXmlStreamReader r;
    QString m_error;
    bool m_versionTooNew = false;
    // Set by checkPage for the page being read, and used by checkBand and checkObject for its
    // bands and objects.
    double m_pageWidthPx = 0, m_pageHeightPx = 0, m_printableHeightPx = 0;
};

} // namespace

namespace ReportLayoutIO {

QByteArray signature() { return QByteArray(kSignature); }

// The XML is indented by one space and starts with a declaration; the signature is put in front of
// it. Every band attribute is always written, while a page's background element appears only when
// it has data.
QByteArray save(const ReportLayout &layout)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QString::number(kFormatVersion));
    w.writeAttribute(QStringLiteral("title"), layout.title);
    for (const auto &p : layout.pages()) {
        w.writeStartElement(QStringLiteral("page"));
        w.writeAttribute(QStringLiteral("name"), p->name);
        w.writeAttribute(QStringLiteral("paper"), p->paper.name);
        w.writeAttribute(QStringLiteral("width"), num(p->paper.widthMm));
        w.writeAttribute(QStringLiteral("height"), num(p->paper.heightMm));
        w.writeAttribute(QStringLiteral("landscape"), flag(p->landscape));
        w.writeAttribute(QStringLiteral("marginLeft"), num(p->marginLeft));
        w.writeAttribute(QStringLiteral("marginTop"), num(p->marginTop));
        w.writeAttribute(QStringLiteral("marginRight"), num(p->marginRight));
        w.writeAttribute(QStringLiteral("marginBottom"), num(p->marginBottom));
        w.writeAttribute(QStringLiteral("printOffsetLeft"), num(p->printOffsetLeft));
        w.writeAttribute(QStringLiteral("printOffsetTop"), num(p->printOffsetTop));
        if (!p->backgroundData().isEmpty())
            w.writeTextElement(QStringLiteral("background"), QString::fromLatin1(p->backgroundData().toBase64()));
        for (const auto &b : p->bands()) {
            w.writeStartElement(QStringLiteral("band"));
            w.writeAttribute(QStringLiteral("type"), bandTypeName(b->type));
            w.writeAttribute(QStringLiteral("name"), b->name);
            w.writeAttribute(QStringLiteral("height"), num(b->height));
            w.writeAttribute(QStringLiteral("dataSet"), b->dataSet);
            w.writeAttribute(QStringLiteral("groupCondition"), b->groupCondition);
            w.writeAttribute(QStringLiteral("linkFields"), b->linkFields);
            w.writeAttribute(QStringLiteral("startNewPage"), flag(b->startNewPage));
            w.writeAttribute(QStringLiteral("newPageAfter"), flag(b->newPageAfter));
            w.writeAttribute(QStringLiteral("visible"), flag(b->visible));
            w.writeAttribute(QStringLiteral("printOnFirstPage"), flag(b->printOnFirstPage));
            w.writeAttribute(QStringLiteral("printOnLastPage"), flag(b->printOnLastPage));
            w.writeAttribute(QStringLiteral("resetPageNumbers"), flag(b->resetPageNumbers));
            w.writeAttribute(QStringLiteral("resetLineNumbers"), flag(b->resetLineNumbers));
            w.writeAttribute(QStringLiteral("repeatOnEveryPage"), flag(b->repeatOnEveryPage));
            w.writeAttribute(QStringLiteral("printAtBottom"), flag(b->printAtBottom));
            w.writeAttribute(QStringLiteral("fillEmptyRows"), flag(b->fillEmptyRows));
            for (const auto &o : b->objects())
                writeObject(w, *o);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return QByteArray(kSignature) + xml;
}

bool load(const QByteArray &bytes, ReportLayout *layout, QString *error)
{
    // Lets callers pass a null error: messages then go to this local.
    QString dummy;
    QString &err = error ? *error : dummy;
    if (bytes.isEmpty()) {
        err = QStringLiteral("报表样式为空，无法读取。");
        return false;
    }
    // Files of the old engine are recognized by their header and get their own message.
    if (bytes.startsWith("ReportMachine Report File")) {
        err = QStringLiteral("该报表样式是旧版报表引擎的格式，本系统无法读取，请在本系统中重新设计该样式。");
        return false;
    }
    const QByteArray sig(kSignature);
    QByteArray body;
    // Accepts the signature with "\n" or "\r\n" after it; in the second case the XML starts one
    // byte later.
    if (bytes.startsWith(sig))
        body = bytes.mid(sig.size());
    else if (bytes.startsWith(sig.left(sig.size() - 1) + "\r\n")) // a file that went through a text editor
        body = bytes.mid(sig.size() + 1);
    else {
        err = QStringLiteral("不是本系统的报表样式，无法读取。");
        return false;
    }
    // The shape pass runs first, so Reader never works on XML nested or repeated beyond the
    // limits.
    if (!checkStructure(body, &err))
        return false;
    Reader reader(body);
    return reader.read(layout, &err);
}

bool saveFile(const ReportLayout &layout, const QString &path, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(save(layout)) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("无法保存文件“%1”：%2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// bytes and layout are both optional and are set only on success; bytes receives the file's
// content as read, signature included.
bool readFile(const QString &path, QByteArray *bytes, ReportLayout *layout, QString *error)
{
    QString dummy;
    QString &err = error ? *error : dummy;
    const QFileInfo info(path);
    if (!info.exists()) {
        err = QStringLiteral("文件“%1”不存在。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Only a regular file: a pipe or a device would block or never end.
    if (!info.isFile()) {
        err = QStringLiteral("“%1”不是普通文件，不能作为打印样式读取。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const auto tooLarge = [&](qint64 size) {
        err = QStringLiteral("文件“%1”过大（%2 MB），不是本系统的打印样式（打印样式文件不超过 %3 MB）。")
                  .arg(QDir::toNativeSeparators(path))
                  .arg(QString::number(double(size) / (1024 * 1024), 'f', 1))
                  .arg(kMaxFileBytes / (1024 * 1024));
        return false;
    };
    // A file already too large is refused before it is opened.
    if (info.size() > kMaxFileBytes)
        return tooLarge(info.size());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        err = QStringLiteral("无法打开文件“%1”：%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    // Read no more than the limit allows, also when the file grew since it was measured.
    QByteArray data = f.read(kMaxFileBytes + 1);
    // read returns what it got without failing, so the device error is checked here.
    if (f.error() != QFileDevice::NoError) {
        err = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    // Reading one byte past the limit shows a file that grew after it was measured; the size
    // reported is the larger of its current size and the bytes read.
    if (data.size() > kMaxFileBytes)
        return tooLarge(qMax(f.size(), qint64(data.size())));
    ReportLayout parsed;
    if (!load(data, &parsed, &err))
        return false;
    if (layout)
        *layout = std::move(parsed);
    if (bytes)
        *bytes = std::move(data);
    return true;
}

// Same as readFile, without keeping the raw bytes.
bool loadFile(const QString &path, ReportLayout *layout, QString *error)
{
    return readFile(path, nullptr, layout, error);
}

} // namespace ReportLayoutIO
