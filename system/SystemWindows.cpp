/*
 * Registers with the main window a factory for each system and desk-tool window, keyed by the name
 * of the action that opens it, and registers the system-log list provider. The log viewer, backup,
 * restore and initialisation windows get the action's current caption, with a fixed caption when
 * no such action exists. The calendar and the two query windows are built from their owner alone.
 */
#include "system/SystemWindows.h"

#include "shell/ListDataSets.h"
#include "shell/MainWindow.h"
#include "shell/WindowOpener.h"
#include "system/BackupWindows.h"
#include "system/CalendarWindow.h"
#include "system/LookupWindows.h"
#include "system/SysEventWindow.h"
#include "system/SysInitWindow.h"

#include <QAction>

namespace System {

void registerWindows(TFMain &main)
{
    // The lambdas capture this pointer by value, so `main` must outlive every factory registered
    // here.
    TFMain *m = &main;
    ListDataSets::registerProvider(ListDataSets::kSysLog);
    // The caption the action shows now (the firm may have renamed it), for the "退出" log row.
    auto caption = [m](const char *name, const QString &fallback) {
        // Each factory holds a copy of this lambda, so the caption is looked up each time a window
        // opens, not at registration.
        QAction *a = m->action(QString::fromLatin1(name));
        return a ? WindowOpener::plainCaption(a->text()) : fallback;
    };
    main.registerWindow(QStringLiteral("Act_SysLog"), [caption](QWidget *owner) -> QWidget * {
        return new TFrmSysEvent(owner, caption("Act_SysLog", QStringLiteral("系统日志查询")));
    });
    main.registerWindow(QStringLiteral("Act_DataBackup"), [caption](QWidget *owner) -> QWidget * {
        return new TFrmBackupData(owner, caption("Act_DataBackup", TFrmBackupData::kCaption));
    });
    main.registerWindow(QStringLiteral("Act_DataRecovery"), [caption](QWidget *owner) -> QWidget * {
        return new TFrmDataRestore(owner, caption("Act_DataRecovery", TFrmDataRestore::kCaption));
    });
    main.registerWindow(QStringLiteral("Act_SysInit"), [caption](QWidget *owner) -> QWidget * {
        return new TFrmSysinitialize(owner, caption("Act_SysInit", TFrmSysinitialize::kCaption));
    });
    main.registerWindow(QStringLiteral("Act_Calendar"),
                        [](QWidget *owner) -> QWidget * { return new TFrmCalendar(owner); });
    main.registerWindow(QStringLiteral("Act_ZipCode"),
                        [](QWidget *owner) -> QWidget * { return new TFrmPostCodeQuery(owner); });
    main.registerWindow(QStringLiteral("Act_CardNO"),
                        [](QWidget *owner) -> QWidget * { return new TFrmIDCardQuery(owner); });
}

} // namespace System
