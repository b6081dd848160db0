#pragma once

#include <QString>
#include <QUrl>

// The browser's own pages (the reader view's): served from memory under a
// scheme of the browser's, each with an opaque origin of its own. Only the
// browser opens one (HtmlEngine::showOwnPage, or the person's own address and
// history); a web page's link, script or frame cannot, and neither can an
// address handed in from outside.
namespace OwnPages {

constexpr auto Scheme = "vantreel-reader";

// Registers the scheme with the engine. Call once in main(), before the
// QApplication is created (tests too).
void RegisterScheme();

bool isOwnPage(const QUrl &url);

// Whether address, read as the address box reads it, names one of the
// browser's own pages.
bool isOwnPageAddress(const QString &address);

} // namespace OwnPages
