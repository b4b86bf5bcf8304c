#pragma once
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// The four states of a delivery note (printed, signed back, paid, void), each a yes/no column of xsfh with
// the user who set it and when. One place for what the commands may do in which state and for writing a
// change: a command re-reads the note inside its transaction, checks its rule against what is stored now
// and writes only the state columns, so another workstation's change is never overwritten.
namespace NoteStates {

enum class State { Printed, SignedBack, Paid, Void };

struct Flags
{
    bool printed = false, signedBack = false, paid = false, voided = false;
    bool operator==(const Flags &) const = default;
};

// Single-note commands of the note window ("签回"/"反签", "收款"/"反收", "作废"/"弃废").
enum class Command { SignBack, Paid, Void };

// The menu caption by the note's state.
QString caption(Command c, const Flags &f);
// Whether the command is offered (the list not empty): sign back while neither paid nor void, paid while
// signed back and not void, void while not signed back.
bool enabled(Command c, const Flags &f);
// Editing (and so deleting) a note is allowed while it is neither signed back nor void.
bool editable(const Flags &f);
// The rights position a command needs (8, 9, 10).
int rightFor(Command c);

// One column group to change: set (flag, user, now) or clear (flag false, user and time empty).
struct Change
{
    State state;
    bool set;
    bool operator==(const Change &) const = default;
};

// What the single-note command does to a note in state `f`.
QList<Change> commandChanges(Command c, const Flags &f);

// Batch operations of the batch window, in the order of its drop-down.
enum class BatchOp { Printed, NotPrinted, SignedBack, NotSignedBack, Paid, NotPaid, Void, NotVoid, Delete };
QStringList batchOpNames(bool withDelete);
// The changes an operation makes to a note in state `f`; only changes that alter something are listed,
// except signing back, which always renews the signer and time.
QList<Change> batchChanges(BatchOp op, const Flags &f);

Flags apply(Flags f, const QList<Change> &changes);

struct Outcome
{
    bool ok = false;
    bool changed = false; // something was written
    Flags now;            // the note's states after the command
    QString error;        // for the user
};

// Reads the note's states (nothing when there is no such note).
std::optional<Flags> read(QSqlDatabase db, const QString &code, QString *error = nullptr);

// Runs a single-note command in one transaction. `seen` is the state the user saw when choosing the
// command: when the stored state differs (another workstation changed it) nothing is written and the
// error says so. `signer` is stored in SignClient when signing back.
Outcome runCommand(QSqlDatabase db, const QString &code, Command c, const Flags &seen, const QString &user,
                   const QDateTime &now, const QString &signer = {});

// Runs a batch operation on one note in its own transaction (re-read there). Delete also deletes the
// lines and writes the "删除" log line through `logDelete` inside the transaction.
Outcome runBatch(QSqlDatabase db, const QString &code, BatchOp op, const QString &user, const QDateTime &now,
                 const std::function<bool(QString *error)> &logDelete = {});

// Scan sign-back of one note in its own transaction (re-read there): printed set when not yet, signed
// back with `when` (the chosen sign date and the time of scanning). A note gone, already signed back or
// void meanwhile is left alone (changed false).
Outcome runScanSignBack(QSqlDatabase db, const QString &code, const QString &user, const QDateTime &when);

// Why a scanned number is refused ("不存在的送货单号码！", "该送货单已经签回！", "该送货单已经作废！"), or
// empty when it can join the list; `orderDate` gets the note's delivery date as stored.
QString scanRefusal(QSqlDatabase db, const QString &code, QString *orderDate);

// Writes the changes on `db` inside the caller's transaction; false with `error` on a database error.
// Setting the sign-back writes SignClient = `signer` unless `signer` is null; clearing it empties SignClient.
bool writeChanges(QSqlDatabase db, const QString &code, const QList<Change> &changes, const QString &user,
                  const QDateTime &now, const QString &signer, QString *error);

} // namespace NoteStates
