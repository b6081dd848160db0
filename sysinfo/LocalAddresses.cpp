/*
 * Walks Qt's list of network interfaces and keeps the IPv4 addresses of those that are up and not
 * loopback.
 */
#include "sysinfo/LocalAddresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

QStringList LocalAddresses()
{
    static const QHostAddress LoopbackNet(QStringLiteral("127.0.0.0"));
    QStringList result;
    // allInterfaces() lists by interface index, each interface's addresses in
    // the kernel's order.
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QHostAddress::IPv4Protocol && !address.isInSubnet(LoopbackNet, 8))
                result.append(address.toString());
        }
    }
    return result;
}
