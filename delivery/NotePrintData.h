#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

class ReportMemoryRows;
class ReportDataRegistry;

// The print data of delivery notes as the layouts cite them: FSaleXSD.XSReport (the header columns
// repeated on each saved line; the two remarks as "a.bz" and "b.bz") and FSaleXSD.TempClientInfo (the
// customer's region and cities). Read from the database: what is not saved does not print.
namespace NotePrintData {

inline const QString kXSReport = QStringLiteral("FSaleXSD.XSReport");
inline const QString kTempClientInfo = QStringLiteral("FSaleXSD.TempClientInfo");

// The fields of XSReport in the order they are offered.
QStringList xsReportFields();

// The report variables of one note.
struct Variables
{
    QString pieces;  // 件数: lines that carry a product code
    QString cash;    // 现金: "√" when the payment reads 现金
    QString monthly; // 月结: "√" when the payment reads 月结
};
Variables variablesFor(int codedLines, const QString &payment);

// The statement noteRows() steps once per note, the note number bound to its one "?".
QString noteRowsStatement();

// The lines of the notes `codes`, note after note in the order given, each note's lines in entry order.
// Empty `codes` or notes without lines give no rows.
std::shared_ptr<ReportMemoryRows> noteRows(QSqlDatabase db, const QStringList &codes, QString *error = nullptr);
std::shared_ptr<ReportMemoryRows> clientInfo(QSqlDatabase db, const QString &clientCode, QString *error = nullptr);

// Prepares the print of one note: registers both data sets in `registry` and sets the variables.
// Returns the number of rows to print (0: nothing to print), -1 on a database error (`error` set).
int prepareNote(QSqlDatabase db, ReportDataRegistry &registry, const QString &code, QString *error = nullptr);

// The print title the log records.
QString printName(const QString &caption, const QString &code);

} // namespace NotePrintData
