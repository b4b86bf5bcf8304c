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

QByteArray save(const ReportLayout &layout);
// Refuses (false, `error` in the users' words, `layout` untouched) anything that is not a layout of ours:
// empty bytes, foreign files, damaged XML, a newer format version, duplicate object names, geometry that
// cannot print (margins, band heights, positions, sizes, font and frame sizes out of range or not numbers).
bool load(const QByteArray &bytes, ReportLayout *layout, QString *error);

bool saveFile(const ReportLayout &layout, const QString &path, QString *error);
bool loadFile(const QString &path, ReportLayout *layout, QString *error);
} // namespace ReportLayoutIO
