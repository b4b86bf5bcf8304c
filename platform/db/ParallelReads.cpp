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

void readOne(const QString &file, const Read &read, const std::function<bool(const QSqlDatabase &)> &prepare,
             Outcome &out)
{
    // Qt keeps connections by name for all threads: each read has a name of its own.
    const QString name = QStringLiteral("parallel_read_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(readOnlyUri(file));
        // The same wait for another workstation's lock as the program's own connections.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            out.error = Database::describeError(db.lastError());
        } else if (prepare && !prepare(db)) {
            out.error = QStringLiteral("数据库连接无法准备：%1").arg(file);
        } else {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (Database::execute(q, read.sql, read.binds, &out.error) && q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    out.row << q.value(i);
            } else if (out.error.isEmpty() && q.lastError().isValid()) {
                out.error = Database::describeError(q.lastError());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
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

int parts() { return std::clamp(QThread::idealThreadCount(), 1, 4); }

} // namespace ParallelReads
