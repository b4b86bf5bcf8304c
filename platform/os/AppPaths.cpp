/*
 * Resolves the program, per-user data and temporary folders, each ending in '/', preferring a
 * folder given to a setter over the platform default; an empty stored value means no override is
 * in place.
 */
#include "platform/os/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString g_programDir;
QString g_systemDir;
QString g_tempDir;

QString withSlash(QString dir)
{
    dir = QDir::fromNativeSeparators(dir);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
} // namespace

QString AppPaths::programDir()
{
    if (!g_programDir.isEmpty())
        return g_programDir;
    return withSlash(QCoreApplication::applicationDirPath());
}

QString AppPaths::systemDir()
{
    if (!g_systemDir.isEmpty())
        return g_systemDir;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without an override the data subfolder is created on every call; a failed mkpath goes
    // unreported and the path is returned anyway.
    dir = withSlash(dir) + QStringLiteral("LingcheSale");
    QDir().mkpath(dir);
    return withSlash(dir);
}

QString AppPaths::tempDir()
{
    if (!g_tempDir.isEmpty())
        return g_tempDir;
    return withSlash(QDir::tempPath());
}

void AppPaths::setProgramDir(const QString &dir) { g_programDir = dir.isEmpty() ? QString() : withSlash(dir); }
void AppPaths::setSystemDir(const QString &dir) { g_systemDir = dir.isEmpty() ? QString() : withSlash(dir); }
void AppPaths::setTempDir(const QString &dir) { g_tempDir = dir.isEmpty() ? QString() : withSlash(dir); }
