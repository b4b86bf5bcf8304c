#include "platform/office/WorkbookReader.h"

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
    qsizetype width = 0; // rows may end early: the widest one counts
    for (const QStringList &row : cells)
        width = qMax(width, row.size());
    QSet<QString> used;
    QHash<QString, int> nextNumber; // per name, where to go on counting, so many repeats stay cheap
    const QStringList &head = cells.first();
    for (qsizetype i = 0; i < width; ++i) {
        QString name = head.value(i).trimmed();
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(i + 1);
        QString unique = name;
        int &n = nextNumber[name];
        while (used.contains(unique))
            unique = name + QString::number(++n);
        used.insert(unique);
        t.columns.append(unique);
    }
    t.rows = cells.mid(1);
    return t;
}

namespace WorkbookReaders {
bool usedRange(const QList<std::tuple<int, int, QString>> &cells, const QString &sheet, QList<QStringList> *rows,
               QString *error)
{
    rows->clear();
    int minRow = INT_MAX, minCol = INT_MAX, maxRow = -1, maxCol = -1;
    QHash<int, int> lastColumn; // row -> its last non-empty column
    for (const auto &[r, c, text] : cells) {
        if (text.isEmpty())
            continue;
        minRow = qMin(minRow, r);
        minCol = qMin(minCol, c);
        maxRow = qMax(maxRow, r);
        maxCol = qMax(maxCol, c);
        int &last = lastColumn[r];
        last = qMax(last, c);
    }
    if (maxRow < 0)
        return true;
    const qint64 height = qint64(maxRow) - minRow + 1;
    const qint64 width = qint64(maxCol) - minCol + 1;
    // Full rectangle while it is of a usual size; else each row only as far as its last cell.
    const bool full = height * width <= kMaxLaidOutCells;
    if (!full) {
        qint64 needed = height; // an empty list per row
        for (auto it = lastColumn.cbegin(); it != lastColumn.cend(); ++it)
            needed += it.value() - minCol + 1;
        if (needed > kMaxLaidOutCells) {
            if (error)
                *error = QStringLiteral("工作表“%1”的数据过多（%2行×%3列），无法读取！请删除多余的行和列后再试。")
                             .arg(sheet)
                             .arg(height)
                             .arg(width);
            return false;
        }
    }
    rows->reserve(height);
    for (qint64 r = 0; r < height; ++r) {
        const auto last = lastColumn.constFind(int(minRow + r));
        const qint64 n = full ? width : last == lastColumn.cend() ? 0 : last.value() - minCol + 1;
        rows->append(QStringList(qsizetype(n), QString()));
    }
    for (const auto &[r, c, text] : cells) {
        if (!text.isEmpty())
            (*rows)[r - minRow][c - minCol] = text;
    }
    return true;
}
} // namespace WorkbookReaders
