#pragma once
#include "system/DataMaintenance.h"
#include "tests/common/TestFixture.h"

#include <QString>

// A backup of the fixture's database that carries a marker row in a delivered table (a pick-list value),
// so a restore of it can be told apart from the database it replaces (which has none). A backup brings
// rows only: a table of its own would be refused. Empty when the backup could not be made.
inline const QString kMarkerRow = QStringLiteral("insert into Options (A_Type, A_Name) values ('恢复标记', 'new')");
// The marker's value ("new"), invalid when the database has none.
inline const QString kMarkerValue = QStringLiteral("select A_Name from Options where A_Type = '恢复标记'");
// How many marker rows the database has.
inline const QString kMarkerCount = QStringLiteral("select count(*) from Options where A_Type = '恢复标记'");

inline QString markedBackup(TestFixture &fx, const QString &name)
{
    const QString file = fx.tempDir() + name;
    if (!fx.exec(kMarkerRow))
        return {};
    QString error;
    if (!DataMaintenance::backup(fx.db(), file, fx.programDir(), &error))
        return {};
    fx.exec(QStringLiteral("delete from Options where A_Type = '恢复标记'"));
    return file;
}
