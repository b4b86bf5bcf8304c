#pragma once
#include <QByteArray>
#include <QString>

// The compound file container of .xls workbooks (the "OLE" structured storage): just enough to take one
// stream out of a file and to put one stream into a plain new file.
//
// The .xls library we read with handles the files spreadsheet programs usually write, but not every
// valid layout: a small workbook stream kept in the container's mini stream, a root entry under another
// name, streams ahead of the workbook. Such a file is rewritten with its workbook stream alone, laid out
// the plain way, and read from there.
namespace CompoundFile {

// The stream named `name` (compared without regard to case) from the container in `bytes`, whether it
// lies in regular sectors or in the mini stream. False with `error` set (in English, for a detail line)
// when the container is damaged or has no such stream; sector chains are followed with bounds and loop
// checks, so a damaged file cannot make this run away.
bool readStream(const QByteArray &bytes, const QString &name, QByteArray *stream, QString *error = nullptr);

// A container holding `stream` under `name` in regular sectors (padded to at least 4096 bytes, so it is
// never a mini stream), with the usual root entry "Root Entry".
QByteArray withSingleStream(const QString &name, const QByteArray &stream);

} // namespace CompoundFile
