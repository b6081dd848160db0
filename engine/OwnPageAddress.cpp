#include "engine/OwnPages.h"

#include "engine/AddressToUrl.h"

// Apart from the scheme's registration, which needs the engine, so that code
// that only judges addresses links without it.
namespace OwnPages {

bool isOwnPage(const QUrl &url)
{
    return url.scheme().compare(QLatin1String(Scheme), Qt::CaseInsensitive) == 0;
}

bool isOwnPageAddress(const QString &address)
{
    return isOwnPage(AddressToUrl(address));
}

} // namespace OwnPages
