#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the machine says about its way to the Internet, gathered once so that
// the decision below can be made (and tested) without touching the system.
struct ConnectionSnapshot {
    struct Interface {
        enum class Kind { Modem, Other };

        QString name;
        Kind kind = Kind::Other;
        bool up = false;
    };

    QList<Interface> interfaces;
    // Interfaces carrying an IPv4 or IPv6 default route, each named once.
    QStringList defaultRouteInterfaces;
    bool proxyConfigured = false;
};

// Bits of ConnectionState::flags.
inline constexpr int INTERNET_CONNECTION_MODEM = 0x01;
inline constexpr int INTERNET_CONNECTION_LAN = 0x02;
inline constexpr int INTERNET_CONNECTION_PROXY = 0x04;
// Never set on Linux: no interface reports a modem that is dialled but busy.
inline constexpr int INTERNET_CONNECTION_MODEM_BUSY = 0x08;

struct ConnectionState {
    bool succeeded = false;
    int flags = 0;
};

// Without a default route there is no way out and the query fails with no
// flags. Otherwise it succeeds; each default-route interface that is up adds
// the modem bit (ppp, wwan and the like) or the LAN bit (anything else), and a
// configured proxy adds the proxy bit. A default route whose interface is down
// or unknown still makes the query succeed, possibly with no bit set: the
// machine's state was read, it simply is not connected.
ConnectionState QueryConnectionState(const ConnectionSnapshot &snapshot);

// The connection kind in words, from the highest bit set: "Modem Internet
// connection...", "LAN Internet connection...", "Proxy Internet
// connection..." or "Modem Busy". text is cleared first; returns false (text
// empty) when the query failed, and true with empty text when no bit is set.
bool ConnectionKindText(const ConnectionState &state, QString &text);

// True when the query succeeded and the machine is online through a modem, a
// LAN or a proxy: a LAN counts as online, not only a modem.
bool ModemConnected(const ConnectionState &state);

// "Working online..." or "Working offline...", following ModemConnected().
QString OnlineLabelText(const ConnectionState &state);

// Reads <root>/proc/net/route, <root>/proc/net/ipv6_route and
// <root>/sys/class/net/*/{operstate,type,flags,uevent}. Missing or unreadable
// files count as holding nothing; this never fails. The loopback interface and
// routes not marked up, or marked as rejecting, never count as default routes.
// An interface is up when its operstate is "up", or "unknown" (as ppp links
// report) with IFF_UP in its flags.
ConnectionSnapshot ReadConnectionSnapshot(bool proxyConfigured, const QString &root = QStringLiteral("/"));

// True when any of http_proxy, https_proxy, all_proxy (all lower or all upper case)
// is set to non-empty text.
bool ProxyConfiguredFromEnvironment(const QProcessEnvironment &environment);
