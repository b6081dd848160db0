#include "sysinfo/ConnectionQuery.h"

#include <QNetworkProxyFactory>
#include <QUrl>

namespace {

bool systemProxyConfigured()
{
    const QList<QNetworkProxy> proxies
        = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://example.com/"))));
    return std::any_of(proxies.cbegin(), proxies.cend(),
        [](const QNetworkProxy &proxy) { return proxy.type() != QNetworkProxy::NoProxy; });
}

} // namespace

LinuxConnectionQuery::LinuxConnectionQuery(QString root)
    : m_root(std::move(root))
{ }

ConnectionState LinuxConnectionQuery::query()
{
    const bool proxy
        = ProxyConfiguredFromEnvironment(QProcessEnvironment::systemEnvironment()) || systemProxyConfigured();
    return QueryConnectionState(ReadConnectionSnapshot(proxy, m_root));
}
