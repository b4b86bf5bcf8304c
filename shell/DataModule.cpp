#include "shell/DataModule.h"

#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/VersionMarker.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/UpdateCheck.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {
TDM1 *g_dm1 = nullptr;
}

TDM1::TDM1(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM1"));
    g_dm1 = this;
    DataModuleCreate();
}

TDM1::~TDM1()
{
    Database::closeAll();
    if (g_dm1 == this)
        g_dm1 = nullptr;
}

TDM1 *TDM1::instance() { return g_dm1; }

QSqlDatabase TDM1::con1() const { return Database::con1(); }
QSqlDatabase TDM1::con2() const { return Database::con2(); }

bool TDM1::isCon1Connected() const
{
    return QSqlDatabase::contains(Database::kCon1) && QSqlDatabase::database(Database::kCon1, false).isOpen();
}

bool TDM1::connectCon2(QString *error)
{
    Database::close(Database::kCon2);
    return Database::openCon2(error);
}

void TDM1::disconnectCon2() { Database::close(Database::kCon2); }

void TDM1::DataModuleCreate()
{
    Database::close(Database::kCon1);
    QString error;
    if (Database::openCon1(&error)) {
        QSqlQuery q(Database::con1());
        if (q.exec(QStringLiteral("Select CPName From Company"))) {
            if (q.next())
                LoginContext::instance().CurCompanyName = q.value(0).toString();
            return;
        }
        // The start goes on without a company name.
        error = q.lastError().text();
    } else {
        m_connectError = error;
    }
    MessageService::error(nullptr, QStringLiteral("连接数据库失败，原因：") + QLatin1Char('\r') + error,
                          QStringLiteral("错误"));
}

TDM1::VersionState TDM1::IsLatestVersion(const QString &url, HttpFetcher &http, QString *error) const
{
    const HttpFetcher::Result r = http.get(QUrl(url), kHttpTimeoutMs);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return VersionState::Failed;
    }
    const QString own = VersionMarker::getFileVersion(AppPaths::programFile(QStringLiteral("Sale")));
    return UpdateCheck::sameVersion(QString::fromUtf8(r.body), own) ? VersionState::Latest
                                                                     : VersionState::NewVersion;
}
