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
    // Qt reads a path that starts with "//" as a network share ("//host/x"
    // as file://host/x, "//" as file:// with no path at all); here it is the
    // local file that the path names, as the system reads it.
    if (text.startsWith(QLatin1String("//"))) {
        static const QRegularExpression leadingSlashes(QStringLiteral("^/+"));
        return QUrl::fromLocalFile(QString(text).replace(leadingSlashes, QStringLiteral("/")));
    }
    return QUrl::fromUserInput(text);
}
