#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <thread>

// Statements that only read, run side by side: each on a read-only connection of its own to a database
// file, on a thread of its own, so that a long pass cut into parts is read by several processor cores at
// once. Each part sees the file as it is when its own statement starts; what a connection of the program
// has not committed yet is not seen, so callers read there instead while it has a transaction open.
namespace ParallelReads {

struct Read
{
    QString sql;
    QVariantList binds;
};

// Each read's first row (an empty list for a statement without rows), in the order of `reads`. `prepare`
// readies each new connection first (the functions its statement uses). Nothing, with `error` set, when
// the file cannot be opened, `prepare` says no or a statement fails; every connection is closed again
// either way.
std::optional<QList<QVariantList>> firstRows(const QString &file, const QList<Read> &reads,
                                             const std::function<bool(const QSqlDatabase &)> &prepare,
                                             QString *error = nullptr);

// Runs `work` on a thread of its own with a read-only connection of its own to `file`, while the caller
// goes on with its own reading; the thread is joined when the returned object goes (or join() is called).
// When the file cannot be opened `work` is not run and `error` (written by the thread) says why.
std::jthread alongside(const QString &file, std::function<void(const QSqlDatabase &)> work, QString *error);

// How many parts a pass is worth cutting into on this machine: one per processor core, at most four.
int parts();

} // namespace ParallelReads
