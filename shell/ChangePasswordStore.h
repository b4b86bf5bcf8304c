#pragma once
#include <QSqlDatabase>
#include <QString>

// The logged-in user's password in Employee, as the password change and the screen lock use it.
// Passwords are kept as salted hashes: a typed password is checked against the stored hash and a new
// one is stored hashed. Values are bound, so any character (an apostrophe too) is just a character.
namespace UserPassword {

enum class Check {
    Match,    // the row exists and the typed password is its password
    Mismatch, // wrong password, or no row for the code (never a success)
    Failed    // the database could not be read; `error` says why
};

// Checks `typed` against the password of the first user (by A_ID) with `code`. `id` receives the
// row's A_ID on a match.
Check verify(QSqlDatabase db, const QString &code, const QString &typed, qint64 *id = nullptr,
             QString *error = nullptr);

// Stores `password` (hashed) for the row `id`. False when the statement fails or the row is gone.
bool store(QSqlDatabase db, qint64 id, const QString &password, QString *error = nullptr);

} // namespace UserPassword
