/*
 * Reads one named stream out of a file in the compound file binary format, and builds such a file
 * around a single stream. readStream() has a Reader first load() the header, the FAT (found
 * through the header's 109 slots and then the DIFAT chain), the directory's sector chain and the
 * mini FAT. stream() then walks the directory entries: it reads the root's mini stream, and takes
 * the named stream either from the mini stream or from whole sectors, depending on the size
 * cutoff. withSingleStream() lays out a header, the FAT, one directory sector and the padded data,
 * in that order.
 */
#include "platform/office/CompoundFile.h"

#include <QList>
#include <QtEndian>

namespace CompoundFile {
namespace {
// These are the special FAT entries: a free sector, the end of a chain, and a sector holding the
// FAT itself. kNoStream marks a missing sibling or child in a directory entry.
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEnd = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kHeaderSize = 512;
constexpr int kDirEntrySize = 128;
const QByteArray kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}
quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

// Always returns false, so callers can write `return fail(...)`. A null `error` is allowed.
bool fail(QString *error, const char *why)
{
    if (error)
        *error = QString::fromLatin1(why);
    return false;
}

class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_b(bytes) {}

    bool load(QString *error)
    {
        if (m_b.size() < kHeaderSize || !m_b.startsWith(kSignature))
            return fail(error, "not a compound file");
        // The sector shift must be 9 (512-byte sectors) or 12 (4096). The mini sector shift must
        // be 6, which gives 64-byte mini sectors.
        const int shift = u16(m_b, 0x1E);
        const int miniShift = u16(m_b, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return fail(error, "unusual sector size");
        m_sector = 1 << shift;
        // Worked example: a 5,120-byte file with 512-byte sectors has (5120 - 512) / 512 = 9
        // sectors, numbered 0 to 8.
        m_sectorCount = (m_b.size() - m_sector) / m_sector; // the header takes one sector's room
        // Streams smaller than this cutoff are stored in the mini stream.
        m_cutoff = u32(m_b, 0x38);

        // The FAT's own sectors: 109 in the header, then the DIFAT chain.
        QList<quint32> fatSectors;
        const quint32 fatCount = u32(m_b, 0x2C);
        // Capping the count at the number of sectors bounds every list built below.
        if (fatCount > quint32(m_sectorCount))
            return fail(error, "damaged header");
        for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors << u32(m_b, 0x4C + 4 * i);
        quint32 difat = u32(m_b, 0x44);
        // Each DIFAT sector holds sector/4 - 1 FAT sector numbers (127 for 512-byte sectors), and
        // its last slot names the next DIFAT sector. The guard ends a looping chain after as many
        // rounds as there are sectors.
        for (qsizetype guard = 0; quint32(fatSectors.size()) < fatCount; ++guard) {
            if (guard > m_sectorCount || !validSector(difat))
                return fail(error, "damaged DIFAT");
            const qsizetype at = offset(difat);
            const int perSector = m_sector / 4 - 1;
            for (int i = 0; i < perSector && quint32(fatSectors.size()) < fatCount; ++i)
                fatSectors << u32(m_b, at + 4 * i);
            difat = u32(m_b, at + 4 * perSector);
        }
        for (quint32 s : fatSectors) {
            if (!validSector(s))
                return fail(error, "damaged FAT");
            const qsizetype at = offset(s);
            // Each FAT sector adds sector/4 entries, so m_fat is indexed by sector number.
            for (int i = 0; i < m_sector / 4; ++i)
                m_fat << u32(m_b, at + 4 * i);
        }
        if (!chain(u32(m_b, 0x30), m_fat, &m_dirSectors))
            return fail(error, "damaged directory chain");
        QList<quint32> miniFatSectors;
        const quint32 firstMiniFat = u32(m_b, 0x3C);
        // An end or free value means the file has no mini FAT, and m_miniFat then stays empty.
        if (firstMiniFat != kEnd && firstMiniFat != kFree) {
            if (!chain(firstMiniFat, m_fat, &miniFatSectors))
                return fail(error, "damaged mini FAT chain");
            for (quint32 s : miniFatSectors) {
                const qsizetype at = offset(s);
                for (int i = 0; i < m_sector / 4; ++i)
                    m_miniFat << u32(m_b, at + 4 * i);
            }
        }
        return true;
    }

    bool stream(const QString &name, QByteArray *out, QString *error)
    {
        // Each directory sector holds sector/128 entries: 4 for 512-byte sectors, 32 for 4096-byte
        // sectors.
        const qsizetype entries = qsizetype(m_dirSectors.size()) * (m_sector / kDirEntrySize);
        QByteArray root;
        bool haveRoot = false;
        for (qsizetype i = 0; i < entries; ++i) {
            const QByteArray e = entry(i);
            const int type = uchar(e.at(66));
            const quint32 start = u32(e, 116);
            // The upper 32 bits of the size at byte 124 are counted only for 4096-byte sectors.
            const quint64 size = u32(e, 120) | (m_sector == 4096 ? quint64(u32(e, 124)) << 32 : 0);
            // Only the first root entry is used. Its data is read through the FAT in whole sectors
            // and becomes the container for mini-stream reads.
            if (type == 5 && !haveRoot) { // the root: its stream is the mini stream
                if (!read(start, size, m_fat, m_sector, nullptr, &root))
                    return fail(error, "damaged mini stream");
                haveRoot = true;
                continue;
            }
            if (type != 2)
                continue;
            // Byte 64 holds the name's length in bytes, including the closing null. For example,
            // 10 gives 8 bytes, which is 4 characters; the cap of 62 allows at most 31 characters.
            const int nameBytes = qBound(0, int(u16(e, 64)) - 2, 62);
            const QString entryName =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(e.constData()), nameBytes / 2);
            // The comparison ignores case, and the first matching stream entry wins.
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // A size larger than the whole file is refused before read() reserves that much
            // memory.
            if (size > quint64(m_b.size()))
                return fail(error, "stream larger than the file");
            // Below the cutoff, the stream is read in 64-byte units through the mini FAT out of
            // the root's data; otherwise it is read in file sectors through the FAT.
            if (size < m_cutoff) {
                if (!haveRoot)
                    return fail(error, "mini stream before its root");
                if (!read(start, size, m_miniFat, 64, &root, out))
                    return fail(error, "damaged stream in the mini stream");
            } else if (!read(start, size, m_fat, m_sector, nullptr, out)) {
                return fail(error, "damaged stream");
            }
            return true;
        }
        return fail(error, "no such stream");
    }

private:
    bool validSector(quint32 s) const { return s < quint32(m_sectorCount); }
    // Sector s starts at (s + 1) * sector size, because the header fills sector-sized room before
    // sector 0.
    qsizetype offset(quint32 s) const { return qsizetype(s + 1) * m_sector; }

    // A sector chain through `table`; false on a loop, a bad index or a chain longer than the file.
    bool chain(quint32 start, const QList<quint32> &table, QList<quint32> *out, qsizetype limit = -1) const
    {
        out->clear();
        const qsizetype most = limit >= 0 ? limit : table.size();
        // A chain that loops never reaches kEnd, so the length limit is what stops it.
        for (quint32 s = start; s != kEnd; s = table.at(s)) {
            if (s >= quint32(table.size()) || out->size() > most)
                return false;
            out->append(s);
        }
        return true;
    }

    QByteArray entry(qsizetype i) const
    {
        const int perSector = m_sector / kDirEntrySize;
        // Example: with 512-byte sectors, entry 9 is slot 9 % 4 = 1 of directory sector 9 / 4 = 2,
        // counted from 0.
        return m_b.mid(offset(m_dirSectors.at(i / perSector)) + (i % perSector) * kDirEntrySize, kDirEntrySize);
    }

    // `size` bytes of the chain from `start`, in units of `unit` bytes taken from the file (`container`
    // null) or from the mini stream.
    bool read(quint32 start, quint64 size, const QList<quint32> &table, int unit, const QByteArray *container,
              QByteArray *out) const
    {
        out->clear();
        if (size == 0)
            return true;
        QList<quint32> units;
        // The chain may not run far past what `size` needs: for 1,000 bytes in 64-byte units, the
        // limit is 1000 / 64 + 1 = 16.
        if (!chain(start, table, &units, qsizetype(size / unit) + 1))
            return false;
        out->reserve(qsizetype(size));
        for (quint32 u : units) {
            const qsizetype at = container ? qsizetype(u) * unit : offset(u);
            const QByteArray &from = container ? *container : m_b;
            // Only the remainder is taken from the last unit: 1,000 bytes make 15 full 64-byte
            // units (960 bytes) and then 40 bytes.
            const qsizetype needed = qMin<qsizetype>(unit, qsizetype(size) - out->size());
            if (at + needed > from.size())
                return false;
            out->append(from.mid(at, needed));
            if (out->size() >= qsizetype(size))
                break;
        }
        // A chain that ends before `size` bytes have been gathered makes the read fail.
        return out->size() == qsizetype(size);
    }

    // This is a reference to the caller's bytes, so they must outlive the Reader.
    const QByteArray &m_b;
    int m_sector = 512;
    qsizetype m_sectorCount = 0;
    quint32 m_cutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QList<quint32> m_dirSectors;
};

void put32(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian(v, reinterpret_cast<uchar *>(b.data()) + at); }
void put16(QByteArray &b, qsizetype at, quint16 v) { qToLittleEndian(v, reinterpret_cast<uchar *>(b.data()) + at); }

// The name is stored as UTF-16, cut to 31 characters, and its byte length includes the closing
// null ("Root Entry" gives 22). Offsets 68 and 72 hold the siblings, 76 the child, 116 the start
// sector and 120 the size.
QByteArray dirEntry(const QString &name, int type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(kDirEntrySize, '\0');
    const QString n = name.left(31);
    for (qsizetype i = 0; i < n.size(); ++i)
        put16(e, 2 * i, n.at(i).unicode());
    put16(e, 64, n.isEmpty() ? 0 : quint16(2 * n.size() + 2));
    e[66] = char(type);
    e[67] = 1; // black
    put32(e, 68, kNoStream);
    put32(e, 72, kNoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}
} // namespace

bool readStream(const QByteArray &bytes, const QString &name, QByteArray *stream, QString *error)
{
    Reader r(bytes);
    return r.load(error) && r.stream(name, stream, error);
}

QByteArray withSingleStream(const QString &name, const QByteArray &stream)
{
    constexpr int kSector = 512;
    QByteArray data = stream;
    // The stream is padded to whole 512-byte sectors and to at least 4,096 bytes, so it never
    // falls below the cutoff written at 0x38 and is read through the FAT. For example, 1,000 bytes
    // become 4,096 and 5,000 become 5,120.
    data.append(QByteArray(qMax<qsizetype>(4096, (data.size() + kSector - 1) / kSector * kSector) - data.size(), '\0'));
    const quint32 dataSectors = quint32(data.size() / kSector);
    // Sectors: the FAT (as many as needed), the directory, then the stream.
    const quint32 perFat = kSector / 4;
    quint32 fatSectors = 1;
    // The FAT needs an entry for each of its own sectors, for the directory sector and for each
    // data sector. With 10 data sectors, one FAT sector (128 entries) covers 1 + 1 + 10.
    while (fatSectors * perFat < fatSectors + 1 + dataSectors)
        ++fatSectors;
    QByteArray header(kHeaderSize, '\0');
    header.replace(0, 8, kSignature);
    // The header is written as a version-3 file with 512-byte sectors and 64-byte mini sectors,
    // matching what load() accepts.
    put16(header, 0x18, 0x3E);
    put16(header, 0x1A, 3);
    put16(header, 0x1C, 0xFFFE);
    put16(header, 0x1E, 9);
    put16(header, 0x20, 6);
    put32(header, 0x2C, fatSectors);
    put32(header, 0x30, fatSectors); // the directory follows the FAT
    put32(header, 0x38, 4096);
    put32(header, 0x3C, kEnd);
    put32(header, 0x44, kEnd);
    // The FAT occupies sectors 0 to fatSectors - 1 and is listed only in the header's slots, so
    // 0x44 ends the DIFAT chain.
    for (int i = 0; i < 109; ++i)
        put32(header, 0x4C + 4 * i, quint32(i) < fatSectors ? quint32(i) : kFree);

    QByteArray fat(qsizetype(fatSectors * kSector), '\0');
    for (quint32 i = 0; i < fatSectors * perFat; ++i)
        put32(fat, 4 * i, kFree);
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, 4 * i, kFatSector);
    put32(fat, 4 * fatSectors, kEnd); // directory: one sector
    const quint32 first = fatSectors + 1;
    for (quint32 i = 0; i < dataSectors; ++i)
        put32(fat, 4 * (first + i), i + 1 < dataSectors ? first + i + 1 : kEnd);

    // The root (type 5) has no mini stream and points to entry 1, which is the stream itself (type
    // 2).
    QByteArray dir = dirEntry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0)
                     + dirEntry(name, 2, kNoStream, first, quint32(data.size()));
    dir.append(QByteArray(kSector - dir.size(), '\0'));
    // The two unused entries in the 4-entry directory sector get no siblings and no child.
    for (int i = 2; i < kSector / kDirEntrySize; ++i) {
        put32(dir, i * kDirEntrySize + 68, kNoStream);
        put32(dir, i * kDirEntrySize + 72, kNoStream);
        put32(dir, i * kDirEntrySize + 76, kNoStream);
    }
    // The concatenation order matches the sector numbering: the FAT from 0, the directory at
    // fatSectors, and the data from fatSectors + 1.
    return header + fat + dir + data;
}

} // namespace CompoundFile
