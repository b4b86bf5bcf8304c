#include "shell/BillNumbering.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/os/Clock.h"
#include "shell/Settings.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace BillNumbering {
namespace {

// Numbers beyond this are not sequence numbers (a long digit run typed by hand); ignoring them keeps
// the next number from overflowing.
constexpr qint64 kLargestNumber = 999'999'999'999'999LL;

enum class DateKind { None, Ymd, YmdDashed, Md, MdDashed };

DateKind dateKind(const QString &rule)
{
    const QString r = rule.trimmed();
    if (r == QStringLiteral("年月日"))
        return DateKind::Ymd;
    if (r == QStringLiteral("年-月-日"))
        return DateKind::YmdDashed;
    if (r == QStringLiteral("月日"))
        return DateKind::Md;
    if (r == QStringLiteral("月-日"))
        return DateKind::MdDashed;
    return DateKind::None;
}

// A date as one of the rules writes it, at the end of the text before the number's "-". Any of the
// shapes is accepted, so codes made before the rule was changed keep their numbers.
bool endsWithDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("(?<!\\d)(\\d{8}|\\d{4}-\\d{2}-\\d{2}|\\d{4}|\\d{2}-\\d{2})$"));
    return re.match(text).hasMatch();
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::optional<qint64> toNumber(QStringView digits)
{
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!ok || n < 0 || n > kLargestNumber)
        return std::nullopt;
    return n;
}

qsizetype trailingDigits(const QString &s)
{
    qsizetype k = 0;
    while (k < s.size() && s.at(s.size() - 1 - k).isDigit() && s.at(s.size() - 1 - k).unicode() < 128)
        ++k;
    return k;
}

int width(const Rule &rule) { return std::max<int>(1, int(rule.mask.size())); }

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// The number at the end of a code as SQLite computes it: the trailing run of digits as an integer.
// The note table has indexes on exactly this expression (alone, and after the month of making), so the
// highest numbers are read first.
const QString kTrailingNumber = QStringLiteral("CAST(substr(Code, length(rtrim(Code, '0123456789')) + 1) AS INTEGER)");

// The notes a draw counts: every note, or those made in the day or month the sequence started again.
struct NoteScope
{
    QString where; // " Where ..." or empty
    QVariantList binds;
};

NoteScope noteScope(int mode, const QDate &today)
{
    NoteScope scope;
    QDate from, to;
    if (mode == int(Restart::Monthly)) {
        from = QDate(today.year(), today.month(), 1);
        to = from.addMonths(1);
        // The month's text as well as the range, so the month-and-number index finds the month.
        scope.where = QStringLiteral(" Where makedate >= ? And makedate < ? And substr(makedate, 1, 7) = ?");
        scope.binds << Sql::dateText(from) << Sql::dateText(to) << from.toString(QStringLiteral("yyyy-MM"));
    } else if (mode == int(Restart::Daily)) {
        from = today;
        to = today.addDays(1);
        // The day's text as well as the range, so the day-and-number index finds the day.
        scope.where = QStringLiteral(" Where makedate >= ? And makedate < ? And substr(makedate, 1, 10) = ?");
        scope.binds << Sql::dateText(from) << Sql::dateText(to) << from.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return scope;
}

// The highest number of the notes in scope: codes are walked from the highest trailing number down
// until one is in the rule's form; codes typed by hand in another form are stepped over. Nothing when
// no code has the form.
std::optional<qint64> highestNoteNumber(QSqlQuery &q, const QString &table, const Rule &rule, const NoteScope &scope,
                                        bool *failed)
{
    constexpr int kBatch = 64;
    for (int offset = 0;; offset += kBatch) {
        q.prepare(QStringLiteral("Select Code From \"%1\"%2 Order By %3 Desc Limit %4 Offset %5")
                      .arg(table, scope.where, kTrailingNumber)
                      .arg(kBatch)
                      .arg(offset));
        for (const QVariant &v : scope.binds)
            q.addBindValue(v);
        q.setForwardOnly(true);
        if (!q.exec()) {
            *failed = true;
            return std::nullopt;
        }
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QVariant code = q.value(0);
            if (code.isNull())
                return std::nullopt; // only codes without a number are left
            if (const auto n = numberIn(code.toString(), rule, true))
                return n;
        }
        if (rows < kBatch)
            return std::nullopt;
    }
}
} // namespace

QString datePart(const Rule &rule, const QDate &today)
{
    const QString sep = rule.prefix.trimmed().isEmpty() ? QString() : QStringLiteral("-");
    switch (dateKind(rule.dateRule)) {
    case DateKind::Ymd:
        return sep + today.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-');
    case DateKind::YmdDashed:
        return sep + today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('-');
    case DateKind::Md:
        return sep + today.toString(QStringLiteral("MMdd")) + QLatin1Char('-');
    case DateKind::MdDashed:
        return sep + today.toString(QStringLiteral("MM-dd")) + QLatin1Char('-');
    case DateKind::None:
        break;
    }
    return {};
}

QString formatNumber(qint64 number, const QString &mask)
{
    // The mask acts as a numeric format whose last place is always a digit: its digits from the first
    // "0" on are required, so "001" pads to three places.
    const QString format = mask.isEmpty() ? QStringLiteral("0") : mask.left(mask.size() - 1) + QLatin1Char('0');
    int required = int(format.size());
    bool placeholdersOnly = true;
    for (QChar c : format)
        if (c != QLatin1Char('0') && c != QLatin1Char('#'))
            placeholdersOnly = false;
    if (placeholdersOnly)
        required = int(format.size() - format.indexOf(QLatin1Char('0')));
    return QStringLiteral("%1").arg(number, required, 10, QLatin1Char('0'));
}

QString composeCode(const Rule &rule, const QDate &today, qint64 number)
{
    return rule.prefix + datePart(rule, today) + formatNumber(number, rule.mask);
}

std::optional<qint64> numberIn(const QString &code, const Rule &rule, bool strictNotes)
{
    const int n = width(rule);
    const DateKind kind = dateKind(rule.dateRule);

    if (kind != DateKind::None) {
        const qsizetype run = trailingDigits(code);
        const QString before = code.left(code.size() - run);
        if (run >= n && before.endsWith(QLatin1Char('-')) && endsWithDate(before.chopped(1)))
            return toNumber(QStringView(code).right(run));
    } else if (code.startsWith(rule.prefix, Qt::CaseInsensitive)) {
        const QStringView rest = QStringView(code).mid(rule.prefix.size());
        if (rest.size() >= n && allDigits(rest))
            return toNumber(rest);
    }
    if (strictNotes)
        return std::nullopt;
    const qsizetype run = trailingDigits(code);
    if (run < n)
        return std::nullopt;
    return toNumber(QStringView(code).right(n));
}

std::optional<int> parseMode(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

Result draw(QSqlDatabase db, const QString &dbiId, const QString &className, const QString &tableName,
            const QDate &today)
{
    Result result;
    if (!isPlainIdentifier(tableName)) {
        result.error = QStringLiteral("无效的数据表名称：%1").arg(tableName);
        return result;
    }
    const bool notes = className.compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;

    QSqlQuery q(db);
    int mode = int(Restart::Never);
    if (notes) {
        QString readError;
        const QString value = DataBaseInfo::value(db, dbiId.trimmed().toInt(), &readError).value_or(QString());
        if (!readError.isEmpty()) {
            result.error = readError;
            return result;
        }
        const auto parsed = parseMode(value);
        if (!parsed) {
            result.error = QStringLiteral("“%1”不是有效的整数值").arg(value);
            return result;
        }
        mode = *parsed;
    }

    Rule rule;
    q.prepare(QStringLiteral("Select A_CodePre, A_CodeRule, A_CodeMax From BillInfo Where A_ClassName = ?"));
    q.addBindValue(className);
    if (!q.exec()) {
        result.error = Database::describeError(q.lastError());
        return result;
    }
    if (q.next())
        rule = Rule{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};

    if (notes) {
        // A restart mode other than the day or month counts on like "never": starting every note at 1
        // again would hand out the same number twice.
        bool failed = false;
        const auto highest = highestNoteNumber(q, tableName, rule, noteScope(mode, today), &failed);
        if (failed) {
            result.error = Database::describeError(q.lastError());
            return result;
        }
        result.ok = true;
        result.code = composeCode(rule, today, highest.value_or(0) + 1);
        return result;
    }

    // Products and customers never restart; their codes count by the rule's last digits too, so all of
    // them are read.
    q.prepare(QStringLiteral("Select Code From \"%1\" Where Code Is Not Null").arg(tableName));
    q.setForwardOnly(true);
    if (!q.exec()) {
        result.error = Database::describeError(q.lastError());
        return result;
    }
    qint64 highest = 0;
    while (q.next()) {
        if (const auto n = numberIn(q.value(0).toString(), rule, false); n && *n > highest)
            highest = *n;
    }

    result.ok = true;
    result.code = composeCode(rule, today, highest + 1);
    return result;
}

Result newBillCode(const QString &dbiId, const QString &className, const QString &tableName)
{
    return draw(Database::con1(), dbiId, className, tableName, Clock::instance().today());
}

} // namespace BillNumbering
