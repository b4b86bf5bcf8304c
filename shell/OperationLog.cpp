#include "shell/OperationLog.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/db/Transaction.h"
#include "platform/os/Clock.h"
#include "platform/os/HostInfo.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/SettingsRows.h"

#include <QSqlError>
#include <QSqlQuery>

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

QString fit(const QString &text) { return Sql::truncateToWidth(text, kColumnWidth); }

bool fail(const QSqlError &e, QString *error)
{
    if (error)
        *error = QStringLiteral("操作日志未能写入：") + Database::describeError(e);
    return false;
}

bool fail(const QSqlQuery &q, QString *error) { return fail(q.lastError(), error); }

// After Database::execute() has described the failure: say whose it was.
bool failed(QString *error)
{
    if (error)
        error->prepend(QStringLiteral("操作日志未能写入："));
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
    l.maxRows = toInt(row(SettingsRow::kLogMaxRows)).value_or(100);
    l.keepDays = std::max(0, toInt(row(SettingsRow::kLogKeepDays)).value_or(1));
    // A row that cannot be read as a boolean must neither stop the log nor wipe it.
    l.keepRecent = Sql::parseBoolText(row(SettingsRow::kLogKeepRecent)).value_or(true);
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
    // The write lock comes first, before anything is read: a connection that reads first and then asks
    // for the lock can be refused at once (SQLite will not wait where two workstations could wait for
    // each other), while BEGIN IMMEDIATE waits through the busy time-out like every other writer. Inside
    // a caller's transaction the caller holds the lock already.
    std::optional<Transaction> own;
    if (!Database::inTransaction(db)) {
        own.emplace(db);
        if (!own->isActive()) {
            if (error)
                *error = QStringLiteral("操作日志未能写入：") + Database::describeError(own->errorText());
            return false;
        }
    }

    const Limits limits = readLimits(settingSlot());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("Select Count(*) As rc From SysLog")) || !q.next())
        return fail(q, error);
    const qint64 rows = q.value(0).toLongLong();
    q.finish();
    const Trim trim = trimFor(rows, limits);

    // Trimming and the new row go together: a row that cannot be written must not cost the log its
    // older rows. Our own transaction covers both; inside the caller's, a savepoint nests.
    TrimScope scope(db, trim != Trim::None && !own);
    if (!scope.begun())
        return fail(scope.query(), error);

    switch (trim) {
    case Trim::None:
        break;
    case Trim::KeepRecentDays: {
        const auto [from, to] = keptRange(Clock::instance().today(), limits.keepDays);
        if (!Database::execute(q, QStringLiteral("Delete From SysLog Where Not (A_ActDateTime Between ? And ?)"),
                               {from, to}, error))
            return failed(error);
        break;
    }
    case Trim::EmptyTable:
        if (!q.exec(QStringLiteral("Delete From SysLog")))
            return fail(q, error);
        break;
    }

    const Host host = currentHost();
    if (!Database::execute(q,
                           QStringLiteral("Insert Into SysLog (A_Code, A_Name, A_HostName, A_HostIP, A_ActDateTime, "
                                          "A_Act, A_ActLog) Values (?, ?, ?, ?, ?, ?, ?)"),
                           {fit(ctx.CurUserCode), fit(ctx.CurUserName), fit(host.name), fit(host.ip), Sql::nowText(),
                            fit(act), fit(text)},
                           error))
        return failed(error);
    q.finish();
    if (!scope.release())
        return fail(scope.query(), error);
    if (own && !own->commit()) {
        if (error)
            *error = QStringLiteral("操作日志未能写入：") + Database::describeError(own->errorText());
        return false;
    }
    return true;
}

bool writeOrReport(QWidget *owner, const QString &act, const QString &text)
{
    QString error;
    if (write(act, text, &error))
        return true;
    MessageService::error(owner, error, QStringLiteral("错误"));
    return false;
}

bool write(const QString &act, const QString &text, QString *error)
{
    return write(Database::con1(), LoginContext::instance(), act, text, error);
}

} // namespace OperationLog
