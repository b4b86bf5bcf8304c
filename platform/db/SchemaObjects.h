#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The schema objects of a database file (tables, indexes, triggers, views) measured against the objects
// its delivered file has. A file handed in (a backup to restore) may carry code: a trigger runs at the
// next ordinary save, a view at the next read of its name. Only what a delivered file has is accepted.
namespace SchemaObjects {

struct Object
{
    QString type;  // "table", "index", "trigger", "view"
    QString name;  // as stored
    QString table; // the table it belongs to (tbl_name)
};

// Every object of the main schema of `db`. False with SQLite's text in `error`.
bool read(QSqlDatabase db, QList<Object> *objects, QString *error = nullptr);

// The objects of `present` that are neither in `delivered` ("type:name", as the build lists them; names
// compared without regard to case, as SQLite does) nor SQLite's own bookkeeping (the sequence and
// statistics tables, the index SQLite makes for a unique constraint of a delivered table).
QList<Object> foreign(const QList<Object> &present, const QStringList &delivered);

// The objects in the clerk's words: "触发器“x”、视图“y”、数据表“z”", at most `shown` of them, then how
// many more. Control characters in a name are shown as "?" and a very long name is cut.
QString describe(const QList<Object> &objects, int shown = 8);

} // namespace SchemaObjects
