/*
 * Turns column titles into header cells. Each title is split on "|", and the longest split sets
 * the number of header rows. Columns are then walked left to right, and at each group level a
 * column either widens the cell of the column to its left or opens a new cell.
 */
#include "platform/office/ExcelHeaderPlan.h"

ExcelHeaderPlan planExcelHeaders(const QStringList &titles)
{
    ExcelHeaderPlan plan;
    QList<QStringList> pieces;
    pieces.reserve(titles.size());
    for (const QString &t : titles) {
        pieces.append(t.split(QLatin1Char('|')));
        plan.headerRows = qMax(plan.headerRows, int(pieces.last().size()));
    }
    const bool multiLevel = plan.headerRows > 1;
    const int lastHeaderRow = plan.headerRows; // header rows are 1..headerRows

    // Index into plan.cells of the open group cell per level, for the column to the left.
    QList<int> openGroup(plan.headerRows, -1);
    for (int col = 0; col < pieces.size(); ++col) {
        const QStringList &p = pieces.at(col);
        const QStringList prev = col > 0 ? pieces.at(col - 1) : QStringList();
        const int groups = int(p.size()) - 1;
        bool sameAbove = true;
        for (int level = 0; level < plan.headerRows; ++level) {
            if (level < groups) {
                const bool prevHasGroup = level < int(prev.size()) - 1;
                // A level joins the group to its left only when that column has a group at this
                // level with the same caption and every level above also matched; once one level
                // differs, every deeper level opens new cells.
                sameAbove = sameAbove && prevHasGroup && prev.at(level) == p.at(level);
                if (sameAbove && openGroup[level] >= 0) {
                    ExcelHeaderCell &g = plan.cells[openGroup[level]];
                    g.lastCol = col;
                    g.centred = true;
                } else {
                    ExcelHeaderCell cell;
                    cell.firstRow = cell.lastRow = 1 + level;
                    cell.firstCol = cell.lastCol = col;
                    cell.text = p.at(level);
                    plan.cells.append(cell);
                    openGroup[level] = int(plan.cells.size()) - 1;
                }
            } else {
                openGroup[level] = -1;
            }
        }
        ExcelHeaderCell own;
        // The own caption fills the rows below its groups down to the last header row. With
        // "金额|收入", "金额|支出", "备注", "金额" spans columns 0–1 of row 1, and "备注" spans rows 1–2 of
        // column 2.
        own.firstRow = 1 + groups;
        own.lastRow = lastHeaderRow;
        own.firstCol = own.lastCol = col;
        own.text = p.last();
        own.centred = multiLevel;
        plan.cells.append(own);
    }
    return plan;
}
