#pragma once

#include "sysinfo/ConnectionProbe.h"

#include <QThreadPool>

#include <functional>
#include <mutex>

// Asks the machine for its Internet connection state each time it is called.
class ConnectionQuery {
public:
    virtual ~ConnectionQuery() = default;
    virtual ConnectionState query() = 0;
};

// Whether the desktop's proxy setting sends a plain web address through a
// proxy, as Qt's system proxy answers it. Through libproxy this may fetch and
// run a proxy auto-configuration script: it can take seconds.
bool SystemProxyConfigured();

// The machine's own state, read from /proc and /sys under `root`, with the
// proxy taken from the usual environment variables or the desktop's setting.
// The desktop's setting is never asked on the caller's thread: a lookup runs
// on a thread of its own from construction on, query() uses the last answer
// it gave (none yet counts as no proxy) and starts the next one unless one is
// still running. Destruction waits for a running lookup.
class LinuxConnectionQuery final : public ConnectionQuery {
public:
    explicit LinuxConnectionQuery(
        QString root = QStringLiteral("/"), std::function<bool()> systemProxy = SystemProxyConfigured);
    ~LinuxConnectionQuery() override;
    LinuxConnectionQuery(const LinuxConnectionQuery &) = delete;
    LinuxConnectionQuery &operator=(const LinuxConnectionQuery &) = delete;

    ConnectionState query() override;

private:
    // Starts a lookup unless one is running.
    void refreshSystemProxy();

    QString m_root;
    std::function<bool()> m_systemProxy;
    std::mutex m_mutex;
    bool m_lookupRunning = false; // guarded by m_mutex
    bool m_systemProxyConfigured = false; // guarded by m_mutex
    QThreadPool m_lookups;
};
