#include "engine/AddressToUrl.h"

QUrl AddressToUrl(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    // Text that spells out a scheme and host is taken at its word: guessing
    // would turn "http://[::1" into the nonsense address http://http//[::1.
    if (text.contains(QLatin1String("://")) && !text.startsWith(QLatin1Char('/')))
        return QUrl(text, QUrl::TolerantMode);
    return QUrl::fromUserInput(text);
}
