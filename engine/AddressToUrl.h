#pragma once

#include <QString>
#include <QUrl>

// Turns the text of the address box into the URL a person means by it:
// "example.com" becomes http://example.com, an absolute path (spaces, '#',
// '%', '?' and all) a file: URL of exactly that file, and empty text
// about:blank. Returns an invalid QUrl when the text names no address at all.
QUrl AddressToUrl(const QString &address);

// Whether text typed into the address box is meant as an address rather than
// words to search for: a scheme spelled out, a file path, or a host (dotted,
// localhost, an IP address, a host with a port or a path). A single word with
// none of these ("python") is a search, as in other browsers, though it
// could name a host on the local network; "python/" still names that host.
bool NamesAnAddress(const QString &typed);

// Ctrl+Enter's completion of a bare name: "python" and "python/doc" become
// "www.python.com" and "www.python.com/doc"; anything else is left as it is.
QString WithWwwAndCom(const QString &typed);
