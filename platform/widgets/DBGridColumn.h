#pragma once
#include "platform/widgets/CellKind.h"
#include "platform/widgets/LookupBox.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DBGrid;

// One cell of a grid's footer row.
struct DBGridFooter
{
    enum class Kind { None, Text, Sum, Count, Custom };
    Kind kind = Kind::None;
    QString text;                                   // Text: shown as it is
    std::function<QString(double)> format;          // Sum: how the sum is shown (default: general, 15 digits)
    std::function<QString(const DBGrid &)> compute; // Custom: the text, asked each time the footer is drawn
    std::function<double(const DBGrid &)> figure;   // Custom: the number that text shows (exported as a number)

    static DBGridFooter fixedText(const QString &t) { return {Kind::Text, t, {}, {}, {}}; }
    static DBGridFooter sum(std::function<QString(double)> f = {}) { return {Kind::Sum, {}, std::move(f), {}, {}}; }
    static DBGridFooter count() { return {Kind::Count, {}, {}, {}, {}}; }
    static DBGridFooter custom(std::function<QString(const DBGrid &)> c)
    {
        return {Kind::Custom, {}, {}, std::move(c), {}};
    }
    // A footer whose figure the window works out itself (a total over rows not read yet), shown through
    // `format`; an export writes the figure as a number.
    static DBGridFooter customFigure(std::function<double(const DBGrid &)> figure,
                                     std::function<QString(double)> format)
    {
        DBGridFooter f{Kind::Custom, {}, {}, {}, {}};
        f.compute = [figure, format](const DBGrid &g) { return format(figure(g)); };
        f.figure = std::move(figure);
        return f;
    }
};

// A column of a grid, bound to a field (a column of the model, found by its header text).
struct DBGridColumn
{
    QString fieldName;
    QString title; // "A|B" puts the column under the group caption "A" shared with its neighbours
    int width = 64;
    bool visible = true;
    bool readOnly = false;
    bool checkBox = false;          // shown as a check box: non-zero numbers, true, "Y", "1" are ticked
    bool ellipsis = false;          // the editor carries a "..." button (DBGrid::ellipsisClicked)
    CellKind kind = CellKind::Auto; // what is typed into its cells: text, a number of some kind, a date
    QStringList pickList;           // the editor is a drop-down of these values (still editable)
    int dropDownRows = 7;           // rows the drop-down shows at once
    LookupList lookup;              // the editor is a drop-down of these records in several columns (still editable)
    QString hint;                   // tool tip of the column's editor
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int maxDisplayBytes = 0; // shows only that many leading GBK bytes of long texts (0: all); the value stays whole
    // A figure column (amounts, prices): made wide enough for its widest value whenever rows are read or
    // a wider value arrives, so that no figure is cut ("￥9,999,999,840…"); it never narrows by itself.
    bool fitValues = false;
    QList<DBGridFooter> footers; // one per footer row

    static DBGridColumn make(const QString &field, const QString &title, int width = 64, bool visible = true)
    {
        DBGridColumn c;
        c.fieldName = field;
        c.title = title;
        c.width = width;
        c.visible = visible;
        return c;
    }
};
