#pragma once
#include "shell/PeriodRange.h"

#include <QToolButton>

class QActionGroup;
class QDateEdit;

// The "时段选择" button of a list window: a menu of the periods as radio entries. Choosing one fills the
// pair of date boxes with its range and enables them; "全  部" disables the pair instead. Choosing a
// period never runs a query; the window reads range() when it builds its query.
class TPeriodButton : public QToolButton
{
    Q_OBJECT
public:
    TPeriodButton(QDateEdit *from, QDateEdit *to, QWidget *parent = nullptr);

    // Leaves "全  部" out of the menu, for windows whose period always has two dates.
    void offerNoAll();
    // Chooses a period as the user would (today from the program clock).
    void choose(PeriodRange::Period p);
    PeriodRange::Period period() const { return m_period; }
    // The dates of the boxes, or nothing while "全  部" is chosen.
    std::optional<PeriodRange::Range> range() const;

signals:
    void periodChosen(PeriodRange::Period p);

private:
    QDateEdit *m_from;
    QDateEdit *m_to;
    QActionGroup *m_group;
    PeriodRange::Period m_period = PeriodRange::Period::All;
};
