#pragma once
#include "shell/PeriodRange.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>

// The statement that fills the note list from the quick-search conditions. Every typed value is bound;
// a search box matches the value anywhere in its column, as typed (a box of blanks still counts).
namespace NoteListQuery {

struct Conditions
{
    std::optional<PeriodRange::Range> orderDates; // nothing: any delivery date
    std::optional<PeriodRange::Range> makeDates;  // nothing: any make date
    // What the search boxes hold, by note column (NoteDescription::searched(), whose order is the order
    // the conditions are added in); an empty or missing value adds no condition.
    QHash<QString, QString> search;
    bool printed = false, signedBack = false, paid = false, voided = false;
    // Only for the first list of a window: hide paid, signed-back, printed notes (rows 1083 to 1085).
    bool onlyUnpaid = false, onlyUnsigned = false, onlyUnprinted = false;
};

struct Statement
{
    QString sql;
    QVariantList binds;
};

// "select a.* from xsfh as a ... order by a.sid". A note is listed once however many of its lines
// match; a void note only when "已作废" is asked for, and then only void notes.
Statement build(const Conditions &c);
// The list's columns for the one note numbered `code`, whatever the conditions: the row a note just
// saved shows in the list.
Statement one(const QString &code);

} // namespace NoteListQuery
