/*
 * Applies the settings rows to the main window once the user is known. LoadSysParams reads
 * DataBaseInfo once and copies the rows the cache keeps into the cache or into two report
 * variables. It then applies the background picture, the calendar and the actions' feature
 * switches from the same read. LoadSysFields fills the list of terms from tSysField and renames
 * action captions with the firm's words. Both functions pass a failure out through `error` but
 * still apply whatever they could read.
 */
#include "shell/SettingsLoader.h"

#include "platform/db/Database.h"
#include "shell/MainActions.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsRows.h"
#include "shell/SettingsService.h"

#include <QAction>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace SettingsLoader {

bool LoadSysParams(TFMain &main, const QSqlDatabase &db, bool superUser, QString *error)
{
    QString readError;
    // The empty row list reads the whole table; every later lookup goes to this hash, and value()
    // gives the empty text for a missing row.
    const QHash<int, QString> rows = DataBaseInfo::read(db, {}, &readError);
    // On a read error the steps below still run with whatever rows came back.
    if (!readError.isEmpty() && error)
        *error = readError;

    for (int row : SysParamsCache::cachedRows()) {
        const auto it = rows.constFind(row);
        if (it == rows.constEnd())
            continue; // a missing row leaves its entry as it was
        // These two rows become report variables instead of entries in the settings cache.
        if (row == SettingsRow::kNoteRemark)
            main.setReportVariable(QStringLiteral("送货备注"), *it);
        else if (row == SettingsRow::kCopyColours)
            main.setReportVariable(QStringLiteral("联色说明"), *it);
        else
            main.SysParams().set(row, *it);
    }

    // A missing picture row gives an empty path, and a missing proportion row reads as off.
    main.loadBackground(rows.value(SettingsRow::kBackgroundPicture),
                        SettingsEncoding::isFlagOn(rows.value(SettingsRow::kBackgroundProportional)));

    // The hook may be unset; the calendar opens only when the flag is on and a hook exists.
    if (SettingsEncoding::isFlagOn(rows.value(SettingsRow::kCalendarAtStart)) && main.openCalendarHook)
        main.openCalendarHook();

    // Feature switches: the same rule the actions table gives every action with a feature row.
    for (const MainActions::ActionInfo &info : MainActions::table()) {
        // Row 0 means the action has no switch, so its enabled state is left alone.
        if (info.featureRow == 0)
            continue;
        if (QAction *a = main.action(info.name))
            a->setEnabled(MainActions::featureOn(info, rows.value(info.featureRow), superUser));
    }
    // Only the read decides the result; actions that are not found do not count as a failure.
    return readError.isEmpty();
}

bool LoadSysFields(TFMain &main, const QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    QStringList words;
    bool ok = q.exec(QStringLiteral("Select fNameB From tSysField Order By fCode"));
    if (ok) {
        // At most SysFieldsList::kCount words are taken; further rows are ignored.
        while (q.next() && words.size() < SysFieldsList::kCount)
            words << q.value(0).toString();
    } else if (error) {
        *error = Database::describeError(q.lastError());
    }
    // The list is assigned even when the query failed, in which case it is empty.
    main.SysFields().assign(words);

    using Term = Settings::Term;
    // Each rule gives a term position, the built-in word it replaces and up to two actions;
    // nullptr marks an unused slot.
    static const struct
    {
        Term position;
        const char *word;
        const char *actions[2];
    } rules[] = {{Term::Customer, "客户", {"Act_Client", nullptr}},
                 {Term::Product, "产品", {"Act_Product", "Act_Class"}},
                 {Term::Delivery, "送货", {"Act_Sales", "Act_SaleReport"}},
                 {Term::DeliveryNote, "送货单", {"Act_SalesParam", nullptr}}};
    for (const auto &rule : rules) {
        const QString replacement = main.SysFields().at(int(rule.position));
        // An empty replacement keeps the built-in caption.
        if (replacement.isEmpty())
            continue;
        for (const char *name : rule.actions) {
            if (!name)
                continue;
            if (QAction *a = main.action(QString::fromLatin1(name)))
                a->setText(renameCaption(a->text(), QString::fromUtf8(rule.word), replacement));
        }
    }
    return ok;
}

} // namespace SettingsLoader
