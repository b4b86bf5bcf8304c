#include "masterdata/ExcelImport.h"

#include "masterdata/MasterDescription.h"
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/db/Transaction.h"
#include "shell/BillNumbering.h"
#include "shell/Money.h"
#include "shell/Pinyin.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace ExcelImport {

const QList<Field> &fields(Kind kind)
{
    static const QList<Field> products = {
        {"产品编号：", "Code"},      {"产品名称：", "Name"},   {"规    格：", "Spec"}, {"图片路径：", "PicPath"},
        {"颜    色：", "Color"},     {"类    别：", "Parent"}, {"单    位：", "Unit"}, {"预 售 价：", "tysj", true},
        {"成 本 价：", "cbj", true}, {"备    注：", "bz"}};
    static const QList<Field> customers = {
        {"客户编号：", "Code"},  {"客户名称：", "Name"},  {"地    址：", "Address"},    {"备    注：", "Memo"},
        {"电    话：", "Tel"},   {"传    真：", "Fax"},   {"联 系 人：", "ContactMan"}, {"移动电话：", "MobilPhone"},
        {"地    区：", "Zones"}, {"付款方式：", "Simple"}};
    return kind == Kind::Products ? products : customers;
}

QString word(Kind kind) { return kind == Kind::Products ? QStringLiteral("产品") : QStringLiteral("客户"); }

QString tableOf(Kind kind) { return kind == Kind::Products ? QStringLiteral("ItemCode") : QStringLiteral("Client"); }

namespace {
QString cell(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() ? row.at(column) : QString();
}

// A text cell as it is stored: what a one-line box could never hold (tabs, line breaks, control and
// direction characters) is taken out; a memo keeps its lines.
QString storedText(const MasterDescription &description, const QString &column, const QString &text)
{
    return description.holdsLines(column) ? Sql::memoText(text) : Sql::oneLineText(text);
}

// The label without its colon and inner blanks: "预 售 价：" -> "预售价".
QString plainLabel(const QString &label)
{
    QString s = label;
    s.remove(QLatin1Char(' '));
    s.remove(QStringLiteral("："));
    return s;
}
} // namespace

Result run(QSqlDatabase db, const Plan &plan, const QList<QStringList> &rows, const QDate &today,
           const std::function<void(int)> &progress)
{
    return run(
        db, plan, int(rows.size()), [&rows](int r) { return rows.at(r); }, today, progress);
}

Result run(QSqlDatabase db, const Plan &plan, int rowCount, const std::function<QStringList(int)> &rowAt,
           const QDate &today, const std::function<void(int)> &progress)
{
    Result result;
    const QList<Field> &fs = fields(plan.kind);
    const QString w = word(plan.kind);
    const QString table = tableOf(plan.kind);
    const int codeColumn = plan.autoCode ? -1 : plan.sheetColumn.value(0, -1);
    const int nameColumn = plan.sheetColumn.value(1, -1);

    // The columns written: Code, Name, the chosen others, Spell and Flags.
    QList<int> written; // indexes into fs, past code and name
    QStringList columns = {QStringLiteral("Code"), QStringLiteral("Name")};
    for (int i = 2; i < fs.size(); ++i)
        if (plan.sheetColumn.value(i, -1) >= 0) {
            written << i;
            columns << fs.at(i).column;
        }
    columns << QStringLiteral("Spell") << QStringLiteral("Flags");
    // The text cells held to the widths the window's editors allow: the code (when taken from the sheet),
    // the name and the chosen text columns.
    const MasterDescription &description =
        plan.kind == Kind::Products ? MasterDescription::products() : MasterDescription::customers();
    QList<int> textFields;
    if (!plan.autoCode)
        textFields << 0;
    textFields << 1;
    for (int i : std::as_const(written))
        if (!fs.at(i).numeric)
            textFields << i;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");

    Transaction tr(db);
    if (!tr.isActive()) {
        result.error = tr.errorText();
        return result;
    }
    QSqlQuery find(db), insert(db);
    if (!find.prepare(QStringLiteral("Select 1 From ") + table + QStringLiteral(" Where Code = ? Limit 1"))
        || !insert.prepare(QStringLiteral("Insert Into ") + table + QStringLiteral(" (")
                           + columns.join(QLatin1Char(',')) + QStringLiteral(") Values (")
                           + marks.join(QLatin1Char(',')) + QLatin1Char(')'))) {
        result.error = Database::describeError((find.lastError().isValid() ? find : insert).lastError());
        return result;
    }
    const QString prefix = QStringLiteral("第【%1】行");
    for (int r = 0; r < rowCount; ++r) {
        const int n = r + 1;
        const QStringList row = rowAt(r);
        const QString code = Sql::oneLineText(cell(row, codeColumn));
        const QString name = Sql::oneLineText(cell(row, nameColumn));
        const bool blankCode = code.trimmed().isEmpty();
        const bool blankName = name.trimmed().isEmpty();
        // One line per row in the list of failures: a database error's detail stays on its row's line.
        auto fail = [&](const QString &text) {
            result.failures << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        };
        if (progress)
            progress(n);
        if (!plan.autoCode && blankCode && blankName) {
            fail(prefix.arg(n) + w + QStringLiteral("编号和") + w + QStringLiteral("名称不能为空！"));
            continue;
        }
        if (blankName) {
            fail(prefix.arg(n) + w + QStringLiteral("名称不能为空！"));
            continue;
        }
        // A record without a code could never be found or saved again by hand.
        if (!plan.autoCode && blankCode) {
            fail(prefix.arg(n) + w + QStringLiteral("编号不能为空！"));
            continue;
        }
        // Text longer than its column is refused as a whole row, with the column named: the window would
        // cut it when typed, and a cut here would store less than the sheet holds without anyone seeing.
        QString bad;
        for (int i : std::as_const(textFields)) {
            const QString text =
                storedText(description, fs.at(i).column, cell(row, i == 0 ? codeColumn : plan.sheetColumn.at(i)));
            const int width = description.typedWidth(fs.at(i).column);
            if (width > 0 && Sql::truncateToWidth(text, width) != text) {
                bad = plainLabel(fs.at(i).label) + QStringLiteral("超过%1个字符！").arg(width);
                break;
            }
        }
        QVariantList values;
        for (int i : std::as_const(written)) {
            if (!bad.isEmpty())
                break;
            const QString text = cell(row, plan.sheetColumn.at(i));
            if (!fs.at(i).numeric) {
                values << storedText(description, fs.at(i).column, text);
                continue;
            }
            if (text.trimmed().isEmpty()) {
                values << QVariant(); // an empty price stores no value
                continue;
            }
            bool ok = false;
            const double number = QLocale::c().toDouble(text.trimmed(), &ok);
            if (!ok) {
                bad = plainLabel(fs.at(i).label) + QStringLiteral("不是有效的数字：") + Sql::oneLineText(text);
                break;
            }
            // A price is money: beyond what an amount can hold (1e308, "inf") it would break every sum
            // and every printed figure it reaches.
            if (!Money::fromDouble(number)) {
                bad = plainLabel(fs.at(i).label) + QStringLiteral("超出允许的范围：") + Sql::oneLineText(text);
                break;
            }
            values << number;
        }
        if (!bad.isEmpty()) {
            fail(prefix.arg(n) + bad);
            continue;
        }
        QString storedCode = code;
        if (plan.autoCode) {
            const BillNumbering::Result drawn = BillNumbering::draw(
                db, BillNumbering::kRestartRow, plan.kind == Kind::Products ? QStringLiteral("B") : QStringLiteral("C"),
                table, today);
            if (!drawn.ok) {
                result.error = drawn.error;
                fail(prefix.arg(n) + w + QStringLiteral("导入失败：") + drawn.error);
                break;
            }
            storedCode = drawn.code;
        } else {
            // Rows inserted earlier in this walk are in the table already, so a repeat within the sheet
            // is caught here too.
            find.addBindValue(code);
            if (!find.exec()) {
                result.error = Database::describeError(find.lastError());
                fail(prefix.arg(n) + w + QStringLiteral("导入失败：") + result.error);
                break;
            }
            const bool exists = find.next();
            find.finish();
            if (exists) {
                fail(QStringLiteral("重复的") + w + QStringLiteral("编号：") + code);
                continue;
            }
        }
        insert.addBindValue(storedCode);
        insert.addBindValue(name);
        for (const QVariant &v : std::as_const(values))
            insert.addBindValue(v);
        insert.addBindValue(Pinyin::initials(name));
        insert.addBindValue(-1);
        if (!insert.exec()) {
            result.error = Database::describeError(insert.lastError());
            fail(prefix.arg(n) + w + QStringLiteral("导入失败：") + result.error);
            break;
        }
        ++result.inserted;
    }
    // What was inserted before a failure stays, as it does when rows are posted one by one.
    if (!tr.commit() && result.error.isEmpty()) {
        result.error = tr.errorText();
        result.inserted = 0;
    }
    return result;
}

} // namespace ExcelImport
