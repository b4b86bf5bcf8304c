#pragma once
#include "platform/report/ReportModel.h"

#include <QByteArray>
#include <QString>

// The stored form of a layout: a signature line, then versioned XML. The same bytes go into a database
// blob and into a .rmf file.
namespace ReportLayoutIO {
// 2: page print offset and background picture; band options for batches of notes (page and line numbers
// per group, repeated group headers, footers at the page bottom, empty rows). Version 1 files still load.
inline constexpr int kFormatVersion = 2;
QByteArray signature(); // "SALE-REPORT-LAYOUT\n"

// Limits that keep a hostile or broken stream from taking unbounded memory or time. A layout of ours is
// five elements deep (report, page, band, object, font) and holds a few hundred elements; its pictures
// make up most of its size.
inline constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
inline constexpr int kMaxDepth = 16;
inline constexpr int kMaxElements = 200000;

QByteArray save(const ReportLayout &layout);
// Refuses (false, `error` in the users' words, `layout` untouched) anything that is not a layout of ours:
// empty bytes, foreign files, damaged or truncated XML, elements nested deeper than kMaxDepth or more
// than kMaxElements of them, a newer format version, duplicate object names, geometry that cannot print
// (paper, margins, band heights, positions, sizes, font and frame sizes out of range or not numbers).
bool load(const QByteArray &bytes, ReportLayout *layout, QString *error);

bool saveFile(const ReportLayout &layout, const QString &path, QString *error);
// A layout file from outside: refused (false, `error`) when it is not a regular file, is larger than
// kMaxFileBytes (judged before anything is read), cannot be read, or is not a layout `load` accepts.
// `bytes` (when given) receives the file's bytes as they are, the form that is stored.
bool readFile(const QString &path, QByteArray *bytes, ReportLayout *layout, QString *error);
bool loadFile(const QString &path, ReportLayout *layout, QString *error);
} // namespace ReportLayoutIO
