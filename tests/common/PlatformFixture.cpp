/*
 * Gives each test an isolated program environment. It closes leftover connections, installs a
 * fixed clock and a scripted message service, and makes program, system and temp folders under a
 * temporary root. It then points AppPaths at those folders, copies the template databases in, and
 * optionally opens con1. Setup stops at the first failure and leaves the reason in m_error, and
 * the destructor removes the services and paths again.
 */
#include "tests/common/PlatformFixture.h"
#include "tests/common/ScratchDatabase.h"

#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "platform/widgets/MessageService.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

PlatformFixture::PlatformFixture() : PlatformFixture(Options()) {}

PlatformFixture::PlatformFixture(const Options &options) { setUp(options); }

void PlatformFixture::setUp(const Options &options)
{
    // Whatever a previous test left behind is not ours to reuse.
    Database::closeAll();

    // The raw pointer is kept before Clock takes ownership, and it stays valid until the
    // destructor uninstalls the clock.
    auto clock = std::make_unique<FixedClock>(options.now);
    m_clock = clock.get();
    Clock::install(std::move(clock));
    auto messages = std::make_unique<ScriptedMessageService>();
    m_messages = messages.get();
    MessageService::install(std::move(messages));

    // The clock and message service are installed before this check, so they are in place even
    // when setup fails.
    if (!m_root.isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder: ") + m_root.errorString();
        return;
    }
    QDir root(m_root.path());
    for (const char *sub : {"program", "system", "temp"}) {
        if (!root.mkpath(QLatin1String(sub))) {
            m_error = QStringLiteral("cannot create folder ") + QLatin1String(sub);
            return;
        }
    }
    AppPaths::setProgramDir(root.filePath(QStringLiteral("program")));
    AppPaths::setSystemDir(root.filePath(QStringLiteral("system")));
    AppPaths::setTempDir(root.filePath(QStringLiteral("temp")));

    // Only the sales and send databases go into the program folder. Report.db goes into the system
    // folder, and only when requested.
    for (const QString &name : {Database::kSalesDbFile, Database::kSendDbFile}) {
        if (!copyFile(templateDir() + name, programFile(name), &m_error))
            return;
    }
    if (options.withReportDb && !installReportDb())
        return;

    if (options.openCon1) {
        QString err;
        if (!Database::openCon1(&err)) {
            m_error = QStringLiteral("cannot open SalesDB.db: ") + err;
            return;
        }
    }
}

PlatformFixture::~PlatformFixture()
{
    // Connections close before the paths are cleared, so nothing stays open on the temporary
    // files.
    Database::closeAll();
    MessageService::install(nullptr);
    Clock::install(nullptr);
    AppPaths::setProgramDir(QString());
    AppPaths::setSystemDir(QString());
    AppPaths::setTempDir(QString());
}

QString PlatformFixture::templateDir()
{
    QString dir = QStringLiteral(TEST_DB_TEMPLATE_DIR);
    // Appends a slash so that file names can be joined on directly.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString PlatformFixture::programDir() const { return AppPaths::programDir(); }
QString PlatformFixture::systemDir() const { return AppPaths::systemDir(); }
QString PlatformFixture::tempDir() const { return AppPaths::tempDir(); }

ScriptedMessageService &PlatformFixture::messages() { return *m_messages; }
FixedClock &PlatformFixture::clock() { return *m_clock; }
void PlatformFixture::setNow(const QDateTime &t) { m_clock->set(t); }

QSqlDatabase PlatformFixture::db() const { return Database::con1(); }

bool PlatformFixture::copyFile(const QString &from, const QString &to, QString *error)
{
    // QFile::copy does not overwrite, so an existing target is removed first. `error` must not be
    // null.
    if (QFile::exists(to) && !QFile::remove(to)) {
        *error = QStringLiteral("cannot replace ") + to;
        return false;
    }
    if (!QFile::copy(from, to)) {
        *error = QStringLiteral("cannot copy ") + from + QStringLiteral(" to ") + to;
        return false;
    }
    // A copy keeps the source's permissions; the test needs to write.
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                  | QFileDevice::ReadOther);
    return true;
}

bool PlatformFixture::installReportDb()
{
    return copyFile(templateDir() + Database::kReportDbFile, systemFile(Database::kReportDbFile), &m_error);
}

bool PlatformFixture::removeReportDb()
{
    // Detach first so no handle keeps the removed file alive.
    QSqlDatabase c = QSqlDatabase::database(Database::kCon1, false);
    if (c.isValid() && c.isOpen())
        Database::detachReportDb(c);
    const QString f = systemFile(Database::kReportDbFile);
    // A file that is already absent counts as removed.
    return !QFile::exists(f) || QFile::remove(f);
}

bool PlatformFixture::exec(const QString &sql, const QVariantList &binds, QString *error) const
{
    return ScratchDatabase::exec(db(), sql, binds, error);
}

QVariant PlatformFixture::scalar(const QString &sql, const QVariantList &binds) const
{
    return ScratchDatabase::scalar(db(), sql, binds);
}
