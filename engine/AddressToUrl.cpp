#include "engine/AddressToUrl.h"

#include <QRegularExpression>

namespace {

// Text spelled out with a scheme: "http://…", "file:…", "about:blank",
// "mailto:…". A host and port ("localhost:8000/…") only looks like one.
bool spellsOutScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9]+(?:[/?#]|$))"));
    return scheme.match(text).hasMatch();
}

} // namespace

QUrl AddressToUrl(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    // Text that spells out its scheme is taken at its word: guessing would
    // turn "http://[::1" into the nonsense address http://http//[::1.
    if (spellsOutScheme(text))
        return QUrl(text, QUrl::TolerantMode);
    return QUrl::fromUserInput(text);
}
