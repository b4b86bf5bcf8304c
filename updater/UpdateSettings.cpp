/*
 * Builds the update settings from the [Update] section of an ini file and reads the update server
 * address from the database. load starts from the struct's defaults. It keeps a default probe site
 * when that key is absent, drops the site when the key is blank, and takes time-outs only when
 * they are positive. readBaseUrl queries the server and port rows and hands them to
 * UpdateCheck::baseAddress.
 */
#include "updater/UpdateSettings.h"

#include "platform/db/Database.h"
#include "platform/os/IniFile.h"
#include "shell/UpdateCheck.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kSection = QStringLiteral("Update");

// A zero or negative value, for example ProbeTimeout=0, keeps the default instead of turning the
// time-out off.
int positiveOr(const IniFile &ini, const QString &key, int def)
{
    const int v = ini.readInteger(kSection, key, def);
    return v > 0 ? v : def;
}
} // namespace

UpdateSettings UpdateSettings::load(const QString &iniPath)
{
    const IniFile ini(iniPath);
    UpdateSettings s;
    const QUrl defaults[] = {UpdateCheck::kProbeSite1, UpdateCheck::kProbeSite2};
    const QString keys[] = {QStringLiteral("ProbeSite1"), QStringLiteral("ProbeSite2")};
    for (int i = 0; i < 2; ++i) {
        // When both keys are present but blank, probeSites ends up empty, which skips the internet
        // test.
        if (!ini.valueExists(kSection, keys[i])) {
            s.probeSites << defaults[i];
            continue;
        }
        const QString site = ini.readString(kSection, keys[i]).trimmed();
        if (!site.isEmpty())
            s.probeSites << QUrl::fromUserInput(site);
    }
    s.probeTimeoutMs = positiveOr(ini, QStringLiteral("ProbeTimeout"), s.probeTimeoutMs);
    s.httpTimeoutMs = positiveOr(ini, QStringLiteral("HttpTimeout"), s.httpTimeoutMs);
    return s;
}

namespace UpdateServer {

QString readBaseUrl(QString *error)
{
    QString base;
    QString reason;
    if (Database::openCon1(&reason)) {
        {
            QSqlQuery q(Database::con1());
            q.prepare(QStringLiteral("Select * From DataBaseInfo Where ID IN (?, ?)"));
            q.addBindValue(UpdateCheck::kRowServer);
            q.addBindValue(UpdateCheck::kRowPort);
            if (q.exec()) {
                QHash<int, QString> rows;
                while (q.next())
                    rows.insert(q.value(QStringLiteral("ID")).toInt(), q.value(QStringLiteral("A_Value")).toString());
                base = UpdateCheck::baseAddress(rows);
            } else {
                reason = q.lastError().text();
            }
        }
        Database::close(Database::kCon1);
    }
    // The error is cleared once an address was found. When the query succeeded but gave no
    // address, the reason may be empty.
    if (error)
        *error = base.isEmpty() ? reason : QString();
    return base;
}

} // namespace UpdateServer
