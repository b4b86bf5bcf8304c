#pragma once
#include <QList>
#include <QString>

// Layout files a firm may be handed from outside that no layout import may take: each is refused with
// the reason, in bounded memory and time, and changes nothing stored.
namespace HostileLayoutFiles {

struct File
{
    QString name;   // what the case is
    QString path;   // the file, written into the test's folder
    QString reason; // a part of the refusal every importer must show
};

// Writes the files into `dir`: a truncated layout, a 200 MB file (sparse, nothing of it held in memory),
// 100,000 nested elements, and layouts with absurd geometry (a huge, a negative and a NaN size, a paper
// of a light year). Empty when a file could not be written.
QList<File> write(const QString &dir);

// The process's peak resident memory so far, in bytes.
qint64 peakMemory();

} // namespace HostileLayoutFiles
