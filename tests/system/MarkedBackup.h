#pragma once
#include "system/DataMaintenance.h"
#include "tests/common/TestFixture.h"

#include <QString>

// A backup of the fixture's database that carries a marker table, so a restore of it can be told apart
// from the database it replaces (which has none). Empty when the backup could not be made.
inline QString markedBackup(TestFixture &fx, const QString &name)
{
    const QString file = fx.tempDir() + name;
    if (!fx.exec(QStringLiteral("create table Marker (v text)"))
        || !fx.exec(QStringLiteral("insert into Marker values ('new')")))
        return {};
    QString error;
    if (!DataMaintenance::backup(fx.db(), file, fx.programDir(), &error))
        return {};
    fx.exec(QStringLiteral("drop table Marker"));
    return file;
}
