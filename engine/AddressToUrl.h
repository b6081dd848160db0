#pragma once

#include <QString>
#include <QUrl>

// Turns the text of the address box into the URL a person means by it:
// "example.com" becomes http://example.com, an absolute path (spaces, '#',
// '%', '?' and all) a file: URL of exactly that file, and empty text
// about:blank. Returns an invalid QUrl when the text names no address at all.
QUrl AddressToUrl(const QString &address);
