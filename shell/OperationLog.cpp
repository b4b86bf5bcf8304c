#include "shell/OperationLog.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/os/Clock.h"
#include "platform/os/HostInfo.h"
#include "shell/LoginContext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace OperationLog {
namespace {

SettingLookup &settingSlot()
{
    static SettingLookup lookup;
    return lookup;
}

HostLookup &hostSlot()
{
    static HostLookup lookup;
    return lookup;
}

Host currentHost()
{
    if (hostSlot())
        return hostSlot()();
    return Host{HostInfo::computerName(), HostInfo::ownIPv4()};
}

std::optional<int> toInt(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Cut to the column's width without leaving half of a character outside the Basic Multilingual Plane.
QString fit(const QString &text)
{
    if (text.size() <= kColumnWidth)
        return text;
    const bool splitsPair = text.at(kColumnWidth - 1).isHighSurrogate();
    return text.left(splitsPair ? kColumnWidth - 1 : kColumnWidth);
}

bool fail(const QSqlQuery &q, QString *error)
{
    const QString msg = q.lastError().text();
    qWarning() << "operation log:" << msg;
    if (error)
        *error = msg;
    return false;
}

// The savepoint around a trim and its new row: released on success, rolled back otherwise.
class TrimScope
{
public:
    TrimScope(const QSqlDatabase &db, bool wanted) : m_db(db), m_q(db)
    {
        m_open = wanted && m_q.exec(QStringLiteral("SAVEPOINT syslog_write"));
        m_failed = wanted && !m_open;
    }
    ~TrimScope()
    {
        if (!m_open)
            return;
        QSqlQuery rb(m_db);
        rb.exec(QStringLiteral("ROLLBACK TO syslog_write"));
        rb.exec(QStringLiteral("RELEASE syslog_write"));
    }
    TrimScope(const TrimScope &) = delete;
    TrimScope &operator=(const TrimScope &) = delete;

    bool begun() const { return !m_failed; }
    bool release()
    {
        if (!m_open)
            return true;
        if (!m_q.exec(QStringLiteral("RELEASE syslog_write")))
            return false; // the destructor rolls back
        m_open = false;
        return true;
    }
    const QSqlQuery &query() const { return m_q; }

private:
    QSqlDatabase m_db;
    QSqlQuery m_q;
    bool m_open = false;
    bool m_failed = false;
};

} // namespace

void setSettingLookup(SettingLookup lookup) { settingSlot() = std::move(lookup); }
void setHostLookup(HostLookup lookup) { hostSlot() = std::move(lookup); }

Limits readLimits(const SettingLookup &lookup)
{
    auto row = [&lookup](int id) { return lookup ? lookup(id) : QString(); };
    Limits l;
    l.maxRows = toInt(row(1031)).value_or(100);
    l.keepDays = std::max(0, toInt(row(1032)).value_or(1));
    // A row that cannot be read as a boolean must neither stop the log nor wipe it.
    l.keepRecent = Sql::parseBoolText(row(1033)).value_or(true);
    return l;
}

Trim trimFor(qint64 rowCount, const Limits &limits)
{
    if (limits.maxRows <= 0 || rowCount < limits.maxRows)
        return Trim::None;
    return limits.keepRecent ? Trim::KeepRecentDays : Trim::EmptyTable;
}

QPair<QString, QString> keptRange(const QDate &today, int keepDays)
{
    const QString from = today.addDays(-qint64(keepDays)).toString(Sql::kDateFormat) + QStringLiteral(" 00:00:00");
    const QString to = today.toString(Sql::kDateFormat) + QStringLiteral(" 23:59:59");
    return {from, to};
}

bool write(QSqlDatabase db, const LoginContext &ctx, const QString &act, const QString &text, QString *error)
{
    const Limits limits = readLimits(settingSlot());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("Select Count(*) As rc From SysLog")) || !q.next())
        return fail(q, error);
    const qint64 rows = q.value(0).toLongLong();
    const Trim trim = trimFor(rows, limits);

    // Trimming and the new row go together: a row that cannot be written must not cost the log its
    // older rows. A savepoint is a transaction of its own, or nests inside the caller's.
    TrimScope scope(db, trim != Trim::None);
    if (!scope.begun())
        return fail(scope.query(), error);

    switch (trim) {
    case Trim::None:
        break;
    case Trim::KeepRecentDays: {
        const auto [from, to] = keptRange(Clock::instance().today(), limits.keepDays);
        q.prepare(QStringLiteral("Delete From SysLog Where Not (A_ActDateTime Between ? And ?)"));
        q.addBindValue(from);
        q.addBindValue(to);
        if (!q.exec())
            return fail(q, error);
        break;
    }
    case Trim::EmptyTable:
        if (!q.exec(QStringLiteral("Delete From SysLog")))
            return fail(q, error);
        break;
    }

    const Host host = currentHost();
    q.prepare(QStringLiteral("Insert Into SysLog (A_Code, A_Name, A_HostName, A_HostIP, A_ActDateTime, A_Act, "
                             "A_ActLog) Values (?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(fit(ctx.CurUserCode));
    q.addBindValue(fit(ctx.CurUserName));
    q.addBindValue(fit(host.name));
    q.addBindValue(fit(host.ip));
    q.addBindValue(Sql::nowText());
    q.addBindValue(fit(act));
    q.addBindValue(fit(text));
    if (!q.exec())
        return fail(q, error);
    if (!scope.release())
        return fail(scope.query(), error);
    return true;
}

bool write(const QString &act, const QString &text, QString *error)
{
    return write(Database::con1(), LoginContext::instance(), act, text, error);
}

} // namespace OperationLog
