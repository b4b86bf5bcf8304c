#pragma once
#include <QString>
#include <QStringList>

// The phrase book's table tSMSPhrase on con1. Types exist only through the phrases that carry them.
// Every value is bound. Writers stamp the logged-in user and the program clock's time.
namespace PhraseStore {

// Distinct types in order.
QStringList types(QString *error = nullptr);
// A new phrase; its fID, or -1 with `error`.
qint64 insert(const QString &type, const QString &text, QString *error = nullptr);
// Rewrites a phrase's type and text (an edited phrase moves to the type given).
bool update(qint64 id, const QString &type, const QString &text, QString *error = nullptr);
bool remove(qint64 id, QString *error = nullptr);
// Moves every phrase of type `from` to type `to` (two types become one when `to` exists).
bool renameType(const QString &from, const QString &to, QString *error = nullptr);

} // namespace PhraseStore
