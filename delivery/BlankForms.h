#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class ReportEngine;

// Blank note forms printed ahead of time carry the numbers that the next saved notes will receive: the
// numbering's own rule is asked once per form, each answer standing in for a saved note until the last,
// and everything is rolled back, so no number is reserved and nothing is left behind.
namespace BlankForms {

// The next `count` note numbers on `db` (SalesDB) for `today`. Empty with `error` set on a failure.
QStringList nextNumbers(QSqlDatabase db, int count, const QDate &today, QString *error = nullptr);

// Replaces the scratch rows of Xsfh_Content1 on `reportDb` (Report.db) by one row per number, with the
// user's name, in one transaction.
bool fill(QSqlDatabase reportDb, const QStringList &numbers, const QString &user, QString *error = nullptr);

// Turns the note layout loaded in `engine` into a blank form: no figures, no line numbers, no amount in
// words and no bar code, only ruled empty rows and the printed texts (the totals' captions among them). The number
// ("FBillNo") prints as the bare "NO．" unless `printNumber`.
void clearFigures(ReportEngine &engine, bool printNumber);

} // namespace BlankForms
