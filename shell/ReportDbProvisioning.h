#pragma once
#include <QString>

// Report.db (layouts, rights modules, look-up tables) travels inside Sale and is written into the system
// folder after the login when it is not there. An existing file is never replaced or updated; a directory
// standing in its place is removed first.
namespace ReportDbProvisioning {

inline const QString kResource = QStringLiteral(":/db/Report.db");

enum class Outcome { Kept, Written, Failed };

// `path` defaults to the system folder's Report.db.
Outcome ensure(QString *error = nullptr, const QString &path = QString(), const QString &resource = kResource);

} // namespace ReportDbProvisioning
