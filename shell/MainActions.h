#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct LoginContext;

// The main window's actions as data: names (objectName), captions with accelerators, short cuts, the menu
// and tool bar they sit in, whether opening logs "进入" and whether the window opened takes the action's
// caption as its title. Which actions a user's rights show is kept with the rights trees (Rights::
// actionRights); this file turns that into the objects of the menu bar and tool bar to hide.
namespace MainActions {

enum class Menu { System, BaseData, Sales, Reports, Tools, Help };
// How the action opens its window: modally (created, run, freed), as a single non-modal instance brought
// to the front when open, or by its own handler.
enum class Opening { Modal, Single, Handler };

struct ActionInfo
{
    QString name;       // objectName, e.g. "Act_Sales"
    QString caption;    // the action's caption without accelerator ("送货开单")
    QString menuText;   // the menu item's text with accelerator ("送货开单(&Z)")
    QString shortcut;   // portable key text ("Esc", "Ctrl+Alt+Q"), empty for none
    bool log = false;   // writes "进入" + caption before the window opens
    bool title = false; // the window's caption is set to the action's caption
    Opening opening = Opening::Handler;
    int featureRow = 0; // settings row that switches the action on and off for ordinary users, 0 for none
    bool checkable = false;
};

// Every action, menu by menu in menu order, then the tool bar's own buttons.
const QList<ActionInfo> &table();
const ActionInfo *find(const QString &name);

struct MenuInfo
{
    Menu id;
    QString objectName;
    QString title;     // with accelerator
    QStringList items; // action names; names beginning with "Sep" are separators
};
const QList<MenuInfo> &menus();
// The tool bar left to right: action names and separator names ("ToolButton4" ...).
const QStringList &toolBar();
// The tool bar caption of an action when it differs from the action's caption.
QString toolBarCaption(const QString &actionName);

bool isSeparator(const QString &name);

// What the user's rights hide: the actions (a super user sees every one), then the separators and menus
// those leave without purpose, by objectName in the order they are tidied.
struct Hidden
{
    QSet<QString> actions;
    QStringList groups;
};
Hidden hiddenByRights(const LoginContext &ctx);

// Feature switches: the action is usable for an ordinary user exactly when its row is "Y"; a super user
// keeps it whatever the row says.
bool featureOn(const ActionInfo &info, const QString &rowValue, bool superUser);

} // namespace MainActions
