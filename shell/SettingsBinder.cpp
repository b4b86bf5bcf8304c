/*
 * Turns each typed helper into a Binding: a fallback text, a show function that applies a row's
 * text to a control and returns false when the text cannot be read, and a text function that turns
 * the control back into row text. load() reads all bound rows in one query and records whether
 * that worked. save() needs a successful load, writes the rows that still exist inside one
 * transaction, and then refreshes the cache. The lambdas keep raw control pointers, so the
 * controls must still exist whenever load or save runs.
 */
#include "shell/SettingsBinder.h"

#include "platform/db/Transaction.h"
#include "shell/Settings.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsRows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

void SettingsBinder::text(int row, QLineEdit *edit, const QString &fallback)
{
    // Any text is accepted, so the fallback shows only when the row is missing.
    add({row, fallback,
         [edit](const QString &t) {
             edit->setText(t);
             return true;
         },
         [edit] { return edit->text(); }});
}

void SettingsBinder::text(int row, QPlainTextEdit *memo, const QString &fallback)
{
    add({row, fallback,
         [memo](const QString &t) {
             memo->setPlainText(t);
             return true;
         },
         [memo] { return memo->toPlainText(); }});
}

void SettingsBinder::comboIndex(int row, QComboBox *combo, int fallback)
{
    // For example, "2" in a combo of three items selects index 2. "3", "-1" or "x" returns false,
    // so load() shows the fallback index.
    add({row, QString::number(fallback),
         [combo](const QString &t) {
             bool ok = false;
             const int i = t.trimmed().toInt(&ok);
             if (!ok || i < 0 || i >= combo->count())
                 return false;
             combo->setCurrentIndex(i);
             return true;
         },
         [combo] { return QString::number(combo->currentIndex()); }});
}

void SettingsBinder::boolText(int row, QAbstractButton *on, QAbstractButton *off, bool fallback)
{
    add({row, SettingsEncoding::boolText(fallback),
         [on, off](const QString &t) {
             // The same text is parsed with both defaults. If the results differ, the text was
             // neither true nor false, and load() falls back.
             const bool a = SettingsEncoding::textToBool(t, false);
             if (a != SettingsEncoding::textToBool(t, true))
                 return false; // neither true nor false
             on->setChecked(a);
             if (off)
                 off->setChecked(!a);
             return true;
         },
         [on] { return SettingsEncoding::boolText(on->isChecked()); }});
}

void SettingsBinder::flag(int row, QAbstractButton *box, bool fallback)
{
    // Never rejects text: anything isFlagOn does not accept shows unchecked, so the fallback is
    // used only for a missing row.
    add({row, SettingsEncoding::flagText(fallback),
         [box](const QString &t) {
             box->setChecked(SettingsEncoding::isFlagOn(t));
             return true;
         },
         [box] { return SettingsEncoding::flagText(box->isChecked()); }});
}

void SettingsBinder::flag(int row, QAbstractButton *on, QAbstractButton *off, bool fallback)
{
    // Unlike boolText, `off` is used without a null check, so it must be a real button here.
    add({row, SettingsEncoding::flagText(fallback),
         [on, off](const QString &t) {
             const bool y = SettingsEncoding::isFlagOn(t);
             on->setChecked(y);
             off->setChecked(!y);
             return true;
         },
         [on] { return SettingsEncoding::flagText(on->isChecked()); }});
}

void SettingsBinder::text(int row, QComboBox *combo, const QString &fallback)
{
    add({row, fallback,
         [combo](const QString &t) {
             combo->setEditText(t);
             return true;
         },
         [combo] { return combo->currentText(); }});
}

void SettingsBinder::number(int row, QSpinBox *spin, int fallback)
{
    // Text outside the spin box's minimum and maximum is rejected rather than clamped, so the
    // fallback shows.
    add({row, QString::number(fallback),
         [spin](const QString &t) {
             bool ok = false;
             const int v = t.trimmed().toInt(&ok);
             if (!ok || v < spin->minimum() || v > spin->maximum())
                 return false;
             spin->setValue(v);
             return true;
         },
         [spin] { return QString::number(spin->value()); }});
}

void SettingsBinder::radioIndex(int row, const QList<QAbstractButton *> &buttons, int fallback, int first)
{
    // For example, with first = 1 and three buttons, "2" gives i = 1 and checks the second button.
    // "0" or "4" is out of range and falls back.
    add({row, QString::number(first + fallback),
         [buttons, first](const QString &t) {
             bool ok = false;
             const int i = t.trimmed().toInt(&ok) - first;
             if (!ok || i < 0 || i >= buttons.size())
                 return false;
             buttons[i]->setChecked(true);
             return true;
         },
         [buttons, first, fallback] {
             // The first checked button wins. With none checked, the stored number is first +
             // fallback.
             for (int i = 0; i < buttons.size(); ++i)
                 if (buttons[i]->isChecked())
                     return QString::number(first + i);
             return QString::number(first + fallback);
         }});
}

void SettingsBinder::labelStyle(int row, QAbstractButton *bold, QAbstractButton *italic, QAbstractButton *underline)
{
    // The fallback "000" means bold, italic and underline are all off.
    add({row, QStringLiteral("000"),
         [=](const QString &t) {
             const SettingsEncoding::LabelStyle s = SettingsEncoding::labelStyle(t);
             bold->setChecked(s.bold);
             italic->setChecked(s.italic);
             underline->setChecked(s.underline);
             return true;
         },
         [=] {
             return SettingsEncoding::labelStyleText({bold->isChecked(), italic->isChecked(), underline->isChecked()});
         }});
}

void SettingsBinder::colourValue(int row, std::function<void(quint32)> set, std::function<quint32()> get,
                                 quint32 fallback)
{
    add({row, SettingsEncoding::colourValueText(fallback),
         [set](const QString &t) {
             // Text parseInt cannot read makes load() use the fallback colour; a readable number
             // is passed to `set` as quint32.
             const auto v = SettingsEncoding::parseInt(t);
             if (!v)
                 return false;
             set(quint32(*v));
             return true;
         },
         [get] { return SettingsEncoding::colourValueText(get()); }});
}

// Row numbers in binding order, one per binding, so a row bound twice appears twice.
QList<int> SettingsBinder::rows() const
{
    QList<int> r;
    for (const Binding &b : m_bindings)
        r << b.row;
    return r;
}

// A failed query leaves `values` empty, so every control shows its fallback. A row's own
// unreadable text also falls back, but this does not make load() fail.
bool SettingsBinder::load(const QSqlDatabase &db, QString *error) const
{
    QString why;
    const QHash<int, QString> values = DataBaseInfo::read(db, rows(), &why);
    for (const Binding &b : m_bindings) {
        const auto it = values.constFind(b.row);
        if (it == values.constEnd() || !b.show(*it))
            b.show(b.fallback);
    }
    if (!why.isEmpty() && error)
        *error = why;
    // Only a successful read unlocks save(); a failed one blocks it until load() succeeds.
    m_loaded = why.isEmpty();
    return why.isEmpty();
}

bool SettingsBinder::save(const QSqlDatabase &db, SysParamsCache *cache, QString *error) const
{
    return save(db, cache, error, {});
}

bool SettingsBinder::save(const QSqlDatabase &db, SysParamsCache *cache, QString *error,
                          const std::function<bool(QString *error)> &alsoInTransaction) const
{
    if (!m_loaded) {
        if (error)
            *error = QStringLiteral("参数未能读取，不能保存！");
        return false;
    }
    QString why;
    // Which rows exist is read again at save time. A row missing now is skipped, because write()
    // would report it as an error and stop the save.
    const QHash<int, QString> existing = DataBaseInfo::read(db, rows(), &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // Collects what was written, so the cache is touched only after a successful commit.
    QList<QPair<int, QString>> written;
    {
        Transaction tr(db);
        if (!tr.isActive()) {
            if (error)
                *error = tr.errorText();
            return false;
        }
        for (const Binding &b : m_bindings) {
            if (!existing.contains(b.row))
                continue;
            const QString value = b.text();
            if (!DataBaseInfo::write(db, b.row, value, error))
                return false;
            written.append({b.row, value});
        }
        // The extra write runs after every row update and before the commit, sharing the same
        // `error`.
        if (alsoInTransaction && !alsoInTransaction(error))
            return false;
        if (!tr.commit()) {
            if (error)
                *error = tr.errorText();
            return false;
        }
    }
    // Only rows refreshedOnSave() accepts go into the cache. cache->set() also ignores rows the
    // cache does not keep.
    if (cache) {
        for (const auto &[row, value] : written)
            if (refreshedOnSave(row))
                cache->set(row, value);
    }
    return true;
}

bool SettingsBinder::refreshedOnSave(int row)
{
    // A row with no declaration is never refreshed.
    const SettingsRow::Declaration *d = SettingsRow::declaration(row);
    return d && d->cache == SettingsRow::Cache::LoginAndSave;
}
