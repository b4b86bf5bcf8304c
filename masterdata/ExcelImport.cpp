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

const MasterDescription &description(Kind kind)
{
    return kind == Kind::Products ? MasterDescription::products() : MasterDescription::customers();
}

const QList<Field> &fields(Kind kind) { return description(kind).importFields; }

QString word(Kind kind) { return description(kind).recordWord; }

QString tableOf(Kind kind) { return description(kind).table; }

namespace {
const QString kRowPrefix = QStringLiteral("第【%1】行");

QString cell(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() ? row.at(column) : QString();
}

// The label without its colon and inner blanks: "预 售 价：" -> "预售价".
QString plainLabel(const QString &label)
{
    QString s = label;
    s.remove(QLatin1Char(' '));
    s.remove(QStringLiteral("："));
    return s;
}

// What the walk knows before its first row: the words of its messages, the sheet columns of code and name,
// the mapping lists whose columns are written and those whose text is held to its editor's width.
struct Walk
{
    explicit Walk(const Plan &p)
        : plan(p)
        , description(ExcelImport::description(p.kind))
        , fs(fields(p.kind))
        , w(word(p.kind))
        , codeColumn(p.autoCode ? -1 : p.sheetColumn.value(0, -1))
        , nameColumn(p.sheetColumn.value(1, -1))
    {
        // The columns written: code, name, the chosen others, the mnemonic and Flags.
        columns = {fs.at(0).column, fs.at(1).column};
        for (int i = 2; i < fs.size(); ++i)
            if (p.sheetColumn.value(i, -1) >= 0) {
                written << i;
                columns << fs.at(i).column;
            }
        columns << description.spellField << QStringLiteral("Flags");
        // The text cells held to the widths the window's editors allow: the code (when taken from the
        // sheet), the name and the chosen text columns.
        if (!p.autoCode)
            textFields << 0;
        textFields << 1;
        for (int i : std::as_const(written))
            if (!fs.at(i).numeric)
                textFields << i;
    }

    QString sheetCell(const QStringList &row, int i) const
    {
        return cell(row, i == 0 ? codeColumn : plan.sheetColumn.value(i, -1));
    }
    // A text cell as it is stored: what a one-line box could never hold (tabs, line breaks, control and
    // direction characters) is taken out; a memo keeps its lines.
    QString storedText(int i, const QString &text) const
    {
        return description.holdsLines(fs.at(i).column) ? Sql::memoText(text) : Sql::oneLineText(text);
    }

    const Plan &plan;
    const MasterDescription &description;
    const QList<Field> &fs;
    const QString w;
    const int codeColumn;
    const int nameColumn;
    QList<int> written; // indexes into fs, past code and name
    QList<int> textFields;
    QStringList columns;
};

// The look-up of a code and the insertion of a row, prepared once for the whole walk.
struct Statements
{
    explicit Statements(QSqlDatabase db) : find(db), insert(db) {}
    bool prepare(const Walk &walk, QString *error)
    {
        const QString table = walk.description.table;
        QStringList marks;
        for (int i = 0; i < walk.columns.size(); ++i)
            marks << QStringLiteral("?");
        if (find.prepare(QStringLiteral("Select 1 From ") + table + QStringLiteral(" Where Code = ? Limit 1"))
            && insert.prepare(QStringLiteral("Insert Into ") + table + QStringLiteral(" (")
                              + walk.columns.join(QLatin1Char(',')) + QStringLiteral(") Values (")
                              + marks.join(QLatin1Char(',')) + QLatin1Char(')')))
            return true;
        *error = Database::describeError((find.lastError().isValid() ? find : insert).lastError());
        return false;
    }
    QSqlQuery find;
    QSqlQuery insert;
};

// The first rule a row's code and name break, or "".
QString blankRefusal(const Walk &walk, const QString &code, const QString &name)
{
    const bool blankCode = code.trimmed().isEmpty();
    const bool blankName = name.trimmed().isEmpty();
    if (!walk.plan.autoCode && blankCode && blankName)
        return walk.w + QStringLiteral("编号和") + walk.w + QStringLiteral("名称不能为空！");
    if (blankName)
        return walk.w + QStringLiteral("名称不能为空！");
    // A record without a code could never be found or saved again by hand.
    if (!walk.plan.autoCode && blankCode)
        return walk.w + QStringLiteral("编号不能为空！");
    return {};
}

// Text longer than its column is refused as a whole row, with the column named: the window would cut it
// when typed, and a cut here would store less than the sheet holds without anyone seeing.
QString widthRefusal(const Walk &walk, const QStringList &row)
{
    for (int i : std::as_const(walk.textFields)) {
        const QString text = walk.storedText(i, walk.sheetCell(row, i));
        const int width = walk.description.typedWidth(walk.fs.at(i).column);
        if (width > 0 && Sql::truncateToWidth(text, width) != text)
            return plainLabel(walk.fs.at(i).label) + QStringLiteral("超过%1个字符！").arg(width);
    }
    return {};
}

// The values of the chosen columns past code and name, or the refusal of the first cell that is no
// number a price can hold.
QString readValues(const Walk &walk, const QStringList &row, QVariantList *values)
{
    for (int i : std::as_const(walk.written)) {
        const QString text = walk.sheetCell(row, i);
        if (!walk.fs.at(i).numeric) {
            *values << walk.storedText(i, text);
            continue;
        }
        if (text.trimmed().isEmpty()) {
            *values << QVariant(); // an empty price stores no value
            continue;
        }
        bool ok = false;
        const double number = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok)
            return plainLabel(walk.fs.at(i).label) + QStringLiteral("不是有效的数字：") + Sql::oneLineText(text);
        // A price is money: beyond what an amount can hold (1e308, "inf") it would break every sum and
        // every printed figure it reaches.
        if (!Money::fromDouble(number))
            return plainLabel(walk.fs.at(i).label) + QStringLiteral("超出允许的范围：") + Sql::oneLineText(text);
        *values << number;
    }
    return {};
}

// How one row ended: inserted, listed as failed (the walk goes on), or stopped by the database.
enum class Outcome { Inserted, Failed, Stopped };

// One line per row in the list of failures: a database error's detail stays on its row's line.
void fail(Result &result, const QString &text)
{
    result.failures << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

Outcome stop(Result &result, const Walk &walk, int n, const QString &error)
{
    result.error = error;
    fail(result, kRowPrefix.arg(n) + walk.w + QStringLiteral("导入失败：") + error);
    return Outcome::Stopped;
}

// The code the row is stored under: drawn from the numbering, or the sheet's code when no row has it yet.
// Rows inserted earlier in this walk are in the table already, so a repeat within the sheet is caught too.
Outcome settleCode(QSqlDatabase db, const Walk &walk, Statements &st, const QDate &today, int n, QString *code,
                   Result &result)
{
    if (walk.plan.autoCode) {
        const BillNumbering::Result drawn = BillNumbering::draw(
            db, BillNumbering::kRestartRow, walk.description.numberingClass, walk.description.table, today);
        if (!drawn.ok)
            return stop(result, walk, n, drawn.error);
        *code = drawn.code;
        return Outcome::Inserted;
    }
    st.find.addBindValue(*code);
    if (!st.find.exec())
        return stop(result, walk, n, Database::describeError(st.find.lastError()));
    const bool exists = st.find.next();
    st.find.finish();
    if (exists) {
        fail(result, QStringLiteral("重复的") + walk.w + QStringLiteral("编号：") + *code);
        return Outcome::Failed;
    }
    return Outcome::Inserted;
}

Outcome insertRow(const Walk &walk, Statements &st, int n, const QString &code, const QString &name,
                  const QVariantList &values, Result &result)
{
    st.insert.addBindValue(code);
    st.insert.addBindValue(name);
    for (const QVariant &v : values)
        st.insert.addBindValue(v);
    st.insert.addBindValue(Pinyin::initials(name));
    st.insert.addBindValue(-1);
    if (!st.insert.exec())
        return stop(result, walk, n, Database::describeError(st.insert.lastError()));
    ++result.inserted;
    return Outcome::Inserted;
}

// Checks row n and inserts it or lists why not.
Outcome importRow(QSqlDatabase db, const Walk &walk, Statements &st, const QStringList &row, int n, const QDate &today,
                  Result &result)
{
    QString code = Sql::oneLineText(cell(row, walk.codeColumn));
    const QString name = Sql::oneLineText(cell(row, walk.nameColumn));
    QString refusal = blankRefusal(walk, code, name);
    if (refusal.isEmpty())
        refusal = widthRefusal(walk, row);
    QVariantList values;
    if (refusal.isEmpty())
        refusal = readValues(walk, row, &values);
    if (!refusal.isEmpty()) {
        fail(result, kRowPrefix.arg(n) + refusal);
        return Outcome::Failed;
    }
    const Outcome settled = settleCode(db, walk, st, today, n, &code, result);
    if (settled != Outcome::Inserted)
        return settled;
    return insertRow(walk, st, n, code, name, values, result);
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
    const Walk walk(plan);
    Transaction tr(db);
    if (!tr.isActive()) {
        result.error = tr.errorText();
        return result;
    }
    Statements st(db);
    if (!st.prepare(walk, &result.error))
        return result;
    for (int r = 0; r < rowCount; ++r) {
        const QStringList row = rowAt(r);
        if (progress)
            progress(r + 1);
        if (importRow(db, walk, st, row, r + 1, today, result) == Outcome::Stopped)
            break;
    }
    // What was inserted before a failure stays, as it does when rows are posted one by one.
    if (!tr.commit() && result.error.isEmpty()) {
        result.error = tr.errorText();
        result.inserted = 0;
    }
    return result;
}

} // namespace ExcelImport
