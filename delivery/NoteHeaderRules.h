#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// Rules of the note header that do not need the window.
namespace NoteHeaderRules {

// How the header is being entered.
enum class Entry { None, New, Copy, Edit };

// The note-number box: always usable while browsing; for a new note or a copy only when numbers are not
// drawn automatically; for a saved note being edited exactly when drawn numbers may be changed.
bool numberBoxEnabled(bool editMode, Entry entry, bool autoCode, bool allowEdit);

// The header values a copy takes from the note shown, and the line values it copies.
const QStringList &copiedHeaderFields();
const QStringList &copiedLineFields();

// Where the salesman and the remark of a chosen customer come from (rows 1091 and 1092).
enum class SalesmanSource { Customer, CustomersLastNote, LastNote };
enum class RemarkSource { Keep, CustomersLastNote, LastNote, CustomerMemo };
SalesmanSource salesmanSource(const QString &row1091);
RemarkSource remarkSource(const QString &row1092);

struct Lookup
{
    std::optional<QString> value; // nothing: no note found (or keep the current value)
    QString error;
};
// The salesman for the customer: its ywgd, or that of the customer's / anyone's latest note (found
// even when empty); the customer's ywgd when there is no such note.
Lookup salesman(const QSqlDatabase &db, SalesmanSource source, const QString &customerCode, const QString &ywgd);
// The remark: nothing (keep the header's) for Keep and when no note is found.
Lookup remark(const QSqlDatabase &db, RemarkSource source, const QString &customerCode, const QString &memo);

} // namespace NoteHeaderRules
