/*
 * Reads the first line of /proc/loadavg and reports its first three fields, the load averages,
 * with the ideal thread count; an unreadable file or short line gives "load unknown".
 */
#include "benchmarks/MachineLoad.h"

#include <QFile>
#include <QStringList>
#include <QThread>

namespace MachineLoad {

QString text()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    const QStringList fields =
        file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()).split(QLatin1Char(' ')) : QStringList();
    if (fields.size() < 3)
        return QStringLiteral("load unknown");
    return QStringLiteral("load %1 %2 %3 on %4 cores")
        .arg(fields[0], fields[1], fields[2])
        .arg(QThread::idealThreadCount());
}

} // namespace MachineLoad
