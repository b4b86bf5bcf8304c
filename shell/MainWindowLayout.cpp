/*
 * Builds the main window's menu bar, tool bar and status bar from the MainActions menu and
 * tool-bar lists. Each name is turned into one of the caller's actions through `actionByName`.
 * Menus hold mirror items that follow their action, while the tool bar holds the actions
 * themselves. Menus and separators are also stored by object name in the returned Parts, so that
 * tidyMenus can hide them later by the group names it gets. greeting and clockText build the texts
 * that the shell's timers write into the two changing status panes.
 */
#include "shell/MainWindowLayout.h"

#include "platform/widgets/ActionMirror.h"
#include "shell/MainActions.h"
#include "shell/SupportContact.h"

#include <QAction>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace MainWindowLayout {

QString greeting(int hour, const QString &userName)
{
    QString head;
    // The bounds are inclusive. Hour 6 gives 淩晨, 7 and 11 give 上午, 12 and 17 give 下午, and 18 gives
    // 晚上. So greeting(14, "A") returns "下午好，尊敬的A！". A negative hour falls into the first branch
    // and any hour above 17 into the last.
    if (hour <= 6)
        head = QStringLiteral("淩晨好，尊敬的");
    else if (hour <= 11)
        head = QStringLiteral("上午好，尊敬的");
    else if (hour <= 17)
        head = QStringLiteral("下午好，尊敬的");
    else
        head = QStringLiteral("晚上好，尊敬的");
    return head + userName + QStringLiteral("！");
}

// The locale is fixed rather than taken from the system, so "dddd" always gives a Chinese day name
// whatever the workstation's language.
QString clockText(const QDateTime &t) { return QLocale(QLocale::Chinese, QLocale::China).toString(t, kClockFormat); }

namespace {
// The menu shows the action's caption with its accelerator ("客户资料(&X)") while the action itself keeps
// the plain caption that logs, titles and the tool bar use. The item follows the action in everything
// (caption renamed by the firm's words, visibility, enabled state, check mark) and triggers it.
QAction *menuItem(QAction *action, QMenu *menu)
{
    // With menuText "客户资料(&X)" and caption "客户资料" the suffix is "(&X)". When the action is not in
    // the table, or its menu text does not begin with its caption, the suffix stays empty and the
    // item shows the plain text.
    const MainActions::ActionInfo *info = MainActions::find(action->objectName());
    QString suffix;
    if (info && info->menuText.startsWith(info->caption))
        suffix = info->menuText.mid(info->caption.size());
    // The key is shown after a tab (the menu's key column); the window's action owns it.
    QAction *item = ActionMirror::follow(action, menu, [action, suffix] {
        // The label is built from the action's current text and shortcut, so a renamed caption
        // still gets the table's accelerator suffix.
        const QString key = action->shortcut().toString(QKeySequence::NativeText);
        return action->text() + suffix + (key.isEmpty() ? QString() : QLatin1Char('\t') + key);
    });
    // The "mi_" prefix keeps the item's object name apart from the action's own name, which
    // lookups by name use.
    item->setObjectName(QStringLiteral("mi_") + action->objectName());
    return item;
}
} // namespace

Parts build(QMainWindow *window, const std::function<QAction *(const QString &)> &actionByName)
{
    Parts p;
    p.menuBar = new QMenuBar(window);
    p.menuBar->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    window->setMenuBar(p.menuBar);
    // Menus and their items come in table order. A name that is neither a separator nor known to
    // `actionByName` is dropped without a trace.
    for (const MainActions::MenuInfo &m : MainActions::menus()) {
        QMenu *menu = p.menuBar->addMenu(m.title);
        menu->setObjectName(m.objectName);
        menu->menuAction()->setObjectName(m.objectName + QStringLiteral("Item"));
        p.menus.insert(m.objectName, menu);
        for (const QString &item : m.items) {
            if (MainActions::isSeparator(item)) {
                QAction *sep = menu->addSeparator();
                sep->setObjectName(item);
                p.separators.insert(item, sep);
            } else if (QAction *a = actionByName(item)) {
                menu->addAction(menuItem(a, menu));
            }
        }
    }

    // The tool bar holds the actions themselves, not mirrors, so its buttons show the plain
    // caption.
    p.toolBar = new QToolBar(window);
    p.toolBar->setObjectName(QStringLiteral("ToolBar1"));
    p.toolBar->setWindowTitle(QStringLiteral("CoolBar1"));
    p.toolBar->setMovable(false);
    p.toolBar->setIconSize(QSize(32, 32));
    p.toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    window->addToolBar(Qt::TopToolBarArea, p.toolBar);
    for (const QString &item : MainActions::toolBar()) {
        if (MainActions::isSeparator(item)) {
            QAction *sep = p.toolBar->addSeparator();
            sep->setObjectName(item);
            p.separators.insert(item, sep);
        } else if (QAction *a = actionByName(item)) {
            p.toolBar->addAction(a);
            // The button widget exists only after addAction. It gets a "Btn_" name and a 55×51
            // minimum so that short captions do not shrink it.
            if (QWidget *w = p.toolBar->widgetForAction(a)) {
                w->setObjectName(QStringLiteral("Btn_") + item);
                w->setMinimumSize(55, 51);
            }
        }
    }

    p.statusBar = new QStatusBar(window);
    p.statusBar->setObjectName(QStringLiteral("RzStatusBar1"));
    window->setStatusBar(p.statusBar);
    // A positive width gives a fixed-width pane with stretch 0. A width of zero or less gives a
    // pane that stretches with factor 1.
    auto pane = [&](const char *name, int width) {
        auto *l = new QLabel(p.statusBar);
        l->setObjectName(QLatin1String(name));
        if (width > 0)
            l->setFixedWidth(width);
        p.statusBar->addWidget(l, width > 0 ? 0 : 1);
        return l;
    };
    // The greeting and the clock change while the window stands idle: panes that repaint themselves alone.
    auto changingPane = [&](const char *name, int width) {
        auto *pane = new TStatusPane(width, p.statusBar);
        pane->setObjectName(QLatin1String(name));
        p.statusBar->addWidget(pane);
        return pane;
    };
    // The order of adding sets the order from left to right: greeting, clock, version, Caps, Num,
    // then the marquee, which takes up the remaining space.
    p.glyph = changingPane("RzGlyphStatus1", 200);
    p.clock = changingPane("RzClockStatus1", 200);
    p.version = pane("RzStatusPane2", 151);
    p.capsLock = pane("RzKeyStatus1", 40);
    p.numLock = pane("RzKeyStatus2", 40);
    p.capsLock->setText(QStringLiteral("CAPS"));
    p.numLock->setText(QStringLiteral("NUM"));
    p.marquee = new TMarqueePane(p.statusBar);
    p.marquee->setObjectName(QStringLiteral("RzMarqueeStatus1"));
    p.statusBar->addWidget(p.marquee, 1);
    // The scrolling text is built from the support e-mail address.
    p.marquee->setMarqueeText(SupportContact::marqueeText(SupportContact::email()));
    return p;
}

} // namespace MainWindowLayout
