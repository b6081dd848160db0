#include "engine/OwnPages.h"

#include "engine/AddressToUrl.h"

#include <QWebEngineUrlScheme>

namespace OwnPages {

void RegisterScheme()
{
    QWebEngineUrlScheme scheme(Scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local: web pages cannot load or link to it. No access: each page has an
    // opaque origin, with no cookies or storage, and reaches no other page.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool isOwnPage(const QUrl &url)
{
    return url.scheme().compare(QLatin1String(Scheme), Qt::CaseInsensitive) == 0;
}

bool isOwnPageAddress(const QString &address)
{
    return isOwnPage(AddressToUrl(address));
}

} // namespace OwnPages
