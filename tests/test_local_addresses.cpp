#include "sysinfo/LocalAddresses.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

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

// Runs the ip tool and gives its standard output; empty on failure, with a
// test failure recorded.
QString runIp(const QString &ip, const QStringList &arguments)
{
    QProcess process;
    process.start(ip, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "ip " << arguments.join(QLatin1Char(' ')).toStdString() << ": "
                      << process.errorString().toStdString() << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Loopback interfaces as ip sees them, from lines such as
// "1: lo: <LOOPBACK,UP,LOWER_UP> mtu 65536 ...".
QSet<QString> loopbackInterfaces(const QString &linkOutput)
{
    QSet<QString> names;
    for (const QString &line : linkOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() < 3)
            continue;
        const QString flags = fields.at(2);
        if (flags.startsWith(QLatin1Char('<'))
            && flags.mid(1, flags.size() - 2).split(QLatin1Char(',')).contains(QStringLiteral("LOOPBACK")))
            names.insert(fields.at(1).section(QLatin1Char(':'), 0, 0).section(QLatin1Char('@'), 0, 0));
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

    const QSet<QString> loopback = loopbackInterfaces(runIp(ip, {QStringLiteral("-o"), QStringLiteral("link")}));
    ASSERT_FALSE(loopback.isEmpty()) << "ip names no loopback interface";
    const QString addresses = runIp(ip,
        {QStringLiteral("-4"), QStringLiteral("-o"), QStringLiteral("addr"), QStringLiteral("show"),
            QStringLiteral("up")});
    // ip lists by interface index, each interface's addresses in the
    // kernel's order: the same order, address for address.
    EXPECT_EQ(LocalAddresses(), addressesFromIp(addresses, loopback));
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
