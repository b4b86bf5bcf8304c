#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class SysParamsCache;

// Ties settings rows (DataBaseInfo) to the controls of a settings window, one table of bindings per
// window: each binding knows its row, how the row's text shows in the control, how the control's state is
// written back, and the fallback shown when the row is missing or its text cannot be read.
//
//   SettingsBinder b;
//   b.text(SettingsRow::kSmsAccount, accountEdit);
//   b.comboIndex(SettingsRow::kSmsMode, modeCombo, 0);
//   b.boolText(SettingsRow::kSmsSignatureAtHead, headRadio, tailRadio, false);
//   b.load(db);            // every bound control filled
//   b.save(db, &cache);    // existing rows rewritten, rows cached as LoginAndSave refreshed
//
// Saving rewrites only rows that exist (a missing row is never created) in one transaction, then puts
// the new texts of the rows declared Cache::LoginAndSave into the settings cache. A binder whose rows could not be
// read saves nothing: it never writes values it did not load.
class SettingsBinder
{
public:
    struct Binding
    {
        int row = 0;
        QString fallback;                          // text applied when the row is missing or unreadable
        std::function<bool(const QString &)> show; // false: the text cannot be read
        std::function<QString()> text;             // the control's state as the row's text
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
    // "Y"/"N" rows shown by two exclusive buttons: `on` for "Y", `off` for anything else.
    void flag(int row, QAbstractButton *on, QAbstractButton *off, bool fallback);
    // Text rows edited in an editable combo (suggestions in its list, any text typed).
    void text(int row, QComboBox *combo, const QString &fallback = {});
    // Whole numbers as decimal text; text that is not a number within the spin box's range falls back.
    void number(int row, QSpinBox *spin, int fallback);
    // Exclusive buttons whose position is stored as decimal text counted from `first`; text that is not
    // one of those numbers falls back to the button at `fallback`.
    void radioIndex(int row, const QList<QAbstractButton *> &buttons, int fallback, int first = 0);
    // Key-field style: "1"/"0" for bold, italic and underline in that order; a missing character is off.
    void labelStyle(int row, QAbstractButton *bold, QAbstractButton *italic, QAbstractButton *underline);
    // A 32-bit colour value of the platform ("$" and eight upper-case hexadecimal digits, read back from
    // that form or decimal). System colours pass through unchanged. Malformed text falls back.
    void colourValue(int row, std::function<void(quint32)> set, std::function<quint32()> get, quint32 fallback);

    // Whether a saved row's new text goes into the settings cache: the rows declared Cache::LoginAndSave
    // (SettingsRows.h). Rows the cache takes only at the next login keep their cached text.
    static bool refreshedOnSave(int row);

    const QList<Binding> &bindings() const { return m_bindings; }
    QList<int> rows() const;

    // Fills every control from its row (or its fallback). False with `error` when the table cannot be read;
    // the controls then show their fallbacks.
    bool load(const QSqlDatabase &db, QString *error = nullptr) const;
    // Writes the existing rows in binding order and refreshes `cache` (may be nullptr). False with `error`
    // when a write fails; nothing is written then. False too when load() was not run or could not read
    // the table.
    bool save(const QSqlDatabase &db, SysParamsCache *cache, QString *error = nullptr) const;
    // The same, with `alsoInTransaction` run inside the transaction after the rows are written: a write
    // that belongs with the settings (false with its error rolls everything back).
    bool save(const QSqlDatabase &db, SysParamsCache *cache, QString *error,
              const std::function<bool(QString *error)> &alsoInTransaction) const;
    bool loaded() const { return m_loaded; }

private:
    QList<Binding> m_bindings;
    mutable bool m_loaded = false;
};
