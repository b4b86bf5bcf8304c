/*
 * Builds the period button's exclusive radio menu. choose() keeps the chosen period, the checked
 * entry and the two date boxes in step, and both a menu click and a call from code go through it.
 */
#include "shell/PeriodMenu.h"

#include "platform/os/Clock.h"

#include <QActionGroup>
#include <QDateEdit>
#include <QMenu>

TPeriodButton::TPeriodButton(QDateEdit *from, QDateEdit *to, QWidget *parent)
    : QToolButton(parent)
    , m_from(from)
    , m_to(to)
{
    setText(QStringLiteral("时段选择"));
    setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(this);
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    for (PeriodRange::Period p : PeriodRange::all()) {
        QAction *a = menu->addAction(PeriodRange::caption(p));
        a->setCheckable(true);
        // The period's number in the action's data is how offerNoAll() and choose() find the entry
        // again.
        a->setData(int(p));
        m_group->addAction(a);
        connect(a, &QAction::triggered, this, [this, p] { choose(p); });
    }
    setMenu(menu);
}

void TPeriodButton::offerNoAll()
{
    for (QAction *a : m_group->actions())
        if (a->data().toInt() == int(PeriodRange::Period::All))
            a->setVisible(false);
}

void TPeriodButton::choose(PeriodRange::Period p)
{
    m_period = p;
    // Checking the entry here matters when choose() is called from code, since no click has
    // checked it.
    for (QAction *a : m_group->actions())
        if (a->data().toInt() == int(p))
            a->setChecked(true);
    const auto r = PeriodRange::range(p, Clock::instance().today());
    if (r) {
        m_from->setDate(r->from);
        m_to->setDate(r->to);
    }
    // For All there is no range, so the boxes keep their dates but are disabled.
    m_from->setEnabled(bool(r));
    m_to->setEnabled(bool(r));
    emit periodChosen(p);
}

std::optional<PeriodRange::Range> TPeriodButton::range() const
{
    if (m_period == PeriodRange::Period::All)
        return std::nullopt;
    return PeriodRange::Range{m_from->date(), m_to->date()};
}
