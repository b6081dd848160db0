/*
 * Limits what a page opened from a local file may request: interceptRequest() works out which page
 * is asking, allows() decides, and a refused request is blocked before it is sent.
 */
#include "engine/LocalContentGuard.h"

bool LocalContentGuard::allows(
    const QUrl &pageAddress, const QUrl &requested, QWebEngineUrlRequestInfo::ResourceType type)
{
    // Opening a whole new document is let through, so links out of a local page still work.
    if (!pageAddress.isLocalFile() || type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return true;
    // An https: image is refused here, whatever its type; a data: image passes.
    if (!requested.isLocalFile())
        return requested.scheme() == QLatin1String("data") || requested.scheme() == QLatin1String("blob");
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon: return true;
    default: return false;
    }
}

void LocalContentGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // The page making the request, or for a worker the page it serves.
    const QUrl page = info.firstPartyUrl().isEmpty() ? info.initiator() : info.firstPartyUrl();
    if (!allows(page, info.requestUrl(), info.resourceType()))
        info.block(true);
}
