#pragma once
#include <QString>

// Compacts one database file in place (VACUUM). SQLite rebuilds the file inside a transaction guarded by
// its rollback journal, so the original content is never lost: an interrupted or failed compaction leaves
// the file as it was. The file must exist; it is never created. Other connections to the file should be
// closed first (a reader holding the file makes VACUUM fail with "database is locked").
namespace Compaction {
bool compactFile(const QString &fileName, QString *error = nullptr);
} // namespace Compaction
