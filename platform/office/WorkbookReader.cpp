#include "platform/office/WorkbookReader.h"

#include "platform/office/XlsReader.h"
#include "platform/office/XlsxReader.h"

#include <QFile>
#include <QSet>

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件“%1”：%2").arg(path, f.errorString());
        return nullptr;
    }
    const QByteArray head = f.read(8);
    f.close();
    static const QByteArray kZip("PK\x03\x04", 4);
    static const QByteArray kOle("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.startsWith(kZip))
        return XlsxReader::open(path, error);
    if (head == kOle)
        return XlsReader::open(path, error);
    if (error)
        *error = QStringLiteral("文件“%1”不是Excel表格文件！").arg(path);
    return nullptr;
}

SheetTable sheetTable(const QList<QStringList> &cells)
{
    SheetTable t;
    if (cells.isEmpty())
        return t;
    QSet<QString> used;
    const QStringList &head = cells.first();
    for (int i = 0; i < head.size(); ++i) {
        QString name = head.at(i).trimmed();
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(i + 1);
        QString unique = name;
        for (int n = 1; used.contains(unique); ++n)
            unique = name + QString::number(n);
        used.insert(unique);
        t.columns.append(unique);
    }
    t.rows = cells.mid(1);
    return t;
}

namespace WorkbookReaders {
QList<QStringList> usedRange(const QList<std::tuple<int, int, QString>> &cells)
{
    int minRow = INT_MAX, minCol = INT_MAX, maxRow = -1, maxCol = -1;
    for (const auto &[r, c, text] : cells) {
        if (text.isEmpty())
            continue;
        minRow = qMin(minRow, r);
        minCol = qMin(minCol, c);
        maxRow = qMax(maxRow, r);
        maxCol = qMax(maxCol, c);
    }
    QList<QStringList> rows;
    if (maxRow < 0)
        return rows;
    const int width = maxCol - minCol + 1;
    rows.reserve(maxRow - minRow + 1);
    for (int r = minRow; r <= maxRow; ++r) {
        QStringList row;
        row.reserve(width);
        for (int c = 0; c < width; ++c)
            row.append(QString());
        rows.append(row);
    }
    for (const auto &[r, c, text] : cells) {
        if (!text.isEmpty())
            rows[r - minRow][c - minCol] = text;
    }
    return rows;
}
} // namespace WorkbookReaders
