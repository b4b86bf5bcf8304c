#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ReportTemplate;

// Layout geometry is kept in layout pixels of 1/96 inch; paper sizes and margins in millimetres.
namespace ReportUnits {
constexpr double kMmPerPx = 25.4 / 96.0;
constexpr double kPxPerMm = 96.0 / 25.4;
inline double pxToMm(double px) { return px * kMmPerPx; }
inline double mmToPx(double mm) { return mm * kPxPerMm; }
} // namespace ReportUnits

inline const QString kDefaultReportFont = QStringLiteral("WenQuanYi Micro Hei");

struct ReportFont
{
    QString family = kDefaultReportFont;
    double pointSize = 9.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;
    bool operator==(const ReportFont &) const = default;
};

// Which sides of an object carry a frame line.
struct ReportFrame
{
    enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
    int sides = 0;
    double width = 1.0; // layout pixels
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
    bool operator==(const ReportFrame &) const = default;
};

enum class ReportHAlign { Left, Right, Center, Justify };
enum class ReportVAlign { Top, Center, Bottom };

enum class ReportObjectType { Memo, Line, Rectangle, Picture, Barcode, CheckBox, MoneyBox, Chart };

class ReportBand;

// Base of everything placed on a band. Names are unique within one layout.
class ReportObject
{
public:
    explicit ReportObject(ReportObjectType t) : m_type(t) {}
    virtual ~ReportObject() = default;
    virtual std::unique_ptr<ReportObject> clone() const = 0;

    ReportObjectType type() const { return m_type; }
    QString name;
    QRectF geometry; // layout pixels, relative to the band's top-left corner
    bool visible = true;
    ReportFrame frame;
    QColor fillColor;  // invalid: transparent
    QString dataField; // "Form.DataSet.Field" or "Form.DataSet.\"Field\"" binding; empty: none

    ReportBand *band() const { return m_band; }

private:
    friend class ReportBand;
    ReportObjectType m_type;
    ReportBand *m_band = nullptr;
};

// A text with bracketed expressions: "合计：[SUM([FSaleXSD.XSReport."Money"])]".
class MemoObject : public ReportObject
{
public:
    MemoObject();
    ~MemoObject() override;
    MemoObject(const MemoObject &other);
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<MemoObject>(*this); }

    const QString &text() const { return m_text; }
    // Replaces the text; `literal` text is printed as it stands, without looking for expressions.
    void setText(const QString &text, bool literal = false);
    bool isLiteral() const { return m_literal; }
    // The parsed text (parsed once, on first use after a change).
    const ReportTemplate &compiled() const;

    ReportFont font;
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportVAlign vAlign = ReportVAlign::Top;
    bool wordWrap = true;
    bool stretch = false;   // grow the band when the text needs more height
    QString displayFormat;  // "#,##0.00", "yyyy-MM-dd"...; applied to each expression's value
    double lineSpacing = 0; // extra layout pixels between lines (reserved for the designer)

private:
    QString m_text;
    bool m_literal = false;
    mutable std::unique_ptr<ReportTemplate> m_compiled;
};

class LineObject : public ReportObject
{
public:
    LineObject() : ReportObject(ReportObjectType::Line) {}
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<LineObject>(*this); }
    // The line runs from the geometry's top-left to its bottom-right corner; width/colour/style from frame.
};

class RectangleObject : public ReportObject
{
public:
    RectangleObject() : ReportObject(ReportObjectType::Rectangle) { frame.sides = ReportFrame::All; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<RectangleObject>(*this); }
};

class PictureObject : public ReportObject
{
public:
    PictureObject() : ReportObject(ReportObjectType::Picture) {}
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<PictureObject>(*this); }
    // Encoded picture as loaded (PNG, JPEG, BMP...), kept byte for byte for a lossless round trip.
    void setImageData(const QByteArray &bytes);
    const QByteArray &imageData() const { return m_bytes; }
    const QImage &image() const { return m_image; }
    bool keepAspect = true;
    bool stretch = true; // scale into the frame; false: draw at 96 dpi from the top-left corner

private:
    QByteArray m_bytes;
    QImage m_image;
};

enum class BarcodeType { Code128, Code39 };

class BarcodeObject : public ReportObject
{
public:
    BarcodeObject() : ReportObject(ReportObjectType::Barcode) {}
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<BarcodeObject>(*this); }
    BarcodeType symbology = BarcodeType::Code128;
    QString expression; // used when no data field is bound; may hold [..] expressions
    bool showText = true;
    ReportFont font;
};

class CheckBoxObject : public ReportObject
{
public:
    CheckBoxObject() : ReportObject(ReportObjectType::CheckBox) { frame.sides = ReportFrame::All; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<CheckBoxObject>(*this); }
    QString expression;   // true, a non-zero number, "Y", "1", "√", "是" or "-1" ticks it
    bool checked = false; // used when neither expression nor data field is given
};

// The amount written into digit cells under the captions 亿 仟 佰 拾 万 仟 佰 拾 元 角 分.
class MoneyBoxObject : public ReportObject
{
public:
    MoneyBoxObject() : ReportObject(ReportObjectType::MoneyBox) { frame.sides = ReportFrame::All; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<MoneyBoxObject>(*this); }
    QString expression;
    int digits = 10;          // cells, the last two are 角 and 分
    bool showCaptions = true; // the unit captions on a first row
    bool showCurrency = true; // "￥" before the first digit
    ReportFont font;
};

enum class ChartKind { Bar, Line, Pie };

class ChartObject : public ReportObject
{
public:
    ChartObject() : ReportObject(ReportObjectType::Chart) { frame.sides = ReportFrame::All; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<ChartObject>(*this); }
    ChartKind kind = ChartKind::Bar;
    QString dataSet;       // "Form.DataSet"
    QString categoryField; // labels
    QString valueField;    // numbers
    QString title;
    ReportFont font;
};

enum class BandType {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    MasterData,
    DetailData,
    GroupHeader,
    GroupFooter,
    ColumnFooter,
    PageFooter,
    ReportSummary
};

class ReportPage;

class ReportBand
{
public:
    explicit ReportBand(BandType t = BandType::MasterData) : type(t) {}
    ReportBand(const ReportBand &other);
    ReportBand &operator=(const ReportBand &) = delete;

    BandType type;
    QString name;
    double height = 24;        // layout pixels
    QString dataSet;           // data bands: "Form.DataSet"; empty master band prints once
    QString groupCondition;    // group header: expression whose change starts a new group
    QString linkFields;        // detail band: "detailField=masterField" filters its rows per master row
    bool startNewPage = false; // group header: new page before each group but the first
    bool newPageAfter = false; // any band: new page after it (not after the very last one)
    bool visible = true;
    bool printOnFirstPage = true; // page header and page footer
    bool printOnLastPage = true;
    // Batches of notes and statements: one run prints many groups (notes) that each read as a document.
    bool resetPageNumbers = false;  // group header: each group starts a page numbered 1 of its own count
    bool resetLineNumbers = false;  // group header: LINE# counts from 1 in each group
    bool repeatOnEveryPage = false; // group header: printed again at the top of each page its group runs on
    bool printAtBottom = false;     // group footer, report summary: at the bottom of the page's data area
    bool fillEmptyRows = false;     // master data: empty rows (frames only) fill the area down to the footers

    const std::vector<std::unique_ptr<ReportObject>> &objects() const { return m_objects; }
    ReportObject *addObject(std::unique_ptr<ReportObject> object);
    std::unique_ptr<ReportObject> takeObject(ReportObject *object);
    ReportObject *object(const QString &name) const;

    ReportPage *page() const { return m_page; }

private:
    friend class ReportPage;
    std::vector<std::unique_ptr<ReportObject>> m_objects;
    ReportPage *m_page = nullptr;
};

struct PaperSize
{
    QString name = QStringLiteral("A4"); // "A4", "A5", "B5", "Letter", "241x280" continuous... or "Custom"
    double widthMm = 210;
    double heightMm = 297;
    // Standard paper by name; unknown names give false.
    static bool standard(const QString &name, PaperSize *out);
    static QStringList standardNames();
};

class ReportPage
{
public:
    explicit ReportPage(const QString &name = QStringLiteral("Page1")) : name(name) {}
    ReportPage(const ReportPage &other);
    ReportPage &operator=(const ReportPage &) = delete;

    QString name;
    PaperSize paper;
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10; // mm
    // Shifts everything printed on a printer (mm, may be negative, at most kMaxPrintOffsetMm either way):
    // where a printer really puts the layout on a pre-printed form. Previews and file exports stay as designed.
    double printOffsetLeft = 0, printOffsetTop = 0;
    static constexpr double kMaxPrintOffsetMm = 100;

    // The scanned pre-printed form behind the page: shown in the designer and the preview, never printed.
    // Kept as the encoded bytes for a lossless round trip.
    void setBackground(const QByteArray &bytes);
    const QByteArray &backgroundData() const { return m_backgroundBytes; }
    const QImage &background() const { return m_background; }

    // Page size in mm with the orientation applied.
    double pageWidthMm() const { return landscape ? paper.heightMm : paper.widthMm; }
    double pageHeightMm() const { return landscape ? paper.widthMm : paper.heightMm; }

    const std::vector<std::unique_ptr<ReportBand>> &bands() const { return m_bands; }
    ReportBand *addBand(std::unique_ptr<ReportBand> band);
    ReportBand *addBand(BandType type, const QString &name, double height);
    std::unique_ptr<ReportBand> takeBand(ReportBand *band);
    ReportBand *band(const QString &name) const;

private:
    std::vector<std::unique_ptr<ReportBand>> m_bands;
    QByteArray m_backgroundBytes;
    QImage m_background;
};

// A whole layout: one or more pages. Object names are unique across the layout.
class ReportLayout
{
public:
    ReportLayout() = default;
    ReportLayout(const ReportLayout &other);
    ReportLayout &operator=(const ReportLayout &other);
    ReportLayout(ReportLayout &&) = default;
    ReportLayout &operator=(ReportLayout &&) = default;

    QString title;
    const std::vector<std::unique_ptr<ReportPage>> &pages() const { return m_pages; }
    ReportPage *addPage(const QString &name = QString());
    std::unique_ptr<ReportPage> takePage(ReportPage *page);
    ReportPage *page(const QString &name) const;
    void clear()
    {
        m_pages.clear();
        title.clear();
    }

    ReportObject *findObject(const QString &name) const;
    ReportObject *findObject(const QString &pageName, const QString &name) const;
    template <class T> T *find(const QString &name) const { return dynamic_cast<T *>(findObject(name)); }
    std::vector<ReportObject *> allObjects() const;
    ReportBand *findBand(const QString &name) const;

    // Adds `object` to `band` under a unique name (its own when free, else prefix + number).
    ReportObject *addObject(ReportBand *band, std::unique_ptr<ReportObject> object);
    bool removeObject(const QString &name);
    // False (and nothing changed) when `newName` is empty or taken by another object.
    bool renameObject(const QString &oldName, const QString &newName);
    QString uniqueObjectName(const QString &prefix) const;

private:
    std::vector<std::unique_ptr<ReportPage>> m_pages;
};

QString bandTypeName(BandType t);
bool bandTypeFromName(const QString &name, BandType *out);
QString objectTypeName(ReportObjectType t);
bool objectTypeFromName(const QString &name, ReportObjectType *out);
std::unique_ptr<ReportObject> createReportObject(ReportObjectType t);
