/*
 * Builds the SQL text and bound values for the pickers' searches and drop-downs, and runs
 * one-column queries. Each search starts with Where (1=1), so every optional condition can be
 * appended as " and ...". addText and addContains each add one placeholder and one bound pattern
 * per column in the same order, which keeps placeholders and binds aligned. The search-box widths
 * come from the same column lists that the searches use.
 */
#include "masterdata/PickerQueries.h"

#include "masterdata/MasterDescription.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"

#include <QSqlQuery>

#include <algorithm>

namespace PickerQueries {

namespace {
// The columns each picker looks for its search text in.
const QStringList kCustomerTextColumns = {"Code", "Name", "Tel", "Spell", "address", "contactman"};
const QStringList kProductTextColumns = {"Code", "Name", "Spec", "Spell", "BarCode"};
const QStringList kMultiCustomerTextColumns = {"Code", "Name", "Tel", "MobilPhone", "address", "contactman"};

// The result is the largest typedWidth among the columns, e.g. widths 20, 50 and 30 give 50; an
// empty list gives 0.
int widest(const MasterDescription &d, const QStringList &columns)
{
    int width = 0;
    for (const QString &c : columns)
        width = std::max(width, d.typedWidth(c));
    return width;
}

// " and (a like ? escape ... or b like ? ...)" with the text to be found anywhere bound once per column.
void addText(Statement &s, const QString &text, const QStringList &columns)
{
    // Empty text adds no condition, so a blank box matches every row.
    if (text.isEmpty())
        return;
    QStringList parts;
    for (const QString &c : columns) {
        // Each column gets its own placeholder, so a search over five columns binds the same
        // pattern five times.
        parts << Sql::likeContains(c);
        s.binds << QVariant(Sql::containsPattern(text));
    }
    // The parentheses around the or-joined columns make the group combine with the other
    // conditions by and.
    s.sql += QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

void addContains(Statement &s, const QString &value, const QString &column)
{
    if (value.isEmpty())
        return;
    s.sql += QStringLiteral(" and ") + Sql::likeContains(column);
    s.binds << QVariant(Sql::containsPattern(value));
}
} // namespace

Statement customers(const QString &text, const QString &region, const QString &type)
{
    Statement s{QStringLiteral("Select * From client Where (1=1)"), {}};
    addText(s, text, kCustomerTextColumns);
    addContains(s, region, QStringLiteral("zones"));
    addContains(s, type, QStringLiteral("ctype"));
    // Flags = -1 is appended after every optional condition, and only rows with that flag are
    // listed.
    s.sql += QStringLiteral(" And Flags = -1");
    return s;
}

Statement products(const QString &text, const QString &category, const QString *customerCode)
{
    if (!customerCode) {
        Statement s{QStringLiteral("Select * From itemcode Where (1=1)"), {}};
        addText(s, text, kProductTextColumns);
        addContains(s, category, QStringLiteral("parent"));
        s.sql += QStringLiteral(" And Flags = -1");
        return s;
    }
    // The customer scope joins note lines to products and note headers; one product can appear on
    // many notes, so Distinct lists it once. This branch adds no Flags condition.
    Statement s{QStringLiteral("Select Distinct A.ItemCode As Code, B.Name, B.Spec, B.Color, B.Parent, B.Unit, B.Tysj, "
                               "B.Cbj, B.Choice, B.Spell, B.BarCode From (Xsfh_Content As A Inner Join ItemCode As B "
                               "On A.ItemCode = B.Code) Inner Join Xsfh As C On C.Code = A.MainForm Where (1=1)"),
                {}};
    QStringList joined;
    // The text columns get the B. prefix so that in the join they name the product table's
    // columns, e.g. B.Spell.
    for (const QString &c : kProductTextColumns)
        joined << QStringLiteral("B.") + c;
    addText(s, text, joined);
    addContains(s, category, QStringLiteral("B.Parent"));
    // The customer code's placeholder comes last in the text, matching its bind, which is added
    // last.
    s.sql += QStringLiteral(" And C.ClientCode = ?");
    s.binds << QVariant(*customerCode);
    return s;
}

Statement multiCustomers(const QString &text)
{
    Statement s{QStringLiteral("Select * From Client Where (1=1)"), {}};
    addText(s, text, kMultiCustomerTextColumns);
    s.sql += QStringLiteral(" And Flags = -1");
    return s;
}

int customerTextWidth() { return widest(MasterDescription::customers(), kCustomerTextColumns); }
int productTextWidth() { return widest(MasterDescription::products(), kProductTextColumns); }
int multiCustomerTextWidth() { return widest(MasterDescription::customers(), kMultiCustomerTextColumns); }

Statement regions()
{
    // Blank and null names are dropped, and Group By lists a name once even when it is stored
    // under both types.
    return {QStringLiteral("Select A_Name From Options Where A_Type In (?, ?) And A_Name Is Not Null And A_Name <> '' "
                           "Group By A_Name Order By A_Name"),
            {QStringLiteral("地区"), QStringLiteral("省份")}};
}

Statement customerTypes()
{
    return {QStringLiteral("Select A_Name From Options Where A_Type = ?"), {QStringLiteral("客户类型")}};
}

Statement categories() { return {QStringLiteral("Select A_Name From tProductType"), {}}; }

QStringList firstColumn(const Statement &s)
{
    QStringList out;
    // The statement is prepared with positional placeholders that are bound in list order; a
    // failed exec gives an empty list and shows no message.
    QSqlQuery q(Database::con1());
    q.prepare(s.sql);
    for (const QVariant &v : s.binds)
        q.addBindValue(v);
    if (q.exec())
        while (q.next())
            out << q.value(0).toString();
    return out;
}

} // namespace PickerQueries
