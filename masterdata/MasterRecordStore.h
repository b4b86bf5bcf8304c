#pragma once
#include "masterdata/MasterDescription.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

// The database rules of a master-data window, apart from its widgets. Every value is bound.
namespace MasterRecordStore {

// The quick search: every non-blank box adds its column containing the text as typed (a typed % or _
// is itself, no wildcard), the boxes combined with AND, ordered by code.
QString searchSql(const MasterDescription &d, const QStringList &texts, QVariantList *binds);

// True when another row than `oldCode` already has `code` (letter case ignored, as the column compares).
bool codeTaken(const QSqlDatabase &db, const MasterDescription &d, const QString &code, const QString &oldCode,
               QString *error = nullptr);
// True when business documents refer to the code (the row must not be deleted).
bool inUse(const QSqlDatabase &db, const MasterDescription &d, const QString &code, QString *error = nullptr);

// Rewrites the copies of `oldCode` in the cascade tables with `values` (field -> value). Runs inside the
// caller's transaction.
bool writeCascades(const QSqlDatabase &db, const MasterDescription &d, const QHash<QString, QString> &values,
                   const QString &oldCode, QString *error);

// The text of a log entry: action caption + " 客户编码：" + code + " 客户名称：" + name.
QString logText(const MasterDescription &d, const QString &actionCaption, const QString &code, const QString &name);

// One save: for an edited row (oldCode not empty) the cascades, then `writeRow`, then the log entry,
// in one transaction; on any failure nothing stays written and `error` says why.
bool save(const QSqlDatabase &db, const MasterDescription &d, const QHash<QString, QString> &values,
          const QString &oldCode, const std::function<void()> &writeRow, const QString &logAction,
          const QString &logText, QString *error);

// A settings row written whether or not it exists yet.
bool writeSetting(const QSqlDatabase &db, int id, const QString &value, QString *error = nullptr);

} // namespace MasterRecordStore
