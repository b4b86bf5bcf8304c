#include "system/DatabaseFileHeader.h"

namespace DatabaseFileHeader {

namespace {
const QByteArray kMagic("SQLite format 3\0", 16);

quint32 bigEndian(const QByteArray &head, int at, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | quint8(head.at(at + i));
    return value;
}

Finding found(Verdict verdict, const QString &cause) { return Finding{verdict, cause, -1}; }
} // namespace

Finding inspect(const QByteArray &head, qint64 fileSize)
{
    if (fileSize <= 0)
        return found(Verdict::NotDatabase, QStringLiteral("文件是空的，没有任何内容"));
    if (!head.startsWith(kMagic))
        return found(Verdict::NotDatabase, QStringLiteral("文件开头没有数据库文件的标记"));
    if (fileSize < kHeaderBytes || head.size() < kHeaderBytes)
        return found(
            Verdict::Incomplete,
            QStringLiteral("文件只有 %1 字节，连数据库的文件头（%2 字节）都不完整").arg(fileSize).arg(kHeaderBytes));
    // The page size is a power of two from 512 to 65536; 65536 is written as 1.
    const quint32 field = bigEndian(head, 16, 2);
    const qint64 pageSize = field == 1 ? 65536 : field;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return found(Verdict::Damaged, QStringLiteral("文件头中的页大小（%1）不可能是数据库的页大小").arg(field));
    if (fileSize < pageSize)
        return found(Verdict::Incomplete,
                     QStringLiteral("文件只有 %1 字节，连第一页（%2 字节）都不完整").arg(fileSize).arg(pageSize));
    // The page count in the header counts only when the change counter beside it matches the copy the
    // library keeps for this purpose; files of very old writers leave it unset.
    const quint32 pages = bigEndian(head, 28, 4);
    const bool countValid = pages != 0 && bigEndian(head, 24, 4) == bigEndian(head, 92, 4);
    const qint64 declared = countValid ? qint64(pages) * pageSize : -1;
    if (countValid && fileSize < declared)
        return found(Verdict::Incomplete, QStringLiteral("文件头记载的大小为 %1 字节（%2 页），文件只有 %3 字节")
                                              .arg(declared)
                                              .arg(pages)
                                              .arg(fileSize));
    // A file the library wrote ends with its last page; anything beyond is not part of the database (a
    // huge file with a database header in front is refused before a single byte of it is copied).
    if (countValid && fileSize > declared)
        return found(Verdict::Oversized,
                     QStringLiteral("文件有 %1 字节，文件头记载的数据库只有 %2 字节（%3 页），其余 %4 字节不属于数据库")
                         .arg(fileSize)
                         .arg(declared)
                         .arg(pages)
                         .arg(fileSize - declared));
    if (fileSize % pageSize != 0)
        return found(
            Verdict::Incomplete,
            QStringLiteral("文件大小 %1 字节不是页大小 %2 字节的整数倍，最后一页不完整").arg(fileSize).arg(pageSize));
    Finding plausible;
    plausible.declaredSize = declared;
    return plausible;
}

} // namespace DatabaseFileHeader
