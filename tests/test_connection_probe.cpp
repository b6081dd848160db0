#include "TestUtil.h"

#include "sysinfo/ConnectionProbe.h"
#include "sysinfo/ConnectionQuery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>


namespace {

// Route tables in the kernel's own layout (tabs and trailing blanks in the
// IPv4 table, space-padded interface names in the IPv6 one).
const char *const RouteHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT"
                                "                                                       \n";
const char *const Eth0DefaultV4 = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0"
                                  "                                                                               \n"
                                  "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0"
                                  "                                                                               \n";
const char *const Ppp0DefaultV4 = "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
const char *const Eth0SubnetOnlyV4 = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// Local routes, multicast and the kernel's rejecting loopback default: none
// of them is a way out.
const char *const Ipv6NoDefault = "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
                                  "00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n"
                                  "00000000000000000000000000000001 80 00000000000000000000000000000000 00 "
                                  "00000000000000000000000000000000 00000000 00000002 00000000 80200001       lo\n"
                                  "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                  "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
const char *const Eth0DefaultV6 = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                  "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
const char *const Eth0RejectDefaultV6
    = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 ffffffff 00000001 00000000 00200201     eth0\n";

struct Iface {
    const char *name;
    const char *operstate;
    const char *type;
    const char *flags;
    const char *uevent;
};

const Iface Eth0Up{"eth0", "up", "1", "0x1003", "INTERFACE=eth0\nIFINDEX=4\n"};
const Iface Eth0Down{"eth0", "down", "1", "0x1002", "INTERFACE=eth0\nIFINDEX=4\n"};
const Iface Lo{"lo", "unknown", "772", "0x9", "INTERFACE=lo\nIFINDEX=1\n"};
const Iface Ppp0{"ppp0", "unknown", "512", "0x10d1", "INTERFACE=ppp0\nIFINDEX=7\n"};
const Iface Ppp0AdminDown{"ppp0", "unknown", "512", "0x1090", "INTERFACE=ppp0\nIFINDEX=7\n"};
// Modems recognised by what the kernel says rather than by name.
const Iface Dialup0{"dialup0", "unknown", "512", "0x10d1", "INTERFACE=dialup0\n"};
const Iface Mobile0Up{"eth0", "up", "519", "0x1003", "DEVTYPE=wwan\nINTERFACE=eth0\nIFINDEX=9\n"};

void writeFile(const QString &path, const char *text)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

struct ProbeCase {
    const char *name;
    const char *route; // nullptr: the file is missing
    const char *ipv6Route;
    std::vector<Iface> interfaces;
    bool proxy;
    bool succeeded;
    int flags;
    const char *kindText;
    const char *onlineText;
};

TEST(ConnectionProbe, FixtureTrees)
{
    const char *const Online = "Working online...";
    const char *const Offline = "Working offline...";
    const std::string routeEth0 = std::string(RouteHeader) + Eth0DefaultV4;
    const std::string routePpp0 = std::string(RouteHeader) + Ppp0DefaultV4;
    const std::string routeBoth = routeEth0 + Ppp0DefaultV4;
    const std::string routeSubnet = std::string(RouteHeader) + Eth0SubnetOnlyV4;
    const std::string v6Default = std::string(Ipv6NoDefault) + Eth0DefaultV6;
    const std::string v6Reject = std::string(Ipv6NoDefault) + Eth0RejectDefaultV6;

    const std::vector<ProbeCase> cases = {
        {"LAN only", routeEth0.c_str(), Ipv6NoDefault, {Lo, Eth0Up}, false, true, INTERNET_CONNECTION_LAN,
            "LAN Internet connection...", Online},
        {"LAN with proxy", routeEth0.c_str(), v6Default.c_str(), {Lo, Eth0Up}, true, true,
            INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY, "Proxy Internet connection...", Online},
        {"ppp modem", routePpp0.c_str(), Ipv6NoDefault, {Lo, Ppp0}, false, true, INTERNET_CONNECTION_MODEM,
            "Modem Internet connection...", Online},
        {"modem by link type",
            "Iface\tDestination\n"
            "dialup0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
            nullptr, {Dialup0}, false, true, INTERNET_CONNECTION_MODEM, "Modem Internet connection...", Online},
        {"modem by wwan device type", routeEth0.c_str(), nullptr, {Mobile0Up}, false, true, INTERNET_CONNECTION_MODEM,
            "Modem Internet connection...", Online},
        {"modem and LAN: LAN wins the text", routeBoth.c_str(), nullptr, {Eth0Up, Ppp0}, false, true,
            INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_LAN, "LAN Internet connection...", Online},
        {"IPv6-only default route via LAN", RouteHeader, v6Default.c_str(), {Lo, Eth0Up}, false, true,
            INTERNET_CONNECTION_LAN, "LAN Internet connection...", Online},
        {"IPv6-only default route, no IPv4 table", nullptr, v6Default.c_str(), {Eth0Up}, false, true,
            INTERNET_CONNECTION_LAN, "LAN Internet connection...", Online},
        {"default route on a down interface", routeEth0.c_str(), nullptr, {Lo, Eth0Down}, false, true, 0, "", Offline},
        {"ppp link administratively down", routePpp0.c_str(), nullptr, {Ppp0AdminDown}, false, true, 0, "", Offline},
        {"default route on an interface sysfs does not list", routeEth0.c_str(), nullptr, {Lo}, false, true, 0, "",
            Offline},
        {"down interface but a proxy", routeEth0.c_str(), nullptr, {Eth0Down}, true, true, INTERNET_CONNECTION_PROXY,
            "Proxy Internet connection...", Online},
        {"no default route", routeSubnet.c_str(), Ipv6NoDefault, {Lo, Eth0Up}, false, false, 0, "", Offline},
        {"no default route ignores the proxy", routeSubnet.c_str(), Ipv6NoDefault, {Eth0Up}, true, false, 0, "",
            Offline},
        {"rejecting IPv6 default route", RouteHeader, v6Reject.c_str(), {Eth0Up}, false, false, 0, "", Offline},
        {"empty tree", nullptr, nullptr, {}, false, false, 0, "", Offline},
    };

    for (const ProbeCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        if (c.route)
            writeFile(root.filePath("proc/net/route"), c.route);
        if (c.ipv6Route)
            writeFile(root.filePath("proc/net/ipv6_route"), c.ipv6Route);
        for (const Iface &i : c.interfaces) {
            const QString dir = root.filePath(QStringLiteral("sys/class/net/%1/").arg(QLatin1String(i.name)));
            writeFile(dir + "operstate", i.operstate);
            writeFile(dir + "type", i.type);
            writeFile(dir + "flags", i.flags);
            writeFile(dir + "uevent", i.uevent);
        }

        const ConnectionState state = QueryConnectionState(ReadConnectionSnapshot(c.proxy, root.path()));
        EXPECT_EQ(state.succeeded, c.succeeded);
        EXPECT_EQ(state.flags, c.flags);
        QString text = QStringLiteral("stale");
        EXPECT_EQ(ConnectionKindText(state, text), c.succeeded);
        EXPECT_EQ(text, QString::fromUtf8(c.kindText));
        EXPECT_EQ(OnlineLabelText(state), QString::fromUtf8(c.onlineText));
    }
}

TEST(ConnectionProbe, ReaderNamesEachDefaultRouteInterfaceOnce)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeFile(root.filePath("proc/net/route"), (std::string(RouteHeader) + Eth0DefaultV4).c_str());
    writeFile(root.filePath("proc/net/ipv6_route"), (std::string(Ipv6NoDefault) + Eth0DefaultV6).c_str());
    EXPECT_EQ(ReadConnectionSnapshot(false, root.path()).defaultRouteInterfaces, QStringList{"eth0"});
}

TEST(ConnectionProbe, KindTextLastBitWins)
{
    struct Case {
        ConnectionState state;
        bool ok;
        const char *text;
        bool connected;
    };
    const Case cases[] = {
        {{false, INTERNET_CONNECTION_LAN}, false, "", false},
        {{true, 0}, true, "", false},
        {{true, INTERNET_CONNECTION_MODEM}, true, "Modem Internet connection...", true},
        {{true, INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_PROXY}, true, "Proxy Internet connection...", true},
        {{true, INTERNET_CONNECTION_MODEM_BUSY}, true, "Modem Busy", false},
        {{true, 0x0f}, true, "Modem Busy", true},
        {{true, 0x10}, true, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.flags);
        QString text = QStringLiteral("stale");
        EXPECT_EQ(ConnectionKindText(c.state, text), c.ok);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(ModemConnected(c.state), c.connected);
    }
}

TEST(ConnectionProbe, ProxyFromEnvironment)
{
    const char *const names[] = {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        QProcessEnvironment env;
        env.insert(QString::fromUtf8(name), QStringLiteral("http://proxy:3128"));
        EXPECT_TRUE(ProxyConfiguredFromEnvironment(env));
    }

    QProcessEnvironment unrelated;
    unrelated.insert(QStringLiteral("http_proxy"), QString());
    unrelated.insert(QStringLiteral("no_proxy"), QStringLiteral("localhost"));
    unrelated.insert(QStringLiteral("Http_Proxy"), QStringLiteral("http://proxy:3128"));
    EXPECT_FALSE(ProxyConfiguredFromEnvironment(unrelated));
}

// The desktop's proxy setting as a test holds it: each lookup records its
// thread and waits until the test lets it answer.
class HeldProxyLookup {
public:
    bool lookUp()
    {
        std::unique_lock lock(m_mutex);
        m_threads.push_back(std::this_thread::get_id());
        m_changed.notify_all();
        // Bounded, so a fault shows as a failed check rather than a hung test.
        m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_released; });
        return m_answer;
    }

    void release(bool answer)
    {
        const std::lock_guard lock(m_mutex);
        m_answer = answer;
        m_released = true;
        m_changed.notify_all();
    }

    bool waitForLookups(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_threads.size() >= count; });
    }

    std::vector<std::thread::id> threads()
    {
        const std::lock_guard lock(m_mutex);
        return m_threads;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread::id> m_threads;
    bool m_released = false;
    bool m_answer = false;
};

class LanRoot {
public:
    LanRoot()
    {
        writeFile(m_dir.filePath("proc/net/route"), (std::string(RouteHeader) + Eth0DefaultV4).c_str());
        writeFile(m_dir.filePath("sys/class/net/eth0/operstate"), "up\n");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Restores one environment variable when the test ends.
class EnvironmentValue {
public:
    EnvironmentValue(const char *name, const QByteArray &value)
        : m_name(name)
        , m_saved(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentValue()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    EnvironmentValue(const EnvironmentValue &) = delete;
    EnvironmentValue &operator=(const EnvironmentValue &) = delete;

private:
    const char *m_name;
    QByteArray m_saved;
    bool m_wasSet;
};

TEST(ConnectionQuery, DesktopProxyIsNeverAskedOnTheCallersThread)
{
    std::deque<EnvironmentValue> noProxyVariables;
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        noProxyVariables.emplace_back(name, QByteArray());

    const LanRoot root;
    HeldProxyLookup desktop;
    LinuxConnectionQuery connection(root.path(), [&desktop] { return desktop.lookUp(); });
    ASSERT_TRUE(desktop.waitForLookups(1)) << "the desktop's setting was not asked for at construction";

    // The setting takes its time (an auto-configuration script): the query
    // answers meanwhile, from what is known, which is no proxy yet.
    const ConnectionState meanwhile = connection.query();
    EXPECT_TRUE(meanwhile.succeeded);
    EXPECT_EQ(meanwhile.flags, INTERNET_CONNECTION_LAN);
    {
        // The environment is read at once.
        const EnvironmentValue proxy("https_proxy", "http://proxy.test:3128");
        EXPECT_EQ(connection.query().flags, INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY);
    }

    // Once the desktop answers, later queries carry its proxy.
    desktop.release(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ConnectionState state;
    do {
        state = connection.query();
        if (state.flags & INTERNET_CONNECTION_PROXY)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(state.flags, INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY);

    for (const std::thread::id thread : desktop.threads())
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(ConnectionQuery, OneLookupAtATime)
{
    const LanRoot root;
    HeldProxyLookup desktop;
    {
        LinuxConnectionQuery connection(root.path(), [&desktop] { return desktop.lookUp(); });
        ASSERT_TRUE(desktop.waitForLookups(1));
        // Enter and each activation query again; while the setting is still
        // being read, none of them queues another lookup behind it.
        for (int i = 0; i < 5; ++i)
            connection.query();
        desktop.release(false);
    } // waits for the lookup it started
    EXPECT_EQ(desktop.threads().size(), 1u);
}

} // namespace
