#include "platform/db/ParallelReads.h"

#include "platform/db/Database.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <thread>
#include <vector>

namespace ParallelReads {

namespace {
struct Outcome
{
    QVariantList row;
    QString error;
};

// A "file:" URI with mode=ro: the file is read and never made anew when it has gone.
QString readOnlyUri(const QString &file)
{
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + QStringLiteral("?mode=ro");
}

// Runs `work` on a read-only connection of its own to `file`, made and removed on the calling thread.
void withConnection(const QString &file, const std::function<void(const QSqlDatabase &)> &work, QString &error)
{
    // Qt keeps connections by name for all threads: each read has a name of its own.
    const QString name = QStringLiteral("parallel_read_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(readOnlyUri(file));
        // The same wait for another workstation's lock as the program's own connections.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            error = Database::describeError(db.lastError());
        else
            work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void readOne(const QString &file, const Read &read, const std::function<bool(const QSqlDatabase &)> &prepare,
             Outcome &out)
{
    withConnection(
        file,
        [&](const QSqlDatabase &db) {
            if (prepare && !prepare(db)) {
                out.error = QStringLiteral("数据库连接无法准备：%1").arg(file);
                return;
            }
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (Database::execute(q, read.sql, read.binds, &out.error) && q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    out.row << q.value(i);
            } else if (out.error.isEmpty() && q.lastError().isValid()) {
                out.error = Database::describeError(q.lastError());
            }
        },
        out.error);
}
} // namespace

std::optional<QList<QVariantList>> firstRows(const QString &file, const QList<Read> &reads,
                                             const std::function<bool(const QSqlDatabase &)> &prepare, QString *error)
{
    std::vector<Outcome> outcomes(size_t(reads.size()));
    {
        std::vector<std::jthread> threads;
        threads.reserve(outcomes.size());
        for (qsizetype i = 0; i < reads.size(); ++i)
            threads.emplace_back([&, i] { readOne(file, reads.at(i), prepare, outcomes[size_t(i)]); });
    } // every thread joined here
    QList<QVariantList> rows;
    for (const Outcome &o : outcomes) {
        if (!o.error.isEmpty()) {
            if (error)
                *error = o.error;
            return std::nullopt;
        }
        rows << o.row;
    }
    return rows;
}

std::jthread alongside(const QString &file, std::function<void(const QSqlDatabase &)> work, QString *error)
{
    return std::jthread([file, work = std::move(work), error] {
        QString failed;
        withConnection(file, work, failed);
        if (error)
            *error = failed;
    });
}

int parts() { return std::clamp(QThread::idealThreadCount(), 1, 4); }

} // namespace ParallelReads
