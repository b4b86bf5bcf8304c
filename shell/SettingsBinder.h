#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class SysParamsCache;

// Ties settings rows (DataBaseInfo) to the controls of a settings window, one table of bindings per
// window: each binding knows its row, how the row's text shows in the control, how the control's state is
// written back, and the fallback shown when the row is missing or its text cannot be read.
//
//   SettingsBinder b;
//   b.text(1034, accountEdit);
//   b.comboIndex(1041, modeCombo, 0);
//   b.boolText(1045, headRadio, tailRadio, false);
//   b.load(db);            // every bound control filled
//   b.save(db, &cache);    // existing rows rewritten, cached rows refreshed
//
// Saving rewrites only rows that exist (a missing row is never created) in one transaction, then puts
// the new texts of the rows the settings cache keeps into the cache.
class SettingsBinder
{
public:
    struct Binding
    {
        int row = 0;
        QString fallback;                              // text applied when the row is missing or unreadable
        std::function<bool(const QString &)> show;     // false: the text cannot be read
        std::function<QString()> text;                 // the control's state as the row's text
    };

    void add(Binding binding) { m_bindings.append(std::move(binding)); }
    // Plain text rows.
    void text(int row, QLineEdit *edit, const QString &fallback = {});
    void text(int row, QPlainTextEdit *memo, const QString &fallback = {});
    // A list-only combo whose item number is stored as decimal text.
    void comboIndex(int row, QComboBox *combo, int fallback = 0);
    // "-1"/"0" rows: `on` checked for true, `off` for false (off may be nullptr for a check box).
    void boolText(int row, QAbstractButton *on, QAbstractButton *off, bool fallback);
    // "Y"/"N" rows: checked exactly for "Y".
    void flag(int row, QAbstractButton *box, bool fallback = false);

    const QList<Binding> &bindings() const { return m_bindings; }
    QList<int> rows() const;

    // Fills every control from its row (or its fallback). False with `error` when the table cannot be read;
    // the controls then show their fallbacks.
    bool load(const QSqlDatabase &db, QString *error = nullptr) const;
    // Writes the existing rows in binding order and refreshes `cache` (may be nullptr). False with `error`
    // when a write fails; nothing is written then.
    bool save(const QSqlDatabase &db, SysParamsCache *cache, QString *error = nullptr) const;

private:
    QList<Binding> m_bindings;
};
