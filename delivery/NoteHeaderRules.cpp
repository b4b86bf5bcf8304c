/*
 * Decides the note-header rules that need no window: whether the note-number box can be used,
 * which fields a copy carries over, and where a chosen customer's salesman and remark come from.
 * Settings texts are first turned into SalesmanSource or RemarkSource values. salesman() and
 * remark() then use those values with a database, reading the handman or bz column of the latest
 * note through the shared latest() query. Database failures come back in Lookup::error, not as
 * exceptions.
 */
#include "delivery/NoteHeaderRules.h"

#include "delivery/NoteDescription.h"
#include "platform/db/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace NoteHeaderRules {

// For example, in edit mode a new note with automatic numbers gives false, and a saved note with
// allowEdit false gives false.
bool numberBoxEnabled(bool editMode, Entry entry, bool autoCode, bool allowEdit)
{
    if (!editMode)
        return true;
    if (entry == Entry::Edit)
        return allowEdit;
    // New, Copy and None all land here in edit mode, so only autoCode decides.
    return !autoCode;
}

const QStringList &copiedHeaderFields()
{
    // The static is built on the first call, from the header columns whose copied flag is set; the
    // returned reference points into it and outlives the call.
    static NoteDescription::Kept<QStringList> f([] {
        return NoteDescription::fields(NoteDescription::Table::Header,
                                       [](const NoteDescription::Column &c) { return c.copied; });
    });
    return f.get();
}

const QStringList &copiedLineFields()
{
    static NoteDescription::Kept<QStringList> f([] {
        return NoteDescription::fields(NoteDescription::Table::Line,
                                       [](const NoteDescription::Column &c) { return c.copied; });
    });
    return f.get();
}

// Only the trimmed texts "1" and "2" pick the other sources: " 2 " gives LastNote, while an empty
// text or "3" gives Customer.
SalesmanSource salesmanSource(const QString &row1091)
{
    const QString t = row1091.trimmed();
    if (t == QLatin1String("1"))
        return SalesmanSource::CustomersLastNote;
    if (t == QLatin1String("2"))
        return SalesmanSource::LastNote;
    return SalesmanSource::Customer;
}

RemarkSource remarkSource(const QString &row1092)
{
    // Trimming makes " 3" pick CustomerMemo; any text other than "1" to "3" keeps the header's
    // remark.
    const QString t = row1092.trimmed();
    if (t == QLatin1String("1"))
        return RemarkSource::CustomersLastNote;
    if (t == QLatin1String("2"))
        return RemarkSource::LastNote;
    if (t == QLatin1String("3"))
        return RemarkSource::CustomerMemo;
    return RemarkSource::Keep;
}

namespace {
// The column of the latest note, of one customer or of anyone.
Lookup latest(const QSqlDatabase &db, const QString &column, const QString *customerCode)
{
    Lookup l;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (customerCode) {
        // The column name is written into the text because it cannot be bound; only the customer
        // code is bound.
        q.prepare(QStringLiteral("Select %1 From xsfh Where clientcode = ? Order By sid Desc Limit 1").arg(column));
        q.addBindValue(*customerCode);
    } else {
        q.prepare(QStringLiteral("Select %1 From xsfh Order By sid Desc Limit 1").arg(column));
    }
    // On failure the value stays empty, so callers fall back as if no note were found while the
    // error is still set.
    if (!q.exec()) {
        l.error = Database::describeError(q.lastError());
        return l;
    }
    // A found row whose column is NULL still sets the value, as an empty string.
    if (q.next())
        l.value = q.value(0).toString();
    return l;
}
} // namespace

Lookup salesman(const QSqlDatabase &db, SalesmanSource source, const QString &customerCode, const QString &ywgd)
{
    // The Customer source runs no query and goes straight to the ywgd fallback.
    Lookup l;
    if (source == SalesmanSource::CustomersLastNote)
        l = latest(db, QStringLiteral("handman"), &customerCode);
    else if (source == SalesmanSource::LastNote)
        l = latest(db, QStringLiteral("handman"), nullptr);
    // This fallback also runs after a query error, so the customer's ywgd is used while the error
    // is still reported.
    if (!l.value)
        l.value = ywgd;
    return l;
}

Lookup remark(const QSqlDatabase &db, RemarkSource source, const QString &customerCode, const QString &memo)
{
    switch (source) {
    case RemarkSource::CustomerMemo:
        return Lookup{memo, {}};
    case RemarkSource::CustomersLastNote:
        return latest(db, QStringLiteral("bz"), &customerCode);
    case RemarkSource::LastNote:
        return latest(db, QStringLiteral("bz"), nullptr);
    // Keep returns an empty value and no error, telling the caller to leave the header's remark as
    // it is.
    case RemarkSource::Keep:
        break;
    }
    return {};
}

} // namespace NoteHeaderRules
