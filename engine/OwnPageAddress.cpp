#include "engine/OwnPages.h"

#include "engine/AddressToUrl.h"

// Apart from the scheme's registration, which needs the engine: the parsers
// of outside input (the command line, a hand-over) check addresses with these
// and are fuzzed without the engine.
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
