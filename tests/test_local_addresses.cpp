#include "sysinfo/LocalAddresses.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The ip tool from iproute2, by absolute path only.
QString ipProgram()
{
    for (const char *candidate : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
        const QFileInfo file(QString::fromLatin1(candidate));
        if (file.isFile() && file.isExecutable())
            return file.filePath();
    }
    return {};
}

// Interfaces Qt reports as loopback, read through its own netlink code rather
// than getifaddrs(), as a second opinion.
QSet<QString> loopbackInterfaces()
{
    QSet<QString> names;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (iface.flags() & QNetworkInterface::IsLoopBack)
            names.insert(iface.name());
    }
    return names;
}

bool inLoopbackNet(const QString &address)
{
    return QHostAddress(address).isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8);
}

// The IPv4 addresses of interfaces that are up, from lines such as
// "2: eth0    inet 172.17.0.2/16 brd 172.17.255.255 scope global eth0\ ...".
QStringList addressesFromIp(const QString &output, const QSet<QString> &loopback)
{
    QStringList addresses;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        const qsizetype inet = fields.indexOf(QStringLiteral("inet"));
        if (fields.size() < 2 || inet < 0 || inet + 1 >= fields.size())
            continue;
        const QString iface = fields.at(1).section(QLatin1Char('@'), 0, 0);
        const QString address = fields.at(inet + 1).section(QLatin1Char('/'), 0, 0);
        if (!loopback.contains(iface) && !inLoopbackNet(address))
            addresses.append(address);
    }
    return addresses;
}

TEST(LocalAddresses, MatchesWhatIpReports)
{
    const QString ip = ipProgram();
    if (ip.isEmpty())
        GTEST_SKIP() << "no ip program from iproute2";

    QProcess process;
    process.start(ip,
        {QStringLiteral("-4"), QStringLiteral("-o"), QStringLiteral("addr"), QStringLiteral("show"),
            QStringLiteral("up")});
    ASSERT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QStringList expected = addressesFromIp(QString::fromUtf8(process.readAllStandardOutput()), loopbackInterfaces());
    QStringList actual = LocalAddresses();
    // Same addresses, each as often; the order is the kernel's in both but ip
    // groups by interface index, which getifaddrs() need not.
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
}

TEST(LocalAddresses, OnlyPlainIpv4AndNeverLoopback)
{
    for (const QString &address : LocalAddresses()) {
        SCOPED_TRACE(address.toStdString());
        const QHostAddress parsed(address);
        EXPECT_EQ(parsed.protocol(), QHostAddress::IPv4Protocol);
        // Dotted decimal exactly as inet_ntop writes it, nothing around it.
        EXPECT_EQ(parsed.toString(), address);
        EXPECT_FALSE(inLoopbackNet(address));
    }
}

} // namespace
