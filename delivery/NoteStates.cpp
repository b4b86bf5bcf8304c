/*
 * Decides and writes the four state flags of a delivery note (printed, signed back, paid, void),
 * each stored in xsfh as a flag, a user and a time column. Pure helpers give a command's caption,
 * whether it is allowed, and the list of flag changes a command or batch op causes, which apply
 * replays on in-memory flags. Each run function opens a transaction, reads the stored flags, works
 * out the changes from them, writes them in one UPDATE through writeChanges and commits. On any
 * failure it returns before commit, with the error text in the Outcome.
 */
#include "delivery/NoteStates.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace NoteStates {
namespace {

// Maps a state to its field of Flags; the return after the switch is reached only for a value
// outside the enum.
bool get(const Flags &f, State s)
{
    switch (s) {
    case State::Printed:
        return f.printed;
    case State::SignedBack:
        return f.signedBack;
    case State::Paid:
        return f.paid;
    case State::Void:
        return f.voided;
    }
    return false;
}

void put(Flags &f, State s, bool v)
{
    switch (s) {
    case State::Printed:
        f.printed = v;
        break;
    case State::SignedBack:
        f.signedBack = v;
        break;
    case State::Paid:
        f.paid = v;
        break;
    case State::Void:
        f.voided = v;
        break;
    }
}

// The flag, user and time column names of one state in xsfh.
struct Columns
{
    const char *flag, *man, *when;
};
Columns columns(State s)
{
    switch (s) {
    case State::Printed:
        return {"dy", "dyman", "dyrq"};
    case State::SignedBack:
        return {"sh", "shman", "shrq"};
    case State::Paid:
        return {"sk", "skman", "skrq"};
    case State::Void:
        return {"zf", "zfman", "zfrq"};
    }
    return {"dy", "dyman", "dyrq"};
}

// Adds "set if not set" / "clear if set" / "set always".
void setIfNot(QList<Change> &out, const Flags &f, State s)
{
    if (!get(f, s))
        out << Change{s, true};
}
void clearIf(QList<Change> &out, const Flags &f, State s)
{
    if (get(f, s))
        out << Change{s, false};
}

} // namespace

// The caption toggles with the flag: a note already in the state is offered the undoing caption,
// otherwise the doing one.
QString caption(Command c, const Flags &f)
{
    switch (c) {
    case Command::SignBack:
        return f.signedBack ? QStringLiteral("反签") : QStringLiteral("签回");
    case Command::Paid:
        return f.paid ? QStringLiteral("反收") : QStringLiteral("收款");
    case Command::Void:
        return f.voided ? QStringLiteral("弃废") : QStringLiteral("作废");
    }
    return {};
}

// Example: a printed, signed-back note allows sign-back (to undo it) and payment, but not void,
// since voiding needs a note not signed back.
bool enabled(Command c, const Flags &f)
{
    switch (c) {
    case Command::SignBack:
        return !f.paid && !f.voided;
    case Command::Paid:
        return f.signedBack && !f.voided;
    case Command::Void:
        return !f.signedBack;
    }
    return false;
}

bool editable(const Flags &f) { return !f.signedBack && !f.voided; }

int rightFor(Command c)
{
    switch (c) {
    case Command::SignBack:
        return 8;
    case Command::Paid:
        return 9;
    case Command::Void:
        return 10;
    }
    return 0;
}

// A state already set is undone with a single change; signing back also sets printed when it is
// not set, and voiding also clears printed. Example: all flags clear, SignBack gives [SignedBack
// set, Printed set].
QList<Change> commandChanges(Command c, const Flags &f)
{
    QList<Change> out;
    switch (c) {
    case Command::SignBack:
        if (f.signedBack)
            return {{State::SignedBack, false}};
        out << Change{State::SignedBack, true};
        setIfNot(out, f, State::Printed);
        return out;
    case Command::Paid:
        return {{State::Paid, !f.paid}};
    case Command::Void:
        if (f.voided)
            return {{State::Void, false}};
        out << Change{State::Void, true};
        clearIf(out, f, State::Printed);
        return out;
    }
    return out;
}

QStringList batchOpNames(bool withDelete)
{
    // Eight names in set and clear pairs per state; the delete name is appended only with
    // withDelete.
    QStringList names = {QStringLiteral("已打印"), QStringLiteral("未打印"), QStringLiteral("已签回"),
                         QStringLiteral("未签回"), QStringLiteral("已收款"), QStringLiteral("未收款"),
                         QStringLiteral("已作废"), QStringLiteral("未作废")};
    if (withDelete)
        names << QStringLiteral("批删除");
    return names;
}

// In printed, signed back, paid order, setting a state sets those before it and clears those after
// it, clearing one clears those after it, and void clears the other three. Only real differences
// are listed, except that SignedBack always adds its set. Example: flags {printed, paid} with
// NotSignedBack gives just [Paid clear].
QList<Change> batchChanges(BatchOp op, const Flags &f)
{
    QList<Change> out;
    switch (op) {
    case BatchOp::Printed:
        setIfNot(out, f, State::Printed);
        clearIf(out, f, State::SignedBack);
        clearIf(out, f, State::Paid);
        clearIf(out, f, State::Void);
        break;
    case BatchOp::NotPrinted:
        for (State s : {State::Printed, State::SignedBack, State::Paid, State::Void})
            clearIf(out, f, s);
        break;
    case BatchOp::SignedBack:
        setIfNot(out, f, State::Printed);
        out << Change{State::SignedBack, true};
        clearIf(out, f, State::Paid);
        clearIf(out, f, State::Void);
        break;
    case BatchOp::NotSignedBack:
        clearIf(out, f, State::SignedBack);
        clearIf(out, f, State::Paid);
        clearIf(out, f, State::Void);
        break;
    case BatchOp::Paid:
        setIfNot(out, f, State::Printed);
        setIfNot(out, f, State::SignedBack);
        setIfNot(out, f, State::Paid);
        clearIf(out, f, State::Void);
        break;
    case BatchOp::NotPaid:
        clearIf(out, f, State::Paid);
        clearIf(out, f, State::Void);
        break;
    case BatchOp::Void:
        clearIf(out, f, State::Printed);
        clearIf(out, f, State::SignedBack);
        clearIf(out, f, State::Paid);
        setIfNot(out, f, State::Void);
        break;
    case BatchOp::NotVoid:
        clearIf(out, f, State::Void);
        break;
    case BatchOp::Delete:
        break;
    }
    return out;
}

// Changes are applied in order, so a later change of the same state wins.
Flags apply(Flags f, const QList<Change> &changes)
{
    for (const Change &c : changes)
        put(f, c.state, c.set);
    return f;
}

// Any non-zero stored value counts as set, since writeChanges stores -1. A missing row yields the
// deleted-note text, which runBatch compares by value.
std::optional<Flags> read(QSqlDatabase db, const QString &code, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Select dy, sh, sk, zf From xsfh Where code = ?"));
    q.addBindValue(code);
    if (!q.exec()) {
        if (error)
            *error = Database::describeError(q.lastError());
        return std::nullopt;
    }
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("该送货单已被其他用户删除！");
        return std::nullopt;
    }
    return Flags{q.value(0).toInt() != 0, q.value(1).toInt() != 0, q.value(2).toInt() != 0, q.value(3).toInt() != 0};
}

bool writeChanges(QSqlDatabase db, const QString &code, const QList<Change> &changes, const QString &user,
                  const QDateTime &now, const QString &signer, QString *error)
{
    // No changes means nothing is written, and that counts as success.
    if (changes.isEmpty())
        return true;
    QStringList sets;
    QVariantList binds;
    // One time text is formatted per call, so every state changed together carries the same time.
    const QString when = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const Change &c : changes) {
        const Columns cols = columns(c.state);
        sets << QStringLiteral("%1 = ?, %2 = ?, %3 = ?")
                    .arg(QLatin1String(cols.flag), QLatin1String(cols.man), QLatin1String(cols.when));
        // A set state stores -1, the user and the time; a cleared one stores 0 and NULL for both.
        binds << (c.set ? -1 : 0) << (c.set ? QVariant(user) : QVariant(QMetaType(QMetaType::QString)))
              << (c.set ? QVariant(when) : QVariant(QMetaType(QMetaType::QString)));
        // runCommand always passes a non-null signer, so it writes SignClient both ways; runBatch
        // and runScanSignBack pass a null one, so their set leaves it and their clear nulls it.
        if (c.state == State::SignedBack && !(c.set && signer.isNull())) {
            // Clearing the sign-back also forgets who signed for the customer; the batch windows set the
            // state without asking for a signer and leave the column alone.
            sets << QStringLiteral("SignClient = ?");
            binds << (c.set ? QVariant(signer) : QVariant(QMetaType(QMetaType::QString)));
        }
    }
    QSqlQuery q(db);
    // Every state goes into one UPDATE, with binds in set-list order and the code last.
    q.prepare(QStringLiteral("Update xsfh Set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" Where code = ?"));
    for (const QVariant &b : binds)
        q.addBindValue(b);
    q.addBindValue(code);
    if (!q.exec()) {
        if (error)
            *error = Database::describeError(q.lastError());
        return false;
    }
    return true;
}

// The stored flags must equal `seen`, the flags the caller showed, so a command never acts on a
// state another user changed; only then is the command checked against them.
Outcome runCommand(QSqlDatabase db, const QString &code, Command c, const Flags &seen, const QString &user,
                   const QDateTime &now, const QString &signer)
{
    Outcome out;
    Transaction tr(db);
    if (!tr.isActive()) {
        out.error = tr.errorText();
        return out;
    }
    // A failed read leaves its text in out.error and returns before commit.
    const auto stored = read(db, code, &out.error);
    if (!stored)
        return out;
    out.now = *stored;
    if (!(*stored == seen)) {
        out.error = QStringLiteral("该送货单的状态已被其他用户更改，请重新查询后再操作！");
        return out;
    }
    if (!enabled(c, *stored)) {
        out.error = QStringLiteral("该送货单当前的状态不允许此操作！");
        return out;
    }
    const QList<Change> changes = commandChanges(c, *stored);
    // The single-note command always writes the signer (empty when none was asked for).
    const QString signerText = signer.isNull() ? QStringLiteral("") : signer;
    // An error from writeChanges is kept; only a failed commit takes the transaction's text.
    // out.now then still holds the stored flags.
    if (!writeChanges(db, code, changes, user, now, signerText, &out.error) || !tr.commit()) {
        if (out.error.isEmpty())
            out.error = tr.errorText();
        return out;
    }
    out.ok = true;
    out.changed = true;
    out.now = apply(*stored, changes);
    return out;
}

// Unlike runCommand, nothing is compared with shown flags; the changes follow from whatever is
// stored now.
Outcome runBatch(QSqlDatabase db, const QString &code, BatchOp op, const QString &user, const QDateTime &now,
                 const std::function<bool(QString *error)> &logDelete)
{
    Outcome out;
    Transaction tr(db);
    if (!tr.isActive()) {
        out.error = tr.errorText();
        return out;
    }
    const auto stored = read(db, code, &out.error);
    if (!stored) {
        // A note deleted meanwhile is simply not changed.
        out.ok = out.error == QStringLiteral("该送货单已被其他用户删除！");
        if (out.ok)
            out.error.clear();
        return out;
    }
    if (op == BatchOp::Delete) {
        // Lines are deleted before the header, and logDelete, when given, writes inside the same
        // transaction; its failure returns before commit.
        for (const char *sql : {"Delete From xsfh_content Where mainform = ?", "Delete From xsfh Where code = ?"}) {
            QSqlQuery q(db);
            q.prepare(QString::fromLatin1(sql));
            q.addBindValue(code);
            if (!q.exec()) {
                out.error = Database::describeError(q.lastError());
                return out;
            }
        }
        if (logDelete && !logDelete(&out.error))
            return out;
        if (!tr.commit()) {
            out.error = tr.errorText();
            return out;
        }
        out.ok = out.changed = true;
        return out;
    }
    const QList<Change> changes = batchChanges(op, *stored);
    if (!writeChanges(db, code, changes, user, now, QString(), &out.error) || !tr.commit()) {
        if (out.error.isEmpty())
            out.error = tr.errorText();
        return out;
    }
    out.ok = true;
    // changed is false when the note already had the target states, e.g. NotVoid on a note not
    // void.
    out.changed = !changes.isEmpty();
    out.now = apply(*stored, changes);
    return out;
}

// Reports ok without writing when the note is gone, already signed back or void, and the read
// error is dropped; otherwise it sets printed if needed and signed back, stamped with `when` and
// no signer.
Outcome runScanSignBack(QSqlDatabase db, const QString &code, const QString &user, const QDateTime &when)
{
    Outcome out;
    Transaction tr(db);
    if (!tr.isActive()) {
        out.error = tr.errorText();
        return out;
    }
    QString error;
    const auto stored = read(db, code, &error);
    out.ok = true;
    if (!stored || stored->signedBack || stored->voided)
        return out;
    QList<Change> changes;
    setIfNot(changes, *stored, State::Printed);
    changes << Change{State::SignedBack, true};
    if (!writeChanges(db, code, changes, user, when, QString(), &out.error) || !tr.commit()) {
        if (out.error.isEmpty())
            out.error = tr.errorText();
        out.ok = false;
        return out;
    }
    out.changed = true;
    out.now = apply(*stored, changes);
    return out;
}

// Returns an empty text when the note can be scanned, else the first reason found: read failure,
// missing, signed back, then void. orderDate is filled only when the note is accepted.
QString scanRefusal(QSqlDatabase db, const QString &code, QString *orderDate)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Select orderdate, sh, zf From xsfh Where code = ?"));
    q.addBindValue(code);
    if (!q.exec())
        return Database::describeError(q.lastError());
    if (!q.next())
        return QStringLiteral("不存在的送货单号码！");
    if (q.value(1).toInt() != 0)
        return QStringLiteral("该送货单已经签回！");
    if (q.value(2).toInt() != 0)
        return QStringLiteral("该送货单已经作废！");
    if (orderDate)
        *orderDate = q.value(0).toString();
    return {};
}

} // namespace NoteStates
