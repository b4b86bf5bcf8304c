#pragma once
#include "platform/report/ReportModel.h"

#include <QByteArray>
#include <QString>

// The stored form of a layout: a signature line, then versioned XML. The same bytes go into a database
// blob and into a .rmf file.
namespace ReportLayoutIO {
inline constexpr int kFormatVersion = 1;
QByteArray signature(); // "SALE-REPORT-LAYOUT\n"

QByteArray save(const ReportLayout &layout);
// Refuses (false, `error` in the users' words, `layout` untouched) anything that is not a layout of ours:
// empty bytes, foreign files, damaged XML, a newer format version, duplicate object names.
bool load(const QByteArray &bytes, ReportLayout *layout, QString *error);

bool saveFile(const ReportLayout &layout, const QString &path, QString *error);
bool loadFile(const QString &path, ReportLayout *layout, QString *error);
} // namespace ReportLayoutIO
