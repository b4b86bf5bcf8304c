#pragma once
#include <QByteArray>
#include <QString>

// What the first bytes and the size of a file say about it as a database file, before any database
// library is asked: an empty file, a file of another kind and a copy cut short (a copy or a transfer that
// stopped half-way) each have a plain cause the clerk can act on, where the library only says "not a
// database" for all of them.
namespace DatabaseFileHeader {

enum class Verdict {
    Plausible,   // a complete database file as far as its header tells; its contents are another matter
    NotDatabase, // empty, or not a database file at all
    Incomplete,  // a database file's beginning, but shorter than its own header says it is
    Damaged,     // a database header whose fields are impossible
    Oversized,   // longer than its header says: what lies beyond the database's pages is not the database's
};

struct Finding
{
    Verdict verdict = Verdict::Plausible;
    QString cause; // in a phrase, with the figures that show it ("文件只有 100 字节……"); empty when plausible
    qint64 declaredSize = -1; // the size the header gives the database, -1 when it gives none
};

// The number of bytes of a file inspect() needs to see.
inline constexpr int kHeaderBytes = 100;

// `head`: the file's first kHeaderBytes bytes (fewer when the file is shorter); `fileSize`: its size.
Finding inspect(const QByteArray &head, qint64 fileSize);

} // namespace DatabaseFileHeader
