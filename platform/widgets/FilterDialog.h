#pragma once
#include "platform/widgets/GridSearch.h"

#include <QDialog>
#include <QPointer>

class DBGrid;
class QTableWidget;
class TextMatchBox;

// The filter dialog of the list windows ("查询"): one value per offered field; the rows shown are those
// that meet every value given (match anywhere by default, "%" as wildcard, " or " between alternatives,
// "null" for an empty value). The filter works on the rows already loaded.
class FilterDialog : public QDialog
{
    Q_OBJECT
public:
    // `fields`: the fields offered, in order; their captions come from the grid's column titles.
    FilterDialog(DBGrid *grid, const QStringList &fields, QWidget *parent = nullptr);

    void setValue(const QString &field, const QString &text);
    void setMatch(TextMatch match);
    FilterCriteria criteria() const;

    // Applies the criteria to the grid (no criteria: every row).
    static void apply(DBGrid *grid, const FilterCriteria &criteria);
    // Opens the dialog modally; on OK the grid shows only the matching rows, on "清除" all rows again.
    static bool run(DBGrid *grid, const QStringList &fields, const QString &caption = QStringLiteral("查询"));

    void accept() override;

private:
    QPointer<DBGrid> m_grid;
    QStringList m_fields;
    QTableWidget *m_table;
    TextMatchBox *m_match;
};
