#pragma once
#include <QByteArray>
#include <QString>

// The bytes of one entry of a zip file (a part of an .xlsx workbook); empty when the file or the entry
// cannot be read.
QByteArray zipEntry(const QString &path, const char *name);
