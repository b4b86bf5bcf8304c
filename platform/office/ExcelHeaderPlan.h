#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Where the column titles of an exported grid go on the sheet. A title "A|B" is a two-level title: "A" is
// a group caption shared by neighbouring columns with the same group, "B" the column's own caption. A
// title without "|" spans every header row of its column.
//
// Rows and columns are 0-based; row 0 is the sheet's title row, so header rows start at row 1.
struct ExcelHeaderCell
{
    int firstRow = 0;
    int lastRow = 0;
    int firstCol = 0;
    int lastCol = 0;
    QString text;
    bool centred = false;

    bool merged() const { return firstRow != lastRow || firstCol != lastCol; }
    bool operator==(const ExcelHeaderCell &o) const
    {
        return firstRow == o.firstRow && lastRow == o.lastRow && firstCol == o.firstCol && lastCol == o.lastCol
               && text == o.text && centred == o.centred;
    }
};

struct ExcelHeaderPlan
{
    int headerRows = 1;           // rows taken by the column titles
    QList<ExcelHeaderCell> cells; // in column order, group captions before the cells under them

    int firstDataRow() const { return 1 + headerRows; }
};

// Groups merge only with the column directly to their left, and only when every level above them agrees,
// so a plain column between two groups of the same caption keeps them apart.
ExcelHeaderPlan planExcelHeaders(const QStringList &titles);
