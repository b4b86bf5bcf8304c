/*
 * Picks the reader for a workbook from its first bytes, and turns sheet rows into a table with
 * unique column names. readSheet goes through the reader's readCells into a SheetCells and
 * converts that to row lists.
 */
#include "platform/office/WorkbookReader.h"

#include "platform/office/SheetCells.h"
#include "platform/office/XlsReader.h"
#include "platform/office/XlsxReader.h"

#include <QFile>
#include <QHash>
#include <QSet>

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件“%1”：%2").arg(path, f.errorString());
        return nullptr;
    }
    // Only the first eight bytes are read. The file is closed before the chosen reader opens it
    // again by path.
    const QByteArray head = f.read(8);
    f.close();
    static const QByteArray kZip("PK\x03\x04", 4);
    static const QByteArray kOle("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // A match on kZip's four bytes opens the file as .xlsx; all eight bytes must equal kOle for
    // .xls.
    if (head.startsWith(kZip))
        return XlsxReader::open(path, error);
    if (head == kOle)
        return XlsReader::open(path, error);
    if (error)
        *error = QStringLiteral("文件“%1”不是Excel表格文件！").arg(path);
    return nullptr;
}

bool WorkbookReader::readSheet(int index, QList<QStringList> *rows, QString *error)
{
    rows->clear();
    SheetCells cells;
    if (!readCells(index, &cells, error))
        return false;
    *rows = cells.toRows();
    return true;
}

QStringList sheetColumnNames(const QStringList &head, qsizetype width)
{
    QStringList columns;
    columns.reserve(width);
    QSet<QString> used;
    // Worked example: the head "A","A","A" gives A, A1, A2, because n keeps counting from its last
    // value. An empty third name becomes F3.
    QHash<QString, int> nextNumber; // per name, where to go on counting, so many repeats stay cheap
    for (qsizetype i = 0; i < width; ++i) {
        QString name = head.value(i).trimmed();
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(i + 1);
        QString unique = name;
        int &n = nextNumber[name];
        while (used.contains(unique))
            unique = name + QString::number(++n);
        used.insert(unique);
        columns.append(unique);
    }
    return columns;
}

SheetTable sheetTable(const QList<QStringList> &cells)
{
    SheetTable t;
    if (cells.isEmpty())
        return t;
    qsizetype width = 0; // rows may end early: the widest one counts
    for (const QStringList &row : cells)
        width = qMax(width, row.size());
    t.columns = sheetColumnNames(cells.first(), width);
    // The first row is only the header. Records keep their own length.
    t.rows = cells.mid(1);
    return t;
}
