/*
 * Finds the workstation's name and an IPv4 address worth logging for it. firstIPv4 resolves a
 * name. When the first IPv4 answer is a loopback address, it also gathers the addresses of the
 * working interfaces through localIPv4Addresses. It hands both lists to chooseIPv4, which makes
 * the choice without any network access. ownIPv4 keeps that result for the name from computerName,
 * and the folder functions only forward to AppPaths.
 */
#include "platform/os/HostInfo.h"

#include "platform/os/AppPaths.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QSysInfo>

namespace {

// The address as plain IPv4 (an IPv4-mapped IPv6 address counts too); false for anything else.
bool asIPv4(const QHostAddress &a, QHostAddress *out)
{
    // `out` is written only on success, so a caller's variable keeps its earlier value when the
    // address is pure IPv6.
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    if (!ok)
        return false;
    *out = QHostAddress(v4);
    return true;
}

bool isLinkLocal(const QHostAddress &a) { return a.isInSubnet(QHostAddress(QStringLiteral("169.254.0.0")), 16); }

} // namespace

namespace HostInfo {

QString computerName() { return QSysInfo::machineHostName(); }

QString chooseIPv4(const QList<QHostAddress> &resolved, const QList<QHostAddress> &localAddresses)
{
    QHostAddress first;
    bool found = false;
    for (const QHostAddress &a : resolved) {
        if (asIPv4(a, &first)) {
            found = true;
            break;
        }
    }
    if (!found)
        return QString();
    if (!first.isLoopback())
        return first.toString();

    QHostAddress fallback;
    bool haveFallback = false;
    for (const QHostAddress &a : localAddresses) {
        QHostAddress v4;
        if (!asIPv4(a, &v4) || v4.isLoopback())
            continue;
        if (!isLinkLocal(v4))
            return v4.toString();
        if (!haveFallback) {
            fallback = v4;
            haveFallback = true;
        }
    }
    return haveFallback ? fallback.toString() : first.toString();
}

QList<QHostAddress> localIPv4Addresses()
{
    QList<QHostAddress> out;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                out.append(entry.ip());
        }
    }
    return out;
}

QString firstIPv4(const QString &hostName)
{
    if (hostName.trimmed().isEmpty())
        return QString();
    const QHostInfo info = QHostInfo::fromName(hostName.trimmed());
    if (info.error() != QHostInfo::NoError)
        return QString();
    const QList<QHostAddress> resolved = info.addresses();
    // Only look at the interfaces when the answer is a loopback address.
    QHostAddress first;
    for (const QHostAddress &a : resolved) {
        if (asIPv4(a, &first))
            return chooseIPv4(resolved, first.isLoopback() ? localIPv4Addresses() : QList<QHostAddress>());
    }
    return QString();
}

QString ownIPv4()
{
    // A function-local static: the first call resolves the name and may block, and later calls
    // return the stored text, even when it is empty or the network has changed since.
    static const QString ip = firstIPv4(computerName());
    return ip;
}

QString tempDir() { return AppPaths::tempDir(); }
QString systemDir() { return AppPaths::systemDir(); }

} // namespace HostInfo
