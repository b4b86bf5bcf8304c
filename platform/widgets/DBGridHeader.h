#pragma once
#include <QHeaderView>

// Column titles of a grid, in one or two levels: a title "A|B" shows "B" in the lower half under the group
// caption "A", which neighbouring columns with the same group share as one cell. A title without "|"
// fills the whole height when other titles have two levels.
class DBGridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit DBGridHeader(QWidget *parent = nullptr);

    bool twoLevel() const;
    // Visual span (first, last visual index) of the group caption over `logicalIndex`; the section alone
    // when it has no group.
    QPair<int, int> groupSpan(int logicalIndex) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QString title(int logicalIndex) const;
};
