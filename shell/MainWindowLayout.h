#pragma once
#include "shell/StatusPanes.h"

#include <QHash>
#include <QLabel>
#include <QString>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

// Menus, tool bar and status bar of the main window, built in code around the window's actions.
namespace MainWindowLayout {

inline const QString kClockFormat = QStringLiteral("yyyy年M月d日 dddd H:mm:ss");

// "淩晨好，尊敬的" (0-6), "上午好，尊敬的" (7-11), "下午好，尊敬的" (12-17), "晚上好，尊敬的" (18-23),
// then the user's name and "！".
QString greeting(int hour, const QString &userName);
// The status bar's clock text for `t`, with Chinese day names.
QString clockText(const QDateTime &t);

struct Parts
{
    QMenuBar *menuBar = nullptr;          // ActionMainMenuBar1
    QToolBar *toolBar = nullptr;          // ToolBar1 (the band CoolBar1 is the tool bar area it sits in)
    QStatusBar *statusBar = nullptr;      // RzStatusBar1
    TStatusPane *glyph = nullptr;         // RzGlyphStatus1: greeting
    TStatusPane *clock = nullptr;         // RzClockStatus1
    QLabel *version = nullptr;            // RzStatusPane2
    QLabel *capsLock = nullptr;           // RzKeyStatus1
    QLabel *numLock = nullptr;            // RzKeyStatus2
    TMarqueePane *marquee = nullptr;      // RzMarqueeStatus1
    QHash<QString, QMenu *> menus;        // by objectName ("MenuBaseData" ...)
    QHash<QString, QAction *> separators; // menu and tool-bar separators by name ("SepSystem2", "ToolButton4" ...)
};

// Creates the menus, tool bar and status bar of `window` from the actions table. `actionByName` gives the
// window's action for a name (created by the caller beforehand).
Parts build(QMainWindow *window, const std::function<QAction *(const QString &)> &actionByName);

} // namespace MainWindowLayout
