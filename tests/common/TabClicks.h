#pragma once
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

// The user's mouse on a tab bar: a tab out of sight is brought in with the bar's scroll arrows first.
namespace TabClicks {

inline void click(QTabBar *bar, int index)
{
    QVERIFY(bar && index >= 0 && index < bar->count());
    for (int tries = 0; tries < bar->count() && !bar->rect().contains(bar->tabRect(index).center()); ++tries) {
        const bool right = bar->tabRect(index).center().x() > bar->rect().center().x();
        auto *arrow = bar->findChild<QToolButton *>(right ? "ScrollRightButton" : "ScrollLeftButton");
        QVERIFY2(arrow && arrow->isVisible(), "the tab is out of sight and the bar has no arrow to bring it in");
        QTest::mouseClick(arrow, Qt::LeftButton);
    }
    QVERIFY(bar->rect().contains(bar->tabRect(index).center()));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

} // namespace TabClicks
