/*
 * Reads and writes ReportInfo rows through one named connection, which db() reopens when it points
 * elsewhere or the file has gone. Every read goes through select(), which appends a WHERE clause
 * to a fixed column list and maps each result row onto StoredLayout by column position, in A_ID
 * order. Writes bind their values and name their row by A_ID. makeDefault runs its two updates
 * inside a transaction.
 */
#include "shell/LayoutStore.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {
const QString kConnection = QStringLiteral("layoutstore");
// The column order here fixes the indexes select() reads, from A_ID at 0 to A_ModifyMaker at 7, so
// moving or adding a column means changing both places.
const QString kColumns = QStringLiteral(
    "Select A_ID, A_ClassName, A_ReportName, A_Memo, A_Default, A_ReportContent, A_ModifyDate, A_ModifyMaker "
    "From ReportInfo ");
} // namespace

// An empty path falls back to Database::reportDbPath(), and the path then stays fixed for the
// object's life.
LayoutStore::LayoutStore(QString path) : m_path(path.isEmpty() ? Database::reportDbPath() : std::move(path)) {}

bool LayoutStore::exists() const
{
    const QFileInfo fi(m_path);
    return fi.exists() && fi.isFile();
}

QSqlDatabase LayoutStore::db(QString *error) const
{
    // Every LayoutStore shares this connection name, so an open connection is reused only when it
    // points at this store's path and the file still exists; otherwise Database::open is called
    // again for this path.
    if (Database::fileName(kConnection) == m_path) {
        QSqlDatabase d = QSqlDatabase::database(kConnection, false);
        if (d.isOpen() && exists())
            return d;
    }
    if (!Database::open(kConnection, m_path, error))
        return {};
    return QSqlDatabase::database(kConnection, false);
}

QList<StoredLayout> LayoutStore::select(const QString &where, const QVariantList &values, QString *error) const
{
    QList<StoredLayout> rows;
    QSqlDatabase d = db(error);
    // A closed database gives an empty list with `error` set by db(), so an empty result alone
    // does not tell no rows from a failure.
    if (!d.isOpen())
        return rows;
    QSqlQuery q(d);
    if (!Database::execute(q, kColumns + where + QStringLiteral(" Order By A_ID"), values, error))
        return rows;
    while (q.next()) {
        StoredLayout r;
        r.id = q.value(0).toLongLong();
        r.className = q.value(1).toString();
        r.name = q.value(2).toString();
        r.memo = q.value(3).toString();
        r.defaultFlag = q.value(4).toString();
        r.content = q.value(5).toByteArray();
        r.modifyDate = q.value(6).toString();
        r.modifyMaker = q.value(7).toString();
        rows.append(r);
    }
    return rows;
}

QList<StoredLayout> LayoutStore::layouts(const QString &className, QString *error) const
{
    return select(QStringLiteral("Where A_ClassName = ?"), {className}, error);
}

std::optional<StoredLayout> LayoutStore::defaultLayout(const QString &className, QString *error) const
{
    // A_Default is text: '1' marks the default and anything else does not. When several rows are
    // marked, the Order By makes the lowest A_ID win.
    const auto rows = select(QStringLiteral("Where A_ClassName = ? And A_Default = '1'"), {className}, error);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<StoredLayout> LayoutStore::layout(qint64 id, QString *error) const
{
    const auto rows = select(QStringLiteral("Where A_ID = ?"), {id}, error);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool LayoutStore::saveContent(qint64 id, const QByteArray &content, const QString &user, QString *error) const
{
    QSqlDatabase d = db(error);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    if (!Database::execute(q,
                           QStringLiteral("Update ReportInfo Set A_ReportContent = ?, A_ModifyDate = ?, "
                                          "A_ModifyMaker = ? Where A_ID = ?"),
                           {content, Sql::nowText(), user, id}, error))
        return false;
    // An update that matches no row still runs without an SQL error, so any count other than one
    // means the row was removed meanwhile, and that is reported as a failure.
    if (q.numRowsAffected() != 1) {
        if (error)
            *error = QStringLiteral("该打印样式已不存在，未能保存。");
        return false;
    }
    return true;
}

bool LayoutStore::makeDefault(const QString &className, qint64 id, QString *error) const
{
    // The row is read first so that an existing default costs no write. A missing id returns
    // false, with `error` set only when the read itself failed.
    const auto current = layout(id, error);
    if (!current)
        return false;
    if (current->isDefault())
        return true;
    QSqlDatabase d = db(error);
    if (!d.isOpen())
        return false;
    Transaction tr(d);
    if (!tr.isActive()) {
        if (error)
            *error = Database::describeError(tr.errorText());
        return false;
    }
    QSqlQuery q(d);
    // Every default of the class is cleared first and then the one row is set; a failing statement
    // returns before commit is reached.
    if (!Database::execute(q, QStringLiteral("Update ReportInfo Set A_Default = '' Where A_ClassName = ?"), {className},
                           error)
        || !Database::execute(
            q, QStringLiteral("Update ReportInfo Set A_Default = '1' Where A_ClassName = ? And A_ID = ?"),
            {className, id}, error))
        return false;
    if (!tr.commit()) {
        if (error)
            *error = Database::describeError(tr.errorText());
        return false;
    }
    return true;
}

std::optional<qint64> LayoutStore::insert(const QString &className, const QString &name, const QByteArray &content,
                                          const QString &user, QString *error) const
{
    QSqlDatabase d = db(error);
    if (!d.isOpen())
        return std::nullopt;
    QSqlQuery q(d);
    if (!Database::execute(q,
                           QStringLiteral("Insert Into ReportInfo (A_ClassName, A_ReportName, A_ReportContent, "
                                          "A_ModifyDate, A_ModifyMaker) Values (?, ?, ?, ?, ?)"),
                           {className, name, content, Sql::nowText(), user}, error))
        return std::nullopt;
    // The key comes from the driver's lastInsertId; A_Memo and A_Default are not written here.
    return q.lastInsertId().toLongLong();
}

bool LayoutStore::replace(qint64 id, const QString &className, const QString &name, const QByteArray &content,
                          const QString &user, QString *error) const
{
    QSqlDatabase d = db(error);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    return Database::execute(q,
                             QStringLiteral("Update ReportInfo Set A_ClassName = ?, A_ReportName = ?, "
                                            "A_ReportContent = ?, A_ModifyDate = ?, A_ModifyMaker = ? Where A_ID = ?"),
                             {className, name, content, Sql::nowText(), user, id}, error);
}

bool LayoutStore::remove(qint64 id, QString *error) const
{
    QSqlDatabase d = db(error);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    return Database::execute(q, QStringLiteral("Delete From ReportInfo Where A_ID = ?"), {id}, error);
}
