/*
 * Builds the two property tables the designer's property panel works from, one for report objects
 * and one for bands. Each entry pairs a key, a label and an editor kind with an applies test, a
 * getter and a setter. Both tables are built once on first use and kept for the program's life, so
 * the pointers the key lookups return stay valid. Setters receive the whole layout as well as
 * their target and return true only when they actually changed something, refusing out-of-range or
 * unchanged values. Geometry and band heights are stored in layout pixels, shown in millimetres,
 * and compared at two decimals.
 */
#include "platform/report/designer/DesignerProperties.h"
#include "platform/report/designer/DesignerOps.h"

#include <QColor>
#include <algorithm>

namespace DesignerProperties {

// Only these four object types carry a font. The type tag picks the cast, so each static_cast
// matches the object's real class. Every other type yields nullptr, which hasFont turns into the
// applies test for the font rows.
ReportFont *fontOf(ReportObject &o)
{
    switch (o.type()) {
    case ReportObjectType::Memo:
        return &static_cast<MemoObject &>(o).font;
    case ReportObjectType::Barcode:
        return &static_cast<BarcodeObject &>(o).font;
    case ReportObjectType::MoneyBox:
        return &static_cast<MoneyBoxObject &>(o).font;
    case ReportObjectType::Chart:
        return &static_cast<ChartObject &>(o).font;
    default:
        return nullptr;
    }
}

// Reuses the mutable overload by casting const away. The result is handed back as const, so
// nothing is written through it.
const ReportFont *fontOf(const ReportObject &o) { return fontOf(const_cast<ReportObject &>(o)); }

// Returned as a fresh list on each call: an empty string first, then the number patterns, then the
// date and time patterns.
QStringList commonFormats()
{
    return {QString(),
            QStringLiteral("#,##0.00"),
            QStringLiteral("0.00"),
            QStringLiteral("#,##0"),
            QStringLiteral("0"),
            QStringLiteral("￥,0.00;-￥,0.00"),
            QStringLiteral("yyyy-MM-dd"),
            QStringLiteral("yyyy年MM月dd日"),
            QStringLiteral("yyyy-MM-dd HH:mm"),
            QStringLiteral("HH:mm:ss")};
}

} // namespace DesignerProperties

namespace {

using Obj = ReportObject;

// Applies test for the properties every object has, whatever its type.
bool anyObject(const Obj &) { return true; }

// Applies test that compares only the type tag. The onType and setType getters and setters paired
// with it rely on this test before they static_cast to the object class.
template <class T> std::function<bool(const Obj &)> isA(ReportObjectType t)
{
    return [t](const Obj &o) { return o.type() == t; };
}

// Assigns when different; tells whether it changed.
template <class V> bool assign(V &slot, const V &value)
{
    // The equality check lets a setter report false for "no change", so an edit that alters
    // nothing can be told apart from a real one.
    if (slot == value)
        return false;
    slot = value;
    return true;
}

// Keeps the font rows to objects for which fontOf finds a font.
bool hasFont(const Obj &o) { return DesignerProperties::fontOf(o) != nullptr; }

// Geometry is shown and typed in millimetres (a pre-printed form is measured with a ruler); the layout
// keeps layout pixels. A value equal to the shown one (two decimals) changes nothing.
bool sameMm(double px, double mm) { return qRound64(ReportUnits::pxToMm(px) * 100) == qRound64(mm * 100); }

// Left and top are measured from the paper's edge, as the rulers, the status bar and a ruler laid on the
// form measure them; the stored geometry stays relative to the band (whose left edge is the margin), so
// only the shown and typed numbers are converted.
ObjectProperty geometryProp(const QString &key, const QString &label, int which)
{
    // which picks x, y, width or height (0 to 3) from the object's rectangle on paper, so one
    // getter and one setter serve all four geometry rows.
    auto get = [which](const Obj &o) -> QVariant {
        const QRectF paper = DesignerOps::paperRect(&o);
        const double v[] = {paper.x(), paper.y(), paper.width(), paper.height()};
        return ReportUnits::pxToMm(v[which]);
    };
    auto set = [which](ReportLayout &, Obj &o, const QVariant &v) {
        const QRectF paper = DesignerOps::paperRect(&o);
        const double now[] = {paper.x(), paper.y(), paper.width(), paper.height()};
        // Comparing at the shown precision keeps a value typed back unchanged from nudging the
        // geometry by a rounding error. For example, a stored 12.341 mm and a typed 12.34 both
        // round to 1234 hundredths, so nothing changes.
        if (sameMm(now[which], v.toDouble()))
            return false;
        const double d = ReportUnits::mmToPx(v.toDouble());
        QRectF g = o.geometry;
        switch (which) {
        case 0:
            // Shifts the band-relative position by the gap between the new and the current paper
            // position. With geometry x 10, paper x 50 and a typed value of 60 px, the new x is 10
            // + 60 - 50 = 20, which lands at 60 on the paper.
            g.moveLeft(g.x() + d - paper.x());
            break;
        case 1:
            g.moveTop(g.y() + d - paper.y());
            break;
        case 2:
            // Negative sizes are clamped to zero rather than refused.
            g.setWidth(std::max(0.0, d));
            break;
        default:
            g.setHeight(std::max(0.0, d));
            break;
        }
        // Compares the whole rectangle, so a clamp that leaves the size as it was still reports no
        // change.
        return assign(o.geometry, g);
    };
    return {key, label, PropertyEditor::Double, {}, anyObject, get, set};
}

ObjectProperty frameSide(const QString &key, const QString &label, int side)
{
    return {key,
            label,
            PropertyEditor::Bool,
            {},
            anyObject,
            [side](const Obj &o) -> QVariant { return (o.frame.sides & side) != 0; },
            [side](ReportLayout &, Obj &o, const QVariant &v) {
                // Sets or clears only this side's bit and leaves the others. With sides Left|Top,
                // unticking Top leaves Left.
                const int sides = v.toBool() ? (o.frame.sides | side) : (o.frame.sides & ~side);
                return assign(o.frame.sides, sides);
            }};
}

ObjectProperty fontProp(const QString &key, const QString &label, PropertyEditor ed,
                        std::function<QVariant(const ReportFont &)> get,
                        std::function<bool(ReportFont &, const QVariant &)> set)
{
    // The getter and setter dereference fontOf without a check. They depend on the hasFont applies
    // test having ruled out objects without a font.
    return {key,
            label,
            ed,
            {},
            hasFont,
            [get](const Obj &o) { return get(*DesignerProperties::fontOf(o)); },
            [set](ReportLayout &, Obj &o, const QVariant &v) { return set(*DesignerProperties::fontOf(o), v); }};
}

// Wraps a getter written for one object class into the generic form by a static_cast to T. This is
// sound only where the row's applies test has checked the type.
template <class T, class F> auto onType(F f)
{
    return [f](const Obj &o) { return f(static_cast<const T &>(o)); };
}
// The setter counterpart of onType; it drops the layout argument, which these typed setters do not
// need.
template <class T, class F> auto setType(F f)
{
    return [f](ReportLayout &, Obj &o, const QVariant &v) { return f(static_cast<T &>(o), v); };
}

// Parallel to kPenStyleValues: the choice index picks the pen style at the same position, so both
// lists must keep the same order and length.
const QStringList kPenStyles = {QStringLiteral("实线"), QStringLiteral("虚线"), QStringLiteral("点线"),
                                QStringLiteral("点划线")};
const Qt::PenStyle kPenStyleValues[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

// Builds the object table. Keys must be unique, because objectProperty returns the first entry
// whose key matches.
std::vector<ObjectProperty> buildObjectProperties()
{
    using RT = ReportObjectType;
    std::vector<ObjectProperty> p;
    p.push_back({QStringLiteral("name"),
                 QStringLiteral("名称"),
                 PropertyEditor::Text,
                 {},
                 anyObject,
                 [](const Obj &o) -> QVariant { return o.name; },
                 [](ReportLayout &l, Obj &o, const QVariant &v) {
                     // The name is trimmed before comparing, so spaces around an unchanged name
                     // change nothing and skip renameObject. Otherwise the layout's renameObject
                     // decides, and its result becomes the setter's result.
                     const QString n = v.toString().trimmed();
                     return n != o.name && l.renameObject(o.name, n);
                 }});
    p.push_back(geometryProp(QStringLiteral("left"), QStringLiteral("左(毫米)"), 0));
    p.push_back(geometryProp(QStringLiteral("top"), QStringLiteral("上(毫米)"), 1));
    p.push_back(geometryProp(QStringLiteral("width"), QStringLiteral("宽(毫米)"), 2));
    p.push_back(geometryProp(QStringLiteral("height"), QStringLiteral("高(毫米)"), 3));
    p.push_back({QStringLiteral("text"),
                 QStringLiteral("文本"),
                 PropertyEditor::MultiLine,
                 {},
                 isA<MemoObject>(RT::Memo),
                 onType<MemoObject>([](const MemoObject &m) -> QVariant { return m.text(); }),
                 setType<MemoObject>([](MemoObject &m, const QVariant &v) {
                     // Compares first, then calls setText with the memo's current isLiteral flag,
                     // so editing the text keeps that flag as it was.
                     if (m.text() == v.toString())
                         return false;
                     m.setText(v.toString(), m.isLiteral());
                     return true;
                 })});
    p.push_back(fontProp(
        QStringLiteral("font.family"), QStringLiteral("字体"), PropertyEditor::FontFamily,
        [](const ReportFont &f) -> QVariant { return f.family; },
        [](ReportFont &f, const QVariant &v) { return assign(f.family, v.toString()); }));
    // Zero and negative point sizes are refused.
    p.push_back(fontProp(
        QStringLiteral("font.size"), QStringLiteral("字号"), PropertyEditor::Double,
        [](const ReportFont &f) -> QVariant { return f.pointSize; },
        [](ReportFont &f, const QVariant &v) { return v.toDouble() > 0 && assign(f.pointSize, v.toDouble()); }));
    p.push_back(fontProp(
        QStringLiteral("font.bold"), QStringLiteral("粗体"), PropertyEditor::Bool,
        [](const ReportFont &f) -> QVariant { return f.bold; },
        [](ReportFont &f, const QVariant &v) { return assign(f.bold, v.toBool()); }));
    p.push_back(fontProp(
        QStringLiteral("font.italic"), QStringLiteral("斜体"), PropertyEditor::Bool,
        [](const ReportFont &f) -> QVariant { return f.italic; },
        [](ReportFont &f, const QVariant &v) { return assign(f.italic, v.toBool()); }));
    p.push_back(fontProp(
        QStringLiteral("font.underline"), QStringLiteral("下划线"), PropertyEditor::Bool,
        [](const ReportFont &f) -> QVariant { return f.underline; },
        [](ReportFont &f, const QVariant &v) { return assign(f.underline, v.toBool()); }));
    p.push_back(fontProp(
        QStringLiteral("font.strikeOut"), QStringLiteral("删除线"), PropertyEditor::Bool,
        [](const ReportFont &f) -> QVariant { return f.strikeOut; },
        [](ReportFont &f, const QVariant &v) { return assign(f.strikeOut, v.toBool()); }));
    p.push_back(fontProp(
        QStringLiteral("font.color"), QStringLiteral("文字颜色"), PropertyEditor::Color,
        [](const ReportFont &f) -> QVariant { return f.color; },
        [](ReportFont &f, const QVariant &v) { return assign(f.color, v.value<QColor>()); }));
    p.push_back({QStringLiteral("fill"),
                 QStringLiteral("填充颜色"),
                 PropertyEditor::Color,
                 {},
                 anyObject,
                 [](const Obj &o) -> QVariant { return o.fillColor; },
                 [](ReportLayout &, Obj &o, const QVariant &v) { return assign(o.fillColor, v.value<QColor>()); }});
    p.push_back(frameSide(QStringLiteral("frame.left"), QStringLiteral("左边框"), ReportFrame::Left));
    p.push_back(frameSide(QStringLiteral("frame.top"), QStringLiteral("上边框"), ReportFrame::Top));
    p.push_back(frameSide(QStringLiteral("frame.right"), QStringLiteral("右边框"), ReportFrame::Right));
    p.push_back(frameSide(QStringLiteral("frame.bottom"), QStringLiteral("下边框"), ReportFrame::Bottom));
    p.push_back({QStringLiteral("frame.width"),
                 QStringLiteral("边框宽度"),
                 PropertyEditor::Double,
                 {},
                 anyObject,
                 [](const Obj &o) -> QVariant { return o.frame.width; },
                 [](ReportLayout &, Obj &o, const QVariant &v) {
                     // A frame width must be positive; zero is refused, not taken to mean no
                     // frame.
                     return v.toDouble() > 0 && assign(o.frame.width, v.toDouble());
                 }});
    p.push_back({QStringLiteral("frame.color"),
                 QStringLiteral("边框颜色"),
                 PropertyEditor::Color,
                 {},
                 anyObject,
                 [](const Obj &o) -> QVariant { return o.frame.color; },
                 [](ReportLayout &, Obj &o, const QVariant &v) { return assign(o.frame.color, v.value<QColor>()); }});
    p.push_back({QStringLiteral("frame.style"), QStringLiteral("边框线型"), PropertyEditor::Choice, kPenStyles,
                 anyObject,
                 [](const Obj &o) -> QVariant {
                     // Maps the stored pen style back to its choice index. A style that is not in
                     // the table shows as index 0.
                     for (int i = 0; i < 4; ++i)
                         if (kPenStyleValues[i] == o.frame.style)
                             return i;
                     return 0;
                 },
                 [](ReportLayout &, Obj &o, const QVariant &v) {
                     const int i = v.toInt();
                     // Indexes outside 0 to 3 are refused before they index kPenStyleValues.
                     return i >= 0 && i < 4 && assign(o.frame.style, kPenStyleValues[i]);
                 }});
    p.push_back(
        {QStringLiteral("hAlign"),
         QStringLiteral("水平对齐"),
         PropertyEditor::Choice,
         {QStringLiteral("左对齐"), QStringLiteral("右对齐"), QStringLiteral("居中"), QStringLiteral("两端对齐")},
         isA<MemoObject>(RT::Memo),
         onType<MemoObject>([](const MemoObject &m) -> QVariant { return int(m.hAlign); }),
         setType<MemoObject>([](MemoObject &m, const QVariant &v) {
             const int i = v.toInt();
             // The choice index is cast straight to ReportHAlign, so the four texts must stay in
             // the enum's order. Only 0 to 3 is accepted.
             return i >= 0 && i <= 3 && assign(m.hAlign, ReportHAlign(i));
         })});
    p.push_back({QStringLiteral("vAlign"),
                 QStringLiteral("垂直对齐"),
                 PropertyEditor::Choice,
                 {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")},
                 isA<MemoObject>(RT::Memo),
                 onType<MemoObject>([](const MemoObject &m) -> QVariant { return int(m.vAlign); }),
                 setType<MemoObject>([](MemoObject &m, const QVariant &v) {
                     const int i = v.toInt();
                     // Same cast for vertical alignment; only 0 to 2 is accepted for the three
                     // listed texts.
                     return i >= 0 && i <= 2 && assign(m.vAlign, ReportVAlign(i));
                 })});
    p.push_back({QStringLiteral("wordWrap"),
                 QStringLiteral("自动换行"),
                 PropertyEditor::Bool,
                 {},
                 isA<MemoObject>(RT::Memo),
                 onType<MemoObject>([](const MemoObject &m) -> QVariant { return m.wordWrap; }),
                 setType<MemoObject>([](MemoObject &m, const QVariant &v) { return assign(m.wordWrap, v.toBool()); })});
    p.push_back({QStringLiteral("stretch"),
                 QStringLiteral("自动伸展"),
                 PropertyEditor::Bool,
                 {},
                 isA<MemoObject>(RT::Memo),
                 onType<MemoObject>([](const MemoObject &m) -> QVariant { return m.stretch; }),
                 setType<MemoObject>([](MemoObject &m, const QVariant &v) { return assign(m.stretch, v.toBool()); })});
    p.push_back(
        {QStringLiteral("format"),
         QStringLiteral("显示格式"),
         PropertyEditor::Format,
         {},
         isA<MemoObject>(RT::Memo),
         onType<MemoObject>([](const MemoObject &m) -> QVariant { return m.displayFormat; }),
         setType<MemoObject>([](MemoObject &m, const QVariant &v) { return assign(m.displayFormat, v.toString()); })});
    p.push_back({QStringLiteral("visible"),
                 QStringLiteral("可见"),
                 PropertyEditor::Bool,
                 {},
                 anyObject,
                 [](const Obj &o) -> QVariant { return o.visible; },
                 [](ReportLayout &, Obj &o, const QVariant &v) { return assign(o.visible, v.toBool()); }});
    // Every object type except lines, rectangles and charts can be bound to a data field. The
    // field name is stored trimmed.
    p.push_back(
        {QStringLiteral("dataField"),
         QStringLiteral("数据字段"),
         PropertyEditor::Field,
         {},
         [](const Obj &o) { return o.type() != RT::Line && o.type() != RT::Rectangle && o.type() != RT::Chart; },
         [](const Obj &o) -> QVariant { return o.dataField; },
         [](ReportLayout &, Obj &o, const QVariant &v) { return assign(o.dataField, v.toString().trimmed()); }});
    p.push_back({QStringLiteral("barcode.type"),
                 QStringLiteral("条码类型"),
                 PropertyEditor::Choice,
                 {QStringLiteral("Code 128"), QStringLiteral("Code 39")},
                 isA<BarcodeObject>(RT::Barcode),
                 onType<BarcodeObject>([](const BarcodeObject &b) -> QVariant { return int(b.symbology); }),
                 setType<BarcodeObject>([](BarcodeObject &b, const QVariant &v) {
                     const int i = v.toInt();
                     // Only 0 and 1, the two listed symbologies, are accepted, and the index is
                     // cast straight to BarcodeType.
                     return (i == 0 || i == 1) && assign(b.symbology, BarcodeType(i));
                 })});
    p.push_back({QStringLiteral("barcode.expression"),
                 QStringLiteral("条码内容"),
                 PropertyEditor::Text,
                 {},
                 isA<BarcodeObject>(RT::Barcode),
                 onType<BarcodeObject>([](const BarcodeObject &b) -> QVariant { return b.expression; }),
                 setType<BarcodeObject>(
                     [](BarcodeObject &b, const QVariant &v) { return assign(b.expression, v.toString()); })});
    p.push_back(
        {QStringLiteral("barcode.showText"),
         QStringLiteral("显示文字"),
         PropertyEditor::Bool,
         {},
         isA<BarcodeObject>(RT::Barcode),
         onType<BarcodeObject>([](const BarcodeObject &b) -> QVariant { return b.showText; }),
         setType<BarcodeObject>([](BarcodeObject &b, const QVariant &v) { return assign(b.showText, v.toBool()); })});
    p.push_back({QStringLiteral("checkbox.expression"),
                 QStringLiteral("勾选条件"),
                 PropertyEditor::Text,
                 {},
                 isA<CheckBoxObject>(RT::CheckBox),
                 onType<CheckBoxObject>([](const CheckBoxObject &c) -> QVariant { return c.expression; }),
                 setType<CheckBoxObject>(
                     [](CheckBoxObject &c, const QVariant &v) { return assign(c.expression, v.toString()); })});
    p.push_back(
        {QStringLiteral("checkbox.checked"),
         QStringLiteral("勾选"),
         PropertyEditor::Bool,
         {},
         isA<CheckBoxObject>(RT::CheckBox),
         onType<CheckBoxObject>([](const CheckBoxObject &c) -> QVariant { return c.checked; }),
         setType<CheckBoxObject>([](CheckBoxObject &c, const QVariant &v) { return assign(c.checked, v.toBool()); })});
    p.push_back({QStringLiteral("money.expression"),
                 QStringLiteral("金额"),
                 PropertyEditor::Text,
                 {},
                 isA<MoneyBoxObject>(RT::MoneyBox),
                 onType<MoneyBoxObject>([](const MoneyBoxObject &m) -> QVariant { return m.expression; }),
                 setType<MoneyBoxObject>(
                     [](MoneyBoxObject &m, const QVariant &v) { return assign(m.expression, v.toString()); })});
    p.push_back({QStringLiteral("money.digits"),
                 QStringLiteral("位数"),
                 PropertyEditor::Int,
                 {},
                 isA<MoneyBoxObject>(RT::MoneyBox),
                 onType<MoneyBoxObject>([](const MoneyBoxObject &m) -> QVariant { return m.digits; }),
                 setType<MoneyBoxObject>([](MoneyBoxObject &m, const QVariant &v) {
                     const int d = v.toInt();
                     // Digit counts outside 3 to 15 are refused.
                     return d >= 3 && d <= 15 && assign(m.digits, d);
                 })});
    p.push_back({QStringLiteral("money.captions"),
                 QStringLiteral("显示单位"),
                 PropertyEditor::Bool,
                 {},
                 isA<MoneyBoxObject>(RT::MoneyBox),
                 onType<MoneyBoxObject>([](const MoneyBoxObject &m) -> QVariant { return m.showCaptions; }),
                 setType<MoneyBoxObject>(
                     [](MoneyBoxObject &m, const QVariant &v) { return assign(m.showCaptions, v.toBool()); })});
    p.push_back({QStringLiteral("money.currency"),
                 QStringLiteral("显示￥"),
                 PropertyEditor::Bool,
                 {},
                 isA<MoneyBoxObject>(RT::MoneyBox),
                 onType<MoneyBoxObject>([](const MoneyBoxObject &m) -> QVariant { return m.showCurrency; }),
                 setType<MoneyBoxObject>(
                     [](MoneyBoxObject &m, const QVariant &v) { return assign(m.showCurrency, v.toBool()); })});
    p.push_back({QStringLiteral("chart.kind"),
                 QStringLiteral("图表类型"),
                 PropertyEditor::Choice,
                 {QStringLiteral("柱形图"), QStringLiteral("折线图"), QStringLiteral("饼图")},
                 isA<ChartObject>(RT::Chart),
                 onType<ChartObject>([](const ChartObject &c) -> QVariant { return int(c.kind); }),
                 setType<ChartObject>([](ChartObject &c, const QVariant &v) {
                     const int i = v.toInt();
                     // Choice index 0 to 2 is cast to ChartKind in the order the three texts are
                     // listed.
                     return i >= 0 && i <= 2 && assign(c.kind, ChartKind(i));
                 })});
    p.push_back({QStringLiteral("chart.dataSet"),
                 QStringLiteral("图表数据集"),
                 PropertyEditor::DataSet,
                 {},
                 isA<ChartObject>(RT::Chart),
                 onType<ChartObject>([](const ChartObject &c) -> QVariant { return c.dataSet; }),
                 setType<ChartObject>(
                     [](ChartObject &c, const QVariant &v) { return assign(c.dataSet, v.toString().trimmed()); })});
    p.push_back({QStringLiteral("chart.category"),
                 QStringLiteral("分类字段"),
                 PropertyEditor::Field,
                 {},
                 isA<ChartObject>(RT::Chart),
                 onType<ChartObject>([](const ChartObject &c) -> QVariant { return c.categoryField; }),
                 setType<ChartObject>([](ChartObject &c, const QVariant &v) {
                     return assign(c.categoryField, v.toString().trimmed());
                 })});
    p.push_back({QStringLiteral("chart.value"),
                 QStringLiteral("数值字段"),
                 PropertyEditor::Field,
                 {},
                 isA<ChartObject>(RT::Chart),
                 onType<ChartObject>([](const ChartObject &c) -> QVariant { return c.valueField; }),
                 setType<ChartObject>(
                     [](ChartObject &c, const QVariant &v) { return assign(c.valueField, v.toString().trimmed()); })});
    p.push_back(
        {QStringLiteral("chart.title"),
         QStringLiteral("图表标题"),
         PropertyEditor::Text,
         {},
         isA<ChartObject>(RT::Chart),
         onType<ChartObject>([](const ChartObject &c) -> QVariant { return c.title; }),
         setType<ChartObject>([](ChartObject &c, const QVariant &v) { return assign(c.title, v.toString()); })});
    p.push_back({QStringLiteral("picture.data"),
                 QStringLiteral("图片"),
                 PropertyEditor::Picture,
                 {},
                 isA<PictureObject>(RT::Picture),
                 onType<PictureObject>([](const PictureObject &pic) -> QVariant { return pic.imageData(); }),
                 setType<PictureObject>([](PictureObject &pic, const QVariant &v) {
                     // The new bytes are compared with the stored image before setImageData, so
                     // choosing the same picture again reports no change.
                     const QByteArray bytes = v.toByteArray();
                     if (bytes == pic.imageData())
                         return false;
                     pic.setImageData(bytes);
                     return true;
                 })});
    p.push_back({QStringLiteral("picture.keepAspect"),
                 QStringLiteral("保持比例"),
                 PropertyEditor::Bool,
                 {},
                 isA<PictureObject>(RT::Picture),
                 onType<PictureObject>([](const PictureObject &pic) -> QVariant { return pic.keepAspect; }),
                 setType<PictureObject>(
                     [](PictureObject &pic, const QVariant &v) { return assign(pic.keepAspect, v.toBool()); })});
    p.push_back({QStringLiteral("picture.stretch"),
                 QStringLiteral("缩放"),
                 PropertyEditor::Bool,
                 {},
                 isA<PictureObject>(RT::Picture),
                 onType<PictureObject>([](const PictureObject &pic) -> QVariant { return pic.stretch; }),
                 setType<PictureObject>(
                     [](PictureObject &pic, const QVariant &v) { return assign(pic.stretch, v.toBool()); })});
    return p;
}

// Builds a bool band row around a pointer to member, so one getter and one setter serve every flag
// on ReportBand.
BandProperty bandBool(const QString &key, const QString &label, bool ReportBand::*member)
{
    return {key, label, PropertyEditor::Bool, [member](const ReportBand &b) -> QVariant { return b.*member; },
            [member](ReportLayout &, ReportBand &b, const QVariant &v) { return assign(b.*member, v.toBool()); }};
}

// Same pattern for text members; typed text is trimmed before it is stored.
BandProperty bandText(const QString &key, const QString &label, PropertyEditor ed, QString ReportBand::*member)
{
    return {key, label, ed, [member](const ReportBand &b) -> QVariant { return b.*member; },
            [member](ReportLayout &, ReportBand &b, const QVariant &v) {
                return assign(b.*member, v.toString().trimmed());
            }};
}

std::vector<BandProperty> buildBandProperties()
{
    std::vector<BandProperty> p;
    p.push_back({QStringLiteral("band.name"), QStringLiteral("带区名称"), PropertyEditor::Text,
                 [](const ReportBand &b) -> QVariant { return b.name; },
                 [](ReportLayout &l, ReportBand &b, const QVariant &v) {
                     // The name is refused when it is empty or when findBand finds a different
                     // band with it. Finding this band itself passes, and assign then reports
                     // whether anything changed.
                     const QString n = v.toString().trimmed();
                     ReportBand *other = l.findBand(n);
                     return !n.isEmpty() && (!other || other == &b) && assign(b.name, n);
                 }});
    p.push_back({QStringLiteral("band.height"), QStringLiteral("带区高度(毫米)"), PropertyEditor::Double,
                 [](const ReportBand &b) -> QVariant { return ReportUnits::pxToMm(b.height); },
                 [](ReportLayout &, ReportBand &b, const QVariant &v) {
                     // Negative heights are refused. The value is compared at the shown precision
                     // and then stored converted to layout pixels.
                     return v.toDouble() >= 0 && !sameMm(b.height, v.toDouble())
                            && assign(b.height, ReportUnits::mmToPx(v.toDouble()));
                 }});
    p.push_back(bandText(QStringLiteral("band.dataSet"), QStringLiteral("数据集"), PropertyEditor::DataSet,
                         &ReportBand::dataSet));
    p.push_back(bandText(QStringLiteral("band.groupCondition"), QStringLiteral("分组条件"), PropertyEditor::Text,
                         &ReportBand::groupCondition));
    p.push_back(bandText(QStringLiteral("band.linkFields"), QStringLiteral("关联字段"), PropertyEditor::Text,
                         &ReportBand::linkFields));
    p.push_back(bandBool(QStringLiteral("band.startNewPage"), QStringLiteral("每组新页"), &ReportBand::startNewPage));
    p.push_back(bandBool(QStringLiteral("band.newPageAfter"), QStringLiteral("其后换页"), &ReportBand::newPageAfter));
    // the batch and pre-printed form options, offered on the bands they work on
    auto onTypes = [](std::initializer_list<BandType> types) {
        // Copies the initializer list into a vector because the list's backing array ends with
        // this call, while the returned lambda outlives it.
        const std::vector<BandType> list(types);
        return [list](const ReportBand &b) { return std::find(list.begin(), list.end(), b.type) != list.end(); };
    };
    // Replaces the default applies test, which accepts every band, with a narrower one.
    auto only = [](BandProperty prop, std::function<bool(const ReportBand &)> applies) {
        prop.applies = std::move(applies);
        return prop;
    };
    // Shared by the three group-header-only rows that follow.
    const auto header = onTypes({BandType::GroupHeader});
    p.push_back(only(bandBool(QStringLiteral("band.resetPageNumbers"), QStringLiteral("每组重新编页"),
                              &ReportBand::resetPageNumbers),
                     header));
    p.push_back(only(bandBool(QStringLiteral("band.resetLineNumbers"), QStringLiteral("每组重新编行号"),
                              &ReportBand::resetLineNumbers),
                     header));
    p.push_back(only(
        bandBool(QStringLiteral("band.repeatOnEveryPage"), QStringLiteral("每页重复"), &ReportBand::repeatOnEveryPage),
        header));
    p.push_back(
        only(bandBool(QStringLiteral("band.printAtBottom"), QStringLiteral("打印在页底"), &ReportBand::printAtBottom),
             onTypes({BandType::GroupFooter, BandType::ReportSummary})));
    // Offered only on master data bands, as print at bottom above is offered only on group footers
    // and report summaries.
    p.push_back(
        only(bandBool(QStringLiteral("band.fillEmptyRows"), QStringLiteral("空行补满"), &ReportBand::fillEmptyRows),
             onTypes({BandType::MasterData})));
    p.push_back(bandBool(QStringLiteral("band.visible"), QStringLiteral("可见"), &ReportBand::visible));
    p.push_back(
        bandBool(QStringLiteral("band.printOnFirstPage"), QStringLiteral("首页打印"), &ReportBand::printOnFirstPage));
    p.push_back(
        bandBool(QStringLiteral("band.printOnLastPage"), QStringLiteral("末页打印"), &ReportBand::printOnLastPage));
    return p;
}

} // namespace

namespace DesignerProperties {

const std::vector<ObjectProperty> &objectProperties()
{
    // Built on the first call and kept in a function-local static, which C++ initialises once even
    // across threads. The vector is never changed afterwards, so pointers to its elements stay
    // valid.
    static const std::vector<ObjectProperty> props = buildObjectProperties();
    return props;
}

const std::vector<BandProperty> &bandProperties()
{
    static const std::vector<BandProperty> props = buildBandProperties();
    return props;
}

const ObjectProperty *objectProperty(const QString &key)
{
    // Linear search with an exact, case-sensitive key match. An unknown key gives nullptr.
    for (const auto &p : objectProperties())
        if (p.key == key)
            return &p;
    return nullptr;
}

const BandProperty *bandProperty(const QString &key)
{
    // Same lookup over the band table.
    for (const auto &p : bandProperties())
        if (p.key == key)
            return &p;
    return nullptr;
}

} // namespace DesignerProperties
