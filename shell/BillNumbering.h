#pragma once
#include "shell/SettingsRows.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Codes of delivery notes (class "A", table xsfh), products ("B", ItemCode) and customers ("C", Client):
// prefix + optional date part + zero-padded sequence number. The rules per class are rows of BillInfo;
// the DataBaseInfo row passed by the callers (kRestartRow) says when the note sequence starts again at 1.
namespace BillNumbering {

// The settings row the program's callers pass as `dbiId`.
inline const QString kRestartRow = QString::number(SettingsRow::kNumberRestart);

// Restart modes of the note sequence (the DataBaseInfo row's value).
enum class Restart { Never = 1, Monthly = 2, Daily = 3 };

struct Rule
{
    QString prefix;   // BillInfo.A_CodePre, used as stored (blanks included)
    QString dateRule; // BillInfo.A_CodeRule: "年月日", "年-月-日", "月日", "月-日" or anything else (none)
    QString mask;     // BillInfo.A_CodeMax, e.g. "001": its length is the width of the number
};

// The date part for the rule: "-" (only when the prefix is not blank) + the date + "-"; empty for an
// unknown or empty rule. "年月日" on 2026-12-14 after "XSD" gives "-20261214-".
QString datePart(const Rule &rule, const QDate &today);

// The number written with the mask: zero-padded to the mask's width; a longer number is written in full.
QString formatNumber(qint64 number, const QString &mask);

// prefix + date part + number.
QString composeCode(const Rule &rule, const QDate &today, qint64 number);

// The sequence number an existing code carries under the rule, or nothing when the code was not made
// by the rule (typed by hand in another form). Under a date rule the number is the whole digit run
// after the "-" that follows a date (written by any of the rules), so a number that has outgrown its
// mask keeps counting; without one it is the digits that follow the prefix. Products and customers
// (strictNotes false) also count other codes ending in at least mask-width digits, by their last
// mask-width digits; codes whose tail is not all digits never count.
std::optional<qint64> numberIn(const QString &code, const Rule &rule, bool strictNotes);

// The restart mode from the row's text; nothing when the text is not an integer.
std::optional<int> parseMode(const QString &text);

struct Result
{
    bool ok = false;
    QString code;
    QString error; // why no code could be made (database error, unreadable mode)
};

// Reads the class's rule (and for class "A" the restart mode of row `dbiId`), finds the highest number
// in use in `tableName` and returns the next code. It runs its statements on `db` and opens no
// transaction of its own: call it inside the transaction that inserts the record (BEGIN IMMEDIATE), so
// two workstations can never draw the same number. `today` decides the date part and the restarts.
Result draw(QSqlDatabase db, const QString &dbiId, const QString &className, const QString &tableName,
            const QDate &today);

// The same on con1 with today's date from the program clock.
Result newBillCode(const QString &dbiId, const QString &className, const QString &tableName);

} // namespace BillNumbering
