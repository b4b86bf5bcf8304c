#pragma once
#include "shell/SettingsRows.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

// Rows of the settings table DataBaseInfo (ID, A_Value). The program never inserts or deletes a row; it
// reads them and changes A_Value. Every value is bound, never pasted into the SQL.
namespace DataBaseInfo {
// The rows `ids` (all rows when empty) that exist, by ID. `error` is set when the query fails.
QHash<int, QString> read(const QSqlDatabase &db, const QList<int> &ids = {}, QString *error = nullptr);
// One row's value; nullopt when the row does not exist or cannot be read.
std::optional<QString> value(const QSqlDatabase &db, int id, QString *error = nullptr);
// Changes an existing row. False (with `error`) when it fails or the row does not exist.
bool write(const QSqlDatabase &db, int id, const QString &value, QString *error = nullptr);
} // namespace DataBaseInfo

namespace SettingsRow {
// Where the rows of a delivered database (`rows`: ID to A_Value) and the declarations disagree: a row
// declared but not delivered, delivered but not declared, or delivered with another text. One message
// per row, saying what to add where; empty when they agree.
QStringList disagreements(const QHash<int, QString> &rows, std::span<const Declaration> declared = kDeclared);
} // namespace SettingsRow

// The main window's cache of settings rows, filled once per login. Every entry is empty until then; a row
// that is not cached reads as empty too.
class SysParamsCache
{
public:
    // The rows kept, in the order the login reads them.
    static const QList<int> &cachedRows();
    static bool isCached(int row);

    QString value(int row) const { return m_values.value(row); }
    // Whether the row has an entry: filled by the login (rows that exist) or set since.
    bool holds(int row) const { return m_values.contains(row); }
    QString operator()(int row) const { return value(row); }
    // Settings windows refresh their rows here after saving. Rows outside the cache are ignored.
    void set(int row, const QString &text);
    void clear() { m_values.clear(); }

private:
    QHash<int, QString> m_values;
};

// The firm's own words for the built-in terms (tSysField.fNameB in fCode order), positions 1 to 102. An
// empty text means: keep the built-in word.
class SysFieldsList
{
public:
    static constexpr int kCount = 102;
    QString at(int position) const;
    QString operator()(int position) const { return at(position); }
    // Position 1 is the first entry; entries past the 102nd are dropped.
    void assign(const QStringList &words);
    int size() const { return int(m_words.size()); }

private:
    QStringList m_words;
};

// Replaces every `word` in `caption` by `replacement` and then removes every blank, as the renaming of the
// main window's actions does. An empty replacement leaves the caption as it was.
QString renameCaption(const QString &caption, const QString &word, const QString &replacement);
