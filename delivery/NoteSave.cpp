#include "delivery/NoteSave.h"

#include "delivery/NoteDescription.h"
#include "delivery/NoteLineMath.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "shell/BillNumbering.h"
#include "shell/LoginContext.h"
#include "shell/OperationLog.h"
#include "shell/Pinyin.h"

#include <QSqlError>
#include <QSqlQuery>

namespace NoteSave {
namespace {

QString g_failingStep;

using NoteDescription::Column;
using NoteDescription::Table;
using NoteDescription::Written;

// The header columns the note window enters. The state columns are written only by the state commands,
// so saving an edited note never undoes a state another workstation set meanwhile.
const QStringList &headerColumns()
{
    static NoteDescription::Kept<QStringList> cols([] {
        return NoteDescription::fields(Table::Header, [](const Column &c) { return c.written == Written::Entry; });
    });
    return cols.get();
}
const QStringList &stateColumns()
{
    static NoteDescription::Kept<QStringList> cols([] {
        return NoteDescription::fields(Table::Header, [](const Column &c) { return c.written == Written::State; });
    });
    return cols.get();
}
// Every line column but the row identity and the note number, which the save sets itself.
const QStringList &lineColumns()
{
    static NoteDescription::Kept<QStringList> cols([] {
        return NoteDescription::fields(Table::Line, [](const Column &c) { return c.written == Written::Entry; });
    });
    return cols.get();
}
bool isNumberColumn(const QString &c)
{
    static NoteDescription::Kept<QStringList> nums([] {
        QStringList out;
        for (const Column &col : NoteDescription::columns())
            if (col.isNumber() && !out.contains(col.field))
                out << col.field;
        return out;
    });
    return nums.get().contains(c);
}

QString text(const QVariantMap &m, const QString &key) { return m.value(key).toString(); }

// A text bound for comparison: a null QString binds NULL, and "code <> NULL" holds for no row.
QString nonNull(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

bool blank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// A value as stored: an empty number is NULL (never text in a REAL column); a typed number is a number.
QVariant stored(const QString &column, const QVariant &v)
{
    if (isNumberColumn(column)) {
        if (blank(v))
            return QVariant(QMetaType(QMetaType::Double));
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? QVariant(d) : QVariant(QMetaType(QMetaType::Double));
    }
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v;
}

// A failed statement; the message keeps SQLite's text as its detail.
struct Failure
{
    QString message;
};

void run(QSqlQuery &q, const QString &step)
{
    if (!g_failingStep.isEmpty() && g_failingStep == step)
        throw Failure{QStringLiteral("模拟的写入失败（%1）").arg(step)};
    if (!q.exec())
        throw Failure{Database::describeError(q.lastError())};
}

QSqlQuery prepared(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw Failure{Database::describeError(q.lastError())};
    for (const QVariant &b : binds)
        q.addBindValue(b);
    return q;
}

bool exists(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = prepared(db, sql, binds);
    run(q, QString());
    return q.next();
}

QString drawCode(QSqlDatabase db, const QString &cls, const QString &table, const QDate &today)
{
    const BillNumbering::Result r = BillNumbering::draw(db, BillNumbering::kRestartRow, cls, table, today);
    if (!r.ok)
        throw Failure{r.error};
    return r.code;
}

// The customer's texts a note carries: the note's column and the customer's column that keeps it. A new
// customer is added with them, a known one takes them.
struct ClientText
{
    const char *note;
    const char *client;
};
constexpr ClientText kClientTexts[] = {
    {"clientname", "name"}, {"tel", "tel"},      {"address", "address"},   {"contactman", "contactman"},
    {"payment", "simple"},  {"handman", "ywgd"}, {"postname", "postcode"}, {"CarNumber", "CarNumber"}};

QVariantList clientTexts(const QVariantMap &h)
{
    QVariantList out;
    for (const ClientText &t : kClientTexts)
        out << text(h, QLatin1String(t.note));
    return out;
}

const QString &insertClientSql()
{
    static const QString sql = [] {
        QStringList cols;
        for (const ClientText &t : kClientTexts)
            cols << QLatin1String(t.client);
        return QStringLiteral("Insert Into client (code, %1, Flags, Spell) Values (?, %2, -1, ?)")
            .arg(cols.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(cols.size() - 1) + QLatin1Char('?'));
    }();
    return sql;
}

const QString &updateClientSql()
{
    static const QString sql = [] {
        QStringList sets;
        for (const ClientText &t : kClientTexts)
            sets << QLatin1String(t.client) + QStringLiteral(" = ?");
        return QStringLiteral("Update client Set %1 Where code = ?").arg(sets.join(QStringLiteral(", ")));
    }();
    return sql;
}

// Customer keeping: a new customer is added (row 1104), a known one takes the note's texts (row 1065).
// Returns the customer code the note carries.
QString keepClient(QSqlDatabase db, const QVariantMap &h, const Options &o, const QDate &today)
{
    QString code = text(h, QStringLiteral("clientcode")).trimmed();
    const QString name = text(h, QStringLiteral("clientname"));
    const QVariantList texts = clientTexts(h);
    const bool known = !code.isEmpty() && exists(db, QStringLiteral("Select code From client Where code = ?"), {code});
    if (!known) {
        if (!o.keepNewClients)
            return text(h, QStringLiteral("clientcode"));
        if (code.isEmpty())
            code = drawCode(db, QStringLiteral("C"), QStringLiteral("Client"), today);
        QVariantList binds = {code};
        binds += texts;
        binds << Pinyin::initials(name);
        QSqlQuery q = prepared(db, insertClientSql(), binds);
        run(q, QStringLiteral("client"));
        return code;
    }
    if (o.updateClients) {
        QVariantList binds = texts;
        binds << code;
        QSqlQuery q = prepared(db, updateClientSql(), binds);
        run(q, QStringLiteral("client"));
        QSqlQuery qq = prepared(db, QStringLiteral("Update tQuotation Set fCName = ? Where fCCode = ?"), {name, code});
        run(qq, QStringLiteral("client"));
    }
    return text(h, QStringLiteral("clientcode"));
}

// A statement prepared once and run again with new values: a save runs the same few statements for each of
// its lines, and preparing them again per line costs more than running them.
class Reused
{
public:
    Reused(QSqlDatabase db, QString sql) : m_db(std::move(db)), m_sql(std::move(sql)) {}
    QSqlQuery &run(const QVariantList &binds, const QString &step)
    {
        if (!m_query) {
            m_query.emplace(m_db);
            if (!m_query->prepare(m_sql))
                throw Failure{Database::describeError(m_query->lastError())};
        }
        m_query->finish();
        for (int i = 0; i < binds.size(); ++i)
            m_query->bindValue(i, binds.at(i));
        NoteSave::run(*m_query, step);
        return *m_query;
    }
    bool exists(const QVariantList &binds)
    {
        const bool found = run(binds, QString()).next();
        m_query->finish();
        return found;
    }

private:
    QSqlDatabase m_db;
    QString m_sql;
    std::optional<QSqlQuery> m_query;
};

// Product keeping, line by line in the note's order (a product a line adds is known to the lines after it):
// a new product is added with prices 0 (row 1105); a known product takes the line's texts and cost price,
// in its quotations too.
class ProductKeeping
{
public:
    explicit ProductKeeping(QSqlDatabase db)
        : m_exists(db, QStringLiteral("Select code From itemcode Where code = ?"))
        , m_insert(db, QStringLiteral("Insert Into itemcode (code, name, spec, color, unit, tysj, cbj, flags, Spell) "
                                      "Values (?, ?, ?, ?, ?, 0, 0, -1, ?)"))
        , m_update(
              db, QStringLiteral("Update itemcode Set name = ?, spec = ?, color = ?, unit = ?, cbj = ? Where code = ?"))
        , m_quotations(db, QStringLiteral("Update tQuotation Set fPName = ?, fSpec = ?, fColor = ?, fUnit = ? "
                                          "Where fPCode = ?"))
        , m_db(db)
    {}

    // Returns the product code the line carries.
    QString keep(const QVariantMap &line, const Options &o, const QDate &today)
    {
        QString code = text(line, QStringLiteral("itemcode")).trimmed();
        const QString name = text(line, QStringLiteral("itemname"));
        const QString spec = text(line, QStringLiteral("spec"));
        const QString color = text(line, QStringLiteral("color"));
        const QString unit = text(line, QStringLiteral("unit"));
        const bool known = !code.isEmpty() && m_exists.exists({code});
        if (!known) {
            if (!o.keepNewProducts)
                return text(line, QStringLiteral("itemcode"));
            if (code.isEmpty())
                code = drawCode(m_db, QStringLiteral("B"), QStringLiteral("ItemCode"), today);
            m_insert.run({code, name, spec, color, unit, Pinyin::initials(name)}, QStringLiteral("products"));
            return code;
        }
        m_update.run({name, spec, color, unit, stored(QStringLiteral("cbj"), line.value(QStringLiteral("cbj"))), code},
                     QStringLiteral("products"));
        m_quotations.run({name, spec, color, unit, code}, QStringLiteral("products"));
        return text(line, QStringLiteral("itemcode"));
    }

private:
    Reused m_exists, m_insert, m_update, m_quotations;
    QSqlDatabase m_db;
};

Stop lineStop(const QList<QVariantMap> &lines, int i)
{
    if (blank(lines.at(i).value(QStringLiteral("itemname"))))
        return {Stop::NoItemName, QStringLiteral("产品名称不能为空"), i, QStringLiteral("itemname")};
    if (blank(lines.at(i).value(QStringLiteral("countt"))))
        return {Stop::NoQuantity, QStringLiteral("数量不能为空"), i, QStringLiteral("countt")};
    return {};
}

const QString kDuplicate = QStringLiteral("单号重复，请重新输入！");

// The code with its trailing number one higher, at least as wide: "XSD-001" -> "XSD-002".
QString nextCode(const QString &code)
{
    qsizetype digits = 0;
    while (digits < code.size() && code.at(code.size() - 1 - digits).isDigit())
        ++digits;
    const QString head = code.left(code.size() - digits);
    const qint64 n = digits ? code.right(digits).toLongLong() + 1 : 1;
    return head + QString::number(n).rightJustified(int(digits), QLatin1Char('0'));
}

// --- the steps of a save, each inside its transaction ----------------------------------------------------

// The note's number: drawn for a new note whose number box shows kAutoNumberText, else the number typed,
// which no other note may have.
QString takeNumber(QSqlDatabase db, const Note &note, const QDate &today)
{
    QString code = text(note.header, QStringLiteral("code"));
    const bool draw = note.isNew && note.autoCode && code == kAutoNumberText;
    if (draw) {
        // Under the write lock nobody else can take the number between drawing and inserting; a
        // number already taken (a note typed by hand ahead of the sequence) makes us draw again.
        code = drawCode(db, QStringLiteral("A"), QStringLiteral("xsfh"), today);
        for (int attempt = 0; exists(db, QStringLiteral("Select code From xsfh Where code = ?"), {code}); ++attempt) {
            if (attempt == 1000)
                throw Failure{kDuplicate};
            code = nextCode(code);
        }
    } else if (exists(db, QStringLiteral("Select code From xsfh Where code = ? And code <> ?"),
                      {code, nonNull(note.editStartCode)})) {
        throw Failure{kDuplicate};
    }
    return code;
}

// Another workstation may have deleted the note (`gone` says so), signed it back or voided it (`settled`)
// since it was shown.
void requireUnsettled(QSqlDatabase db, const QString &code, const QString &gone, const QString &settled)
{
    QSqlQuery q = prepared(db, QStringLiteral("Select sh, zf From xsfh Where code = ?"), {code});
    run(q, QString());
    if (!q.next())
        throw Failure{gone};
    if (q.value(0).toInt() != 0 || q.value(1).toInt() != 0)
        throw Failure{settled};
}

// The lines as entered under the number `code`; an edited note's stored lines are replaced. Each line's
// product is kept first (see ProductKeeping), so the line carries the product's code.
void writeLines(QSqlDatabase db, const Note &note, const QString &code, const Options &options, const QDate &today)
{
    if (!note.isNew) {
        QSqlQuery del =
            prepared(db, QStringLiteral("Delete From xsfh_content Where mainform = ?"), {note.editStartCode});
        run(del, QStringLiteral("lines"));
    }
    QList<QVariantMap> lines = note.lines;
    {
        ProductKeeping products(db);
        for (QVariantMap &line : lines)
            line.insert(QStringLiteral("itemcode"), products.keep(line, options, today));
    }
    const QStringList &lc = lineColumns();
    Reused insertLine(db, QStringLiteral("Insert Into xsfh_content (mainform, ") + lc.join(QStringLiteral(", "))
                              + QStringLiteral(") Values (?") + QStringLiteral(", ?").repeated(lc.size())
                              + QStringLiteral(")"));
    QVariantList lineBinds;
    lineBinds.reserve(lc.size() + 1);
    for (const QVariantMap &line : std::as_const(lines)) {
        lineBinds.clear();
        lineBinds << code;
        for (const QString &c : lc)
            lineBinds << stored(c, line.value(c));
        insertLine.run(lineBinds, QStringLiteral("lines"));
    }
}

// The header row: inserted for a new note (with the state columns it brings), else its entered columns
// updated.
void writeHeader(QSqlDatabase db, const Note &note, const QVariantMap &header)
{
    const QStringList &hc = headerColumns();
    QVariantList binds;
    for (const QString &c : hc)
        binds << stored(c, header.value(c));
    if (!note.isNew) {
        binds << note.editStartCode;
        QSqlQuery up = prepared(db,
                                QStringLiteral("Update xsfh Set ") + hc.join(QStringLiteral(" = ?, "))
                                    + QStringLiteral(" = ? Where code = ?"),
                                binds);
        run(up, QStringLiteral("header"));
        return;
    }
    QStringList cols = hc;
    QString marks = QStringLiteral("?") + QStringLiteral(", ?").repeated(hc.size() - 1);
    for (const QString &c : stateColumns()) {
        if (!header.contains(c))
            continue;
        cols << c;
        marks += QStringLiteral(", ?");
        // A state flag left empty starts as "not set": the columns are NOT NULL.
        const QVariant v = header.value(c);
        const Column *col = NoteDescription::find(Table::Header, c);
        binds << (v.isNull() && col && col->value == NoteDescription::Value::Flag ? QVariant(0) : stored(c, v));
    }
    QSqlQuery ins = prepared(db,
                             QStringLiteral("Insert Into xsfh (") + cols.join(QStringLiteral(", "))
                                 + QStringLiteral(") Values (") + marks + QStringLiteral(")"),
                             binds);
    run(ins, QStringLiteral("header"));
}

void writeLog(QSqlDatabase db, const LoginContext &ctx, bool isNew, const QString &logCaption, const QString &code)
{
    if (g_failingStep == QLatin1String("log"))
        throw Failure{QStringLiteral("模拟的写入失败（log）")};
    QString logError;
    if (!OperationLog::write(db, ctx, isNew ? OperationLog::kAdd : OperationLog::kModify, logText(logCaption, code),
                             &logError))
        throw Failure{logError};
}

} // namespace

QString logText(const QString &logCaption, const QString &code)
{
    return logCaption + QStringLiteral(" 单据编号：") + code;
}

void setFailingStep(const QString &step) { g_failingStep = step; }

Stop check(QSqlDatabase db, const Note &note, int currentLine)
{
    if (note.lines.isEmpty())
        return {Stop::NoLines, QStringLiteral("产品名称不能为空"), 0, QStringLiteral("itemname")};
    const QString code = text(note.header, QStringLiteral("code")).trimmed();
    if (code.isEmpty())
        return {Stop::NoCode, QStringLiteral("单号不能为空！"), -1, QStringLiteral("code")};
    if (blank(note.header.value(QStringLiteral("clientname"))))
        return {Stop::NoClientName, QStringLiteral("请指定客户名称"), -1, QStringLiteral("clientname")};
    if (currentLine >= 0 && currentLine < note.lines.size())
        if (Stop s = lineStop(note.lines, currentLine))
            return s;
    const QString typed = text(note.header, QStringLiteral("code"));
    if (!(note.autoCode && typed == kAutoNumberText)) {
        try {
            if (exists(db, QStringLiteral("Select code From xsfh Where code = ? And code <> ?"),
                       {typed, nonNull(note.editStartCode)}))
                return {Stop::DuplicateCode, kDuplicate, -1, QStringLiteral("code")};
        } catch (const Failure &f) {
            return {Stop::Error, f.message};
        }
    }
    for (int i = 0; i < note.lines.size(); ++i)
        if (Stop s = lineStop(note.lines, i))
            return s;
    return {};
}

QString Credit::question() const
{
    const QString gap = QStringLiteral("\r\n\r\n");
    const Money total = owed + thisNote;
    return QStringLiteral("该客户未收款金额已超出设定的信用额度，是否继续开单保存？") + gap
           + QStringLiteral("欠款金额：") + owed.toCurrencyText() + gap + QStringLiteral("本次单据金额：")
           + thisNote.toCurrencyText() + gap + QStringLiteral("累计欠款金额：") + total.toCurrencyText() + gap
           + QStringLiteral("信用额度：") + limit.toCurrencyText() + gap + QStringLiteral("超出额度：")
           + (total - limit).toCurrencyText();
}

Money lineTotal(const QList<QVariantMap> &lines)
{
    NoteLineMath::SumList sums;
    for (const QVariantMap &l : lines)
        sums.add({}, {}, l.value(QStringLiteral("money")), {}, {});
    return sums.sums().money;
}

std::optional<Credit> credit(QSqlDatabase db, const QString &clientCode, const QStringList &ownCodes, Money thisNote,
                             QString *error)
{
    Credit c;
    c.thisNote = thisNote;
    try {
        QSqlQuery q =
            prepared(db, QStringLiteral("Select Credit From Client Where Flags = -1 And code = ?"), {clientCode});
        run(q, QString());
        if (q.next())
            c.limit = Money::fromDoubleOrZero(q.value(0).toDouble());
        const QString a = nonNull(ownCodes.value(0)), b = nonNull(ownCodes.value(1, a));
        QSqlQuery s = prepared(db,
                               QStringLiteral("Select Sum(Total) From xsfh Where sk = 0 And zf = 0 And clientcode = ? "
                                              "And code <> ? And code <> ?"),
                               {clientCode, a, b});
        run(s, QString());
        if (s.next())
            c.owed = Money::fromDoubleOrZero(s.value(0).toDouble());
    } catch (const Failure &f) {
        if (error)
            *error = f.message;
        return std::nullopt;
    }
    return c;
}

Result write(QSqlDatabase db, const LoginContext &ctx, const Note &note, const Options &options,
             const QString &logCaption, const QDateTime &now)
{
    Result result;
    Transaction tr(db);
    if (!tr.isActive()) {
        result.error = QStringLiteral("单据未能保存：") + tr.errorText();
        return result;
    }
    try {
        const QDate today = now.date();
        QVariantMap header = note.header;
        const QString code = takeNumber(db, note, today);
        if (!note.isNew)
            requireUnsettled(db, note.editStartCode, QStringLiteral("该送货单已被其他用户删除，不能保存修改！"),
                             QStringLiteral("该送货单已被其他用户签回或作废，不能保存修改！"));
        header.insert(QStringLiteral("code"), code);
        writeLines(db, note, code, options, today);
        header.insert(QStringLiteral("clientcode"), keepClient(db, header, options, today));
        writeHeader(db, note, header);
        writeLog(db, ctx, note.isNew, logCaption, code);
        if (!tr.commit())
            throw Failure{tr.errorText()};
        result.ok = true;
        result.code = code;
        result.clientCode = header.value(QStringLiteral("clientcode")).toString();
    } catch (const Failure &f) {
        tr.rollback();
        result.error = QStringLiteral("单据未能保存，本次输入的内容仍保留在窗口中。\n详细信息：") + f.message;
    }
    return result;
}

bool remove(QSqlDatabase db, const LoginContext &ctx, const QString &code, const QString &logCaption, QString *error)
{
    Transaction tr(db);
    try {
        if (!tr.isActive())
            throw Failure{tr.errorText()};
        requireUnsettled(db, code, QStringLiteral("该送货单已被其他用户删除！"),
                         QStringLiteral("该送货单已被其他用户签回或作废，不能删除！"));
        QSqlQuery lines = prepared(db, QStringLiteral("Delete From xsfh_content Where mainform = ?"), {code});
        run(lines, QStringLiteral("lines"));
        QString logError;
        if (!OperationLog::write(db, ctx, OperationLog::kDelete, logText(logCaption, code), &logError))
            throw Failure{logError};
        QSqlQuery head = prepared(db, QStringLiteral("Delete From xsfh Where code = ?"), {code});
        run(head, QStringLiteral("header"));
        if (!tr.commit())
            throw Failure{tr.errorText()};
        return true;
    } catch (const Failure &f) {
        tr.rollback();
        if (error)
            *error = f.message;
        return false;
    }
}

} // namespace NoteSave
