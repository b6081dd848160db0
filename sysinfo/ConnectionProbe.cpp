/*
 * Turns the kernel's route tables and per-interface files into a snapshot, then judges that
 * snapshot into flags, wording and a yes-or-no answer. ReadConnectionSnapshot gathers the facts
 * through the helpers in the unnamed namespace; the judging functions work only on what they are
 * handed. The two sources meet by interface name: a route adds a flag only if its interface is
 * also listed under sys/class/net and is up. Nothing read is remembered between calls.
 */
#include "sysinfo/ConnectionProbe.h"

#include <QDir>
#include <QFile>

namespace {

// From <linux/route.h>, <linux/if.h> and <linux/if_arp.h>; spelled out so the
// reader also builds where those headers are missing.
constexpr uint RTF_UP_BIT = 0x0001;
// An unreachable or prohibited route is listed like any other but carries this bit; counting it
// would report a way out where packets are refused.
constexpr uint RTF_REJECT_BIT = 0x0200;
constexpr uint IFF_UP_BIT = 0x1;
constexpr int ARPHRD_PPP_TYPE = 512;

const QString Loopback = QStringLiteral("lo");

// A file that cannot be opened reads the same as an empty one, so the callers need no error path:
// the parsers find no rows in it and toInt() gives 0.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // /proc files report size 0, so read to the end rather than by size.
    return QString::fromUtf8(file.readAll());
}

// The route tables pad with tabs and runs of spaces.
QStringList fieldsOf(const QString &line)
{
    // A blank line gives an empty list, which the callers' size checks then drop.
    return line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool usableRoute(const QString &iface, const QString &flagsHex)
{
    bool ok = false;
    // The tables write the flags in hex without a prefix, so the base must be given. "0003" reads
    // as 3, has bit 0x1 and passes; "0201" also has 0x200 and is refused.
    const uint flags = flagsHex.toUInt(&ok, 16);
    return ok && iface != Loopback && (flags & RTF_UP_BIT) && !(flags & RTF_REJECT_BIT);
}

// /proc/net/route: a header line, then tab-separated
// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT.
void addIpv4DefaultRoutes(const QString &text, QStringList &out)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Starting at 1 skips the header. Empty text splits into one empty line, so the loop then does
    // not run at all.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = fieldsOf(lines.at(i));
        if (f.size() < 8)
            continue;
        if (f.at(1) == QLatin1String("00000000") && f.at(7) == QLatin1String("00000000")
            && usableRoute(f.at(0), f.at(3)))
            out.append(f.at(0));
    }
}

// /proc/net/ipv6_route: no header; space-separated destination, prefix length,
// source, source prefix length, next hop, metric, refcount, use, flags, iface.
void addIpv6DefaultRoutes(const QString &text, QStringList &out)
{
    // This table writes an address as 32 hex digits without colons, so "::" is 32 zeros.
    static const QString AnyAddress(32, QLatin1Char('0'));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList f = fieldsOf(line);
        if (f.size() < 10)
            continue;
        // The prefix length tells the default route ::/0 from longer prefixes of the same zero
        // address, such as ::/128.
        if (f.at(0) == AnyAddress && f.at(1) == QLatin1String("00") && usableRoute(f.at(9), f.at(8)))
            out.append(f.at(9));
    }
}

ConnectionSnapshot::Interface readInterface(const QDir &dir, const QString &name)
{
    ConnectionSnapshot::Interface iface;
    iface.name = name;

    const QString typeText = readText(dir.filePath(QStringLiteral("type"))).trimmed();
    bool devtypeWwan = false;
    const QString uevent = readText(dir.filePath(QStringLiteral("uevent")));
    for (const QString &line : uevent.split(QLatin1Char('\n'))) {
        if (line.trimmed() == QLatin1String("DEVTYPE=wwan"))
            devtypeWwan = true;
    }
    // One sign is enough, so a modem link that was renamed is still found by its type or its
    // uevent line. A missing type file reads as 0 and matches nothing.
    const bool modem = name.startsWith(QLatin1String("ppp")) || name.startsWith(QLatin1String("wwan"))
        || typeText.toInt() == ARPHRD_PPP_TYPE || devtypeWwan;
    iface.kind = modem ? ConnectionSnapshot::Interface::Kind::Modem : ConnectionSnapshot::Interface::Kind::Other;

    // Any other word, or a missing file, leaves the interface down.
    const QString operstate = readText(dir.filePath(QStringLiteral("operstate"))).trimmed();
    if (operstate == QLatin1String("up")) {
        iface.up = true;
    } else if (operstate == QLatin1String("unknown")) {
        // Point-to-point links never leave "unknown"; the administrative flag
        // is the best word on them there is.
        bool ok = false;
        // Base 0 lets the "0x" prefix choose hex: "0x1003" has bit 0x1 set and counts as up.
        const uint flags = readText(dir.filePath(QStringLiteral("flags"))).trimmed().toUInt(&ok, 0);
        iface.up = ok && (flags & IFF_UP_BIT);
    }
    return iface;
}

} // namespace

ConnectionState QueryConnectionState(const ConnectionSnapshot &snapshot)
{
    if (snapshot.defaultRouteInterfaces.isEmpty())
        return {};

    ConnectionState state;
    state.succeeded = true;
    for (const auto &iface : snapshot.interfaces) {
        if (!iface.up || !snapshot.defaultRouteInterfaces.contains(iface.name))
            continue;
        // The bits add up over the interfaces: ppp0 and eth0, both up with a default route, give
        // 0x01 | 0x02 = 0x03.
        state.flags |= iface.kind == ConnectionSnapshot::Interface::Kind::Modem ? INTERNET_CONNECTION_MODEM
                                                                                : INTERNET_CONNECTION_LAN;
    }
    if (snapshot.proxyConfigured)
        state.flags |= INTERNET_CONNECTION_PROXY;
    return state;
}

bool ConnectionKindText(const ConnectionState &state, QString &text)
{
    text.clear();
    if (!state.succeeded)
        return false;
    // Each bit found overrides the one before, so the last bit set wins.
    if (state.flags & INTERNET_CONNECTION_MODEM)
        text = QStringLiteral("Modem Internet connection...");
    if (state.flags & INTERNET_CONNECTION_LAN)
        text = QStringLiteral("LAN Internet connection...");
    // With flags 0x07 the text was first the modem wording, then the LAN one, and ends as the
    // proxy one.
    if (state.flags & INTERNET_CONNECTION_PROXY)
        text = QStringLiteral("Proxy Internet connection...");
    if (state.flags & INTERNET_CONNECTION_MODEM_BUSY)
        text = QStringLiteral("Modem Busy");
    return true;
}

bool ModemConnected(const ConnectionState &state)
{
    // The busy bit is left out on purpose of this mask: flags of 0x08 alone have a wording but
    // count as offline.
    constexpr int online = INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY;
    return state.succeeded && (state.flags & online) != 0;
}

QString OnlineLabelText(const ConnectionState &state)
{
    return ModemConnected(state) ? QStringLiteral("Working online...") : QStringLiteral("Working offline...");
}

ConnectionSnapshot ReadConnectionSnapshot(bool proxyConfigured, const QString &root)
{
    ConnectionSnapshot snapshot;
    snapshot.proxyConfigured = proxyConfigured;

    const QDir rootDir(root);
    QStringList routes;
    // The paths have no leading slash because filePath() returns an absolute path unchanged, which
    // would bypass root.
    addIpv4DefaultRoutes(readText(rootDir.filePath(QStringLiteral("proc/net/route"))), routes);
    addIpv6DefaultRoutes(readText(rootDir.filePath(QStringLiteral("proc/net/ipv6_route"))), routes);
    // An interface with both an IPv4 and an IPv6 default route was added by both parsers.
    routes.removeDuplicates();
    snapshot.defaultRouteInterfaces = routes;

    const QDir netDir(rootDir.filePath(QStringLiteral("sys/class/net")));
    // The entries are links to directories, which QDir::Dirs accepts; plain files beside them are
    // skipped.
    const QStringList names = netDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        snapshot.interfaces.append(readInterface(QDir(netDir.filePath(name)), name));
    return snapshot;
}

bool ProxyConfiguredFromEnvironment(const QProcessEnvironment &environment)
{
    static const char *const names[]
        = {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
    for (const char *name : names) {
        // An unset variable and one set to nothing both give an empty string here, so
        // "http_proxy=" counts as no proxy.
        if (!environment.value(QLatin1String(name)).isEmpty())
            return true;
    }
    return false;
}
