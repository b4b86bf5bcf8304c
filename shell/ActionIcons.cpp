/*
 * Maps a main-window action's objectName to a Tango icon name and loads that icon from the
 * resources built into the program. The map is one static table, built on first use. actionIcon()
 * registers the "icons" resource bundle once per process before it reads any file. It then adds
 * the 16- and 32-pixel PNGs of the name, each one only if it exists under ":/icons/<size>/". An
 * unknown action, or a name with neither file, gives an icon with no files, which is a null QIcon.
 */
#include "shell/ActionIcons.h"

#include <QFile>
#include <QHash>

// Q_INIT_RESOURCE has to be called from outside any namespace, which is why this wrapper sits at
// file scope and not inside ActionIcons.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace ActionIcons {

namespace {
const QHash<QString, QString> &table()
{
    // A function-local static is built once, the first time it is used, and C++ makes that first
    // construction thread-safe. Some icon names appear under more than one key
    // (internet-group-chat, document-new, edit-undo), so the mapping goes one way only.
    static const QHash<QString, QString> names{
        {"Act_CoInfo", "user-home"},
        {"Act_SysSet", "preferences-system"},
        {"Act_PrintStyle", "document-print-preview"},
        {"Act_SysLog", "text-x-generic"},
        {"Act_ChangePWD", "emblem-readonly"},
        {"Act_User", "system-users"},
        {"Act_UserRight", "system-config-users"},
        {"Act_DataBackup", "document-save"},
        {"Act_DataRecovery", "edit-undo"},
        {"Act_SysInit", "edit-clear"},
        {"Act_Compression", "drive-harddisk"},
        {"Act_LogOut", "system-log-out"},
        {"Act_Exit", "system-shutdown"},
        {"Act_Class", "folder"},
        {"Act_Product", "package-x-generic"},
        {"Act_Client", "x-office-address-book"},
        {"Act_Options", "format-justify-fill"},
        {"Act_BaseSMS", "accessories-character-map"},
        {"Act_Sales", "document-new"},
        {"Act_BatchBack", "mail-reply-all"},
        {"Act_SalesParam", "document-properties"},
        {"Act_SMSSend", "mail-message-new"},
        {"Act_SMSInfo", "internet-mail"},
        {"Act_SMSSendQuery", "edit-find"},
        {"Act_SaleReport", "utilities-system-monitor"},
        {"Act_Word", "x-office-document"},
        {"Act_Excel", "x-office-spreadsheet"},
        {"Act_Calc", "accessories-calculator"},
        {"Act_Note", "accessories-text-editor"},
        {"Act_Calendar", "office-calendar"},
        {"Act_Screencap", "camera-photo"},
        {"Act_Lock", "system-lock-screen"},
        {"Act_Mobile", "internet-web-browser"},
        {"Act_Show", "video-display"},
        {"Act_ZipCode", "applications-internet"},
        {"Act_CardNO", "contact-new"},
        {"Act_Desktop", "user-desktop"},
        {"Action16", "help-browser"},
        {"Action17", "system-software-update"},
        {"Action20", "dialog-information"},
        {"Action19", "internet-group-chat"},
        {"ToolButton14", "internet-group-chat"},
        {"ToolButton16", "go-up"},
        // The record windows' tool-bar commands.
        {"New", "document-new"},
        {"Edit", "accessories-text-editor"},
        {"Delete", "edit-delete"},
        {"Save", "document-save"},
        {"Cancel", "edit-undo"},
        {"Refresh", "view-refresh"},
        {"Find", "edit-find"},
        {"Filter", "system-search"},
        {"Close", "process-stop"},
        {"Import", "document-open"},
        {"Export", "x-office-spreadsheet"},
        {"Preview", "document-print-preview"},
        {"Print", "document-print"},
        {"Design", "applications-graphics"},
        {"First", "go-first"},
        {"Prior", "go-previous"},
        {"Next", "go-next"},
        {"Last", "go-last"},
        // The rights window's own commands.
        {"SelectAll", "edit-select-all"},
        {"Clear", "edit-clear"},
    };
    return names;
}
} // namespace

// QHash::value returns a default-constructed, empty QString for a missing key, which is how "no
// icon" is signalled.
QString iconName(const QString &actionName) { return table().value(actionName); }

QIcon actionIcon(const QString &actionName)
{
    // Initialising a static through the comma expression runs the resource registration exactly
    // once, on the first call, even when several threads call at the same time.
    static const bool registered = (initIconResources(), true);
    Q_UNUSED(registered);
    const QString name = iconName(actionName);
    if (name.isEmpty())
        return {};
    QIcon icon;
    // Each size is added only when its file is in the resources, so a name that has just one size
    // still gives a usable icon.
    for (int size : {16, 32}) {
        const QString file = QStringLiteral(":/icons/%1/%2.png").arg(size).arg(name);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

} // namespace ActionIcons
