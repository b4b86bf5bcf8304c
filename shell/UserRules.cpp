/*
 * Implements the user window's rules as plain functions of the mode, the current row and the user
 * at the keyboard, plus one database check for duplicate codes. controlState combines the
 * permission tests into the state of each control, while checkForSave and keepsPassword decide
 * whether an entry may be saved.
 */
#include "shell/UserRules.h"

#include "platform/db/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace UserRules {

bool sameCode(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isGuarded(const Row &row) { return row.locked || row.superUser; }

bool mayChangeIdentity(const Row &row, const Actor &actor)
{
    // Example: an actor "ab" who is not a super user may edit the super user "AB", because the
    // codes compare equal regardless of case.
    return !isGuarded(row) || actor.superUser || sameCode(row.code, actor.code);
}

// A locked row refuses even a super user, so the built-in administrator keeps its flag.
bool mayChangeSuperFlag(const Row &row, const Actor &actor) { return !row.locked && actor.superUser; }

bool mayChangeDisabled(const Row &row) { return !row.locked; }

ControlState controlState(Mode mode, const Row &row, const Actor &actor)
{
    ControlState s;
    const bool editing = mode != Mode::Browse;
    s.actNew = s.actEdit = s.actDelete = s.actRefresh = s.actFind = s.actFilter = !editing;
    s.actSave = s.actCancel = editing;
    s.grid = s.rightsButton = !editing;
    s.editColours = editing;
    if (!editing)
        return s;
    // A default Row is neither locked nor super, so on insert anyone may fill in code, name and
    // password and tick the disabled box. Only a super user may set the super flag.
    const Row subject = mode == Mode::Insert ? Row{} : row;
    const bool identity = mayChangeIdentity(subject, actor);
    s.code = s.name = s.password = identity;
    s.memo = true;
    s.disabledBox = mayChangeDisabled(subject);
    s.superBox = mayChangeSuperFlag(subject, actor);
    return s;
}

SaveCheck checkForSave(Mode mode, const QString &code, const QString &name, const QString &password)
{
    if (code.trimmed().isEmpty())
        return {Field::Code, kCodeEmpty};
    if (name.trimmed().isEmpty())
        return {Field::Name, kNameEmpty};
    // Edit with "" keeps the stored password and passes; Edit with "  " trims to empty and is
    // refused; Insert with "" is refused.
    if (password.trimmed().isEmpty() && !keepsPassword(mode, password))
        return {Field::Password, kPasswordEmpty};
    return {};
}

bool keepsPassword(Mode mode, const QString &typed) { return mode == Mode::Edit && typed.isEmpty(); }

bool anyLocked(const QList<Row> &rows)
{
    for (const Row &r : rows)
        if (r.locked)
            return true;
    return false;
}

QString rightsRefusal(bool locked, bool superUser)
{
    if (locked)
        return kAdminNoRights;
    if (superUser)
        return kSuperNoRights;
    return {};
}

bool codeTaken(QSqlDatabase db, const QString &code, qint64 excludeId, bool *taken, QString *error)
{
    QSqlQuery q(db);
    // With excludeId 0, every row whose A_ID is not 0 counts.
    q.prepare(QStringLiteral("Select count(*) From Employee Where A_Code = ? And A_ID <> ?"));
    q.addBindValue(code);
    q.addBindValue(excludeId);
    // A failed query or a missing result row returns false, and *taken is left untouched.
    if (!q.exec() || !q.next()) {
        if (error)
            *error = Database::describeError(q.lastError());
        return false;
    }
    if (taken)
        *taken = q.value(0).toLongLong() > 0;
    return true;
}

} // namespace UserRules
