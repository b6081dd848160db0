#include "engine/AddressToUrl.h"

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Text spelled out with a scheme: "http://…", "file:…", "about:blank",
// "mailto:…". A host and port ("localhost:8000/…") only looks like one.
// Read by hand rather than with a regular expression, which would compile
// one (PCRE2's JIT) on the way to the start page.
bool spellsOutScheme(QStringView text)
{
    // The scheme: a letter, then letters, digits, "+", "." or "-", up to ":".
    if (text.isEmpty() || !isAsciiLetter(text.front()))
        return false;
    qsizetype colon = 1;
    while (colon < text.size()
        && (isAsciiLetter(text[colon]) || isAsciiDigit(text[colon]) || text[colon] == u'+' || text[colon] == u'.'
            || text[colon] == u'-'))
        ++colon;
    if (colon == text.size() || text[colon] != u':')
        return false;
    // Not a port: digits that end the text or come before a path, query or
    // fragment.
    qsizetype end = colon + 1;
    while (end < text.size() && isAsciiDigit(text[end]))
        ++end;
    const bool port
        = end > colon + 1 && (end == text.size() || text[end] == u'/' || text[end] == u'?' || text[end] == u'#');
    return !port;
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
        qsizetype slashes = 0;
        while (slashes < text.size() && text[slashes] == u'/')
            ++slashes;
        return QUrl::fromLocalFile(text.mid(slashes - 1));
    }
    return QUrl::fromUserInput(text);
}

namespace {

// The part before any path, query or fragment: "localhost:8000" of
// "localhost:8000/a?b".
QStringView HostPart(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#')
        ++end;
    return text.left(end);
}

bool HasSpace(QStringView text)
{
    for (const QChar c : text) {
        if (c.isSpace())
            return true;
    }
    return false;
}

} // namespace

bool NamesAnAddress(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || spellsOutScheme(text) || text.startsWith(u'/'))
        return true;
    const QStringView host = HostPart(text);
    if (host.isEmpty() || HasSpace(host))
        return false;
    // A path after a name is an address ("intranet/wiki"); a name alone is one
    // only when it has a dot, a port or an IPv6 bracket, or is this machine.
    if (host.size() < text.size() && text[host.size()] == u'/')
        return true;
    return host.contains(u'.') || host.contains(u':') || host.startsWith(u'[')
        || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

QString WithWwwAndCom(const QString &typed)
{
    const QString text = typed.trimmed();
    const QStringView host = HostPart(text);
    if (host.isEmpty() || (host.size() < text.size() && text[host.size()] != u'/'))
        return typed;
    for (const QChar c : host) {
        if (!(isAsciiLetter(c) || isAsciiDigit(c) || c == u'-' || c.isLetterOrNumber()))
            return typed;
    }
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return typed;
    return QLatin1String("www.") + host.toString() + QLatin1String(".com") + text.mid(host.size());
}
