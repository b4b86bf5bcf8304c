#pragma once
#include "shell/Money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

struct LoginContext;

// Writing and deleting a delivery note. A saved note is the firm's record of what left the warehouse,
// so it is checked completely first (no dialog ever runs while the write lock is held) and then written
// in one BEGIN IMMEDIATE transaction: the number drawn, the lines, the customer and product records the
// note keeps, the header and the log line stand or fall together. A failure writes nothing.
namespace NoteSave {

inline const QString kAutoNumberText = QStringLiteral("系统自动编号");

// The note as entered: header columns of xsfh and line columns of xsfh_content by name (sid and
// mainform are ignored: the note's number is the mainform of every line).
struct Note
{
    QVariantMap header;
    QList<QVariantMap> lines;
    bool isNew = true;     // new or copied note: the header row is inserted
    bool autoCode = false; // the number is drawn when the number box shows kAutoNumberText
    QString editStartCode; // the number the edited note had when editing began (empty for a new note)
};

// The window's options that decide what the save keeps (rows 1104, 1065, 1105).
struct Options
{
    bool keepNewClients = false;  // 1104: a customer not yet in Client is added
    bool updateClients = false;   // 1065: a known customer takes the note's texts
    bool keepNewProducts = false; // 1105: a product not yet in ItemCode is added
};

// Why a save stopped before writing. `line` and `field` say where the cursor goes.
struct Stop
{
    enum Kind { None, NoLines, NoCode, NoClientName, NoItemName, NoQuantity, DuplicateCode, Error };
    Kind kind = None;
    QString message;
    int line = -1;
    QString field; // header or line column for the focus
    explicit operator bool() const { return kind != None; }
};

// The checks before anything is written, in the order the user meets them: a line, the number, the
// customer name, the line being entered (`currentLine`, -1 for none), a number already used by another
// note, then every other line. Reads only.
Stop check(QSqlDatabase db, const Note &note, int currentLine = -1);

// The credit-limit sums of a customer (four-decimal money).
struct Credit
{
    Money limit;    // Client.Credit of the active customer; 0 when none or empty
    Money owed;     // unpaid, non-void notes of the customer other than this one
    Money thisNote; // the sum of the note's line amounts
    bool within() const { return owed + thisNote <= limit; }
    // "该客户未收款金额已超出设定的信用额度，是否继续开单保存？" with the five amounts.
    QString question() const;
};

// Reads the sums for `clientCode`; the owed sum leaves out the notes numbered in `ownCodes` (the number
// now shown and the one the note had when editing began). Nothing with `error` set on a database error.
std::optional<Credit> credit(QSqlDatabase db, const QString &clientCode, const QStringList &ownCodes, Money thisNote,
                             QString *error = nullptr);
// The sum of the lines' money.
Money lineTotal(const QList<QVariantMap> &lines);

struct Result
{
    bool ok = false;
    QString code;       // the number saved (drawn or as typed)
    QString clientCode; // the customer code saved (drawn for a new customer when the box was empty)
    QString error;      // for the user: what failed, nothing was written
};

// Writes the note in one transaction on `db`. `logCaption` is the main window's caption of the note
// action; the log line is "<caption> 单据编号：<number>". `now` gives the numbering's date.
Result write(QSqlDatabase db, const LoginContext &ctx, const Note &note, const Options &options,
             const QString &logCaption, const QDateTime &now);

// Deletes the note, its lines and writes "删除" in one transaction. A note signed back or voided
// meanwhile by another workstation is refused, as is a note no longer there.
bool remove(QSqlDatabase db, const LoginContext &ctx, const QString &code, const QString &logCaption,
            QString *error = nullptr);

// The log text for a note number.
QString logText(const QString &logCaption, const QString &code);

// Tests only: a step name ("lines", "client", "products", "header", "log") for which the write fails as
// a database error would. Empty: none.
void setFailingStep(const QString &step);

} // namespace NoteSave
