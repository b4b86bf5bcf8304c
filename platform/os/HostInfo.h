#pragma once
#include <QHostAddress>
#include <QList>
#include <QString>

// What the program records about the workstation it runs on (operation log, SMS log).
namespace HostInfo {

// The computer's name as the system gives it; empty when it cannot be read. Unlike the old Windows
// NetBIOS name it is not cut to 15 characters, so two workstations never look alike in the logs.
QString computerName();

// The first IPv4 address `hostName` resolves to, in dotted form ("192.168.1.20").
// Linux systems usually map their own name to a loopback address (127.0.1.1) in /etc/hosts, which says
// nothing about the workstation; in that case the first IPv4 address of a working network interface of this
// machine is given instead, and the loopback address only when the machine has no other.
// Empty when the name is empty or does not resolve to any IPv4 address. Resolving may block briefly.
QString firstIPv4(const QString &hostName);

// firstIPv4(computerName()), worked out once per run: the logs ask for it on every entry.
QString ownIPv4();

// The choice made by firstIPv4, without touching the network: `resolved` is the answer for the name in its
// order, `localAddresses` the addresses of this machine's working interfaces in the system's order.
// Among the local addresses, one outside the link-local range 169.254/16 is preferred.
QString chooseIPv4(const QList<QHostAddress> &resolved, const QList<QHostAddress> &localAddresses);

// The IPv4 addresses of this machine's interfaces that are up and running (no loopback interface).
QList<QHostAddress> localIPv4Addresses();

// The temporary and system folders, each ending with '/' (see AppPaths).
QString tempDir();
QString systemDir();

} // namespace HostInfo
