/*
 * Joins a fresh reading of the kernel's network files with a remembered answer about the desktop's
 * proxy, which a worker thread renews. Each query() uses the answer at hand and then asks for a
 * new one, so a changed setting shows in a later call. The mutex guards the answer and the running
 * mark, which both threads touch.
 */
#include "sysinfo/ConnectionQuery.h"

#include <QNetworkProxyFactory>
#include <QUrl>

#include <algorithm>
#include <utility>

bool SystemProxyConfigured()
{
    const QList<QNetworkProxy> proxies
        = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://example.com/"))));
    // A direct connection is listed as a NoProxy entry, so the list being non-empty proves
    // nothing.
    return std::any_of(proxies.cbegin(), proxies.cend(),
        [](const QNetworkProxy &proxy) { return proxy.type() != QNetworkProxy::NoProxy; });
}

LinuxConnectionQuery::LinuxConnectionQuery(QString root, std::function<bool()> systemProxy)
    : m_root(std::move(root))
    , m_systemProxy(std::move(systemProxy))
{
    m_lookups.setMaxThreadCount(1);
    // Asked now, so the answer is usually there by the window's first query.
    refreshSystemProxy();
}

LinuxConnectionQuery::~LinuxConnectionQuery()
{
    // The lookup writes into this object.
    m_lookups.waitForDone();
}

void LinuxConnectionQuery::refreshSystemProxy()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_lookupRunning)
            return;
        // Set under the same lock as the check, so two callers cannot both start a lookup.
        m_lookupRunning = true;
    }
    m_lookups.start([this] {
        bool configured = false;
        try {
            // Runs without the lock, so a slow lookup does not hold up query().
            configured = m_systemProxy();
        } catch (...) {
            // Nothing to report to: an unreadable setting counts as none.
        }
        const std::lock_guard lock(m_mutex);
        m_systemProxyConfigured = configured;
        m_lookupRunning = false;
    });
}

ConnectionState LinuxConnectionQuery::query()
{
    bool systemProxy = false;
    {
        const std::lock_guard lock(m_mutex);
        systemProxy = m_systemProxyConfigured;
    }
    refreshSystemProxy();
    const bool proxy = ProxyConfiguredFromEnvironment(QProcessEnvironment::systemEnvironment()) || systemProxy;
    return QueryConnectionState(ReadConnectionSnapshot(proxy, m_root));
}
